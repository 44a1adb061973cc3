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

  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override {
    if (!placed || w != placed) return false;
    *ax = placeX;
    *ay = placeY;
    return true;
  }
  void draw(int ax, int ay) override { add("draw", {(double)ax, (double)ay}); }
  void preDraw(int ax, int ay) override { add("preDraw", {(double)ax, (double)ay}); }
  void postDraw(int ax, int ay) override { add("postDraw", {(double)ax, (double)ay}); }
  void mouseMove(int rx, int ry, int ax, int ay) override {
    add("mouseMove", {(double)rx, (double)ry, (double)ax, (double)ay});
  }
  void mouseScroll(int z, int w, int dz, int dw) override {
    add("mouseScroll", {(double)z, (double)w, (double)dz, (double)dw});
  }
  void mouseDown(int rx, int ry, int ax, int ay, int b) override {
    add("mouseDown", {(double)rx, (double)ry, (double)ax, (double)ay, (double)b});
  }
  void mouseUp(int rx, int ry, int ax, int ay, int b) override {
    add("mouseUp", {(double)rx, (double)ry, (double)ax, (double)ay, (double)b});
  }
  void keyDown(int k) override { add("keyDown", {(double)k}); }
  void keyUp(int k) override { add("keyUp", {(double)k}); }
  bool keyChar(int k, int u) override {
    add("keyChar", {(double)k, (double)u});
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

inline ALLEGRO_EVENT keyEvent(ALLEGRO_EVENT_TYPE type, int keycode, int unichar = 0) {
  ALLEGRO_EVENT e = {};
  e.keyboard.type = type;
  e.keyboard.keycode = keycode;
  e.keyboard.unichar = unichar;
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
