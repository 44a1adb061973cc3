/*
 * Describes the menu bar as one flat table and carries out the commands its items stand for. A
 * chosen item arrives in run_menu_command as its id. Ids that belong to a numbered run (scales,
 * recent files, groups) are recognised by range and turned into a number or a mask; the others go
 * through a switch to the file, panel, layer, tile or selection commands. Checkbox items change
 * their own mark when chosen, which the group command relies on and take_back_pick reverses.
 */
#include "shell/menus.h"

#include <string>
#include <vector>

#include "shell/file_commands.h"
#include "shell/panels.h"
#include "shell/quick_reference.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/window_actions.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/menu_ids.h"

// A caption that ends in "->" opens a submenu, which runs up to its END_MENU. The cast is needed
// because the id field has 16 bits and a braced initializer does not accept a narrowing conversion
// of a non-constant value.
#define ITEM(caption, id, flags) \
  { caption, (uint16_t)(id), (flags), nullptr }
// Allegro tells the two captionless entries apart by id: -1, stored as 65535, is a separator, and
// 0 ends a menu.
#define SEPARATOR \
  { nullptr, (uint16_t)-1, 0, nullptr }
#define END_MENU \
  { nullptr, 0, 0, nullptr }
#define CHECK ALLEGRO_MENU_ITEM_CHECKBOX
#define OFF ALLEGRO_MENU_ITEM_DISABLED

