// Toolkit geometry: sizes, layout by resize, absolute positions, hit tests,
// owner lookup, box collision, centring, clipping and coordinate conversion.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "test_loom_recorder.h"

using namespace loomtest;

namespace {

// Checks the toolkit's integer geometry, where float positions and sizes become whole pixels. The
// fixture restarts the toolkit before each test with no display, a screen override of -1, scale 1
// and offset 0, so a test first sets whatever screen size or conversion it depends on. Widgets
// made with add or addChild join the toolkit's widget lists and take part in lookups and layout,
// while the ones built on the stack are measured alone. The clip tests further down read their
// results back through getClip.
class LoomGeometry : public LoomTest {};

// The negative cases separate truncation from flooring: -0.5 gives 0 and -1.5 gives -1, where
// floor would give -1 and -2.
TEST_F(LoomGeometry, SizesTruncateTowardZero) {
  struct Case {
    float w;
    int expected;
  } cases[] = {{10.9f, 10}, {10.0f, 10}, {-0.5f, 0}, {-1.5f, -1}, {0.99f, 0}};
  for (const Case& c : cases) {
    Rec r("R", 0, 0, c.w, c.w);
    EXPECT_EQ(r.getWidth(), c.expected) << c.w;
    EXPECT_EQ(r.getHeight(), c.expected) << c.w;
  }
}

TEST_F(LoomGeometry, ScreenSizeWithoutDisplayIsMinusOneUnlessOverridden) {
  int w = 0, h = 0;
  loom::getScreenSize(&w, &h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  loom::setScreenSize(640, 480);
  loom::getScreenSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  loom::getScreenSize(nullptr, &h);  // a null out-pointer is skipped
  loom::setScreenSize(0, 480);       // an override with X <= 0 is not used
  // w still holds 640 from the earlier read, so reading -1 shows that the call wrote it and did
  // not just leave it alone.
  loom::getScreenSize(&w, &h);
  EXPECT_EQ(w, -1);
}

TEST_F(LoomGeometry, ResizeTakesParentSizeOrScreenSize) {
  // The screen differs from the parent's size, so a child that wrongly took the screen would
  // measure 640 instead of 100.
  loom::setScreenSize(640, 480);
  Rec* parent = add("P", 0, 0, 100.7f, 50.2f);
  Rec* child = addChild(parent, "C", 0, 0, 1, 1);
  child->resize();
  EXPECT_EQ(child->getWidth(), 100);
  EXPECT_EQ(child->getHeight(), 50);

  // The parent takes the screen, and passes the resize down its chain.
  parent->resize();
  EXPECT_EQ(parent->getWidth(), 640);
  EXPECT_EQ(child->getWidth(), 640);
  EXPECT_EQ(child->getHeight(), 480);

  // With the override unusable and no display, the unknown size of -1 is stored in the widget as
  // it is, so code that uses sizes after a resize can meet negative ones.
  loom::setScreenSize(-1, -1);
  parent->resize();
  EXPECT_EQ(parent->getWidth(), -1);
  EXPECT_EQ(parent->getHeight(), -1);
}

TEST_F(LoomGeometry, ResizeAllResizesEveryWidgetWithoutParent) {
  loom::setScreenSize(640, 480);
  Rec* a = add("A", 0, 0, 10, 10);
  Rec* b = add("B", 0, 0, 20, 20);
  Rec* orphanChild = new Rec("O", 0, 0, 5, 5);
  orphanChild->setParent(a);  // has a parent but is not on its chain: skipped
  // Pushed straight into the top list, so the full resize does come across this widget and has to
  // skip it because of its parent.
  loom::topWidgets().push_back(orphanChild);
  loom::resize(nullptr);
  for (Rec* r : {a, b}) {
    EXPECT_EQ(r->getWidth(), 640) << r->name;
    EXPECT_EQ(r->getHeight(), 480) << r->name;
  }
  EXPECT_EQ(orphanChild->getWidth(), 5);

  loom::resize(b);  // a single widget only
  EXPECT_EQ(b->getWidth(), 640);
}

TEST_F(LoomGeometry, AbsolutePositionAsksContainersThenFallsBackToOwnPosition) {
  Rec* inner = add("I", 7.9f, 8.2f, 10, 10);
  int ax, ay;
  loom::determineAbsolutePosition(inner, &ax, &ay);
  EXPECT_EQ(ax, 7);
  EXPECT_EQ(ay, 8);

  Rec* container = add("C", 0, 0, 100, 100);
  // From here C answers for I, and its (50, 60) wins over I's own position.
  container->placed = inner;
  container->placeX = 50;
  container->placeY = 60;
  loom::determineAbsolutePosition(inner, &ax, &ay);
  EXPECT_EQ(ax, 50);
  EXPECT_EQ(ay, 60);

  // A widget is never asked to place itself.
  container->placed = container;
  // C would answer (50, 60) for itself if asked, so the 0 can only come from its own position.
  loom::determineAbsolutePosition(container, &ax, &ay);
  EXPECT_EQ(ax, 0);
}

// The width of 5.9 counts as 5, so the widget covers columns 10 to 14 and rows 20 to 22. Column 15
// is off it, although 10 + 5.9 reaches past 15.
TEST_F(LoomGeometry, PointOnWidgetExcludesRightAndBottomEdges) {
  Rec* r = add("R", 10, 20, 5.9f, 3);
  struct Case {
    int x, y;
    bool on;
  } cases[] = {{10, 20, true},  {14, 22, true}, {15, 20, false},
               {10, 23, false}, {9, 20, false}, {10, 19, false}};
  for (const Case& c : cases)
    EXPECT_EQ(loom::pointOnWidget(r, c.x, c.y), c.on) << c.x << "," << c.y;
}

TEST_F(LoomGeometry, TopLevelOwnerIsAncestorOfLastHitWidget) {
  EXPECT_EQ(loom::determineTopLevelOwner(5, 5), nullptr);  // empty entry
  Rec* a = add("A", 0, 0, 100, 100);
  Rec* b = add("B", 50, 50, 100, 100);
  // Both descendants lie outside B's rectangle, so a hit on them shows that the search tests each
  // widget's own area and is not limited to the parent's.
  Rec* child = addChild(b, "BC", 200, 200, 10, 10);
  Rec* grandchild = addChild(child, "BCC", 300, 300, 10, 10);
  (void)grandchild;

  EXPECT_EQ(loom::determineTopLevelOwner(10, 10), a);
  EXPECT_EQ(loom::determineTopLevelOwner(60, 60), b);  // later widget wins the overlap
  EXPECT_EQ(loom::determineTopLevelOwner(305, 305), b);
  EXPECT_EQ(loom::determineTopLevelOwner(205, 205), b);
  EXPECT_EQ(loom::determineTopLevelOwner(500, 500), nullptr);
  // Raising A puts it after B in the search, so the shared point (60, 60) changes owner without
  // either widget moving.
  a->raise();
  EXPECT_EQ(loom::determineTopLevelOwner(60, 60), a);
}

TEST_F(LoomGeometry, TopLevelParentAndDeepChildren) {
  Rec* a = add("A", 0, 0, 1, 1);
  Rec* b = addChild(a, "B", 0, 0, 1, 1);
  Rec* c = addChild(b, "C", 0, 0, 1, 1);
  Rec* other = add("X", 0, 0, 1, 1);

  // A widget without a parent yields null, not itself, so callers must handle the top-level case
  // separately.
  EXPECT_EQ(loom::getTopLevelParent(a), nullptr);
  EXPECT_EQ(loom::getTopLevelParent(b), a);
  EXPECT_EQ(loom::getTopLevelParent(c), a);

  // The arguments are descendant first, then ancestor. The relation is strict: a widget is not its
  // own deep child.
  EXPECT_TRUE(loom::isDeepChild(b, a));
  EXPECT_TRUE(loom::isDeepChild(c, a));
  EXPECT_FALSE(loom::isDeepChild(a, a));
  EXPECT_FALSE(loom::isDeepChild(a, c));
  EXPECT_FALSE(loom::isDeepChild(other, a));

  EXPECT_EQ(names(loom::findChildren(a)), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(loom::findChildren(c).empty());
}

// Each box is given by two opposite corners, not by position and size. Both edges belong to the
// box, unlike in pointOnWidget: boxes ending and starting at 10 collide, and a start at 11 misses.
TEST_F(LoomGeometry, BoxCollisionIsInclusive) {
  struct Case {
    int b[8];
    bool hit;
  } cases[] = {
      {{0, 0, 10, 10, 5, 5, 15, 15}, true},      // overlap
      {{0, 0, 10, 10, 10, 10, 20, 20}, true},    // corners touch
      {{0, 0, 10, 10, 11, 0, 20, 10}, false},    // right of
      {{11, 0, 20, 10, 0, 0, 10, 10}, false},    // left of
      {{0, 0, 10, 10, 0, 11, 10, 20}, false},    // below
      {{0, 11, 10, 20, 0, 0, 10, 10}, false},    // above
      {{0, 0, 100, 100, 40, 40, 50, 50}, true},  // contains
  };
  for (const Case& c : cases) {
    const int* b = c.b;
    EXPECT_EQ(loom::checkBoxCollision(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]), c.hit)
        << b[0] << "," << b[1] << "," << b[2] << "," << b[3] << " vs " << b[4] << "," << b[5] << ","
        << b[6] << "," << b[7];
  }
}

// The halves of 31 x 21 are 15 and 10, so centring on (100, 100) gives (85, 90). A centre of 0 is
// a real position and gives (-15, -10); only a negative one leaves that axis at its old 3 or 7.
TEST_F(LoomGeometry, CenterWidgetUsesTruncatedHalvesAndSkipsNegativeAxes) {
  struct Case {
    int cx, cy;
    float ex, ey;
  } cases[] = {{100, -1, 85, 7}, {-1, 100, 3, 90}, {100, 100, 85, 90}, {0, 0, -15, -10}};
  for (const Case& c : cases) {
    Rec r("R", 3, 7, 31, 21);
    loom::centerWidget(&r, c.cx, c.cy);
    EXPECT_EQ(r.getX(), c.ex) << c.cx << "," << c.cy;
    EXPECT_EQ(r.getY(), c.ey) << c.cx << "," << c.cy;
  }
}

// Converting to logical positions divides by the scale and truncates: 11 / 2 gives 5 and 11 / 3
// gives 3. Going back multiplies, giving 10 and 9, so the round trip loses the remainder.
TEST_F(LoomGeometry, MousePositionConversions) {
  loom::setScale(2.0f, 3.0f);
  int x = 11, y = 11;
  loom::convertMousePosition(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 3);
  loom::bufferToScreenPos(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 9);

  loom::setScale(1, 1);
  loom::setOffset(2.5f, -1.5f);
  x = 10, y = 10;
  loom::convertMousePosition(&x, &y);
  EXPECT_EQ(x, 7);   // trunc(10 - 2.5)
  EXPECT_EQ(y, 11);  // trunc(10 + 1.5)
  loom::bufferToScreenPos(&x, &y);
  EXPECT_EQ(x, 9);  // trunc(7 + 2.5): not the inverse while the offset is not 0
  EXPECT_EQ(y, 9);
}

// Clipping works on the target bitmap, the fixture's 400 x 300 memory bitmap.
class LoomClip : public LoomTest {
 protected:
  static std::vector<int> clip() {
    int x, y, w, h;
    loom::getClip(&x, &y, &w, &h);
    return {x, y, w, h};
  }
};

TEST_F(LoomClip, SetClipAndClearClip) {
  // Matches the target bitmap, so the cleared clip is expected to cover it exactly.
  loom::setScreenSize(400, 300);
  EXPECT_FALSE(loom::isClipSet());
  loom::setClip(10, 20, 30, 40);
  EXPECT_TRUE(loom::isClipSet());
  EXPECT_EQ(clip(), (std::vector<int>{10, 20, 30, 40}));
  loom::clearClip();
  EXPECT_FALSE(loom::isClipSet());
  EXPECT_EQ(clip(), (std::vector<int>{0, 0, 400, 300}));

  loom::setClip(10, 20, 30, 40);
  loom::resize(nullptr);  // a layout pass starts from a cleared clip
  EXPECT_FALSE(loom::isClipSet());
  EXPECT_EQ(clip(), (std::vector<int>{0, 0, 400, 300}));
}

TEST_F(LoomClip, SetClipFollowsScaleAndTranslation) {
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  al_translate_transform(&t, 5, 7);
  // Allegro keeps the transform with the current target bitmap, so it must be in use before
  // setClip for the translation to count.
  al_use_transform(&t);
  loom::setScale(1.5f, 2.0f);
  loom::setClip(10, 10, 11, 20);
  // x = trunc(10 * 1.5) + 5, y = 20 + 7, w = ceil(16.5), h = 40
  EXPECT_EQ(clip(), (std::vector<int>{20, 27, 17, 40}));
  al_identity_transform(&t);
  al_use_transform(&t);
}

// Rectangles are x, y, width, height. The clip in force spans 10 to 110 on both axes, so a request
// from 50 to 150 leaves 50 to 110, a size of 60. When no area is shared, the old clip stays
// instead of becoming empty, so drawing meant for the rejected rectangle is not suppressed by this
// call.
TEST_F(LoomClip, ClippedClipIntersectsWithClipInForce) {
  struct Case {
    int r[4];
    std::vector<int> expected;
  } cases[] = {
      {{50, 50, 100, 100}, {50, 50, 60, 60}},    // overlaps bottom right
      {{0, 0, 50, 50}, {10, 10, 40, 40}},        // overlaps top left
      {{0, 0, 300, 300}, {10, 10, 100, 100}},    // contains the clip
      {{20, 30, 10, 10}, {20, 30, 10, 10}},      // inside the clip
      {{200, 200, 10, 10}, {10, 10, 100, 100}},  // disjoint: clip kept
      {{110, 10, 10, 10}, {10, 10, 100, 100}},   // touches the right edge only
      {{0, 50, 5, 5}, {10, 10, 100, 100}},       // left of it
  };
  for (const Case& c : cases) {
    // Set again for each case because setClippedClip replaces the clip in force; otherwise the
    // second case would be cut against the 60 x 60 result of the first.
    loom::setClip(10, 10, 100, 100);
    loom::setClippedClip(c.r[0], c.r[1], c.r[2], c.r[3]);
    EXPECT_EQ(clip(), c.expected) << c.r[0] << "," << c.r[1] << "," << c.r[2] << "," << c.r[3];
    EXPECT_TRUE(loom::isClipSet());
  }
}

}  // namespace
