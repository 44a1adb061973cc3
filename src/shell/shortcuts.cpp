/*
 * Turns a key event into a trigger, looks it up with the held modifiers among the global bindings
 * and runs the command found, whose outcome goes back to the caller.
 */
#include "shell/shortcuts.h"

#include "shell/shell.h"
#include "ui/loom/loom2.h"
#include "view/key_bindings.h"

using key_bindings::Trigger;

Shortcut global_shortcut(Shell& state, const ALLEGRO_EVENT& event) {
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
    // Other events must leave here, as event.keyboard below holds meaningful data only for key
    // events.
    default:
      return Shortcut::none;
  }
  // Key-down events carry no modifier bits: the toolkit's key state tells.
  const loom::Modifiers held = loom::modifiersOf(event);
  const key_bindings::Binding* b =
      key_bindings::find(key_bindings::Scope::global, trigger, event.keyboard.keycode, held);
  if (!b) return Shortcut::none;
  return run_command(state, {b->command, b->arg, held, key_bindings::Source::keys});
}
