/*
 * Passes paint the scroll numbers with an absolute position looked up on each draw, so content
 * follows its pane.
 */
#include "ui/widgets/A_Canvas.h"

A_Canvas::A_Canvas() {
  x = 0;
  y = 0;
}

void A_Canvas::shelteredDraw(int offsetX, int offsetY, int viewWidth, int viewHeight) {
  CanvasArea area;
  area.offsetX = offsetX;
  area.offsetY = offsetY;
  loom::determineAbsolutePosition(this, &area.screenX, &area.screenY);
  area.viewWidth = viewWidth;
  area.viewHeight = viewHeight;
  paint(area);
}
