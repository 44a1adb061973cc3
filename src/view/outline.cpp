// The outline of the selection and of the floating clipboard, as segments in
// map content pixels for the renderer's marching ants.
#include "view/A_Leveleditor.h"

namespace {

using Segment = A_Leveleditor::Segment;

// The edges between a set of cells and the rest, walked row by row, column by
// column: for each member cell its top, left, right and bottom edge where the
// neighbour across is not a member (or lies outside the cols x rows area).
// Top and left edges sit one pixel inside the cell, right and bottom edges on
// the first pixel of the next cell. (originCol, originRow) is the map cell of
// the area's cell (0, 0).
template <typename Member>
std::vector<Segment> outline(float S, int cols, int rows, int originCol, int originRow,
                             Member member) {
  std::vector<Segment> out;
  auto add = [&out](float x1, float y1, float x2, float y2) {
    out.push_back({{x1, y1}, {x2, y2}});
  };
  for (int row = 0; row < rows; row++) {
    for (int col = 0; col < cols; col++) {
      if (!member(col, row)) continue;
      const float left = (float)(originCol + col) * S, top = (float)(originRow + row) * S;
      const float right = left + S, bottom = top + S;
      if (row == 0 || !member(col, row - 1)) add(left, top + 1, right, top + 1);
      if (col == 0 || !member(col - 1, row)) add(left + 1, top, left + 1, bottom);
      if (col == cols - 1 || !member(col + 1, row)) add(right, top, right, bottom);
      if (row == rows - 1 || !member(col, row + 1)) add(left, bottom, right, bottom);
    }
  }
  return out;
}

}  // namespace

std::vector<A_Leveleditor::Segment> A_Leveleditor::get_marked_bounds(int, int, int, int) {
  const int rows = getLayers() > 0 ? getHeight() : 0;
  const int cols = rows > 0 ? getWidth() : 0;
  return outline(cellPixels(), cols, rows, 0, 0,
                 [this](int col, int row) { return isSelected(col, row); });
}

std::vector<A_Leveleditor::Segment> A_Leveleditor::get_floating_bounds(int, int, int, int) {
  const Grid& clipboard = doc_.clipboard();
  const int rows = (int)clipboard.size();
  const int cols = rows > 0 ? (int)clipboard[0].size() : 0;
  int floatCol = 0, floatRow = 0;
  get_marquee_float_xy(&floatCol, &floatRow);
  return outline(cellPixels(), cols, rows, floatCol, floatRow, [&clipboard](int col, int row) {
    const Row& records = clipboard[(size_t)row];
    return col < (int)records.size() && !records[(size_t)col].empty();
  });
}
