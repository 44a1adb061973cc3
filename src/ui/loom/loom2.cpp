/*
 * Keeps a stack of widget lists, feeds Allegro events to the topmost list and draws the lists from
 * bottom to top. An event passes through fixed stages: touch becomes mouse, coordinates are
 * unscaled, key state and modifiers are updated, and only then is it routed along parent-to-child
 * chains. Pointer events go to one receiver first and are then announced to the other widgets;
 * characters and joystick repeats that no widget uses can move the focus instead. Everything
 * shares one context, so init() has to run before widgets are added, and update() has to be called
 * regularly for joystick repeats to happen.
 */
#include "ui/loom/loom2.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace loom {

// ---- Module state ----

// Everything the toolkit keeps between calls, in one object: the GUI stack
// and its registrations, the geometry and drawing settings, the focus, the
// input state, the application's settings for widgets and the test seams.
struct Context {
  // Used for moving the pointer and handed out by getDisplay(); the screen size comes from
  // Allegro's current display instead.
  ALLEGRO_DISPLAY* display = nullptr;
  std::vector<LOOM*> stack;  // index 0 is the topmost entry
  // Runs parallel to `stack`: the entry at the front is the focus to restore when the topmost list
  // is popped.
  std::vector<LOOMWidget*> stackFocus;
  LOOMWidget* currentParent = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  float x_scale = 1.0f;
  float y_scale = 1.0f;
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  // The override counts only while X is above 0; Y is then used as it stands.
  int screenSizeOverrideX = -1;
  int screenSizeOverrideY = -1;
  ALLEGRO_FONT* font = nullptr;
  bool clipSet = false;
  std::vector<LOOMWidget*> preDrawWidgets;
  std::vector<LOOMWidget*> postDrawWidgets;
  std::vector<LOOMWidget*> noWidgets;  // what topWidgets() hands out before init

  // Not owned. discard() and remove() clear it when its widget goes.
  LOOMWidget* focussedWidget = nullptr;
  std::vector<LOOMWidget*> focusOrderList;

  bool keyState[ALLEGRO_KEY_MAX] = {};
  Modifiers lastEventModifiers;
  // The serial of the last pointer event routed; never reset, so a number
  // is never given twice.
  unsigned long long lastMouseSerial = 0;
  // Only one button repeats at a time: the first one pressed, until that same button is released.
  bool joyButtonDown = false;
  int joyButtonDownNum = 0;
  int joyButtonDownCount = 0;
  double joyButtonDownTime = 0;
  bool joyAxisDown = false;
  // Remembered so that releaseKeysAndButtons() can report a centred position for the axis that was
  // held.
  int joyAxisStick = 0;
  int joyAxisAxis = 0;
  int joyAxisDownCount = 0;
  // While joyAxisDown is set, exactly one of the two directions is -1 or 1 and the other is 0.
  int joyAxisDownXdir = 0;
  int joyAxisDownYdir = 0;
  double joyAxisDownTime = 0;

  ALLEGRO_EVENT_SOURCE userEvents = {};
  ALLEGRO_MOUSE_CURSOR* pointerCursor = nullptr;

  // Test seams.
  double (*clockFn)() = nullptr;
  int (*buttonCountFn)(ALLEGRO_JOYSTICK*) = nullptr;
  void (*warpFn)(int x, int y) = nullptr;
};

