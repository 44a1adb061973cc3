// The test tile sheet's grid and how a test names a tile of it, shared by
// the document's and the map view's fixtures.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "map/map_data.h"

namespace test_tiles {

using Tile = formats::MapTile;
// The test sheet: COLS x ROWS tiles; BLANK_TILE is fully transparent.
const int COLS = 10, ROWS = 4;
const int BLANK_TILE = 39;  // column 9, row 3

// Tile `number` of `sheet` with its sheet position, or the empty record for
// a negative number.
inline Tile tile(int number, int sheet = 0, int solid = 0) {
  Tile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  t.solid = (uint8_t)solid;
  if (number >= 0) {
    t.sheetX = (uint8_t)(number % COLS);
    t.sheetY = (uint8_t)(number / COLS);
  }
  return t;
}

// A stroke through the cells of `path`: press at the first, move through the
// others, release.
template <typename Press, typename Move, typename Release>
void strokeAlong(const std::vector<std::pair<int, int>>& path, Press press, Move move,
                 Release release) {
  bool first = true;
  for (auto [x, y] : path) {
    if (first)
      press(x, y);
    else
      move(x, y);
    first = false;
  }
  release();
}

}  // namespace test_tiles
