// Combobox entries, opening and closing through its splitter pane, scrolling,
// picking, presses that arrive more than once, hover and drawing. Runs
// without a display; presses go through the toolkit's event router.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Splitter.h"

namespace {

// The shell's colours; functions, since colours can be mapped only after al_init.
ALLEGRO_COLOR kFill() { return al_map_rgb(0, 216, 255); }
ALLEGRO_COLOR kText() { return al_map_rgb(0, 0, 0); }
ALLEGRO_COLOR kHighlight() { return al_map_rgb(0, 162, 191); }

// Entries "Layer 0" ... "Layer n-1", as the layer drop-down of a new map.
std::vector<std::string> layerEntries(int n) {
  std::vector<std::string> entries;
  for (int i = 0; i < n; i++) entries.push_back("Layer " + std::to_string(i));
  return entries;
}

std::vector<int> picks;
void recordPick(int index) { picks.push_back(index); }

bool sameColour(ALLEGRO_COLOR a, ALLEGRO_COLOR b) {
  unsigned char r1, g1, b1, r2, g2, b2;
  al_unmap_rgb(a, &r1, &g1, &b1);
  al_unmap_rgb(b, &r2, &g2, &b2);
  return r1 == r2 && g1 == g2 && b1 == b2;
}

// The layout of the main window in small: a 20-pixel strip above a
// side-by-side splitter whose left column holds the combobox above a filler
// and whose right column (100 wide) holds another filler. Screen 300 x 600,
// so the combobox sits at (0, 20), 200 wide, in a 580-pixel column.
class ComboboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
  }

  void SetUp() override {
    picks.clear();
    loom::init(nullptr);
    loom::setScreenSize(300, 600);
    auto* root = new A_Splitter(0);
    loom::addWidget(root);
    root->addToFirstPane(new loom::LOOMWidget);
    auto* mid = new A_Splitter(1);
    root->addToSecondPane(mid);
    column = new A_Splitter(0);
    mid->addToFirstPane(column);
    mid->addToSecondPane(new loom::LOOMWidget);
    combo = new A_Combobox(7, kFill(), kText(), kHighlight());
    combo->set_callback(recordPick);
    column->addToFirstPane(combo);
    below = new loom::LOOMWidget;
    column->addToSecondPane(below);
    root->setSplitSize(20, -1);
    mid->setSplitSize(-1, 100);
    column->setSplitSize(28, -1);
    loom::resize(nullptr);
  }

  void TearDown() override {
    loom::setFont(nullptr);
    loom::shutdown();
  }

  // One press of `button` at display position (x, y), through the router.
  static void click(int x, int y, int button = 1) {
    ALLEGRO_EVENT e = {};
    e.type = ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.button = button;
    loom::handleEvent(&e);
  }

  // Opens a list of ten entries with the given selection.
  void openTen(int selection) {
    combo->setValues(layerEntries(10));
    combo->setSelected(selection);
    click(50, 30);
    ASSERT_TRUE(combo->isOpen());
  }

  // Row r of the open list (0: scroll-up row), a point inside it.
  static int rowY(int r) { return 20 + 28 * r + 10; }

  std::pair<int, int> belowPlacement() {
    int x = 0, y = 0;
    loom::determineAbsolutePosition(below, &x, &y);
    return {y, below->getHeight()};
  }

  A_Splitter* column = nullptr;
  A_Combobox* combo = nullptr;
  loom::LOOMWidget* below = nullptr;
};

TEST_F(ComboboxTest, EntriesAndSelection) {
  A_Combobox five(-3, kFill(), kText(), kHighlight());
  EXPECT_EQ(five.getMaxShow(), 5);
  five.setValues(layerEntries(10));
  EXPECT_EQ(five.getShow(), 5);

  combo->setSelected(7);
  combo->setValues(layerEntries(3));
  EXPECT_EQ(combo->getValues(), (std::vector<std::string>{"Layer 0", "Layer 1", "Layer 2"}));
  EXPECT_EQ(combo->getSize(), 3);
  EXPECT_EQ(combo->getShow(), 3);
  // The caller keeps the selection valid; refilling does not touch it.
  EXPECT_EQ(combo->getSelected(), 7);
  combo->clearValues();
  EXPECT_EQ(combo->getSize(), 0);
  EXPECT_EQ(combo->getSelected(), 7);
  EXPECT_TRUE(picks.empty());
}

