// Event routing: mouse events to the chain under the pointer with everyone
// else told "elsewhere", keyboard events to every chain, the key state, and
// the conversions applied on the way in.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "test_loom_recorder.h"

using namespace loomtest;

namespace {

// A (0,0 100x100) -> AC (10,10 20x20) -> ACC (12,12 5x5); B (200,0 50x50) ->
// BC (300,0 10x10), a child placed outside its parent; O (400,0 10x10) has B
// as parent but is on no chain.
class LoomRouting : public LoomTest {
 protected:
  void SetUp() override {
    LoomTest::SetUp();
    a = add("A", 0, 0, 100, 100);
    ac = addChild(a, "AC", 10, 10, 20, 20);
    acc = addChild(ac, "ACC", 12, 12, 5, 5);
    b = add("B", 200, 0, 50, 50);
    bc = addChild(b, "BC", 300, 0, 10, 10);
    o = new Rec("O", 400, 0, 10, 10);
    o->setParent(b);
    loom::topWidgets().push_back(o);
    log().clear();
  }
  Rec *a, *ac, *acc, *b, *bc, *o;
  std::vector<Rec*> all() const { return {a, ac, acc, b, bc, o}; }
  std::vector<Rec*> chains() const { return {a, ac, acc, b, bc}; }
};

// Every widget of `chain` other than `receiver` must have heard exactly
// `op(-1,-1,x,y...)` once, and `receiver` exactly `expected`.
void expectElsewhere(const std::vector<Rec*>& chain, Rec* receiver, const std::string& op,
                     const std::string& tail) {
  for (Rec* r : chain) {
    if (r == receiver) continue;
    EXPECT_EQ(logged(r->name + "." + op),
              (std::vector<std::string>{r->name + "." + op + "(-1,-1," + tail + ")"}))
        << r->name;
  }
}

TEST_F(LoomRouting, PressGoesToInnermostWidgetUnderThePointer) {
  struct Case {
    int x, y;
    const char* receiver;
    const char* expected;
  } cases[] = {
      {13, 14, "ACC", "ACC.mouseDown(1,2,13,14,1)"},  // the child's child
      {25, 25, "AC", "AC.mouseDown(15,15,25,25,1)"},  // the child, outside its own child
      {50, 60, "A", "A.mouseDown(50,60,50,60,1)"},    // the parent, outside its child
      {305, 5, "BC", "BC.mouseDown(5,5,305,5,1)"},    // a child outside its parent
      {210, 7, "B", "B.mouseDown(10,7,210,7,1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receiver);
    log().clear();
    send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, c.x, c.y));
    Rec* receiver = nullptr;
    for (Rec* r : all())
      if (r->name == c.receiver) receiver = r;
    EXPECT_EQ(logged(std::string(c.receiver) + "."), (std::vector<std::string>{c.expected}));
    // The receiver first, then everyone else hears the press happened elsewhere.
    EXPECT_EQ(log().front(), c.expected);
    expectElsewhere(chains(), receiver, "mouseDown",
                    std::to_string(c.x) + "," + std::to_string(c.y) + ",1");
    EXPECT_TRUE(logged("O.").empty());  // on no chain: never hears routed events
  }
}

TEST_F(LoomRouting, PressOverNothingReachesEveryWidgetAndKeepsFocus) {
  a->focusable = true;
  loom::setFocus(a);
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 150, 150, 2));
  EXPECT_EQ(log().size(), all().size());
  expectElsewhere(all(), nullptr, "mouseDown", "150,150,2");
  EXPECT_EQ(loom::getFocussedWidget(), a);

  log().clear();
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 150, 150, 2));
  expectElsewhere(all(), nullptr, "mouseUp", "150,150,2");
  EXPECT_EQ(loom::getFocussedWidget(), a);
}

TEST_F(LoomRouting, PressMovesFocusToAcceptingReceiverOnly) {
  a->focusable = true;
  ac->focusable = true;
  loom::setFocus(a);
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 13, 14));  // ACC does not accept
  EXPECT_EQ(loom::getFocussedWidget(), a);
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 25, 25));
  EXPECT_EQ(loom::getFocussedWidget(), ac);
  EXPECT_TRUE(loggedOp("gainingFocus").empty());  // a press calls no focus hooks
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 50, 50));
  EXPECT_EQ(loom::getFocussedWidget(), ac);

  // O makes B the owner, but nothing on B's chain is under the pointer: no
  // receiver, so the focus is cleared and everyone hears "elsewhere".
  log().clear();
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 405, 5));
  EXPECT_EQ(loom::getFocussedWidget(), nullptr);
  expectElsewhere(chains(), nullptr, "mouseDown", "405,5,1");
}

