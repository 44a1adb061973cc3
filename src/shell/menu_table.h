// The menu bar's table: every item with its id, caption, initial flags and
// the command of the key table (view/key_bindings.h) it runs, and the states
// of the items, which follow what the document reports about the commands it
// offers. Menu ids are in shell/menu_ids.h.
#pragma once

#include <allegro5/allegro_native_dialog.h>

#include <vector>

#include "document/document_listener.h"
#include "shell/menu_state.h"
#include "view/key_bindings.h"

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

// The command item `id` of the table runs (its source not yet set), or null
// for submenus and ids the table does not have.
const key_bindings::Invocation* menu_command(int id);

// Requests (deferred) that every item running `run`'s command, argument and
// modifiers become enabled or disabled.
void set_command_enabled(MenuRequests& requests, const key_bindings::Invocation& run, bool enabled);

// Turns what the document reports about one of its commands into the state
// of the menu items that run it. The shell's services pass the map view's
// reports on here.
void document_menu_item_changed(MenuRequests& requests, DocumentMenuItem item, bool enabled);