TEST_F(ComboboxTest, OpeningCentresTheSelectionAndGrowsThePane) {
  // The press also reaches the combobox a second time through the outer
  // splitters (with -1, -1); were it acted on, it would scroll the list up.
  const std::pair<int, int> cases[] = {{8, 3}, {9, 3}, {5, 2}, {1, 0}, {0, 0}};
  for (auto [selection, top] : cases) {
    SCOPED_TRACE(selection);
    ASSERT_EQ(belowPlacement(), std::make_pair(48, 552));
    openTen(selection);
    EXPECT_EQ(combo->getTop(), top);
    EXPECT_EQ(combo->getHover(), A_Combobox::HOVER_SCROLL_UP);
    EXPECT_EQ(combo->getHeight(), 252);
    EXPECT_FLOAT_EQ(column->getFirstSize(), 252);
    EXPECT_EQ(belowPlacement(), std::make_pair(272, 328));

    combo->close_combo();
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->getHover(), A_Combobox::HOVER_NONE);
    EXPECT_EQ(combo->getHeight(), 28);
    EXPECT_EQ(combo->getSelected(), selection);
    EXPECT_TRUE(picks.empty());
  }
  EXPECT_EQ(belowPlacement(), std::make_pair(48, 552));
}

TEST_F(ComboboxTest, EmptyListOpensWithTheScrollRowsOnly) {
  click(50, 30);
  ASSERT_TRUE(combo->isOpen());
  EXPECT_EQ(combo->getHeight(), 56);
  EXPECT_EQ(combo->getTop(), 0);
  click(50, rowY(1));  // the scroll-down row
  EXPECT_TRUE(combo->isOpen());
  EXPECT_EQ(combo->getTop(), 0);
}

TEST_F(ComboboxTest, ScrollRowsMoveByOneWithinTheEntries) {
  openTen(0);
  click(50, rowY(0));
  EXPECT_EQ(combo->getTop(), 0);
  for (int expected : {1, 2, 3, 3}) {
    click(50, rowY(8));
    EXPECT_EQ(combo->getTop(), expected);
  }
  click(50, rowY(0));
  EXPECT_EQ(combo->getTop(), 2);
  EXPECT_TRUE(combo->isOpen());
  EXPECT_EQ(combo->getSelected(), 0);
  EXPECT_TRUE(picks.empty());
}

TEST_F(ComboboxTest, PickingAnEntrySelectsItCallsBackOnceAndCloses) {
  openTen(8);
  ASSERT_EQ(combo->getTop(), 3);
  click(50, rowY(3));  // the third visible entry
  EXPECT_EQ(combo->getSelected(), 5);
  EXPECT_EQ(picks, std::vector<int>{5});
  EXPECT_FALSE(combo->isOpen());
  EXPECT_FLOAT_EQ(column->getFirstSize(), 28);
  EXPECT_EQ(belowPlacement(), std::make_pair(48, 552));
}

TEST_F(ComboboxTest, PressOutsideTheOpenListClosesIt) {
  const std::pair<int, int> elsewhere[] = {
      {250, 30},   // the right column, beside the list
      {50, 300},   // the filler below the list
      {50, 5},     // the strip above
      {150, 600},  // outside every widget
  };
  for (auto [x, y] : elsewhere) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    openTen(4);
    click(x, y);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->getSelected(), 4);
    EXPECT_FLOAT_EQ(column->getFirstSize(), 28);
  }
  EXPECT_TRUE(picks.empty());
}

