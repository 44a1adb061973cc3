// Which tiles of the loaded sheets are fully transparent: the fill and the
// pencil never paint those. Made by whoever loads the sheets; the document
// holds a copy among its settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which tiles are fully transparent, over sheet 0's tile grid (whole tiles
// only), for every sheet: one flat array, sheet fastest.
class BlankTable {
 public:
  // `columns` x `rows` tiles of `sheets` sheets, each marked `value`.
  void assign(int columns, int rows, int sheets, bool value);
  void clear() { assign(0, 0, 0, false); }
  bool empty() const { return flags_.empty(); }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int sheets() const { return sheets_; }
  // True when the table has an entry for the tile.
  bool has(int column, int row, int sheet) const {
    return column >= 0 && row >= 0 && sheet >= 0 && column < columns_ && row < rows_ &&
           sheet < sheets_;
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
  bool operator==(const BlankTable& o) const {
    return columns_ == o.columns_ && rows_ == o.rows_ && sheets_ == o.sheets_ && flags_ == o.flags_;
  }

 private:
  size_t index(int column, int row, int sheet) const {
    return ((size_t)row * (size_t)columns_ + (size_t)column) * (size_t)sheets_ + (size_t)sheet;
  }
  int columns_ = 0, rows_ = 0, sheets_ = 0;
  std::vector<uint8_t> flags_;
};
