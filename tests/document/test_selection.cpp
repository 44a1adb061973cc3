// The selection and the clipboard driven through the document's pointer
// operations and commands: marquee, select all / none / invert, copy, cut, paste,
// the floating clipboard, delete, groups, and their undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/tool.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

class Selection : public DocumentTest {
 protected:
  // The selection as rows of '#' (selected) and '.' over the top-left w x h.
  std::vector<std::string> marks(int w = 6, int h = 5) {
    std::vector<std::string> out;
    for (int y = 0; y < h; y++) {
      std::string row;
      for (int x = 0; x < w; x++) row += editor->isSelected(x, y) ? '#' : '.';
      out.push_back(row);
    }
    return out;
  }
  void drag(int x1, int y1, int x2, int y2) { stroke({{x1, y1}, {x2, y2}}); }
  // Per-row and per-column counters agree with the marks.
  void expectCountersInStep() {
    const auto& m = access().marquee();
    int total = 0;
    for (int y = 0; y < editor->getHeight(); y++) {
      int row = 0;
      for (int x = 0; x < editor->getWidth(); x++) row += editor->isSelected(x, y);
      EXPECT_EQ(m.markedPerRow[(size_t)y], row) << "row " << y;
      total += row;
    }
    for (int x = 0; x < editor->getWidth(); x++) {
      int col = 0;
      for (int y = 0; y < editor->getHeight(); y++) col += editor->isSelected(x, y);
      EXPECT_EQ(m.markedPerColumn[(size_t)x], col) << "column " << x;
    }
    EXPECT_EQ(m.markedCount, total);
  }
  void box(int* x1, int* y1, int* x2, int* y2) { editor->get_marquee(x1, y1, x2, y2); }
  bool pendingEnable(DocumentMenuItem item) { return told.enabled(item); }
  bool pendingDisable(DocumentMenuItem item) { return told.disabled(item); }
  // Tiles 1.. on layer `layer` of a w x h block at (x, y), row by row.
  void paintBlock(int x, int y, int w, int h, int layer, int first = 1) {
    auto cells = access().cells();
    for (int i = 0; i < h; i++)
      for (int j = 0; j < w; j++)
        cells[(size_t)(y + i)][(size_t)(x + j)][(size_t)layer] = tile(first + i * w + j);
  }
};

