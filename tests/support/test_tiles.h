// The test tile sheet's grid and how a test names a tile of it, shared by
// the document's and the map view's fixtures.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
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

inline bool same(const Tile& a, const Tile& b) {
  return a.number == b.number && a.sheet == b.sheet && a.solid == b.solid && a.sheetX == b.sheetX &&
         a.sheetY == b.sheetY && a.flags == b.flags;
}

// Every record of a map grid (grid[row][column][layer]), row by row, for
// whole-map comparisons.
template <typename Grid>
std::vector<Tile> records(const Grid& grid) {
  std::vector<Tile> out;
  for (const auto& row : grid)
    for (size_t x = 0; x < row.size(); x++)
      for (const Tile& t : row[x]) out.push_back(t);
  return out;
}

// Names the first record that differs, "" when the grids are equal.
template <typename Grid>
std::string firstDifference(const Grid& a, const Grid& b) {
  if (a.size() != b.size()) return "row counts differ";
  for (size_t y = 0; y < a.size(); y++) {
    if (a[y].size() != b[y].size()) return "column counts differ in row " + std::to_string(y);
    for (size_t x = 0; x < a[y].size(); x++) {
      if (a[y][x].size() != b[y][x].size()) return "layer counts differ";
      for (size_t l = 0; l < a[y][x].size(); l++) {
        if (!same(a[y][x][l], b[y][x][l])) {
          std::ostringstream os;
          os << "cell (" << x << ", " << y << ") layer " << l << ": number " << a[y][x][l].number
             << " vs " << b[y][x][l].number;
          return os.str();
        }
      }
    }
  }
  return "";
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
