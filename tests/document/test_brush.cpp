// The brush: its flips and rotations as a whole, what the Pencil, the fill
// and macros paint with a turned brush, and the stamp a right-button drag
// takes from the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/document_fixture.h"

using namespace doc_test;

namespace {

constexpr uint8_t H = formats::TILE_FLIP_HORIZONTAL, V = formats::TILE_FLIP_VERTICAL,
                  D = formats::TILE_FLIP_DIAGONAL;

// A brush as rows of "number/flip" cells ("." a hole), for readable failures.
std::vector<std::string> text(const Brush& b) {
  std::vector<std::string> rows;
  for (int row = 0; row < b.height(); row++) {
    std::string line;
    for (int col = 0; col < b.width(); col++) {
      const BrushCell& c = b.at(col, row);
      if (col) line += ' ';
      line += c.hole() ? "." : std::to_string(c.number) + "/" + std::to_string(c.flip);
    }
    rows.push_back(line);
  }
  return rows;
}

class BrushTest : public DocumentTest {};

// The 2 x 3 block of tiles 0 1 / 10 11 / 20 21 in each of its 8
// orientations, the expected cells written out by turning the block by hand.
// A quarter clockwise is diagonal + horizontal, a quarter anticlockwise
// diagonal + vertical.
TEST_F(BrushTest, ABlockFlipsAndRotatesAsAWhole) {
  using T = BrushTurn;
  struct Case {
    const char* what;
    std::vector<BrushTurn> turns;
    std::vector<std::string> want;
  };
  auto f = [](int n, int flip) { return std::to_string(n) + "/" + std::to_string(flip); };
  const int h = H, v = V, d = D;
  const Case cases[] = {
      {"unturned",
       {},
       {f(0, 0) + " " + f(1, 0), f(10, 0) + " " + f(11, 0), f(20, 0) + " " + f(21, 0)}},
      {"flipped left-right",
       {T::flipHorizontally},
       {f(1, h) + " " + f(0, h), f(11, h) + " " + f(10, h), f(21, h) + " " + f(20, h)}},
      {"flipped top-bottom",
       {T::flipVertically},
       {f(20, v) + " " + f(21, v), f(10, v) + " " + f(11, v), f(0, v) + " " + f(1, v)}},
      {"half turn",
       {T::flipHorizontally, T::flipVertically},
       {f(21, h | v) + " " + f(20, h | v), f(11, h | v) + " " + f(10, h | v),
        f(1, h | v) + " " + f(0, h | v)}},
      {"quarter clockwise",
       {T::rotateClockwise},
       {f(20, d | h) + " " + f(10, d | h) + " " + f(0, d | h),
        f(21, d | h) + " " + f(11, d | h) + " " + f(1, d | h)}},
      {"quarter anticlockwise",
       {T::rotateAnticlockwise},
       {f(1, d | v) + " " + f(11, d | v) + " " + f(21, d | v),
        f(0, d | v) + " " + f(10, d | v) + " " + f(20, d | v)}},
      {"transposed (clockwise, then left-right)",
       {T::rotateClockwise, T::flipHorizontally},
       {f(0, d) + " " + f(10, d) + " " + f(20, d), f(1, d) + " " + f(11, d) + " " + f(21, d)}},
      {"anti-transposed (left-right, then clockwise)",
       {T::flipHorizontally, T::rotateClockwise},
       {f(21, 7) + " " + f(11, 7) + " " + f(1, 7), f(20, 7) + " " + f(10, 7) + " " + f(0, 7)}},
      {"anti-transposed (clockwise, then top-bottom)",
       {T::rotateClockwise, T::flipVertically},
       {f(21, 7) + " " + f(11, 7) + " " + f(1, 7), f(20, 7) + " " + f(10, 7) + " " + f(0, 7)}},
      {"four quarters clockwise",
       {T::rotateClockwise, T::rotateClockwise, T::rotateClockwise, T::rotateClockwise},
       {f(0, 0) + " " + f(1, 0), f(10, 0) + " " + f(11, 0), f(20, 0) + " " + f(21, 0)}},
      {"clockwise, then anticlockwise",
       {T::rotateClockwise, T::rotateAnticlockwise},
       {f(0, 0) + " " + f(1, 0), f(10, 0) + " " + f(11, 0), f(20, 0) + " " + f(21, 0)}},
      {"two quarters anticlockwise",
       {T::rotateAnticlockwise, T::rotateAnticlockwise},
       {f(21, h | v) + " " + f(20, h | v), f(11, h | v) + " " + f(10, h | v),
        f(1, h | v) + " " + f(0, h | v)}},
  };
  for (const Case& c : cases) {
    choose(0, 0, 2, 3);
    for (BrushTurn turn : c.turns) editor->turnBrush(turn);
    const Brush b = editor->brush();
    EXPECT_EQ(text(b), c.want) << c.what;

    // The Pencil puts the block down as shown, its top-left cell at the
    // press, in one undo step.
    stroke({{4, 4}});
    for (int row = 0; row < b.height(); row++)
      for (int col = 0; col < b.width(); col++) {
        const Tile& t = cell(4 + col, 4 + row);
        EXPECT_EQ(t.number, b.at(col, row).number) << c.what << " " << col << "," << row;
        EXPECT_EQ(t.flip, b.at(col, row).flip) << c.what << " " << col << "," << row;
      }
    editor->doUndo();
    EXPECT_EQ(cell(4, 4).number, -1) << c.what;
  }
}

TEST_F(BrushTest, APickInThePaletteReturnsToTheUnturnedBrush) {
  choose(3, 1);
  editor->turnBrush(BrushTurn::rotateClockwise);
  EXPECT_EQ(editor->brush().at(0, 0).flip, D | H);
  choose(3, 1);
  EXPECT_EQ(editor->brush().at(0, 0).flip, 0);
}

TEST_F(BrushTest, ATurnedTileIsPaintedByTheStrokeTheFillAndAReplayedMacro) {
  chooseTile(5);
  editor->turnBrush(BrushTurn::flipVertically);
  editor->record();
  stroke({{1, 1}, {2, 1}});
  editor->record();
  for (int x : {1, 2}) EXPECT_EQ(cell(x, 1).flip, V) << x;

  // A macro recorded with the turned brush replays turned after the brush
  // was put back.
  chooseTile(5);
  editor->setTool(TOOL_MACRO);
  stroke({{1, 8}});
  for (int x : {1, 2}) {
    EXPECT_EQ(cell(x, 8).number, 5) << x;
    EXPECT_EQ(cell(x, 8).flip, V) << x;
  }

  // The fill repeats the turned block from the press, and its macro step
  // keeps that block.
  choose(0, 0, 2, 1);
  editor->turnBrush(BrushTurn::flipHorizontally);
  editor->setTool(TOOL_FILL);
  editor->record();
  stroke({{0, 12}});
  editor->record();
  EXPECT_EQ(cell(0, 12).number, 1);
  EXPECT_EQ(cell(0, 12).flip, H);
  EXPECT_EQ(cell(1, 12).number, 0);
  EXPECT_EQ(cell(1, 12).flip, H);
  EXPECT_EQ(cell(0, 0).number, 1);  // the whole empty region

  editor->doUndo();
  choose(7, 2);
  editor->setTool(TOOL_MACRO);
  stroke({{1, 12}});
  EXPECT_EQ(cell(1, 12).number, 1);
  EXPECT_EQ(cell(2, 12).number, 0);
  EXPECT_EQ(cell(2, 12).flip, H);
}

// Right-button drag from (2, 2) to (4, 3) over: layer 0 tiles everywhere,
// layer 2 a flipped tile at (3, 2), layer 3 hidden with a tile at (2, 2), and
// cell (4, 3) empty on every layer.
TEST_F(BrushTest, ARightDragTakesTheTopmostVisibleTilesAsAStamp) {
  auto cells = access().cells();
  for (int y = 2; y <= 3; y++)
    for (int x = 2; x <= 4; x++) cells[(size_t)y][(size_t)x][0] = tile(x + 10 * y);
  cells[3][4][0] = Tile();
  cells[2][3][2] = tile(7);
  cells[2][3][2].flip = H | D;
  cells[2][2][3] = tile(9);
  editor->toggleLayerVisibility(3);

  // While dragging, the rectangle so far; the press has picked its cell's
  // tile into the palette as a right click always did.
  press(2, 2, 2);
  EXPECT_TRUE(editor->paletteSelection() == (PaletteSelection{2, 2, 1, 1}));
  move(3, 2);
  move(4, 3);
  const CellRect band = editor->stampDrag();
  EXPECT_EQ(std::vector<int>({band.col, band.row, band.cols, band.rows}),
            std::vector<int>({2, 2, 3, 2}));
  release();
  EXPECT_EQ(editor->stampDrag().cols, 0);
  ASSERT_TRUE(editor->hasStamp());
  EXPECT_EQ(text(editor->brush()), (std::vector<std::string>{"22/0 7/5 24/0", "32/0 33/0 ."}));

  // Painted elsewhere on the current layer, in its arrangement; the hole
  // leaves the map as it was.
  editor->setLayer(1);
  cells[11][12][1] = tile(3);
  stroke({{10, 10}});
  EXPECT_EQ(cell(10, 10, 1).number, 22);
  EXPECT_EQ(cell(11, 10, 1).number, 7);
  EXPECT_EQ(cell(11, 10, 1).flip, H | D);
  EXPECT_EQ(cell(12, 10, 1).number, 24);
  EXPECT_EQ(cell(10, 11, 1).number, 32);
  EXPECT_EQ(cell(12, 11, 1).number, 3);
  EXPECT_EQ(cell(10, 10, 0).number, -1);

  // The stamp turns like any brush (the tile turned a quarter is now turned
  // half); Escape's drop returns to the palette.
  editor->turnBrush(BrushTurn::rotateClockwise);
  EXPECT_EQ(text(editor->brush()), (std::vector<std::string>{"32/5 22/5", "33/5 7/6", ". 24/5"}));
  EXPECT_TRUE(editor->dropStamp());
  EXPECT_FALSE(editor->dropStamp());
  EXPECT_EQ(text(editor->brush()), (std::vector<std::string>{"22/0"}));

  // A right click without a drag only picks, and a drag back to its cell too.
  press(5, 5, 2);
  move(6, 5);
  move(5, 5);
  release();
  EXPECT_FALSE(editor->hasStamp());
}

}  // namespace
