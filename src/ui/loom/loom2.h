// The in-house widget toolkit: the widget base class, the GUI stack, geometry,
// drawing and clipping, event routing, key state and focus. All toolkit state
// lives in one loom::Context object (loom2.cpp), on which the free functions
// below work. Single-threaded.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <vector>

#include "input/modifiers.h"

namespace loom {

// The modifier keys (input/modifiers.h): the toolkit's events carry the
// same type the map document's operations take.
using ::MOD_ALT;
using ::MOD_CTRL;
using ::MOD_NONE;
using ::MOD_SHIFT;
using ::MOD_SPACE;
using ::ModifierBit;
using ::Modifiers;

// A pointer event as a widget receives it. relX, relY are relative to the
// receiving widget's top-left, or -1, -1 when the event happened elsewhere
// (outside the widget or on another widget); absX, absY are the display
// position. `button` is Allegro's button number (1 left, 2 right, 3 middle)
// for presses and releases, 0 for moves. The wheel fields are the positions
// and deltas of the wheel axes, set for moves. `serial` tells the pointer
// events the router handed on apart: each gets the next number from 1 up, and
// every delivery of one event (one press reaches a widget inside nested
// splitters several times) carries the same; an event made elsewhere has 0.
struct MouseEvent {
  int relX = -1, relY = -1;
  int absX = 0, absY = 0;
  int button = 0;
  int z = 0, w = 0, dz = 0, dw = 0;
  Modifiers modifiers;
  unsigned long long serial = 0;

  constexpr MouseEvent() = default;
  constexpr MouseEvent(int rx, int ry, int ax, int ay, int b = 0, Modifiers m = {})
      : relX(rx), relY(ry), absX(ax), absY(ay), button(b), modifiers(m) {}
  // A wheel turn: positions z, w and deltas dz, dw.
  static constexpr MouseEvent wheel(int z, int w, int dz, int dw, Modifiers m = {}) {
    MouseEvent e;
    e.z = z;
    e.w = w;
    e.dz = dz;
    e.dw = dw;
    e.modifiers = m;
    return e;
  }
  // The same event with other relative coordinates.
  constexpr MouseEvent at(int rx, int ry) const {
    MouseEvent e = *this;
    e.relX = rx;
    e.relY = ry;
    return e;
  }
  // The same event as heard by a widget it did not happen on.
  constexpr MouseEvent elsewhere() const { return at(-1, -1); }
};

// A keyboard event: the Allegro key code, the character for key-char events
// (0 otherwise), the modifiers held, and whether a key-char event is a
// repeat. Converts from a bare key code (no modifiers), so a key press reads
// as its key.
struct KeyEvent {
  int keycode = 0;
  Modifiers modifiers;
  int unichar = 0;
  bool repeat = false;

  constexpr KeyEvent() = default;
  constexpr KeyEvent(int code, Modifiers m = {}, int ch = 0, bool rep = false)  // NOLINT
      : keycode(code), modifiers(m), unichar(ch), repeat(rep) {}
};

// Base of every widget: a rectangle in display pixels, one non-owning parent
// and one non-owning child link, and the virtual hooks through which the
// toolkit delivers drawing, input, focus and layout. A widget is owned by the
// GUI stack entry whose list holds it and is deleted through the virtual
// destructor when that entry is discarded.
class LOOMWidget {
 public:
  LOOMWidget();
  // A widget is one object on screen with one owner: never copied.
  LOOMWidget(const LOOMWidget&) = delete;
  LOOMWidget& operator=(const LOOMWidget&) = delete;

  float getX() { return x; }
  float getY() { return y; }
  // Truncated toward zero.
  int getWidth() { return (int)width; }
  int getHeight() { return (int)height; }
  LOOMWidget* getParent() { return parent; }
  void setParent(LOOMWidget* p) { parent = p; }
  LOOMWidget* getChild() { return child; }
  void setChild(LOOMWidget* c) { child = c; }
  bool getDrawFocus() { return drawFocus; }
  // Takes the parent's size, or the screen size without a parent.
  void resize_self();
  void resize_child();

