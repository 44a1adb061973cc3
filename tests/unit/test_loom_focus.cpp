// Focus: who may hold it, the hooks around a move, the focus order, and the
// directional search behind the arrow keys.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "test_loom_recorder.h"

using namespace loomtest;

namespace {

class LoomFocus : public LoomTest {
 protected:
  Rec* focusable(const std::string& name, float x, float y, float w, float h) {
    Rec* r = add(name, x, y, w, h);
    r->focusable = true;
    return r;
  }
};

TEST_F(LoomFocus, OnlyAcceptingWidgetsTakeTheFocus) {
  Rec* yes = focusable("Y", 0, 0, 1, 1);
  Rec* no = add("N", 0, 0, 1, 1);
  loom::setFocus(yes);
  loom::setFocus(no);
  EXPECT_EQ(loom::getFocussedWidget(), yes);
  loom::setFocus(nullptr);
  EXPECT_EQ(loom::getFocussedWidget(), nullptr);
  EXPECT_TRUE(log().empty());  // setFocus calls no hooks
}

TEST_F(LoomFocus, LosingGainingCallsBothHooksEvenWhenRefused) {
  Rec* holder = focusable("H", 0, 0, 1, 1);
  Rec* refuses = add("N", 0, 0, 1, 1);
  Rec* accepts = focusable("A", 0, 0, 1, 1);
  loom::setFocus(holder);

  loom::setFocusLosingGaining(refuses);
  EXPECT_EQ(log(), (std::vector<std::string>{"H.losingFocus()", "N.gainingFocus()"}));
  EXPECT_EQ(loom::getFocussedWidget(), holder);

  log().clear();
  loom::setFocusLosingGaining(accepts);
  EXPECT_EQ(log(), (std::vector<std::string>{"H.losingFocus()", "A.gainingFocus()"}));
  EXPECT_EQ(loom::getFocussedWidget(), accepts);

  log().clear();
  loom::setFocusLosingGaining(nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"A.losingFocus()"}));
  EXPECT_EQ(loom::getFocussedWidget(), nullptr);
}

TEST_F(LoomFocus, FocusOrderStopsAtBothEnds) {
  Rec* p = focusable("P", 0, 0, 1, 1);
  Rec* q = focusable("Q", 0, 0, 1, 1);
  Rec* r = focusable("R", 0, 0, 1, 1);
  Rec* outside = focusable("X", 0, 0, 1, 1);
  loom::setFocusOrder({p, q, r});
  struct Case {
    Rec* from;
    bool next;
    Rec* to;
  } cases[] = {{r, true, r},
               {p, false, p},
               {q, true, r},
               {q, false, p},
               {p, true, q},
               {outside, true, outside},
               {outside, false, outside},
               {nullptr, true, nullptr}};
  for (const Case& c : cases) {
    std::string label = (c.from ? c.from->name : "none") + (c.next ? " next" : " previous");
    loom::setFocus(c.from);
    if (c.next)
      loom::focusNext();
    else
      loom::focusPrevious();
    EXPECT_EQ(loom::getFocussedWidget(), c.to) << label;
  }
}

// The holder H sits at (200,100) 40 x 40 on a 400 x 300 screen.
class LoomDirection : public LoomFocus {
 protected:
  void SetUp() override {
    LoomFocus::SetUp();
    loom::setScreenSize(400, 300);
    holder = focusable("H", 200, 100, 40, 40);
  }
  std::string find(int dx, int dy) {
    loom::LOOMWidget* w = loom::getWidgetInDirection(holder, dx, dy);
    return w ? static_cast<Rec*>(w)->name : "none";
  }
  Rec* holder = nullptr;
};

TEST_F(LoomDirection, NearBandPicksTheNearestEdge) {
  focusable("Far", 100, 110, 50, 10);   // right edge 150
  focusable("Near", 150, 120, 30, 10);  // right edge 180
  add("Refuses", 185, 100, 10, 10);     // nearer, but takes no focus
  focusable("Above", 200, 10, 40, 20);
  focusable("Below", 210, 250, 10, 10);
  focusable("Right", 300, 135, 10, 50);  // overlaps the last rows
  EXPECT_EQ(find(-1, 0), "Near");
  EXPECT_EQ(find(1, 0), "Right");
  EXPECT_EQ(find(0, -1), "Above");
  EXPECT_EQ(find(0, 1), "Below");
  EXPECT_EQ(find(0, 0), "Below");  // anything but left, right and up searches down
}

