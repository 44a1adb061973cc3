// The tool bar: slots, clicks, coloured squares and the tooltip's timing,
// against a recording host; and the shell's host against the map view.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "document/tool.h"
#include "shell/shell.h"
#include "shell/toolbar_host.h"
#include "support/fake_clock.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"

namespace {

using Mark = ToolbarHost::Mark;

// Stands in for the shell: it answers with marks the test sets and logs each activated slot, so
// order and repeats show up in the log. There is no icon and no font, so nothing has to be loaded
// and no picture covers the colour of a square. The marks are indexed without a bounds check, so a
// bar with more than four slots needs a longer list.
struct FakeHost : ToolbarHost {
  std::vector<Mark> marks = std::vector<Mark>(4, Mark::none);
  std::vector<int> activated;
  Mark mark(int slot) override { return marks[(size_t)slot]; }
  void activate(int slot) override { activated.push_back(slot); }
  ALLEGRO_BITMAP* icon(int) override { return nullptr; }
  ALLEGRO_FONT* tooltipFont() override { return nullptr; }
};

std::vector<std::string> fourSlots() { return {"A (1)", "B (2)", "C (3)", "D (4)"}; }

TEST(Toolbar, AClickOnASlotActivatesItWithAnyButton) {
  FakeHost host;
  A_Toolbar bar(&host, fourSlots());
  // Aims at the middle of each 50-pixel slot, x = 25, 75, 125, 175, and cycles through buttons 1,
  // 2, 3 and back to 1.
  for (int i = 0; i < 4; i++) bar.mouseDown({50 * i + 25, 10, 0, 0, 1 + i % 3});
  EXPECT_EQ(host.activated, (std::vector<int>{0, 1, 2, 3}));
  // The edges: 199 is still the last slot, 200 and negative positions nothing.
  host.activated.clear();
  bar.mouseDown({199, 0, 0, 0, 1});
  bar.mouseDown({200, 0, 0, 0, 1});
  bar.mouseDown({-1, 5, 0, 0, 1});
  bar.mouseDown({5, -1, 0, 0, 1});
  EXPECT_EQ(host.activated, std::vector<int>{3});
  // Slot numbers outside 0..3 give an empty text, so a caller may pass a hover index of -1.
  EXPECT_EQ(bar.tooltip(2), "C (3)");
  EXPECT_EQ(bar.tooltip(4), "");
  EXPECT_EQ(bar.tooltip(-1), "");
}

TEST(Toolbar, SquaresAreDrawnWhereTheHostMarks) {
  ASSERT_TRUE(al_init());
  ASSERT_TRUE(al_init_primitives_addon());
  // A memory bitmap lives in ordinary memory, so drawing and reading pixels back work without a
  // display.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* target = al_create_bitmap(200, 52);
  al_set_target_bitmap(target);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  FakeHost host;
  host.marks = {Mark::none, Mark::current, Mark::recording, Mark::shown};
  A_Toolbar bar(&host, fourSlots());
  bar.draw(0, 0);
  // Slot 0 has no mark and must keep the black of the clear; the other three each get their own
  // colour.
  const struct {
    int slot;
    unsigned char r, g, b;
  } want[] = {{0, 0, 0, 0}, {1, 128, 128, 255}, {2, 255, 128, 128}, {3, 128, 255, 128}};
  for (const auto& w : want) {
    unsigned char r, g, b;
    // Samples the centre of the slot, for example (125, 25) for slot 2. The tolerance of 1 below
    // allows for rounding between float and byte colours.
    al_unmap_rgb(al_get_pixel(target, 50 * w.slot + 25, 25), &r, &g, &b);
    EXPECT_NEAR(r, w.r, 1) << w.slot;
    EXPECT_NEAR(g, w.g, 1) << w.slot;
    EXPECT_NEAR(b, w.b, 1) << w.slot;
  }
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(target);
}

TEST(Toolbar, TooltipAfterOneSecondOfRestGoneOnAMoveOrLeaving) {
  FakeHost host;
  A_Toolbar bar(&host, fourSlots());
  // The move is timed by this clock, while tooltipShown gets the moment to judge as its argument.
  // The clock therefore has to be set before each move whose time matters: a move at 100 shows the
  // tooltip from exactly 101.0 on, and one at 101.5 from 102.5.
  FakeClock clock(100);
  bar.mouseMove({3 * 50 + 10, 20, 260, 80});
  EXPECT_EQ(bar.getHoverIndex(), 3);
  EXPECT_FALSE(bar.tooltipShown(100.99));
  EXPECT_TRUE(bar.tooltipShown(101.0));
  clock.set(101.5);
  bar.mouseMove({3 * 50 + 11, 20, 261, 80});  // one pixel: the wait starts again
  EXPECT_FALSE(bar.tooltipShown(102.0));
  EXPECT_TRUE(bar.tooltipShown(102.5));
  bar.mouseMove({-1, -1, -1, -1});  // the pointer left the tool bar
  EXPECT_FALSE(bar.tooltipShown(1000));
  // 200 / 50 would be slot 4, one past the last, so the hover index becomes -1 instead.
  bar.mouseMove({200, 20, 200, 20});  // beyond the last button
  EXPECT_EQ(bar.getHoverIndex(), -1);
}

class ToolbarHostTest : public ::testing::Test {
 protected:
  // The editor has to be in the shell's widgets before any click, because the bar's commands and
  // marks work on its document. Four solids flags, all on, give the last test a known start.
  void SetUp() override {
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
    editor = new A_Leveleditor(state.view, nullptr);
    state.widgets.levelEditor = editor;
    editor->document().drawSolids().assign(4, true);
    bar = make_toolbar(state);
  }
  void TearDown() override {
    // Torn down in reverse order of creation, the bar before the editor it acts on.
    delete bar;
    delete editor;
    loom::shutdown();
  }
  A_Leveleditor* editor = nullptr;
  A_Toolbar* bar = nullptr;
  ShellGlobalsGuard globals;
  // Bound to the guard's shell, so it must stay declared after the guard: members are initialised
  // in declaration order.
  Shell& state = globals.state();
};

// The shell's tool bar: its slots, tooltips, icons' order and clicks come
// from the key table.
TEST_F(ToolbarHostTest, SlotsAreTheKeyTablesToolBarBindings) {
  // The tools that paint the brush name the keys that turn it.
  const std::string turns = "; X/Y/Z/Shift+Z flip and rotate the brush)";
  // The index is the slot number that the clicks in the tests below count on, such as 3 for Clear
  // or 11 for Toggle Solids. Entries ending in the shared tail leave their bracket open, and the
  // tail closes it.
  const std::string tooltips[] = {"Pencil (P" + turns,
                                  "Fill (F" + turns,
                                  "Clone (K)",
                                  "Clear (C)",
                                  "Solids (S)",
                                  "Marquee (Q)",
                                  "Magic Wand (W)",
                                  "Layer Mover (V)",
                                  "Macro (M)",
                                  "Record (R)",
                                  "Toggle Layer (T)",
                                  "Toggle Solids (Ctrl+T)",
                                  "Screenshot (Enter)",
                                  "Line (L" + turns,
                                  "Rectangle (B" + turns,
                                  "Filled Rectangle (Shift+B" + turns,
                                  "Ellipse (E" + turns,
                                  "Filled Ellipse (Shift+E" + turns};
  const int slots = (int)std::size(tooltips);
  ASSERT_EQ(bar->slotCount(), slots);
  for (int i = 0; i < slots; i++) EXPECT_EQ(bar->tooltip(i), tooltips[i]) << i;
  struct ToolSlot {
    int tool, slot;
  };
  // Slots 9 to 12 are absent because they run commands and choose no tool.
  const ToolSlot toolSlots[] = {
      {TOOL_PENCIL, 0},   {TOOL_CLEAR, 3},          {TOOL_SOLIDS, 4},
      {TOOL_MACRO, 8},    {TOOL_CLONE, 2},          {TOOL_LAYER_MOVER, 7},
      {TOOL_FILL, 1},     {TOOL_MARQUEE, 5},        {TOOL_MAGIC_WAND, 6},
      {TOOL_LINE, 13},    {TOOL_RECTANGLE, 14},     {TOOL_FILLED_RECTANGLE, 15},
      {TOOL_ELLIPSE, 16}, {TOOL_FILLED_ELLIPSE, 17}};
  for (const ToolSlot& t : toolSlots) {
    bar->mouseDown({t.slot * 50 + 5, 5, 0, 0, 1});
    EXPECT_EQ(editor->document().getToolNum(), t.tool) << tool_name(t.tool);
    // Checks every slot after each click, so the previous tool's mark must be gone and slots 9 to
    // 12 must never be marked as current.
    for (int slot = 0; slot < slots; slot++)
      EXPECT_EQ(bar->mark(slot) == Mark::current, slot == t.slot) << slot;
  }
}

// A click runs the slot's command with no modifiers, whatever keys are held:
// Ctrl held over the Solids button chooses the tool and does not save.
TEST_F(ToolbarHostTest, AClickIgnoresTheHeldModifiers) {
  ALLEGRO_EVENT e{};
  e.type = ALLEGRO_EVENT_KEY_DOWN;
  e.keyboard.keycode = ALLEGRO_KEY_LCTRL;
  // Goes in as a real key event, so loom itself regards Ctrl as held during the click.
  loom::handleEvent(&e);
  bar->mouseDown({4 * 50 + 5, 5, 0, 0, 1});
  EXPECT_EQ(editor->document().getToolNum(), TOOL_SOLIDS);
  // No key-up was sent for Ctrl, so the held state is dropped here.
  loom::clearKeyState();
}

TEST_F(ToolbarHostTest, ToolButtonsChooseToolsAndToggleTheLayer) {
  bar->mouseDown({3 * 50 + 5, 5, 0, 0, 1});  // Clear
  EXPECT_EQ(editor->document().getToolNum(), TOOL_CLEAR);
  EXPECT_EQ(bar->mark(3), Mark::current);
  bar->mouseDown({2 * 50 + 5, 5, 0, 0, 1});  // Clone
  EXPECT_EQ(editor->document().getToolNum(), TOOL_CLONE);
  // Layer 0 starts visible, so its button is marked before anything toggles it. The mark follows
  // the document: the click on slot 10 hides the layer and the mark goes.
  EXPECT_EQ(bar->mark(10), Mark::shown);
  EXPECT_EQ(bar->mark(9), Mark::none);
  bar->mouseDown({10 * 50 + 5, 5, 0, 0, 1});  // Toggle Layer
  EXPECT_FALSE(editor->document().isVisible(0));
  EXPECT_EQ(bar->mark(10), Mark::none);
  bar->mouseDown({9 * 50 + 5, 5, 0, 0, 1});  // Record
  EXPECT_TRUE(editor->document().getRecording());
  EXPECT_EQ(bar->mark(9), Mark::recording);
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_R));  // a click is not a key press
}

TEST_F(ToolbarHostTest, SolidsButtonFlipsEntryZeroOrTheLayersInDune) {
  // Layer 2 keeps the two cases apart: the first click flips entry 0 although layer 2 is chosen,
  // and in Dune the click flips entry 2.
  editor->document().setLayer(2);
  bar->mouseDown({11 * 50 + 5, 5, 0, 0, 1});
  EXPECT_EQ(editor->document().drawSolids(), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(bar->mark(11), Mark::none);
  LevelEditorTestAccess{*editor}.setLevelType(formats::LAYOUT_DUNE);
  // The mark comes back without a click, since in Dune it reads entry 2, which is still on, and no
  // longer entry 0, which is off.
  EXPECT_EQ(bar->mark(11), Mark::shown);
  bar->mouseDown({11 * 50 + 5, 5, 0, 0, 1});
  EXPECT_EQ(editor->document().drawSolids(), (std::vector<bool>{false, true, false, true}));
}

}  // namespace