  virtual void setX(float v);
  virtual void setY(float v);
  virtual void setWidth(int v);
  virtual void setHeight(int v);
  // A container answers true, writing w's absolute top-left, when it places
  // w itself or through a widget it contains.
  virtual bool getAbsoluteChildPosition(LOOMWidget* w, int* ax, int* ay);
  virtual void draw(int ax, int ay);
  virtual void preDraw(int ax, int ay);
  virtual void postDraw(int ax, int ay);
  virtual LOOMWidget* update();
  virtual void resize();
  virtual void translate(int dx, int dy);
  virtual void raise();
  virtual void lower();
  virtual void mouseMove(const MouseEvent& e);
  // The wheel fields of a move that reached this widget (deltas may be 0).
  virtual void mouseScroll(const MouseEvent& e);
  virtual void mouseDown(const MouseEvent& e);
  virtual void mouseUp(const MouseEvent& e);
  virtual void keyDown(const KeyEvent& e);
  virtual void keyUp(const KeyEvent& e);
  // True when the character was consumed.
  virtual bool keyChar(const KeyEvent& e);
  virtual void joyButtonDown(int button);
  virtual void joyButtonDownRepeat(int button);
  virtual void joyButtonUp(int button);
  virtual void joyAxis(int stick, int axis, float pos);
  virtual bool joyAxisRepeat(int stick, int axis, float pos);
  // Every widget of the chain but `receiver` hears e.elsewhere().
  virtual void mouseMoveAll(LOOMWidget* receiver, const MouseEvent& e);
  virtual void mouseDownAll(LOOMWidget* receiver, const MouseEvent& e);
  virtual void mouseUpAll(LOOMWidget* receiver, const MouseEvent& e);
  virtual void remove();
  virtual bool acceptsFocus();
  // e.relX, e.relY are relative to this widget; returns the receiver.
  virtual LOOMWidget* chainMouseMove(const MouseEvent& e);
  virtual LOOMWidget* chainMouseDown(const MouseEvent& e);
  virtual LOOMWidget* chainMouseUp(const MouseEvent& e);
  virtual void chainKeyDown(const KeyEvent& e);
  virtual void chainKeyUp(const KeyEvent& e);
  virtual bool chainKeyChar(const KeyEvent& e);
  virtual void chainJoyButtonDown(int button);
  virtual void chainJoyButtonDownRepeat(int button);
  virtual void chainJoyButtonUp(int button);
  virtual void chainJoyAxis(int stick, int axis, float pos);
  virtual bool chainJoyAxisRepeat(int stick, int axis, float pos);
  virtual void chainDraw();
  virtual void losingFocus();
  virtual void gainingFocus();
  virtual void addCollidingChildrenToVector(std::vector<LOOMWidget*>& out, LOOMWidget* from, int x1,
                                            int y1, int x2, int y2);
  virtual ~LOOMWidget();

 protected:
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  LOOMWidget* parent = nullptr;
  LOOMWidget* child = nullptr;
  bool drawFocus = true;
};

// One entry of the GUI stack: an ordered widget list that it owns (drawing
// order first to last, hit-test order last to first) and a hidden flag.
struct LOOM {
  std::vector<LOOMWidget*> widgets;
  bool hidden = false;
  ~LOOM();
};

const int LOOM_EVENT_OBJECT = 0;

// ---- Lifecycle and registration ----
void init(ALLEGRO_DISPLAY* d);
void shutdown();
void push();
bool pop();
void hide();
void unhide();
void addWidget(LOOMWidget* w);
void setNewWidgetParent(LOOMWidget* p);
LOOMWidget* getNewWidgetParent();
void addPreDrawWidget(LOOMWidget* w);
void addPostDrawWidget(LOOMWidget* w);
ALLEGRO_DISPLAY* getDisplay();
void setFont(ALLEGRO_FONT* f);
ALLEGRO_FONT* getFont();
// The one clock of the toolkit, its widgets and the shell, in seconds
// (al_get_time unless a test installed its own).
double now();
int currentTimeMillis();
// The widget list of the topmost stack entry (empty before init).
std::vector<LOOMWidget*>& topWidgets();
// The application's user event source (the GUI user event, pushEvent); the
// shell initialises it with al_init_user_event_source and registers it with
// its queue.
ALLEGRO_EVENT_SOURCE* userEventSource();
}  // namespace loom

