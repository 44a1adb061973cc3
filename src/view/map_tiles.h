// The one place that draws the map's tiles: the tiles of a block of cells,
// layer by layer, as the map view shows them. The map view draws through it
// directly or through its cache of drawn chunks (view/tile_cache.h).
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

#include "map/sheet_geometry.h"

class MapDocument;

// A block of cells: columns [col, col + cols) and rows [row, row + rows) of
// the map, cell (col, row) drawn with its top-left pixel at (x, y).
struct CellBlock {
  int col = 0, row = 0, cols = 0, rows = 0;
  int x = 0, y = 0;
};

// How many cells beyond its own a tile of the document's sheets can cover on
// each side (a map's own tilesets with tiles larger than a cell, or shifted);
// all 0 on the tiles folder's sheets, whose tiles fill their cells.
using TileReach = formats::CellReach;
TileReach tile_reach(const MapDocument& doc, int tileSize);

// Draws onto the target, in one held batch, the tiles of layers
// [firstLayer, endLayer) of the cells of `block` (which must lie inside the
// map), each cell S = tileSize x scale pixels: bottom layer first, each
// layer at its opacity and turned by its flip, hidden layers, negative tiles or sheets and sheets
// not loaded skipped, a floating clipboard shown where it covers the map. A block drawn on its own
// gives the pixels it gets in a larger one: on the tiles folder's sheets every tile fills exactly
// its own cell; on a map's own sheets each tile is drawn at its own size from its cell's
// bottom-left corner, moved by its tileset's offset, layer by layer, rows top to bottom, columns
// left to right, and the tiles of cells around the block that reach into it are drawn too, clipped
// to the block.
void draw_map_tiles(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                    int tileSize, int scale, const CellBlock& block, int firstLayer, int endLayer);

// Draws the sw x sh tile at (sx, sy) of `bmp` with its top-left at (x, y),
// scaled by `scale`, tinted by `tint` (premultiplied: a layer's opacity, a
// preview's translucency) and turned by `flip` (formats::TileFlip):
// transposed first (a transposed tile covers sh x sw pixels before scaling),
// then flipped.
void draw_tile(ALLEGRO_BITMAP* bmp, ALLEGRO_COLOR tint, int sx, int sy, int sw, int sh, int x,
               int y, int scale, uint8_t flip);
