// The GUI stack and the widget list: registration, push and pop, z-order
// changes, removal, the drawing pass, the per-frame update and the GUI user
// event.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "test_loom_recorder.h"

using namespace loomtest;

namespace {

// Checks the loom GUI's stack of widget lists: adding registers a widget in the topmost list, push
// covers that list with an empty one, and pop deletes the topmost widgets. The recording widgets
// write their hook calls to log(), so a test usually clears the log, runs one operation and
// compares the exact strings in order. The lists own their widgets, while a removed widget belongs
// to the test again. Focus, draw hooks and the new-widget parent are kept outside the lists, so
// the tests also check that they let go of widgets that leave. LoomDraw adds a white bitmap for
// reading pixels back.
class LoomStack : public LoomTest {};

std::vector<std::string> listNames() { return names(loom::topWidgets()); }

TEST_F(LoomStack, AddWidgetLinksToTheNewWidgetParent) {
  Rec* a = add("A", 0, 0, 1, 1);
  EXPECT_EQ(a->getParent(), nullptr);

  // Registration reads this setting when the widget is added, so it has to be set before B. The
  // link is then made in both directions.
  loom::setNewWidgetParent(a);
  Rec* b = add("B", 0, 0, 1, 1);
  EXPECT_EQ(b->getParent(), a);
  EXPECT_EQ(a->getChild(), b);

  // A widget that already has a parent keeps it, but still becomes the
  // new-widget parent's child, replacing the earlier one.
  Rec* c = new Rec("C", 0, 0, 1, 1);
  // C arrives with B as parent while A is still the new-widget parent. The two links therefore
  // disagree afterwards: C names B as its parent, yet A names C as its child.
  c->setParent(b);
  loom::addWidget(c);
  EXPECT_EQ(c->getParent(), b);
  EXPECT_EQ(a->getChild(), c);
  loom::setNewWidgetParent(nullptr);
  EXPECT_EQ(loom::getNewWidgetParent(), nullptr);
  EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(LoomStack, PushStartsAnEmptyEntryAndPopRestoresFocusAndDeletesWidgets) {
  Rec* base = add("Base", 0, 0, 10, 10);
  base->focusable = true;
  loom::setFocus(base);

  loom::push();
  EXPECT_TRUE(loom::topWidgets().empty());
  EXPECT_EQ(loom::getFocussedWidget(), nullptr);
  Rec* panel = add("Panel", 0, 0, 10, 10);
  panel->focusable = true;
  loom::setFocus(panel);
  // Only the topmost entry is hit-tested.
  EXPECT_EQ(loom::determineTopLevelOwner(5, 5), panel);

  // Cleared so that the comparison sees what pop() alone causes. The exact one-entry list rules
  // out a losingFocus or gainedFocus call on the way.
  log().clear();
  EXPECT_TRUE(loom::pop());
  EXPECT_EQ(log(), (std::vector<std::string>{"Panel.destroyed"}));  // no focus hooks either
  EXPECT_EQ(loom::getFocussedWidget(), base);
  EXPECT_EQ(listNames(), (std::vector<std::string>{"Base"}));

  // Two entries existed, one from init and one from the push, so two pops succeed and later ones
  // return false. Even then topWidgets() can be called and gives an empty list.
  EXPECT_TRUE(loom::pop());  // the entry made by init
  EXPECT_FALSE(loom::pop());
  EXPECT_FALSE(loom::pop());
  EXPECT_TRUE(loom::topWidgets().empty());
}

TEST_F(LoomStack, PoppedWidgetsLeaveNoTraceInDrawListsOrFocus) {
  loom::push();
  Rec* panel = add("Panel", 0, 0, 10, 10);
  // Panel is now known in three places besides its list. Pop deletes it, so a pointer left in one
  // of them would be followed after the delete, for instance by the draw() below.
  loom::addPreDrawWidget(panel);
  loom::addPostDrawWidget(panel);
  loom::setNewWidgetParent(panel);
  loom::pop();
  EXPECT_EQ(loom::getNewWidgetParent(), nullptr);
  // Takes "Panel.destroyed" out of the log, so that whatever is found there afterwards comes from
  // draw().
  log().clear();
  loom::draw();
  EXPECT_TRUE(log().empty());
}

TEST_F(LoomStack, InitDiscardsEveryEntry) {
  add("A", 0, 0, 1, 1);
  loom::push();
  add("B", 0, 0, 1, 1);
  log().clear();
  // Used here as a reset: the topmost entry's widgets die first, B before A, and one fresh empty
  // entry remains. That is why exactly one pop succeeds afterwards.
  loom::init(nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"B.destroyed", "A.destroyed"}));
  EXPECT_TRUE(loom::topWidgets().empty());
  EXPECT_TRUE(loom::pop());
  EXPECT_FALSE(loom::pop());
}