// Each END_MENU closes the innermost open submenu, so the order of the entries is the nesting.
// Open Recent is closed at once and starts out empty. The last two markers close Help and then the
// bar itself. The 3x item starts checked, and the Edit items that start disabled have to be
// enabled elsewhere before they can be picked. Scale and group ids are consecutive, which the
// range tests in run_menu_command depend on.
std::vector<ALLEGRO_MENU_INFO> main_menu_table() {
  return {
      ITEM("File->", FILE_MENU_ID, 0),
      ITEM(FILE_NEW_ID_STR, FILE_NEW_ID, 0),
      ITEM(FILE_OPEN_ID_STR, FILE_OPEN_ID, 0),
      ITEM(FILE_OPEN_RECENT_ID_STR, FILE_OPEN_RECENT_ID, 0),
      END_MENU,
      ITEM(FILE_SAVE_ID_STR, FILE_SAVE_ID, 0),
      ITEM(FILE_SAVE_AS_ID_STR, FILE_SAVE_AS_ID, 0),
      SEPARATOR,
      ITEM(FILE_RELOAD_TILES_ID_STR, FILE_RELOAD_TILES_ID, 0),
      ITEM(FILE_LOAD_TILES_ID_STR, FILE_LOAD_TILES_ID, 0),
      ITEM(FILE_SET_TILE_SIZE_ID_STR, FILE_SET_TILE_SIZE_ID, 0),
      SEPARATOR,
      ITEM(FILE_EXIT_ID_STR, FILE_EXIT_ID, 0),
      END_MENU,
      ITEM("Edit->", EDIT_MENU_ID, 0),
      ITEM(EDIT_UNDO_ID_STR, EDIT_UNDO_ID, OFF),
      ITEM(EDIT_REDO_ID_STR, EDIT_REDO_ID, OFF),
      SEPARATOR,
      ITEM(EDIT_COPY_ID_STR, EDIT_COPY_ID, OFF),
      ITEM(EDIT_COPY_ALL_ID_STR, EDIT_COPY_ALL_ID, OFF),
      ITEM(EDIT_CUT_ID_STR, EDIT_CUT_ID, OFF),
      ITEM(EDIT_CUT_ALL_ID_STR, EDIT_CUT_ALL_ID, OFF),
      ITEM(EDIT_DELETE_ID_STR, EDIT_DELETE_ID, OFF),
      ITEM(EDIT_DELETE_ALL_ID_STR, EDIT_DELETE_ALL_ID, OFF),
      ITEM(EDIT_PASTE_ID_STR, EDIT_PASTE_ID, OFF),
      SEPARATOR,
      ITEM(EDIT_SELECT_ALL_ID_STR, EDIT_SELECT_ALL_ID, 0),
      ITEM(EDIT_SELECT_NONE_ID_STR, EDIT_SELECT_NONE_ID, OFF),
      ITEM(EDIT_INVERT_ID_STR, EDIT_INVERT_ID, 0),
      END_MENU,
      ITEM("Layer->", LAYER_MENU_ID, 0),
      ITEM(LAYER_BEFORE_ID_STR, LAYER_BEFORE_ID, 0),
      ITEM(LAYER_AFTER_ID_STR, LAYER_AFTER_ID, 0),
      ITEM(LAYER_DELETE_ID_STR, LAYER_DELETE_ID, 0),
      END_MENU,
      ITEM("Scale->", SCALE_MENU_ID, 0),
      ITEM("1x", SCALE_1_ID, CHECK),
      ITEM("2x", SCALE_1_ID + 1, CHECK),
      ITEM("3x", SCALE_1_ID + 2, CHECK | ALLEGRO_MENU_ITEM_CHECKED),
      ITEM("4x", SCALE_1_ID + 3, CHECK),
      ITEM("5x", SCALE_1_ID + 4, CHECK),
      ITEM("6x", SCALE_1_ID + 5, CHECK),
      ITEM("7x", SCALE_1_ID + 6, CHECK),
      ITEM("8x", SCALE_1_ID + 7, CHECK),
      ITEM("9x", SCALE_1_ID + 8, CHECK),
      ITEM("10x", SCALE_1_ID + 9, CHECK),
      END_MENU,
      ITEM("Group->", GROUP_MENU_ID, 0),
      ITEM("1", GROUP_1_ID, CHECK),
      ITEM("2", GROUP_1_ID + 1, CHECK),
      ITEM("3", GROUP_1_ID + 2, CHECK),
      ITEM("4", GROUP_1_ID + 3, CHECK),
      ITEM("5", GROUP_1_ID + 4, CHECK),
      ITEM("6", GROUP_1_ID + 5, CHECK),
      ITEM("7", GROUP_1_ID + 6, CHECK),
      ITEM("8", GROUP_1_ID + 7, CHECK),
      ITEM("9", GROUP_1_ID + 8, CHECK),
      ITEM("10", GROUP_1_ID + 9, CHECK),
      ITEM("11", GROUP_1_ID + 10, CHECK),
      ITEM("12", GROUP_1_ID + 11, CHECK),
      ITEM("13", GROUP_1_ID + 12, CHECK),
      ITEM("14", GROUP_1_ID + 13, CHECK),
      ITEM("15", GROUP_1_ID + 14, CHECK),
      ITEM("16", GROUP_1_ID + 15, CHECK),
      ITEM("17", GROUP_1_ID + 16, CHECK),
      ITEM("18", GROUP_1_ID + 17, CHECK),
      ITEM("19", GROUP_1_ID + 18, CHECK),
      ITEM("20", GROUP_1_ID + 19, CHECK),
      ITEM("21", GROUP_1_ID + 20, CHECK),
      ITEM("22", GROUP_1_ID + 21, CHECK),
      ITEM("23", GROUP_1_ID + 22, CHECK),
      ITEM("24", GROUP_1_ID + 23, CHECK),
      ITEM("25", GROUP_1_ID + 24, CHECK),
      ITEM("26", GROUP_1_ID + 25, CHECK),
      ITEM("27", GROUP_1_ID + 26, CHECK),
      ITEM("28", GROUP_1_ID + 27, CHECK),
      ITEM("29", GROUP_1_ID + 28, CHECK),
      ITEM("30", GROUP_1_ID + 29, CHECK),
      ITEM("31", GROUP_1_ID + 30, CHECK),
      ITEM("32", GROUP_1_ID + 31, CHECK),
      END_MENU,
      ITEM("Help->", HELP_MENU_ID, 0),
      ITEM(HELP_QUICK_REFERENCE_ID_STR, HELP_QUICK_REFERENCE_ID, 0),
      END_MENU,
      END_MENU,
  };
}

