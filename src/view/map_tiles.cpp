#include "view/map_tiles.h"

#include <algorithm>
#include <cstdint>

#include "document/map_document.h"
#include "map/tile_raster.h"

namespace {

// A loaded sheet's tile columns and pixel height; a missing bitmap has none.
struct SheetGrid {
  ALLEGRO_BITMAP* bmp = nullptr;
  int cols = 0;
  int height = 0;
};

}  // namespace

// A transpose is drawn as a transform that swaps x and y, exact in
// whole pixels (a quarter-turn rotation is not, and can miss a pixel column);
// a flip after a transpose is the other flip before it, so the source is
// flipped vertically for a horizontal flip and horizontally for a vertical
// one.
void draw_tile(ALLEGRO_BITMAP* bmp, ALLEGRO_COLOR tint, int sx, int sy, int sw, int sh, int x,
               int y, int scale, uint8_t flip) {
  const float W = (float)(sw * scale), H = (float)(sh * scale);
  const bool h = flip & formats::TILE_FLIP_HORIZONTAL, v = flip & formats::TILE_FLIP_VERTICAL;
  if (!(flip & formats::TILE_FLIP_DIAGONAL)) {
    al_draw_tinted_scaled_bitmap(
        bmp, tint, (float)sx, (float)sy, (float)sw, (float)sh, (float)x, (float)y, W, H,
        (h ? ALLEGRO_FLIP_HORIZONTAL : 0) | (v ? ALLEGRO_FLIP_VERTICAL : 0));
    return;
  }
  ALLEGRO_TRANSFORM before, swap;
  al_copy_transform(&before, al_get_current_transform());
  al_identity_transform(&swap);
  swap.m[0][0] = 0;
  swap.m[1][0] = 1;
  swap.m[0][1] = 1;
  swap.m[1][1] = 0;
  swap.m[3][0] = (float)x;
  swap.m[3][1] = (float)y;
  al_compose_transform(&swap, &before);
  al_use_transform(&swap);
  al_draw_tinted_scaled_bitmap(bmp, tint, (float)sx, (float)sy, (float)sw, (float)sh, 0, 0, W, H,
                               (v ? ALLEGRO_FLIP_HORIZONTAL : 0) | (h ? ALLEGRO_FLIP_VERTICAL : 0));
  al_use_transform(&before);
}

namespace {

// The map's own sheets: every tile placed by its sheet's geometry, in the
// order the peer tools draw them.
void draw_placed_tiles(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets, int t,
                       int scale, const CellBlock& block, int firstLayer, int endLayer) {
  const int S = t * scale;
  const TileReach reach = tile_reach(doc, t);
  const int col0 = std::max(0, block.col - reach.right);
  const int col1 = std::min(doc.getWidth(), block.col + block.cols + reach.left);
  const int row0 = std::max(0, block.row - reach.down);
  const int row1 = std::min(doc.getHeight(), block.row + block.rows + reach.up);
  const std::vector<formats::MapSheet>& own = doc.mapSheets();

  // The clip changes only while nothing is held.
  const bool wasHeld = al_is_bitmap_drawing_held();
  if (wasHeld) al_hold_bitmap_drawing(false);
  int cx = 0, cy = 0, cw = 0, ch = 0;
  al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
  const int x0 = std::max(cx, block.x), y0 = std::max(cy, block.y);
  const int x1 = std::min(cx + cw, block.x + block.cols * S);
  const int y1 = std::min(cy + ch, block.y + block.rows * S);
  if (x1 > x0 && y1 > y0) {
    al_set_clipping_rectangle(x0, y0, x1 - x0, y1 - y0);
    al_hold_bitmap_drawing(true);
    for (int layer = firstLayer; layer < endLayer; layer++) {
      if (!doc.isVisible(layer)) continue;
      const uint8_t alpha = raster::layerAlpha(doc.layerInfo()[(size_t)layer].opacity);
      if (alpha == 0) continue;
      const ALLEGRO_COLOR tint = al_map_rgba(alpha, alpha, alpha, alpha);
      for (int r = row0; r < row1; r++) {
        for (int c = col0; c < col1; c++) {
          int tile = -1, sheet = -1;
          bool moved = false;
          uint8_t flip = 0;
          doc.getTile(c, r, layer, &tile, &sheet, nullptr, &moved, &flip);
          if (tile < 0 || sheet < 0 || sheet >= (int)sheets.size() || sheet >= (int)own.size() ||
              !sheets[(size_t)sheet])
            continue;
          const formats::SheetGeometry& g = own[(size_t)sheet].geometry;
          formats::TileRect src;
          if (!g.tile(tile, &src)) continue;
          const int turnedH = flip & formats::TILE_FLIP_DIAGONAL ? src.w : src.h;
          draw_tile(sheets[(size_t)sheet], tint, src.x, src.y, src.w, src.h,
                    block.x + (c - block.col) * S + g.drawX() * scale,
                    block.y + (r - block.row) * S + g.drawY(t, turnedH) * scale, scale, flip);
        }
      }
    }
    al_hold_bitmap_drawing(false);
    al_set_clipping_rectangle(cx, cy, cw, ch);
  }
  if (wasHeld) al_hold_bitmap_drawing(true);
}

}  // namespace

