#include "ui/widgets/A_Toolbar.h"

#include <allegro5/allegro_primitives.h>

namespace {

// Slot i shows the tool of entry i; the last four slots show no tool. The
// numbers are the editor's tool numbers, which map files and macros share.
const int kSlotTools[A_Toolbar::SLOTS] = {0, 6, 4, 1, 2, 7, 8, 5, 3, -1, -1, -1, -1};

const char* const kTooltips[A_Toolbar::SLOTS] = {
    "Pencil (P)",        "Fill (F)",    "Clone (K)",        "Clear (C)",
    "Solids (S)",        "Marquee (Q)", "Magic Wand (W)",   "Layer Mover (V)",
    "Macro (M)",         "Record (R)",  "Toggle Layer (T)", "Toggle Solids (Ctrl+T)",
    "Screenshot (Enter)"};

const int kSlotKeys[A_Toolbar::SLOTS] = {ALLEGRO_KEY_P,
                                         ALLEGRO_KEY_F,
                                         ALLEGRO_KEY_K,
                                         ALLEGRO_KEY_C,
                                         ALLEGRO_KEY_S,
                                         ALLEGRO_KEY_Q,
                                         ALLEGRO_KEY_W,
                                         ALLEGRO_KEY_V,
                                         ALLEGRO_KEY_M,
                                         ALLEGRO_KEY_R,
                                         ALLEGRO_KEY_T,
                                         0,
                                         0};

const int SOLIDS_SLOT = 11;
const int SCREENSHOT_SLOT = 12;
const int RECORD_SLOT = 9;
const int LAYER_SLOT = 10;

void square(int ax, int ay, int slot, ALLEGRO_COLOR color) {
  const int left = ax + A_Toolbar::SLOT_SIZE * slot;
  al_draw_filled_rectangle(left + 1, ay + 1, left + 49, ay + 49, color);
}

}  // namespace

A_Toolbar::A_Toolbar(ToolbarHost* toolbarHost) : host(toolbarHost) {
  x = 0;
  y = 0;
}

int A_Toolbar::getToolIndex(int tool) {
  if (tool < 0) return -1;  // -1 in the table marks a slot without a tool
  for (int i = 0; i < SLOTS; i++) {
    if (kSlotTools[i] == tool) return i;
  }
  return -1;
}

const char* A_Toolbar::tooltip(int slot) {
  return slot >= 0 && slot < SLOTS ? kTooltips[slot] : "";
}

int A_Toolbar::slotKey(int slot) { return slot >= 0 && slot < SLOTS ? kSlotKeys[slot] : 0; }

A_Toolbar::Marks A_Toolbar::marks() {
  Marks m;
  if (!host) return m;
  m.toolSlot = getToolIndex(host->toolNumber());
  m.recording = host->recording();
  m.layerVisible = host->currentLayerVisible();
  m.solids = host->solidsShown();
  return m;
}

bool A_Toolbar::tooltipShown(double now) const {
  return hoverIndex >= 0 && now - hoverTime >= TOOLTIP_DELAY;
}

void A_Toolbar::draw(int ax, int ay) {
  al_draw_line(ax, ay + 51, ax + width, ay + 51, al_map_rgb(0, 0, 0), 1);
  const Marks m = marks();
  if (m.toolSlot >= 0) square(ax, ay, m.toolSlot, al_map_rgb_f(0.5, 0.5, 1));
  if (m.recording) square(ax, ay, RECORD_SLOT, al_map_rgb_f(1, 0.5, 0.5));
  if (m.solids) square(ax, ay, SOLIDS_SLOT, al_map_rgb_f(0.5, 1, 0.5));
  if (m.layerVisible) square(ax, ay, LAYER_SLOT, al_map_rgb_f(0.5, 1, 0.5));
  if (!host) return;
  for (int i = 0; i < SLOTS; i++) {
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
  const char* text = kTooltips[hoverIndex];
  const int tw = al_get_text_width(f, text);
  const int lh = al_get_font_line_height(f);
  const float bx = (float)(ax + SLOT_SIZE * hoverIndex + 5);
  const float ty = (float)(hoverPointerY + 24);
  al_draw_filled_rectangle(bx, ty, bx + tw + 10, ty + lh + 10, al_map_rgb(255, 255, 255));
  al_draw_rectangle(bx + 0.5f, ty + 0.5f, bx + tw + 10, ty + lh + 10, al_map_rgb(0, 0, 0), 1);
  al_draw_text(f, al_map_rgb(0, 0, 0), bx + 5, ty + 5, ALLEGRO_ALIGN_LEFT, text);
}

void A_Toolbar::mouseDown(const loom::MouseEvent& e) {
  if (e.relX < 0 || e.relY < 0 || !host) return;
  const int slot = e.relX / SLOT_SIZE;
  if (slot >= SLOTS) return;
  if (slot == SOLIDS_SLOT) {
    host->toggleSolids();
  } else if (slot == SCREENSHOT_SLOT) {
    host->screenshot();
  } else {
    host->sendKey(kSlotKeys[slot]);
  }
}

void A_Toolbar::mouseMove(const loom::MouseEvent& e) {
  if (e.relX < 0 || e.relY < 0 || e.relX / SLOT_SIZE >= SLOTS) {
    hoverIndex = -1;
    return;
  }
  hoverIndex = e.relX / SLOT_SIZE;
  hoverTime = loom::now();
  hoverPointerY = e.absY;
}

void A_Toolbar::mouseUp(const loom::MouseEvent&) {}