ALLEGRO_MENU* build_main_menu() {
  // The local vector keeps the array alive during the call. Allegro gets no length and reads on to
  // the final end marker.
  std::vector<ALLEGRO_MENU_INFO> table = main_menu_table();
  return al_build_menu(table.data());
}

void take_back_pick(int id) {
  if (!shell().view.menus.menu) return;
  const int flags = al_get_menu_item_flags(shell().view.menus.menu, id);
  // Flags are -1 when the menu has no such item. That must be tested first, because -1 has every
  // bit set and would pass as a checkbox.
  if (flags < 0 || !(flags & ALLEGRO_MENU_ITEM_CHECKBOX)) return;
  // The exclusive or turns a checked item unchecked and an unchecked one checked, and keeps its
  // other flags.
  al_set_menu_item_flags(shell().view.menus.menu, id, flags ^ ALLEGRO_MENU_ITEM_CHECKED);
}

namespace {

// The Edit menu's selection and clipboard items, as the keys of the map view
// do them.
void run_selection_command(A_Leveleditor& map, int id) {
  switch (id) {
    case EDIT_SELECT_ALL_ID:
      map.selectAll();
      break;
    case EDIT_SELECT_NONE_ID:
      map.anchor_marquee(false);
      break;
    case EDIT_INVERT_ID:
      map.invertSelection();
      break;
    case EDIT_COPY_ID:
    case EDIT_COPY_ALL_ID:
      // The key code selects the operation, C for copy and X for cut. The second argument is true
      // for the "all layers" variant.
      map.copy_cut(ALLEGRO_KEY_C, id == EDIT_COPY_ALL_ID);
      break;
    case EDIT_CUT_ID:
    case EDIT_CUT_ALL_ID:
      map.copy_cut(ALLEGRO_KEY_X, id == EDIT_CUT_ALL_ID);
      break;
    case EDIT_DELETE_ID:
    case EDIT_DELETE_ALL_ID:
      // A floating marquee has to become a selection again before it can be deleted. The two
      // branches also differ in the last argument: false after that conversion, true for a plain
      // selection.
      if (map.is_marquee_floating()) {
        map.marquee_float_to_selection();
        map.delete_marquee(id == EDIT_DELETE_ALL_ID, false);
      } else {
        map.delete_marquee(id == EDIT_DELETE_ALL_ID, true);
      }
      break;
    case EDIT_PASTE_ID:
      map.paste();
      break;
    default:
      break;
  }
}

// The group type is the set of checked group items; the clicked item has
// already flipped its own mark.
int checked_group_mask() {
  int mask = 0;
  if (!shell().view.menus.menu) return mask;
  for (int n = 1; n <= 32; n++) {
    if (al_get_menu_item_flags(shell().view.menus.menu, GROUP_1_ID + n - 1) &
        ALLEGRO_MENU_ITEM_CHECKED) {
      // Item n sets bit n - 1, so items 1 and 3 give 1 + 4 = 5. The shift is unsigned because item
      // 32 reaches the top bit, which a signed 1 could not hold; as an int that mask is negative.
      mask |= (int)(1u << (n - 1));
    }
  }
  return mask;
}

// Reload Tiles: the sheets of the tile folder again, the palette's size and
// the first sheet.
void reload_tiles(Shell& state) {
  loadTileSheets(state.sheets.tile_load_path);
  // The palette's size follows from the sheets, so it is updated after they are loaded and before
  // one is selected.
  update_palette_scroll_size();
  if (state.widgets.sheetCombo) state.widgets.sheetCombo->setSelected(0);
  report_missing_tile_sheets(state.sheets.tile_load_path);
}

// Load Tiles: a folder chosen by the user becomes the tile folder.
void load_tiles(Shell& state) {
  std::string start = state.sheets.tiles_dir_from_command_line;
  // Without a folder from the command line the chooser starts in the current directory. Allegro
  // allocates that string, and the caller has to free it with al_free.
  if (start.empty()) {
    char* cwd = al_get_current_directory();
    if (cwd) {
      start = cwd;
      al_free(cwd);
    }
  }
  const std::string dir = selectDir(start);
  // An empty result means no folder was chosen; the present tiles and paths stay.
  if (dir.empty()) return;
  // The folder becomes both the one in use and the remembered one.
  state.sheets.tile_load_path = state.sheets.save_tile_load_path = dir;
  reload_tiles(state);
}

// The Layer menu: insert before or after the current layer, or delete it.
void layer_command(ShellWidgets& w, int id) {
  if (w.levelEditor) {
    const int layer = w.levelEditor->getLayer();
    if (id == LAYER_BEFORE_ID) {
      w.levelEditor->insertLayer(layer);
    } else if (id == LAYER_AFTER_ID) {
      const bool last = layer == w.levelEditor->getNumLayers() - 1;
      // Inserting after a layer means inserting before the next one. With 3 layers, current layer
      // 0 passes 1, while layer 2 has no next layer and passes -1.
      w.levelEditor->insertLayer(last ? -1 : layer + 1);
    } else {
      // The caller passes only the three Layer ids, so what remains here is the delete.
      w.levelEditor->deleteLayer(layer);
    }
  }
  // The command may have changed the set of layers, so a list that is still open is closed.
  if (shell().view.layerCombo) shell().view.layerCombo->close_combo();
}

}  // namespace

