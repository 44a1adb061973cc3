// The two small floating panels that ask for numbers: the tile-size panel
// ("Set Tile Size") and the new-map panel ("New Map"), and the host widget
// that draws their frame. The shell creates a panel, gives it every event
// while it is open, and deletes it after the panel has sent the GUI user
// event naming itself (its close request). What a confirmed panel does is
// the shell's business: it passes the action in.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <functional>
#include <string>

#include "ui/loom/loom2.h"

// Digit fields with a caret, Enter (confirm), Escape (cancel) and Tab (next
// field). A field holds at most MAX_DIGITS characters, digits only.
class InputGetter : public loom::LOOMWidget {
 public:
  static const int MAX_DIGITS = 3;

  InputGetter(int w, int h);
  virtual ~InputGetter();

  // The panel's event entry: key-down events edit, confirm or cancel; a
  // button press at a display position goes to handle_mouse_down. Once the
  // panel has asked to be closed it ignores everything, so a value is never
  // applied twice and no second message appears while the close is queued.
  void handle_event(ALLEGRO_EVENT* event);
  // Edits `text` for a key-down event: digits (main keyboard or keypad) are
  // inserted at the caret up to MAX_DIGITS; Left, Right, Backspace, Delete.
  void handle_key(std::string& text, ALLEGRO_EVENT* event);

  // "" when the input is acceptable, else the message for the user.
  virtual std::string validate() = 0;
  // Applies the input; called at most once, and only after validate().
  virtual void set_values() = 0;
  // The active field's text.
  virtual std::string& get_current_string() = 0;
  // A press at display position (mx, my).
  virtual void handle_mouse_down(int mx, int my) = 0;
  virtual void switch_fields() = 0;
  virtual int text_len() = 0;

  int getCursor() const { return cursor; }
  // True once the panel has sent its close request.
  bool isClosing() const { return closing; }

 protected:
  // Sends the close request (the GUI user event naming this panel).
  void close();
  // A key-down event for `keycode` through handle_event, as the buttons do.
  void press(int keycode);
  // The panel's absolute top-left.
  void origin(int* px, int* py);
  // Horizontal extent of the OK and Cancel buttons for a panel at px.
  void buttons(ALLEGRO_FONT* f, int px, int* bx, int* wo, int* wc);
  // Draws a field's text right-aligned in its box with its top edge at `top`
  // and, when `active`, the caret from caretTop to caretBottom.
  void drawField(ALLEGRO_FONT* f, const std::string& text, int px, int top, bool active,
                 int caretTop, int caretBottom);
  // Draws the OK and Cancel buttons between `top` and `bottom`.
  void drawButtons(ALLEGRO_FONT* f, int px, int top, int bottom, int textTop);
  // Acts on a press at (mx, my) when it hits OK or Cancel (rows `top` to
  // `bottom` inclusive); true when it did.
  bool pressButtons(ALLEGRO_FONT* f, int mx, int my, int px, int top, int bottom);

  int32_t cursor = 0;

 private:
  bool closing = false;
};

// The tile-size panel: one field, starting with the current tile size
// `tileSize`.
// Confirming a size other than the current one asks "Tile size changes can
// alter the level structure." and, on Yes, calls `onApply` with the new size.
class TileSizeGetter : public InputGetter {
 public:
  static const int MIN_TILE_SIZE = 1;
  static const int MAX_TILE_SIZE = 256;

  TileSizeGetter(ALLEGRO_FONT* font, int tileSize, std::function<void(int)> onApply = nullptr);

  void draw(int ax, int ay) override;
  std::string validate() override;
  void set_values() override;
  std::string& get_current_string() override { return text; }
  void handle_mouse_down(int mx, int my) override;
  void switch_fields() override {}
  int text_len() override { return (int)text.size(); }

  const std::string& getText() const { return text; }

 private:
  std::string text;
  ALLEGRO_FONT* panelFont;  // not owned
  std::function<void(int)> apply;
  int current;  // the tile size when the panel opened
};

// The new-map panel: width and height fields, each starting at `side` (the
// size of a new map); confirming calls `onApply` with both values.
class LevelSizeGetter : public InputGetter {
 public:
  static const int MIN_SIDE = 1;
  static const int MAX_SIDE = 256;

  LevelSizeGetter(ALLEGRO_FONT* font, int side, std::function<void(int, int)> onApply = nullptr);

  void draw(int ax, int ay) override;
  std::string validate() override;
  void set_values() override;
  std::string& get_current_string() override { return activeField == 0 ? widthText : heightText; }
  void handle_mouse_down(int mx, int my) override;
  void switch_fields() override;
  int text_len() override { return (int)get_current_string().size(); }

  const std::string& getWidthText() const { return widthText; }
  const std::string& getHeightText() const { return heightText; }
  int getActiveField() const { return activeField; }

 private:
  std::string widthText, heightText;
  int32_t activeField = 0;
  ALLEGRO_FONT* panelFont;  // not owned
  std::function<void(int, int)> apply;
};

// The host of an input panel: draws the panel's white body with a shadow and
// a bevelled edge and places its child (the splitter holding the title bar
// and the panel) at its own top-left. Keeps its own size on resize.
class InputGetterDummy : public loom::LOOMWidget {
 public:
  InputGetterDummy() = default;
  ~InputGetterDummy() override = default;

  void setPosition(int px, int py);
  void setSize(int w, int h);
  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override;
  void draw(int ax, int ay) override;
  void resize() override;
  void translate(int dx, int dy) override;
};
