/*
 * Resolves the canvas's screen position at each draw and forwards it with the scroll state; a null
 * callback draws nothing.
 */
#include "ui/widgets/A_Canvas.h"

A_Canvas::A_Canvas(DrawCallback callback) : drawCallback(callback) {
  x = 0;
  y = 0;
}

void A_Canvas::shelteredDraw(int offsetX, int offsetY, int viewWidth, int viewHeight) {
  int sx = 0, sy = 0;
  loom::determineAbsolutePosition(this, &sx, &sy);
  if (drawCallback) drawCallback(offsetX, offsetY, sx, sy, viewWidth, viewHeight, -1);
}
