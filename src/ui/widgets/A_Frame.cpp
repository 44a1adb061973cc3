/*
 * Paints a panel body in layers: shadow, white box, table, then the bevel on top. The table is
 * derived anew on each draw from the label's lines, where an empty line ends one block of rows and
 * the next text line starts another. The label draws its own text; only its lines and spacing are
 * read here.
 */
#include "ui/widgets/A_Frame.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "ui/widgets/A_Label.h"

A_Frame::A_Frame(ALLEGRO_COLOR color, int w, int h, A_Label* label, ALLEGRO_FONT* rowFont)
    : frameColor(color), label(label), rowFont(rowFont) {
  width = w;
  height = h;
}

void A_Frame::setPosition(int px, int py) {
  x = px;
  y = py;
}

bool A_Frame::getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) {
  if (!child) return false;
  if (w == child) {
    loom::determineAbsolutePosition(this, ax, ay);
    return true;
  }
  return child->getAbsoluteChildPosition(w, ax, ay);
}

void A_Frame::resize() { resize_child(); }

void A_Frame::translate(int dx, int dy) {
  x += dx;
  y += dy;
  if (child) child->translate(dx, dy);
}

void A_Frame::draw(int ax, int ay) {
  const float fx = ax, fy = ay, w = width, h = height;
  // Drawn first, so the white box covers all but a 5-pixel strip at the right and bottom, outside
  // the frame's own size.
  al_draw_filled_rectangle(fx + 5, fy + 5, fx + w + 5, fy + h + 5, al_map_rgba(0, 0, 0, 100));
  al_draw_filled_rectangle(fx, fy, fx + w, fy + h, al_map_rgb(255, 255, 255));

  // The rows are as far apart as the label's lines.
  const int lh = label ? label->lineSpacing() : rowFont ? al_get_font_line_height(rowFont) : 0;
  // The rows need a positive line height; without a font there is no table.
  if (lh > 0) {
    const ALLEGRO_COLOR grey = al_map_rgb(238, 238, 238);
    const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
    const int n = label ? (int)label->getLines().size() : 0;
    int i = 0;
    int k = 0;
    float yy = fy + 28;
    // A row is drawn only if it ends above the frame's bottom: with h 200 and lh 20, rows start at
    // 28, 48 and so on up to 168.
    while (yy - fy < h - lh) {
      const bool border = label && i > 0 && i < n - 1 && (k == 0 || label->getLine(i + 1).empty());
      if (border) {
        if (k == 0) al_draw_line(fx + 24, yy - 1, fx + w - 25, yy - 1, black, 1);
        if (label->getLine(i + 1).empty()) {
          al_draw_line(fx + 24, yy + lh + 1, fx + w - 25, yy + lh + 1, grey, 1);
          al_draw_line(fx + 24, yy + lh + 2, fx + w - 25, yy + lh + 2, black, 1);
        }
      }
      if (label && label->getLine(i).empty()) {
        k = 0;
      } else {
        if (k % 2 == 1) al_draw_filled_rectangle(fx + 25, yy, fx + w - 25, yy + lh, grey);
        al_draw_line(fx + 25, yy - 1, fx + 25, yy + lh + 1, black, 1);
        al_draw_line(fx + w - 25, yy - 1, fx + w - 25, yy + lh + 1, black, 1);
        k += 1;
      }
      yy += lh;
      i += 1;
    }
  }

  const ALLEGRO_COLOR light = al_map_rgba(255, 255, 255, 150);
  const ALLEGRO_COLOR dark = al_map_rgba(0, 0, 0, 150);
  // The half-pixel offsets centre the one-pixel lines on the frame's outermost pixels.
  al_draw_line(fx, fy + 0.5f, fx + w, fy + 0.5f, light, 1);
  al_draw_line(fx + 0.5f, fy, fx + 0.5f, fy + h - 1, light, 1);
  al_draw_line(fx + w - 0.5f, fy + 1, fx + w - 0.5f, fy + h, dark, 1);
  al_draw_line(fx, fy + h - 0.5f, fx + w, fy + h - 0.5f, dark, 1);
}