namespace {

Context ctx;

const double REPEAT_DELAY_FIRST = 0.3;
const double REPEAT_DELAY_NEXT = 0.15;
// Press and release levels differ so that a stick hovering near one level doesn't press
// repeatedly: 0.6 presses, a drop to 0.3 keeps the press, and 0.2 ends it.
const float AXIS_PRESS = 0.5f;
const float AXIS_RELEASE = 0.25f;

int joystickButtons(ALLEGRO_JOYSTICK* joy) {
  return ctx.buttonCountFn ? ctx.buttonCountFn(joy) : al_get_joystick_num_buttons(joy);
}

bool validKey(int keycode) { return keycode >= 0 && keycode < ALLEGRO_KEY_MAX; }

// Handlers may raise, lower, add or remove widgets while an event is being
// delivered, so delivery loops walk a snapshot of the list.
std::vector<LOOMWidget*> snapshot() { return topWidgets(); }

// Returns a new vector, so handlers may reorder the real list while a caller loops over this one.
// Children are left out because their parents' chains reach them.
std::vector<LOOMWidget*> topLevelWidgets() {
  std::vector<LOOMWidget*> out;
  for (LOOMWidget* w : topWidgets())
    if (w && !w->getParent()) out.push_back(w);
  return out;
}

void eraseAll(std::vector<LOOMWidget*>& list, LOOMWidget* w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Deletes an entry that is no longer on the ctx.stack. No toolkit list, the focus
// or the new-widget parent is left pointing at one of its deleted widgets.
void discard(LOOM* entry) {
  // All references are dropped before the entry is deleted, because deleting it also deletes its
  // widgets and the pointers could then no longer be matched to live objects.
  for (LOOMWidget* w : entry->widgets) {
    if (!w) continue;
    eraseAll(ctx.preDrawWidgets, w);
    eraseAll(ctx.postDrawWidgets, w);
    eraseAll(ctx.focusOrderList, w);
    if (ctx.focussedWidget == w) ctx.focussedWidget = nullptr;
    if (ctx.currentParent == w) ctx.currentParent = nullptr;
  }
  delete entry;
}

void discardAll() {
  while (!ctx.stack.empty()) {
    LOOM* entry = ctx.stack.front();
    // The entry leaves the stack before its widgets are destroyed, so a lookup made during
    // destruction doesn't find it.
    ctx.stack.erase(ctx.stack.begin());
    discard(entry);
  }
  ctx.stackFocus.clear();
}

// Candidates of a directional search for one band, in widget-list order.
std::vector<LOOMWidget*> collectCandidates(LOOMWidget* from, int x1, int y1, int x2, int y2) {
  std::vector<LOOMWidget*> out;
  for (LOOMWidget* w : snapshot()) {
    if (!w) continue;
    // Containers get the chance to add children that they place themselves; the base class adds
    // none. `from` is passed along so that they can recognise the widget the search started at.
    w->addCollidingChildrenToVector(out, from, x1, y1, x2, y2);
    if (w == from || !w->acceptsFocus()) continue;
    int ax, ay;
    determineAbsolutePosition(w, &ax, &ay);
    if (checkBoxCollision(ax, ay, ax + w->getWidth(), ay + w->getHeight(), x1, y1, x2, y2))
      out.push_back(w);
  }
  return out;
}

// Compares centres, with sizes halved as integers: position 10 and size 20 give centre 20,
// position 50 and size 15 give 57, so the distance is 37.
int centreDistance(float fromPos, int fromSize, float pos, int size) {
  return (int)std::fabs((double)(fromPos + fromSize / 2) - (double)(pos + size / 2));
}

void joystickRepeatStep() {
  double t = now();
  if (ctx.joyButtonDown) {
    // With a press at 10.0 the first repeat comes on the first call after 10.3. If that call is
    // made at 10.32, the next repeat is due after 10.47. Time is counted from the actual call, so
    // a long pause yields one repeat and not a burst.
    double delay = ctx.joyButtonDownCount == 0 ? REPEAT_DELAY_FIRST : REPEAT_DELAY_NEXT;
    if (t - delay > ctx.joyButtonDownTime) {
      ctx.joyButtonDownCount++;
      ctx.joyButtonDownTime = t;
      for (LOOMWidget* w : topLevelWidgets()) w->chainJoyButtonDownRepeat(ctx.joyButtonDownNum);
    }
  }
  if (ctx.joyAxisDown) {
    double delay = ctx.joyAxisDownCount == 0 ? REPEAT_DELAY_FIRST : REPEAT_DELAY_NEXT;
    if (t - delay > ctx.joyAxisDownTime) {
      ctx.joyAxisDownCount++;
      ctx.joyAxisDownTime = t;
      // The position is rebuilt as a full -1 or 1, which is past the press level, so
      // handleJoyAxisRepeat() gets a direction even if the stick has since eased back to 0.3.
      int axis = ctx.joyAxisDownXdir != 0 ? 0 : 1;
      float pos = (float)(ctx.joyAxisDownXdir != 0 ? ctx.joyAxisDownXdir : ctx.joyAxisDownYdir);
      handleJoyAxisRepeat(0, axis, pos);
    }
  }
}

void routeMouseMove(const ALLEGRO_MOUSE_EVENT& m, Modifiers mods) {
  MouseEvent e = MouseEvent::wheel(m.z, m.w, m.dz, m.dw, mods);
  e.absX = m.x;
  e.absY = m.y;
  // Position and serial are filled in before at() or elsewhere() derives other events from this
  // one.
  e.serial = ++ctx.lastMouseSerial;
  LOOMWidget* owner = determineTopLevelOwner(m.x, m.y);
  if (owner) {
    int ox, oy;
    determineAbsolutePosition(owner, &ox, &oy);
    // Local coordinates are relative to the owner: a pointer at 130,80 over an owner at 100,50
    // becomes 30,30. The receiver that comes back is skipped in the announcement below, so it
    // doesn't hear of the move twice.
    LOOMWidget* receiver = owner->chainMouseMove(e.at(m.x - ox, m.y - oy));
    for (LOOMWidget* w : topLevelWidgets()) w->mouseMoveAll(receiver, e);
  } else {
    // With nothing under the pointer the full list is walked, children included, so no chaining is
    // needed to reach them.
    for (LOOMWidget* w : snapshot())
      if (w) w->mouseMove(e.elsewhere());
  }
}

void routeMouseButton(const ALLEGRO_MOUSE_EVENT& m, bool down, Modifiers mods) {
  MouseEvent e(-1, -1, m.x, m.y, (int)m.button, mods);
  e.serial = ++ctx.lastMouseSerial;
  LOOMWidget* owner = determineTopLevelOwner(m.x, m.y);
  if (owner) {
    int ox, oy;
    determineAbsolutePosition(owner, &ox, &oy);
    if (down) {
      LOOMWidget* receiver = owner->chainMouseDown(e.at(m.x - ox, m.y - oy));
      // A press moves the focus before the other widgets hear of it. A receiver that refuses focus
      // leaves it where it was, and a null receiver clears it. A press outside all widgets doesn't
      // touch the focus.
      setFocus(receiver);
      for (LOOMWidget* w : topLevelWidgets()) w->mouseDownAll(receiver, e);
    } else {
      LOOMWidget* receiver = owner->chainMouseUp(e.at(m.x - ox, m.y - oy));
      for (LOOMWidget* w : topLevelWidgets()) w->mouseUpAll(receiver, e);
    }
  } else {
    for (LOOMWidget* w : snapshot()) {
      if (!w) continue;
      if (down)
        w->mouseDown(e);
      else
        w->mouseUp(e);
    }
  }
}

// Widgets have first claim: the first chain that reports the character as used ends the routing.
// An unused arrow key moves the focus; other unused characters are dropped.
void routeKeyChar(const KeyEvent& e) {
  for (LOOMWidget* w : topLevelWidgets())
    if (w->chainKeyChar(e)) return;
  if (!ctx.focussedWidget) return;
  int dx = 0, dy = 0;
  switch (e.keycode) {
    case ALLEGRO_KEY_LEFT:
      dx = -1;
      break;
    case ALLEGRO_KEY_RIGHT:
      dx = 1;
      break;
    case ALLEGRO_KEY_UP:
      dy = -1;
      break;
    case ALLEGRO_KEY_DOWN:
      dy = 1;
      break;
    default:
      return;
  }
  LOOMWidget* target = getWidgetInDirection(ctx.focussedWidget, dx, dy);
  if (target) setFocusLosingGaining(target);
}

void routeJoyAxis(int stick, int axis, float pos) {
  float mag = std::fabs(pos);
  // Only the axis that made the press can end it, so the other axis of the stick returning to its
  // centre doesn't stop the repeat.
  if (stick == 0 && ctx.joyAxisDown && mag <= AXIS_RELEASE &&
      ((axis == 0 && ctx.joyAxisDownXdir != 0) || (axis == 1 && ctx.joyAxisDownYdir != 0))) {
    ctx.joyAxisDown = false;
  } else if (!ctx.joyAxisDown && mag >= AXIS_PRESS && stick == 0) {
    int dir = pos <= -AXIS_PRESS ? -1 : 1;
    ctx.joyAxisDownXdir = axis == 0 ? dir : 0;
    ctx.joyAxisDownYdir = axis == 0 ? 0 : dir;
    ctx.joyAxisDown = true;
    ctx.joyAxisStick = stick;
    ctx.joyAxisAxis = axis;
    // Counter and time are set before the first step is delivered, so that the 0.3 second delay is
    // measured from the press.
    ctx.joyAxisDownCount = 0;
    ctx.joyAxisDownTime = now();
    handleJoyAxisRepeat(stick, axis, pos);
  }
  // The raw position goes out for each axis event and each stick, whether or not it counted as a
  // press.
  for (LOOMWidget* w : topLevelWidgets()) w->chainJoyAxis(stick, axis, pos);
}

void routeJoyButtonDown(int button) {
  // A second button pressed while the first is held still reaches the widgets below, but doesn't
  // take over the repeat.
  if (!ctx.joyButtonDown) {
    ctx.joyButtonDown = true;
    ctx.joyButtonDownCount = 0;
    ctx.joyButtonDownNum = button;
    ctx.joyButtonDownTime = now();
  }
  for (LOOMWidget* w : topLevelWidgets()) w->chainJoyButtonDown(button);
  // The press counts as the first repeat, so a widget that handles only the repeat callback reacts
  // at once. The list is fetched again because the down handlers may have changed it.
  for (LOOMWidget* w : topLevelWidgets()) w->chainJoyButtonDownRepeat(button);
}

void routeJoyButtonUp(int button) {
  // The repeat isn't passed on to another button that is still held; that one has to be pressed
  // again.
  if (ctx.joyButtonDown && button == ctx.joyButtonDownNum) ctx.joyButtonDown = false;
  for (LOOMWidget* w : topLevelWidgets()) w->chainJoyButtonUp(button);
}

}  // namespace

// ---- Widget base class ----

LOOMWidget::LOOMWidget() {}

LOOMWidget::~LOOMWidget() {}

// Default layout: a child fills its parent and a widget without a parent fills the screen.
void LOOMWidget::resize_self() {
  if (parent) {
    width = (float)parent->getWidth();
    height = (float)parent->getHeight();
  } else {
    int w, h;
    getScreenSize(&w, &h);
    width = (float)w;
    height = (float)h;
  }
}

void LOOMWidget::resize_child() {
  if (child) child->resize();
}

void LOOMWidget::setX(float v) { x = v; }
void LOOMWidget::setY(float v) { y = v; }
void LOOMWidget::setWidth(int v) { width = (float)v; }
void LOOMWidget::setHeight(int v) { height = (float)v; }

// A container overrides this to state where it puts a child; false means that the given widget
// isn't placed by it. See determineAbsolutePosition().
bool LOOMWidget::getAbsoluteChildPosition(LOOMWidget*, int*, int*) { return false; }

void LOOMWidget::draw(int, int) {}
void LOOMWidget::preDraw(int, int) {}
void LOOMWidget::postDraw(int, int) {}

LOOMWidget* LOOMWidget::update() {
  if (child) return child->update();
  return nullptr;
}

void LOOMWidget::resize() {
  // The widget is sized before its child, because the child's default layout reads the parent's
  // new size.
  resize_self();
  resize_child();
}

void LOOMWidget::translate(int dx, int dy) {
  if (child) child->translate(dx, dy);
}

// The end of the list is the top: drawn last and hit first. Descendants are raised afterwards and
// so land above this widget.
void LOOMWidget::raise() {
  std::vector<LOOMWidget*>& list = topWidgets();
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) {
    list.erase(it);
    list.push_back(this);
  }
  for (LOOMWidget* w : findChildren(this)) w->raise();
}

