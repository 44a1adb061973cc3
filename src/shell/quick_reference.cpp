#include "shell/quick_reference.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <algorithm>
#include <cmath>

#include "shell/menu_table.h"
#include "shell/shell.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Frame.h"
#include "ui/widgets/A_Label.h"
#include "ui/widgets/A_Splitter.h"
#include "ui/widgets/A_Titlebar.h"
#include "view/key_bindings.h"

namespace {

// Used twice, for the height of the title bar's pane and in the panel's least height, so the two
// agree.
const int TITLE_BAR_HEIGHT = 28;

// The panel's lines, one column at a time: "\n", then for every binding of
// the key table that the panel lists, its key text or its description (an
// empty line before each new group), then one more "\n".
std::string column_text(bool keyColumn) {
  // With keys A and B in the first group and C starting a second, the result is "\nA\nB\n\nC\n\n".
  std::string text = "\n";
  bool first = true;
  for (const key_bindings::Binding* b = key_bindings::begin(); b != key_bindings::end(); ++b) {
    if (!b->help) continue;
    // Both columns take this branch for the same bindings, which keeps a description beside its
    // key. The first listed binding gets no gap even if it starts a group.
    if (b->newGroup && !first) text += "\n";
    first = false;
    text.append(keyColumn ? b->help : b->description).append("\n");
  }
  return text + "\n";
}

// The key column's lines up to and including the last key.
int lines_to_last_key() {
  // A throwaway label, made only to split the text into lines; its colour does not matter. Empty
  // lines at the end are dropped, but those between groups still count.
  A_Label keys(quick_reference_keys(), al_map_rgb(0, 0, 0));
  int n = (int)keys.getLines().size();
  while (n > 0 && keys.getLine(n - 1).empty()) n--;
  return n;
}

// In pixels of the given font, which need not be the label's own; 0 for a label without lines.
int widest_line(ALLEGRO_FONT* f, A_Label* label) {
  int widest = 0;
  for (const std::string& line : label->getLines()) {
    widest = std::max(widest, al_get_text_width(f, line.c_str()));
  }
  return widest;
}

// Takes the pointer by reference so that the field itself becomes null, which the open test on the
// frame depends on.
template <typename T>
void destroy(T*& w) {
  delete w;
  w = nullptr;
}

}  // namespace

std::string quick_reference_keys() { return column_text(true); }

std::string quick_reference_descriptions() { return column_text(false); }

// A 600 x 500 panel on a 1280 x 800 display goes to x = 640 - 300 = 340 and y = 0.75 * (400 - 250)
// = 112, cut down from 112.5. A panel taller than the display starts at y = 0, so its top stays in
// view; x has no such limit and can be negative.
void floating_panel_position(int w, int h, int dw, int dh, int* x, int* y) {
  *x = dw / 2 - w / 2;
  *y = std::max(0, (int)(0.75 * (dh / 2 - h / 2)));
}

ALLEGRO_FONT* help_font_for(const ShellArt& art, int dw, int dh) {
  if (dw >= 1900 && dh >= 900) return art.help_font_big;
  if (dw >= 1200 && dh >= 700) return art.help_font_small;
  return art.help_font_tiny;
}

int help_line_spacing(ALLEGRO_FONT* font, int lines, int dh) {
  const int lh = al_get_font_line_height(font);
  if (lines < 1 || TITLE_BAR_HEIGHT + lines * lh <= dh) return lh;
  // Never closer than the font's ascent: below that, capitals would run into
  // the descenders of the line above.
  return std::max((dh - TITLE_BAR_HEIGHT) / lines, al_get_font_ascent(font));
}

void add_help(Shell& state) {
  QuickReferencePanel& q = state.quickRef;
  ALLEGRO_FONT* const font = state.art.help_font;
  if (q.quickRefFrame || !font) return;
  set_command_enabled(state.menus, {key_bindings::Command::quickReference}, false);
  q.quickRefSplitter = new A_Splitter(0);
  q.quickRefBottomSplitter = new A_Splitter(1);
  q.quickRefContent1 = new A_Label(quick_reference_keys(), al_map_rgb(255, 0, 39));
  q.quickRefContent2 = new A_Label(quick_reference_descriptions(), al_map_rgb(0, 0, 0));
  int dw = 0, dh = 0;
  loom::getScreenSize(&dw, &dh);
  if (state.window.display) {
    dw = al_get_display_width(state.window.display);
    dh = al_get_display_height(state.window.display);
  }
  const int lh = help_line_spacing(font, lines_to_last_key(), dh);
  // 50 lines, but never less than the title bar and every line up to the
  // last key: with the smallest font 50 lines would cut it off.
  const int h = std::max(50 * lh, TITLE_BAR_HEIGHT + lines_to_last_key() * lh);
  const int w1 = widest_line(font, q.quickRefContent1);
  const int w2 = widest_line(font, q.quickRefContent2);
  const int w = w1 + w2 + 120;
  q.quickRefFrame = new A_Frame(al_map_rgb(255, 216, 0), w, h, q.quickRefContent1);
  int px = 0, py = 0;
  floating_panel_position(w, h, dw, dh, &px, &py);
  q.quickRefFrame->setPosition(px, py);
  q.quickRefContent1->setFont(font);
  q.quickRefContent1->setIndent(35);
  q.quickRefContent1->setLineSpacing(lh);
  q.quickRefContent2->setFont(font);
  q.quickRefContent2->setLineSpacing(lh);
  q.quickRefTitlebar = new A_Titlebar(q.quickRefFrame, "Quick Reference", al_map_rgb(0, 0, 0), 1);
  q.quickRefSplitter->addToFirstPane(q.quickRefTitlebar);
  q.quickRefSplitter->addToSecondPane(q.quickRefBottomSplitter);
  q.quickRefBottomSplitter->addToFirstPane(q.quickRefContent1);
  q.quickRefBottomSplitter->addToSecondPane(q.quickRefContent2);
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(q.quickRefFrame);
  loom::setNewWidgetParent(q.quickRefFrame);
  loom::addWidget(q.quickRefSplitter);
  loom::setNewWidgetParent(nullptr);
  q.quickRefSplitter->setSplitSize(TITLE_BAR_HEIGHT, -1);
  q.quickRefBottomSplitter->setSplitSize(w1 + 75, -1);
  loom::resize(nullptr);
}

void close_help(QuickReferencePanel& q, MenuRequests& menus) {
  if (!q.quickRefFrame) return;
  q.quickRefFrame->remove();
  // The splitters' panes belong to no one else once the panel is gone.
  for (A_Splitter* s : {q.quickRefSplitter, q.quickRefBottomSplitter}) {
    if (!s) continue;
    delete s->getFirstPane();
    delete s->getSecondPane();
  }
  destroy(q.quickRefTitlebar);
  destroy(q.quickRefContent1);
  destroy(q.quickRefContent2);
  destroy(q.quickRefSplitter);
  destroy(q.quickRefBottomSplitter);
  destroy(q.quickRefFrame);
  set_command_enabled(menus, {key_bindings::Command::quickReference}, true);
}
