// The in-house widget toolkit: the widget base class, the GUI stack, geometry,
// drawing and clipping, event routing, key state and focus. All toolkit state
// lives in namespace statics; there is no toolkit object. Single-threaded.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <vector>

namespace loom {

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
  virtual void mouseMove(int relX, int relY, int absX, int absY);
  virtual void mouseScroll(int z, int w, int dz, int dw);
  virtual void mouseDown(int relX, int relY, int absX, int absY, int button);
  virtual void mouseUp(int relX, int relY, int absX, int absY, int button);
  virtual void keyDown(int keycode);
  virtual void keyUp(int keycode);
  // True when the character was consumed.
  virtual bool keyChar(int keycode, int unichar);
  virtual void joyButtonDown(int button);
  virtual void joyButtonDownRepeat(int button);
  virtual void joyButtonUp(int button);
  virtual void joyAxis(int stick, int axis, float pos);
  virtual bool joyAxisRepeat(int stick, int axis, float pos);
  virtual void mouseMoveAll(LOOMWidget* receiver, int absX, int absY);
  virtual void mouseDownAll(LOOMWidget* receiver, int absX, int absY, int button);
  virtual void mouseUpAll(LOOMWidget* receiver, int absX, int absY, int button);
  virtual void remove();
  virtual bool acceptsFocus();
  virtual LOOMWidget* chainMouseMove(int relX, int relY, int absX, int absY, int z, int w, int dz,
                                     int dw);
  virtual LOOMWidget* chainMouseDown(int relX, int relY, int absX, int absY, int button);
  virtual LOOMWidget* chainMouseUp(int relX, int relY, int absX, int absY, int button);
  virtual void chainKeyDown(int keycode);
  virtual void chainKeyUp(int keycode);
  virtual bool chainKeyChar(int keycode, int unichar);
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
void clearKeyState();
void releaseKeysAndButtons();
void flush();

}  // namespace loom
