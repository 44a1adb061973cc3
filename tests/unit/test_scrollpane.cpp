// Scroll pane geometry, scrolling gestures and drawing, and the canvas
// painting itself. Runs without a display: drawing goes into a memory bitmap and the
// pointer warp is recorded instead of performed.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "shell/shell.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Canvas.h"
#include "ui/widgets/A_Scrollpane.h"

namespace {

struct Call {
  int kind;  // 0 move, 1 up, 2 down
  int relX, relY, absX, absY, button;
};

class RecordingCanvas : public A_Canvas {
 public:
  void mouseMove(const loom::MouseEvent& e) override {
    calls.push_back({0, e.relX, e.relY, e.absX, e.absY, 0});
  }
  void mouseUp(const loom::MouseEvent& e) override {
    calls.push_back({1, e.relX, e.relY, e.absX, e.absY, e.button});
  }
  void mouseDown(const loom::MouseEvent& e) override {
    calls.push_back({2, e.relX, e.relY, e.absX, e.absY, e.button});
  }
  int count(int kind) const {
    int n = 0;
    for (const Call& c : calls) n += c.kind == kind;
    return n;
  }
  std::vector<Call> calls;
  // What paint was given, with the clip in force.
  struct Paint {
    CanvasArea area;
    int clipX, clipY, clipW, clipH;
  };
  std::vector<Paint> paints;

  void paint(const CanvasArea& area) override {
    Paint p{area, 0, 0, 0, 0};
    al_get_clipping_rectangle(&p.clipX, &p.clipY, &p.clipW, &p.clipH);
    paints.push_back(p);
  }
};

struct Warp {
  int x, y;
};
std::vector<Warp> warps;
void recordWarp(int x, int y) { warps.push_back({x, y}); }

// Colours are made after al_init, so these are functions.
ALLEGRO_COLOR track() { return al_map_rgb(128, 128, 128); }
ALLEGRO_COLOR thumb() { return al_map_rgb(204, 204, 204); }

class ScrollpaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
  }

  void SetUp() override {
    loom::init(nullptr);
    loom::setScreenSize(800, 600);
    loom::setNewWidgetParent(nullptr);
    loom::clearKeyState();
    loom::setPointerWarpForTesting(recordWarp);
    warps.clear();
  }

  void TearDown() override {
    loom::setPointerWarpForTesting(nullptr);
    loom::clearKeyState();
    loom::shutdown();
  }

  // A pane at (px, py), w x h, registered in the GUI stack (which owns it),
  // with a recording canvas as content.
  A_Scrollpane* makePane(int px, int py, int w, int h, int scrollW, int scrollH) {
    A_Scrollpane* pane = new A_Scrollpane(track(), thumb());
    pane->setTrackStep([] { return 16 * 2; });  // one 16-pixel tile at scale 2
    pane->setX(px);
    pane->setY(py);
    pane->setWidth(w);
    pane->setHeight(h);
    pane->setScrollSize(scrollW, scrollH);
    loom::addWidget(pane);
    canvas = new RecordingCanvas;
    pane->addScrollable(std::unique_ptr<A_Canvas>(canvas));
    return pane;
  }

  RecordingCanvas* canvas = nullptr;
  ShellGlobalsGuard globals;
};

TEST_F(ScrollpaneTest, ThumbLengthAndTravelFollowContentSize) {
  struct Case {
    int visible, total, size, len, travel;
  } cases[] = {
      {380, 1000, 400, 144, 235},  // 380 / (1000 / 380) = 144.4
      {380, 200, 400, 0, 379},     // content smaller than the view: no thumb
      {380, 380, 400, 379, 0},     // exactly the view: the thumb fills the track
      {0, 100, 20, 0, -1},         // nothing visible
  };
  A_Scrollpane pane(track(), thumb());
  for (const Case& c : cases) {
    int len = pane.getBarLength(c.visible, c.total);
    EXPECT_EQ(len, c.len) << c.visible << " of " << c.total;
    EXPECT_EQ(pane.getTotalLength(c.size, len), c.travel) << c.visible << " of " << c.total;
  }
}

