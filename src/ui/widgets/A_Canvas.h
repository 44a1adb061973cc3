// A scrollable widget whose content is drawn by the widget itself: the
// scroll pane calls shelteredDraw with its clip set to the view, and the
// canvas hands the scroll offset, its absolute position and the view size to
// paint, which a canvas that shows something overrides.
#pragma once

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Scrollable.h"

// Where a canvas's content goes on the display this frame: content pixel
// (cx, cy) shows at (screenX - offsetX + cx, screenY - offsetY + cy), and
// the view is viewWidth x viewHeight display pixels from (screenX, screenY).
struct CanvasArea {
  int offsetX = 0, offsetY = 0;
  int screenX = 0, screenY = 0;
  int viewWidth = 0, viewHeight = 0;
};

class A_Canvas : public A_Scrollable, public loom::LOOMWidget {
 public:
  A_Canvas();
  // Calls paint with the canvas's absolute position as the screen position.
  void shelteredDraw(int offsetX, int offsetY, int viewWidth, int viewHeight) override;
  ~A_Canvas() override = default;

  // Draws the content onto the target inside the clip the caller set; the
  // canvas itself draws nothing.
  virtual void paint(const CanvasArea& area) { (void)area; }
};
