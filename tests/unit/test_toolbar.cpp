// The tool bar: slots, clicks, coloured squares and the tooltip's timing,
// against a recording host; and the shell's host against the map view.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "shell/toolbar_host.h"
#include "support/fake_clock.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"
#include "view/tool.h"

namespace {

struct FakeHost : ToolbarHost {
  int tool = 0;
  bool rec = false, visible = false, solids = false;
  std::vector<int> keys;
  int solidToggles = 0, screenshots = 0;
  int toolNumber() override { return tool; }
  bool recording() override { return rec; }
  bool currentLayerVisible() override { return visible; }
  bool solidsShown() override { return solids; }
  void sendKey(int keycode) override { keys.push_back(keycode); }
  void toggleSolids() override { solidToggles++; }
  void screenshot() override { screenshots++; }
  ALLEGRO_BITMAP* icon(int) override { return nullptr; }
  ALLEGRO_FONT* tooltipFont() override { return nullptr; }
};

TEST(Toolbar, EveryToolHasItsSlotAndTheOthersNone) {
  const int slotOfTool[TOOL_COUNT] = {0, 3, 4, 8, 2, 7, 1, 5, 6};
  for (int tool = 0; tool < TOOL_COUNT; tool++) {
    EXPECT_EQ(A_Toolbar::getToolIndex(tool), slotOfTool[tool]) << tool_name(tool);
  }
  for (int other : {-1, (int)TOOL_COUNT, (int)TOOL_FILL_VISIBLE})
    EXPECT_EQ(A_Toolbar::getToolIndex(other), -1);
}

TEST(Toolbar, AClickDoesWhatTheSlotsKeyDoes) {
  struct Slot {
    int key;
    const char* tooltip;
  };
  const Slot slots[A_Toolbar::SLOTS] = {{ALLEGRO_KEY_P, "Pencil (P)"},
                                        {ALLEGRO_KEY_F, "Fill (F)"},
                                        {ALLEGRO_KEY_K, "Clone (K)"},
                                        {ALLEGRO_KEY_C, "Clear (C)"},
                                        {ALLEGRO_KEY_S, "Solids (S)"},
                                        {ALLEGRO_KEY_Q, "Marquee (Q)"},
                                        {ALLEGRO_KEY_W, "Magic Wand (W)"},
                                        {ALLEGRO_KEY_V, "Layer Mover (V)"},
                                        {ALLEGRO_KEY_M, "Macro (M)"},
                                        {ALLEGRO_KEY_R, "Record (R)"},
                                        {ALLEGRO_KEY_T, "Toggle Layer (T)"},
                                        {0, "Toggle Solids (Ctrl+T)"},
                                        {0, "Screenshot (Enter)"}};
  for (int i = 0; i < A_Toolbar::SLOTS; i++) {
    FakeHost host;
    A_Toolbar bar(&host);
    bar.mouseDown({50 * i + 25, 10, 0, 0, 1 + i % 3});  // any button
    EXPECT_STREQ(A_Toolbar::tooltip(i), slots[i].tooltip);
    if (slots[i].key) {
      EXPECT_EQ(host.keys, std::vector<int>{slots[i].key}) << i;
    } else {
      EXPECT_TRUE(host.keys.empty()) << i;
    }
    EXPECT_EQ(host.solidToggles, i == 11 ? 1 : 0) << i;
    EXPECT_EQ(host.screenshots, i == 12 ? 1 : 0) << i;
  }
  // The edges: 649 is still the screenshot, 650 and negative positions nothing.
  FakeHost host;
  A_Toolbar bar(&host);
  bar.mouseDown({649, 0, 0, 0, 1});
  EXPECT_EQ(host.screenshots, 1);
  bar.mouseDown({650, 0, 0, 0, 1});
  bar.mouseDown({-1, 5, 0, 0, 1});
  bar.mouseDown({5, -1, 0, 0, 1});
  EXPECT_EQ(host.screenshots, 1);
  EXPECT_TRUE(host.keys.empty());
}

TEST(Toolbar, SquaresFollowTheToolAndTheToggles) {
  FakeHost host;
  A_Toolbar bar(&host);
  host.tool = TOOL_MACRO;
  EXPECT_EQ(bar.marks().toolSlot, 8);
  EXPECT_FALSE(bar.marks().recording || bar.marks().layerVisible || bar.marks().solids);
  host.tool = -1;
  host.rec = host.visible = host.solids = true;
  A_Toolbar::Marks m = bar.marks();
  EXPECT_EQ(m.toolSlot, -1);
  EXPECT_TRUE(m.recording && m.layerVisible && m.solids);
}

TEST(Toolbar, TooltipAfterOneSecondOfRestGoneOnAMoveOrLeaving) {
  FakeHost host;
  A_Toolbar bar(&host);
  FakeClock clock(100);
  bar.mouseMove({5 * 50 + 10, 20, 260, 80});
  EXPECT_EQ(bar.getHoverIndex(), 5);
  EXPECT_FALSE(bar.tooltipShown(100.99));
  EXPECT_TRUE(bar.tooltipShown(101.0));
  clock.set(101.5);
  bar.mouseMove({5 * 50 + 11, 20, 261, 80});  // one pixel: the wait starts again
  EXPECT_FALSE(bar.tooltipShown(102.0));
  EXPECT_TRUE(bar.tooltipShown(102.5));
  bar.mouseMove({-1, -1, -1, -1});  // the pointer left the tool bar
  EXPECT_FALSE(bar.tooltipShown(1000));
  bar.mouseMove({650, 20, 650, 20});  // beyond the last button
  EXPECT_EQ(bar.getHoverIndex(), -1);
}

class ToolbarHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
    editor = new A_Leveleditor(nullptr, 4, nullptr);
    levelEditor = editor;
    draw_solids.assign(4, true);
    bar = make_toolbar();
  }
  void TearDown() override {
    delete bar;
    delete editor;
    loom::shutdown();
  }
  A_Leveleditor* editor = nullptr;
  A_Toolbar* bar = nullptr;
  ShellGlobalsGuard globals;
};

