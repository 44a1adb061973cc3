// The map view's own part of editing: pointer pixels become cells at the
// tile size and scale, held keys become the modifiers of an operation, keys
// run their commands on the document, and what the document tells reaches
// the palette, the layer list and the menus, and the map's cells give the
// enclosing pane its size in pixels. What the operations then do to the map
// is the document's (tests/document).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/tool.h"
#include "support/paint_fixture.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"

using namespace paint_test;

namespace {

class MapViewInput : public PaintTest {};

TEST_F(MapViewInput, PointerPixelsBecomeCellsAtTheTileSizeAndScale) {
  // A cell is 16 x 3 = 48 pixels: pixel 47 is still cell 0, 48 is cell 1.
  chooseTile(13);
  editor->mouseDown({47, 95, 0, 0, 1, held()});
  editor->mouseUp({0, 0, 0, 0, 1, held()});
  editor->mouseDown({48, 96, 0, 0, 1, held()});
  editor->mouseUp({0, 0, 0, 0, 1, held()});
  EXPECT_EQ(cell(0, 1).number, 13);
  EXPECT_EQ(cell(1, 2).number, 13);
  EXPECT_EQ(cell(1, 1).number, -1);
  EXPECT_EQ(cell(0, 2).number, -1);

  move(4, 6);
  EXPECT_EQ(std::make_pair(editor->document().hoverCol(), editor->document().hoverRow()),
            std::make_pair(4, 6));
  editor->mouseMove({-1, -1, 0, 0, 0, held()});  // the pointer left the view
  EXPECT_EQ(std::make_pair(editor->document().hoverCol(), editor->document().hoverRow()),
            std::make_pair(-1, -1));
}

// The keys of a shape drag: E chooses the ellipse; Shift squares the shape
// when pressed and lets it go when released, with the pointer still; Escape
// drops it, and the release then paints nothing.
TEST_F(MapViewInput, ShiftAndEscapeActOnAShapeBeingDragged) {
  chooseTile(13);
  pressKey(ALLEGRO_KEY_E);
  ASSERT_EQ(editor->document().getToolNum(), TOOL_ELLIPSE);
  auto box = [&] {
    int right = -1, bottom = -1;
    for (const PreviewCell& c : editor->document().shapePreview()) {
      right = std::max(right, c.col);
      bottom = std::max(bottom, c.row);
    }
    return std::make_pair(right, bottom);
  };
  press(0, 0);
  move(2, 5);
  EXPECT_EQ(box(), std::make_pair(2, 5));
  editor->keyDown(loom::KeyEvent(ALLEGRO_KEY_LSHIFT, loom::MOD_SHIFT));
  EXPECT_EQ(box(), std::make_pair(5, 5));
  editor->keyUp(loom::KeyEvent(ALLEGRO_KEY_LSHIFT, loom::MOD_SHIFT));
  EXPECT_EQ(box(), std::make_pair(2, 5));
  editor->keyDown(loom::KeyEvent(ALLEGRO_KEY_ESCAPE, 0));
  EXPECT_TRUE(editor->document().shapePreview().empty());
  release();
  EXPECT_EQ(cell(0, 2).number, -1);
  EXPECT_FALSE(editor->document().getChanged());
}

// With a stamp as the brush, Escape during a shape drag drops only the drag;
// the next Escape puts the stamp away.
TEST_F(MapViewInput, EscapeDropsAShapeDragBeforeTheStamp) {
  access().cells()[0][0][0] = tile(1);
  access().cells()[0][1][0] = tile(2);
  pressKey(ALLEGRO_KEY_P);
  press(0, 0, 2);
  move(1, 0);
  release(2);
  ASSERT_TRUE(editor->document().hasStamp());
  pressKey(ALLEGRO_KEY_B);
  press(4, 4);
  move(6, 6);
  ASSERT_FALSE(editor->document().shapePreview().empty());
  editor->keyDown(loom::KeyEvent(ALLEGRO_KEY_ESCAPE, 0));
  EXPECT_TRUE(editor->document().shapePreview().empty());
  EXPECT_TRUE(editor->document().hasStamp());
  release();
  editor->keyDown(loom::KeyEvent(ALLEGRO_KEY_ESCAPE, 0));
  EXPECT_FALSE(editor->document().hasStamp());
}

TEST_F(MapViewInput, EitherShiftKeyIsShiftForTheOperation) {
  for (int shiftKey : {ALLEGRO_KEY_LSHIFT, ALLEGRO_KEY_RSHIFT}) {
    SCOPED_TRACE(shiftKey);
    editor->document().new_level(20, 20);
    for (int l = 0; l < 4; l++) access().cells()[0][0][l] = tile(l + 1);
    editor->keyDown(ALLEGRO_KEY_C);
    key(shiftKey, true);
    stroke({{0, 0}});
    key(shiftKey, false);
    for (int l = 0; l < 4; l++) EXPECT_EQ(cell(0, 0, l).number, -1) << l;
  }
}

TEST_F(MapViewInput, ToolKeysChooseToolsAndCtrlLettersDoNotFallThrough) {
  struct Case {
    int key, modifier;
    const char* tool;
  } cases[] = {
      {ALLEGRO_KEY_C, 0, "Clear"},
      {ALLEGRO_KEY_S, 0, "Solids"},
      {ALLEGRO_KEY_M, 0, "Macro"},
      {ALLEGRO_KEY_K, 0, "Clone"},
      {ALLEGRO_KEY_V, 0, "Layer Mover"},
      {ALLEGRO_KEY_F, 0, "Fill"},
      {ALLEGRO_KEY_Q, 0, "Marquee"},
      {ALLEGRO_KEY_W, 0, "Magic Wand"},
      {ALLEGRO_KEY_P, 0, "Pencil"},
      {ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL, "Pencil"},
      {ALLEGRO_KEY_S, ALLEGRO_KEY_RCTRL, "Pencil"},
      {ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL, "Pencil"},
  };
  for (const Case& c : cases) {
    type(c.key, c.modifier);
    EXPECT_EQ(tool_name(editor->document().getToolNum()), c.tool) << c.key << " " << c.modifier;
  }
  EXPECT_FALSE(editor->document().getChanged());

  // V again, or another tool, empties the list of moved cells.
  for (int next : {ALLEGRO_KEY_V, ALLEGRO_KEY_P}) {
    editor->keyDown(ALLEGRO_KEY_V);
    access().movedCells() = {{1, 1}};
    editor->keyDown(next);
    EXPECT_TRUE(access().movedCells().empty()) << next;
  }
}

TEST_F(MapViewInput, ThePaletteFollowsThePickAndTheClone) {
  access().cells()[2][2][1] = tile(25, 1);  // column 5, row 2 of sheet 1
  choose(0, 0, 2, 2);
  press(2, 2, 2);
  release(2);
  int x, y, w, h;
  palette->getSelected(&x, &y, &w, &h);
  EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({5, 2, 1, 1}));