// The chain W1 -> W2 -> W3 among unrelated widgets X and Y, in either
// registration order of W2 and W3.
TEST_F(LoomStack, RaiseAndLowerMoveTheWholeChain) {
  // The first order has Y in the middle of the chain and the second has the chain backwards. Both
  // must end in the same lists, so the result follows the child links and not the order of
  // registration.
  const std::vector<std::vector<std::string>> orders = {{"X", "W1", "W2", "Y", "W3"},
                                                        {"W3", "X", "W2", "W1", "Y"}};
  for (const std::vector<std::string>& order : orders) {
    // Deletes the widgets of the previous round, which the list owns.
    loom::init(nullptr);
    Rec* w1 = new Rec("W1", 0, 0, 1, 1);
    Rec* w2 = new Rec("W2", 0, 0, 1, 1);
    Rec* w3 = new Rec("W3", 0, 0, 1, 1);
    Rec* x = new Rec("X", 0, 0, 1, 1);
    Rec* y = new Rec("Y", 0, 0, 1, 1);
    // The links are made by hand because the loop below fills the list directly and so bypasses
    // addWidget().
    w1->setChild(w2);
    w2->setParent(w1);
    w2->setChild(w3);
    w3->setParent(w2);
    for (const std::string& n : order)
      loom::topWidgets().push_back(n == "W1"   ? w1
                                   : n == "W2" ? w2
                                   : n == "W3" ? w3
                                   : n == "X"  ? x
                                               : y);
    SCOPED_TRACE(order[0] + " first");

    // Raising moves W1, W2 and W3 to the end in that order. Lowering moves them to the front one
    // after another, so W2 lands before W1 and W3 before W2, which leaves the chain reversed.
    w1->raise();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"X", "Y", "W1", "W2", "W3"}));
    w1->lower();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"W3", "W2", "W1", "X", "Y"}));
    // X has no child, so it moves alone and Y closes the gap.
    x->raise();
    EXPECT_EQ(listNames(), (std::vector<std::string>{"W3", "W2", "W1", "Y", "X"}));
  }
}

TEST_F(LoomStack, RaiseOfWidgetOutsideTheListStillMovesItsChain) {
  // Lives in the test function and is not added to the list, which would otherwise delete it. Its
  // chain is followed through the child link although it has no list position itself.
  Rec outside("Out", 0, 0, 1, 1);
  add("A", 0, 0, 1, 1);
  Rec* c = new Rec("C", 0, 0, 1, 1);
  outside.setChild(c);
  loom::addWidget(c);
  add("B", 0, 0, 1, 1);
  outside.raise();
  EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "B", "C"}));
  outside.lower();
  EXPECT_EQ(listNames(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(LoomStack, RemoveTakesTheChainOutAndClearsOnlyItsOwnFocus) {
  Rec* a = add("A", 0, 0, 1, 1);
  Rec* b = addChild(a, "B", 0, 0, 1, 1);
  Rec* other = add("O", 0, 0, 1, 1);
  for (Rec* r : {a, b, other}) r->focusable = true;
  loom::addPreDrawWidget(a);
  loom::addPostDrawWidget(b);
  loom::addPostDrawWidget(other);

  loom::setFocus(other);
  // The focus is on O, outside the chain A -> B, so it has to survive the removal.
  a->remove();
  EXPECT_EQ(listNames(), (std::vector<std::string>{"O"}));
  EXPECT_EQ(loom::getFocussedWidget(), other);
  // Not deleted, links intact, gone from the draw hooks.
  EXPECT_EQ(a->getChild(), b);
  EXPECT_EQ(b->getParent(), a);
  log().clear();
  loom::draw();
  EXPECT_EQ(log(), (std::vector<std::string>{"O.draw(0,0)", "O.postDraw(0,0)"}));

  // B returns to the list without A. Calling remove() on A must still follow the child link and
  // take B out.
  loom::addWidget(b);
  loom::setFocus(b);
  a->remove();  // the focused child goes with its parent
  EXPECT_EQ(loom::getFocussedWidget(), nullptr);
  EXPECT_EQ(listNames(), (std::vector<std::string>{"O"}));
  EXPECT_TRUE(logged("B.losingFocus").empty());

  // Removal handed both widgets back to the test. Deleting A leaves its child alone, so B needs
  // its own delete.
  delete a;
  delete b;
}

class LoomDraw : public LoomTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, because al_clear_to_color() paints whatever bitmap is the
    // current target.
    LoomTest::SetUp();
    al_clear_to_color(al_map_rgb(255, 255, 255));
    loom::setScreenSize(400, 300);
  }
};

