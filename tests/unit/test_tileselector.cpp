// The tile palette's selection: the cell under a press at the tile size and
// scale, drags in every direction from the start cell, the end of a drag on
// any release, null out-pointers, setSelected, presses arriving through the
// scroll pane with its scroll offset, and the pane's scroll size following
// sheet 0. Runs without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <array>

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/A_Tileselector.h"
#include "view/view_context.h"

namespace {

using Rect = std::array<int, 4>;  // left, top, width, height

Rect selection(A_Tileselector& s) {
  Rect r{-9, -9, -9, -9};
  s.getSelected(&r[0], &r[1], &r[2], &r[3]);
  return r;
}

class TileselectorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

  // Content position of the middle of cell (cx, cy) at 48 pixels a cell.
  static int mid(int c) { return c * 48 + 24; }
  void press(int cx, int cy, int button = 1) { sel.mouseDown({mid(cx), mid(cy), 0, 0, button}); }
  void move(int cx, int cy) { sel.mouseMove({mid(cx), mid(cy), 0, 0}); }

  ViewContext context;  // 16-pixel tiles at scale 3
  A_Tileselector sel{context, nullptr};
};

TEST_F(TileselectorTest, StartsOnTheTopLeftTile) {
  EXPECT_EQ(selection(sel), (Rect{0, 0, 1, 1}));
  EXPECT_FALSE(sel.isSelecting());
}

// Tile 16 at scale 3: pixels 0..47 are column 0, 48.. column 1. Every button
// selects; a press left of the content does nothing.
TEST_F(TileselectorTest, PressSelectsTheCellUnderThePointer) {
  sel.mouseDown({47, 0, 0, 0, 1});
  EXPECT_EQ(selection(sel), (Rect{0, 0, 1, 1}));
  sel.mouseDown({48, 0, 0, 0, 2});
  EXPECT_EQ(selection(sel), (Rect{1, 0, 1, 1}));
  sel.mouseDown({100, 150, 0, 0, 3});
  EXPECT_EQ(selection(sel), (Rect{2, 3, 1, 1}));
  EXPECT_TRUE(sel.isSelecting());
  sel.mouseUp({0, 0, 0, 0, 3});

  sel.mouseDown({-1, 60, 0, 0, 1});
  EXPECT_EQ(selection(sel), (Rect{2, 3, 1, 1}));
  EXPECT_FALSE(sel.isSelecting());
}

// From cell (5, 5) the rectangle always spans start and pointer cells, both
// included, in whichever direction the pointer went.
TEST_F(TileselectorTest, DragInEveryDirection) {
  struct Case {
    int cx, cy;
    Rect expected;
  };
  const Case cases[] = {
      {8, 7, {5, 5, 4, 3}},   // right and down
      {2, 7, {2, 5, 4, 3}},   // left and down
      {8, 2, {5, 2, 4, 4}},   // right and up
      {0, 0, {0, 0, 6, 6}},   // left and up
      {4, 5, {4, 5, 2, 1}},   // one column left
      {6, 5, {5, 5, 2, 1}},   // one column right
      {5, 5, {5, 5, 1, 1}},   // back onto the start
      {30, 5, {5, 5, 26, 1}}  // beyond any sheet: not limited
  };
  press(5, 5);
  for (const Case& c : cases) {
    move(c.cx, c.cy);
    EXPECT_EQ(selection(sel), c.expected) << "pointer at cell (" << c.cx << ", " << c.cy << ")";
  }
}

TEST_F(TileselectorTest, OnlyAHeldButtonDrags) {
  move(4, 4);
  EXPECT_EQ(selection(sel), (Rect{0, 0, 1, 1}));

  press(1, 1);
  move(3, 2);
  sel.mouseUp({-1, -1, 500, 500, 1});  // released outside the palette
  EXPECT_FALSE(sel.isSelecting());
  move(6, 6);
  EXPECT_EQ(selection(sel), (Rect{1, 1, 3, 2}));
}

