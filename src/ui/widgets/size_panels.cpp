/*
 * Runs the two number-entry panels and paints the frame around them. Events enter through
 * handle_event, which edits the active field on a key press and passes a button press to the
 * panel's own hit test. A click on OK or Cancel returns through handle_event as Enter or Escape,
 * so mouse and keyboard confirm and cancel alike. Drawing and hit testing work out the same
 * offsets separately, from the panel's top-left and the font's line height, so a change to one has
 * to be repeated in the other.
 */
#include "ui/widgets/size_panels.h"

#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ui/widgets/dialogs.h"

namespace {

ALLEGRO_COLOR black() { return al_map_rgb(0, 0, 0); }
ALLEGRO_COLOR red() { return al_map_rgb(255, 0, 39); }
ALLEGRO_COLOR blue() { return al_map_rgb(0, 0, 255); }
ALLEGRO_COLOR white() { return al_map_rgb(255, 255, 255); }

// A null font measures as 0 here and in text_width, so a panel can be constructed without one.
int line_height(ALLEGRO_FONT* f) { return f ? al_get_font_line_height(f) : 0; }
int text_width(ALLEGRO_FONT* f, const std::string& s) {
  return f ? al_get_text_width(f, s.c_str()) : 0;
}

// Bounds are inclusive. The fields hold at most three digits, so atoi sees 999 at most and cannot
// overflow.
bool in_range(const std::string& text, int low, int high) {
  if (text.empty()) return false;
  const int v = std::atoi(text.c_str());
  return v >= low && v <= high;
}

// The digit of a main-keyboard or keypad digit key, or -1.
int digit_of(int keycode) {
  // Digit key codes are consecutive in both blocks, so ALLEGRO_KEY_7 - ALLEGRO_KEY_0 gives 7.
  if (keycode >= ALLEGRO_KEY_0 && keycode <= ALLEGRO_KEY_9) return keycode - ALLEGRO_KEY_0;
  if (keycode >= ALLEGRO_KEY_PAD_0 && keycode <= ALLEGRO_KEY_PAD_9)
    return keycode - ALLEGRO_KEY_PAD_0;
  return -1;
}

}  // namespace

// ---- InputGetter ----

InputGetter::InputGetter(int w, int h) {
  width = (float)w;
  height = (float)h;
  cursor = 0;
}

InputGetter::~InputGetter() = default;

// The flag is set before the event goes out, so handle_event already ignores input by the time the
// owner learns of the request.
void InputGetter::close() {
  closing = true;
  pushEvent(loom::LOOM_EVENT_OBJECT, this);
}

// Only the type and key code are filled in; the rest of the event stays zero, which is enough
// because handle_event and handle_key read nothing else of a key press.
void InputGetter::press(int keycode) {
  ALLEGRO_EVENT e{};
  e.type = ALLEGRO_EVENT_KEY_DOWN;
  e.keyboard.keycode = keycode;
  handle_event(&e);
}

void InputGetter::handle_event(ALLEGRO_EVENT* event) {
  if (closing) return;
  if (event->type == ALLEGRO_EVENT_KEY_DOWN) {
    switch (event->keyboard.keycode) {
      case ALLEGRO_KEY_ESCAPE:
        close();
        break;
      case ALLEGRO_KEY_ENTER:
      case ALLEGRO_KEY_PAD_ENTER: {
        const std::string message = validate();
        // The panel is closing before anything is shown or applied, so a
        // key that reaches it meanwhile cannot confirm it a second time.
        close();
        // A rejected entry closes the panel too: the user sees the message and the values are
        // dropped without being applied.
        if (!message.empty()) {
          dialogs::message_box("Invalid Input", message, "", 0);
        } else {
          set_values();
        }
        break;
      }
      case ALLEGRO_KEY_TAB:
        switch_fields();
        break;
      default:
        handle_key(get_current_string(), event);
        break;
    }
  } else if (event->type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) {
    handle_mouse_down(event->mouse.x, event->mouse.y);
  }
}

