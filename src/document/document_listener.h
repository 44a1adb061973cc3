// How the map document tells what happened: the one that shows the document
// (the map view) implements what it needs; every method does nothing by
// default. Calls come during the operation that caused them, in order.
#pragma once

#include <string>

#include "document/document_settings.h"

// The menu items whose state follows the document.
enum class DocumentMenuItem {
  undo,
  redo,
  selectAll,
  selectNone,
  copy,
  copyAll,
  cut,
  cutAll,
  remove,
  removeAll,
  paste,
  layerBefore,
  layerAfter,
  layerDelete,
};

// A rectangle of cells: columns [col, col + cols), rows [row, row + rows).
struct CellRect {
  int col = 0, row = 0, cols = 0, rows = 0;
};

class DocumentListener {
 public:
  virtual ~DocumentListener() = default;
  // Cells of `layer` (-1: of every layer) inside `rect` may show something
  // new.
  virtual void cellsChanged(const CellRect& /*rect*/, int /*layer*/) {}
  // Rows or columns were inserted or deleted, or a map was read: the map's
  // size in cells may differ.
  virtual void mapResized() {}
  // The layer count or the current layer changed (an undo, a layer insert or
  // delete).
  virtual void layersChanged(int /*count*/, int /*current*/) {}
  // A menu item should become enabled or disabled.
  virtual void menuItemChanged(DocumentMenuItem /*item*/, bool /*enabled*/) {}
  // A message for the user: a box with `title`, `heading` and `text`.
  virtual void message(const std::string& /*title*/, const std::string& /*heading*/,
                       const std::string& /*text*/) {}
  // A question for the user; true to go on. Unanswered, the document does
  // not go on.
  virtual bool confirm(const std::string& /*title*/, const std::string& /*heading*/,
                       const std::string& /*text*/) {
    return false;
  }
  // A load or save changed the tile size (or put the old one back); what
  // derives from it must follow now, before the document goes on.
  virtual void tileSizeChanged(int /*tileSize*/) {}
  // The map was read from or written to `path`.
  virtual void fileUsed(const std::string& /*path*/) {}
  // The map is a new empty one (also after a failed load).
  virtual void mapReset() {}
  // The map's file name changed.
  virtual void namesChanged() {}
  // A tool moved the palette's selection (Clone, the right-button pick).
  virtual void paletteChanged(const PaletteSelection& /*selection*/) {}
  // A new selection was started from nothing (a press of the Marquee or the
  // Magic Wand without Shift or Alt, or Select All).
  virtual void selectionStarted() {}
};
