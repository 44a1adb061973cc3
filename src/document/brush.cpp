/*
 * Builds brushes from palette blocks and turns them into new brushes, leaving the source as it
 * was. Each turn hands moved() two rules, where a cell goes and how its flip bits change; both
 * must describe the same turn, or neighbouring tiles would no longer fit together.
 */
#include "document/brush.h"

#include <utility>

namespace {

constexpr uint8_t H = formats::TILE_FLIP_HORIZONTAL, V = formats::TILE_FLIP_VERTICAL,
                  D = formats::TILE_FLIP_DIAGONAL;

// A transpose after `flip`: it trades the horizontal and vertical bits (a
// mirror followed by a transpose is the other mirror preceded by it) and
// toggles the diagonal one.
uint8_t transposeFlip(uint8_t flip) {
  // H alone becomes V | D; D alone becomes 0, as two transposes cancel out.
  return (uint8_t)(((flip & H) ? V : 0) | ((flip & V) ? H : 0) | ((flip & D) ^ D));
}

}  // namespace

// An unturned tile rotated clockwise becomes D, then D | H; rotating that anticlockwise gives D,
// then 0 again.
uint8_t turnFlip(BrushTurn turn, uint8_t flip) {
  switch (turn) {
    case BrushTurn::flipHorizontally:
      return flip ^ H;
    case BrushTurn::flipVertically:
      return flip ^ V;
    case BrushTurn::rotateClockwise:  // a transpose, then a left-right mirror
      return transposeFlip(flip) ^ H;
    case BrushTurn::rotateAnticlockwise:  // a left-right mirror, then a transpose
      return transposeFlip(flip ^ H);
  }
  return flip;
}

Brush Brush::fromPalette(const PaletteSelection& block, int sheet, int sheetColumns,
                         int sheetRows) {
  if (block.w < 1 || block.h < 1) return Brush();
  Brush brush(block.w, block.h);
  // Without a usable sheet the brush keeps the block's size but is all holes.
  if (sheet < 0 || sheetColumns < 1 || sheetRows < 1) return brush;
  for (int row = 0; row < block.h; row++) {
    for (int col = 0; col < block.w; col++) {
      const int tx = block.x + col, ty = block.y + row;
      if (tx < 0 || ty < 0 || tx >= sheetColumns || ty >= sheetRows) continue;
      BrushCell& cell = brush.at(col, row);
      // Tiles are numbered row by row: with 8 columns, tile (3, 2) is 3 + 8 * 2 = 19.
      cell.number = tx + sheetColumns * ty;
      cell.sheet = sheet;
      cell.sheetX = tx;
      cell.sheetY = ty;
    }
  }
  return brush;
}

// `where` must send each cell to its own place inside the new size, since at() checks no bounds.
template <class Where, class FlipOf>
Brush Brush::moved(int newWidth, int newHeight, Where where, FlipOf flipOf) const {
  Brush out(newWidth, newHeight);
  for (int row = 0; row < height_; row++) {
    for (int col = 0; col < width_; col++) {
      const auto to = where(col, row);
      BrushCell& cell = out.at(to.first, to.second);
      cell = at(col, row);
      // Holes keep their flip, so turning does not make them compare unequal.
      if (!cell.hole()) cell.flip = flipOf(cell.flip);
    }
  }
  return out;
}

Brush Brush::transposed() const {
  return moved(
      height_, width_, [](int col, int row) { return std::make_pair(row, col); }, transposeFlip);
}

Brush Brush::turned(BrushTurn turn) const {
  const int w = width_, h = height_;
  auto flipOf = [turn](uint8_t flip) { return turnFlip(turn, flip); };
  switch (turn) {
    case BrushTurn::flipHorizontally:
      return moved(
          w, h, [w](int col, int row) { return std::make_pair(w - 1 - col, row); }, flipOf);
    case BrushTurn::flipVertically:
      return moved(
          w, h, [h](int col, int row) { return std::make_pair(col, h - 1 - row); }, flipOf);
    case BrushTurn::rotateClockwise:
      // A 3 x 2 brush becomes 2 x 3: cell (0, 0) goes to (1, 0), the top right, and (2, 1) to (0,
      // 2), the bottom left.
      return moved(
          h, w, [h](int col, int row) { return std::make_pair(h - 1 - row, col); }, flipOf);
    case BrushTurn::rotateAnticlockwise:
      return moved(
          h, w, [w](int col, int row) { return std::make_pair(row, w - 1 - col); }, flipOf);
  }
  return *this;
}

Brush Brush::oriented(uint8_t orientation) const {
  // The transpose must come before the mirrors, because transposing afterwards would swap them. D
  // | H therefore gives the same brush as a clockwise rotation.
  Brush out = (orientation & D) ? transposed() : *this;
  if (orientation & H) out = out.turned(BrushTurn::flipHorizontally);
  if (orientation & V) out = out.turned(BrushTurn::flipVertically);
  return out;
}
