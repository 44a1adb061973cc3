// A scrollable widget that draws nothing itself: it hands its scroll offset,
// absolute position and view size to a drawing callback supplied by the shell.
#pragma once

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Scrollable.h"

class A_Canvas : public A_Scrollable, public loom::LOOMWidget {
 public:
  // (offsetX, offsetY, screenX, screenY, viewWidth, viewHeight, layer)
  using DrawCallback = void (*)(int, int, int, int, int, int, int);

  explicit A_Canvas(DrawCallback callback);
  // Calls the callback with the canvas's absolute position and layer -1.
  void shelteredDraw(int offsetX, int offsetY, int viewWidth, int viewHeight) override;
  ~A_Canvas() override = default;

 protected:
  DrawCallback drawCallback;
};
