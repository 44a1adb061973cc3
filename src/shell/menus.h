// The native menu bar: its table and the commands its items run.
#pragma once

#include <allegro5/allegro_native_dialog.h>

#include <string>

// Caption of each command, named after its id constant.
extern const char* const FILE_NEW_ID_STR;
extern const char* const FILE_OPEN_ID_STR;
extern const char* const FILE_OPEN_RECENT_ID_STR;
extern const char* const FILE_SAVE_ID_STR;
extern const char* const FILE_SAVE_AS_ID_STR;
extern const char* const FILE_RELOAD_TILES_ID_STR;
extern const char* const FILE_LOAD_TILES_ID_STR;
extern const char* const FILE_SET_TILE_SIZE_ID_STR;
extern const char* const FILE_EXIT_ID_STR;
extern const char* const EDIT_UNDO_ID_STR;
extern const char* const EDIT_REDO_ID_STR;
extern const char* const EDIT_COPY_ID_STR;
extern const char* const EDIT_COPY_ALL_ID_STR;
extern const char* const EDIT_CUT_ID_STR;
extern const char* const EDIT_CUT_ALL_ID_STR;
extern const char* const EDIT_DELETE_ID_STR;
extern const char* const EDIT_DELETE_ALL_ID_STR;
extern const char* const EDIT_PASTE_ID_STR;
extern const char* const EDIT_SELECT_ALL_ID_STR;
extern const char* const EDIT_SELECT_NONE_ID_STR;
extern const char* const EDIT_INVERT_ID_STR;
extern const char* const LAYER_BEFORE_ID_STR;
extern const char* const LAYER_AFTER_ID_STR;
extern const char* const LAYER_DELETE_ID_STR;
extern const char* const HELP_QUICK_REFERENCE_ID_STR;

// The whole menu tree, terminated by ALLEGRO_END_OF_MENU; built once with
// al_build_menu.
extern ALLEGRO_MENU_INFO main_menu_info[];

// The folder given with "-tiles", where "Load Tiles..." starts; empty when
// none was given.
extern std::string tiles_dir_from_command_line;

// Takes back what choosing item `id` did to the menu by itself, for a pick
// that is not carried out: a checkbox item flips its own check mark when it
// is chosen, so its mark flips back. Other items are left alone.
void take_back_pick(int id);

// Runs the command of a menu item. Returns true when the command asks the
// event loop to end (a confirmed exit).
bool run_menu_command(int id);
