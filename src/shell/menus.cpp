/*
 * Builds the native menu bar from the table and turns a clicked id into a command for run_command.
 * An id is resolved either as an Open Recent entry, by its range, or through the table; group
 * items then get their argument from the check marks of the live menu.
 */
#include "shell/menus.h"

#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/menu_ids.h"
#include "shell/shell.h"

using key_bindings::Command;
using key_bindings::Invocation;

ALLEGRO_MENU* build_main_menu() {
  std::vector<ALLEGRO_MENU_INFO> table = main_menu_table();
  return al_build_menu(table.data());
}

void take_back_pick(ALLEGRO_MENU* menu, int id) {
  if (!menu) return;
  const int flags = al_get_menu_item_flags(menu, id);
  // A negative value means the menu has no such item; it must be ruled out before the bits are
  // tested.
  if (flags < 0 || !(flags & ALLEGRO_MENU_ITEM_CHECKBOX)) return;
  al_set_menu_item_flags(menu, id, flags ^ ALLEGRO_MENU_ITEM_CHECKED);
}

namespace {

// The group type is the set of checked group items; the clicked item has
// already flipped its own mark.
int checked_group_mask(ALLEGRO_MENU* menu) {
  int mask = 0;
  if (!menu) return mask;
  for (int n = 1; n <= 32; n++) {
    if (al_get_menu_item_flags(menu, GROUP_1_ID + n - 1) & ALLEGRO_MENU_ITEM_CHECKED) {
      // Items 1 and 3 checked give 1 | 4 = 5. The shift is unsigned because item 32 uses the top
      // bit.
      mask |= (int)(1u << (n - 1));
    }
  }
  return mask;
}

}  // namespace

bool run_menu_command(Shell& state, int id) {
  Invocation run{Command::openRecent, id - RECENT_ID_START};
  // Recent ids run from 4095 to 4104, so 4097 keeps the argument 2 set above; other ids are looked
  // up in the table.
  if (id < RECENT_ID_START || id >= RECENT_ID_START + NUM_RECENT) {
    const Invocation* item = menu_command(id);
    if (!item) return false;  // a submenu
    run = *item;
  }
  if (run.command == Command::setGroupType) run.arg = checked_group_mask(state.menus.menu);
  run.source = key_bindings::Source::menu;
  return run_command(state, run) == CommandOutcome::quit;
}
