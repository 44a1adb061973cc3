/*
 * Turns one key event into at most one editor command. The event type picks the trigger, the key
 * table is searched with it, the key code and the modifiers, and the command found runs before the
 * function returns. The result tells the caller whether the event may travel on.
 */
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
#include "view/key_bindings.h"

using key_bindings::Command;
using key_bindings::Trigger;

Shortcut global_shortcut(const ALLEGRO_EVENT& event) {
  Trigger trigger;
  switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
      trigger = Trigger::press;
      break;
    case ALLEGRO_EVENT_KEY_CHAR:
      trigger = Trigger::character;
      break;
    case ALLEGRO_EVENT_KEY_UP:
      trigger = Trigger::release;
      break;
    default:
      return Shortcut::none;
  }
  // Key-down events carry no modifier bits: the toolkit's key state tells.
  const key_bindings::Binding* b = key_bindings::find(
      key_bindings::Scope::global, trigger, event.keyboard.keycode, loom::modifiersOf(event));
  if (!b) return Shortcut::none;
  switch (b->command) {
    case Command::screenshot:
      screenshot();
      break;
    case Command::toggleSolids:
      toggle_current_solids();
      break;
    case Command::quickReference:
      add_help();
      break;
    case Command::scale:
      apply_scale(b->arg);
      break;
    case Command::openMap:
      do_open();
      break;
    case Command::newMap:
      new_map();
      break;
    case Command::layer: {
      // Without a map view the key counts as no shortcut, and the calls below never meet a null
      // pointer.
      if (!shell().widgets.levelEditor) return Shortcut::none;
      const int layer = b->arg;
      // Layers count from 0: with 3 layers, F3 gives 2 and passes, F4 gives 3 and is dropped.
      if (layer >= shell().widgets.levelEditor->getNumLayers()) return Shortcut::drop;
      if (layer != shell().widgets.levelEditor->getCurrentLayer()) {
        shell().widgets.levelEditor->setLayer(layer);
        if (shell().view.layerCombo) shell().view.layerCombo->setSelected(layer);
      } else {
        shell().widgets.levelEditor->toggleLayerVisibility(layer);
      }
      break;
    }
    // A global binding whose command has no case above ends here and its event passes on unused.
    default:
      return Shortcut::none;
  }
  return Shortcut::handled;
}
