/*
 * Turns pointer events over the palette into a rectangle of tiles and paints the chosen sheet with
 * a box round that rectangle. The selection is kept as a start cell plus a signed span on each
 * axis: mouseDown sets the start, mouseMove stretches the spans while `selecting` is true, and
 * getSelected turns them into a plain rectangle for the listener and the painter. Hit testing,
 * painting and the scroll size each ask ownSheet whether to use a tileset's own grid or square
 * tiles of the context's size.
 */
#include "view/A_Tileselector.h"

#include <algorithm>

#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/cell_box.h"
#include "view/sheets.h"

namespace {
// The palette shows at most this many tiles of a sheet each way.
constexpr int MAX_PALETTE_TILES = 256;
}  // namespace

A_Tileselector::A_Tileselector(const ViewContext& context, A_Combobox* sheetChooser)
    : context_(context), sheetChooser_(sheetChooser) {}

// The result points into the document's sheet list, so callers here use it within one call and do
// not store it.
const formats::MapSheet* A_Tileselector::ownSheet() const {
  const MapDocument* doc = context_.document;
  if (!doc || !doc->onOwnSheets() || !sheetChooser_) return nullptr;
  const int index = sheetChooser_->getSelected();
  if (index < 0 || index >= (int)doc->mapSheets().size()) return nullptr;
  return &doc->mapSheets()[(size_t)index];
}

bool A_Tileselector::cellAt(int rel, int* cell, bool across) const {
  const formats::MapSheet* own = ownSheet();
  const int t =
      own ? (across ? own->geometry.tileWidth : own->geometry.tileHeight) : context_.tileSize();
  if (t < 1 || context_.scale < 1) return false;
  // Dividing by tile size and then by scale gives the cell: pixel 70 with 16-pixel tiles at scale
  // 2 is 70 / 16 = 4, then 4 / 2 = 2. Positions left of or above the sheet become cell 0.
  int c = (rel / t) / context_.scale;
  *cell = c < 0 ? 0 : c;
  return true;
}

namespace {
// The signed extent from `start` to `cell`, both included; never 0.
int32_t spanTo(int32_t start, int cell) {
  // From 3 to 5 gives 2 + 1 = 3, from 3 to 1 gives -2 - 1 = -3, and a start equal to the cell
  // gives 1.
  int32_t span = cell - start;
  return cell < start ? span - 1 : span + 1;
}
}  // namespace

void A_Tileselector::mouseDown(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY;
  if (relX < 0) return;
  int col, row;
  // Both cells are found before any field changes, so a failure leaves the old selection whole.
  if (!cellAt(relX, &col) || !cellAt(relY, &row, false)) return;
  selecting = true;
  startX = col;
  startY = row;
  spanX = 1;
  spanY = 1;
  selectionChanged();
}

void A_Tileselector::mouseMove(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY;
  if (!selecting) return;
  int col, row;
  // Negative positions give cell 0, so a drag past the left or top edge stretches the selection to
  // the first column or row.
  if (!cellAt(relX, &col) || !cellAt(relY, &row, false)) return;
  spanX = spanTo(startX, col);
  spanY = spanTo(startY, row);
  selectionChanged();
}

void A_Tileselector::mouseUp(const loom::MouseEvent&) { selecting = false; }

void A_Tileselector::getSelected(int* left, int* top, int* cols, int* rows) {
  // A negative span ends at the start cell: start 3 with span -3 gives left 3 - 3 + 1 = 1 and
  // width 3, columns 1 to 3.
  int l = spanX < 0 ? startX + spanX + 1 : startX;
  int w = spanX < 0 ? -spanX : spanX;
  int t = spanY < 0 ? startY + spanY + 1 : startY;
  int h = spanY < 0 ? -spanY : spanY;
  if (left) *left = l;
  if (top) *top = t;
  if (cols) *cols = w;
  if (rows) *rows = h;
}

// Leaves `selecting` alone, so a drag still under way goes on from the new start cell.
void A_Tileselector::setSelected(int col, int row, int cols, int rows) {
  startX = col;
  startY = row;
  spanX = cols;
  spanY = rows;
  selectionChanged();
}

void A_Tileselector::selectionChanged() {
  if (!selectionListener_) return;
  PaletteSelection now;
  getSelected(&now.x, &now.y, &now.w, &now.h);
  selectionListener_(now);
}