TEST_F(ScrollpaneTest, HalfwayThroughTallContentDrawsThumbAndOffsets) {
  A_Scrollpane* pane = makePane(0, 0, 400, 400, 1000, 1000);
  pane->scrollBy(310, 310);
  EXPECT_EQ(pane->getOffsetX(), 310);
  EXPECT_EQ(pane->getOffsetY(), 310);

  ALLEGRO_BITMAP* bmp = al_create_bitmap(400, 400);
  ASSERT_NE(bmp, nullptr);
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  pane->draw_self(0, 0);

  auto is = [&](int px, int py, ALLEGRO_COLOR c) {
    unsigned char r, g, b, er, eg, eb;
    al_unmap_rgb(al_get_pixel(bmp, px, py), &r, &g, &b);
    al_unmap_rgb(c, &er, &eg, &eb);
    return r == er && g == eg && b == eb;
  };
  const ALLEGRO_COLOR BLACK = al_map_rgb(0, 0, 0);
  // Vertical thumb: starts 117 down, len + 1 = 145 rows; the track ends at 380.
  EXPECT_TRUE(is(390, 116, track()));
  EXPECT_TRUE(is(380, 117, thumb()));
  EXPECT_TRUE(is(399, 261, thumb()));
  EXPECT_TRUE(is(390, 262, track()));
  EXPECT_TRUE(is(390, 379, track()));
  // Horizontal thumb along the bottom.
  EXPECT_TRUE(is(116, 390, track()));
  EXPECT_TRUE(is(117, 380, thumb()));
  EXPECT_TRUE(is(261, 399, thumb()));
  EXPECT_TRUE(is(262, 390, track()));
  EXPECT_TRUE(is(379, 390, track()));
  // The corner and the view are left alone.
  EXPECT_TRUE(is(390, 390, BLACK));
  EXPECT_TRUE(is(379, 379, BLACK));
  EXPECT_TRUE(is(10, 10, BLACK));

  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(bmp);
}

TEST_F(ScrollpaneTest, ContentSmallerThanViewHasNoThumbAndNoOffset) {
  A_Scrollpane* pane = makePane(0, 0, 400, 400, 200, 100);
  pane->scrollBy(500, 500);
  pane->mouseScroll(loom::MouseEvent::wheel(0, 0, -3, -3));
  EXPECT_EQ(pane->getOffsetX(), 0);
  EXPECT_EQ(pane->getOffsetY(), 0);

  ALLEGRO_BITMAP* bmp = al_create_bitmap(400, 400);
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  pane->draw_self(0, 0);
  unsigned char r, g, b;
  for (int py : {0, 100, 379}) {
    al_unmap_rgb(al_get_pixel(bmp, 390, py), &r, &g, &b);
    EXPECT_EQ(r, 128) << "vertical track at y " << py;
  }
  for (int px : {0, 100, 379}) {
    al_unmap_rgb(al_get_pixel(bmp, px, 390), &r, &g, &b);
    EXPECT_EQ(r, 128) << "horizontal track at x " << px;
  }
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(bmp);
}

TEST_F(ScrollpaneTest, ZeroDivisorLeavesRatioUnchanged) {
  // 400 wide: view 380. Content exactly 380 gives a scroll span of 0, and a
  // 21-pixel-tall pane with no thumb gives a thumb travel of 0.
  A_Scrollpane* pane = makePane(0, 0, 400, 400, 1000, 1000);
  pane->scrollBy(310, 310);
  pane->setScrollSize(380, 380);
  pane->scrollBy(100, 100);
  pane->mouseScroll(loom::MouseEvent::wheel(0, 0, 2, 2));
  pane->setScrollSize(1000, 1000);
  EXPECT_EQ(pane->getOffsetX(), 310);
  EXPECT_EQ(pane->getOffsetY(), 310);

  pane->setHeight(21);
  pane->setScrollSize(1000, 0);
  pane->mouseDown({390, 0, 390, 0, 1});  // on the (empty) vertical thumb: drag
  pane->mouseMove({390, 10, 390, 10});
  pane->mouseUp({390, 10, 390, 10, 1});
  pane->setHeight(400);
  pane->setScrollSize(1000, 1000);
  EXPECT_EQ(pane->getOffsetY(), 310);
}

