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

const int TITLE_BAR_HEIGHT = 28;

// The panel's lines, one column at a time: "\n", then for every binding of
// the key table that the panel lists, its key text or its description (an
// empty line before each new group), then one more "\n".
std::string column_text(bool keyColumn) {
  std::string text = "\n";
  bool first = true;
  for (const key_bindings::Binding* b = key_bindings::begin(); b != key_bindings::end(); ++b) {
    if (!b->help) continue;
    if (b->newGroup && !first) text += "\n";
    first = false;
    text.append(keyColumn ? b->help : b->description).append("\n");
  }
  return text + "\n";
}

// The key column's lines up to and including the last key.
int lines_to_last_key() {
  A_Label keys(quick_reference_keys(), al_map_rgb(0, 0, 0));
  int n = (int)keys.getLines().size();
  while (n > 0 && keys.getLine(n - 1).empty()) n--;
  return n;
}

int widest_line(ALLEGRO_FONT* f, A_Label* label) {
  int widest = 0;
  for (const std::string& line : label->getLines()) {
    widest = std::max(widest, al_get_text_width(f, line.c_str()));
  }
  return widest;
}

template <typename T>
void destroy(T*& w) {
  delete w;
  w = nullptr;
}

}  // namespace

std::string quick_reference_keys() { return column_text(true); }

std::string quick_reference_descriptions() { return column_text(false); }

void floating_panel_position(int w, int h, int dw, int dh, int* x, int* y) {
  *x = dw / 2 - w / 2;
  *y = std::max(0, (int)(0.75 * (dh / 2 - h / 2)));
}

ALLEGRO_FONT* help_font_for(int dw, int dh) {
  if (dw >= 1900 && dh >= 900) return shell().art.help_font_big;
  if (dw >= 1200 && dh >= 700) return shell().art.help_font_small;
  return shell().art.help_font_tiny;
}

void add_help() {
  if (shell().quickRef.quickRefFrame || !shell().art.help_font) return;
  set_command_enabled(shell().menus, {key_bindings::Command::quickReference}, false);
  shell().quickRef.quickRefSplitter = new A_Splitter(0);
  shell().quickRef.quickRefBottomSplitter = new A_Splitter(1);
  shell().quickRef.quickRefContent1 = new A_Label(quick_reference_keys(), al_map_rgb(255, 0, 39));
  shell().quickRef.quickRefContent2 =
      new A_Label(quick_reference_descriptions(), al_map_rgb(0, 0, 0));
  // 50 lines of the font, but never less than the title bar and every line
  // up to the last key: with the smallest font 50 lines would cut it off.
  const int lh = al_get_font_line_height(shell().art.help_font);
  const int h = std::max(50 * lh, TITLE_BAR_HEIGHT + lines_to_last_key() * lh);
  const int w1 = widest_line(shell().art.help_font, shell().quickRef.quickRefContent1);
  const int w2 = widest_line(shell().art.help_font, shell().quickRef.quickRefContent2);
  const int w = w1 + w2 + 120;
  shell().quickRef.quickRefFrame =
      new A_Frame(al_map_rgb(255, 216, 0), w, h, shell().quickRef.quickRefContent1);
  int dw = 0, dh = 0;
  loom::getScreenSize(&dw, &dh);
  if (shell().window.display) {
    dw = al_get_display_width(shell().window.display);
    dh = al_get_display_height(shell().window.display);
  }
  int px = 0, py = 0;
  floating_panel_position(w, h, dw, dh, &px, &py);
  shell().quickRef.quickRefFrame->setPosition(px, py);
  shell().quickRef.quickRefContent1->setFont(shell().art.help_font);
  shell().quickRef.quickRefContent1->setIndent(35);
  shell().quickRef.quickRefContent2->setFont(shell().art.help_font);
  shell().quickRef.quickRefTitlebar =
      new A_Titlebar(shell().quickRef.quickRefFrame, "Quick Reference", al_map_rgb(0, 0, 0), 1);
  shell().quickRef.quickRefSplitter->addToFirstPane(shell().quickRef.quickRefTitlebar);
  shell().quickRef.quickRefSplitter->addToSecondPane(shell().quickRef.quickRefBottomSplitter);
  shell().quickRef.quickRefBottomSplitter->addToFirstPane(shell().quickRef.quickRefContent1);
  shell().quickRef.quickRefBottomSplitter->addToSecondPane(shell().quickRef.quickRefContent2);
  loom::setNewWidgetParent(nullptr);
  loom::addWidget(shell().quickRef.quickRefFrame);
  loom::setNewWidgetParent(shell().quickRef.quickRefFrame);
  loom::addWidget(shell().quickRef.quickRefSplitter);
  loom::setNewWidgetParent(nullptr);
  shell().quickRef.quickRefSplitter->setSplitSize(TITLE_BAR_HEIGHT, -1);
  shell().quickRef.quickRefBottomSplitter->setSplitSize(w1 + 75, -1);
  loom::resize(nullptr);
}

void close_help() {
  if (!shell().quickRef.quickRefFrame) return;
  shell().quickRef.quickRefFrame->remove();
  // The splitters' panes belong to no one else once the panel is gone.
  for (A_Splitter* s :
       {shell().quickRef.quickRefSplitter, shell().quickRef.quickRefBottomSplitter}) {
    if (!s) continue;
    delete s->getFirstPane();
    delete s->getSecondPane();
  }
  destroy(shell().quickRef.quickRefTitlebar);
  destroy(shell().quickRef.quickRefContent1);
  destroy(shell().quickRef.quickRefContent2);
  destroy(shell().quickRef.quickRefSplitter);
  destroy(shell().quickRef.quickRefBottomSplitter);
  destroy(shell().quickRef.quickRefFrame);
  set_command_enabled(shell().menus, {key_bindings::Command::quickReference}, true);
}
