// Which tiles of the loaded sheets are fully transparent: the fill and the
// pencil never paint those. Made by whoever loads the sheets; the document
// holds a copy among its settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Which tiles are fully transparent, for every sheet over that sheet's grid
// of whole tiles: the tiles folder's sheets all over sheet 0's grid
// (assign), a map's own tilesets each over its own (assignGrids).
class BlankTable {
 public:
  // `columns` x `rows` tiles of `sheets` sheets, each marked `value`.
  void assign(int columns, int rows, int sheets, bool value);
  // One grid of (columns, rows) tiles per sheet, each marked `value`.
  void assignGrids(const std::vector<std::pair<int, int>>& grids, bool value);
  void clear() { assign(0, 0, 0, false); }
  bool empty() const { return flags_.empty(); }
  // Sheet 0's grid, and the number of sheets.
  int columns() const { return grids_.empty() ? 0 : grids_[0].first; }
  int rows() const { return grids_.empty() ? 0 : grids_[0].second; }
  int sheets() const { return (int)grids_.size(); }
  // True when the table has an entry for the tile.
  bool has(int column, int row, int sheet) const {
    return sheet >= 0 && sheet < sheets() && column >= 0 && row >= 0 &&
           column < grids_[(size_t)sheet].first && row < grids_[(size_t)sheet].second;
  }
  // The entry of a tile the table has (see has()).
  bool isBlank(int column, int row, int sheet) const { return flags_[index(column, row, sheet)]; }
  void set(int column, int row, int sheet, bool value) {
    flags_[index(column, row, sheet)] = value ? 1 : 0;
  }
  // A tile can be painted: the table has it and it is not transparent.
  bool paintable(int column, int row, int sheet) const {
    return has(column, row, sheet) && !isBlank(column, row, sheet);
  }
  bool operator==(const BlankTable& o) const { return grids_ == o.grids_ && flags_ == o.flags_; }

 private:
  size_t index(int column, int row, int sheet) const {
    return first_[(size_t)sheet] + (size_t)row * (size_t)grids_[(size_t)sheet].first +
           (size_t)column;
  }
  std::vector<std::pair<int, int>> grids_;  // (columns, rows) of each sheet
  std::vector<size_t> first_;               // where each sheet's entries start
  std::vector<uint8_t> flags_;
};