TEST_F(TileselectorTest, NullOutPointersAreSkipped) {
  press(4, 6);
  move(2, 9);
  int left = -1, top = -1;
  sel.getSelected(&left, &top, nullptr, nullptr);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(top, 6);
  int width = -1;
  sel.getSelected(nullptr, nullptr, &width, nullptr);
  EXPECT_EQ(width, 3);
}

TEST_F(TileselectorTest, SetSelectedReplacesTheSelection) {
  press(1, 1);
  move(0, 0);
  sel.setSelected(7, 3, 1, 1);
  EXPECT_EQ(selection(sel), (Rect{7, 3, 1, 1}));
}

// A tile size or scale that cannot divide makes presses and moves do nothing.
TEST_F(TileselectorTest, NonPositiveTileSizeOrScaleIgnoresThePointer) {
  press(2, 2);
  sel.mouseUp({0, 0, 0, 0, 1});
  for (auto [size, scale] : {std::pair{0, 3}, std::pair{16, 0}}) {
    context.setTileSize(size);
    context.scale = scale;
    sel.mouseDown({100, 100, 0, 0, 1});
    sel.mouseMove({300, 300, 0, 0});
    EXPECT_EQ(selection(sel), (Rect{2, 2, 1, 1}));
  }
}

// In the pane, positions are content positions: the scroll offset counts.
TEST_F(TileselectorTest, PressesThroughTheScrollPaneIncludeTheOffset) {
  loom::init(nullptr);
  loom::setPointerWarpForTesting([](int, int) {});
  A_Scrollpane pane(al_map_rgb(0, 0, 0), al_map_rgb(1, 1, 1));
  auto* palette = new A_Tileselector(context, nullptr);
  pane.addScrollable(std::unique_ptr<A_Canvas>(palette));
  pane.setWidth(220);  // a 200 x 200 view
  pane.setHeight(220);
  pane.setScrollSize(1200, 1200);
  pane.scrollBy(480, 96);  // ten columns and two rows of 48 pixels

  pane.mouseDown({10, 10, 10, 10, 1});
  EXPECT_EQ(selection(*palette), (Rect{10, 2, 1, 1}));
  pane.mouseMove({110, 60, 110, 60});
  EXPECT_EQ(selection(*palette), (Rect{10, 2, 3, 2}));
  pane.mouseUp({-1, -1, 900, 900, 1});
  EXPECT_FALSE(palette->isSelecting());

  loom::setPointerWarpForTesting(nullptr);
  loom::shutdown();
}

// The pane scrolls over sheet 0's whole tiles, at most 256 each way, at the
// current scale; without a sheet its size stays as it was.
TEST_F(TileselectorTest, ScrollSizeFollowsSheetZeroCutAt256Tiles) {
  A_Scrollpane pane(al_map_rgb(0, 0, 0), al_map_rgb(1, 1, 1));
  auto* palette = new A_Tileselector(context, nullptr);
  pane.addScrollable(std::unique_ptr<A_Canvas>(palette));
  pane.setScrollSize(77, 66);
  palette->resizeScrollpane();
  int w = 0, h = 0;
  pane.getScrollSize(&w, &h);
  EXPECT_EQ(w, 77);
  EXPECT_EQ(h, 66);

  context.setTileSize(2);
  context.scale = 3;
  ALLEGRO_BITMAP* sheet = al_create_bitmap(2 * 300 + 1, 2 * 5 + 1);  // 300 x 5 whole tiles
  ASSERT_NE(sheet, nullptr);
  context.tileSheets = {sheet};
  palette->resizeScrollpane();
  pane.getScrollSize(&w, &h);
  EXPECT_EQ(w, 256 * 2 * 3);
  EXPECT_EQ(h, 5 * 2 * 3);
  context.tileSheets.clear();
  al_destroy_bitmap(sheet);
}

}  // namespace