TEST_F(Selection, MarqueeDragsAddAndSubtractRectangles) {
  struct Case {
    const char* what;
    Modifiers modifier;  // none, Shift or Alt for the second drag
    std::vector<std::string> want;
  } cases[] = {
      {"new selection replaces", Modifiers(), {"......", "......", "..###.", "..###.", "......"}},
      {"Shift adds", shift(), {"###...", "###...", "#####.", "..###.", "......"}},
      {"Alt subtracts", alt(), {"###...", "###...", "##....", "......", "......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(20, 20);
    editor->setTool(TOOL_MARQUEE);
    drag(0, 0, 2, 2);
    held = c.modifier;
    // The drag passes a larger rectangle first: cells it leaves get back the
    // state they had at the press.
    stroke({{2, 2}, {5, 4}, {4, 3}});
    held = Modifiers();
    EXPECT_EQ(marks(), c.want);
    expectCountersInStep();
    EXPECT_TRUE(editor->is_marquee_marked());
  }
  int x1, y1, x2, y2;
  box(&x1, &y1, &x2, &y2);  // the Alt case: the box shrinks to what is left
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({0, 0, 3, 3}));
}

TEST_F(Selection, SelectAllNoneAndInvert) {
  editor->setTool(TOOL_PENCIL);
  editor->selectAll();
  EXPECT_EQ(editor->getToolNum(), 7);  // the Pencil gave way to the Marquee
  EXPECT_EQ(editor->getMarkedCount(), 400);
  EXPECT_TRUE(pendingDisable(DocumentMenuItem::selectAll));
  EXPECT_TRUE(pendingEnable(DocumentMenuItem::copy) && pendingEnable(DocumentMenuItem::selectNone));
  expectCountersInStep();

  // Invert of everything leaves nothing selected and no box.
  editor->invertSelection();
  EXPECT_EQ(editor->getMarkedCount(), 0);
  int x1, x2;
  box(&x1, nullptr, &x2, nullptr);
  EXPECT_LE(x2, x1);
  EXPECT_TRUE(pendingDisable(DocumentMenuItem::copy) && pendingEnable(DocumentMenuItem::selectAll));

  drag(1, 1, 2, 2);
  editor->invertSelection();
  EXPECT_EQ(editor->getMarkedCount(), 396);
  EXPECT_FALSE(editor->isSelected(1, 2));
  expectCountersInStep();

  editor->setTool(TOOL_MAGIC_WAND);  // Select All keeps the wand
  editor->selectAll();
  EXPECT_EQ(editor->getToolNum(), 8);

  editor->anchor_marquee(false);  // Select None ends the selection
  EXPECT_FALSE(editor->is_marquee_marked());
  EXPECT_TRUE(pendingDisable(DocumentMenuItem::cut));
  // A following Shift press starts a fresh selection.
  editor->setTool(TOOL_MARQUEE);
  clickWith(4, 4, shift());
  EXPECT_EQ(editor->getMarkedCount(), 1);
  expectCountersInStep();
}

TEST_F(Selection, CopyAndCutOnOneLayerAndOnAllLayers) {
  struct Case {
    const char* what;
    bool cut;
    bool shift;
    bool layer0Emptied, layer2Emptied;
  } cases[] = {{"copy", false, false, false, false},
               {"copy all", false, true, false, false},
               {"cut", true, false, false, true},
               {"cut all", true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(20, 20);
    paintBlock(3, 3, 3, 2, 0, 1);
    paintBlock(3, 3, 3, 2, 2, 11);
    access().cells()[3][4][0].solid = 1;
    editor->setLayer(2);
    editor->setTool(TOOL_MARQUEE);
    drag(3, 3, 5, 4);
    editor->copy_cut(c.cut, c.shift);

    const MapDocument::Grid& clip = access().clipboard();
    ASSERT_EQ(clip.size(), 2u);
    ASSERT_EQ(clip[0].size(), 3u);
    ASSERT_EQ(clip[0][1].size(), c.shift ? 4u : 1u);
    EXPECT_EQ(clip[1][2][c.shift ? 2 : 0].number, 16);  // layer 2's tile
    EXPECT_EQ(clip[0][1][0].solid, 1);                  // the cell's solid
    EXPECT_TRUE(pendingEnable(DocumentMenuItem::paste));
    EXPECT_EQ(cell(4, 3, 0).number == -1, c.layer0Emptied);
    EXPECT_EQ(cell(4, 3, 2).number == -1, c.layer2Emptied);
    EXPECT_EQ(cell(4, 3, 0).solid == 0, c.cut);
    EXPECT_EQ(access().undoHistory().size(), c.cut ? 2u : 1u);
  }
}

TEST_F(Selection, PasteFloatsOverTheSourceAndDragAndDropMovesIt) {
  paintBlock(2, 2, 2, 2, 0, 1);  // 1 2 / 3 4
  editor->setTool(TOOL_MARQUEE);
  drag(2, 2, 3, 3);
  editor->copy_cut(false, false);
  editor->setTool(TOOL_PENCIL);
  editor->paste();
  EXPECT_TRUE(editor->is_marquee_floating());
  EXPECT_EQ(editor->getToolNum(), 7);
  EXPECT_EQ(editor->floatCol(), 2);  // over the source cells
  EXPECT_EQ(editor->floatRow(), 2);

  // Drag from a clipboard cell to (10, 7): the map is unchanged until dropped.
  stroke({{3, 3}, {7, 5}, {11, 8}});
  EXPECT_EQ(editor->floatCol(), 10);
  EXPECT_EQ(editor->floatRow(), 7);
  EXPECT_EQ(cell(10, 7).number, -1);
  int shown, sheet;
  bool solid, moved;
  editor->getTile(11, 8, 0, &shown, &sheet, &solid, &moved);
  EXPECT_EQ(shown, 4);

  // A press off the floating copy drops it and starts a new selection.
  stroke({{0, 15}});
  EXPECT_FALSE(editor->is_marquee_floating());
  EXPECT_EQ(cell(10, 7).number, 1);
  EXPECT_EQ(cell(11, 8).number, 4);
  EXPECT_EQ(cell(2, 2).number, 1);  // a copy: the source stays

  editor->doUndo();  // the new selection
  editor->doUndo();  // the drop
  EXPECT_EQ(cell(10, 7).number, -1);
  EXPECT_TRUE(editor->is_marquee_floating());
}

// A flipped tile keeps its flip through copy, cut, paste, a move of the
// floating copy, its drop, the Layer Mover, undo and redo; painting over it
// lays the palette's tile unturned.
TEST_F(Selection, FlippedTilesKeepTheirFlipThroughEveryEditThatCarriesThem) {
  const uint8_t turned = formats::TILE_FLIP_DIAGONAL | formats::TILE_FLIP_VERTICAL;
  paintBlock(2, 2, 2, 1, 0, 1);  // 1 2
  access().cells()[2][3][0].flip = turned;
  editor->setTool(TOOL_MARQUEE);
  drag(2, 2, 3, 2);
  editor->copy_cut(true, false);
  EXPECT_EQ(cell(3, 2).flip, 0);  // cut: the cell is empty, with no flip
  editor->paste();
  stroke({{3, 2}, {6, 5}});  // the floating copy moves by (3, 3)
  uint8_t shown = 0;
  int number = 0;
  bool moved = false;
  editor->getTile(6, 5, 0, &number, nullptr, nullptr, &moved, &shown);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(shown, turned);  // the view draws it turned while it floats
  editor->anchor_marquee(false);
  EXPECT_EQ(cell(6, 5).number, 2);
  EXPECT_EQ(cell(6, 5).flip, turned);
  EXPECT_EQ(cell(5, 5).flip, 0);

  editor->chooseLayerMover();
  editor->setMoverDestLayer(1);
  stroke({{6, 5}});
  EXPECT_EQ(cell(6, 5, 1).flip, turned);
  EXPECT_EQ(cell(6, 5, 0).number, -1);
  EXPECT_EQ(cell(6, 5, 0).flip, 0);
  editor->doUndo();
  EXPECT_EQ(cell(6, 5, 0).flip, turned);
  EXPECT_EQ(cell(6, 5, 1).number, -1);
  editor->doRedo();
  EXPECT_EQ(cell(6, 5, 1).flip, turned);

  editor->setLayer(1);
  editor->setTool(TOOL_PENCIL);
  chooseTile(2);
  stroke({{6, 5}});
  EXPECT_EQ(cell(6, 5, 1).number, 2);
  EXPECT_EQ(cell(6, 5, 1).flip, 0);
}

TEST_F(Selection, ADropOverhangingTheRightAndBottomEdgesKeepsWhatFitsAndSelectsOnlyMapCells) {
  paintBlock(0, 0, 3, 3, 1, 1);
  editor->setLayer(1);
  editor->setTool(TOOL_MARQUEE);
  drag(0, 0, 2, 2);
  editor->copy_cut(false, false);
  editor->paste();
  stroke({{0, 0}, {18, 18}});  // top-left now at (18, 18): one row and column hang over
  editor->marquee_float_to_selection();
  EXPECT_EQ(cell(18, 18, 1).number, 1);
  EXPECT_EQ(cell(19, 19, 1).number, 5);
  EXPECT_EQ(editor->getMarkedCount(), 4);
  int x1, y1, x2, y2;
  box(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({18, 18, 20, 20}));
  expectCountersInStep();
  // A group of the cells the map has, not of the clipboard's size.
  editor->set_group_type(1);
  editor->group_selection(false);
  ASSERT_EQ(editor->getGroups().size(), 1u);
  EXPECT_EQ(editor->getGroups()[0].width, 2);
}

TEST_F(Selection, HolesAndEmptyRecordsLeaveTheTargetTilesButCarrySolids) {
  // A wand selection shaped like an L: its box has a hole at (3, 2).
  auto cells = access().cells();
  cells[1][2][0] = tile(5);
  cells[2][2][0] = tile(5);
  cells[1][3][0] = tile(5);
  cells[1][3][1] = tile(8);
  cells[1][2][2] = tile(6, 0, 0);
  cells[1][2][0].solid = 1;
  editor->setTool(TOOL_MAGIC_WAND);
  stroke({{2, 1}});
  EXPECT_EQ(editor->getMarkedCount(), 3);
  editor->copy_cut(false, true);                    // all layers
  EXPECT_TRUE(access().clipboard()[1][1].empty());  // the hole

  auto target = access().cells();
  target[11][11][0] = tile(30);  // under the hole
  target[10][10][1] = tile(31);  // under an empty layer-1 record
  target[10][10][0].solid = 0;
  editor->paste();
  stroke({{2, 1}, {10, 10}});
  editor->anchor_marquee(false);
  EXPECT_EQ(cell(11, 11).number, 30);
  EXPECT_EQ(cell(10, 10, 1).number, 31);
  EXPECT_EQ(cell(10, 10, 0).number, 5);
  EXPECT_EQ(cell(10, 10, 2).number, 6);
  EXPECT_EQ(cell(10, 10, 0).solid, 1);  // the solid flag travels
  EXPECT_EQ(cell(11, 10, 1).number, 8);
}

TEST_F(Selection, CutWhileFloatingIsUndoneInOneStepWithTheCopyFloatingAgain) {
  paintBlock(1, 1, 2, 1, 0, 1);
  editor->setTool(TOOL_MARQUEE);
  drag(1, 1, 2, 1);
  editor->copy_cut(false, false);
  editor->paste();
  stroke({{1, 1}, {5, 6}});
  const std::vector<Tile> beforeDrop = records(editor->grid());
  editor->copy_cut(true, false);
  EXPECT_EQ(cell(5, 6).number, -1);  // dropped, copied, deleted
  EXPECT_EQ(cell(1, 1).number, 1);
  EXPECT_EQ(access().clipboard()[0][1][0].number, 2);
  editor->doUndo();
  EXPECT_TRUE(records(editor->grid()) == beforeDrop);
  EXPECT_TRUE(editor->is_marquee_floating());
}

TEST_F(Selection, DeleteEmptiesTheCurrentLayerOrEveryLayerAndItsSolids) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    editor->new_level(20, 20);
    for (int l = 0; l < 4; l++) paintBlock(4, 4, 2, 2, l, 1 + l);
    access().cells()[4][4][0].solid = 1;
    editor->setLayer(1);
    editor->setTool(TOOL_MARQUEE);
    drag(4, 4, 4, 5);
    editor->delete_marquee(all, true);
    for (int l = 0; l < 4; l++) {
      EXPECT_EQ(cell(4, 4, l).number == -1, all || l == 1) << l;
      EXPECT_NE(cell(5, 4, l).number, -1) << l;  // not selected
    }
    EXPECT_EQ(cell(4, 4, 0).solid, 0);  // one solids layer: layer 0's flag
    EXPECT_EQ(editor->getMarkedCount(), 0);
    EXPECT_TRUE(editor->is_marquee_marked());
    editor->doUndo();
    EXPECT_EQ(cell(4, 4, 1).number, 2);
    EXPECT_EQ(editor->getMarkedCount(), 2);  // the selection comes back too
    expectCountersInStep();
  }
}