// The caret is an index between characters, from 0 (before the first) to the text's length (after
// the last). With "12" and the caret at 1, typing 5 gives "152" and moves the caret to 2. Keys
// without a meaning here are ignored.
void InputGetter::handle_key(std::string& text, ALLEGRO_EVENT* event) {
  const int k = event->keyboard.keycode;
  const int length = (int)text.size();
  // The caret is shared by all fields of a panel, so it is cut back to this text's length before
  // it is used as an index.
  if (cursor > length) cursor = length;
  const int digit = digit_of(k);
  if (digit >= 0) {
    if (length < MAX_DIGITS) {
      text.insert((size_t)cursor, 1, (char)('0' + digit));
      cursor += 1;
    }
  } else if (k == ALLEGRO_KEY_LEFT) {
    if (cursor > 0) cursor -= 1;
  } else if (k == ALLEGRO_KEY_RIGHT) {
    if (cursor < length) cursor += 1;
  } else if (k == ALLEGRO_KEY_BACKSPACE) {
    // Backspace removes the character before the caret and steps back; Delete below removes the
    // one after it and leaves the caret in place.
    if (length > 0 && cursor > 0) {
      text.erase((size_t)cursor - 1, 1);
      cursor -= 1;
    }
  } else if (k == ALLEGRO_KEY_DELETE) {
    if (cursor < length) text.erase((size_t)cursor, 1);
  }
}

void InputGetter::origin(int* px, int* py) { loom::determineAbsolutePosition(this, px, py); }

// Centres "OK", a 20-pixel gap and "Cancel" as one group. For a 240-pixel panel at px 100 with
// texts 16 and 44 wide, the group is 80 wide and bx = 100 + 120 - 40 = 180. Painting and hit
// testing both take their columns from here.
void InputGetter::buttons(ALLEGRO_FONT* f, int px, int* bx, int* wo, int* wc) {
  *wo = text_width(f, "OK");
  *wc = text_width(f, "Cancel");
  *bx = px + getWidth() / 2 - (*wo + *wc + 20) / 2;
}

void InputGetter::drawField(ALLEGRO_FONT* f, const std::string& text, int px, int top, bool active,
                            int caretTop, int caretBottom) {
  if (!f) return;
  // Right-aligned: the text ends 225 pixels from the panel's left edge, so a 16-pixel text starts
  // at px + 209.
  const float right = (float)px + 225;
  const float left = right - (float)text_width(f, text);
  al_draw_text(f, black(), left, (float)top, 0, text.c_str());
  if (active) {
    // The caret stands after the width of the characters before it. Clamping matters because a
    // negative count cast to size_t would take the whole text.
    const int shown = std::min((int)text.size(), std::max(0, cursor));
    const float cx = left + (float)text_width(f, text.substr(0, (size_t)shown));
    al_draw_line(cx, (float)caretTop, cx, (float)caretBottom, blue(), 2);
  }
}

void InputGetter::drawButtons(ALLEGRO_FONT* f, int px, int top, int bottom, int textTop) {
  if (!f) return;
  int bx, wo, wc;
  buttons(f, px, &bx, &wo, &wc);
  // Backgrounds reach 7 pixels beyond their text on either side. With bx 180 and texts 16 and 44
  // wide, OK covers 173 to 203 and Cancel 209 to 267, which leaves a 6-pixel gap.
  al_draw_filled_rectangle((float)(bx - 7), (float)top, (float)(bx + wo + 7), (float)bottom,
                           blue());
  al_draw_filled_rectangle((float)(bx + wo + 13), (float)top, (float)(bx + wo + wc + 27),
                           (float)bottom, blue());
  al_draw_text(f, white(), (float)bx, (float)textTop, 0, "OK");
  al_draw_text(f, white(), (float)(bx + wo + 20), (float)textTop, 0, "Cancel");
}

// The columns match the rectangles of drawButtons, with the right edge excluded; a press in the
// gap between the buttons hits neither and returns false.
bool InputGetter::pressButtons(ALLEGRO_FONT* f, int mx, int my, int px, int top, int bottom) {
  if (my < top || my > bottom) return false;
  int bx, wo, wc;
  buttons(f, px, &bx, &wo, &wc);
  if (mx >= bx - 7 && mx < bx + wo + 7) {
    press(ALLEGRO_KEY_ENTER);
    return true;
  }
  if (mx >= bx + wo + 13 && mx < bx + wo + wc + 27) {
    press(ALLEGRO_KEY_ESCAPE);
    return true;
  }
  return false;
}