// The descendants are moved to the front after this widget and so precede it in the list. Drawing
// still puts them over it, since chainDraw() starts at the parent.
void LOOMWidget::lower() {
  std::vector<LOOMWidget*>& list = topWidgets();
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) {
    list.erase(it);
    list.insert(list.begin(), this);
  }
  for (LOOMWidget* w : findChildren(this)) w->lower();
}

void LOOMWidget::mouseMove(const MouseEvent&) {}
void LOOMWidget::mouseScroll(const MouseEvent&) {}
void LOOMWidget::mouseDown(const MouseEvent&) {}
void LOOMWidget::mouseUp(const MouseEvent&) {}
void LOOMWidget::keyDown(const KeyEvent&) {}
void LOOMWidget::keyUp(const KeyEvent&) {}
bool LOOMWidget::keyChar(const KeyEvent&) { return false; }
void LOOMWidget::joyButtonDown(int) {}
void LOOMWidget::joyButtonDownRepeat(int) {}
void LOOMWidget::joyButtonUp(int) {}
void LOOMWidget::joyAxis(int, int, float) {}
bool LOOMWidget::joyAxisRepeat(int, int, float) { return false; }

// Announces a move along the chain to everyone but the receiver, which already had the event with
// its local position.
void LOOMWidget::mouseMoveAll(LOOMWidget* receiver, const MouseEvent& e) {
  if (this != receiver) mouseMove(e.elsewhere());
  if (child) child->mouseMoveAll(receiver, e);
}

void LOOMWidget::mouseDownAll(LOOMWidget* receiver, const MouseEvent& e) {
  if (this != receiver) mouseDown(e.elsewhere());
  if (child) child->mouseDownAll(receiver, e);
}

void LOOMWidget::mouseUpAll(LOOMWidget* receiver, const MouseEvent& e) {
  if (this != receiver) mouseUp(e.elsewhere());
  if (child) child->mouseUpAll(receiver, e);
}

// Takes the widget and its child chain out of the topmost list without deleting them. That list no
// longer owns them, so from here on the caller is responsible for their lifetime.
void LOOMWidget::remove() {
  if (!ctx.stack.empty()) eraseAll(ctx.stack.front()->widgets, this);
  eraseAll(ctx.preDrawWidgets, this);
  eraseAll(ctx.postDrawWidgets, this);
  if (child) child->remove();
  if (ctx.focussedWidget == this) setFocus(nullptr);
}

bool LOOMWidget::acceptsFocus() { return false; }

// Hands the event to the deepest child under the pointer, working out the local position afresh at
// each level from the absolute one. Once a child contains the point, its answer is final and the
// parent's own handlers aren't called.
LOOMWidget* LOOMWidget::chainMouseMove(const MouseEvent& e) {
  if (child && pointOnWidget(child, e.absX, e.absY)) {
    int cx, cy;
    determineAbsolutePosition(child, &cx, &cy);
    return child->chainMouseMove(e.at(e.absX - cx, e.absY - cy));
  }
  if (pointOnWidget(this, e.absX, e.absY)) {
    mouseMove(e);
    // Allegro reports pointer and wheel motion in the same kind of event, so both handlers run;
    // the scroll handler has to look at the wheel deltas itself.
    mouseScroll(e);
    return this;
  }
  return nullptr;
}

LOOMWidget* LOOMWidget::chainMouseDown(const MouseEvent& e) {
  if (child && pointOnWidget(child, e.absX, e.absY)) {
    int cx, cy;
    determineAbsolutePosition(child, &cx, &cy);
    return child->chainMouseDown(e.at(e.absX - cx, e.absY - cy));
  }
  if (pointOnWidget(this, e.absX, e.absY)) {
    mouseDown(e);
    return this;
  }
  return nullptr;
}