void A_Tileselector::paint(const CanvasArea& a) {
  paintSheet(a);
  // Runs even when paintSheet has returned early without drawing a sheet.
  if (overlay_) overlay_(a);
}

void A_Tileselector::paintSheet(const CanvasArea& a) {
  const std::vector<ALLEGRO_BITMAP*>& sheets = context_.tileSheets;
  if (sheets.empty() || !sheetChooser_) return;
  const int index = sheetChooser_->getSelected();
  if (index < 0 || index >= (int)sheets.size() || !sheets[(size_t)index]) return;
  const int scale = context_.scale;
  ALLEGRO_BITMAP* sheet = sheets[(size_t)index];
  int tw = context_.tileSize(), th = tw, cols = 0, rows = 0;
  if (const formats::MapSheet* own = ownSheet()) {
    // A tileset's tiles, packed edge to edge without its margin and spacing.
    const formats::SheetGeometry& g = own->geometry;
    tw = g.maxWidth();
    th = g.maxHeight();
    cols = std::min(g.columns, MAX_PALETTE_TILES);
    rows = std::min(g.rows, MAX_PALETTE_TILES);
    if (cols <= 0 || rows <= 0 || tw <= 0 || th <= 0) return;
    al_hold_bitmap_drawing(true);
    for (int r = 0; r < rows; r++) {
      for (int c = 0; c < cols; c++) {
        formats::TileRect src;
        // The tile index uses the sheet's full column count, not the capped `cols`: with 300
        // columns, row 1 starts at tile 300, not 256. A tile the geometry cannot give leaves its
        // place empty.
        if (!g.tile((int64_t)r * g.columns + c, &src)) continue;
        al_draw_scaled_bitmap(sheet, (float)src.x, (float)src.y, (float)src.w, (float)src.h,
                              (float)(a.screenX - a.offsetX + c * tw * scale),
                              (float)(a.screenY - a.offsetY + r * th * scale),
                              (float)(src.w * scale), (float)(src.h * scale), 0);
      }
    }
    al_hold_bitmap_drawing(false);
  } else {
    if (tw <= 0) return;
    // Whole tiles only: a sheet 100 pixels wide with 16-pixel tiles shows 6 columns, and the last
    // 4 pixels are left out.
    cols = std::min(al_get_bitmap_width(sheet) / tw, MAX_PALETTE_TILES);
    rows = std::min(al_get_bitmap_height(sheet) / th, MAX_PALETTE_TILES);
    if (cols <= 0 || rows <= 0) return;
    al_draw_scaled_bitmap(sheet, 0, 0, (float)(cols * tw), (float)(rows * th),
                          (float)(a.screenX - a.offsetX), (float)(a.screenY - a.offsetY),
                          (float)(cols * tw * scale), (float)(rows * th * scale), 0);
  }

  int sx = 0, sy = 0, sw = 1, sh = 1;
  getSelected(&sx, &sy, &sw, &sh);
  sw = std::min(sw, cols - sx);
  sh = std::min(sh, rows - sy);
  // A selection that starts beyond the sheet's last column or row has no
  // part on the sheet: no box rather than one turned inside out.
  if (sw <= 0 || sh <= 0) return;
  const int SW = tw * scale, SH = th * scale;
  const int left = a.screenX + sx * SW - a.offsetX, top = a.screenY + sy * SH - a.offsetY;
  draw_cell_box((float)left, (float)top, (float)(left + sw * SW), (float)(top + sh * SH));
}

void A_Tileselector::get_ss(int* w, int* h) const {
  if (const formats::MapSheet* own = ownSheet()) {
    const formats::SheetGeometry& g = own->geometry;
    *w = std::min(g.columns, MAX_PALETTE_TILES) * g.maxWidth() * context_.scale;
    *h = std::min(g.rows, MAX_PALETTE_TILES) * g.maxHeight() * context_.scale;
    return;
  }
  const int t = std::max(context_.tileSize(), 1);
  *w = std::min(sheet0TilesPerRow(context_), MAX_PALETTE_TILES) * t * context_.scale;
  *h = std::min(sheet0TilesPerColumn(context_), MAX_PALETTE_TILES) * t * context_.scale;
}

void A_Tileselector::resizeScrollpane() {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  // The cast gives null for a missing parent or one of another type; the sheet check meets the
  // precondition of get_ss.
  if (context_.tileSheets.empty() || !pane) return;
  int w = 0, h = 0;
  get_ss(&w, &h);
  pane->setScrollSize(w, h);
}