// Only the exit command can return true; the other paths return false, so the event loop goes on.
// Commands that work on the map do nothing when there is no map view.
bool run_menu_command(Shell& state, int id) {
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (id >= SCALE_1_ID && id <= SCALE_1_ID + 9) {
    // The scale is the id's distance from SCALE_MENU_ID, so the Scale items must directly follow
    // that id for "1x" to give 1.
    apply_scale(id - SCALE_MENU_ID);
    return false;
  }
  if (id >= RECENT_ID_START && id < RECENT_ID_START + NUM_RECENT) {
    // The first recent id is entry 0. The range covers NUM_RECENT slots even when the list is
    // shorter; open_recent ignores an index beyond its end.
    open_recent((size_t)(id - RECENT_ID_START));
    return false;
  }
  if (id >= GROUP_1_ID && id <= GROUP_1_ID + 31) {
    // The clicked id itself is not used: the whole set of marks is read again, so checking and
    // unchecking take the same path.
    if (map) map->set_group_type(checked_group_mask());
    return false;
  }
  switch (id) {
    case FILE_NEW_ID:
      new_map();
      return false;
    case FILE_SET_TILE_SIZE_ID:
      add_tile_size_getter();
      return false;
    case LAYER_BEFORE_ID:
    case LAYER_AFTER_ID:
    case LAYER_DELETE_ID:
      layer_command(state.widgets, id);
      return false;
    case FILE_OPEN_ID:
      do_open();
      return false;
    case FILE_SAVE_ID:
      do_save(false);
      return false;
    case FILE_SAVE_AS_ID:
      do_save(true);
      return false;
    case FILE_RELOAD_TILES_ID:
      reload_tiles(state);
      return false;
    case FILE_LOAD_TILES_ID:
      load_tiles(state);
      return false;
    case HELP_QUICK_REFERENCE_ID:
      add_help();
      return false;
    case FILE_EXIT_ID:
      return confirm_exit();
    case EDIT_UNDO_ID:
    case EDIT_REDO_ID:
      if (map) {
        if (id == EDIT_UNDO_ID) {
          map->doUndo();
        } else {
          map->doRedo();
        }
      }
      // Undo and redo can change the layers too, so the drop-down is closed as after a Layer
      // command.
      if (shell().view.layerCombo) shell().view.layerCombo->close_combo();
      return false;
    case EDIT_SELECT_ALL_ID:
    case EDIT_SELECT_NONE_ID:
    case EDIT_INVERT_ID:
    case EDIT_COPY_ID:
    case EDIT_COPY_ALL_ID:
    case EDIT_CUT_ID:
    case EDIT_CUT_ALL_ID:
    case EDIT_DELETE_ID:
    case EDIT_DELETE_ALL_ID:
    case EDIT_PASTE_ID:
      if (map) run_selection_command(*map, id);
      return false;
    default:
      // Commands of features not built yet do nothing.
      return false;
  }
}
