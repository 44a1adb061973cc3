// Shared by the toolkit tests: a widget that writes every hook call it gets
// into one log, and a fixture that starts each test from a fresh toolkit.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "ui/loom/loom2.h"

namespace loomtest {

inline std::vector<std::string>& log() {
  static std::vector<std::string> entries;
  return entries;
}

inline std::string call(const std::string& name, const std::string& op,
                        std::initializer_list<double> args) {
  std::string s = name + "." + op + "(";
  bool first = true;
  for (double a : args) {
    if (!first) s += ",";
    first = false;
    s += (a == (int)a) ? std::to_string((int)a) : std::to_string(a);
  }
  return s + ")";
}

// Entries of the log that start with `prefix` (e.g. "A." or "A.mouseDown").
inline std::vector<std::string> logged(const std::string& prefix = "") {
  std::vector<std::string> out;
  for (const std::string& e : log())
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

// Entries naming one operation, whatever widget got them.
inline std::vector<std::string> loggedOp(const std::string& op) {
  std::vector<std::string> out;
  for (const std::string& e : log())
    if (e.find("." + op + "(") != std::string::npos) out.push_back(e);
  return out;
}

class Rec : public loom::LOOMWidget {
 public:
  Rec(std::string n, float px, float py, float w, float h) : name(std::move(n)) {
    x = px;
    y = py;
    width = w;
    height = h;
  }
  ~Rec() override { log().push_back(name + ".destroyed"); }

  // When set, this widget places `placed` at (placeX, placeY).
  loom::LOOMWidget* placed = nullptr;
  int placeX = 0, placeY = 0;
  bool focusable = false;
  bool eatsChars = false;
  bool eatsAxisRepeat = false;
  std::string name;
  // The modifiers of the last mouse or key event heard, and whether the last
  // key character was a repeat.
  loom::Modifiers mods;
  bool repeat = false;

  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override {
    if (!placed || w != placed) return false;
    *ax = placeX;
    *ay = placeY;
    return true;
  }
  void draw(int ax, int ay) override { add("draw", {(double)ax, (double)ay}); }
  void preDraw(int ax, int ay) override { add("preDraw", {(double)ax, (double)ay}); }
  void postDraw(int ax, int ay) override { add("postDraw", {(double)ax, (double)ay}); }
  void mouseMove(const loom::MouseEvent& e) override {
    mods = e.modifiers;
    add("mouseMove", {(double)e.relX, (double)e.relY, (double)e.absX, (double)e.absY});
  }
  void mouseScroll(const loom::MouseEvent& e) override {
    add("mouseScroll", {(double)e.z, (double)e.w, (double)e.dz, (double)e.dw});
  }
  void mouseDown(const loom::MouseEvent& e) override {
    mods = e.modifiers;
    add("mouseDown",
        {(double)e.relX, (double)e.relY, (double)e.absX, (double)e.absY, (double)e.button});
  }
  void mouseUp(const loom::MouseEvent& e) override {
    mods = e.modifiers;
    add("mouseUp",
        {(double)e.relX, (double)e.relY, (double)e.absX, (double)e.absY, (double)e.button});
  }
  void keyDown(const loom::KeyEvent& e) override {
    mods = e.modifiers;
    add("keyDown", {(double)e.keycode});
  }
  void keyUp(const loom::KeyEvent& e) override {
    mods = e.modifiers;
    add("keyUp", {(double)e.keycode});
  }
  bool keyChar(const loom::KeyEvent& e) override {
    mods = e.modifiers;
    repeat = e.repeat;
    add("keyChar", {(double)e.keycode, (double)e.unichar});
    return eatsChars;
  }
  void joyButtonDown(int b) override { add("joyButtonDown", {(double)b}); }
  void joyButtonDownRepeat(int b) override { add("joyButtonDownRepeat", {(double)b}); }
  void joyButtonUp(int b) override { add("joyButtonUp", {(double)b}); }
  void joyAxis(int s, int a, float p) override { add("joyAxis", {(double)s, (double)a, p}); }
  bool joyAxisRepeat(int s, int a, float p) override {
    add("joyAxisRepeat", {(double)s, (double)a, p});
    return eatsAxisRepeat;
  }
  bool acceptsFocus() override { return focusable; }
  void losingFocus() override { add("losingFocus", {}); }
  void gainingFocus() override { add("gainingFocus", {}); }

 private:
  void add(const std::string& op, std::initializer_list<double> args) {
    log().push_back(call(name, op, args));
  }
};

// Allegro without a display, the toolkit re-initialised and all of its
// settings and input state back at their start values for every test, and
// a memory bitmap as the drawing target.
class LoomTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
  }

