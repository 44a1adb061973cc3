// The loaded tile sheets and what the model reads from them. The shell loads
// and replaces the sheets (app/tilesheets.h); everything else only reads.
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

#include "map/tile_size.h"

// The number at the start of `text` as atoi reads it ("32px" is 32), or -1
// when there is none or it is out of range.
int parse_tile_size(const char* text);

// The loaded sheets in order; sheet 0's tile grid numbers the tiles.
extern std::vector<ALLEGRO_BITMAP*> tileSheets;

// Whole tiles in one row and one column of sheet 0 at the current tile size;
// 0 without a sheet 0 or with a tile size below 1.
int sheet0TilesPerRow();
int sheet0TilesPerColumn();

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

// The shell rebuilds it with the sheets (app/tilesheets.h says when); the
// fill and wand tools read it.
extern BlankTable blank;