TEST_F(ToolbarHostTest, ToolButtonsChooseToolsAndToggleTheLayer) {
  bar->mouseDown({3 * 50 + 5, 5, 0, 0, 1});  // Clear
  EXPECT_EQ(editor->getToolNum(), TOOL_CLEAR);
  EXPECT_EQ(bar->marks().toolSlot, 3);
  bar->mouseDown({2 * 50 + 5, 5, 0, 0, 1});  // Clone
  EXPECT_EQ(editor->getToolNum(), TOOL_CLONE);
  EXPECT_TRUE(bar->marks().layerVisible);
  bar->mouseDown({10 * 50 + 5, 5, 0, 0, 1});  // Toggle Layer
  EXPECT_FALSE(editor->isVisible(0));
  EXPECT_FALSE(bar->marks().layerVisible);
  bar->mouseDown({9 * 50 + 5, 5, 0, 0, 1});  // Record
  EXPECT_TRUE(editor->getRecording());
  EXPECT_TRUE(bar->marks().recording);
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_R));  // a click is not a key press
}

TEST_F(ToolbarHostTest, SolidsButtonFlipsEntryZeroOrTheLayersInDune) {
  editor->setLayer(2);
  bar->mouseDown({11 * 50 + 5, 5, 0, 0, 1});
  EXPECT_EQ(draw_solids, (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(bar->marks().solids);
  LevelEditorTestAccess{*editor}.setLevelType(LEVEL_TYPE_DUNE);
  EXPECT_TRUE(bar->marks().solids);
  bar->mouseDown({11 * 50 + 5, 5, 0, 0, 1});
  EXPECT_EQ(draw_solids, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
