/*
 * Turns a mouse drag into a rectangle of tile cells. A press fixes the start cell, moves stretch
 * signed spans from it until release, and the result stays. getSelected converts that state to a
 * top-left corner and size; setSelected overwrites it.
 */
#include "view/A_Tileselector.h"

A_Tileselector::A_Tileselector(const ViewContext& context, DrawCallback callback)
    : A_Canvas(callback), context_(context) {}

bool A_Tileselector::cellAt(int rel, int* cell) const {
  // Keeps the divisions below from dividing by zero; *cell then stays unwritten, so callers must
  // check the result.
  if (context_.tileSize < 1 || context_.scale < 1) return false;
  int c = (rel / context_.tileSize) / context_.scale;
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
}

void A_Tileselector::mouseMove(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY;
  if (!selecting) return;
  int col, row;
  if (!cellAt(relX, &col) || !cellAt(relY, &row)) return;
  spanX = spanTo(startX, col);
  spanY = spanTo(startY, row);
}

void A_Tileselector::mouseUp(const loom::MouseEvent&) { selecting = false; }

void A_Tileselector::getSelected(int* left, int* top, int* cols, int* rows) {
  // A negative span has the start cell as its far end: dragging from column 5 to 3 stores -3,
  // giving left 5 - 3 + 1 = 3 and width 3.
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
}
