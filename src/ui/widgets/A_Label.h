// Lines of text drawn top to bottom in one colour and font: the status line of
// the main window and the text columns of the quick-reference panel.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

#include "ui/loom/loom2.h"

class A_Label : public loom::LOOMWidget {
 public:
  // Splits `text` at line feeds; the font is the toolkit font at this moment.
  A_Label(std::string text, ALLEGRO_COLOR labelColor);

  void setText(const std::string& text);
  // Splits at "\n": a trailing line feed adds no empty line, while a leading
  // one, or two in a row, do. An empty text gives no line.
  void setLines(const std::string& text);
  std::vector<std::string> getLines();
  // Line i, or "" when i is out of range.
  std::string getLine(int i);
  void setFont(ALLEGRO_FONT* f);
  ALLEGRO_FONT* getFont();
  // Extra left offset of every line, in pixels.
  void setIndent(int indent);
  // The distance from one line's top to the next one's, in pixels; 0 (the
  // default) is the font's line height.
  void setLineSpacing(int pixels);
  // The distance the lines are drawn apart (0 while the font is null).
  int lineSpacing();
  // Status-line style: a rule along the top edge and a 5-pixel inset.
  void setStatus(bool status);

  void draw(int ax, int ay) override;
  // Draws the lines at (x, y) without holding bitmap drawing. Lines are neither
  // wrapped nor clipped here; the containing pane clips. Draws no text while
  // the font is null.
  void real_draw(float dx, float dy);

 protected:
  std::vector<std::string> lines;
  ALLEGRO_COLOR labelColor;
  bool status = false;
  ALLEGRO_FONT* labelFont = nullptr;
  int indent = 0;
  int spacing = 0;
};
