// The quick-reference panel: its texts, its font by window size, opening
// once, its place, its size for every line, and closing.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/menu_ids.h"
#include "shell/menu_state.h"
#include "shell/menus.h"
#include "shell/platform.h"
#include "shell/quick_reference.h"
#include "shell/shell.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Frame.h"
#include "ui/widgets/A_Label.h"
#include "ui/widgets/A_Titlebar.h"

namespace {

class QuickReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    const std::string file = platform::find_font_file();
    ASSERT_FALSE(file.empty());
    tiny = al_load_ttf_font(file.c_str(), 9, 0);
    small = al_load_ttf_font(file.c_str(), 13, 0);
    big = al_load_ttf_font(file.c_str(), 16, 0);
    ASSERT_TRUE(tiny && small && big);
  }
  void SetUp() override {
    // Each test has a fresh shell state: the fonts go into it.
    state.art.help_font_tiny = tiny;
    state.art.help_font_small = small;
    state.art.help_font_big = big;
    loom::init(nullptr);
    loom::setFont(state.art.help_font_big);
    loom::setScreenSize(1280, 775);  // a 1280 x 800 window under its menu bar
    state.art.help_font = state.art.help_font_small;
    state.menus.enable_menu_items.clear();
    state.menus.disable_menu_items.clear();
  }
  void TearDown() override {
    close_help(state.quickRef, state.menus);
    loom::shutdown();
  }
  static inline ALLEGRO_FONT *tiny = nullptr, *small = nullptr, *big = nullptr;
  ShellGlobalsGuard globals;
  Shell& state = globals.state();
};

TEST_F(QuickReference, ColumnsPairUpAndListEveryKey) {
  A_Label keys(quick_reference_keys(), al_map_rgb(0, 0, 0));
  A_Label descriptions(quick_reference_descriptions(), al_map_rgb(0, 0, 0));
  ASSERT_EQ(keys.getLines().size(), descriptions.getLines().size());
  ASSERT_EQ(keys.getLines().size(), 51u);  // a leading and a trailing empty line
  EXPECT_EQ(keys.getLine(0), "");
  EXPECT_EQ(keys.getLine(1), "P");
  EXPECT_EQ(descriptions.getLine(1),
            "Switch to the pencil tool (RMB to pick tile, RMB drag to pick a stamp, Escape to drop "
            "it)");
  EXPECT_EQ(keys.getLine(28),
            "F1\xe2\x86\x92"
            "F12");
  EXPECT_EQ(keys.getLine(29),
            "1\xe2\x86\x92"
            "0");
  EXPECT_EQ(keys.getLine(49), "Enter");
  EXPECT_EQ(descriptions.getLine(49), "Save a screenshot as PNG (Orvel-Screenshot-####.png)");
  for (size_t i = 0; i < keys.getLines().size(); i++) {
    EXPECT_EQ(keys.getLine((int)i).empty(), descriptions.getLine((int)i).empty()) << i;
  }
}

TEST_F(QuickReference, HelpFontFollowsTheWindowSize) {
  EXPECT_EQ(help_font_for(state.art, 1920, 1080), state.art.help_font_big);
  EXPECT_EQ(help_font_for(state.art, 1900, 900), state.art.help_font_big);
  EXPECT_EQ(help_font_for(state.art, 1899, 1080), state.art.help_font_small);
  EXPECT_EQ(help_font_for(state.art, 1280, 720), state.art.help_font_small);
  EXPECT_EQ(help_font_for(state.art, 1200, 700), state.art.help_font_small);
  EXPECT_EQ(help_font_for(state.art, 1100, 700), state.art.help_font_tiny);
  EXPECT_EQ(help_font_for(state.art, 1280, 699), state.art.help_font_tiny);
}

TEST_F(QuickReference, FloatingPanelsSitCentredAndAboveTheMiddle) {
  int x = 0, y = 0;
  // Each half is rounded down by itself: x is 640 - 150 = 490, where halving the difference (1280
  // - 301) would give 489. For y, 387 - 100 = 287, and three quarters of that, 215.25, is cut to
  // 215.
  floating_panel_position(301, 201, 1280, 775, &x, &y);
  EXPECT_EQ(x, 640 - 150);
  EXPECT_EQ(y, (int)(0.75 * (387 - 100)));
  // Here 387 - 450 is negative, so y would lie above the screen without the limit at 0.
  floating_panel_position(400, 900, 1280, 775, &x, &y);
  EXPECT_EQ(y, 0);  // raised to the top, never above it
  floating_panel_position(1400, 100, 1280, 775, &x, &y);
  EXPECT_EQ(x, -60);  // not clamped sideways
}