TEST_F(LoomRouting, ReleaseRoutesLikePress) {
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 13, 14, 3));
  EXPECT_EQ(logged("ACC."), (std::vector<std::string>{"ACC.mouseUp(1,2,13,14,3)"}));
  expectElsewhere(chains(), acc, "mouseUp", "13,14,3");
  EXPECT_TRUE(loggedOp("mouseDown").empty());
}

TEST_F(LoomRouting, MoveScrollsOnlyTheReceiverEvenWithoutWheelMotion) {
  for (ALLEGRO_EVENT_TYPE type : {ALLEGRO_EVENT_MOUSE_AXES, ALLEGRO_EVENT_MOUSE_WARPED}) {
    log().clear();
    ALLEGRO_EVENT e = mouseEvent(type, 25, 25);
    e.mouse.z = 4;
    e.mouse.w = 5;
    send(e);
    EXPECT_EQ(logged("AC."),
              (std::vector<std::string>{"AC.mouseMove(15,15,25,25)", "AC.mouseScroll(4,5,0,0)"}));
    expectElsewhere(chains(), ac, "mouseMove", "25,25");
    EXPECT_EQ(loggedOp("mouseScroll").size(), 1u);
  }

  log().clear();
  ALLEGRO_EVENT e = mouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 150, 150);
  e.mouse.dz = 1;
  send(e);  // a wheel turn over nothing reaches nobody's mouseScroll
  expectElsewhere(all(), nullptr, "mouseMove", "150,150");
  EXPECT_TRUE(loggedOp("mouseScroll").empty());
}

TEST_F(LoomRouting, HandleEventConvertsToLogicalPositionsOnACopy) {
  loom::setScale(2, 2);
  ALLEGRO_EVENT e = mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 27, 29);
  loom::handleEvent(&e);
  EXPECT_EQ(logged("ACC."), (std::vector<std::string>{"ACC.mouseDown(1,2,13,14,1)"}));
  EXPECT_EQ(e.mouse.x, 27);
  EXPECT_EQ(e.mouse.y, 29);

  // The pretransformed entry takes the coordinates as they are.
  log().clear();
  loom::handleEvent_pretransformed(&e);
  EXPECT_EQ(logged("AC."), (std::vector<std::string>{"AC.mouseDown(17,19,27,29,1)"}));
}

TEST_F(LoomRouting, TouchActsAsLeftButtonAndPointer) {
  struct Case {
    ALLEGRO_EVENT_TYPE touch;
    std::string expected;
  } cases[] = {
      {ALLEGRO_EVENT_TOUCH_BEGIN, "ACC.mouseDown(1,2,13,14,1)"},
      {ALLEGRO_EVENT_TOUCH_END, "ACC.mouseUp(1,2,13,14,1)"},
      {ALLEGRO_EVENT_TOUCH_MOVE, "ACC.mouseMove(1,2,13,14)"},
  };
  for (const Case& c : cases) {
    log().clear();
    ALLEGRO_EVENT e = {};
    e.touch.type = c.touch;
    e.touch.x = 13.9f;
    e.touch.y = 14.2f;
    send(e);
    ASSERT_FALSE(logged("ACC.").empty()) << c.expected;
    EXPECT_EQ(logged("ACC.").front(), c.expected);

    loom::maybe_make_mouse_event(&e);
    EXPECT_EQ(e.mouse.x, 13);
    EXPECT_EQ(e.mouse.y, 14);
    EXPECT_EQ(e.mouse.z, 0);
    EXPECT_EQ(e.mouse.w, 0);
  }

  log().clear();
  ALLEGRO_EVENT cancel = {};
  cancel.touch.type = ALLEGRO_EVENT_TOUCH_CANCEL;
  send(cancel);
  ALLEGRO_EVENT resize = {};
  resize.type = ALLEGRO_EVENT_DISPLAY_RESIZE;
  send(resize);
  EXPECT_TRUE(log().empty());
}

TEST_F(LoomRouting, KeysReachEveryChainAndKeyStateFollows) {
  a->focusable = true;
  loom::setFocus(a);
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 305, 5));  // pointer over the other chain
  log().clear();

  send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
  EXPECT_EQ(loggedOp("keyDown"),
            (std::vector<std::string>{"A.keyDown(75)", "AC.keyDown(75)", "ACC.keyDown(75)",
                                      "B.keyDown(75)", "BC.keyDown(75)"}));
  EXPECT_TRUE(loom::isKeyDown(ALLEGRO_KEY_SPACE));
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_A));

  send(keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_SPACE));
  EXPECT_EQ(loggedOp("keyUp").size(), 5u);
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_SPACE));

  // Forgotten without telling anyone, even while still held.
  send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
  log().clear();
  loom::clearKeyState();
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_SPACE));
  EXPECT_TRUE(log().empty());
}