// Type of the GUI user event.
#define LOOM_EVENT_TYPE ALLEGRO_GET_EVENT_TYPE('L', 'O', 'O', 'M')

// Emits a GUI user event with data1 = LOOM_EVENT_OBJECT and data2 = object on
// loom::userEventSource(); the event loop handles it in a later turn. `kind` is
// always LOOM_EVENT_OBJECT.
void pushEvent(int kind, void* object);

namespace loom {
// The application's own pointer, which widgets that change the pointer's
// shape (the splitters over their divider) put back; may be null.
void setPointerCursor(ALLEGRO_MOUSE_CURSOR* cursor);
ALLEGRO_MOUSE_CURSOR* getPointerCursor();
// Moves the system pointer to display position (x, y) on the toolkit's
// display; nothing without a display or an installed mouse.
void warpPointer(int x, int y);
// Test seam: what warpPointer does instead; null restores the system pointer.
void setPointerWarpForTesting(void (*warp)(int x, int y));
// Test seam: the clock that now() reads, in seconds. Null restores
// al_get_time.
void setClockForTesting(double (*now)());
// Test seam: how many buttons a joystick has; null restores
// al_get_joystick_num_buttons. No device is needed to test the router.
void setJoystickButtonCountForTesting(int (*count)(ALLEGRO_JOYSTICK*));

// ---- Geometry ----
void determineAbsolutePosition(LOOMWidget* w, int* ax, int* ay);
bool pointOnWidget(LOOMWidget* w, int px, int py);
LOOMWidget* determineTopLevelOwner(int px, int py);
LOOMWidget* getTopLevelParent(LOOMWidget* w);
bool isDeepChild(LOOMWidget* a, LOOMWidget* b);
std::vector<LOOMWidget*> findChildren(LOOMWidget* w);
bool checkBoxCollision(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void centerWidget(LOOMWidget* w, int cx, int cy);
void translateAll(int dx, int dy);
void resize(LOOMWidget* w);

// ---- Per-frame step ----
LOOMWidget* update();
std::vector<LOOMWidget*> updateAll();

// ---- Drawing and clipping ----
void draw();
void drawRect(int x1, int y1, int x2, int y2);
void drawFocusRectangle(int fx, int fy, int fw, int fh);
void setClip(int cx, int cy, int cw, int ch);
void setClippedClip(int cx, int cy, int cw, int ch);
void clearClip();
void getClip(int* cx, int* cy, int* cw, int* ch);
bool isClipSet();

// ---- Screen and scale ----
void setScreenSize(int w, int h);
void getScreenSize(int* w, int* h);
void setScale(float sx, float sy);
void setOffset(float ox, float oy);
void convertMousePosition(int* px, int* py);
void bufferToScreenPos(int* px, int* py);

// ---- Focus and directional navigation ----
void setFocus(LOOMWidget* w);
void setFocusLosingGaining(LOOMWidget* w);
LOOMWidget* getFocussedWidget();
void setFocusOrder(const std::vector<LOOMWidget*>& order);
void focusNext();
void focusPrevious();
LOOMWidget* getWidgetInDirection(LOOMWidget* from, int dx, int dy);
void handleJoyAxisRepeat(int stick, int axis, float pos);

// ---- Event routing and input state ----
void handleEvent(void* event);
void handleEvent_pretransformed(void* event);
void maybe_make_mouse_event(ALLEGRO_EVENT* e);
bool isKeyDown(int keycode);
// The modifiers of `event` as the router gives them to widgets: the event's
// own modifier bits (key-char events carry them) together with the keys the
// toolkit has seen held (key-down, key-up and mouse events carry none).
Modifiers modifiersOf(const ALLEGRO_EVENT& event);
// The modifiers of the last keyboard or mouse event routed, none after
// clearKeyState() and releaseKeysAndButtons().
Modifiers lastModifiers();
void clearKeyState();
void releaseKeysAndButtons();
void flush();

}  // namespace loom