TEST_F(ScrollpaneTest, PagingMovesOnePageLessOneTileAndStopsAtTheEnds) {
  // Thumb 144 of travel 235, span 620, tile step 16 x 2 = 32 pixels.
  A_Scrollpane* pane = makePane(0, 0, 400, 400, 1000, 1000);
  pane->mouseDown({390, 300, 390, 300, 1});  // below the thumb: page down
  EXPECT_EQ(pane->getOffsetY(), 347);        // 144 / 235 x 620 = 379.9, less 32
  pane->mouseDown({390, 390, 390, 390, 1});  // again, from the corner
  EXPECT_EQ(pane->getOffsetY(), 620);
  pane->mouseDown({390, 390, 390, 390, 1});  // at the end: stays
  EXPECT_EQ(pane->getOffsetY(), 620);
  pane->mouseDown({390, 10, 390, 10, 1});  // above the thumb: page up
  EXPECT_EQ(pane->getOffsetY(), 272);      // 620 - 379.9 + 32
  pane->mouseDown({390, 10, 390, 10, 1});
  pane->mouseDown({390, 10, 390, 10, 1});
  EXPECT_EQ(pane->getOffsetY(), 0);

  pane->mouseDown({300, 390, 300, 390, 1});  // right of the horizontal thumb
  EXPECT_EQ(pane->getOffsetX(), 347);
  pane->mouseDown({10, 390, 10, 390, 1});  // left of it
  EXPECT_EQ(pane->getOffsetX(), 0);
  EXPECT_EQ(canvas->calls.size(), 0u);
}

TEST_F(ScrollpaneTest, ThumbDragFollowsPointerAtThumbRate) {
  A_Scrollpane* pane = makePane(100, 50, 400, 400, 1000, 1000);
  pane->mouseDown({390, 100, 490, 150, 1});  // on the vertical thumb (0..144)
  pane->mouseMove({-1, -1, 700, 150 + 50});  // the drag goes on off the pane
  EXPECT_EQ(pane->getOffsetY(), 131);        // 50 / 235 of 620 = 131.9
  pane->mouseMove({-1, -1, 700, 2000});
  EXPECT_EQ(pane->getOffsetY(), 620);
  pane->mouseUp({-1, -1, 700, 2000, 1});
  pane->mouseMove({10, 10, 110, 60});
  EXPECT_EQ(pane->getOffsetY(), 620);

  pane->mouseDown({100, 390, 200, 440, 1});  // horizontal thumb
  pane->mouseMove({-1, -1, 200 + 50, 0});
  EXPECT_EQ(pane->getOffsetX(), 131);
  pane->mouseUp({-1, -1, 250, 0, 1});

  // The drag's press and release never reach the content; the free move did.
  EXPECT_EQ(canvas->count(2), 0);
  EXPECT_EQ(canvas->count(1), 0);
  EXPECT_EQ(canvas->count(0), 1);
}

TEST_F(ScrollpaneTest, ContentGetsEventsShiftedByTheOffset) {
  A_Scrollpane* pane = makePane(100, 50, 400, 400, 1000, 1000);
  pane->scrollBy(310, 124);
  pane->mouseDown({10, 20, 110, 70, 3});
  pane->mouseMove({15, 25, 115, 75});
  pane->mouseUp({-1, -1, 900, 900, 3});    // released elsewhere: still told
  pane->mouseDown({-1, -1, 900, 900, 1});  // pressed elsewhere: nothing
  ASSERT_EQ(canvas->calls.size(), 3u);
  const Call& d = canvas->calls[0];
  EXPECT_EQ(d.kind, 2);
  EXPECT_EQ(d.relX, 10 + 310);
  EXPECT_EQ(d.relY, 20 + 124);
  EXPECT_EQ(d.absX, 110);
  EXPECT_EQ(d.absY, 70);
  EXPECT_EQ(d.button, 3);
  EXPECT_EQ(canvas->calls[1].relX, 15 + 310);
  EXPECT_EQ(canvas->calls[1].relY, 25 + 124);
  EXPECT_EQ(canvas->calls[2].kind, 1);
  EXPECT_EQ(canvas->calls[2].absX, 900);
}

