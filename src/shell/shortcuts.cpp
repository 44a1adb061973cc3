#include "shell/shortcuts.h"

#include "shell/event_loop.h"
#include "shell/file_commands.h"
#include "shell/panels.h"
#include "shell/quick_reference.h"
#include "shell/screenshot.h"
#include "shell/shell.h"
#include "shell/toolbar_host.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"

Shortcut global_shortcut(const ALLEGRO_EVENT& event) {
  const int key = event.keyboard.keycode;
  // Key-down events carry no modifier bits: the toolkit's key state tells.
  const bool ctrl = loom::modifiersOf(event).ctrl();
  if (event.type == ALLEGRO_EVENT_KEY_DOWN) {
    if (key == ALLEGRO_KEY_ENTER || key == ALLEGRO_KEY_PAD_ENTER) {
      screenshot();
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_T && ctrl) {
      toggle_current_solids();
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_H && ctrl) {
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
    if (key == ALLEGRO_KEY_O && ctrl) {
      do_open();
      return Shortcut::handled;
    }
    if (key == ALLEGRO_KEY_N && ctrl) {
      new_map();
      return Shortcut::handled;
    }
  } else if (event.type == ALLEGRO_EVENT_KEY_UP) {
    if (key >= ALLEGRO_KEY_F1 && key <= ALLEGRO_KEY_F12 && levelEditor) {
      int layer = key - ALLEGRO_KEY_F1;
      if (layer >= levelEditor->getNumLayers()) return Shortcut::drop;
      if (layer != levelEditor->getCurrentLayer()) {
        levelEditor->setLayer(layer);
        if (layerCombo) layerCombo->setSelected(layer);
      } else {
        levelEditor->toggleLayerVisibility(layer);
      }
      return Shortcut::handled;
    }
  }
  return Shortcut::none;
}
