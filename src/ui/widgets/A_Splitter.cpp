/*
 * Divides a rectangle into two panes and passes drawing, mouse and key events on to them. The
 * shared state is firstSize and secondSize: the setters, resize and divider drags write them,
 * while paneResize, getAbsoluteChildPosition, draw and passMouseOn derive positions from them.
 * Layout runs top down: resize takes the new size, recomputes the lengths, then has each panel
 * call back into paneResize before it resizes its content. The lengths must therefore be current
 * before the panels are resized.
 */
#include "ui/widgets/A_Splitter.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

namespace {

// Neither pane may be dragged shorter than this.
const int MIN_PANE_LENGTH = 32;

}  // namespace

// ---- A_Splitter_Panel ----

A_Splitter_Panel::A_Splitter_Panel(A_Splitter_Resizable* owner) : owner(owner) {
  x = 0;
  y = 0;
  width = 0;
  height = 0;
}

void A_Splitter_Panel::resize() {
  // The rectangle must be set before resize_child, as the content is laid out inside it. Without
  // an owner the panel keeps its old rectangle.
  if (owner) owner->paneResize(this, &x, &y, &width, &height);
  resize_child();
}

bool A_Splitter_Panel::getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) {
  if (!child) return false;
  if (w == child) {
    loom::determineAbsolutePosition(this, ax, ay);
    return true;
  }
  return child->getAbsoluteChildPosition(w, ax, ay);
}

void A_Splitter_Panel::draw(int ax, int ay) {
  int cx, cy, cw, ch;
  // The caller's clip is saved and put back at the end, so that what is drawn after this panel is
  // not cut to its rectangle.
  loom::getClip(&cx, &cy, &cw, &ch);
  loom::setClip(ax, ay, (int)width, (int)height);
  if (child) child->draw(ax, ay);
  loom::setClip(cx, cy, cw, ch);
}

void A_Splitter_Panel::postDraw(int ax, int ay) {
  int cx, cy, cw, ch;
  loom::getClip(&cx, &cy, &cw, &ch);
  loom::setClip(ax, ay, (int)width, (int)height);
  if (child) child->postDraw(ax, ay);
  loom::setClip(cx, cy, cw, ch);
}

void A_Splitter_Panel::mouseMove(const loom::MouseEvent& e) {
  if (child) child->mouseMove(e);
}

void A_Splitter_Panel::mouseDown(const loom::MouseEvent& e) {
  if (child) child->mouseDown(e);
}

void A_Splitter_Panel::mouseUp(const loom::MouseEvent& e) {
  if (child) child->mouseUp(e);
}

void A_Splitter_Panel::mouseScroll(const loom::MouseEvent& e) {
  if (child) child->mouseScroll(e);
}

void A_Splitter_Panel::translate(int, int) {}

// ---- A_Splitter ----

A_Splitter::A_Splitter(int orientation)
    : first(new A_Splitter_Panel(this)),
      second(new A_Splitter_Panel(this)),
      orientation(orientation) {
  x = 0;
  y = 0;
  width = 0;
  height = 0;
  loom::LOOMWidget* previous = loom::getNewWidgetParent();
  // The previous parent is restored after both panels are registered, or widgets added later would
  // end up under this splitter.
  loom::setNewWidgetParent(this);
  loom::addWidget(first);
  loom::addWidget(second);
  loom::setNewWidgetParent(previous);
}

void A_Splitter::setResizable(bool r) { resizable = r; }

int A_Splitter::get_div_size() { return resizable ? 5 : 0; }

// Gives -5 for a resizable splitter that has no size yet, so a caller dividing by it must check
// for a positive value.
float A_Splitter::availableLength() { return (orientation == 0 ? height : width) - get_div_size(); }