TEST_F(Selection, GroupsFromTheSelectionBox) {
  struct Case {
    const char* what;
    int groupType;
    bool remove;
    std::vector<MapDocument::Group> before, after;
  } cases[] = {
      {"adds", 5, false, {}, {{5, 2, 1, 2, 3, 2}}},
      {"retypes a matching group", 4, false, {{1, 0, 1, 2, 3, 2}}, {{4, 0, 1, 2, 3, 2}}},
      {"type 0 adds nothing", 0, false, {}, {}},
      {"removal takes the first match",
       0,
       true,
       {{1, 0, 0, 0, 1, 1}, {2, 1, 1, 2, 3, 2}, {3, 0, 1, 2, 3, 2}},
       {{1, 0, 0, 0, 1, 1}, {3, 0, 1, 2, 3, 2}}},
      {"removal without a match removes nothing",
       0,
       true,
       {{2, 1, 1, 2, 3, 3}},
       {{2, 1, 1, 2, 3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(20, 20);
    editor->setLayer(2);
    editor->getGroups() = c.before;
    editor->set_group_type(c.groupType);
    editor->setTool(TOOL_MARQUEE);
    drag(1, 2, 3, 3);
    editor->group_selection(c.remove);
    EXPECT_EQ(editor->getGroups(), c.after);
    EXPECT_TRUE(editor->getChanged());
  }
}

TEST_F(Selection, UndoAndRedoRestoreTheMapAndTheSelectionOfEachKindOfEdit) {
  paintBlock(0, 0, 4, 4, 0, 1);
  struct Step {
    const char* what;
    std::function<void()> run;
  } steps[] = {
      {"marquee",
       [this] {
         editor->setTool(TOOL_MARQUEE);
         drag(1, 1, 2, 2);
       }},
      {"cut", [this] { editor->copy_cut(true, false); }},
      {"paste", [this] { editor->paste(); }},
      {"drag",
       [this] {
         stroke({{1, 1}, {6, 6}});
       }},
      {"drop", [this] { editor->anchor_marquee(false); }},
      {"wand",
       [this] {
         editor->setTool(TOOL_MAGIC_WAND);
         stroke({{0, 0}});
       }},
      {"fill",
       [this] {
         editor->setTool(TOOL_FILL);
         chooseTile(9);
         stroke({{10, 10}});
       }},
      {"select all", [this] { editor->selectAll(); }},
      {"delete", [this] { editor->delete_marquee(false, true); }},
  };
  struct Seen {
    std::vector<Tile> cells;
    std::vector<std::string> marks;
    bool marked, floating;
  };
  std::vector<Seen> seen;
  auto now = [&] {
    return Seen{records(editor->grid()), marks(20, 20), editor->is_marquee_marked(),
                editor->is_marquee_floating()};
  };
  for (const Step& s : steps) {
    seen.push_back(now());
    s.run();
  }
  seen.push_back(now());
  for (size_t i = seen.size() - 1; i-- > 0;) {
    editor->doUndo();
    const Seen got = now();
    EXPECT_TRUE(got.cells == seen[i].cells) << "undo of " << steps[i].what;
    EXPECT_EQ(got.marks, seen[i].marks) << "undo of " << steps[i].what;
    EXPECT_EQ(got.floating, seen[i].floating) << "undo of " << steps[i].what;
    expectCountersInStep();
  }
  for (size_t i = 1; i < seen.size(); i++) {
    editor->doRedo();
    const Seen got = now();
    EXPECT_TRUE(got.cells == seen[i].cells) << "redo of " << steps[i - 1].what;
    EXPECT_EQ(got.marks, seen[i].marks) << "redo of " << steps[i - 1].what;
  }
}

TEST_F(Selection, SelectingAndFillingWriteOnlyTheRowsTheyChange) {
  auto cells = access().cells();
  for (int y = 0; y < 20; y++) cells[(size_t)y][0][1] = tile(y);  // every row its own
  editor->selectAll();
  const MapDocument::Snapshot& s = access().undoHistory().back();
  for (size_t y = 0; y < 20; y++) EXPECT_TRUE(editor->grid().sharesRow(y, s.cells)) << y;
  editor->anchor_marquee(false);

  // A fill of a region in rows 3 and 4 writes those rows only.
  cells[3][5][0] = tile(2);
  cells[4][5][0] = tile(2);
  editor->setTool(TOOL_FILL);
  chooseTile(7);
  stroke({{5, 3}});
  const MapDocument::Snapshot& f = access().undoHistory().back();
  for (size_t y = 0; y < 20; y++)
    EXPECT_EQ(editor->grid().sharesRow(y, f.cells), y != 3 && y != 4) << y;
}

}  // namespace
