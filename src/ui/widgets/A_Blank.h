// White filler for the margins of the main window, optionally with a one-pixel
// black vertical rule at its right or left edge. Position and size come from
// the containing pane.
#pragma once

#include "ui/loom/loom2.h"

class A_Blank : public loom::LOOMWidget {
 public:
  A_Blank(bool lineAtRight, bool drawLine);

  // The rule is drawn with the clip cleared, so it may fall one pixel outside
  // the blank's pane.
  void draw(int ax, int ay) override;

 protected:
  bool lineAtRight;
  bool drawLine;
};