TileReach tile_reach(const MapDocument& doc, int T) {
  TileReach reach;
  for (const formats::MapSheet& sheet : doc.mapSheets()) reach.widen(sheet.geometry.reach(T));
  return reach;
}

// Within a layer the tiles are drawn one sheet after another: every tile
// fills exactly its own cell, so each pixel still receives its cell's tiles
// in layer order while the sheet changes as rarely as possible.
void draw_map_tiles(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                    int tileSize, int scale, const CellBlock& block, int firstLayer, int endLayer) {
  const int t = tileSize;
  const int S = t * scale;
  const size_t nCells = (size_t)std::max(block.cols, 0) * (size_t)std::max(block.rows, 0);
  if (nCells == 0 || S <= 0) return;
  if (doc.onOwnSheets()) {
    draw_placed_tiles(doc, sheets, t, scale, block, firstLayer, endLayer);
    return;
  }
  const int nSheets = (int)sheets.size();
  std::vector<SheetGrid> grids((size_t)nSheets);
  for (size_t i = 0; i < sheets.size(); i++) {
    if (!sheets[i]) continue;
    grids[i].bmp = sheets[i];
    grids[i].cols = al_get_bitmap_width(sheets[i]) / t;
    grids[i].height = al_get_bitmap_height(sheets[i]);
  }

  std::vector<int16_t> tileOf(nCells), sheetOf(nCells);
  std::vector<uint8_t> flipOf(nCells);
  std::vector<uint8_t> sheetUsed((size_t)nSheets);
  const bool wasHeld = al_is_bitmap_drawing_held();
  al_hold_bitmap_drawing(true);
  for (int layer = firstLayer; layer < endLayer; layer++) {
    if (!doc.isVisible(layer)) continue;
    // A layer's opacity scales its tiles' premultiplied pixels, as the
    // picture of the map blends them.
    const uint8_t alpha = raster::layerAlpha(doc.layerInfo()[(size_t)layer].opacity);
    if (alpha == 0) continue;
    const ALLEGRO_COLOR tint = al_map_rgba(alpha, alpha, alpha, alpha);
    std::fill(sheetUsed.begin(), sheetUsed.end(), 0);
    size_t i = 0;
    for (int r = 0; r < block.rows; r++) {
      for (int c = 0; c < block.cols; c++, i++) {
        int tile = -1, sheet = -1;
        bool moved = false;
        doc.getTile(block.col + c, block.row + r, layer, &tile, &sheet, nullptr, &moved,
                    &flipOf[i]);
        sheetOf[i] = -1;
        if (tile < 0 || sheet < 0 || sheet >= nSheets) continue;
        const SheetGrid& g = grids[(size_t)sheet];
        // A tile whose rows lie below its sheet (a sheet smaller than sheet
        // 0) would draw nothing; a sheet narrower than a tile has no columns.
        if (g.cols <= 0 || tile / g.cols * t >= g.height) continue;
        tileOf[i] = (int16_t)tile;
        sheetOf[i] = (int16_t)sheet;
        sheetUsed[(size_t)sheet] = 1;
      }
    }
    for (int s = 0; s < nSheets; s++) {
      if (!sheetUsed[(size_t)s]) continue;
      const SheetGrid& g = grids[(size_t)s];
      i = 0;
      for (int r = 0; r < block.rows; r++) {
        for (int c = 0; c < block.cols; c++, i++) {
          if (sheetOf[i] != s) continue;
          const int tile = tileOf[i];
          draw_tile(g.bmp, tint, tile % g.cols * t, tile / g.cols * t, t, t, block.x + c * S,
                    block.y + r * S, scale, flipOf[i]);
        }
      }
    }
  }
  if (!wasHeld) al_hold_bitmap_drawing(false);
}
