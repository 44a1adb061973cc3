/*
 * Fills the widget's area white, then optionally draws a vertical edge rule with the clip lifted
 * for that one line.
 */
#include "ui/widgets/A_Blank.h"

#include <allegro5/allegro_primitives.h>

A_Blank::A_Blank(bool lineAtRight, bool drawLine) : lineAtRight(lineAtRight), drawLine(drawLine) {}

void A_Blank::draw(int ax, int ay) {
  al_draw_filled_rectangle(ax + 1, ay, ax + width, ay + height, al_map_rgb(255, 255, 255));
  if (!drawLine) return;
  int cx, cy, cw, ch;
  loom::getClip(&cx, &cy, &cw, &ch);
  loom::clearClip();
  const float lx = lineAtRight ? ax + width : ax + 1;
  al_draw_line(lx, ay - 1, lx, ay + height + 1, al_map_rgb(0, 0, 0), 1);
  // Without this, later drawing would stay unclipped.
  loom::setClip(cx, cy, cw, ch);
}
