/*
 * Shows one canvas through a view with a 20-pixel scroll bar at the right and the bottom. Each
 * axis stores its scroll position as a ratio from 0 to 1, and pixel offsets and thumb positions
 * are derived from it and the current sizes. mouseDown chooses between thumb drag, track step, pan
 * and content press; mouseMove continues the drag from remembered start values, and mouseUp ends
 * it. While a content press is held, moving the pointer beyond the view scrolls too.
 */
#include "ui/widgets/A_Scrollpane.h"

#include <allegro5/allegro_primitives.h>

#include "ui/widgets/A_Scrollable.h"

namespace {

const int BAR = 20;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// ratio += num / den, leaving the ratio alone when den is 0.
void addQuotient(float* ratio, float num, float den) {
  if (den != 0) *ratio += num / den;
}

// ratio = start + num / den clamped to [0, 1], leaving the ratio alone when
// den is 0.
void setFromStart(float* ratio, float start, float num, float den) {
  if (den != 0) *ratio = clamp01(start + num / den);
}

// One axis of edge scrolling: given the excess beyond the view at this move
// (ex) and the one remembered from the previous move (*excess), returns the
// amount to scroll and whether the pointer goes back to the near edge.
int edgeStep(int ex, int* excess, bool* warp, bool* warpToFar) {
  int e = *excess;
  *warp = false;
  *excess = ex;
  if (ex >= 0 && e >= 0) {
    // Only growth of the excess scrolls: 5 after 3 returns 2 and asks for a warp, while 3 after 5
    // returns 0. A pointer put back on the edge has excess 0, so pushing on scrolls again.
    if (ex > e) {
      *warp = true;
      *warpToFar = true;
      return ex - e;
    }
    return 0;
  }
  if (ex <= 0 && e <= 0) {
    if (ex < e) {
      *warp = true;
      *warpToFar = false;
      return ex - e;
    }
    return 0;
  }
  // The pointer went from beyond one edge to beyond the other in a single move, so the whole
  // excess counts and no warp is asked for.
  return ex;
}

}  // namespace

A_Scrollpane::A_Scrollpane(ALLEGRO_COLOR backgroundColor, ALLEGRO_COLOR barColor)
    : backgroundColor(backgroundColor), barColor(barColor) {
  x = 0;
  y = 0;
}

// child only borrows the canvas that content_ owns, so it is cleared before that canvas is
// destroyed.
A_Scrollpane::~A_Scrollpane() { child = nullptr; }

void A_Scrollpane::addScrollable(std::unique_ptr<A_Canvas> content) {
  if (!content) return;
  content->setParent(this);
  child = content.get();
  // Any earlier canvas is destroyed here, after child has moved on to the new one.
  content_ = std::move(content);
}

std::unique_ptr<A_Canvas> A_Scrollpane::takeContent() {
  if (content_) content_->setParent(nullptr);
  child = nullptr;
  return std::move(content_);
}

void A_Scrollpane::setScrollSize(int w, int h) {
  scrollWidth = w;
  scrollHeight = h;
}

void A_Scrollpane::getScrollSize(int* w, int* h) {
  if (w) *w = scrollWidth;
  if (h) *h = scrollHeight;
}

int A_Scrollpane::getSizeX() { return scrollWidth; }
int A_Scrollpane::getSizeY() { return scrollHeight; }

// Distance the content can scroll: a width of 420 leaves a view of 400, so content 1000 wide has a
// span of 600. It is negative when the content is smaller than the view, which is why the offsets
// are cut off at 0.
float A_Scrollpane::spanX() { return scrollWidth - (width - BAR); }
float A_Scrollpane::spanY() { return scrollHeight - (height - BAR); }

int A_Scrollpane::getOffsetX() {
  int off = (int)(offsetRatioX * spanX());
  return off < 0 ? 0 : off;
}

int A_Scrollpane::getOffsetY() {
  int off = (int)(offsetRatioY * spanY());
  return off < 0 ? 0 : off;
}

// The thumb takes the same share of the view as the view takes of the content: 400 visible of 1000
// gives 160. Content smaller than the view gives 0, meaning no thumb; an exact fit gives one pixel
// less than the view.
int A_Scrollpane::getBarLength(int visible, int total) {
  if (visible > total || visible == 0) return 0;
  double r = (double)total / visible;
  if (r == 0) return 0;
  int len = (int)(visible / r);
  if (len >= visible) len = visible - 1;
  return len;
}