TEST_F(LoomDirection, NearBandTiesGoToTheEarlierWidgetAndTouchingCounts) {
  focusable("First", 150, 100, 30, 10);
  focusable("Second", 170, 130, 10, 10);  // same right edge, 180
  EXPECT_EQ(find(-1, 0), "First");
  focusable("Touching", 180, 139, 20, 20);  // right edge on the holder's left edge
  EXPECT_EQ(find(-1, 0), "Touching");
}

TEST_F(LoomDirection, WidenedSearchOrdersByCentres) {
  // Holder centre (220, 120). Nothing shares its rows on the left.
  focusable("FarLeft", 50, 20, 20, 20);  // centre x 60
  focusable("High", 150, 10, 20, 20);    // centre x 160, y 20
  focusable("Lower", 150, 60, 20, 20);   // centre x 160, y 70: same column, nearer row
  focusable("Column", 200, 10, 10, 10);  // starts on the holder's own edge line: left out
  EXPECT_EQ(find(-1, 0), "Lower");
}

TEST_F(LoomDirection, WidenedVerticalSearchAndNothingToFind) {
  EXPECT_EQ(find(-1, 0), "none");
  // Holder centre (220, 120); the rows count first for an upward search.
  focusable("NearColumn", 150, 0, 20, 20);    // centre (160, 10): farther row
  focusable("RightAbove", 390, 10, 10, 30);   // centre (395, 25)
  focusable("RightAbove2", 380, 15, 10, 20);  // centre (385, 25): same row, nearer column
  EXPECT_EQ(find(0, -1), "RightAbove2");
  EXPECT_EQ(find(0, 1), "none");
}

// Offers one sub-item of its own that lies in every band.
class Container : public Rec {
 public:
  using Rec::Rec;
  loom::LOOMWidget* item = nullptr;
  void addCollidingChildrenToVector(std::vector<loom::LOOMWidget*>& out, loom::LOOMWidget*, int,
                                    int, int, int) override {
    out.push_back(item);
  }
};

TEST_F(LoomDirection, ContainersContributeItemsBeforeThemselves) {
  Rec item("Item", 150, 100, 30, 10);                     // right edge 180, not in the widget list
  Container* c = new Container("Box", 150, 110, 30, 10);  // same right edge
  c->focusable = true;
  c->item = &item;
  loom::addWidget(c);
  EXPECT_EQ(find(-1, 0), "Item");
}

TEST_F(LoomDirection, ArrowKeysMoveTheFocusUnlessTheCharacterIsConsumed) {
  Rec* left = focusable("L", 100, 100, 40, 40);
  Rec* below = focusable("D", 200, 200, 40, 40);
  loom::setFocus(holder);

  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT));
  EXPECT_EQ(loom::getFocussedWidget(), left);
  EXPECT_EQ(logged("H.losingFocus").size(), 1u);
  EXPECT_EQ(logged("L.gainingFocus").size(), 1u);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT));  // nothing further left
  EXPECT_EQ(loom::getFocussedWidget(), left);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_RIGHT));
  EXPECT_EQ(loom::getFocussedWidget(), holder);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_DOWN));
  EXPECT_EQ(loom::getFocussedWidget(), below);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_UP));
  EXPECT_EQ(loom::getFocussedWidget(), holder);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 'a'));
  EXPECT_EQ(loom::getFocussedWidget(), holder);
  // Key-down events never move the focus.
  send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT));
  EXPECT_EQ(loom::getFocussedWidget(), holder);

  below->eatsChars = true;
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT));
  EXPECT_EQ(loom::getFocussedWidget(), holder);

  below->eatsChars = false;
  loom::setFocus(nullptr);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT));
  EXPECT_EQ(loom::getFocussedWidget(), nullptr);
}

}  // namespace
