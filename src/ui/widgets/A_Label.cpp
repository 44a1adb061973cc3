/*
 * Keeps text as separate lines and draws them at a fixed distance apart. That distance comes from
 * lineSpacing, which other widgets can also ask for to line up with the text.
 */
#include "ui/widgets/A_Label.h"

#include <allegro5/allegro_primitives.h>

A_Label::A_Label(std::string text, ALLEGRO_COLOR labelColor)
    : labelColor(labelColor), labelFont(loom::getFont()) {
  setLines(text);
  x = 0;
  y = 0;
}

void A_Label::setText(const std::string& text) { setLines(text); }

void A_Label::setLines(const std::string& text) {
  lines.clear();
  std::string::size_type start = 0;
  std::string::size_type nl;
  while ((nl = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  // Only a non-empty rest is added: "a\n\nb\n" gives "a", "" and "b", with nothing after the last
  // line feed.
  if (start < text.size()) lines.push_back(text.substr(start));
}

std::vector<std::string> A_Label::getLines() { return lines; }

std::string A_Label::getLine(int i) {
  if (i < 0 || i >= (int)lines.size()) return "";
  return lines[i];
}

void A_Label::setFont(ALLEGRO_FONT* f) { labelFont = f; }

ALLEGRO_FONT* A_Label::getFont() { return labelFont; }

void A_Label::setIndent(int newIndent) { indent = newIndent; }

void A_Label::setLineSpacing(int pixels) { spacing = pixels; }

int A_Label::lineSpacing() {
  // Zero or a negative spacing falls back on the font.
  if (spacing > 0) return spacing;
  return labelFont ? al_get_font_line_height(labelFont) : 0;
}

void A_Label::setStatus(bool newStatus) { status = newStatus; }

void A_Label::draw(int ax, int ay) {
  // Holding lets Allegro batch the glyphs. The release stands here because real_draw can return
  // early.
  al_hold_bitmap_drawing(true);
  real_draw((float)ax, (float)ay);
  al_hold_bitmap_drawing(false);
}

void A_Label::real_draw(float dx, float dy) {
  const float inset = status ? 5 : 0;
  if (status) {
    int cx, cy, cw, ch;
    loom::getClip(&cx, &cy, &cw, &ch);
    // The rule runs one pixel past the label on both sides, which the pane's clip would cut off.
    loom::clearClip();
    al_draw_line(dx - 1, dy + 1, dx + width + 1, dy, al_map_rgb(0, 0, 0), 1);
    loom::setClip(cx, cy, cw, ch);
  }
  if (!labelFont) return;
  const int lineHeight = lineSpacing();
  float ty = dy + inset;
  for (const std::string& line : lines) {
    al_draw_text(labelFont, labelColor, dx + inset + indent, ty, 0, line.c_str());
    ty += lineHeight;
  }
}
