// Splitter layout, divider drag, mouse routing to the panes, and drawing of
// the divider. Runs without a display.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Splitter.h"

namespace {

// Pane content that remembers what reached it.
struct Recorder : loom::LOOMWidget {
  // No test sends -99, so it means that nothing has arrived. It must differ from -1, because the
  // splitter sends (-1, -1) to a pane that the pointer is not over.
  int downX = -99, downY = -99, downs = 0;
  int moveX = -99, moveY = -99;
  int scrolls = 0, keys = 0;
  void mouseDown(const loom::MouseEvent& e) override {
    downX = e.relX;
    downY = e.relY;
    downs++;
  }
  void mouseMove(const loom::MouseEvent& e) override {
    moveX = e.relX;
    moveY = e.relY;
  }
  void mouseScroll(const loom::MouseEvent&) override { scrolls++; }
  void keyDown(const loom::KeyEvent&) override { keys++; }
};

// Widgets are made with new and handed to loom or to a pane; the tests never delete them. Some
// tests send events through loom and others call the splitter directly with relative and absolute
// positions.
class SplitterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
  }
  void SetUp() override { loom::init(nullptr); }
  void TearDown() override { loom::shutdown(); }

  // A top-level splitter filling a screen of w x h.
  A_Splitter* topLevel(int orientation, bool resizable, int w, int h) {
    loom::setScreenSize(w, h);
    auto* s = new A_Splitter(orientation);
    s->setResizable(resizable);
    loom::addWidget(s);
    // The layout takes its lengths from the screen size set above. Before this call the splitter
    // has no length to divide.
    loom::resize(nullptr);
    return s;
  }

  // The recorders are only attached here. They get their place and size at the next loom::resize,
  // which each caller runs after setting the split it wants.
  static loom::LOOMWidget* content(A_Splitter* s, Recorder** a, Recorder** b) {
    *a = new Recorder;
    *b = new Recorder;
    s->addToFirstPane(*a);
    s->addToSecondPane(*b);
    return s;
  }

  // Going through loom::handleEvent includes loom's own choice of the receiving widget, which
  // matters for a drag that leaves the splitter.
  static void event(int type, int x, int y, int button = 1) {
    ALLEGRO_EVENT e = {};
    e.type = type;
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.button = button;
    loom::handleEvent(&e);
  }

  static std::pair<int, int> pos(loom::LOOMWidget* w) {
    int x = 0, y = 0;
    loom::determineAbsolutePosition(w, &x, &y);
    return {x, y};
  }
};