TEST_F(LoomDraw, PassDrawsOldestEntryFirstAndChainsAtAbsolutePositions) {
  Rec* a = add("A", 1, 2, 10, 10);
  Rec* child = addChild(a, "AC", 0, 0, 10, 10);
  // A now reports its child at (30,40). The child itself sits at (0,0), so a logged (30,40) can
  // only come from its container.
  a->placed = child;
  a->placeX = 30;
  a->placeY = 40;
  add("B", 5, 5, 10, 10);
  // Registered in the opposite order to the drawing phases, and still the pre-draw hook comes
  // first and the post-draw hook last.
  loom::addPostDrawWidget(a);
  loom::addPreDrawWidget(child);
  loom::draw();
  EXPECT_EQ(log(), (std::vector<std::string>{"AC.preDraw(30,40)", "A.draw(1,2)", "AC.draw(30,40)",
                                             "B.draw(5,5)", "A.postDraw(1,2)"}));

  // Entries below the top are drawn first. Positions come from the top
  // entry's containers only, so a cannot place its child any more.
  loom::push();
  add("Top", 3, 3, 1, 1);
  log().clear();
  loom::draw();
  // A.postDraw follows Top.draw although A lies in the lower entry: the post-draw hooks run after
  // the lists of both entries.
  EXPECT_EQ(log(), (std::vector<std::string>{"AC.preDraw(0,0)", "A.draw(1,2)", "AC.draw(0,0)",
                                             "B.draw(5,5)", "Top.draw(3,3)", "A.postDraw(1,2)"}));

  // A hidden entry is not drawn but still receives events.
  loom::hide();
  log().clear();
  loom::draw();
  EXPECT_TRUE(logged("Top.").empty());
  // The point is Top's own origin, hence (0,0) relative to the widget, then (3,3) on the screen
  // and button 1.
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3, 3));
  EXPECT_EQ(logged("Top.mouseDown"), (std::vector<std::string>{"Top.mouseDown(0,0,3,3,1)"}));
  loom::unhide();
  log().clear();
  loom::draw();
  EXPECT_EQ(logged("Top."), (std::vector<std::string>{"Top.draw(3,3)"}));
}