// A release goes to the widget under the pointer now, which need not be the one that took the
// press; that one learns of it through mouseUpAll().
LOOMWidget* LOOMWidget::chainMouseUp(const MouseEvent& e) {
  if (child && pointOnWidget(child, e.absX, e.absY)) {
    int cx, cy;
    determineAbsolutePosition(child, &cx, &cy);
    return child->chainMouseUp(e.at(e.absX - cx, e.absY - cy));
  }
  if (pointOnWidget(this, e.absX, e.absY)) {
    mouseUp(e);
    return this;
  }
  return nullptr;
}

// Key presses can't be consumed: the whole chain sees them, parent first. Characters differ, see
// chainKeyChar().
void LOOMWidget::chainKeyDown(const KeyEvent& e) {
  keyDown(e);
  if (child) child->chainKeyDown(e);
}

void LOOMWidget::chainKeyUp(const KeyEvent& e) {
  keyUp(e);
  if (child) child->chainKeyUp(e);
}

bool LOOMWidget::chainKeyChar(const KeyEvent& e) {
  bool used = keyChar(e);
  // The child is asked only when this widget didn't use the character, so a parent can keep keys
  // from its child.
  if (!used && child) return child->chainKeyChar(e);
  return used;
}

void LOOMWidget::chainJoyButtonDown(int button) {
  joyButtonDown(button);
  if (child) child->chainJoyButtonDown(button);
}

void LOOMWidget::chainJoyButtonDownRepeat(int button) {
  joyButtonDownRepeat(button);
  if (child) child->chainJoyButtonDownRepeat(button);
}

void LOOMWidget::chainJoyButtonUp(int button) {
  joyButtonUp(button);
  if (child) child->chainJoyButtonUp(button);
}

void LOOMWidget::chainJoyAxis(int stick, int axis, float pos) {
  joyAxis(stick, axis, pos);
  if (child) child->chainJoyAxis(stick, axis, pos);
}

bool LOOMWidget::chainJoyAxisRepeat(int stick, int axis, float pos) {
  bool used = joyAxisRepeat(stick, axis, pos);
  if (!used && child) return child->chainJoyAxisRepeat(stick, axis, pos);
  return used;
}

void LOOMWidget::chainDraw() {
  int ax, ay;
  determineAbsolutePosition(this, &ax, &ay);
  // The parent draws first so that the child appears on top of it.
  draw(ax, ay);
  if (child) child->chainDraw();
}

void LOOMWidget::losingFocus() {}
void LOOMWidget::gainingFocus() {}

void LOOMWidget::addCollidingChildrenToVector(std::vector<LOOMWidget*>&, LOOMWidget*, int, int, int,
                                              int) {}

LOOM::~LOOM() {
  std::vector<LOOMWidget*> owned;
  // The list is emptied before the widgets are destroyed, so a destructor that looks into it finds
  // no half-deleted neighbours.
  owned.swap(widgets);
  for (LOOMWidget* w : owned)
    if (w) delete w;
}

// ---- Lifecycle and registration ----

void init(ALLEGRO_DISPLAY* d) {
  ctx.display = d;
  // A repeated call starts over: the widgets of all earlier entries are deleted before the new
  // bottom entry is made.
  discardAll();
  ctx.stack.insert(ctx.stack.begin(), new LOOM());
  ctx.stackFocus.insert(ctx.stackFocus.begin(), nullptr);
  getScreenSize(&ctx.screenWidth, &ctx.screenHeight);
}

void shutdown() {
  discardAll();
  ctx.preDrawWidgets.clear();
  ctx.postDrawWidgets.clear();
}

void push() {
  ctx.stack.insert(ctx.stack.begin(), new LOOM());
  // The current focus is saved before it is cleared. Lists further down stay visible but get no
  // events, because routing looks only at the topmost one.
  ctx.stackFocus.insert(ctx.stackFocus.begin(), ctx.focussedWidget);
  setFocus(nullptr);
}

bool pop() {
  if (ctx.stack.empty()) return false;
  LOOM* entry = ctx.stack.front();
  ctx.stack.erase(ctx.stack.begin());
  // Discarding comes before the saved focus is restored: it clears a focus that belongs to the
  // popped widgets, and this clearing mustn't hit the restored one. If the saved widget no longer
  // accepts focus, setFocus() leaves things as they are.
  discard(entry);
  LOOMWidget* saved = ctx.stackFocus.empty() ? nullptr : ctx.stackFocus.front();
  setFocus(saved);
  if (!ctx.stackFocus.empty()) ctx.stackFocus.erase(ctx.stackFocus.begin());
  return true;
}

void hide() {
  // Hiding affects drawRect() alone. The entry still receives events, and registered pre-draw and
  // post-draw widgets still draw.
  if (!ctx.stack.empty()) ctx.stack.front()->hidden = true;
}

void unhide() {
  if (!ctx.stack.empty()) ctx.stack.front()->hidden = false;
}

void addWidget(LOOMWidget* w) {
  if (!w) return;
  // A parent set by the caller is kept; otherwise the new-widget parent is used. The topmost entry
  // then owns the widget and deletes it with the entry; on an empty stack nobody takes ownership.
  if (!w->getParent()) w->setParent(ctx.currentParent);
  if (ctx.currentParent) ctx.currentParent->setChild(w);
  if (!ctx.stack.empty()) ctx.stack.front()->widgets.push_back(w);
}

void setNewWidgetParent(LOOMWidget* p) { ctx.currentParent = p; }
LOOMWidget* getNewWidgetParent() { return ctx.currentParent; }
void addPreDrawWidget(LOOMWidget* w) { ctx.preDrawWidgets.push_back(w); }
void addPostDrawWidget(LOOMWidget* w) { ctx.postDrawWidgets.push_back(w); }
ALLEGRO_DISPLAY* getDisplay() { return ctx.display; }
void setFont(ALLEGRO_FONT* f) { ctx.font = f; }
ALLEGRO_FONT* getFont() { return ctx.font; }
double now() { return ctx.clockFn ? ctx.clockFn() : al_get_time(); }
int currentTimeMillis() { return (int)(now() * 1000.0); }

// Returns the live list, not a copy, so changes through the reference take effect at once. Before
// init() a spare list is handed out and emptied on each call, so nothing put into it lasts.
std::vector<LOOMWidget*>& topWidgets() {
  if (ctx.stack.empty()) {
    ctx.noWidgets.clear();
    return ctx.noWidgets;
  }
  return ctx.stack.front()->widgets;
}

void setClockForTesting(double (*nowFn)()) { ctx.clockFn = nowFn; }

ALLEGRO_EVENT_SOURCE* userEventSource() { return &ctx.userEvents; }

