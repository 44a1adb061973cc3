/*
 * Draws a row of icon slots and turns presses on them into calls to a host, which supplies the
 * icons, the marks and the tooltip font. mouseMove records the hovered slot, the time and the
 * pointer height, and tooltipShown and postDraw read them later to place the tooltip. Without a
 * host only the line under the bar is drawn.
 */
#include "ui/widgets/A_Toolbar.h"

#include <allegro5/allegro_primitives.h>

#include <utility>

namespace {

void square(int ax, int ay, int slot, ALLEGRO_COLOR color) {
  const int left = ax + A_Toolbar::SLOT_SIZE * slot;
  al_draw_filled_rectangle(left + 1, ay + 1, left + 49, ay + 49, color);
}

}  // namespace

A_Toolbar::A_Toolbar(ToolbarHost* toolbarHost, std::vector<std::string> slotTooltips)
    : host(toolbarHost), tooltips(std::move(slotTooltips)) {
  x = 0;
  y = 0;
}

std::string A_Toolbar::tooltip(int slot) const {
  return slot >= 0 && slot < slotCount() ? tooltips[(size_t)slot] : std::string();
}

ToolbarHost::Mark A_Toolbar::mark(int slot) {
  if (!host || slot < 0 || slot >= slotCount()) return ToolbarHost::Mark::none;
  return host->mark(slot);
}

bool A_Toolbar::tooltipShown(double now) const {
  // A hoverIndex of -1 means no slot is hovered. As mouseMove restarts hoverTime on each move over
  // a slot, the pointer must rest for the whole delay.
  return hoverIndex >= 0 && now - hoverTime >= TOOLTIP_DELAY;
}

void A_Toolbar::draw(int ax, int ay) {
  al_draw_line(ax, ay + 51, ax + width, ay + 51, al_map_rgb(0, 0, 0), 1);
  if (!host) return;
  // The marks are drawn before the icons because both cover the same 48 x 48 area; a mark shows
  // where its icon is transparent or missing.
  for (int i = 0; i < slotCount(); i++) {
    switch (host->mark(i)) {
      case ToolbarHost::Mark::current:
        square(ax, ay, i, al_map_rgb_f(0.5, 0.5, 1));
        break;
      case ToolbarHost::Mark::recording:
        square(ax, ay, i, al_map_rgb_f(1, 0.5, 0.5));
        break;
      case ToolbarHost::Mark::shown:
        square(ax, ay, i, al_map_rgb_f(0.5, 1, 0.5));
        break;
      case ToolbarHost::Mark::none:
        break;
    }
  }
  for (int i = 0; i < slotCount(); i++) {
    ALLEGRO_BITMAP* bmp = host->icon(i);
    if (!bmp) continue;
    al_draw_scaled_bitmap(bmp, 0, 0, (float)al_get_bitmap_width(bmp),
                          (float)al_get_bitmap_height(bmp), (float)(ax + SLOT_SIZE * i + 1),
                          (float)(ay + 1), 48, 48, 0);
  }
}

void A_Toolbar::postDraw(int ax, int /*ay*/) {
  if (!tooltipShown(loom::now()) || !host) return;
  ALLEGRO_FONT* f = host->tooltipFont();
  if (!f) return;
  const std::string tip = tooltip(hoverIndex);
  const char* text = tip.c_str();
  const int tw = al_get_text_width(f, text);
  const int lh = al_get_font_line_height(f);
  const float bx = (float)(ax + SLOT_SIZE * hoverIndex + 5);
  // The box hangs 24 pixels below the pointer and has 5 pixels of padding: a text 60 wide and 12
  // high gets a box of 70 x 22.
  const float ty = (float)(hoverPointerY + 24);
  al_draw_filled_rectangle(bx, ty, bx + tw + 10, ty + lh + 10, al_map_rgb(255, 255, 255));
  al_draw_rectangle(bx + 0.5f, ty + 0.5f, bx + tw + 10, ty + lh + 10, al_map_rgb(0, 0, 0), 1);
  al_draw_text(f, al_map_rgb(0, 0, 0), bx + 5, ty + 5, ALLEGRO_ALIGN_LEFT, text);
}

void A_Toolbar::mouseDown(const loom::MouseEvent& e) {
  // Negative positions must be turned away before the division, which rounds towards zero and
  // would make -1 count as slot 0.
  if (e.relX < 0 || e.relY < 0 || !host) return;
  const int slot = e.relX / SLOT_SIZE;
  if (slot < slotCount()) host->activate(slot);
}

void A_Toolbar::mouseMove(const loom::MouseEvent& e) {
  if (e.relX < 0 || e.relY < 0 || e.relX / SLOT_SIZE >= slotCount()) {
    hoverIndex = -1;
    return;
  }
  hoverIndex = e.relX / SLOT_SIZE;
  hoverTime = loom::now();
  hoverPointerY = e.absY;
}

void A_Toolbar::mouseUp(const loom::MouseEvent&) {}
