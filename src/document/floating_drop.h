// A clipboard floating over the map and how it lands when it is dropped:
// the one rule for what a dropped clipboard writes, used by the document
// when a floating selection is anchored and by the recovery file, which
// holds the map as the person sees it (a floating block dropped in place).
#pragma once

#include <cstdint>

#include "document/shared_grid.h"
#include "document/tile_row.h"

struct FloatingDrop {
  SharedGrid<TileRow> clip;  // a cell with no records is a hole
  int32_t col = 0, row = 0;  // where the clipboard's top-left cell lies
  bool allLayers = false;    // every layer, else the current layer only
  int32_t layer = 0;         // the current layer
  bool oneSolidsLayer = true;
};

// Writes `drop` onto `cells` (of `layers` layers): each cell of the
// clipboard inside the map sets the tile of its layers (an empty clipboard
// tile leaves the map's tile) and the solid flag of the layer that keeps
// solids. Writes only records that change, so rows it leaves alone stay
// shared with other holders.
void dropFloating(const FloatingDrop& drop, SharedGrid<TileRow>& cells, int layers);