void setPointerCursor(ALLEGRO_MOUSE_CURSOR* cursor) { ctx.pointerCursor = cursor; }
ALLEGRO_MOUSE_CURSOR* getPointerCursor() { return ctx.pointerCursor; }

void warpPointer(int px, int py) {
  // The coordinates are passed on as given, without applying scale or offset.
  if (ctx.warpFn) {
    ctx.warpFn(px, py);
    return;
  }
  // Moving the system pointer needs a display and an installed mouse; without
  // them (no window yet, or a test) nothing moves.
  if (ctx.display && al_is_mouse_installed()) al_set_mouse_xy(ctx.display, px, py);
}

void setPointerWarpForTesting(void (*warp)(int x, int y)) { ctx.warpFn = warp; }

void setJoystickButtonCountForTesting(int (*count)(ALLEGRO_JOYSTICK*)) {
  ctx.buttonCountFn = count;
}

// ---- Geometry ----

void determineAbsolutePosition(LOOMWidget* w, int* ax, int* ay) {
  int px = 0, py = 0;
  bool placed = false;
  // Asks the other widgets of the topmost list whether they place `w`, and the first that does
  // wins. If none does, the widget's own x and y count as absolute. Each call walks the list, so
  // the cost grows with the number of widgets.
  for (LOOMWidget* other : snapshot()) {
    if (!other || other == w) continue;
    if (other->getAbsoluteChildPosition(w, &px, &py)) {
      placed = true;
      break;
    }
  }
  if (!placed) {
    px = (int)w->getX();
    py = (int)w->getY();
  }
  if (ax) *ax = px;
  if (ay) *ay = py;
}

bool pointOnWidget(LOOMWidget* w, int px, int py) {
  int ax, ay;
  determineAbsolutePosition(w, &ax, &ay);
  // Left and top edges belong to the widget, right and bottom edges don't: at x 10 with width 20
  // it covers 10 to 29, so adjoining widgets never both claim a point.
  return ax <= px && px < ax + w->getWidth() && ay <= py && py < ay + w->getHeight();
}

LOOMWidget* determineTopLevelOwner(int px, int py) {
  std::vector<LOOMWidget*> list = snapshot();
  // Walks from the end because the last entry is the topmost. The hit may be a child, so the climb
  // to the root gives the chain functions their starting point.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    LOOMWidget* w = *it;
    if (!w || !pointOnWidget(w, px, py)) continue;
    while (w->getParent()) w = w->getParent();
    return w;
  }
  return nullptr;
}

LOOMWidget* getTopLevelParent(LOOMWidget* w) {
  // A widget without a parent gives null, not itself.
  if (!w || !w->getParent()) return nullptr;
  LOOMWidget* p = w->getParent();
  while (p->getParent()) p = p->getParent();
  return p;
}

bool isDeepChild(LOOMWidget* a, LOOMWidget* b) {
  if (!b) return false;
  // Asks whether `a` lies below `b`, in that order. A widget isn't its own deep child, and a chain
  // that leads back to `b` ends the walk.
  for (LOOMWidget* c = b->getChild(); c && c != b; c = c->getChild())
    if (c == a) return true;
  return false;
}

std::vector<LOOMWidget*> findChildren(LOOMWidget* w) {
  std::vector<LOOMWidget*> out;
  for (LOOMWidget* candidate : topWidgets())
    if (candidate && isDeepChild(candidate, w)) out.push_back(candidate);
  return out;
}

bool checkBoxCollision(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  // Touching counts as a collision, unlike in pointOnWidget(): ranges 0 to 10 and 10 to 20
  // collide.
  return !(y2 < y3 || y1 > y4 || x2 < x3 || x1 > x4);
}

void centerWidget(LOOMWidget* w, int cx, int cy) {
  // A negative coordinate leaves that axis alone, so a widget can be centred in one direction
  // only. With cx 100 and width 31, x becomes 85.
  if (cx >= 0) w->setX((float)(cx - w->getWidth() / 2));
  if (cy >= 0) w->setY((float)(cy - w->getHeight() / 2));
}

void translateAll(int dx, int dy) {
  for (LOOMWidget* w : snapshot())
    if (w) w->translate(dx, dy);
}

void resize(LOOMWidget* w) {
  // The old clipping rectangle was made for the old layout and could cut off the new one.
  clearClip();
  if (w) {
    w->resize();
    return;
  }
  for (LOOMWidget* top : topLevelWidgets()) top->resize();
}

// ---- Per-frame step ----

LOOMWidget* update() {
  // Only this function advances joystick repeats; updateAll() doesn't. It also stops at the first
  // widget that returns a result, leaving the later ones for the next call.
  joystickRepeatStep();
  for (LOOMWidget* w : snapshot()) {
    if (!w) continue;
    LOOMWidget* r = w->update();
    if (r) return r;
  }
  return nullptr;
}

std::vector<LOOMWidget*> updateAll() {
  std::vector<LOOMWidget*> out;
  for (LOOMWidget* w : snapshot()) {
    if (!w) continue;
    LOOMWidget* r = w->update();
    if (r) out.push_back(r);
  }
  return out;
}

// ---- Drawing and clipping ----

void draw() {
  // Loops over a copy, so a widget may change the registrations while it draws. The order sets the
  // layers: pre-draw, the widget lists, the focus frame, and post-draw on top.
  for (LOOMWidget* w : std::vector<LOOMWidget*>(ctx.preDrawWidgets)) {
    int ax, ay;
    determineAbsolutePosition(w, &ax, &ay);
    w->preDraw(ax, ay);
  }
  int sw, sh;
  getScreenSize(&sw, &sh);
  drawRect(0, 0, sw, sh);
  if (ctx.focussedWidget && ctx.focussedWidget->getDrawFocus()) {
    int ax, ay;
    determineAbsolutePosition(ctx.focussedWidget, &ax, &ay);
    drawFocusRectangle(ax, ay, ctx.focussedWidget->getWidth(), ctx.focussedWidget->getHeight());
  }
  for (LOOMWidget* w : std::vector<LOOMWidget*>(ctx.postDrawWidgets)) {
    int ax, ay;
    determineAbsolutePosition(w, &ax, &ay);
    w->postDraw(ax, ay);
  }
}

void drawRect(int, int, int, int) {
  // Index 0 is the topmost entry, so counting down paints it last. The size is checked again
  // because a drawing widget may have shortened the stack.
  for (size_t i = ctx.stack.size(); i-- > 0;) {
    if (i >= ctx.stack.size() || ctx.stack[i]->hidden) continue;
    std::vector<LOOMWidget*> list = ctx.stack[i]->widgets;
    for (LOOMWidget* w : list)
      if (w && !w->getParent()) w->chainDraw();
  }
}