// At ratio 1 the thumb starts at this travel and draw_self paints len + 1 pixels, ending where the
// track ends: for size 420 and len 160, 239 + 161 = 400.
int A_Scrollpane::getTotalLength(int size, int len) { return size - len - 21; }

A_Scrollpane::Thumb A_Scrollpane::verticalThumb() {
  Thumb t;
  t.len = getBarLength((int)(height - BAR), scrollHeight);
  t.travel = getTotalLength((int)height, t.len);
  t.pos = (int)(offsetRatioY * t.travel);
  return t;
}

A_Scrollpane::Thumb A_Scrollpane::horizontalThumb() {
  Thumb t;
  t.len = getBarLength((int)(width - BAR), scrollWidth);
  t.travel = getTotalLength((int)width, t.len);
  t.pos = (int)(offsetRatioX * t.travel);
  return t;
}

bool A_Scrollpane::getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) {
  if (!child) return false;
  if (w == child) {
    // The scroll offset is left out, since the canvas receives it separately through
    // shelteredDraw.
    loom::determineAbsolutePosition(this, ax, ay);
    return true;
  }
  return child->getAbsoluteChildPosition(w, ax, ay);
}

void A_Scrollpane::draw(int ax, int ay) {
  draw_self(ax, ay);
  A_Scrollable* content = dynamic_cast<A_Scrollable*>(child);
  if (!content) return;
  int cx, cy, cw, ch;
  loom::getClip(&cx, &cy, &cw, &ch);
  int vw = (int)(width - BAR), vh = (int)(height - BAR);
  // Keeps the content from painting over the bars, which are already drawn.
  loom::setClip(ax, ay, vw, vh);
  content->shelteredDraw(getOffsetX(), getOffsetY(), vw, vh);
  loom::setClip(cx, cy, cw, ch);
}

void A_Scrollpane::draw_self(int ax, int ay) {
  int vx = (int)(ax + width - BAR);
  int hy = (int)(ay + height - BAR);

  al_draw_filled_rectangle(vx, ay, vx + BAR, hy, backgroundColor);
  Thumb v = verticalThumb();
  if (v.len > 0) {
    al_draw_filled_rectangle(vx, ay + v.pos, vx + BAR, ay + v.pos + v.len + 1, barColor);
  }

  al_draw_filled_rectangle(ax, hy, vx, hy + BAR, backgroundColor);
  Thumb h = horizontalThumb();
  if (h.len > 0) {
    al_draw_filled_rectangle(ax + h.pos, hy, ax + h.pos + h.len + 1, hy + BAR, barColor);
  }
}

// Turns pixels into ratio: 60 pixels over a span of 600 add 0.1. An axis whose span is 0 stays
// put.
void A_Scrollpane::scrollBy(int dx, int dy) {
  addQuotient(&offsetRatioY, (float)dy, spanY());
  addQuotient(&offsetRatioX, (float)dx, spanX());
  offsetRatioY = clamp01(offsetRatioY);
  offsetRatioX = clamp01(offsetRatioX);
}

void A_Scrollpane::mouseScroll(const loom::MouseEvent& e) {
  if (reverseWheel) {
    scrollBy(25 * e.dw, -40 * e.dz);
  } else {
    scrollBy(-25 * e.dw, 40 * e.dz);
  }
}