TEST_F(ScrollpaneTest, SpaceDragPansWithoutReachingContent) {
  A_Scrollpane* pane = makePane(100, 50, 400, 400, 1000, 1000);
  pane->scrollBy(310, 310);
  pane->mouseDown({200, 200, 300, 250, 1, loom::MOD_SPACE});
  pane->mouseMove({150, 150, 250, 200});  // content follows the pointer
  EXPECT_EQ(pane->getOffsetX(), 441);     // (0.5 + 50 / 235) x 620 = 441.9
  EXPECT_EQ(pane->getOffsetY(), 441);
  pane->mouseMove({-1, -1, 300 + 500, 250 + 500});
  EXPECT_EQ(pane->getOffsetX(), 0);
  EXPECT_EQ(pane->getOffsetY(), 0);
  EXPECT_EQ(canvas->count(2), 0);
  EXPECT_EQ(canvas->count(0), 0);
  pane->mouseUp({-1, -1, 800, 750, 1});
  pane->mouseMove({10, 10, 110, 60});  // pan over: moves reach the content again
  EXPECT_EQ(pane->getOffsetY(), 0);
  EXPECT_EQ(canvas->count(0), 1);

  // Bars keep working with Space held.
  pane->mouseDown({390, 300, 490, 350, 1, loom::MOD_SPACE});
  EXPECT_EQ(pane->getOffsetY(), 347);
}

TEST_F(ScrollpaneTest, EdgeScrollingScrollsByNewExcessAndWarpsBack) {
  // Pane at (100, 50), view 380 x 380; content 380 + 512 so spans are 512.
  A_Scrollpane* pane = makePane(100, 50, 400, 400, 892, 892);
  pane->scrollBy(256, 256);

  pane->mouseMove({-1, -1, 200, 50 + 380 + 30});  // no press held: nothing
  EXPECT_EQ(pane->getOffsetY(), 256);
  EXPECT_TRUE(warps.empty());

  pane->mouseDown({100, 100, 200, 150, 1});
  pane->mouseMove({-1, -1, 200, 50 + 380 + 30});  // 30 below the view
  EXPECT_EQ(pane->getOffsetY(), 286);
  ASSERT_EQ(warps.size(), 1u);
  EXPECT_EQ(warps[0].x, 200);
  EXPECT_EQ(warps[0].y, 430);  // the view's bottom edge

  pane->mouseMove({-1, -1, 200, 50 + 380 + 40});  // no warp arrived: only the extra 10
  EXPECT_EQ(pane->getOffsetY(), 296);
  pane->mouseMove({100, 380, 200, 430});  // the warped position: nothing
  EXPECT_EQ(pane->getOffsetY(), 296);
  EXPECT_EQ(warps.size(), 2u);

  pane->mouseMove({-1, -1, 100 - 16, 150});  // 16 left of the view
  EXPECT_EQ(pane->getOffsetX(), 240);
  ASSERT_EQ(warps.size(), 3u);
  EXPECT_EQ(warps[2].x, 100);
  EXPECT_EQ(warps[2].y, 150);

  pane->mouseMove({-1, -1, 100 + 380 + 8, 150});  // straight to beyond the far side: no warp
  EXPECT_EQ(pane->getOffsetX(), 248);
  EXPECT_EQ(warps.size(), 3u);

  pane->mouseUp({-1, -1, 0, 0, 1});
  pane->mouseMove({-1, -1, 200, 50 + 380 + 90});  // released: edge scrolling over
  EXPECT_EQ(pane->getOffsetY(), 296);
  EXPECT_EQ(warps.size(), 3u);
}

