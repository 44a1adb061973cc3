// The keys and the Layer menu that run the structure edits: at the hovered
// cell and on the current layer, and only where the layout lets layers
// change. What the edits do to the map is the document's (tests/document).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "support/paint_fixture.h"
#include "support/shell_globals_guard.h"

using namespace paint_test;

namespace {

class StructureKeys : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    globals.state().widgets.levelEditor = editor;
    access().setLayoutRules(true, true);
    // Every cell of layer 0 names its own position, so an inserted row or
    // column shows as the empty one.
    for (int row = 0; row < editor->document().getHeight(); row++)
      for (int col = 0; col < editor->document().getWidth(); col++)
        access().cells()[(size_t)row][(size_t)col][0].number = (int16_t)(col + 100 * row);
  }
  int number(int col, int row, int layer = 0) { return cell(col, row, layer).number; }
  // The pointer over cell (col, row); (-1, -1): off the map view.
  void hover(int col, int row) {
    if (col < 0)
      editor->mouseMove({-1, -1, 0, 0, 0, held()});
    else
      move(col, row);
  }

  ShellGlobalsGuard globals;  // the shell's menu commands reach levelEditor
};

TEST_F(StructureKeys, KeysWorkAtTheHoveredCellAndOnTheCurrentLayer) {
  struct Case {
    int key, modifier;
    int hoverCol, hoverRow;
    int rows, cols, layers;  // afterwards
    int emptyRow, emptyCol;  // an inserted row or column (-2: none)
  };
  const Case cases[] = {
      {ALLEGRO_KEY_UP, ALLEGRO_KEY_LCTRL, 3, 6, 21, 20, 4, 6, -2},
      {ALLEGRO_KEY_UP, ALLEGRO_KEY_LCTRL, -1, -1, 20, 20, 4, -2, -2},
      {ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RCTRL, 3, 6, 21, 20, 4, 7, -2},
      {ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LCTRL, 3, 19, 21, 20, 4, 20, -2},
      {ALLEGRO_KEY_LEFT, ALLEGRO_KEY_LCTRL, 3, 6, 20, 21, 4, -2, 3},
      {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_LCTRL, 3, 6, 20, 21, 4, -2, 4},
      {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_LCTRL, 19, 6, 20, 21, 4, -2, 20},
      {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_LCTRL, -1, -1, 20, 21, 4, -2, 0},
      {ALLEGRO_KEY_Y, ALLEGRO_KEY_ALT, 3, 6, 19, 20, 4, -2, -2},
      {ALLEGRO_KEY_X, ALLEGRO_KEY_ALT, 3, 6, 20, 19, 4, -2, -2},
      {ALLEGRO_KEY_X, ALLEGRO_KEY_ALT, -1, -1, 20, 20, 4, -2, -2},
      {ALLEGRO_KEY_UP, ALLEGRO_KEY_ALT, -1, -1, 20, 20, 5, -2, -2},
      {ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ALTGR, -1, -1, 20, 20, 5, -2, -2},
      {ALLEGRO_KEY_L, ALLEGRO_KEY_ALT, -1, -1, 20, 20, 3, -2, -2},
      {ALLEGRO_KEY_UP, 0, 3, 6, 20, 20, 4, -2, -2},
      {ALLEGRO_KEY_L, 0, 3, 6, 20, 20, 4, -2, -2},
  };
  for (const Case& c : cases) {
    hover(c.hoverCol, c.hoverRow);
    type(c.key, c.modifier);
    const std::string what = std::to_string(c.key) + "+" + std::to_string(c.modifier);
    EXPECT_EQ(editor->document().getHeight(), c.rows) << what;
    EXPECT_EQ(editor->document().getWidth(), c.cols) << what;
    EXPECT_EQ(editor->document().getNumLayers(), c.layers) << what;
    if (c.emptyRow >= 0) {
      EXPECT_EQ(number(0, c.emptyRow), -1) << what;
    }
    if (c.emptyCol >= 0) {
      EXPECT_EQ(number(c.emptyCol, 0), -1) << what;
    }
    TearDown();
    SetUp();
  }
  // Without permission to change layers the layer keys do nothing.
  access().setLayoutRules(true, false);
  for (int key : {ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_L}) type(key, ALLEGRO_KEY_ALT);
  EXPECT_EQ(editor->document().getNumLayers(), 4);
  // Ctrl+Y stays redo and Ctrl+X is not a column deletion.
  hover(3, 3);
  type(ALLEGRO_KEY_Y, ALLEGRO_KEY_LCTRL);
  type(ALLEGRO_KEY_X, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(editor->document().getHeight(), 20);
  EXPECT_EQ(editor->document().getWidth(), 20);
}

TEST_F(StructureKeys, LayerMenuInsertsBeforeAfterAndDeletesTheCurrentLayer) {
  editor->document().setLayer(1);
  run_menu_command(globals.state(), LAYER_BEFORE_ID);
  EXPECT_EQ(editor->document().getNumLayers(), 5);
  EXPECT_EQ(editor->document().getCurrentLayer(), 1);
  editor->document().setLayer(4);
  run_menu_command(globals.state(), LAYER_AFTER_ID);  // after the last: appended
  EXPECT_EQ(editor->document().getNumLayers(), 6);
  EXPECT_EQ(editor->document().getCurrentLayer(), 5);
  editor->document().setLayer(2);
  run_menu_command(globals.state(), LAYER_AFTER_ID);
  EXPECT_EQ(editor->document().getCurrentLayer(), 3);
  run_menu_command(globals.state(), LAYER_DELETE_ID);
  EXPECT_EQ(editor->document().getNumLayers(), 6);
  EXPECT_EQ(editor->document().getCurrentLayer(), 3);

  // The layout's rule binds the layer keys only: the items follow the layer
  // count alone.
  access().setLayoutRules(true, false);
  run_menu_command(globals.state(), LAYER_AFTER_ID);
  EXPECT_EQ(editor->document().getNumLayers(), 7);
  run_menu_command(globals.state(), LAYER_DELETE_ID);
  EXPECT_EQ(editor->document().getNumLayers(), 6);
}

}  // namespace
