#include "shell/shortcuts.h"

#include "shell/file_commands.h"
#include "shell/panels.h"
#include "shell/quick_reference.h"
#include "shell/screenshot.h"
#include "shell/shell.h"
#include "shell/toolbar_host.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"

namespace {

// Ctrl as the toolkit's key state sees it, for the shortcuts that act on key
// down; the character shortcuts read the event's own modifier bits.
bool ctrl_held() {
  return loom::isKeyDown(ALLEGRO_KEY_LCTRL) || loom::isKeyDown(ALLEGRO_KEY_RCTRL);
}

}  // namespace

Shortcut global_shortcut(const ALLEGRO_EVENT& event) {
  const int key = event.keyboard.keycode;
  if (event.type == ALLEGRO_EVENT_KEY_DOWN) {
    if (key == ALLEGRO_KEY_ENTER || key == ALLEGRO_KEY_PAD_ENTER) {
      screenshot();
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_T && ctrl_held()) {
      toggle_current_solids();
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_H && ctrl_held()) {
      add_help();
      return Shortcut::handled;
    }
    if (key >= ALLEGRO_KEY_1 && key <= ALLEGRO_KEY_9) {
      apply_scale(key - ALLEGRO_KEY_1 + 1);
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_0 || key == ALLEGRO_KEY_PAD_0) {
      apply_scale(10);
      return Shortcut::handled;
    }
    if (key >= ALLEGRO_KEY_PAD_1 && key <= ALLEGRO_KEY_PAD_9) {
      apply_scale(key - ALLEGRO_KEY_PAD_1 + 1);
      return Shortcut::handled;
    }
  } else if (event.type == ALLEGRO_EVENT_KEY_CHAR) {
    if (key == ALLEGRO_KEY_O && (event.keyboard.modifiers & ALLEGRO_KEYMOD_CTRL)) {
      do_open();
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_N && (event.keyboard.modifiers & ALLEGRO_KEYMOD_CTRL)) {
      new_map();
      return Shortcut::handled;
    }
  } else if (event.type == ALLEGRO_EVENT_KEY_UP) {
    if (key >= ALLEGRO_KEY_F1 && key <= ALLEGRO_KEY_F12 && shell().widgets.levelEditor) {
      int layer = key - ALLEGRO_KEY_F1;
      if (layer >= shell().widgets.levelEditor->getNumLayers()) return Shortcut::drop;
      if (layer != shell().widgets.levelEditor->getCurrentLayer()) {
        shell().widgets.levelEditor->setLayer(layer);
        if (shell().view.layerCombo) shell().view.layerCombo->setSelected(layer);
      } else {
        shell().widgets.levelEditor->toggleLayerVisibility(layer);
      }
      return Shortcut::handled;
    }
  }
  return Shortcut::none;
}
