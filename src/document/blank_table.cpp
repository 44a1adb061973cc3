/*
 * Lays the sheets' grids end to end in one flag array, with each sheet's start offset kept beside
 * its size.
 */
#include "document/blank_table.h"

void BlankTable::assign(int columns, int rows, int sheets, bool value) {
  if (columns < 1 || rows < 1 || sheets < 1) columns = rows = sheets = 0;
  assignGrids(std::vector<std::pair<int, int>>((size_t)sheets, {columns, rows}), value);
}

void BlankTable::assignGrids(const std::vector<std::pair<int, int>>& grids, bool value) {
  grids_.clear();
  first_.clear();
  size_t total = 0;
  for (const std::pair<int, int>& g : grids) {
    // A grid with a side below 1 becomes 0 x 0 but keeps its entry, so later sheets keep their
    // indices.
    const int columns = g.first > 0 && g.second > 0 ? g.first : 0;
    const int rows = columns > 0 ? g.second : 0;
    grids_.emplace_back(columns, rows);
    first_.push_back(total);
    total += (size_t)columns * (size_t)rows;
  }
  flags_.assign(total, value ? 1 : 0);
  if (flags_.empty()) {
    grids_.clear();
    first_.clear();
  }
}