TEST_F(SplitterTest, PaneLengthsSurviveAResizeAsFixedLengthsOrRatio) {
  struct Case {
    std::string name;
    std::function<void(A_Splitter*)> setup;
    // The divider takes 5 pixels, so screens 805 and 1005 wide leave 800 and 1000 for the two
    // panes.
    float first805, second805, first1005, second1005;
  };
  // A fixed length stays and the other pane takes the rest: 200 and 600 become 200 and 800. A
  // ratio scales both: 0.25 gives 200 of 800 and 250 of 1000. Two given lengths of 100 and 50
  // stand as they are until the resize, which keeps 100 and gives the second pane 900.
  const Case cases[] = {
      {"untouched", [](A_Splitter*) {}, 400, 400, 500, 500},
      {"neither given", [](A_Splitter* s) { s->setSplitSize(-1, -1); }, 400, 400, 500, 500},
      {"fixed first", [](A_Splitter* s) { s->setSplitSize(200, -1); }, 200, 600, 200, 800},
      {"fixed second", [](A_Splitter* s) { s->setSplitSize(-1, 200); }, 600, 200, 800, 200},
      {"ratio", [](A_Splitter* s) { s->setSplitRatio(0.25f, 0.75f); }, 200, 600, 250, 750},
      // Both given: the first length is what a resize keeps.
      {"both given", [](A_Splitter* s) { s->setSplitSize(100, 50); }, 100, 50, 100, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loom is started anew in each round so that the splitter of the round before takes no part in
    // this one.
    loom::init(nullptr);
    A_Splitter* s = topLevel(1, true, 805, 300);
    EXPECT_FLOAT_EQ(s->getRatio(), 0.5f);
    c.setup(s);
    // The setters change the lengths at once, since no resize lies between the setup and these
    // checks.
    EXPECT_FLOAT_EQ(s->getFirstSize(), c.first805);
    EXPECT_FLOAT_EQ(s->getSecondSize(), c.second805);

    loom::setScreenSize(1005, 300);
    loom::resize(nullptr);
    EXPECT_FLOAT_EQ(s->getFirstSize(), c.first1005);
    EXPECT_FLOAT_EQ(s->getSecondSize(), c.second1005);
    // The panes follow: side by side, full height, the second after the divider.
    EXPECT_EQ(s->getFirstPane()->getWidth(), (int)c.first1005);
    EXPECT_EQ(s->getSecondPane()->getWidth(), (int)c.second1005);
    EXPECT_EQ(s->getSecondPane()->getHeight(), 300);
    EXPECT_EQ(pos(s->getFirstPane()), std::make_pair(0, 0));
    EXPECT_EQ(pos(s->getSecondPane()), std::make_pair((int)c.first1005 + 5, 0));
  }
}

// Halves of an odd available length are not whole pixels: the second pane
// still reaches the splitter's far edge, so no row or column is left undrawn.
TEST_F(SplitterTest, SecondPaneEndsAtTheFarEdgeWhenLengthsHaveFractions) {
  struct Case {
    int orientation, length;
    std::function<void(A_Splitter*)> setup;
  };
  // Cutting off both fractions would end one pixel short. In the first case both panes get 637.5,
  // and 637 + 5 + 637 is 1279, not 1280. In the last, 240.3 and 560.7 would give 240 + 5 + 560,
  // which is 805 of 806.
  const Case cases[] = {
      {1, 1280, [](A_Splitter*) {}},                                  // 1275 / 2
      {1, 1300, [](A_Splitter*) {}},                                  // 1295 / 2
      {0, 806, [](A_Splitter* s) { s->setSplitRatio(0.3f, 0.7f); }},  // 801 * 0.3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", " << c.length);
    loom::init(nullptr);
    A_Splitter* s =
        c.orientation == 1 ? topLevel(1, true, c.length, 300) : topLevel(0, true, 300, c.length);
    Recorder *a, *b;
    content(s, &a, &b);
    c.setup(s);
    loom::resize(nullptr);
    // Orientation 1 puts the panes side by side and 0 puts them one above the other, so the same
    // two checks read x and width or y and height.
    const auto along = [&](loom::LOOMWidget* w) {
      return c.orientation == 1 ? pos(w).first : pos(w).second;
    };
    const auto length = [&](loom::LOOMWidget* w) {
      return c.orientation == 1 ? w->getWidth() : w->getHeight();
    };
    EXPECT_EQ(along(a) + length(a) + 5, along(b)) << "the second pane follows the divider";
    EXPECT_EQ(along(b) + length(b), c.length) << "the second pane ends at the far edge";
  }
}

TEST_F(SplitterTest, FixedLengthGivesTheRatioOfTheAvailableLength) {
  A_Splitter* s = topLevel(1, true, 805, 300);
  s->setSplitSize(200, -1);
  // The ratio refers to the length without the divider: 200 of 800, not of 805.
  EXPECT_FLOAT_EQ(s->getRatio(), 0.25f);
  EXPECT_TRUE(s->isFirstFixed());
  EXPECT_FALSE(s->isSecondFixed());
}

TEST_F(SplitterTest, SplitSizeBeforeTheFirstLayoutLeavesAUsableRatio) {
  loom::setScreenSize(400, 300);
  auto* s = new A_Splitter(0);
  loom::addWidget(s);
  // Neither length is given, so the split goes by ratio, and here it is set while the length is
  // still zero. A ratio worked out from that zero would be unusable in the layout that follows.
  s->setSplitSize(-1, -1);  // the splitter has no length yet
  loom::resize(nullptr);
  // The two halves fill all 300 pixels: a splitter that was not made resizable keeps no room for a
  // divider.
  EXPECT_FLOAT_EQ(s->getFirstSize(), 150);
  EXPECT_FLOAT_EQ(s->getSecondSize(), 150);
}

TEST_F(SplitterTest, NestedSplittersPlaceTheirContent) {
  // Root: a 51-pixel strip above a resizable side-by-side splitter whose left
  // column is 100 wide; then a non-resizable one inside its right column.
  A_Splitter* root = topLevel(0, false, 640, 480);
  auto* strip = new Recorder;
  root->addToFirstPane(strip);
  auto* inner = new A_Splitter(1);
  // Only this splitter is resizable, so it is the only one of the three that loses 5 pixels to a
  // divider.
  inner->setResizable(true);
  root->addToSecondPane(inner);
  auto* left = new Recorder;
  inner->addToFirstPane(left);
  auto* deepest = new A_Splitter(0);
  inner->addToSecondPane(deepest);
  Recorder *top, *bottom;
  content(deepest, &top, &bottom);
  root->setSplitSize(51, -1);
  inner->setSplitSize(100, -1);
  deepest->setSplitSize(-1, 30);
  // One call lays out the whole nest from the outside in. The strip takes 51 of 480 and leaves
  // 429. The left column and the divider take 105 of 640 and leave 535. The lower pane keeps 30 of
  // the 429, so the upper one gets 399 and the lower begins at y 51 + 399 = 450.
  loom::resize(nullptr);

  EXPECT_EQ(pos(strip), std::make_pair(0, 0));
  EXPECT_EQ(strip->getWidth(), 640);
  EXPECT_EQ(strip->getHeight(), 51);
  EXPECT_EQ(pos(left), std::make_pair(0, 51));
  EXPECT_EQ(left->getWidth(), 100);
  EXPECT_EQ(left->getHeight(), 429);
  EXPECT_EQ(pos(top), std::make_pair(105, 51));
  EXPECT_EQ(top->getWidth(), 535);
  EXPECT_EQ(top->getHeight(), 399);
  // No divider: the second pane begins exactly where the first ends.
  EXPECT_EQ(pos(bottom), std::make_pair(105, 450));
  EXPECT_EQ(bottom->getHeight(), 30);

  int x = -1, y = -1;
  // The search goes down through nested splitters, as the widget lies two splitters below the
  // root. The splitter itself does not count as its own child.
  EXPECT_TRUE(root->getAbsoluteChildPosition(bottom, &x, &y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(105, 450));
  EXPECT_FALSE(root->getAbsoluteChildPosition(root, &x, &y));
}

TEST_F(SplitterTest, PanesAreRegisteredBeforeTheSplitterWithItAsParent) {
  auto* s = new A_Splitter(0);
  loom::addWidget(s);
  const auto& list = loom::topWidgets();
  // Adding one splitter leads to three entries in the list, as the panes are listed in their own
  // right.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], s->getFirstPane());
  EXPECT_EQ(list[1], s->getSecondPane());
  EXPECT_EQ(list[2], s);
  EXPECT_EQ(s->getFirstPane()->getParent(), s);
  EXPECT_EQ(s->getSecondPane()->getParent(), s);
  // A splitter has a single child pointer, and it names the second pane.
  EXPECT_EQ(s->getChild(), s->getSecondPane());
  // The parent for new widgets must be empty again, or widgets made later would end up inside this
  // splitter.
  EXPECT_EQ(loom::getNewWidgetParent(), nullptr);
}

TEST_F(SplitterTest, SecondPaneTakesOverAParentTheFirstPaneKeepsIt) {
  auto* s = new A_Splitter(0);
  loom::addWidget(s);
  auto* elsewhere = new Recorder;
  loom::addWidget(elsewhere);
  auto* a = new Recorder;
  auto* b = new Recorder;
  // Both recorders already have a parent, which is the case where the two add methods differ.
  a->setParent(elsewhere);
  b->setParent(elsewhere);
  s->addToFirstPane(a);
  s->addToSecondPane(b);
  // The first pane takes the widget as its child but leaves the parent as it was, so the two links
  // disagree. The second pane sets both.
  EXPECT_EQ(a->getParent(), elsewhere);
  EXPECT_EQ(s->getFirstPane()->getChild(), a);
  EXPECT_EQ(b->getParent(), s->getSecondPane());
  EXPECT_EQ(s->getSecondPane()->getChild(), b);
}

TEST_F(SplitterTest, PressGoesToThePaneUnderThePointerOrStartsADrag) {
  struct Case {
    bool resizable;
    int x;                // along the split axis; the first pane is 100 wide
    int firstX, secondX;  // -1: that pane heard (-1, -1)
    bool drag;
  };
  // The divider covers x 100 to 104. The second pane starts at 105, so a press at 150 reaches it
  // as 45. Without a divider it starts at 100, and the press there reaches it as 0.
  const Case cases[] = {
      {true, 99, 99, -1, false},  {true, 100, -1, -1, true},  {true, 102, -1, -1, true},
      {true, 104, -1, -1, true},  {true, 105, -1, 0, false},  {true, 150, -1, 45, false},
      {false, 99, 99, -1, false}, {false, 100, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "resizable " << c.resizable << " x " << c.x);
    loom::init(nullptr);
    A_Splitter* s = topLevel(1, c.resizable, 400, 200);
    Recorder *a, *b;
    content(s, &a, &b);
    s->setSplitSize(100, -1);
    loom::resize(nullptr);

    // The splitter lies at (0, 0), so the relative and the absolute position are the same.
    s->mouseDown({c.x, 7, c.x, 7, 1});
    EXPECT_EQ(a->downX, c.firstX);
    EXPECT_EQ(a->downY, c.firstX == -1 ? -1 : 7);
    EXPECT_EQ(b->downX, c.secondX);
    EXPECT_EQ(b->downY, c.secondX == -1 ? -1 : 7);
    EXPECT_EQ(a->downs + b->downs, 2);  // both panes hear every press
    EXPECT_EQ(s->isDragging(), c.drag);
  }
}

TEST_F(SplitterTest, DividerDragKeepsBothPanesAtLeast32Long) {
  // 400 tall, panes 100 and 295: the divider occupies y 100..104.
  A_Splitter* s = topLevel(0, true, 200, 400);
  Recorder *a, *b;
  content(s, &a, &b);
  s->setSplitSize(100, -1);
  loom::resize(nullptr);

  event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 50, 102);
  ASSERT_TRUE(s->isDragging());
  EXPECT_EQ(a->downX, -1);
  EXPECT_EQ(b->downX, -1);

  event(ALLEGRO_EVENT_MOUSE_AXES, 50, 22);  // 80 up: the first pane would be 20
  // A move that would make a pane too short is ignored as a whole. The pane stays at 100 and is
  // not brought down to 32.
  EXPECT_FLOAT_EQ(s->getFirstSize(), 100);
  EXPECT_FLOAT_EQ(s->getSecondSize(), 295);

  event(ALLEGRO_EVENT_MOUSE_AXES, 50, 42);  // 60 up from the press
  // The distance counts from the press and not from the last move: 100 + (42 - 102) is 40. Counted
  // from the ignored move at 22 it would be a move downwards.
  EXPECT_FLOAT_EQ(s->getFirstSize(), 40);
  EXPECT_FLOAT_EQ(s->getSecondSize(), 355);
  EXPECT_FLOAT_EQ(s->getRatio(), 40.0f / 395);
  EXPECT_EQ(a->getHeight(), 40);
  EXPECT_EQ(b->getHeight(), 355);
  EXPECT_EQ(pos(b), std::make_pair(0, 45));
  // While dragging the panes hear only (-1, -1).
  EXPECT_EQ(a->moveX, -1);
  EXPECT_EQ(b->moveX, -1);

  // Off the splitter entirely, the drag goes on; the second pane holds 32.
  event(ALLEGRO_EVENT_MOUSE_AXES, 500, 366);
  // Position 366 is 264 below the press, so the first pane would be 364 and the second 31 of the
  // 395 pixels. One pixel less gives 363 and exactly 32, which is allowed.
  EXPECT_FLOAT_EQ(s->getFirstSize(), 40);
  event(ALLEGRO_EVENT_MOUSE_AXES, 500, 365);
  EXPECT_FLOAT_EQ(s->getFirstSize(), 363);
  EXPECT_FLOAT_EQ(s->getSecondSize(), 32);

  // The drag was kept as a fixed first length, so it survives a resize.
  loom::setScreenSize(200, 500);
  loom::resize(nullptr);
  EXPECT_FLOAT_EQ(s->getFirstSize(), 363);
  // The available length is now 495, and the second pane takes what 363 leaves.
  EXPECT_FLOAT_EQ(s->getSecondSize(), 132);

  event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 900, 900);  // released anywhere
  EXPECT_FALSE(s->isDragging());
  event(ALLEGRO_EVENT_MOUSE_AXES, 50, 200);
  // The release ended the drag although it lay outside the splitter, so this move changes nothing.
  EXPECT_FLOAT_EQ(s->getFirstSize(), 363);
}