TEST_F(LoomDraw, FocusRectangleOutlinesTheFocusedWidgetAndPulses) {
  FakeClock clock;
  Rec* r = add("R", 10, 20, 30, 40);
  r->focusable = true;
  struct Case {
    double time;
    unsigned char level;
  } cases[] = {{1.0, 255}, {3.0, 255}, {0.0, 0}, {2.0, 0}, {1.5, 128}, {0.5, 128}};
  // The table describes a pulse of two seconds: dark at 0 and 2, full at 1 and 3, and half way at
  // 0.5 and 1.5.
  loom::setFocus(r);
  for (const Case& c : cases) {
    clock.set(c.time);
    // Repainted white for each case. The outline has red and green at the pulse level and blue at
    // 0, so at level 255 blue is the one channel that tells it from the background.
    al_clear_to_color(al_map_rgb(255, 255, 255));
    loom::draw();
    unsigned char red, green, blue;
    al_unmap_rgb(al_get_pixel(target, 10, 20), &red, &green, &blue);
    EXPECT_NEAR(red, c.level, 1) << c.time;
    EXPECT_NEAR(green, c.level, 1) << c.time;
    EXPECT_EQ(blue, 0) << c.time;
    // R starts at (10,20) and is 30 x 40, so its last pixel is (10+30-1, 20+40-1) = (39,59).
    al_unmap_rgb(al_get_pixel(target, 39, 59), &red, &green, &blue);  // opposite corner
    EXPECT_EQ(blue, 0) << c.time;
    al_unmap_rgb(al_get_pixel(target, 25, 40), &red, &green, &blue);  // inside
    EXPECT_EQ(blue, 255) << c.time;
  }
  loom::setFocus(nullptr);
  al_clear_to_color(al_map_rgb(255, 255, 255));
  loom::draw();
  unsigned char red, green, blue;
  al_unmap_rgb(al_get_pixel(target, 10, 20), &red, &green, &blue);
  EXPECT_EQ(blue, 255);
  clock.set(0);
  EXPECT_EQ(loom::currentTimeMillis(), 0);
  // 1.2349 s is 1234.9 ms, which is cut off to 1234 and not rounded.
  clock.set(1.2349);
  EXPECT_EQ(loom::currentTimeMillis(), 1234);
}

// Reports itself from update() when asked to, and counts translations.
class Ticker : public Rec {
 public:
  using Rec::Rec;
  bool due = false;
  loom::LOOMWidget* update() override { return due ? this : Rec::update(); }
  // Logs before forwarding, so a parent's entry stands ahead of its child's.
  void translate(int dx, int dy) override {
    log().push_back(call(name, "translate", {(double)dx, (double)dy}));
    Rec::translate(dx, dy);
  }
};

TEST_F(LoomStack, UpdateReportsFirstOrEveryDueWidgetAndTranslateReachesEveryWidget) {
  Ticker* a = new Ticker("A", 0, 0, 1, 1);
  Ticker* b = new Ticker("B", 0, 0, 1, 1);
  Ticker* c = new Ticker("C", 0, 0, 1, 1);
  loom::addWidget(a);
  loom::setNewWidgetParent(a);
  loom::addWidget(b);  // a's child: a's update() passes b's result on
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(c);
  EXPECT_EQ(loom::update(), nullptr);
  EXPECT_TRUE(loom::updateAll().empty());

  b->due = true;
  c->due = true;
  // A is asked first and passes on B's answer, which ends the search. updateAll() goes on and
  // gathers B through A, B itself and then C, giving B, B, C.
  EXPECT_EQ(loom::update(), b);
  EXPECT_EQ(names(loom::updateAll()), (std::vector<std::string>{"B", "B", "C"}));

  log().clear();
  loom::translateAll(2, -3);
  // b hears it twice: as a list member and through its parent's forwarding.
  EXPECT_EQ(log(), (std::vector<std::string>{"A.translate(2,-3)", "B.translate(2,-3)",
                                             "B.translate(2,-3)", "C.translate(2,-3)"}));
}

TEST_F(LoomStack, PushEventQueuesTheGuiUserEvent) {
  // The source must be initialised before a queue can register it, and it is destroyed after the
  // queue at the end.
  al_init_user_event_source(loom::userEventSource());
  ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
  al_register_event_source(queue, loom::userEventSource());
  // Only the address matters: it has to come back unchanged in data2.
  int marker = 0;
  pushEvent(loom::LOOM_EVENT_OBJECT, &marker);
  ALLEGRO_EVENT ev;
  ASSERT_TRUE(al_get_next_event(queue, &ev));
  EXPECT_EQ(ev.type, ALLEGRO_GET_EVENT_TYPE('L', 'O', 'O', 'M'));
  EXPECT_EQ(ev.user.data1, 0);
  EXPECT_EQ(ev.user.data2, (intptr_t)&marker);
  EXPECT_FALSE(al_get_next_event(queue, &ev));
  al_destroy_event_queue(queue);
  al_destroy_user_event_source(loom::userEventSource());
}

}  // namespace
