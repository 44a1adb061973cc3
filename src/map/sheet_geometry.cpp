/*
 * Turns an image size and tile settings into a grid, finds the pixels of a tile number in it, and
 * measures how far tiles spill over neighbouring cells. folderSheet() and tileset() fix columns
 * and rows; tile() then answers from that grid, or from rects when these are filled, and source()
 * relies on it. reach() works from the square of cover(), so it holds for turned tiles too.
 */
#include "map/sheet_geometry.h"

namespace formats {

namespace {

int32_t cellsFor(int64_t pixels, int32_t T) {
  return pixels <= 0 ? 0 : (int32_t)((pixels + T - 1) / T);
}

int32_t larger(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

void CellReach::widen(const CellReach& o) {
  left = larger(left, o.left);
  right = larger(right, o.right);
  up = larger(up, o.up);
  down = larger(down, o.down);
}

CellReach SheetGeometry::reach(int32_t T) const {
  CellReach r;
  if (T < 1) return r;
  // A 40-pixel square tile with no offset in 16-pixel cells starts at y -24, so it reaches 24
  // pixels up and right: 2 cells each, and 0 left and down.
  const TileRect c = cover(T);
  r.left = cellsFor(-(int64_t)c.x, T);
  r.right = cellsFor((int64_t)c.x + c.w - T, T);
  r.up = cellsFor(-(int64_t)c.y, T);
  r.down = cellsFor((int64_t)c.y + c.h - T, T);
  return r;
}

SheetGeometry SheetGeometry::folderSheet(int32_t imageWidth, int32_t imageHeight, int32_t T) {
  SheetGeometry g;
  g.tileWidth = g.tileHeight = T;
  if (T < 1 || imageWidth < T || imageHeight < 1) return g;
  g.columns = imageWidth / T;
  g.rows = (int32_t)(((int64_t)imageHeight + T - 1) / T);
  return g;
}

SheetGeometry SheetGeometry::tileset(int32_t imageWidth, int32_t imageHeight, int32_t tileWidth,
                                     int32_t tileHeight, int32_t margin, int32_t spacing) {
  SheetGeometry g;
  g.tileWidth = tileWidth;
  g.tileHeight = tileHeight;
  g.margin = margin;
  g.spacing = spacing;
  if (tileWidth < 1 || tileHeight < 1 || margin < 0 || spacing < 0) return g;
  // Every whole tile after the margin counts, as the peer tools count them:
  // the last column and row need no margin after them.
  const int64_t w = (int64_t)imageWidth - margin + spacing;
  // The added spacing stands in for the gap the last tile lacks: height 53, margin 1, spacing 2
  // and 16-pixel tiles give 54 / 18 = 3 rows.
  const int64_t h = (int64_t)imageHeight - margin + spacing;
  g.columns = w > 0 ? (int32_t)(w / ((int64_t)tileWidth + spacing)) : 0;
  g.rows = h > 0 ? (int32_t)(h / ((int64_t)tileHeight + spacing)) : 0;
  if (g.columns < 1 || g.rows < 1) g.columns = g.rows = 0;
  return g;
}

bool SheetGeometry::tile(int64_t number, TileRect* out) const {
  if (number < 0 || number >= count()) return false;
  if ((size_t)number < shownAs.size()) {
    // Followed one step only, so the replacement is not looked up in shownAs again; it must still
    // be in range.
    number = shownAs[(size_t)number];
    if (number < 0 || number >= count()) return false;
  }
  if (!rects.empty()) {
    *out = rects[(size_t)number];
    return out->w > 0 && out->h > 0;
  }
  if (columns < 1) return false;
  const int64_t col = number % columns, row = number / columns;
  out->x = (int32_t)(margin + col * ((int64_t)tileWidth + spacing));
  out->y = (int32_t)(margin + row * ((int64_t)tileHeight + spacing));
  out->w = tileWidth;
  out->h = tileHeight;
  return true;
}

int32_t SheetGeometry::maxWidth() const {
  int32_t w = rects.empty() ? tileWidth : 0;
  for (const TileRect& r : rects) w = r.w > w ? r.w : w;
  return w;
}

int32_t SheetGeometry::maxHeight() const {
  int32_t h = rects.empty() ? tileHeight : 0;
  for (const TileRect& r : rects) h = r.h > h ? r.h : h;
  return h;
}

bool SheetGeometry::source(int64_t number, int32_t* x, int32_t* y) const {
  TileRect r;
  if (!tile(number, &r)) return false;
  *x = r.x;
  *y = r.y;
  return true;
}

}  // namespace formats