void A_Splitter::setSplitSize(int firstLen, int secondLen) {
  float len = availableLength();
  // Two given lengths are stored as they are, even if they do not fill the splitter, and ratio is
  // left alone. The next resize keeps the first and gives the second the rest.
  if (firstLen != -1 && secondLen != -1) {
    firstSize = firstLen;
    secondSize = secondLen;
    firstFixed = true;
    secondFixed = true;
    return;
  }
  if (firstLen == -1 && secondLen == -1) {
    firstSize = len / 2;
    secondSize = len - firstSize;
  } else if (firstLen == -1) {
    secondSize = secondLen;
    firstSize = len - secondLen;
    secondFixed = true;
  } else {
    // With orientation 0, a height of 605 and a divider, setSplitSize(200, -1) has len 600, so the
    // second pane gets 400 and ratio becomes 1/3.
    firstSize = firstLen;
    secondSize = len - firstLen;
    firstFixed = true;
  }
  // Before the first layout the splitter has no length; a ratio computed
  // from it would be infinite or NaN and spoil every later layout.
  if (len > 0) ratio = firstSize / len;
}

// The shares are not normalised, so a + b should be 1: a later resize takes 1 - ratio in place of
// b.
void A_Splitter::setSplitRatio(float a, float b) {
  float len = availableLength();
  firstSize = a * len;
  secondSize = b * len;
  ratio = a;
}

void A_Splitter::addToFirstPane(loom::LOOMWidget* w) {
  if (!w) return;
  loom::LOOMWidget* previous = loom::getNewWidgetParent();
  loom::setNewWidgetParent(first);
  loom::addWidget(w);
  loom::setNewWidgetParent(previous);
}

void A_Splitter::addToSecondPane(loom::LOOMWidget* w) {
  if (!w) return;
  second->setChild(w);
  w->setParent(second);
  loom::LOOMWidget* previous = loom::getNewWidgetParent();
  loom::setNewWidgetParent(second);
  loom::addWidget(w);
  loom::setNewWidgetParent(previous);
}

void A_Splitter::paneResize(loom::LOOMWidget* pane, float* px, float* py, float* pwidth,
                            float* pheight) {
  if (pane != first && pane != second) return;
  // Side by side with width 800, a divider and ratio 0.5, both lengths are 397.5. The second pane
  // starts at (int)402.5 = 402 and gets 398 pixels, reaching 800, where a truncated 397 would stop
  // at 799.
  float len = pane == first ? firstSize : secondSize;
  if (pane == second) {
    // The second pane starts on the whole pixel after the first pane and the
    // divider and runs to the far edge. Lengths taken as a share of an odd
    // length have fractions, and the truncated lengths alone would leave the
    // last column (or row) undrawn.
    len = (orientation == 0 ? height : width) - (int)(firstSize + get_div_size());
  }
  *px = 0;
  *py = 0;
  if (orientation == 0) {
    *pwidth = width;
    *pheight = len;
  } else {
    *pwidth = len;
    *pheight = height;
  }
}

bool A_Splitter::getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) {
  if (w && (w == first || w == second)) {
    int sx = 0, sy = 0;
    loom::determineAbsolutePosition(this, &sx, &sy);
    int offX = 0, offY = 0;
    // paneResize gives both panes position 0, so the second pane's offset is added here. It must
    // be truncated as it is there, or the pane would no longer end at the far edge.
    if (w == second) {
      int off = (int)(firstSize + get_div_size());
      if (orientation == 0)
        offY = off;
      else
        offX = off;
    }
    *ax = (int)(sx + offX + w->getX());
    *ay = (int)(sy + offY + w->getY());
    return true;
  }
  if (first && first->getAbsoluteChildPosition(w, ax, ay)) return true;
  if (second && second->getAbsoluteChildPosition(w, ax, ay)) return true;
  return false;
}

void A_Splitter::resize() {
  resize_self();
  // The stored length is passed back in so that the other pane absorbs the change of size. When
  // both are fixed, the first one wins.
  if (firstFixed)
    setSplitSize((int)firstSize, -1);
  else if (secondFixed)
    setSplitSize(-1, (int)secondSize);
  else
    setSplitRatio(ratio, 1 - ratio);
  first->resize();
  second->resize();
}

