// One row of the map: `width` cells of `layers` records each, held in one
// flat array (column by column, layers innermost), so a row is one
// allocation however many cells and layers it has, and the file codecs read
// and write it in place. A row of the clipboard can have holes: cells that
// hold no records at all (their storage is kept but never shown).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "map/map_data.h"

class TileRow {
 public:
  using Record = formats::MapTile;

  // The records of one cell: none for a hole.
  template <typename R>
  class CellOf {
   public:
    CellOf(R* first, size_t count) : first_(first), count_(count) {}
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    R& operator[](size_t layer) const { return first_[layer]; }
    R* begin() const { return first_; }
    R* end() const { return first_ + count_; }

   private:
    R* first_;
    size_t count_;
  };
  using CellRef = CellOf<Record>;
  using ConstCellRef = CellOf<const Record>;

  TileRow() = default;
  // `width` cells of `layers` empty records.
  TileRow(size_t width, size_t layers) : width_(width), layers_(layers), records_(width * layers) {}
  // Cells given one by one, each as its records; a cell with none is a hole.
  // Every other cell must have as many records as the first such cell.
  TileRow(std::initializer_list<std::vector<Record>> cells) : width_(cells.size()) {
    for (const std::vector<Record>& cell : cells)
      if (!cell.empty()) layers_ = cell.size();
    records_.resize(width_ * layers_);
    size_t col = 0;
    for (const std::vector<Record>& cell : cells) {
      if (cell.empty()) setHole(col, true);
      for (size_t l = 0; l < cell.size() && l < layers_; l++) records_[col * layers_ + l] = cell[l];
      col++;
    }
  }

  // Makes this `width` cells of `layers` records and no holes, in the
  // memory the row already has when it is large enough, for a caller that
  // writes every record: records kept from before are not emptied.
  void resetForOverwrite(size_t width, size_t layers) {
    width_ = width;
    layers_ = layers;
    records_.resize(width * layers);
    holes_.clear();
  }

  // Columns of the row.
  size_t size() const { return width_; }
  bool empty() const { return width_ == 0; }
  // Records of every cell that is not a hole.
  size_t layers() const { return layers_; }

  CellRef operator[](size_t col) { return {records_.data() + col * layers_, cellSize(col)}; }
  ConstCellRef operator[](size_t col) const {
    return {records_.data() + col * layers_, cellSize(col)};
  }

  // All width * layers records, holes included.
  Record* data() { return records_.data(); }
  const Record* data() const { return records_.data(); }

  bool isHole(size_t col) const { return !holes_.empty() && holes_[col]; }
  void setHole(size_t col, bool hole) {
    if (holes_.empty()) {
      if (!hole) return;
      holes_.assign(width_, false);
    }
    holes_[col] = hole;
  }

 private:
  size_t cellSize(size_t col) const { return isHole(col) ? 0 : layers_; }

  size_t width_ = 0;
  size_t layers_ = 0;
  std::vector<Record> records_;
  std::vector<bool> holes_;  // empty while the row has no hole
};