// ---- TileSizeGetter ----

TileSizeGetter::TileSizeGetter(ALLEGRO_FONT* font, int tileSize, std::function<void(int)> onApply)
    : InputGetter(240, (line_height(font) + 44) * 2),
      panelFont(font),
      apply(std::move(onApply)),
      current(tileSize) {
  // Sixteen characters hold any 32-bit int with its sign and terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", tileSize);
  text = buffer;
  cursor = (int32_t)text.size();
}

std::string TileSizeGetter::validate() {
  char message[128];
  std::snprintf(message, sizeof message, "Tiles must be between %d and %d pixels.", MIN_TILE_SIZE,
                MAX_TILE_SIZE);
  return in_range(text, MIN_TILE_SIZE, MAX_TILE_SIZE) ? "" : message;
}

void TileSizeGetter::set_values() {
  const int v = std::atoi(text.c_str());
  // Compares numbers, not text: with a current size of 32, "032" counts as unchanged and closes
  // the panel without a question.
  if (v == current) return;
  const int answer =
      dialogs::message_box("Warning", "Tile size changes can alter the level structure.",
                           "Continue?", ALLEGRO_MESSAGEBOX_YES_NO);
  // Only Yes (1) applies the size; No (2) and a closed box (0) leave it as it was.
  if (answer == 1 && apply) apply(v);
}

// The press comes in display coordinates, hence the absolute origin. The last row is 2 * lh + 41
// because the rectangle drawn to 2 * lh + 42 ends just before that row.
void TileSizeGetter::handle_mouse_down(int mx, int my) {
  int px, py;
  origin(&px, &py);
  const int lh = line_height(panelFont);
  pressButtons(panelFont, mx, my, px, py + lh + 28, py + 2 * lh + 41);
}

void TileSizeGetter::draw(int ax, int ay) {
  if (!panelFont) return;
  const int lh = line_height(panelFont);
  const float px = (float)ax, py = (float)ay;
  al_draw_text(panelFont, black(), px + 15, py + 15, 0, "Tile Size:");
  al_draw_rectangle(px + 121.5f, py + 13.5f, px + 227.5f, py + (float)lh + 15.5f, red(), 1);
  drawField(panelFont, text, ax, ay + 15, true, ay + 15, ay + lh + 14);
  drawButtons(panelFont, ax, ay + lh + 28, ay + 2 * lh + 42, ay + lh + 34);
}

// ---- LevelSizeGetter ----

LevelSizeGetter::LevelSizeGetter(ALLEGRO_FONT* font, int side,
                                 std::function<void(int, int)> onApply)
    : InputGetter(240, 3 * line_height(font) + 98), panelFont(font), apply(std::move(onApply)) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", side);
  // Both fields start with the same side, so confirming at once gives a square map.
  widthText = heightText = buffer;
  activeField = 0;
  cursor = (int32_t)widthText.size();
}

std::string LevelSizeGetter::validate() {
  char message[128];
  std::snprintf(message, sizeof message, "Maps must be between %dx%d and %dx%d.", MIN_SIDE,
                MIN_SIDE, MAX_SIDE, MAX_SIDE);
  const bool ok =
      in_range(widthText, MIN_SIDE, MAX_SIDE) && in_range(heightText, MIN_SIDE, MAX_SIDE);
  return ok ? "" : message;
}

void LevelSizeGetter::set_values() {
  if (apply) apply(std::atoi(widthText.c_str()), std::atoi(heightText.c_str()));
}

void LevelSizeGetter::switch_fields() {
  // The field has to change first, since text_len() measures whichever field is active. The caret
  // lands at the end of the new field's text.
  activeField = 1 - activeField;
  cursor = text_len();
}

