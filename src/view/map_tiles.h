// The one place that draws the map's tiles: the tiles of a block of cells,
// layer by layer, as the map view shows them. The map view draws through it
// directly or through its cache of drawn chunks (view/tile_cache.h).
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

class MapDocument;

// A block of cells: columns [col, col + cols) and rows [row, row + rows) of
// the map, cell (col, row) drawn with its top-left pixel at (x, y).
struct CellBlock {
  int col = 0, row = 0, cols = 0, rows = 0;
  int x = 0, y = 0;
};

// Draws onto the target, in one held batch, the tiles of layers
// [firstLayer, endLayer) of the cells of `block` (which must lie inside the
// map), each cell S = tileSize x scale pixels: bottom layer first, each layer
// at its opacity, hidden layers, negative tiles or sheets and sheets not
// loaded skipped, a floating
// clipboard shown where it covers the map. Every tile fills exactly its own
// cell, so a block drawn on its own gives the pixels it gets in a larger one.
void draw_map_tiles(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                    int tileSize, int scale, const CellBlock& block, int firstLayer, int endLayer);

// Draws the t x t tile at (sx, sy) of `bmp` into the cell at (x, y), scaled
// by `scale`, tinted by `tint` (premultiplied: a layer's opacity, a preview's
// translucency) and turned by `flip` (formats::TileFlip):
// transposed first, then flipped. A transpose is drawn as a transform that swaps x and y, exact in
// whole pixels (a quarter-turn rotation is not, and can miss a pixel column);
// a flip after a transpose is the other flip before it, so the source is
// flipped vertically for a horizontal flip and horizontally for a vertical
// one.
void draw_tile(ALLEGRO_BITMAP* bmp, ALLEGRO_COLOR tint, int sx, int sy, int t, int x, int y,
               int scale, uint8_t flip);
