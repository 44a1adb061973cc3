// The native menu bar: built from the table (shell/menu_table.h), the
// commands its items run and the check marks they flip.
#pragma once

#include <allegro5/allegro_native_dialog.h>

#include <string>
#include <vector>

#include "shell/menu_table.h"

struct Shell;

// The menu bar built from main_menu_table(); null when Allegro cannot build
// it.
ALLEGRO_MENU* build_main_menu();

// Takes back what choosing item `id` did to `menu` by itself, for a pick
// that is not carried out: a checkbox item flips its own check mark when it
// is chosen, so its mark flips back. Other items are left alone, and so is a
// null menu.
void take_back_pick(ALLEGRO_MENU* menu, int id);

// Runs the command of a menu item through the one dispatch
// (shell/commands.h); the i-th Open Recent entry runs openRecent with i, a
// group item setGroupType with the group type of the checked items. Returns
// true when the command asks the event loop to end (a confirmed exit).
bool run_menu_command(Shell& state, int id);