TEST_F(SplitterTest, DragOfARatioSplitterUpdatesTheRatio) {
  A_Splitter* s = topLevel(1, true, 405, 100);  // 200 + 5 + 200
  s->mouseDown({202, 5, 202, 5, 1});
  // The relative position says (-1, -1) while the absolute one is real. The drag has to follow the
  // absolute one: 302 is 100 beyond the press at 202, so the first pane grows from 200 to 300 of
  // 400.
  s->mouseMove({-1, -1, 302, 5});
  EXPECT_FLOAT_EQ(s->getFirstSize(), 300);
  EXPECT_FLOAT_EQ(s->getRatio(), 0.75f);
  s->mouseUp({-1, -1, 302, 5, 1});
  loom::setScreenSize(805, 100);
  loom::resize(nullptr);
  // This split was never given a fixed length, so the drag is kept as a ratio: 0.75 of 800 is 600.
  // A splitter with a fixed first length would have stayed at 300.
  EXPECT_FLOAT_EQ(s->getFirstSize(), 600);
  EXPECT_FLOAT_EQ(s->getSecondSize(), 200);
}

TEST_F(SplitterTest, ResizeCursorOnlyWhileHoveringTheDivider) {
  struct Case {
    int orientation;
    bool resizable;
    // The value 1 is what getCursorKind() gives away from the divider, and a splitter that cannot
    // be resized keeps it everywhere.
    int onDivider;  // cursor expected while over the divider
  };
  const Case cases[] = {
      {1, true, ALLEGRO_SYSTEM_MOUSE_CURSOR_RESIZE_W},
      {0, true, ALLEGRO_SYSTEM_MOUSE_CURSOR_RESIZE_N},
      {1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    loom::init(nullptr);
    A_Splitter* s = topLevel(c.orientation, c.resizable, 300, 300);
    s->setSplitSize(100, -1);
    loom::resize(nullptr);
    EXPECT_EQ(s->getCursorKind(), 1);
    // Both coordinates are equal so that one position lies on the divider, 100 to 104, for either
    // orientation.
    s->mouseMove({-1, -1, 102, 102});
    EXPECT_EQ(s->getCursorKind(), c.onDivider);
    // A second move within the divider must keep the cursor and not switch it back.
    s->mouseMove({-1, -1, 103, 103});
    EXPECT_EQ(s->getCursorKind(), c.onDivider);
    s->mouseMove({-1, -1, 150, 150});
    EXPECT_EQ(s->getCursorKind(), 1);
  }
}

TEST_F(SplitterTest, WheelAndKeysReachThePanes) {
  A_Splitter* s = topLevel(0, true, 100, 200);
  Recorder *a, *b;
  content(s, &a, &b);
  loom::resize(nullptr);  // 97.5 + 5 + 97.5

  // A wheel turn at (10, 150) and at (10, 99).
  auto wheelAt = [](int x, int y) {
    loom::MouseEvent e = loom::MouseEvent::wheel(0, 1, 0, 1).at(x, y);
    e.absX = x;
    e.absY = y;
    return e;
  };
  s->passMouseOn(A_Splitter::MouseKind::wheel, wheelAt(10, 150));
  EXPECT_EQ(a->scrolls, 0);
  EXPECT_EQ(b->scrolls, 1);
  // The panes have 97.5 pixels each, so the divider reaches from 97.5 to 102.5 and covers 99.
  // Unlike a press, a wheel turn goes only to the pane under the pointer.
  s->passMouseOn(A_Splitter::MouseKind::wheel, wheelAt(10, 99));  // on the divider: nobody
  EXPECT_EQ(a->scrolls + b->scrolls, 1);
  // A top-level splitter without a pointer position ignores the wheel.
  s->mouseScroll(loom::MouseEvent::wheel(0, 1, 0, 1));
  EXPECT_EQ(a->scrolls + b->scrolls, 1);

  ALLEGRO_EVENT e = {};
  e.type = ALLEGRO_EVENT_KEY_DOWN;
  e.keyboard.keycode = ALLEGRO_KEY_A;
  loom::handleEvent(&e);
  // A key has no position to choose a pane by, so both panes get it.
  EXPECT_EQ(a->keys, 1);
  EXPECT_EQ(b->keys, 1);
}

TEST_F(SplitterTest, OnlyAResizableSplitterDrawsItsDivider) {
  for (bool resizable : {true, false}) {
    SCOPED_TRACE(resizable);
    loom::init(nullptr);
    A_Splitter* s = topLevel(1, resizable, 60, 20);
    s->setSplitSize(20, -1);
    loom::resize(nullptr);
    // No display exists, so this is a memory bitmap, and loom draws into whatever target is set.
    // On the white ground a black pixel can only come from the drawing.
    ALLEGRO_BITMAP* bmp = al_create_bitmap(60, 20);
    ASSERT_NE(bmp, nullptr);
    al_set_target_bitmap(bmp);
    al_clear_to_color(al_map_rgb(255, 255, 255));
    loom::draw();
    auto black = [&](int x, int y) {
      unsigned char r, g, b;
      al_unmap_rgb(al_get_pixel(bmp, x, y), &r, &g, &b);
      return r == 0 && g == 0 && b == 0;
    };
    // The divider covers x 20 to 24 when there is one. Checking the top and the bottom row shows
    // that it runs over the full height, and the columns beside it that it is no wider than 5.
    for (int x = 0; x < 60; x++) {
      bool inDivider = resizable && x >= 20 && x < 25;
      EXPECT_EQ(black(x, 0), inDivider) << "x " << x;
      EXPECT_EQ(black(x, 19), inDivider) << "x " << x;
    }
    // The bitmap is released as the drawing target before it is destroyed, so the next round
    // starts without one.
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(bmp);
  }
}

}  // namespace