void LevelSizeGetter::handle_mouse_down(int mx, int my) {
  int px, py;
  origin(&px, &py);
  const int lh = line_height(panelFont);
  if (pressButtons(panelFont, mx, my, px, py + 2 * lh + 38, py + 3 * lh + 51)) return;
  const float fx = (float)mx, fy = (float)my;
  // The clickable columns lie 2 pixels inside the drawn box, which runs from 121.5 to 227.5.
  if (fx < (float)px + 123.5f || fx >= (float)px + 225.5f) return;
  // With a line height of 12 the width box takes rows 13.5 to 27.5 and the height box 35.5 to
  // 49.5, as drawn; a press between them changes nothing. A hit puts the caret at the end of the
  // text, wherever in the box it fell.
  if (fy >= (float)py + 13.5f && fy < (float)(py + lh) + 15.5f) {
    activeField = 0;
    cursor = text_len();
  } else if (fy >= (float)(py + lh) + 23.5f && fy < (float)(py + 2 * lh) + 25.5f) {
    activeField = 1;
    cursor = text_len();
  }
}

void LevelSizeGetter::draw(int ax, int ay) {
  if (!panelFont) return;
  const int lh = line_height(panelFont);
  const float px = (float)ax, py = (float)ay;
  al_draw_text(panelFont, black(), px + 15, py + 15, 0, "Width:");
  al_draw_text(panelFont, black(), px + 15, py + (float)lh + 25, 0, "Height:");
  al_draw_rectangle(px + 121.5f, py + 13.5f, px + 227.5f, py + (float)lh + 15.5f,
                    activeField == 0 ? red() : black(), 1);
  al_draw_rectangle(px + 121.5f, py + (float)lh + 23.5f, px + 227.5f, py + (float)(2 * lh) + 25.5f,
                    activeField == 1 ? red() : black(), 1);
  drawField(panelFont, widthText, ax, ay + 15, activeField == 0, ay + 15, ay + lh + 14);
  drawField(panelFont, heightText, ax, ay + lh + 25, activeField == 1, ay + lh + 24,
            ay + 2 * lh + 25);
  drawButtons(panelFont, ax, ay + 2 * lh + 38, ay + 3 * lh + 52, ay + 2 * lh + 44);
}

// ---- InputGetterDummy ----

void InputGetterDummy::setPosition(int px, int py) {
  x = (float)px;
  y = (float)py;
}

void InputGetterDummy::setSize(int w, int h) {
  width = (float)w;
  height = (float)h;
}

// The direct child sits exactly at this widget's top-left; for a deeper widget the question is
// passed down to the child. False means the widget was not found below this one, and without a
// child that is the answer for any widget.
bool InputGetterDummy::getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) {
  if (!child) return false;
  if (w == child) {
    loom::determineAbsolutePosition(this, ax, ay);
    return true;
  }
  return child->getAbsoluteChildPosition(w, ax, ay);
}

void InputGetterDummy::resize() { resize_child(); }

void InputGetterDummy::translate(int dx, int dy) {
  x += (float)dx;
  y += (float)dy;
  if (child) child->translate(dx, dy);
}

void InputGetterDummy::draw(int ax, int ay) {
  const float fx = (float)ax, fy = (float)ay, w = width, h = height;
  // The shadow is painted first and shifted by 5 pixels, so the body covers all of it but a strip
  // along the right and bottom.
  al_draw_filled_rectangle(fx + 5, fy + 5, fx + w + 5, fy + h + 5, al_map_rgba(0, 0, 0, 100));
  al_draw_filled_rectangle(fx, fy, fx + w, fy + h, white());
  const ALLEGRO_COLOR light = al_map_rgba(255, 255, 255, 150);
  const ALLEGRO_COLOR dark = al_map_rgba(0, 0, 0, 150);
  // The half-pixel offsets put the one-pixel lines on pixel centres, which keeps the bevel sharp.
  al_draw_line(fx, fy + 0.5f, fx + w, fy + 0.5f, light, 1);
  al_draw_line(fx + 0.5f, fy, fx + 0.5f, fy + h - 1, light, 1);
  al_draw_line(fx + w - 0.5f, fy + 1, fx + w - 0.5f, fy + h, dark, 1);
  al_draw_line(fx, fy + h - 0.5f, fx + w, fy + h - 0.5f, dark, 1);
}
