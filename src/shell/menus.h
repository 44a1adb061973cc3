// The native menu bar: its table and the commands its items run.
#pragma once

#include <allegro5/allegro_native_dialog.h>

#include <string>
#include <vector>

struct Shell;

// Caption of each command, named after its id constant.
inline constexpr char FILE_NEW_ID_STR[] = "New...\t(Ctrl+N)";
inline constexpr char FILE_OPEN_ID_STR[] = "Open...\t(Ctrl+O)";
inline constexpr char FILE_OPEN_RECENT_ID_STR[] = "Open Recent...->";
inline constexpr char FILE_SAVE_ID_STR[] = "Save\t(Ctrl+S)";
inline constexpr char FILE_SAVE_AS_ID_STR[] = "Save As...\t(Ctrl+Shift+S)";
inline constexpr char FILE_RELOAD_TILES_ID_STR[] = "Reload Tiles";
inline constexpr char FILE_LOAD_TILES_ID_STR[] = "Load Tiles...";
inline constexpr char FILE_SET_TILE_SIZE_ID_STR[] = "Set Tile Size...";
inline constexpr char FILE_EXIT_ID_STR[] = "Exit";
inline constexpr char EDIT_UNDO_ID_STR[] = "Undo\t(Ctrl+Z)";
inline constexpr char EDIT_REDO_ID_STR[] = "Redo\t(Ctrl+Y)";
inline constexpr char EDIT_COPY_ID_STR[] = "Copy\t(Ctrl+C)";
inline constexpr char EDIT_COPY_ALL_ID_STR[] = "Copy (all layers)\t(Ctrl+Shift+C)";
inline constexpr char EDIT_CUT_ID_STR[] = "Cut\t(Ctrl+X)";
inline constexpr char EDIT_CUT_ALL_ID_STR[] = "Cut (all layers)\t(Ctrl+Shift+X)";
inline constexpr char EDIT_DELETE_ID_STR[] = "Delete\t(Delete)";
inline constexpr char EDIT_DELETE_ALL_ID_STR[] = "Delete (all layers)\t(Shift+Delete)";
inline constexpr char EDIT_PASTE_ID_STR[] = "Paste\t(Ctrl+V)";
inline constexpr char EDIT_SELECT_ALL_ID_STR[] = "Select All\t(Ctrl+A)";
inline constexpr char EDIT_SELECT_NONE_ID_STR[] = "Select None\t(Ctrl+D)";
inline constexpr char EDIT_INVERT_ID_STR[] = "Invert Selection\t(Ctrl+Shift+I)";
inline constexpr char LAYER_BEFORE_ID_STR[] = "Insert Layer Before\t(Alt+Up)";
inline constexpr char LAYER_AFTER_ID_STR[] = "Insert Layer After\t(Alt+Down)";
inline constexpr char LAYER_DELETE_ID_STR[] = "Delete Layer\t(Alt+L)";
inline constexpr char HELP_QUICK_REFERENCE_ID_STR[] = "Quick Reference\t(Ctrl+H)";

// The whole menu tree, terminated by ALLEGRO_END_OF_MENU, as al_build_menu
// takes it.
std::vector<ALLEGRO_MENU_INFO> main_menu_table();

// The menu bar built from main_menu_table(); null when Allegro cannot build
// it.
ALLEGRO_MENU* build_main_menu();

// Takes back what choosing item `id` did to the menu by itself, for a pick
// that is not carried out: a checkbox item flips its own check mark when it
// is chosen, so its mark flips back. Other items are left alone.
void take_back_pick(int id);

// Runs the command of a menu item. Returns true when the command asks the
// event loop to end (a confirmed exit).
bool run_menu_command(Shell& state, int id);
