// The strip at the top of a floating panel: shows a title, drags the panel
// around, and asks for the panel to be closed by emitting the GUI user event
// with itself as the object (close box click or Escape).
#pragma once

#include <allegro5/allegro.h>

#include <string>

#include "ui/loom/loom2.h"

class A_Titlebar : public loom::LOOMWidget {
 public:
  // `target` is the widget moved by a drag (not owned). Bit 0 of `style`
  // gives the bar a close box.
  A_Titlebar(loom::LOOMWidget* target, std::string title, ALLEGRO_COLOR backColor, int style);

  void draw(int ax, int ay) override;
  // A button-1 press in the close box emits the close event; anywhere else on
  // the bar it starts a drag.
  void mouseDown(const loom::MouseEvent& e) override;
  // Moves the target by the pointer's step while dragging, as long as at least
  // 32 pixels of it stay inside the display horizontally and its top stays
  // between 0 and the display height - 29. A pointer outside the display ends
  // the drag.
  void mouseMove(const loom::MouseEvent& e) override;
  // A button-1 release anywhere ends a drag.
  void mouseUp(const loom::MouseEvent& e) override;
  // Escape emits the close event.
  void keyDown(const loom::KeyEvent& e) override;

 protected:
  loom::LOOMWidget* target;
  std::string title;
  ALLEGRO_COLOR backColor;
  int style;
  bool moving = false;
  int lastMouseX = 0;
  int lastMouseY = 0;
};