TEST_F(ComboboxTest, PressesOutsideTheBoxDoNotOpenIt) {
  combo->setValues(layerEntries(3));
  click(50, 300);
  click(250, 30);
  EXPECT_FALSE(combo->isOpen());
}

TEST_F(ComboboxTest, OnlyTheLeftButtonActs) {
  combo->setValues(layerEntries(10));
  click(50, 30, 2);
  EXPECT_FALSE(combo->isOpen());
  openTen(8);
  click(50, rowY(3), 2);
  click(50, rowY(8), 3);
  EXPECT_TRUE(combo->isOpen());
  EXPECT_EQ(combo->getTop(), 3);
  EXPECT_EQ(combo->getSelected(), 8);
  EXPECT_TRUE(picks.empty());
}

// Here a press reaches the combobox three times: through its pane with real
// coordinates, then through the two outer splitters with -1, -1 and the same
// display position, on a slow machine long after the first.
TEST_F(ComboboxTest, LaterDeliveriesOfOnePressAreIgnoredHoweverLate) {
  FakeClock clock;
  clock.advanceOnEveryRead(1.0);
  openTen(5);
  EXPECT_EQ(combo->getTop(), 2);
  click(50, rowY(0));
  EXPECT_EQ(combo->getTop(), 1);
  click(50, rowY(8));
  EXPECT_EQ(combo->getTop(), 2);
  click(50, rowY(2));  // the second visible entry
  EXPECT_EQ(picks, std::vector<int>{3});
  EXPECT_FALSE(combo->isOpen());
}

// A press elsewhere in the window (heard with -1, -1) and then one on the box,
// handled at the same instant, as when the editor works through a backlog.
TEST_F(ComboboxTest, ANewPressActsHoweverSoonAfterTheLast) {
  FakeClock clock;  // stands still
  combo->setValues(layerEntries(10));
  click(50, 300);
  click(50, 30);
  ASSERT_TRUE(combo->isOpen());
  click(50, rowY(8));
  click(50, rowY(8));
  EXPECT_EQ(combo->getTop(), 2);
  click(50, rowY(1));
  EXPECT_EQ(picks, std::vector<int>{2});
  EXPECT_FALSE(combo->isOpen());
  click(50, 30);
  ASSERT_TRUE(combo->isOpen());
  click(250, 30);
  EXPECT_FALSE(combo->isOpen());
  EXPECT_EQ(combo->getSelected(), 2);
}

