// The cells of the shape tools, as pure rules on cell coordinates: a line,
// the outline of a rectangle, a filled rectangle, the outline of an ellipse
// and a filled ellipse, each given by two corner cells (the press and the
// release, in either order). Nothing here knows the map: clip() drops the
// cells beyond it.
#pragma once

#include <cstdlib>
#include <vector>

namespace shapes {

struct Cell {
  int col;
  int row;
  bool operator==(const Cell& o) const { return col == o.col && row == o.row; }
};

enum class Kind { line, rectangle, filledRectangle, ellipse, filledEllipse };

// Calls visit(col, row) for every cell of the straight line from
// (fromCol, fromRow) to (toCol, toRow) by Bresenham's rule, the first cell
// left out, the last included, each neighbouring the one before it (sides or
// corners).
template <class Visit>
void forEachCellAfter(int fromCol, int fromRow, int toCol, int toRow, Visit visit) {
  const int dc = std::abs(toCol - fromCol), dr = -std::abs(toRow - fromRow);
  const int stepCol = fromCol < toCol ? 1 : -1, stepRow = fromRow < toRow ? 1 : -1;
  int err = dc + dr, col = fromCol, row = fromRow;
  while (col != toCol || row != toRow) {
    const int twice = 2 * err;
    if (twice >= dr) {
      err += dr;
      col += stepCol;
    }
    if (twice <= dc) {
      err += dc;
      row += stepRow;
    }
    visit(col, row);
  }
}

// The cells of shape `kind` from corner `a` to corner `b`, each once, in
// rows from the top and left to right within a row.
// - line: Bresenham's cells from a to b, both included;
// - rectangle: the border cells of the box with corners a and b;
// - filledRectangle: every cell of that box;
// - filledEllipse: with the ellipse through the centres of the box's
//   outermost cells (centre and half-axes may fall between cells, so even
//   sizes have a true middle), a cell is in when the midpoint between it and
//   its neighbour towards the centre, along its row or its column, lies
//   inside the ellipse or on it (its own centre when it is in the middle row
//   or column) — the midpoint rule's choice at every step;
// - ellipse: the cells of the filled ellipse that end a row or a column of
//   it (a thin closed outline that never leaves the filled shape).
// A one-cell box gives that cell; a box one cell thin gives all its cells.
std::vector<Cell> cells(Kind kind, Cell a, Cell b);

// `b` moved so that the shape from `a` keeps its proportions while Shift is
// held: for the line, the nearest of the horizontal, vertical and 45° lines
// (horizontal when the rise is under half the run, vertical when the run is
// under half the rise, else the diagonal as long as the longer side); for
// the other shapes a square box as large as the box's longer side. The
// direction from `a` is kept.
Cell constrained(Kind kind, Cell a, Cell b);

// `shape` without the cells outside a map of `cols` x `rows` cells.
std::vector<Cell> clip(std::vector<Cell> shape, int cols, int rows);

}  // namespace shapes