void drawFocusRectangle(int fx, int fy, int fw, int fh) {
  // Brightness rises for one second and falls for the next: a time of 0.5 and one of 1.5 both give
  // 0.5, and 1.0 gives full yellow.
  float t = (float)std::fmod(now(), 2.0);
  if (t > 1) t = 2 - t;
  al_draw_rectangle(fx + 0.5f, fy + 0.5f, fx + fw - 0.5f, fy + fh - 0.5f, al_map_rgb_f(t, t, 0), 1);
}

// Allegro's clipping rectangle ignores the current transform, so scale and translation are applied
// here by hand. With scale 1.5 and translation 5, x 10 becomes 20 and width 15 becomes 23; sizes
// are rounded up so that a partly covered last pixel isn't lost.
void setClip(int cx, int cy, int cw, int ch) {
  float tx = 0, ty = 0;
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  if (t) {
    tx = t->m[3][0];
    ty = t->m[3][1];
  }
  int x1 = (int)(cx * ctx.x_scale);
  int y1 = (int)(cy * ctx.y_scale);
  x1 = (int)(x1 + tx);
  y1 = (int)(y1 + ty);
  int w1 = (int)std::ceil(cw * ctx.x_scale);
  int h1 = (int)std::ceil(ch * ctx.y_scale);
  if (al_get_target_bitmap()) al_set_clipping_rectangle(x1, y1, w1, h1);
  ctx.clipSet = true;
}

// Narrows the request to the rectangle already in force. At scale 1 without translation, a clip of
// 0,0,100,100 and a request for 80,20,50,30 give 80,20,20,30. A request wholly outside keeps the
// old rectangle rather than an empty one.
void setClippedClip(int x, int y, int w, int h) {
  int cx, cy, cw, ch;
  getClip(&cx, &cy, &cw, &ch);
  if (!(x < cx + cw && x + w > cx && y < cy + ch && y + h > cy)) {
    setClip(cx, cy, cw, ch);
    return;
  }
  if (x < cx && cx < x + w) {
    // The size shrinks by the part cut off before the position moves; swapping the two lines would
    // subtract 0.
    w -= cx - x;
    x = cx;
  }
  if (y < cy && cy < y + h) {
    h -= cy - y;
    y = cy;
  }
  if (x < cx + cw && cx + cw < x + w) w = cx + cw - x;
  if (y < cy + ch && cy + ch < y + h) h = cy + ch - y;
  setClip(x, y, w, h);
}

void clearClip() {
  // Resets to the whole screen, not to the rectangle that applied before the last setClip().
  ctx.clipSet = false;
  int sw, sh;
  getScreenSize(&sw, &sh);
  if (al_get_target_bitmap()) al_set_clipping_rectangle(0, 0, sw, sh);
}

// Without a target bitmap all four results are 0. Each pointer may be null.
void getClip(int* cx, int* cy, int* cw, int* ch) {
  int x = 0, y = 0, w = 0, h = 0;
  if (al_get_target_bitmap()) al_get_clipping_rectangle(&x, &y, &w, &h);
  if (cx) *cx = x;
  if (cy) *cy = y;
  if (cw) *cw = w;
  if (ch) *ch = h;
}

bool isClipSet() { return ctx.clipSet; }

// ---- Screen and scale ----

void setScreenSize(int w, int h) {
  ctx.screenSizeOverrideX = w;
  ctx.screenSizeOverrideY = h;
}

void getScreenSize(int* w, int* h) {
  int rw, rh;
  if (ctx.screenSizeOverrideX > 0) {
    rw = ctx.screenSizeOverrideX;
    rh = ctx.screenSizeOverrideY;
  } else {
    ALLEGRO_DISPLAY* current = al_get_current_display();
    if (current) {
      // The back buffer is measured rather than the display. Without a current display both sizes
      // are -1, which callers have to expect.
      ALLEGRO_BITMAP* buffer = al_get_backbuffer(current);
      ctx.screenWidth = al_get_bitmap_width(buffer);
      ctx.screenHeight = al_get_bitmap_height(buffer);
    } else {
      ctx.screenWidth = -1;
      ctx.screenHeight = -1;
    }
    rw = ctx.screenWidth;
    rh = ctx.screenHeight;
  }
  if (w) *w = rw;
  if (h) *h = rh;
}

void setScale(float sx, float sy) {
  ctx.x_scale = sx;
  ctx.y_scale = sy;
}

void setOffset(float ox, float oy) {
  ctx.x_offset = ox;
  ctx.y_offset = oy;
}

void convertMousePosition(int* px, int* py) {
  int x = (int)(*px / ctx.x_scale);
  int y = (int)(*py / ctx.y_scale);
  *px = (int)(x - ctx.x_offset);
  *py = (int)(y - ctx.y_offset);
}

void bufferToScreenPos(int* px, int* py) {
  *px = (int)(*px * ctx.x_scale + ctx.x_offset);
  *py = (int)(*py * ctx.y_scale + ctx.y_offset);
}

// ---- Focus and directional navigation ----

void setFocus(LOOMWidget* w) {
  // Null clears the focus; a widget that refuses it leaves the present one in place. No focus
  // hooks are called here.
  if (!w || w->acceptsFocus()) ctx.focussedWidget = w;
}

void setFocusLosingGaining(LOOMWidget* w) {
  // Both hooks run before setFocus() decides, while the old widget still has the focus, so pass
  // only a widget that accepts focus.
  if (ctx.focussedWidget) ctx.focussedWidget->losingFocus();
  if (w) w->gainingFocus();
  setFocus(w);
}

LOOMWidget* getFocussedWidget() { return ctx.focussedWidget; }

void setFocusOrder(const std::vector<LOOMWidget*>& order) { ctx.focusOrderList = order; }

void focusNext() {
  // The starting widget and the order are copied, so hooks that change either don't disturb the
  // loop. Comparing with the start, not the current focus, keeps one call from running on to the
  // end. There is no wrap-around.
  LOOMWidget* start = ctx.focussedWidget;
  if (!start) return;
  std::vector<LOOMWidget*> order = ctx.focusOrderList;
  for (size_t i = 0; i < order.size(); i++) {
    if (order[i] != start) continue;
    if (i + 1 == order.size()) break;
    setFocusLosingGaining(order[i + 1]);
  }
}

void focusPrevious() {
  LOOMWidget* start = ctx.focussedWidget;
  if (!start) return;
  std::vector<LOOMWidget*> order = ctx.focusOrderList;
  for (size_t i = 0; i < order.size(); i++) {
    if (order[i] != start) continue;
    if (i == 0) break;
    setFocusLosingGaining(order[i - 1]);
  }
}

