// The selection and the clipboard driven through the map view's pointer
// handlers and keys: marquee, select all / none / invert, copy, cut, paste,
// the floating clipboard, delete, groups, and their undo.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/paint_fixture.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/menu_ids.h"

using namespace paint_test;

namespace {

class Selection : public PaintTest {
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
  void hold(int k) { key(k, true); }
  void lift(int k) { key(k, false); }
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
  bool pendingEnable(int id) {
    return std::any_of(context.menus.enable_menu_items.begin(),
                       context.menus.enable_menu_items.end(),
                       [id](const auto& e) { return e.id == id; });
  }
  bool pendingDisable(int id) {
    return std::any_of(context.menus.disable_menu_items.begin(),
                       context.menus.disable_menu_items.end(),
                       [id](const auto& e) { return e.id == id; });
  }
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
    int modifier;  // 0, Shift or Alt for the second drag
    std::vector<std::string> want;
  } cases[] = {
      {"new selection replaces", 0, {"......", "......", "..###.", "..###.", "......"}},
      {"Shift adds", ALLEGRO_KEY_LSHIFT, {"###...", "###...", "#####.", "..###.", "......"}},
      {"Alt subtracts", ALLEGRO_KEY_ALT, {"###...", "###...", "##....", "......", "......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(20, 20);
    type(ALLEGRO_KEY_Q);
    drag(0, 0, 2, 2);
    if (c.modifier) hold(c.modifier);
    // The drag passes a larger rectangle first: cells it leaves get back the
    // state they had at the press.
    stroke({{2, 2}, {5, 4}, {4, 3}});
    if (c.modifier) lift(c.modifier);
    EXPECT_EQ(marks(), c.want);
    expectCountersInStep();
    EXPECT_TRUE(editor->is_marquee_marked());
  }
  int x1, y1, x2, y2;
  box(&x1, &y1, &x2, &y2);  // the Alt case: the box shrinks to what is left
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({0, 0, 3, 3}));
}

TEST_F(Selection, SelectAllNoneAndInvert) {
  type(ALLEGRO_KEY_P);
  type(ALLEGRO_KEY_A, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(editor->getToolNum(), 7);  // the Pencil gave way to the Marquee
  EXPECT_EQ(editor->getMarkedCount(), 400);
  EXPECT_TRUE(pendingDisable(EDIT_SELECT_ALL_ID));
  EXPECT_TRUE(pendingEnable(EDIT_COPY_ID) && pendingEnable(EDIT_SELECT_NONE_ID));
  expectCountersInStep();

  // Invert of everything leaves nothing selected and no box.
  hold(ALLEGRO_KEY_LCTRL);
  hold(ALLEGRO_KEY_LSHIFT);
  pressKey(ALLEGRO_KEY_I);
  lift(ALLEGRO_KEY_LSHIFT);
  lift(ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(editor->getMarkedCount(), 0);
  EXPECT_TRUE(editor->get_marked_bounds(0, 0, 0, 0).empty());
  int x1, x2;
  box(&x1, nullptr, &x2, nullptr);
  EXPECT_LE(x2, x1);
  EXPECT_TRUE(pendingDisable(EDIT_COPY_ID) && pendingEnable(EDIT_SELECT_ALL_ID));

  drag(1, 1, 2, 2);
  editor->invertSelection();
  EXPECT_EQ(editor->getMarkedCount(), 396);
  EXPECT_FALSE(editor->isSelected(1, 2));
  expectCountersInStep();

  type(ALLEGRO_KEY_W);  // Select All keeps the wand
  editor->selectAll();
  EXPECT_EQ(editor->getToolNum(), 8);

  type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL);  // Select None ends the selection
  EXPECT_FALSE(editor->is_marquee_marked());
  EXPECT_TRUE(pendingDisable(EDIT_CUT_ID));
  // A following Shift press starts a fresh selection.
  type(ALLEGRO_KEY_Q);
  hold(ALLEGRO_KEY_LSHIFT);
  stroke({{4, 4}});
  lift(ALLEGRO_KEY_LSHIFT);
  EXPECT_EQ(editor->getMarkedCount(), 1);
  expectCountersInStep();
}

TEST_F(Selection, CopyAndCutOnOneLayerAndOnAllLayers) {
  struct Case {
    const char* what;
    int keycode;
    bool shift;
    bool layer0Emptied, layer2Emptied;
  } cases[] = {{"copy", ALLEGRO_KEY_C, false, false, false},
               {"copy all", ALLEGRO_KEY_C, true, false, false},
               {"cut", ALLEGRO_KEY_X, false, false, true},
               {"cut all", ALLEGRO_KEY_X, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->new_level(20, 20);
    paintBlock(3, 3, 3, 2, 0, 1);
    paintBlock(3, 3, 3, 2, 2, 11);
    access().cells()[3][4][0].solid = 1;
    editor->setLayer(2);
    type(ALLEGRO_KEY_Q);
    drag(3, 3, 5, 4);
    hold(ALLEGRO_KEY_LCTRL);
    if (c.shift) hold(ALLEGRO_KEY_LSHIFT);
    pressKey(c.keycode);
    if (c.shift) lift(ALLEGRO_KEY_LSHIFT);
    lift(ALLEGRO_KEY_LCTRL);

    const A_Leveleditor::Grid& clip = access().clipboard();
    ASSERT_EQ(clip.size(), 2u);
    ASSERT_EQ(clip[0].size(), 3u);
    ASSERT_EQ(clip[0][1].size(), c.shift ? 4u : 1u);
    EXPECT_EQ(clip[1][2][c.shift ? 2 : 0].number, 16);  // layer 2's tile
    EXPECT_EQ(clip[0][1][0].solid, 1);                  // the cell's solid
    EXPECT_TRUE(pendingEnable(EDIT_PASTE_ID));
    EXPECT_EQ(cell(4, 3, 0).number == -1, c.layer0Emptied);
    EXPECT_EQ(cell(4, 3, 2).number == -1, c.layer2Emptied);
    EXPECT_EQ(cell(4, 3, 0).solid == 0, c.keycode == ALLEGRO_KEY_X);
    EXPECT_EQ(access().undoHistory().size(), c.keycode == ALLEGRO_KEY_X ? 2u : 1u);
  }
}

TEST_F(Selection, PasteFloatsOverTheSourceAndDragAndDropMovesIt) {
  paintBlock(2, 2, 2, 2, 0, 1);  // 1 2 / 3 4
  type(ALLEGRO_KEY_Q);
  drag(2, 2, 3, 3);
  type(ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL);
  type(ALLEGRO_KEY_P);
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  EXPECT_TRUE(editor->is_marquee_floating());
  EXPECT_EQ(editor->getToolNum(), 7);
  int fx, fy;
  editor->get_marquee_float_xy(&fx, &fy);
  EXPECT_EQ(fx, 2);  // the view did not scroll: over the source cells
  EXPECT_EQ(fy, 2);

  // Drag from a clipboard cell to (10, 7): the map is unchanged until dropped.
  stroke({{3, 3}, {7, 5}, {11, 8}});
  editor->get_marquee_float_xy(&fx, &fy);
  EXPECT_EQ(fx, 10);
  EXPECT_EQ(fy, 7);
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

TEST_F(Selection, ADropOverhangingTheRightAndBottomEdgesKeepsWhatFitsAndSelectsOnlyMapCells) {
  paintBlock(0, 0, 3, 3, 1, 1);
  editor->setLayer(1);
  type(ALLEGRO_KEY_Q);
  drag(0, 0, 2, 2);
  type(ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL);
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  stroke({{0, 0}, {18, 18}});  // top-left now at (18, 18): one row and column hang over
  editor->marquee_float_to_selection();
  EXPECT_EQ(cell(18, 18, 1).number, 1);
  EXPECT_EQ(cell(19, 19, 1).number, 5);
  EXPECT_EQ(editor->getMarkedCount(), 4);
  int x1, y1, x2, y2;
  box(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({18, 18, 20, 20}));
  expectCountersInStep();
  // G makes a group of the cells the map has, not of the clipboard's size.
  editor->set_group_type(1);
  type(ALLEGRO_KEY_G);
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
  type(ALLEGRO_KEY_W);
  stroke({{2, 1}});
  EXPECT_EQ(editor->getMarkedCount(), 3);
  hold(ALLEGRO_KEY_LCTRL);
  hold(ALLEGRO_KEY_LSHIFT);
  pressKey(ALLEGRO_KEY_C);  // all layers
  lift(ALLEGRO_KEY_LSHIFT);
  lift(ALLEGRO_KEY_LCTRL);
  EXPECT_TRUE(access().clipboard()[1][1].empty());  // the hole

  auto target = access().cells();
  target[11][11][0] = tile(30);  // under the hole
  target[10][10][1] = tile(31);  // under an empty layer-1 record
  target[10][10][0].solid = 0;
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  stroke({{2, 1}, {10, 10}});
  type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(cell(11, 11).number, 30);
  EXPECT_EQ(cell(10, 10, 1).number, 31);
  EXPECT_EQ(cell(10, 10, 0).number, 5);
  EXPECT_EQ(cell(10, 10, 2).number, 6);
  EXPECT_EQ(cell(10, 10, 0).solid, 1);  // the solid flag travels
  EXPECT_EQ(cell(11, 10, 1).number, 8);
}

TEST_F(Selection, CutWhileFloatingIsUndoneInOneStepWithTheCopyFloatingAgain) {
  paintBlock(1, 1, 2, 1, 0, 1);
  type(ALLEGRO_KEY_Q);
  drag(1, 1, 2, 1);
  type(ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL);
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  stroke({{1, 1}, {5, 6}});
  const std::vector<Tile> beforeDrop = records(editor->grid());
  type(ALLEGRO_KEY_X, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(cell(5, 6).number, -1);  // dropped, copied, deleted
  EXPECT_EQ(cell(1, 1).number, 1);
  EXPECT_EQ(access().clipboard()[0][1][0].number, 2);
  type(ALLEGRO_KEY_Z, ALLEGRO_KEY_LCTRL);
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
    type(ALLEGRO_KEY_Q);
    drag(4, 4, 4, 5);
    type(ALLEGRO_KEY_DELETE, all ? ALLEGRO_KEY_LSHIFT : 0);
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

TEST_F(Selection, PasteAfterScrollingCentresTheCopyInThePane) {
  // The map view in a 400 x 300 pane: 20 x 20 cells of 48 pixels make 960 x
  // 960 content pixels, of which the view beside the bars shows 380 x 280, so
  // the view can move 580 pixels across and 680 down.
  A_Scrollpane pane(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  pane.setWidth(400);
  pane.setHeight(300);
  pane.addScrollable(std::unique_ptr<A_Canvas>(editor));
  struct GiveBack {  // the fixture owns the map view, also when a check stops the test
    A_Scrollpane& pane;
    ~GiveBack() { pane.takeContent().release(); }
  } giveBack{pane};
  editor->resizeScrollpane();
  pane.scrollBy(290, 340);  // halfway
  ASSERT_EQ(std::make_pair(pane.getOffsetX(), pane.getOffsetY()), std::make_pair(290, 340));
  auto floatsAt = [&] {
    int fx, fy;
    editor->get_marquee_float_xy(&fx, &fy);
    return std::make_pair(fx, fy);
  };

  // Selected at this scroll and pasted without scrolling: over the source.
  paintBlock(5, 6, 3, 2, 0, 1);
  type(ALLEGRO_KEY_Q);
  drag(5, 6, 7, 7);
  type(ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL);
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(floatsAt(), std::make_pair(5, 6));
  stroke({{5, 6}, {0, 0}});  // dragged to the corner

  // Scrolled to the end, (580, 680): the middle of the pane is content pixel
  // (780, 830), and the 144 x 96 copy centred on it starts at (708, 782), in
  // cell (14, 16).
  pane.scrollBy(1000, 1000);
  ASSERT_EQ(std::make_pair(pane.getOffsetX(), pane.getOffsetY()), std::make_pair(580, 680));
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(floatsAt(), std::make_pair(14, 16));
  EXPECT_EQ(cell(0, 0).number, 1);  // the first copy was dropped where it lay
  type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(cell(14, 16).number, 1);
  EXPECT_EQ(cell(16, 17).number, 6);
}

TEST_F(Selection, GroupsFromTheSelectionBox) {
  struct Case {
    const char* what;
    int groupType;
    bool alt;
    std::vector<A_Leveleditor::Group> before, after;
  } cases[] = {
      {"G adds", 5, false, {}, {{5, 2, 1, 2, 3, 2}}},
      {"G retypes a matching group", 4, false, {{1, 0, 1, 2, 3, 2}}, {{4, 0, 1, 2, 3, 2}}},
      {"G with type 0 adds nothing", 0, false, {}, {}},
      {"Alt+G removes the first match",
       0,
       true,
       {{1, 0, 0, 0, 1, 1}, {2, 1, 1, 2, 3, 2}, {3, 0, 1, 2, 3, 2}},
       {{1, 0, 0, 0, 1, 1}, {3, 0, 1, 2, 3, 2}}},
      {"Alt+G without a match removes nothing",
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
    type(ALLEGRO_KEY_G);  // no selection: nothing
    EXPECT_FALSE(editor->getChanged());
    type(ALLEGRO_KEY_Q);
    drag(1, 2, 3, 3);
    type(ALLEGRO_KEY_G, c.alt ? ALLEGRO_KEY_ALT : 0);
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
         type(ALLEGRO_KEY_Q);
         drag(1, 1, 2, 2);
       }},
      {"cut", [this] { type(ALLEGRO_KEY_X, ALLEGRO_KEY_LCTRL); }},
      {"paste", [this] { type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL); }},
      {"drag",
       [this] {
         stroke({{1, 1}, {6, 6}});
       }},
      {"drop", [this] { type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL); }},
      {"wand",
       [this] {
         type(ALLEGRO_KEY_W);
         stroke({{0, 0}});
       }},
      {"fill",
       [this] {
         type(ALLEGRO_KEY_F);
         chooseTile(9);
         stroke({{10, 10}});
       }},
      {"select all", [this] { type(ALLEGRO_KEY_A, ALLEGRO_KEY_LCTRL); }},
      {"delete", [this] { type(ALLEGRO_KEY_DELETE); }},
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
  type(ALLEGRO_KEY_A, ALLEGRO_KEY_LCTRL);
  const A_Leveleditor::Snapshot& s = access().undoHistory().back();
  for (size_t y = 0; y < 20; y++) EXPECT_TRUE(editor->grid().sharesRow(y, s.cells)) << y;
  type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL);

  // A fill of a region in rows 3 and 4 writes those rows only.
  cells[3][5][0] = tile(2);
  cells[4][5][0] = tile(2);
  type(ALLEGRO_KEY_F);
  chooseTile(7);
  stroke({{5, 3}});
  const A_Leveleditor::Snapshot& f = access().undoHistory().back();
  for (size_t y = 0; y < 20; y++)
    EXPECT_EQ(editor->grid().sharesRow(y, f.cells), y != 3 && y != 4) << y;
}

}  // namespace