void A_Splitter::translate(int, int) { resize(); }

void A_Splitter::draw(int ax, int ay) {
  int px = 0, py = 0;
  loom::determineAbsolutePosition(first, &px, &py);
  first->draw(px, py);
  loom::determineAbsolutePosition(second, &px, &py);
  second->draw(px, py);
  if (!resizable) return;
  int cx, cy, cw, ch;
  loom::getClip(&cx, &cy, &cw, &ch);
  loom::clearClip();
  ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
  for (int i = 0; i < get_div_size(); i++) {
    if (orientation == 0) {
      // The half pixel puts each line on the centre of a pixel row: with ay 0, firstSize 200 gives
      // 200.5 to 204.5, which fills rows 200 to 204.
      float ly = ay + firstSize + 0.5f + i;
      al_draw_line(ax, ly, ax + width, ly, black, 1);
    } else {
      float lx = ax + firstSize + 0.5f + i;
      al_draw_line(lx, ay, lx, ay + height, black, 1);
    }
  }
  loom::setClip(cx, cy, cw, ch);
}

void A_Splitter::chainDraw() {
  int ax = 0, ay = 0;
  loom::determineAbsolutePosition(this, &ax, &ay);
  draw(ax, ay);
}

void A_Splitter::postDraw(int ax, int ay) {
  first->postDraw(ax, ay);
  float off = firstSize + get_div_size();
  if (orientation == 0)
    second->postDraw(ax, (int)(ay + off));
  else
    second->postDraw((int)(ax + off), ay);
}

void A_Splitter::mouseMove(const loom::MouseEvent& e) { passMouseOn(MouseKind::move, e); }

void A_Splitter::mouseDown(const loom::MouseEvent& e) { passMouseOn(MouseKind::press, e); }

void A_Splitter::mouseUp(const loom::MouseEvent& e) { passMouseOn(MouseKind::release, e); }

void A_Splitter::mouseScroll(const loom::MouseEvent& e) {
  // The wheel event carries no position; without a mouse driver (no display)
  // there is no pointer to route by.
  if (!parent || !al_is_mouse_installed()) return;
  ALLEGRO_MOUSE_STATE state;
  al_get_mouse_state(&state);
  int px = 0, py = 0;
  loom::determineAbsolutePosition(parent, &px, &py);
  loom::MouseEvent at = e.at(state.x - px, state.y - py);
  at.absX = state.x;
  at.absY = state.y;
  passMouseOn(MouseKind::wheel, at);
}

void A_Splitter::passMouseOn(MouseKind kind, const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY;
  int div = get_div_size();
  int along = orientation == 0 ? relY : relX;
  loom::LOOMWidget* target;
  // A running drag keeps the pointer for the divider even over a pane. Otherwise, with firstSize
  // 200 and a divider of 5, positions up to 199 go to the first pane, 200 to 204 to the divider,
  // and 205 becomes 0 in the second pane.
  if (dragging)
    target = this;
  else if (along < firstSize)
    target = first;
  else if (along >= firstSize + div)
    target = second;
  else
    target = this;

  // The divider itself works on absolute positions.
  int firstX = -1, firstY = -1, secondX = -1, secondY = -1;
  if (target == first) {
    firstX = relX;
    firstY = relY;
  } else if (target == second) {
    int shift = (int)(firstSize + div);
    secondX = orientation == 0 ? relX : relX - shift;
    secondY = orientation == 0 ? relY - shift : relY;
  }

  switch (kind) {
    case MouseKind::wheel:
      if (target == first)
        first->mouseScroll(e.at(firstX, firstY));
      else if (target == second)
        second->mouseScroll(e.at(secondX, secondY));
      break;
    case MouseKind::move:
      // Both panes get the move, so that the one the pointer has left sees -1 and can drop its
      // hover state.
      dividerMouseMove(e.absX, e.absY);
      first->mouseMove(e.at(firstX, firstY));
      second->mouseMove(e.at(secondX, secondY));
      break;
    case MouseKind::release:
      // The target was chosen before the drag ends here, so the release that drops the divider
      // reaches both panes as (-1, -1).
      dividerMouseUp();
      first->mouseUp(e.at(firstX, firstY));
      second->mouseUp(e.at(secondX, secondY));
      break;
    case MouseKind::press:
      dividerMouseDown(e.absX, e.absY);
      first->mouseDown(e.at(firstX, firstY));
      second->mouseDown(e.at(secondX, secondY));
      break;
  }
}