TEST_F(LoomRouting, KeyCodesOutsideTheTableAreHarmless) {
  for (int code : {-1, (int)ALLEGRO_KEY_MAX, 100000}) {
    send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, code));
    EXPECT_FALSE(loom::isKeyDown(code)) << code;
    send(keyEvent(ALLEGRO_EVENT_KEY_UP, code));
  }
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_MAX - 1));
}

TEST_F(LoomRouting, KeyCharStopsAtTheFirstConsumer) {
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 'a'));
  EXPECT_EQ(loggedOp("keyChar"),
            (std::vector<std::string>{"A.keyChar(1,97)", "AC.keyChar(1,97)", "ACC.keyChar(1,97)",
                                      "B.keyChar(1,97)", "BC.keyChar(1,97)"}));
  log().clear();
  ac->eatsChars = true;
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 'a'));
  EXPECT_EQ(loggedOp("keyChar"), (std::vector<std::string>{"A.keyChar(1,97)", "AC.keyChar(1,97)"}));
}

TEST_F(LoomRouting, ReleaseKeysAndButtonsTellsEveryChain) {
  send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT));
  send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A));
  send(joyButtonEvent(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, 2));
  send(joyAxisEvent(0, 1, 0.9f));
  log().clear();
  loom::releaseKeysAndButtons();
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_LSHIFT));
  EXPECT_FALSE(loom::isKeyDown(ALLEGRO_KEY_A));
  EXPECT_EQ(logged("B."), (std::vector<std::string>{"B.keyUp(1)", "B.keyUp(215)",
                                                    "B.joyAxis(0,1,0)", "B.joyButtonUp(2)"}));
  EXPECT_EQ(log().size(), 4u * 5u);

  log().clear();
  loom::releaseKeysAndButtons();  // nothing held any more
  EXPECT_TRUE(log().empty());
}

}  // namespace

// Widgets learn the modifiers from the event: key-down, key-up and mouse
// events from the keys the router has seen held (Allegro gives them no
// modifier bits), key-char events also from their own bits.
TEST_F(LoomRouting, EventsCarryTheModifiersHeldWithThem) {
  using loom::Modifiers;
  struct Step {
    ALLEGRO_EVENT event;
    Modifiers heard;  // by AC, the receiver of the mouse events at (25, 25)
  };
  const Step steps[] = {
      {mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 25, 25), loom::MOD_NONE},
      {keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LSHIFT), loom::MOD_SHIFT},
      {mouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 25, 25), loom::MOD_SHIFT},
      {keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_RCTRL), loom::MOD_SHIFT | loom::MOD_CTRL},
      {keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALTGR),
       loom::MOD_SHIFT | loom::MOD_CTRL | loom::MOD_ALT},
      {keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LSHIFT), loom::MOD_CTRL | loom::MOD_ALT},
      {mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 25, 25), loom::MOD_CTRL | loom::MOD_ALT},
      {keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_RCTRL), loom::MOD_ALT},
      {keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ALTGR), loom::MOD_NONE},
      {keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE), loom::MOD_SPACE},
      {mouseEvent(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 25, 25), loom::MOD_SPACE},
      {keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_SPACE), loom::MOD_NONE},
      // A character with Ctrl in its own bits, though the toolkit saw no Ctrl.
      {keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_O, 15, ALLEGRO_KEYMOD_CTRL), loom::MOD_CTRL},
      {keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 'A', ALLEGRO_KEYMOD_SHIFT), loom::MOD_SHIFT},
  };
  int i = 0;
  for (const Step& s : steps) {
    ac->mods = Modifiers(0xff);
    send(s.event);
    EXPECT_EQ(ac->mods.bits, s.heard.bits) << "step " << i;
    EXPECT_EQ(loom::lastModifiers().bits, s.heard.bits) << "step " << i;
    i++;
  }

  // Forgetting the keys forgets the modifiers the shell last saw.
  send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LCTRL));
  loom::clearKeyState();
  EXPECT_EQ(loom::lastModifiers(), Modifiers());
  send(mouseEvent(ALLEGRO_EVENT_MOUSE_AXES, 25, 25));
  EXPECT_EQ(ac->mods, Modifiers());
}

TEST_F(LoomRouting, KeyCharEventsCarryTheirCharacterAndRepeat) {
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_LEFT, 0, 0, true));
  EXPECT_TRUE(bc->repeat);
  send(keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_B, 'b'));
  EXPECT_FALSE(bc->repeat);
  EXPECT_EQ(logged("BC.keyChar").back(), "BC.keyChar(2,98)");
}
