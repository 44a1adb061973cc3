// The map view: the widget that shows the map document (src/document) and
// turns the pointer and keys into its operations. It draws itself through its
// painter (view/map_painter.h) when its scroll pane draws it. It owns the
// document, whose operations everyone else runs on document() itself; the
// document reads the settings the shell keeps in the ViewContext and the
// palette's selection as the palette tells it. The view turns what the
// document tells into the layer drop-down, menu requests, message boxes, the
// palette's selection, the scroll pane's size and the shell's services (a
// save asked for by a key, a new empty map).
#pragma once

#include <functional>
#include <string>

#include "document/map_document.h"
#include "ui/widgets/A_Canvas.h"
#include "view/map_painter.h"
#include "view/view_context.h"

class A_Tileselector;
namespace key_bindings {
struct Invocation;
}

class A_Leveleditor : public A_Canvas, private DocumentListener {
 public:
  // Keeps `context` and `selector` (not owned; both must outlive it), makes
  // its document context.document for its lifetime and starts with
  // new_level(newMapSize, newMapSize) of context.documentSettings.
  A_Leveleditor(ViewContext& context, A_Tileselector* selector);
  ~A_Leveleditor() override;

  // The document shown: the map's operations are its own.
  MapDocument& document() { return doc_; }
  const MapDocument& document() const { return doc_; }

  // Gives the enclosing scroll pane, if any, the map's size in display pixels.
  void resizeScrollpane();
  // Called whenever a load or a save has changed the context's tileSize (a
  // declined save that restores it does not count), once the map to show is
  // in place and before anything is written, and again when a save that
  // could not write its file puts the old tile size back; the shell rebuilds
  // what derives from the tile size there. Null: nothing is called.
  void setTileSizeListener(std::function<void()> listener) {
    tileSizeListener = std::move(listener);
  }

  // ---- Drawing ----
  // Draws the map into `area` (see MapPainter::paint).
  void paint(const CanvasArea& area) override { painter_.paint(doc_, ctx_, area); }
  // What draws the map: its markers, its backgrounds switch, its chunk cache.
  MapPainter& painter() { return painter_; }

  // ---- Input ----
  // Pointer handlers: positions relative to the map's top-left corner
  // (-1, -1: the event happened elsewhere); the display position is unused.
  // Each runs the document's pointer operation at the cell under the
  // position with the event's modifiers.
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseDown(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;
  // The map view's keys: the binding of the key and its modifiers
  // (view/key_bindings.h) runs its command.
  void keyDown(const loom::KeyEvent& e) override;
  // Shift let go: a shape being dragged loses its constraint.
  void keyUp(const loom::KeyEvent& e) override;
  // Runs a map-view command (key_bindings::actsOnMapView): the keys, the tool
  // bar and the menu bar all run theirs here.
  void runCommand(const key_bindings::Invocation& run);
  // Floats the clipboard over the map: where the selection was when the view
  // has not scrolled since it was made, else in the middle of the view.
  void paste();

 private:
  // The cell under a position relative to the map: two truncating divisions.
  int cellOf(int rel) const;
  bool insideMap(int col, int row) const {
    return col >= 0 && row >= 0 && col < doc_.getWidth() && row < doc_.getHeight();
  }
  // The row, column and layer commands at the hovered cell or the current
  // layer; true when `run` is one of them (done or not).
  bool runStructureCommand(const key_bindings::Invocation& run);

  // What the document tells.
  void cellsChanged(const CellRect& rect, int layer) override;
  void mapResized() override { resizeScrollpane(); }
  void layersChanged(int count, int current) override;
  void menuItemChanged(DocumentMenuItem item, bool enabled) override;
  void message(const std::string& title, const std::string& heading,
               const std::string& text) override;
  bool confirm(const std::string& title, const std::string& heading,
               const std::string& text) override;
  void tileSizeChanged(int tileSize) override;
  void fileUsed(const std::string& path) override;
  void mapReset() override;
  void paletteChanged(const PaletteSelection& selection) override;
  void selectionStarted() override;

  // The enclosing scroll pane's offsets in display pixels; 0, 0 without one.
  void scrollOffsets(float* offX, float* offY);

  ViewContext& ctx_;
  MapDocument doc_;
  A_Tileselector* tileSelector;  // not owned
  std::function<void()> tileSizeListener;
  // The scroll pane's offsets when the selection was started.
  float selectionScrollX = 0, selectionScrollY = 0;
  // The palette is being told the document's own selection (see paletteChanged).
  bool echoingPalette_ = false;
  MapPainter painter_;
};