  void SetUp() override {
    loom::shutdown();
    loom::init(nullptr);
    loom::setScreenSize(-1, -1);
    loom::setScale(1, 1);
    loom::setOffset(0, 0);
    loom::setNewWidgetParent(nullptr);
    loom::setFocus(nullptr);
    loom::setFocusOrder({});
    loom::clearKeyState();
    loom::flush();
    loom::setJoystickButtonCountForTesting(nullptr);
    log().clear();
    target = al_create_bitmap(400, 300);
    ASSERT_NE(target, nullptr);
    al_set_target_bitmap(target);
  }

  void TearDown() override {
    loom::setJoystickButtonCountForTesting(nullptr);
    loom::shutdown();
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
  }

  // Creates a recording widget and registers it with addWidget.
  Rec* add(const std::string& name, float x, float y, float w, float h) {
    Rec* r = new Rec(name, x, y, w, h);
    loom::addWidget(r);
    return r;
  }

  // A chain parent -> child registered the way the application builds one.
  Rec* addChild(Rec* parent, const std::string& name, float x, float y, float w, float h) {
    loom::LOOMWidget* before = loom::getNewWidgetParent();
    loom::setNewWidgetParent(parent);
    Rec* r = add(name, x, y, w, h);
    loom::setNewWidgetParent(before);
    return r;
  }

  // A memory bitmap standing in for the back buffer (400 x 300).
  ALLEGRO_BITMAP* target = nullptr;
};

inline std::vector<std::string> names(const std::vector<loom::LOOMWidget*>& ws) {
  std::vector<std::string> out;
  for (loom::LOOMWidget* w : ws) out.push_back(static_cast<Rec*>(w)->name);
  return out;
}

inline ALLEGRO_EVENT mouseEvent(ALLEGRO_EVENT_TYPE type, int x, int y, int button = 1) {
  ALLEGRO_EVENT e = {};
  e.mouse.type = type;
  e.mouse.x = x;
  e.mouse.y = y;
  e.mouse.button = (unsigned)button;
  return e;
}

inline ALLEGRO_EVENT keyEvent(ALLEGRO_EVENT_TYPE type, int keycode, int unichar = 0,
                              unsigned modifiers = 0, bool repeat = false) {
  ALLEGRO_EVENT e = {};
  e.keyboard.type = type;
  e.keyboard.keycode = keycode;
  e.keyboard.unichar = unichar;
  e.keyboard.modifiers = modifiers;
  e.keyboard.repeat = repeat;
  return e;
}

inline ALLEGRO_EVENT joyAxisEvent(int stick, int axis, float pos) {
  ALLEGRO_EVENT e = {};
  e.joystick.type = ALLEGRO_EVENT_JOYSTICK_AXIS;
  e.joystick.stick = stick;
  e.joystick.axis = axis;
  e.joystick.pos = pos;
  return e;
}

inline ALLEGRO_EVENT joyButtonEvent(ALLEGRO_EVENT_TYPE type, int button) {
  ALLEGRO_EVENT e = {};
  e.joystick.type = type;
  e.joystick.button = button;
  return e;
}

inline void send(ALLEGRO_EVENT e) { loom::handleEvent(&e); }

}  // namespace loomtest
