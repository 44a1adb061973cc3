// The brush the painting tools put down: a small grid of cells, each a tile
// (its number, sheet and place on the sheet) turned by its flip bits
// (formats::TileFlip), or a hole that paints nothing. Its top-left cell goes
// under the pointer. The brush flips and rotates as a whole: its cells change
// places and each tile turns with them, so a rotated w x h brush is h x w.
#pragma once

#include <cstdint>
#include <vector>

#include "document/document_settings.h"
#include "map/map_data.h"

struct BrushCell {
  int number = -1;  // -1: a hole
  int sheet = -1;
  int sheetX = 0, sheetY = 0;
  uint8_t flip = formats::TILE_FLIP_NONE;
  bool hole() const { return number < 0 || sheet < 0; }
  bool operator==(const BrushCell& o) const {
    return number == o.number && sheet == o.sheet && sheetX == o.sheetX && sheetY == o.sheetY &&
           flip == o.flip;
  }
};

// A brush cell placed at map cell (col, row), as a preview draws it (the
// cells of a shape being dragged, each with the tile it would get).
struct PreviewCell {
  int col = 0, row = 0;
  BrushCell tile;
};

// The ways the user turns the brush.
enum class BrushTurn { flipHorizontally, flipVertically, rotateClockwise, rotateAnticlockwise };

// The flip bits of a tile turned by `turn` after `flip` (drawing applies the
// diagonal bit first, then the horizontal and vertical ones).
uint8_t turnFlip(BrushTurn turn, uint8_t flip);

class Brush {
 public:
  Brush() = default;  // no cells: paints nothing
  Brush(int width, int height) : width_(width), height_(height), cells_((size_t)width * height) {}

  // The palette's block of `sheet`, unturned; the cells beyond the sheet's
  // columns x rows are holes.
  static Brush fromPalette(const PaletteSelection& block, int sheet, int sheetColumns,
                           int sheetRows);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return cells_.empty(); }
  // Cell (col, row), inside the brush.
  const BrushCell& at(int col, int row) const {
    return cells_[(size_t)row * (size_t)width_ + (size_t)col];
  }
  BrushCell& at(int col, int row) { return cells_[(size_t)row * (size_t)width_ + (size_t)col]; }

  // The brush turned as a whole.
  Brush turned(BrushTurn turn) const;
  // The brush turned as flip bits `orientation` turn one tile: transposed
  // when it holds the diagonal bit, then mirrored left-right and top-bottom.
  Brush oriented(uint8_t orientation) const;

  bool operator==(const Brush& o) const {
    return width_ == o.width_ && height_ == o.height_ && cells_ == o.cells_;
  }

 private:
  // Cell (col, row) goes to where(col, row) of a brush of newWidth x
  // newHeight, its flip changed by flipOf.
  template <class Where, class FlipOf>
  Brush moved(int newWidth, int newHeight, Where where, FlipOf flipOf) const;
  Brush transposed() const;

  int width_ = 0, height_ = 0;
  std::vector<BrushCell> cells_;  // row by row
};
