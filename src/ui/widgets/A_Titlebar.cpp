/*
 * Draws a title strip and turns presses on it into either a close event or a drag of the target
 * widget. mouseDown starts the drag, mouseMove passes each step on to the target, and mouseUp or
 * leaving the display ends it. Steps are measured in absolute coordinates, which stay valid while
 * the bar moves along with its panel.
 */
#include "ui/widgets/A_Titlebar.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>

A_Titlebar::A_Titlebar(loom::LOOMWidget* target, std::string title, ALLEGRO_COLOR backColor,
                       int style)
    : target(target), title(std::move(title)), backColor(backColor), style(style) {
  x = 0;
  y = 0;
}

void A_Titlebar::draw(int ax, int ay) {
  al_draw_filled_rectangle(ax + 1, ay + 1, ax + width - 1, ay + height - 1, backColor);
  if (ALLEGRO_FONT* f = loom::getFont()) {
    al_draw_text(f, al_map_rgb(255, 216, 0), ax + 3, ay + 3, ALLEGRO_ALIGN_LEFT,
                 ("  " + title).c_str());
  }
  if (style & 1) {
    const ALLEGRO_COLOR red = al_map_rgb(255, 0, 39);
    al_draw_line(ax + width - 24, ay + 5, ax + width - 6, ay + 23, red, 4);
    al_draw_line(ax + width - 24, ay + 23, ax + width - 6, ay + 5, red, 4);
  }
}

void A_Titlebar::mouseDown(const loom::MouseEvent& e) {
  const int relX = e.relX, relY = e.relY;
  if (e.button != 1 || relX < 0) return;
  // With width 200 the close box covers x 176 to 193 and y 5 to 22. Returning from here keeps a
  // press on it from starting a drag.
  if ((style & 1) && relX >= width - 24 && relX < width - 6 && relY >= 5 && relY <= 22) {
    pushEvent(loom::LOOM_EVENT_OBJECT, this);
    return;
  }
  moving = true;
  lastMouseX = e.absX;
  lastMouseY = e.absY;
}

void A_Titlebar::mouseMove(const loom::MouseEvent& e) {
  const int absX = e.absX, absY = e.absY;
  // The application's display bounds the drag; without one (no window yet),
  // the toolkit's screen size stands in so a drag can never read a null display.
  int sw = -1, sh = -1;
  if (ALLEGRO_DISPLAY* d = loom::getDisplay()) {
    sw = al_get_display_width(d);
    sh = al_get_display_height(d);
  } else {
    loom::getScreenSize(&sw, &sh);
  }
  if (!moving || absX < 0 || absY < 0 || absX >= sw || absY >= sh) {
    moving = false;
    return;
  }
  const int dx = absX - lastMouseX;
  const int dy = absY - lastMouseY;
  // The position is recorded even when the step is refused below, so a refused step is not made up
  // later.
  lastMouseX = absX;
  lastMouseY = absY;
  if (!target) return;
  const int nx = (int)std::trunc(target->getX() + dx);
  const int ny = (int)std::trunc(target->getY() + dy);
  const int tw = target->getWidth();
  // For a display 800 wide and a target 300 wide, the new left edge may lie from -268 to 767.
  if (nx + tw > 31 && nx < sw - 32 && ny >= 0 && ny < sh - 28) target->translate(dx, dy);
}

void A_Titlebar::mouseUp(const loom::MouseEvent& e) {
  if (e.button == 1) moving = false;
}

void A_Titlebar::keyDown(const loom::KeyEvent& e) {
  if (e.keycode == ALLEGRO_KEY_ESCAPE) pushEvent(loom::LOOM_EVENT_OBJECT, this);
}