  editor->keyDown(ALLEGRO_KEY_K);
  choose(2, 1);
  stroke({{7, 4}, {8, 4}, {9, 5}});
  palette->getSelected(&x, &y, nullptr, nullptr);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(4, 2));
}

TEST_F(MapViewInput, UndoAndRedoKeysWithEitherCtrl) {
  chooseTile(3);
  stroke({{1, 1}});
  stroke({{2, 1}});
  type(ALLEGRO_KEY_Z, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(cell(2, 1).number, -1);
  type(ALLEGRO_KEY_Z, ALLEGRO_KEY_RCTRL);
  EXPECT_EQ(cell(1, 1).number, -1);
  type(ALLEGRO_KEY_Y, ALLEGRO_KEY_RCTRL);
  EXPECT_EQ(cell(1, 1).number, 3);
  type(ALLEGRO_KEY_Y, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(cell(2, 1).number, 3);
}

TEST_F(MapViewInput, TheLayerListAndTheMenusFollowTheDocument) {
  A_Combobox combo(-1, al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  context.layerCombo = &combo;
  struct GiveBack {
    ViewContext& context;
    ~GiveBack() { context.layerCombo = nullptr; }
  } giveBack{context};
  combo.setValues(editor->document().layerTitles());
  editor->document().setLayer(2);
  editor->document().insertLayer(-1);
  EXPECT_EQ(combo.getSize(), 5);
  EXPECT_EQ(combo.getSelected(), 4);
  editor->document().doUndo();
  EXPECT_EQ(combo.getSize(), 4);
  EXPECT_EQ(combo.getSelected(), 2);

  // What the document reports about its commands goes on to the shell as
  // it is, the last report of each item winning.
  static std::map<DocumentMenuItem, bool> told;
  told.clear();
  context.shellServices.menuItemChanged = [](DocumentMenuItem item, bool enabled) {
    told[item] = enabled;
  };
  editor->document().doRedo();
  EXPECT_TRUE(told.at(DocumentMenuItem::undo));
  EXPECT_FALSE(told.at(DocumentMenuItem::redo));
  type(ALLEGRO_KEY_A, ALLEGRO_KEY_LCTRL);
  for (DocumentMenuItem item :
       {DocumentMenuItem::copy, DocumentMenuItem::copyAll, DocumentMenuItem::cut,
        DocumentMenuItem::cutAll, DocumentMenuItem::remove, DocumentMenuItem::removeAll,
        DocumentMenuItem::selectNone})
    EXPECT_TRUE(told.at(item)) << (int)item;
  EXPECT_FALSE(told.at(DocumentMenuItem::selectAll));
  type(ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL);
  EXPECT_TRUE(told.at(DocumentMenuItem::paste));
  for (int l = 0; l < 11; l++) editor->document().insertLayer(-1);  // 16: the most a map has
  EXPECT_FALSE(told.at(DocumentMenuItem::layerBefore));
  EXPECT_FALSE(told.at(DocumentMenuItem::layerAfter));
  EXPECT_TRUE(told.at(DocumentMenuItem::layerDelete));
  context.shellServices.menuItemChanged = nullptr;
}

TEST_F(MapViewInput, ResizeScrollpaneGivesTheEnclosingPaneTheMapsDisplaySize) {
  editor->resizeScrollpane();  // not in a pane: nothing happens

  A_Scrollpane pane(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  pane.addScrollable(std::unique_ptr<A_Canvas>(editor));
  editor->document().new_level(30, 12);
  editor->resizeScrollpane();
  int w = 0, h = 0;
  pane.getScrollSize(&w, &h);
  const int span = context.tileSize() * context.scale;
  EXPECT_EQ(w, 30 * span);
  EXPECT_EQ(h, 12 * span);
  pane.takeContent().release();  // the fixture owns the map view
}

TEST_F(MapViewInput, THidesAndShowsTheCurrentLayerWithoutAnEditAndCtrlTLeavesIt) {
  editor->document().setLayer(2);
  editor->keyDown(ALLEGRO_KEY_T);
  EXPECT_FALSE(editor->document().isVisible(2));
  EXPECT_TRUE(editor->document().isVisible(1));
  EXPECT_FALSE(editor->document().getChanged());
  EXPECT_TRUE(access().undoHistory().empty());
  key(ALLEGRO_KEY_RCTRL, true);
  editor->keyDown({ALLEGRO_KEY_T, loom::MOD_CTRL});
  key(ALLEGRO_KEY_RCTRL, false);
  EXPECT_FALSE(editor->document().isVisible(2));
  editor->keyDown(ALLEGRO_KEY_T);
  EXPECT_TRUE(editor->document().isVisible(2));
}

}  // namespace