void A_Scrollpane::mouseDown(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY, absX = e.absX, absY = e.absY;
  const int tile = trackStep ? trackStep() : 48;
  // Tested first, so the corner where the bars meet belongs to the vertical bar.
  if (relX > width - BAR) {
    Thumb t = verticalThumb();
    if (relY >= t.pos && relY <= t.pos + t.len) {
      draggingVerticalBar = true;
      dragStart = absY;
      dragStartRatio = offsetRatioY;
    } else if (relY > t.pos + t.len) {
      addQuotient(&offsetRatioY, (float)t.len, (float)t.travel);
      // Takes back one tile so that consecutive views overlap. With len 160, travel 239 and span
      // 600, the step is about 402 pixels less 48. Clamping comes after the subtraction, so a step
      // near the end still reaches it.
      scrollBy(0, -tile);
      if (offsetRatioY > 1) offsetRatioY = 1;
    } else {
      addQuotient(&offsetRatioY, -(float)t.len, (float)t.travel);
      scrollBy(0, tile);
      if (offsetRatioY < 0) offsetRatioY = 0;
    }
  } else if (relY > height - BAR) {
    Thumb t = horizontalThumb();
    if (relX >= t.pos && relX <= t.pos + t.len) {
      draggingHorizontalBar = true;
      dragStart = absX;
      dragStartRatio = offsetRatioX;
    } else if (relX > t.pos + t.len) {
      addQuotient(&offsetRatioX, (float)t.len, (float)t.travel);
      scrollBy(-tile, 0);
      if (offsetRatioX > 1) offsetRatioX = 1;
    } else {
      addQuotient(&offsetRatioX, -(float)t.len, (float)t.travel);
      scrollBy(tile, 0);
      if (offsetRatioX < 0) offsetRatioX = 0;
    }
  } else if (e.modifiers.space() && relX >= 0 && relX <= width - BAR && relY >= 0 &&
             relY <= height - BAR) {
    panning = true;
    panStartX = absX;
    panStartY = absY;
    panStartRatioX = offsetRatioX;
    panStartRatioY = offsetRatioY;
  } else if (relX >= 0 && child) {
    contentPressed = true;
    // A leftover excess would swallow part of the first edge scroll of this press.
    edgeExcessX = 0;
    edgeExcessY = 0;
    // Converts to canvas coordinates: relX 10 at offset 300 becomes 310.
    child->mouseDown(e.at(relX + getOffsetX(), relY + getOffsetY()));
  }
}

void A_Scrollpane::mouseMove(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY, absX = e.absX, absY = e.absY;
  if (draggingVerticalBar) {
    // Measuring from the start of the drag avoids accumulated rounding, and returning the pointer
    // to the start restores the old ratio.
    setFromStart(&offsetRatioY, dragStartRatio, (float)(absY - dragStart),
                 (float)verticalThumb().travel);
  } else if (draggingHorizontalBar) {
    setFromStart(&offsetRatioX, dragStartRatio, (float)(absX - dragStart),
                 (float)horizontalThumb().travel);
  } else if (panning) {
    // Start minus current makes the content move the same way as the pointer. Dividing by thumb
    // travel scales it: span 600 over travel 239 is about 2.5 content pixels per pointer pixel.
    setFromStart(&offsetRatioY, panStartRatioY, (float)(panStartY - absY),
                 (float)verticalThumb().travel);
    setFromStart(&offsetRatioX, panStartRatioX, (float)(panStartX - absX),
                 (float)horizontalThumb().travel);
  } else if (relX >= 0 && child) {
    child->mouseMove(e.at(relX + getOffsetX(), relY + getOffsetY()));
  }

  if (!contentPressed) return;
  int px = 0, py = 0;
  loom::determineAbsolutePosition(this, &px, &py);
  int lx = absX - px, ly = absY - py;
  // Zero inside the view, positive past the far edge, negative before the near one: in a 400-pixel
  // view, 412 gives 12 and -5 gives -5.
  int ex = lx > width - BAR ? (int)(lx - (width - BAR)) : (lx < 0 ? lx : 0);
  int ey = ly > height - BAR ? (int)(ly - (height - BAR)) : (ly < 0 ? ly : 0);

  bool warpX = false, warpY = false, farX = false, farY = false;
  int amountX = edgeStep(ex, &edgeExcessX, &warpX, &farX);
  int amountY = edgeStep(ey, &edgeExcessY, &warpY, &farY);
  scrollBy(amountX, amountY);

  if (warpX || warpY) {
    // An axis that asked for no warp keeps the pointer's current coordinate.
    int wx = warpX ? (farX ? (int)(px + width - BAR) : px) : absX;
    int wy = warpY ? (farY ? (int)(py + height - BAR) : py) : absY;
    loom::warpPointer(wx, wy);
  }
}

void A_Scrollpane::mouseUp(const loom::MouseEvent& e) {
  contentPressed = false;
  panning = false;
  if (draggingHorizontalBar || draggingVerticalBar) {
    draggingHorizontalBar = false;
    draggingVerticalBar = false;
    return;
  }
  // Only the end of a bar drag is withheld from the child; other releases reach it even if the
  // press was not passed on.
  if (child) child->mouseUp(e.at(e.relX + getOffsetX(), e.relY + getOffsetY()));
}
