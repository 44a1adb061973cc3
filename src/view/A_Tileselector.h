// The tile palette: a canvas in the right-hand scroll pane that shows the
// sheet chosen in the sheet drop-down, and on which the user picks one tile
// with a click or a rectangle of tiles with a drag, in any direction. It owns
// the palette selection (in tile units) and nothing else; it does not know
// the map view.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "document/document_settings.h"
#include "ui/widgets/A_Canvas.h"
#include "view/view_context.h"

class A_Combobox;

class A_Tileselector : public A_Canvas {
 public:
  // Selection: the top-left tile, 1 x 1. Reads the tile size, scale and
  // sheets from `context` and shows the sheet selected in `sheetChooser`
  // (null: none is shown); both must outlive it.
  A_Tileselector(const ViewContext& context, A_Combobox* sheetChooser);
  ~A_Tileselector() override = default;

  // A move while a button is held stretches the selection from the start cell
  // to the cell under the pointer, both included.
  void mouseMove(const loom::MouseEvent& e) override;
  // Any button, at relX >= 0: starts a selection of the one cell under the
  // pointer.
  void mouseDown(const loom::MouseEvent& e) override;
  // Ends the drag, whatever the button and wherever the pointer is.
  void mouseUp(const loom::MouseEvent& e) override;

  // The selection as left column, top row, columns and rows in tiles; cols
  // and rows are at least 1 after any press or drag. A null pointer is
  // skipped. The rectangle is not limited to the sheet: it may reach past its
  // last column or row when the pane is larger than the sheet.
  void getSelected(int* left, int* top, int* cols, int* rows);
  // Stores a normalised rectangle (cols and rows positive) unchanged.
  void setSelected(int col, int row, int cols, int rows);
  bool isSelecting() const { return selecting; }
  // Called with the selection whenever a press, a drag or setSelected
  // changes it; null: nobody is told.
  void setSelectionListener(std::function<void(const PaletteSelection&)> listener) {
    selectionListener_ = std::move(listener);
  }

  // Drawn over the palette after it, in the same area (the brush's swatch);
  // null: nothing.
  void setOverlay(std::function<void(const CanvasArea&)> overlay) { overlay_ = std::move(overlay); }

  // The selected sheet (at most 256 tiles each way) at the current scale and
  // the triple box around the selection, cut at the sheet's last column and
  // row. Draws nothing without a sheet or with a drop-down index that names
  // none. The view size is not used.
  void paint(const CanvasArea& area) override;
  // The content size in pixels for sheet 0 (for a map on its own tilesets,
  // the shown sheet's grid): at most 256 tiles each way, times tile size and
  // scale. Requires at least one loaded sheet.
  void get_ss(int* w, int* h) const;
  // Gives the enclosing scroll pane, if any, that size when a sheet is loaded.
  void resizeScrollpane();

 protected:
  // The tile cell under a content coordinate at the current tile size and
  // scale; never negative. False when the size or scale cannot divide.
  // `across`: a column (else a row) of the shown sheet's grid.
  bool cellAt(int rel, int* cell, bool across = true) const;
  // The shown sheet of a map on its own tilesets, null otherwise: the palette
  // then shows that sheet's own grid of tiles at their own size.
  const formats::MapSheet* ownSheet() const;

  int32_t startX = 0;
  int32_t startY = 0;
  // Signed extents: +n covers n cells from the start rightwards (downwards),
  // -n covers n - 1 cells to its left (above) plus the start cell. Never 0.
  int32_t spanX = 1;
  int32_t spanY = 1;
  bool selecting = false;

 private:
  const ViewContext& context_;
  A_Combobox* sheetChooser_;
  std::function<void(const PaletteSelection&)> selectionListener_;
  std::function<void(const CanvasArea&)> overlay_;
  // The sheet and the selection's box (see paint).
  void paintSheet(const CanvasArea& area);
  // Tells the listener the selection as it now is.
  void selectionChanged();
};