TEST_F(QuickReference, OpensOnceHoldsEveryLineAndClosesWithTheMenuItemBack) {
  add_help(state);
  A_Frame* frame = state.quickRef.quickRefFrame;
  ASSERT_NE(frame, nullptr);
  add_help(state);  // Ctrl+H again
  EXPECT_EQ(state.quickRef.quickRefFrame, frame);
  EXPECT_EQ(std::count(loom::topWidgets().begin(), loom::topWidgets().end(), frame), 1);
  ASSERT_EQ(state.menus.disable_menu_items.size(), 1u);
  EXPECT_EQ(state.menus.disable_menu_items[0].id, HELP_QUICK_REFERENCE_ID);

  // Nothing is cut off on a 1280 x 800 window: every line fits its column
  // and all lines fit under the title bar.
  // Both columns draw their lines the same distance apart, as close as
  // lets every line fit.
  const int lh = state.quickRef.quickRefContent1->lineSpacing();
  EXPECT_EQ(lh, help_line_spacing(state.art.help_font, 50, 775));
  EXPECT_EQ(state.quickRef.quickRefContent2->lineSpacing(), lh);
  EXPECT_EQ(frame->getHeight(), std::max(50 * lh, 28 + 50 * lh));
  EXPECT_GE(frame->getY(), 0);
  EXPECT_LE(frame->getY() + frame->getHeight(), 775);
  EXPECT_GE(frame->getX(), 0);
  EXPECT_LE(frame->getX() + frame->getWidth(), 1280);
  EXPECT_LE(28 + 50 * lh, frame->getHeight());  // up to "Enter"
  for (A_Label* column : {state.quickRef.quickRefContent1, state.quickRef.quickRefContent2}) {
    EXPECT_EQ(column->getFont(), state.art.help_font);
    int widest = 0;
    for (const std::string& line : column->getLines())
      widest = std::max(widest, al_get_text_width(state.art.help_font, line.c_str()));
    const int indent = column == state.quickRef.quickRefContent1 ? 35 : 0;
    EXPECT_LE(indent + widest, column->getWidth());
  }
  EXPECT_LE(state.quickRef.quickRefContent2->getX() + state.quickRef.quickRefContent2->getWidth(),
            frame->getX() + frame->getWidth());

  // A click on the panel belongs to it; one outside does not.
  EXPECT_EQ(loom::determineTopLevelOwner(frame->getX() + 50, frame->getY() + 100), frame);
  EXPECT_NE(loom::determineTopLevelOwner(frame->getX() - 5, frame->getY() + 100), frame);

  close_help(state.quickRef, state.menus);
  EXPECT_EQ(state.quickRef.quickRefFrame, nullptr);
  EXPECT_EQ(state.quickRef.quickRefTitlebar, nullptr);
  EXPECT_EQ(state.quickRef.quickRefContent1, nullptr);
  EXPECT_EQ(state.quickRef.quickRefSplitter, nullptr);
  EXPECT_TRUE(loom::topWidgets().empty());
  EXPECT_TRUE(state.menus.disable_menu_items.empty());
  ASSERT_EQ(state.menus.enable_menu_items.size(), 1u);
  EXPECT_EQ(state.menus.enable_menu_items[0].id, HELP_QUICK_REFERENCE_ID);
}

TEST_F(QuickReference, WithTheSmallestFontThePanelGrowsToHoldEveryLine) {
  state.art.help_font = state.art.help_font_tiny;
  add_help(state);
  ASSERT_NE(state.quickRef.quickRefFrame, nullptr);
  const int lh = al_get_font_line_height(state.art.help_font);
  EXPECT_EQ(state.quickRef.quickRefContent1->lineSpacing(), lh);  // they fit at the font's own
  EXPECT_GE(state.quickRef.quickRefFrame->getHeight(), 50 * lh);
  EXPECT_LE(28 + 50 * lh, state.quickRef.quickRefFrame->getHeight());
  EXPECT_LE(50 * lh, state.quickRef.quickRefContent1->getHeight());
}

// The lines keep the font's line height while they fit under the title bar,
// come closer together when they do not, and never closer than the font's
// ascent.
TEST_F(QuickReference, LinesComeCloserTogetherOnlyWhenTheyDoNotFit) {
  const int lh = al_get_font_line_height(small), ascent = al_get_font_ascent(small);
  struct Case {
    int lines, dh, want;
  };
  const Case cases[] = {
      {50, 28 + 50 * lh, lh},          // just fits
      {50, 28 + 50 * lh - 1, lh - 1},  // one pixel short
      {50, 28 + 50 * (lh - 2) + 3, lh - 2},
      {50, 100, ascent},  // far too short: cut off rather than run together
      {0, 10, lh},
  };
  for (const Case& c : cases)
    EXPECT_EQ(help_line_spacing(small, c.lines, c.dh), c.want) << c.lines << " " << c.dh;
}

TEST_F(QuickReference, TheHelpMenuOpensIt) {
  run_menu_command(state, HELP_QUICK_REFERENCE_ID);
  EXPECT_NE(state.quickRef.quickRefFrame, nullptr);
}

}  // namespace