TEST_F(ComboboxTest, HoverFollowsThePointer) {
  combo->setValues(layerEntries(10));
  combo->mouseMove({5, 5, 5, 25});
  EXPECT_EQ(combo->getHover(), A_Combobox::HOVER_BOX);
  combo->mouseMove({-1, -1, 5, 300});
  EXPECT_EQ(combo->getHover(), A_Combobox::HOVER_NONE);

  openTen(8);  // top 3
  struct Case {
    int x, y, index, hover;
  };
  const Case cases[] = {
      {50, 20, -1, -1},
      {50, rowY(8), -2, -2},
      {50, rowY(1), 0, 3},
      {50, 243, 6, 9},
      {50, 272, -4, -4},
      {0, rowY(2), 1, 4},
      // The right edge still counts.
      {200, rowY(2), 1, 4},
      {201, rowY(2), -4, -4},
      {50, 19, -4, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(combo->getIndex(c.x, c.y), c.index);
    combo->mouseMove({-1, -1, c.x, c.y});
    EXPECT_EQ(combo->getHover(), c.hover);
  }
}

class ComboboxDrawTest : public ComboboxTest {
 protected:
  void SetUp() override {
    ComboboxTest::SetUp();
    font = al_create_builtin_font();
    ASSERT_NE(font, nullptr);
    loom::setFont(font);
    screen = al_create_bitmap(300, 600);
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(screen);
    ComboboxTest::TearDown();
    al_destroy_font(font);
  }

  void render() {
    al_set_target_bitmap(screen);
    al_clear_to_color(al_map_rgb(255, 255, 255));
    loom::draw();
  }

  ALLEGRO_COLOR at(int x, int y) { return al_get_pixel(screen, x, y); }

  // Whether the 28-pixel row at y, from x 0 to 170, looks exactly like `text`
  // written at (4, 4) in `ink` on `paper`.
  bool rowShows(int y, ALLEGRO_COLOR paper, ALLEGRO_COLOR ink, const std::string& text) {
    ALLEGRO_BITMAP* expected = al_create_bitmap(171, 28);
    al_set_target_bitmap(expected);
    al_clear_to_color(paper);
    al_draw_text(font, ink, 4, 4, 0, text.c_str());
    bool same = true;
    for (int j = 0; j < 28 && same; j++)
      for (int i = 0; i <= 170 && same; i++)
        same = sameColour(al_get_pixel(expected, i, j), at(i, y + j));
    al_set_target_bitmap(screen);
    al_destroy_bitmap(expected);
    return same;
  }

  ALLEGRO_FONT* font = nullptr;
  ALLEGRO_BITMAP* screen = nullptr;
};

TEST_F(ComboboxDrawTest, ClosedBoxShowsTheSelectionWithoutAStar) {
  combo->setValues(layerEntries(3));
  combo->setSelected(2);
  render();
  EXPECT_TRUE(rowShows(20, kFill(), kText(), "Layer 2"));
  EXPECT_TRUE(sameColour(at(185, 28), kText()));  // the up arrow
  EXPECT_TRUE(sameColour(at(185, 39), kText()));  // the down arrow

  combo->mouseMove({5, 5, 5, 25});
  render();
  EXPECT_TRUE(rowShows(20, kHighlight(), kText(), "Layer 2"));
}

TEST_F(ComboboxDrawTest, SelectionBeyondTheEntriesShowsNoText) {
  combo->setValues(layerEntries(10));
  combo->setSelected(8);
  combo->setValues(layerEntries(3));
  render();
  EXPECT_TRUE(rowShows(20, kFill(), kText(), ""));
  // It still opens, showing every entry and no star.
  click(50, 30);
  ASSERT_TRUE(combo->isOpen());
  EXPECT_EQ(combo->getTop(), 0);
  render();
  for (int i = 0; i < 3; i++)
    EXPECT_TRUE(rowShows(20 + 28 * (i + 1), kFill(), kText(), "Layer " + std::to_string(i)));
}

TEST_F(ComboboxDrawTest, OpenListMarksTheSelectionHoverAndUsableArrows) {
  openTen(0);
  combo->mouseMove({-1, -1, 50, rowY(3)});  // hover entry 2
  render();
  const int up = 20, down = 20 + 8 * 28;
  EXPECT_TRUE(sameColour(at(100, up + 18), kHighlight()));  // cannot scroll up
  EXPECT_TRUE(sameColour(at(100, down + 10), kText()));     // more below
  EXPECT_TRUE(rowShows(20 + 28, kFill(), kText(), "*Layer 0"));
  EXPECT_TRUE(rowShows(20 + 56, kFill(), kText(), "Layer 1"));
  EXPECT_TRUE(rowShows(20 + 84, kHighlight(), al_map_rgb(255, 255, 255), "Layer 2"));
  // The list is drawn over its pane's neighbours, right edge included.
  EXPECT_TRUE(sameColour(at(200, down + 27), kFill()));

  for (int i = 0; i < 3; i++) click(50, rowY(8));
  combo->mouseMove({-1, -1, 50, rowY(8)});
  render();
  EXPECT_TRUE(sameColour(at(100, up + 18), kText()));
  EXPECT_TRUE(sameColour(at(100, down + 10), kHighlight()));
  EXPECT_TRUE(sameColour(at(5, down + 2), al_map_rgb(0, 39, 255)));  // hovered row
  EXPECT_TRUE(rowShows(20 + 28 * 7, kFill(), kText(), "Layer 9"));
}

}  // namespace
