// The outline of the selection and of the floating clipboard, as segments in
// map content pixels for the renderer's marching ants.
#include "level/A_Leveleditor.h"
#include "loom/general.h"

namespace {

using Segment = A_Leveleditor::Segment;

// The edges between a set of cells and the rest, walked row by row, column by
// column: for each member cell its top, left, right and bottom edge where the
// neighbour across is not a member (or lies outside the width x height area).
// Top and left edges sit one pixel inside the cell, right and bottom edges on
// the first pixel of the next cell. (originX, originY) is the map cell of the
// area's cell (0, 0).
template <typename Member>
std::vector<Segment> outline(int width, int height, int originX, int originY, Member member) {
  std::vector<Segment> out;
  const float S = (float)(General::tileSize * General::scale);
  auto add = [&out](float x1, float y1, float x2, float y2) {
    out.push_back({{x1, y1}, {x2, y2}});
  };
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      if (!member(x, y)) continue;
      const float left = (float)(originX + x) * S, top = (float)(originY + y) * S;
      const float right = left + S, bottom = top + S;
      if (y == 0 || !member(x, y - 1)) add(left, top + 1, right, top + 1);
      if (x == 0 || !member(x - 1, y)) add(left + 1, top, left + 1, bottom);
      if (x == width - 1 || !member(x + 1, y)) add(right, top, right, bottom);
      if (y == height - 1 || !member(x, y + 1)) add(left, bottom, right, bottom);
    }
  }
  return out;
}

}  // namespace

std::vector<A_Leveleditor::Segment> A_Leveleditor::get_marked_bounds(int, int, int, int) {
  const int height = getLayers() > 0 ? getHeight() : 0;
  const int width = height > 0 ? getWidth() : 0;
  return outline(width, height, 0, 0, [this](int x, int y) { return isSelected(x, y); });
}

std::vector<A_Leveleditor::Segment> A_Leveleditor::get_floating_bounds(int, int, int, int) {
  const int height = (int)marquee.clipboard.size();
  const int width = height > 0 ? (int)marquee.clipboard[0].size() : 0;
  int fx = 0, fy = 0;
  get_marquee_float_xy(&fx, &fy);
  return outline(width, height, fx, fy, [this](int x, int y) {
    const Row& row = marquee.clipboard[(size_t)y];
    return x < (int)row.size() && !row[(size_t)x].empty();
  });
}
