// Which cells of the map are selected, one byte per cell, held as rows that
// copies share until one of them writes (see SharedGrid). A fresh mask is one
// shared empty row, so clearing costs nothing and an undo snapshot of the
// selection costs only the rows changed since. Reads outside the stored rows
// answer "not selected"; writes grow the row they reach. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/shared_grid.h"

class SelectionMask {
 public:
  using Bits = std::vector<uint8_t>;

  // No cell selected, `rows` rows.
  void reset(size_t rows) { rows_.assign(rows, Bits()); }
  void clear() { rows_.clear(); }
  // `rows` rows of `width` selected cells, all one stored row.
  void fillRows(size_t rows, size_t width) { rows_.assign(rows, Bits(width, 1)); }
  size_t rows() const { return rows_.size(); }

  bool get(int col, int row) const {
    if (col < 0 || row < 0 || (size_t)row >= rows_.size()) return false;
    const Bits& bits = rows_[(size_t)row];
    return (size_t)col < bits.size() && bits[(size_t)col] != 0;
  }
  // Sets one cell; true when that changed it. Writes (and so unshares) the row
  // only on a change.
  bool set(int col, int row, bool on) {
    if (col < 0 || row < 0 || get(col, row) == on) return false;
    while (rows_.size() <= (size_t)row) rows_.push_back(Bits());
    Bits& bits = rows_.editRow((size_t)row);
    if (bits.size() <= (size_t)col) bits.resize((size_t)col + 1, 0);
    bits[(size_t)col] = on ? 1 : 0;
    return true;
  }
  // The structure edits of the map, mirrored: an unselected row before row
  // `row` (row = rows(): appended), row `row` gone, an unselected cell before
  // column `col` in every row, column `col` gone from every row. A row with
  // no selected cell at or right of `col` reads the same after a column edit,
  // so it is not written and stays shared.
  void insertRow(size_t row) {
    if (row <= rows_.size()) rows_.insert(row, Bits());
  }
  void eraseRow(size_t row) {
    if (row < rows_.size()) rows_.erase(row);
  }
  void insertColumn(size_t col) {
    for (size_t row = 0; row < rows_.size(); row++) {
      if (!anyFrom(rows_[row], col)) continue;
      Bits& bits = rows_.editRow(row);
      bits.insert(bits.begin() + (std::ptrdiff_t)col, 0);
    }
  }
  void eraseColumn(size_t col) {
    for (size_t row = 0; row < rows_.size(); row++) {
      if (!anyFrom(rows_[row], col)) continue;
      Bits& bits = rows_.editRow(row);
      bits.erase(bits.begin() + (std::ptrdiff_t)col);
    }
  }
  // True when row `row` of both masks is one stored row.
  bool sharesRow(size_t row, const SelectionMask& other) const {
    return rows_.sharesRow(row, other.rows_);
  }

 private:
  static bool anyFrom(const Bits& bits, size_t col) {
    for (size_t i = col; i < bits.size(); i++)
      if (bits[i] != 0) return true;
    return false;
  }

  SharedGrid<Bits> rows_;
};
