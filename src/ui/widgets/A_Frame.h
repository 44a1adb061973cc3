// Body of a floating panel: a white box with a drop shadow and a bevelled
// edge. It places its single child at its own top-left corner, keeps its own
// size on resize, and draws behind the child a ruled table whose rows follow
// the lines of a label.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "ui/loom/loom2.h"

class A_Label;

class A_Frame : public loom::LOOMWidget {
 public:
  // `label` lays out the table rows (its lines and their spacing); it may be
  // null, and is not owned. Without a label the rows follow `rowFont` over
  // the whole frame (none without a font either). `color` is kept but not used for
  // drawing.
  A_Frame(ALLEGRO_COLOR color, int width, int height, A_Label* label,
          ALLEGRO_FONT* rowFont = nullptr);

  void setPosition(int px, int py);
  // The frame's own absolute position for its child; otherwise whatever the
  // child answers (false without a child).
  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override;
  void draw(int ax, int ay) override;
  // Lays out the child only; the frame keeps its own size.
  void resize() override;
  // Moves the frame and then its child chain.
  void translate(int dx, int dy) override;

 protected:
  ALLEGRO_COLOR frameColor;
  A_Label* label;
  ALLEGRO_FONT* rowFont;
};
