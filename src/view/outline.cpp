/*
 * Turns a set of cells into the strokes around it: outline() visits an area cell by cell, asks a
 * membership test about the cell and its four neighbours, and emits a stroke where the two sides
 * differ. marked_outline() and floating_outline() supply the area, its place on the map and the
 * test.
 */
#include "view/outline.h"

#include "document/map_document.h"

namespace {

// The edges between a set of cells and the rest, over a cols x rows area
// whose cell (0, 0) is the map cell (originCol, originRow).
template <typename Member>
std::vector<OutlineSegment> outline(float S, int cols, int rows, int originCol, int originRow,
                                    Member member) {
  std::vector<OutlineSegment> out;
  auto add = [&out](float x1, float y1, float x2, float y2) {
    out.push_back({{x1, y1}, {x2, y2}});
  };
  for (int row = 0; row < rows; row++) {
    for (int col = 0; col < cols; col++) {
      if (!member(col, row)) continue;
      const float left = (float)(originCol + col) * S, top = (float)(originRow + row) * S;
      const float right = left + S, bottom = top + S;
      // With S = 32 the map cell (2, 1) spans x 64 to 96 and y 32 to 64: its top stroke lies at y
      // = 33, its bottom stroke at y = 64. The border is tested first, so member() is not asked
      // about cells outside the area.
      if (row == 0 || !member(col, row - 1)) add(left, top + 1, right, top + 1);
      if (col == 0 || !member(col - 1, row)) add(left + 1, top, left + 1, bottom);
      if (col == cols - 1 || !member(col + 1, row)) add(right, top, right, bottom);
      if (row == rows - 1 || !member(col, row + 1)) add(left, bottom, right, bottom);
    }
  }
  return out;
}

}  // namespace

std::vector<OutlineSegment> marked_outline(const MapDocument& doc, float cellPixels) {
  const int rows = doc.getNumLayers() > 0 ? doc.getHeight() : 0;
  const int cols = rows > 0 ? doc.getWidth() : 0;
  return outline(cellPixels, cols, rows, 0, 0,
                 [&doc](int col, int row) { return doc.isSelected(col, row); });
}

std::vector<OutlineSegment> floating_outline(const MapDocument& doc, float cellPixels) {
  const MapDocument::Grid& clipboard = doc.clipboard();
  const int rows = (int)clipboard.size();
  const int cols = rows > 0 ? (int)clipboard[0].size() : 0;
  return outline(cellPixels, cols, rows, doc.floatCol(), doc.floatRow(),
                 [&clipboard](int col, int row) {
                   const MapDocument::Row& records = clipboard[(size_t)row];
                   // Row 0 sets the width, so a shorter row has no members past its end.
                   return col < (int)records.size() && !records[(size_t)col].empty();
                 });
}