TEST_F(ScrollpaneTest, WheelDirectionFollowsReverseScroll) {
  struct Case {
    bool reverse;
    int dz, dw, offsetX, offsetY;
  } cases[] = {
      {true, 1, 0, 256, 216},  // away from the user: up by 40
      {false, 1, 0, 256, 296},
      {true, 0, 1, 281, 256},  // horizontal notch: 25
      {false, 0, 1, 231, 256},
  };
  A_Scrollpane* pane = makePane(0, 0, 400, 400, 892, 892);
  for (const Case& c : cases) {
    pane->scrollBy(-10000, -10000);
    pane->scrollBy(256, 256);
    pane->setReverseWheel(c.reverse);
    pane->mouseScroll(loom::MouseEvent::wheel(0, 0, c.dz, c.dw));
    EXPECT_EQ(pane->getOffsetX(), c.offsetX) << "reverse " << c.reverse << " dw " << c.dw;
    EXPECT_EQ(pane->getOffsetY(), c.offsetY) << "reverse " << c.reverse << " dz " << c.dz;
  }
}

TEST_F(ScrollpaneTest, CanvasPaintsItselfInsideTheViewClip) {
  A_Scrollpane* pane = makePane(100, 50, 400, 300, 1000, 1000);
  pane->scrollBy(310, 0);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(640, 480);
  al_set_target_bitmap(bmp);
  al_set_clipping_rectangle(5, 6, 600, 400);

  int ax = -1, ay = -1;
  loom::determineAbsolutePosition(canvas, &ax, &ay);
  EXPECT_EQ(ax, 100);
  EXPECT_EQ(ay, 50);
  pane->draw(100, 50);

  ASSERT_EQ(canvas->paints.size(), 1u);
  const RecordingCanvas::Paint& d = canvas->paints[0];
  EXPECT_EQ(d.area.offsetX, 310);
  EXPECT_EQ(d.area.offsetY, 0);
  EXPECT_EQ(d.area.screenX, 100);
  EXPECT_EQ(d.area.screenY, 50);
  EXPECT_EQ(d.area.viewWidth, 380);
  EXPECT_EQ(d.area.viewHeight, 280);
  EXPECT_EQ(d.clipX, 100);
  EXPECT_EQ(d.clipY, 50);
  EXPECT_EQ(d.clipW, 380);
  EXPECT_EQ(d.clipH, 280);

  int cx, cy, cw, ch;
  al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
  EXPECT_EQ(cx, 5);
  EXPECT_EQ(cy, 6);
  EXPECT_EQ(cw, 600);
  EXPECT_EQ(ch, 400);
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(bmp);
}

// Only a scrollable canvas can be content (the type says so: a plain widget
// does not compile); null is refused, and the pane owns what it holds.
TEST_F(ScrollpaneTest, AddScrollableTakesOwnershipAndRefusesNull) {
  static_assert(!std::is_convertible<loom::LOOMWidget*, A_Canvas*>::value,
                "a plain widget cannot be content");
  A_Scrollpane* pane = new A_Scrollpane(track(), thumb());
  loom::addWidget(pane);
  int ax, ay;
  EXPECT_FALSE(pane->getAbsoluteChildPosition(nullptr, &ax, &ay));

  pane->addScrollable(nullptr);
  EXPECT_EQ(pane->getChild(), nullptr);
  pane->mouseDown({10, 10, 10, 10, 1});  // no content: ignored

  auto* content = new RecordingCanvas;
  pane->addScrollable(std::unique_ptr<A_Canvas>(content));
  pane->addScrollable(nullptr);
  EXPECT_EQ(pane->getChild(), content);
  EXPECT_EQ(content->getParent(), pane);

  std::unique_ptr<A_Canvas> back = pane->takeContent();
  EXPECT_EQ(back.get(), content);
  EXPECT_EQ(pane->getChild(), nullptr);
  EXPECT_EQ(content->getParent(), nullptr);
}

}  // namespace
