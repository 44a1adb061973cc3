// The cell rules of the shape tools, against pictures written out by hand
// from the rules in document/shapes.h ('#' a cell of the shape, '.' none;
// the picture's top-left character is cell (left, top) of the case).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/shapes.h"

namespace {

using shapes::Cell;
using shapes::Kind;

// The shape's cells drawn over the box [left, left + width) x [top, ...).
std::vector<std::string> picture(const std::vector<Cell>& cells, int left, int top, int width,
                                 int height) {
  std::vector<std::string> rows((size_t)height, std::string((size_t)width, '.'));
  for (const Cell& c : cells) {
    const int x = c.col - left, y = c.row - top;
    if (x < 0 || y < 0 || x >= width || y >= height) {
      rows.push_back("outside: " + std::to_string(c.col) + "," + std::to_string(c.row));
      continue;
    }
    rows[(size_t)y][(size_t)x] = rows[(size_t)y][(size_t)x] == '.' ? '#' : '2';  // 2: twice
  }
  return rows;
}

struct Case {
  const char* name;
  Kind kind;
  Cell a, b;  // press and release
  std::vector<std::string> want;
};

TEST(ShapeCells, TableOfShapes) {
  const Case cases[] = {
      {"one-cell line", Kind::line, {3, 4}, {3, 4}, {"#"}},
      {"one-cell ellipse", Kind::ellipse, {3, 4}, {3, 4}, {"#"}},
      {"one-cell filled ellipse", Kind::filledEllipse, {3, 4}, {3, 4}, {"#"}},
      {"one-cell rectangle", Kind::rectangle, {3, 4}, {3, 4}, {"#"}},
      // Bresenham: the row nearest the line at each column, y = 2x / 5.
      {"shallow line", Kind::line, {0, 0}, {5, 2}, {"##....", "..##..", "....##"}},
      {"line drawn back", Kind::line, {5, 2}, {0, 0}, {"##....", "..##..", "....##"}},
      // x = 1 - y / 3 rounded.
      {"steep line", Kind::line, {1, 0}, {0, 3}, {".#", ".#", "#.", "#."}},
      {"45-degree line", Kind::line, {0, 3}, {3, 0}, {"...#", "..#.", ".#..", "#..."}},
      {"rectangle", Kind::rectangle, {4, 1}, {0, 3}, {"#####", "#...#", "#####"}},
      {"filled rectangle", Kind::filledRectangle, {0, 0}, {2, 1}, {"###", "###"}},
      {"thin 1xN rectangle", Kind::rectangle, {0, 0}, {0, 3}, {"#", "#", "#", "#"}},
      {"thin Nx1 rectangle", Kind::rectangle, {0, 0}, {3, 0}, {"####"}},
      {"thin 1xN ellipse", Kind::ellipse, {2, 0}, {2, 3}, {"#", "#", "#", "#"}},
      {"thin Nx1 ellipse", Kind::ellipse, {0, 5}, {3, 5}, {"####"}},
      {"thin Nx1 filled ellipse", Kind::filledEllipse, {3, 5}, {0, 5}, {"####"}},
      {"2x2 ellipse", Kind::ellipse, {0, 0}, {1, 1}, {"##", "##"}},
      // 3 x 3: the corners' midpoints towards the centre lie outside.
      {"3x3 ellipse", Kind::ellipse, {0, 0}, {2, 2}, {".#.", "#.#", ".#."}},
      {"3x3 filled ellipse", Kind::filledEllipse, {0, 0}, {2, 2}, {".#.", "###", ".#."}},
      {"4x4 ellipse", Kind::ellipse, {0, 0}, {3, 3}, {".##.", "#..#", "#..#", ".##."}},
      {"5x5 ellipse", Kind::ellipse, {0, 0}, {4, 4}, {".###.", "#...#", "#...#", "#...#", ".###."}},
      {"5x5 filled ellipse",
       Kind::filledEllipse,
       {4, 4},
       {0, 0},
       {".###.", "#####", "#####", "#####", ".###."}},
      {"6x4 ellipse", Kind::ellipse, {0, 0}, {5, 3}, {".####.", "#....#", "#....#", ".####."}},
      {"8x8 ellipse",
       Kind::ellipse,
       {0, 0},
       {7, 7},
       {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.",
        "..####.."}},
      {"8x8 filled ellipse",
       Kind::filledEllipse,
       {0, 0},
       {7, 7},
       {"..####..", ".######.", "########", "########", "########", "########", ".######.",
        "..####.."}},
      {"wide 9x3 ellipse", Kind::ellipse, {0, 0}, {8, 2}, {".#######.", "#.......#", ".#######."}},
  };
  for (const Case& c : cases) {
    const int left = std::min(c.a.col, c.b.col), top = std::min(c.a.row, c.b.row);
    const int width = (int)c.want[0].size(), height = (int)c.want.size();
    EXPECT_EQ(picture(shapes::cells(c.kind, c.a, c.b), left, top, width, height), c.want) << c.name;
  }
}

TEST(ShapeCells, CellsComeInRowsFromTheTopLeft) {
  const std::vector<Cell> cells = shapes::cells(Kind::line, {3, 3}, {0, 0});
  const std::vector<Cell> want = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(cells, want);
}

TEST(ShapeCells, ClipDropsTheCellsOffTheMap) {
  // A 5 x 5 ellipse over the top-left corner of a 3 x 2 map: of
  // .###. / #...# / #...# / #...# / .###. laid from (-2, -2), the cells at
  // columns 0..2 and rows 0..1 remain: row 0 is the middle row (#...#),
  // row 1 the next one.
  const std::vector<Cell> clipped =
      shapes::clip(shapes::cells(Kind::ellipse, {-2, -2}, {2, 2}), 3, 2);
  const std::vector<Cell> want = {{2, 0}, {2, 1}};
  EXPECT_EQ(clipped, want);
  EXPECT_TRUE(shapes::clip(shapes::cells(Kind::filledRectangle, {-5, -5}, {-1, -1}), 3, 2).empty());
  const std::vector<Cell> edge = shapes::clip(shapes::cells(Kind::line, {1, 1}, {4, 1}), 3, 2);
  const std::vector<Cell> wantEdge = {{1, 1}, {2, 1}};
  EXPECT_EQ(edge, wantEdge);
}

TEST(ShapeCells, ShiftKeepsSquaresAndLinesAtTheEighthTurns) {
  struct Snap {
    Kind kind;
    Cell to, want;  // from (10, 10)
  };
  const Snap snaps[] = {
      {Kind::rectangle, {13, 11}, {13, 13}},  // the longer side wins
      {Kind::ellipse, {9, 14}, {6, 14}},      // direction kept
      {Kind::filledEllipse, {10, 10}, {10, 10}},
      {Kind::rectangle, {14, 10}, {14, 14}},  // no rise: downwards
      {Kind::line, {16, 12}, {16, 10}},       // rise under half the run
      {Kind::line, {11, 5}, {10, 5}},         // run under half the rise
      {Kind::line, {14, 8}, {14, 6}},         // between: 45 degrees, the longer side
      {Kind::line, {7, 12}, {7, 13}},
  };
  for (const Snap& s : snaps) {
    const Cell got = shapes::constrained(s.kind, {10, 10}, s.to);
    EXPECT_TRUE(got == s.want) << (int)s.kind << ": " << s.to.col << "," << s.to.row << " gave "
                               << got.col << "," << got.row;
  }
}

}  // namespace
