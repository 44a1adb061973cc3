/*
 * Draws a box as three nested outlines with Allegro's primitives.
 */
#include "view/cell_box.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

void draw_cell_box(float left, float top, float right, float bottom) {
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
  const ALLEGRO_COLOR gold = al_map_rgb(255, 216, 0);
  // The half-pixel offsets put each one-pixel line on pixel centres; CELL_BOX_WIDTH must equal the
  // number of nested lines.
  al_draw_rectangle(left + 0.5f, top + 0.5f, right - 0.5f, bottom - 0.5f, black, 1);
  al_draw_rectangle(left + 1.5f, top + 1.5f, right - 1.5f, bottom - 1.5f, gold, 1);
  al_draw_rectangle(left + 2.5f, top + 2.5f, right - 2.5f, bottom - 2.5f, black, 1);
}
