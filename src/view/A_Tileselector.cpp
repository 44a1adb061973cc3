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

bool A_Tileselector::cellAt(int rel, int* cell) const {
  if (context_.tileSize() < 1 || context_.scale < 1) return false;
  int c = (rel / context_.tileSize()) / context_.scale;
  *cell = c < 0 ? 0 : c;
  return true;
}

namespace {
// The signed extent from `start` to `cell`, both included; never 0.
int32_t spanTo(int32_t start, int cell) {
  int32_t span = cell - start;
  return cell < start ? span - 1 : span + 1;
}
}  // namespace

void A_Tileselector::mouseDown(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY;
  if (relX < 0) return;
  int col, row;
  if (!cellAt(relX, &col) || !cellAt(relY, &row)) return;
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
  if (!cellAt(relX, &col) || !cellAt(relY, &row)) return;
  spanX = spanTo(startX, col);
  spanY = spanTo(startY, row);
  selectionChanged();
}

void A_Tileselector::mouseUp(const loom::MouseEvent&) { selecting = false; }

void A_Tileselector::getSelected(int* left, int* top, int* cols, int* rows) {
  int l = spanX < 0 ? startX + spanX + 1 : startX;
  int w = spanX < 0 ? -spanX : spanX;
  int t = spanY < 0 ? startY + spanY + 1 : startY;
  int h = spanY < 0 ? -spanY : spanY;
  if (left) *left = l;
  if (top) *top = t;
  if (cols) *cols = w;
  if (rows) *rows = h;
}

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
  if (overlay_) overlay_(a);
}

void A_Tileselector::paintSheet(const CanvasArea& a) {
  const std::vector<ALLEGRO_BITMAP*>& sheets = context_.tileSheets;
  if (sheets.empty() || !sheetChooser_) return;
  const int index = sheetChooser_->getSelected();
  if (index < 0 || index >= (int)sheets.size() || !sheets[(size_t)index]) return;
  const int t = context_.tileSize(), scale = context_.scale;
  if (t <= 0) return;
  ALLEGRO_BITMAP* sheet = sheets[(size_t)index];
  const int cols = std::min(al_get_bitmap_width(sheet) / t, MAX_PALETTE_TILES);
  const int rows = std::min(al_get_bitmap_height(sheet) / t, MAX_PALETTE_TILES);
  if (cols <= 0 || rows <= 0) return;
  al_draw_scaled_bitmap(sheet, 0, 0, (float)(cols * t), (float)(rows * t),
                        (float)(a.screenX - a.offsetX), (float)(a.screenY - a.offsetY),
                        (float)(cols * t * scale), (float)(rows * t * scale), 0);

  int sx = 0, sy = 0, sw = 1, sh = 1;
  getSelected(&sx, &sy, &sw, &sh);
  sw = std::min(sw, cols - sx);
  sh = std::min(sh, rows - sy);
  // A selection that starts beyond the sheet's last column or row has no
  // part on the sheet: no box rather than one turned inside out.
  if (sw <= 0 || sh <= 0) return;
  const int S = t * scale;
  const int left = a.screenX + sx * S - a.offsetX, top = a.screenY + sy * S - a.offsetY;
  draw_cell_box((float)left, (float)top, (float)(left + sw * S), (float)(top + sh * S));
}

void A_Tileselector::get_ss(int* w, int* h) const {
  const int t = std::max(context_.tileSize(), 1);
  *w = std::min(sheet0TilesPerRow(context_), MAX_PALETTE_TILES) * t * context_.scale;
  *h = std::min(sheet0TilesPerColumn(context_), MAX_PALETTE_TILES) * t * context_.scale;
}

void A_Tileselector::resizeScrollpane() {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  if (context_.tileSheets.empty() || !pane) return;
  int w = 0, h = 0;
  get_ss(&w, &h);
  pane->setScrollSize(w, h);
}