bool A_Splitter::onDivider(int absX, int absY) {
  int div = get_div_size();
  if (div == 0) return false;
  int sx = 0, sy = 0;
  loom::determineAbsolutePosition(this, &sx, &sy);
  if (orientation == 0)
    return sx <= absX && absX < sx + width && sy + firstSize <= absY && absY < sy + firstSize + div;
  return sy <= absY && absY < sy + height && sx + firstSize <= absX && absX < sx + firstSize + div;
}

void A_Splitter::dividerMouseDown(int absX, int absY) {
  if (resizable && onDivider(absX, absY)) {
    dragging = true;
    dragLast = orientation == 0 ? absY : absX;
  }
}

void A_Splitter::dividerMouseUp() { dragging = false; }

void A_Splitter::dividerMouseMove(int absX, int absY) {
  if (dragging) {
    int d = (orientation == 0 ? absY : absX) - dragLast;
    // A step that would make a pane too short is refused whole and dragLast stays, so the divider
    // waits for the pointer to come back. With firstSize 40 and dragLast 100, moving to 90 would
    // leave 30 and is refused; going on to 95 gives 35.
    if (firstSize + d >= MIN_PANE_LENGTH && secondSize - d >= MIN_PANE_LENGTH) {
      firstSize += d;
      secondSize -= d;
      dragLast += d;
      float len = (int)(orientation == 0 ? height : width) - get_div_size();
      // The ratio must be updated before resize, which would otherwise rebuild the lengths from
      // the old ratio when neither pane is fixed.
      if (len > 0) ratio = firstSize / len;
      resize();
    }
    return;
  }
  ALLEGRO_DISPLAY* disp = loom::getDisplay();
  if (resizable && onDivider(absX, absY)) {
    int wanted = orientation == 0 ? ALLEGRO_SYSTEM_MOUSE_CURSOR_RESIZE_N
                                  : ALLEGRO_SYSTEM_MOUSE_CURSOR_RESIZE_W;
    // cursorKind remembers what was set last, so the cursor is changed on entering or leaving the
    // divider and not on each move.
    if (wanted != cursorKind) {
      if (disp) al_set_system_mouse_cursor(disp, (ALLEGRO_SYSTEM_MOUSE_CURSOR)wanted);
      cursorKind = wanted;
    }
  } else if (cursorKind != 1) {
    ALLEGRO_MOUSE_CURSOR* pointer = loom::getPointerCursor();
    if (disp && pointer) al_set_mouse_cursor(disp, pointer);
    cursorKind = 1;
  }
}

void A_Splitter::chainKeyDown(const loom::KeyEvent& e) {
  first->chainKeyDown(e);
  second->chainKeyDown(e);
}

void A_Splitter::chainKeyUp(const loom::KeyEvent& e) {
  first->chainKeyUp(e);
  second->chainKeyUp(e);
}

void A_Splitter::raise() {
  loom::LOOMWidget::raise();
  first->raise();
  second->raise();
}

void A_Splitter::lower() {
  loom::LOOMWidget::lower();
  if (first->getChild()) first->getChild()->lower();
  if (second->getChild()) second->getChild()->lower();
}

void A_Splitter::remove() {
  loom::LOOMWidget::remove();
  // The constructor registered the panels as widgets of their own, so they are removed separately
  // too.
  first->remove();
  second->remove();
}