LOOMWidget* getWidgetInDirection(LOOMWidget* from, int dx, int dy) {
  enum Dir { LEFT, RIGHT, UP, DOWN };
  // Horizontal movement takes precedence over vertical, and 0,0 counts as down.
  Dir dir = dx < 0 ? LEFT : dx > 0 ? RIGHT : dy < 0 ? UP : DOWN;
  int fx, fy;
  determineAbsolutePosition(from, &fx, &fy);
  int fw = from->getWidth();
  int fh = from->getHeight();
  int sw, sh;
  getScreenSize(&sw, &sh);

  // Boxes as x1, y1, x2, y2.
  std::array<int, 4> band;
  int ref;
  switch (dir) {
    case LEFT:
      band = {0, fy, fx, fy + fh};
      ref = fx;
      break;
    case RIGHT:
      // The first search covers the strip level with `from`: for a widget at 100,50 sized 40 by 20
      // on a 640 wide screen, that is 140,50 to 640,70.
      band = {fx + fw, fy, sw, fy + fh};
      ref = fx + fw;
      break;
    case UP:
      band = {fx, 0, fx + fw, fy};
      ref = fy;
      break;
    default:
      band = {fx, fy + fh, fx + fw, sh};
      ref = fy + fh;
      break;
  }

  std::vector<LOOMWidget*> near = collectCandidates(from, band[0], band[1], band[2], band[3]);
  if (!near.empty()) {
    LOOMWidget* best = nullptr;
    int bestDist = 0;
    for (LOOMWidget* c : near) {
      int ax, ay;
      determineAbsolutePosition(c, &ax, &ay);
      // The edge that faces `from` is measured, so the narrowest gap wins regardless of widget
      // size. With the reference at 140, a left edge at 150 counts as 10. Equal gaps go to the
      // earlier list entry.
      int edge = dir == LEFT    ? ax + c->getWidth()
                 : dir == RIGHT ? ax
                 : dir == UP    ? ay + c->getHeight()
                                : ay;
      int dist = std::abs(ref - edge);
      if (!best || dist < bestDist) {
        best = c;
        bestDist = dist;
      }
    }
    return best;
  }

  // Nothing shares the near band: the whole half-plane beyond `from`,
  // without the line of its own edge.
  switch (dir) {
    case LEFT:
      // Moved by one pixel because checkBoxCollision() counts touching boxes; otherwise a widget
      // that only meets this edge would be found.
      band = {0, 0, fx - 1, sh};
      break;
    case RIGHT:
      band = {fx + fw + 1, 0, sw, sh};
      break;
    case UP:
      band = {0, 0, sw, fy - 1};
      break;
    default:
      band = {0, fy + fh + 1, sw, sh};
      break;
  }
  std::vector<LOOMWidget*> far = collectCandidates(from, band[0], band[1], band[2], band[3]);
  if (far.empty()) return nullptr;

  bool horizontal = dir == LEFT || dir == RIGHT;
  auto primary = [&](LOOMWidget* c) {
    return horizontal ? centreDistance(from->getX(), fw, c->getX(), c->getWidth())
                      : centreDistance(from->getY(), fh, c->getY(), c->getHeight());
  };
  auto secondary = [&](LOOMWidget* c) {
    return horizontal ? centreDistance(from->getY(), fh, c->getY(), c->getHeight())
                      : centreDistance(from->getX(), fw, c->getX(), c->getWidth());
  };
  // Distance along the direction of travel decides first, and the sideways distance only breaks
  // ties: with 60, 60 and 90, the third is out however well it is aligned.
  int bestPrimary = primary(far.front());
  for (LOOMWidget* c : far) bestPrimary = std::min(bestPrimary, primary(c));
  LOOMWidget* best = nullptr;
  int bestSecondary = 0;
  for (LOOMWidget* c : far) {
    if (primary(c) != bestPrimary) continue;
    int d = secondary(c);
    if (!best || d < bestSecondary) {
      best = c;
      bestSecondary = d;
    }
  }
  return best;
}

// Serves both the first step of a press and its repeats. Widgets may claim the step; an unclaimed
// one moves the focus if some widget has it.
void handleJoyAxisRepeat(int stick, int axis, float pos) {
  for (LOOMWidget* w : topLevelWidgets())
    if (w->chainJoyAxisRepeat(stick, axis, pos)) return;
  if (!ctx.focussedWidget) return;
  int dx = 0, dy = 0;
  int dir = pos <= -AXIS_PRESS ? -1 : pos >= AXIS_PRESS ? 1 : 0;
  if (dir == 0) return;
  if (axis == 0)
    dx = dir;
  else
    dy = dir;
  LOOMWidget* target = getWidgetInDirection(ctx.focussedWidget, dx, dy);
  if (target) setFocusLosingGaining(target);
}

// ---- Event routing and input state ----

void handleEvent(void* event) {
  // Works on a copy so that the caller's event keeps its original type and coordinates. Touches
  // are converted first, so that they are unscaled like mouse events.
  ALLEGRO_EVENT copy = *static_cast<ALLEGRO_EVENT*>(event);
  maybe_make_mouse_event(&copy);
  switch (copy.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
    case ALLEGRO_EVENT_MOUSE_WARPED:
      convertMousePosition(&copy.mouse.x, &copy.mouse.y);
      break;
    default:
      break;
  }
  handleEvent_pretransformed(&copy);
}

