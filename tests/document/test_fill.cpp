// Flood fill and magic wand through the document's pointer operations: maps are
// written as rows of letters, one letter a tile ('.' empty, 'a' tile 0, 'b'
// tile 1, ...; a capital the same tile flipped horizontally), and a failure
// names the cell that differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/document_fixture.h"

using namespace doc_test;

namespace {

using Rows = std::vector<std::string>;

class Fill : public DocumentTest {
 protected:
  // Writes `rows` onto `layer` from (0, 0); the rest of the map stays empty.
  void put(const Rows& rows, int layer = 0) {
    auto cells = access().cells();
    for (size_t y = 0; y < rows.size(); y++)
      for (size_t x = 0; x < rows[y].size(); x++)
        if (rows[y][x] != '.') {
          const bool flipped = rows[y][x] < 'a';
          formats::MapTile& t = cells[y][x][(size_t)layer];
          t = tile(rows[y][x] - (flipped ? 'A' : 'a'));
          if (flipped) t.flip = formats::TILE_FLIP_HORIZONTAL;
        }
  }
  Rows get(int w, int h, int layer = 0) {
    Rows out;
    for (int y = 0; y < h; y++) {
      std::string row;
      for (int x = 0; x < w; x++) {
        const formats::MapTile& t = cell(x, y, layer);
        row += t.number < 0 ? '.' : (char)((t.flip ? 'A' : 'a') + t.number);
      }
      out.push_back(row);
    }
    return out;
  }
  Rows marks(int w, int h) {
    Rows out;
    for (int y = 0; y < h; y++) {
      std::string row;
      for (int x = 0; x < w; x++) row += editor->isSelected(x, y) ? '#' : '.';
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(Fill, FillsContiguousNonContiguousAndClear) {
  struct Case {
    const char* what;
    Modifiers modifier;
    int x, y;
    Rows want;
  } cases[] = {
      {"contiguous from an empty cell; diagonals do not connect",
       Modifiers(),
       0,
       0,
       {"hhb..", "hbb.b", "b..b.", ".bb.."}},
      {"contiguous over tile b", Modifiers(), 2, 0, {"..h..", ".hh.b", "b..b.", ".bb.."}},
      {"Ctrl: every b of the map", ctrl(), 2, 0, {"..h..", ".hh.h", "h..h.", ".hh.."}},
      {"Alt: clear the region", alt(), 2, 0, {".....", "....b", "b..b.", ".bb.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(5, 4);
    put({"..b..", ".bb.b", "b..b.", ".bb.."});
    access().cells()[0][2][0].solid = 1;
    editor->setTool(TOOL_FILL);
    chooseTile(7);
    clickWith(c.x, c.y, c.modifier);
    EXPECT_EQ(get(5, 4), c.want);
    EXPECT_EQ(cell(2, 0).solid, 1);  // solids stay
    EXPECT_TRUE(editor->getChanged());
    editor->doUndo();
    EXPECT_EQ(get(5, 4), Rows({"..b..", ".bb.b", "b..b.", ".bb.."}));
  }
}

// A flipped tile is another tile: the fill and the wand neither spread into
// nor select it from the unflipped one, and the reverse; the fill paints the
// palette's unturned tile; undo brings the flips back.
TEST_F(Fill, AFlippedTileIsAnotherTileToTheFillAndTheWand) {
  const Rows map = {"bBb", "bbB"};
  struct Case {
    const char* what;
    int tool;
    Modifiers modifier;
    int x, y;
    Rows want;  // the map after a fill, the marks after a wand
  } cases[] = {
      {"fill from b", TOOL_FILL, Modifiers(), 0, 0, {"hBb", "hhB"}},
      {"fill of every b", TOOL_FILL, ctrl(), 0, 0, {"hBh", "hhB"}},
      {"fill of every flipped b", TOOL_FILL, ctrl(), 1, 0, {"bhb", "bbh"}},
      {"fill from a flipped b", TOOL_FILL, Modifiers(), 2, 1, {"bBb", "bbh"}},
      {"wand from b", TOOL_MAGIC_WAND, Modifiers(), 0, 0, {"#..", "##."}},
      {"wand of every flipped b", TOOL_MAGIC_WAND, ctrl(), 1, 0, {".#.", "..#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(3, 2);
    put(map);
    editor->setTool(c.tool);
    chooseTile(7);
    clickWith(c.x, c.y, c.modifier);
    EXPECT_EQ(c.tool == TOOL_FILL ? get(3, 2) : marks(3, 2), c.want);
    editor->doUndo();
    EXPECT_EQ(get(3, 2), map);
  }
}

TEST_F(Fill, ABlockIsLaidAsAPatternFromThePressedCellRepeatingLeftAndUp) {
  editor->new_level(9, 9);
  editor->setTool(TOOL_FILL);
  choose(1, 1, 2, 2);  // tiles 11 12 / 21 22
  stroke({{5, 5}});
  EXPECT_EQ(cell(5, 5).number, 11);
  EXPECT_EQ(cell(6, 5).number, 12);
  EXPECT_EQ(cell(5, 6).number, 21);
  EXPECT_EQ(cell(6, 6).number, 22);
  EXPECT_EQ(cell(4, 5).number, 12);  // repeats to the left
  EXPECT_EQ(cell(5, 4).number, 21);  // and up
  EXPECT_EQ(cell(0, 0).number, 22);  // (0 - 5) mod 2 = 1 on both axes
  EXPECT_EQ(cell(0, 0).sheetX, 2);
  EXPECT_EQ(cell(0, 0).sheetY, 2);
}

TEST_F(Fill, ATransparentTileChangesNothingAndAFillOfTheSameTileEnds) {
  editor->new_level(6, 6);
  editor->setTool(TOOL_FILL);
  chooseTile(BLANK_TILE);
  stroke({{2, 2}});
  EXPECT_EQ(get(6, 6, 0), Rows(6, "......"));
  EXPECT_FALSE(editor->getChanged());

  put({"cc....", "cc...."});
  chooseTile(2);  // the target's own tile: the marks end the flood
  stroke({{0, 0}});
  EXPECT_EQ(get(6, 2), Rows({"cc....", "cc...."}));
}

TEST_F(Fill, RightButtonFillsByTheTopVisibleTileAndWritesTheCurrentLayer) {
  editor->new_level(5, 2);
  put({"hhh.h", "....."}, 2);  // tile 7 on layer 2
  put({".hh..", "h...."}, 3);  // a hidden layer 3 plays no part
  put({"aaaaa", "aaaaa"}, 0);
  editor->toggleLayerVisibility(3);
  editor->setLayer(1);
  editor->setTool(TOOL_FILL);
  chooseTile(4);
  stroke({{0, 0}}, 2);
  EXPECT_EQ(get(5, 2, 1), Rows({"eee..", "....."}));
  EXPECT_EQ(get(5, 2, 2), Rows({"hhh.h", "....."}));  // the reference layer stays

  // Cells without a visible tile match an empty target only by layer 0.
  editor->new_level(4, 1);
  put({"..b."}, 0);
  editor->toggleLayerVisibility(0);
  editor->setTool(TOOL_FILL);
  chooseTile(4);
  stroke({{0, 0}}, 2);
  EXPECT_EQ(get(4, 1, 0), Rows({"eeb."}));
}

TEST_F(Fill, WandSelectsContiguousOrEveryMatchAndAddsAndSubtracts) {
  struct Case {
    const char* what;
    Modifiers modifier;  // for the second press
    int x, y;
    Rows want;
  } cases[] = {
      {"a new region replaces", Modifiers(), 4, 1, {"....#", "....#", ".....", "....."}},
      {"Shift adds a region", shift(), 4, 1, {"..#.#", ".##.#", ".....", "....."}},
      {"Alt removes the connected part", alt(), 2, 1, {".....", ".....", ".....", "....."}},
      {"Ctrl selects every match", ctrl(), 3, 2, {"..#..", ".##..", "#..#.", ".##.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(5, 4);
    put({"..b..", ".bb.b", "b..b.", ".bb.."});
    put({"....c", "....c"});  // column 4, rows 0 and 1: tile c
    editor->setTool(TOOL_MAGIC_WAND);
    stroke({{2, 0}});
    EXPECT_EQ(marks(5, 4), Rows({"..#..", ".##..", ".....", "....."}));
    clickWith(c.x, c.y, c.modifier);
    EXPECT_EQ(marks(5, 4), c.want);
    EXPECT_FALSE(editor->getChanged());  // the wand never changes tiles
  }
}

TEST_F(Fill, WandWithTheRightButtonComparesTheTopVisibleTile) {
  editor->new_level(4, 1);
  put({"b..."}, 0);
  put({".bb."}, 2);
  editor->setTool(TOOL_MAGIC_WAND);
  stroke({{0, 0}}, 2);
  EXPECT_EQ(marks(4, 1), Rows({"###."}));
  stroke({{3, 0}}, 2);  // empty everywhere: matches an empty layer 0 only
  EXPECT_EQ(marks(4, 1), Rows({"...#"}));
  int x1, y1, x2, y2;
  editor->get_marquee(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({3, 0, 4, 1}));
}

TEST_F(Fill, AFloodAsLargeAsTheMapNeedsNoDeepStack) {
  editor->new_level(1000, 1000);
  editor->setTool(TOOL_FILL);
  chooseTile(3);
  stroke({{500, 500}});
  EXPECT_EQ(cell(0, 0).number, 3);
  EXPECT_EQ(cell(999, 999).number, 3);
  editor->setTool(TOOL_MAGIC_WAND);
  stroke({{0, 0}});
  EXPECT_EQ(editor->getMarkedCount(), 1000 * 1000);
}

}  // namespace
