// Content that a scroll pane can show: drawn with the pane's clip in force and
// told the scroll offset and the visible view size.
#pragma once

class A_Scrollable {
 public:
  virtual void shelteredDraw(int offsetX, int offsetY, int viewWidth, int viewHeight) {
    (void)offsetX, (void)offsetY, (void)viewWidth, (void)viewHeight;
  }
  virtual ~A_Scrollable() = default;
};
