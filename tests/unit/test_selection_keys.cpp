// The keys that run the selection and clipboard commands on the map view's
// document, the outline of the selection, and a paste after the view has
// scrolled, which lands in the middle of what the view shows. What the
// commands do to the map is the document's (tests/document).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "document/tool.h"
#include "support/paint_fixture.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/outline.h"

using namespace paint_test;

namespace {

class SelectionKeys : public PaintTest {
 protected:
  void drag(int x1, int y1, int x2, int y2) { stroke({{x1, y1}, {x2, y2}}); }
  // Tiles 1.. on layer `layer` of a w x h block at (x, y), row by row.
  void paintBlock(int x, int y, int w, int h, int layer, int first = 1) {
    auto cells = access().cells();
    for (int i = 0; i < h; i++)
      for (int j = 0; j < w; j++)
        cells[(size_t)(y + i)][(size_t)(x + j)][(size_t)layer] = tile(first + i * w + j);
  }
  // A key with Ctrl and Shift held, as the map view gets it.
  void typeCtrlShift(int keycode) {
    key(ALLEGRO_KEY_LCTRL, true);
    key(ALLEGRO_KEY_LSHIFT, true);
    pressKey(keycode);
    key(ALLEGRO_KEY_LSHIFT, false);
    key(ALLEGRO_KEY_LCTRL, false);
  }
};

TEST_F(SelectionKeys, KeysRunTheSelectionAndClipboardCommands) {
  type(ALLEGRO_KEY_P);
  type(ALLEGRO_KEY_A, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(editor->document().getMarkedCount(), 400);
  EXPECT_EQ(tool_name(editor->document().getToolNum()), "Marquee");
  EXPECT_FALSE(marked_outline(editor->document(), 1).empty());
  typeCtrlShift(ALLEGRO_KEY_I);  // invert: nothing selected, no outline
  EXPECT_EQ(editor->document().getMarkedCount(), 0);
  EXPECT_TRUE(marked_outline(editor->document(), 1).empty());

  // G and Alt+G need a selection.
  editor->document().set_group_type(5);
  type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL);
  type(ALLEGRO_KEY_G);
  EXPECT_TRUE(editor->document().getGroups().empty());
  EXPECT_FALSE(editor->document().getChanged());
  for (int l = 0; l < 4; l++) paintBlock(1, 1, 2, 2, l, 1 + l);
  drag(1, 1, 2, 2);
  type(ALLEGRO_KEY_G);
  EXPECT_EQ(editor->document().getGroups().size(), 1u);
  type(ALLEGRO_KEY_G, ALLEGRO_KEY_ALT);
  EXPECT_TRUE(editor->document().getGroups().empty());

  // Ctrl+C copies the current layer, Ctrl+Shift+C every layer.
  type(ALLEGRO_KEY_C, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(access().clipboard()[0][0].size(), 1u);
  typeCtrlShift(ALLEGRO_KEY_C);
  EXPECT_EQ(access().clipboard()[0][0].size(), 4u);

  // Ctrl+V floats the copy; Delete while it floats empties the cells it
  // covers there, keeping the source.
  type(ALLEGRO_KEY_V, ALLEGRO_KEY_LCTRL);
  ASSERT_TRUE(editor->document().is_marquee_floating());
  stroke({{1, 1}, {6, 6}});
  type(ALLEGRO_KEY_DELETE, ALLEGRO_KEY_LSHIFT);
  EXPECT_FALSE(editor->document().is_marquee_floating());
  for (int l = 0; l < 4; l++) {
    EXPECT_EQ(cell(6, 6, l).number, -1) << l;
    EXPECT_EQ(cell(1, 1, l).number, 1 + l) << l;
  }

  // Delete empties the current layer, Shift+Delete every layer; Ctrl+X cuts.
  drag(1, 1, 1, 1);
  type(ALLEGRO_KEY_DELETE);
  EXPECT_EQ(cell(1, 1, 0).number, -1);
  EXPECT_EQ(cell(1, 1, 1).number, 2);
  drag(1, 1, 1, 1);
  type(ALLEGRO_KEY_DELETE, ALLEGRO_KEY_RSHIFT);
  EXPECT_EQ(cell(1, 1, 1).number, -1);
  drag(2, 2, 2, 2);
  type(ALLEGRO_KEY_X, ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(cell(2, 2, 0).number, -1);
  EXPECT_EQ(cell(2, 2, 1).number, 5);
  type(ALLEGRO_KEY_D, ALLEGRO_KEY_LCTRL);
  EXPECT_FALSE(editor->document().is_marquee_marked());
}

TEST_F(SelectionKeys, PasteAfterScrollingCentresTheCopyInThePane) {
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
    return std::make_pair(editor->document().floatCol(), editor->document().floatRow());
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

}  // namespace