void handleEvent_pretransformed(void* event) {
  ALLEGRO_EVENT* e = static_cast<ALLEGRO_EVENT*>(event);
  // Axis events from a device that reports no buttons are ignored.
  if (e->type == ALLEGRO_EVENT_JOYSTICK_AXIS && e->joystick.id &&
      joystickButtons(e->joystick.id) == 0)
    return;
  // Does nothing for an event that came through handleEvent(), since that is no longer a touch. A
  // touch passed in directly is rewritten in the caller's event.
  maybe_make_mouse_event(e);
  // The key state is brought up to date first, so that the modifiers given
  // with a key event include the key itself when it is one.
  switch (e->type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
      if (validKey(e->keyboard.keycode))
        ctx.keyState[e->keyboard.keycode] = e->type == ALLEGRO_EVENT_KEY_DOWN;
      break;
    default:
      break;
  }
  switch (e->type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_WARPED:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_KEY_CHAR:
      ctx.lastEventModifiers = modifiersOf(*e);
      break;
    default:
      break;
  }
  // Built for any event type but passed on only in the key cases, so a keycode read from another
  // event's part of the union is never used.
  const KeyEvent key(e->keyboard.keycode, ctx.lastEventModifiers,
                     e->type == ALLEGRO_EVENT_KEY_CHAR ? e->keyboard.unichar : 0,
                     e->type == ALLEGRO_EVENT_KEY_CHAR && e->keyboard.repeat);
  switch (e->type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_WARPED:
      routeMouseMove(e->mouse, ctx.lastEventModifiers);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      routeMouseButton(e->mouse, true, ctx.lastEventModifiers);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      routeMouseButton(e->mouse, false, ctx.lastEventModifiers);
      break;
    case ALLEGRO_EVENT_KEY_DOWN:
      for (LOOMWidget* w : topLevelWidgets()) w->chainKeyDown(key);
      break;
    case ALLEGRO_EVENT_KEY_UP:
      for (LOOMWidget* w : topLevelWidgets()) w->chainKeyUp(key);
      break;
    case ALLEGRO_EVENT_KEY_CHAR:
      routeKeyChar(key);
      break;
    case ALLEGRO_EVENT_JOYSTICK_AXIS:
      routeJoyAxis(e->joystick.stick, e->joystick.axis, e->joystick.pos);
      break;
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
      routeJoyButtonDown(e->joystick.button);
      break;
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
      routeJoyButtonUp(e->joystick.button);
      break;
    default:
      break;
  }
}

void maybe_make_mouse_event(ALLEGRO_EVENT* e) {
  ALLEGRO_EVENT_TYPE type;
  switch (e->type) {
    case ALLEGRO_EVENT_TOUCH_BEGIN:
      type = ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
      break;
    case ALLEGRO_EVENT_TOUCH_END:
      type = ALLEGRO_EVENT_MOUSE_BUTTON_UP;
      break;
    case ALLEGRO_EVENT_TOUCH_MOVE:
      type = ALLEGRO_EVENT_MOUSE_AXES;
      break;
    default:
      return;
  }
  // The touch and mouse members overlap in the union: read everything first.
  ALLEGRO_DISPLAY* d = e->touch.display;
  int tx = (int)e->touch.x;
  int ty = (int)e->touch.y;
  int tdx = (int)e->touch.dx;
  int tdy = (int)e->touch.dy;
  double timestamp = e->touch.timestamp;
  // A touch acts as the left button; its motion becomes the pointer motion.
  e->mouse.type = type;
  e->mouse.source = nullptr;
  e->mouse.timestamp = timestamp;
  e->mouse.display = d;
  e->mouse.x = tx;
  e->mouse.y = ty;
  e->mouse.z = 0;
  e->mouse.w = 0;
  e->mouse.dx = tdx;
  e->mouse.dy = tdy;
  e->mouse.dz = 0;
  e->mouse.dw = 0;
  // Button 1 lets a touch press, drag and release through the same code as the left mouse button.
  e->mouse.button = 1;
  e->mouse.pressure = type == ALLEGRO_EVENT_MOUSE_BUTTON_UP ? 0.0f : 1.0f;
}

// The range check has to come first, as it guards the array index.
bool isKeyDown(int keycode) { return validKey(keycode) && ctx.keyState[keycode]; }

Modifiers modifiersOf(const ALLEGRO_EVENT& event) {
  unsigned bits = MOD_NONE;
  switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_KEY_CHAR: {
      const unsigned m = event.keyboard.modifiers;
      if (m & ALLEGRO_KEYMOD_SHIFT) bits |= MOD_SHIFT;
      if (m & ALLEGRO_KEYMOD_CTRL) bits |= MOD_CTRL;
      if (m & (ALLEGRO_KEYMOD_ALT | ALLEGRO_KEYMOD_ALTGR)) bits |= MOD_ALT;
      break;
    }
    default:
      break;
  }
  // Mouse events carry no modifier flags, so the tracked keys supply them; for key events both
  // sources are combined. Space comes from the tracked keys alone.
  if (isKeyDown(ALLEGRO_KEY_LSHIFT) || isKeyDown(ALLEGRO_KEY_RSHIFT)) bits |= MOD_SHIFT;
  if (isKeyDown(ALLEGRO_KEY_LCTRL) || isKeyDown(ALLEGRO_KEY_RCTRL)) bits |= MOD_CTRL;
  if (isKeyDown(ALLEGRO_KEY_ALT) || isKeyDown(ALLEGRO_KEY_ALTGR)) bits |= MOD_ALT;
  if (isKeyDown(ALLEGRO_KEY_SPACE)) bits |= MOD_SPACE;
  return Modifiers(bits);
}

Modifiers lastModifiers() { return ctx.lastEventModifiers; }

// Forgets held keys silently. Use releaseKeysAndButtons() when widgets have to see the key-up
// events.
void clearKeyState() {
  for (bool& k : ctx.keyState) k = false;
  ctx.lastEventModifiers = Modifiers();
}

void releaseKeysAndButtons() {
  ctx.lastEventModifiers = Modifiers();
  for (int k = 0; k < ALLEGRO_KEY_MAX; k++) {
    if (!ctx.keyState[k]) continue;
    // Cleared before delivery, so a key-up doesn't list its own key as a modifier, while keys not
    // yet released still count: with A and left Shift held, A goes first and still carries Shift.
    ctx.keyState[k] = false;
    for (LOOMWidget* w : topLevelWidgets())
      w->chainKeyUp(KeyEvent(k, modifiersOf(ALLEGRO_EVENT{})));
  }
  if (ctx.joyAxisDown) {
    // The position 0 sent next tells widgets that follow the raw axis that the stick is centred.
    ctx.joyAxisDown = false;
    for (LOOMWidget* w : topLevelWidgets())
      w->chainJoyAxis(ctx.joyAxisStick, ctx.joyAxisAxis, 0.0f);
  }
  if (ctx.joyButtonDown) {
    ctx.joyButtonDown = false;
    for (LOOMWidget* w : topLevelWidgets()) w->chainJoyButtonUp(ctx.joyButtonDownNum);
  }
}

// Stops repeats without telling the widgets. A held button stays quiet until it is pressed again,
// while a deflected stick starts anew with its next event past the press level.
void flush() {
  ctx.joyButtonDown = false;
  ctx.joyAxisDown = false;
}

}  // namespace loom

// `kind` is ignored. Only the pointer travels in the event, so the object has to stay alive until
// the event loop has handled it.
void pushEvent(int /*kind*/, void* object) {
  ALLEGRO_EVENT ev = {};
  ev.user.type = LOOM_EVENT_TYPE;
  ev.user.data1 = loom::LOOM_EVENT_OBJECT;
  ev.user.data2 = (intptr_t)object;
  al_emit_user_event(loom::userEventSource(), &ev, nullptr);
}
