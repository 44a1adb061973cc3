/*
 * Describes the whole menu bar as one flat list that pairs each Allegro menu record with the
 * command it runs. The list is built once, on first use; main_menu_table copies out the Allegro
 * half, menu_command goes from an id to its command, and set_command_enabled goes the other way,
 * from a command to the ids that run it. Reports from the document take that second way: they are
 * turned into an invocation, matched against the list and queued as requests in MenuRequests.
 */
#include "shell/menu_table.h"

#include <optional>
#include <string>
#include <vector>

#include "shell/menu_ids.h"

using key_bindings::Command;
using key_bindings::Invocation;

namespace {

// One record of the menu tree: what al_build_menu takes, and the command the
// item runs (none for submenus, separators and ends of menus).
struct MenuItem {
  ALLEGRO_MENU_INFO info;
  std::optional<Invocation> run;
};

constexpr int CHECK = ALLEGRO_MENU_ITEM_CHECKBOX;
constexpr int OFF = ALLEGRO_MENU_ITEM_DISABLED;

// The record keeps the caption as a bare pointer, so the text must live as long as the list. The
// id is cut to 16 bits, the width of Allegro's id field.
MenuItem item(const char* caption, int id, int flags, Command command, int arg = 0,
              loom::Modifiers mods = loom::Modifiers()) {
  return {{caption, (uint16_t)id, flags, nullptr}, Invocation{command, arg, mods}};
}
// Allegro recognises the start of a submenu by the "->" at the end of the caption. Each one opened
// needs its own END_MENU, or the items after it land one level too deep.
MenuItem submenu(const char* caption, int id) {
  return {{caption, (uint16_t)id, 0, nullptr}, std::nullopt};
}
// A null caption marks both special records, and the id tells them apart: 65535, which is -1 in 16
// bits, is a separator and 0 ends a menu.
const MenuItem SEPARATOR = {{nullptr, (uint16_t)-1, 0, nullptr}, std::nullopt};
const MenuItem END_MENU = {{nullptr, 0, 0, nullptr}, std::nullopt};

// The whole tree, in menu order. Copy, cut and delete of all layers are the
// commands with Shift held, as on the keys; a group item's command gets the
// group type of the checked items when it runs.
std::vector<MenuItem> build_items() {
  const loom::Modifiers SHIFT = loom::MOD_SHIFT;
  using C = Command;
  // Open Recent is opened and ended at once, so it starts empty. Items marked OFF start disabled
  // and stay so until a request enables them.
  std::vector<MenuItem> items = {
      submenu("File->", FILE_MENU_ID),
      item(FILE_NEW_ID_STR, FILE_NEW_ID, 0, C::newMap),
      item(FILE_OPEN_ID_STR, FILE_OPEN_ID, 0, C::openMap),
      submenu(FILE_OPEN_RECENT_ID_STR, FILE_OPEN_RECENT_ID),
      END_MENU,
      item(FILE_SAVE_ID_STR, FILE_SAVE_ID, 0, C::save),
      item(FILE_SAVE_AS_ID_STR, FILE_SAVE_AS_ID, 0, C::saveAs),
      SEPARATOR,
      item(FILE_RELOAD_TILES_ID_STR, FILE_RELOAD_TILES_ID, 0, C::reloadTiles),
      item(FILE_LOAD_TILES_ID_STR, FILE_LOAD_TILES_ID, 0, C::loadTiles),
      item(FILE_SET_TILE_SIZE_ID_STR, FILE_SET_TILE_SIZE_ID, 0, C::setTileSize),
      SEPARATOR,
      item(FILE_EXIT_ID_STR, FILE_EXIT_ID, 0, C::exit),
      END_MENU,
      submenu("Edit->", EDIT_MENU_ID),
      item(EDIT_UNDO_ID_STR, EDIT_UNDO_ID, OFF, C::undo),
      item(EDIT_REDO_ID_STR, EDIT_REDO_ID, OFF, C::redo),
      SEPARATOR,
      item(EDIT_COPY_ID_STR, EDIT_COPY_ID, OFF, C::copy),
      item(EDIT_COPY_ALL_ID_STR, EDIT_COPY_ALL_ID, OFF, C::copy, 0, SHIFT),
      item(EDIT_CUT_ID_STR, EDIT_CUT_ID, OFF, C::cut),
      item(EDIT_CUT_ALL_ID_STR, EDIT_CUT_ALL_ID, OFF, C::cut, 0, SHIFT),
      item(EDIT_DELETE_ID_STR, EDIT_DELETE_ID, OFF, C::deleteSelection),
      item(EDIT_DELETE_ALL_ID_STR, EDIT_DELETE_ALL_ID, OFF, C::deleteSelection, 0, SHIFT),
      item(EDIT_PASTE_ID_STR, EDIT_PASTE_ID, OFF, C::paste),
      SEPARATOR,
      item(EDIT_SELECT_ALL_ID_STR, EDIT_SELECT_ALL_ID, 0, C::selectAll),
      item(EDIT_SELECT_NONE_ID_STR, EDIT_SELECT_NONE_ID, OFF, C::selectNone),
      item(EDIT_INVERT_ID_STR, EDIT_INVERT_ID, 0, C::invertSelection),
      END_MENU,
      submenu("Layer->", LAYER_MENU_ID),
      item(LAYER_BEFORE_ID_STR, LAYER_BEFORE_ID, 0, C::insertLayerBefore),
      item(LAYER_AFTER_ID_STR, LAYER_AFTER_ID, 0, C::insertLayerAfter),
      item(LAYER_DELETE_ID_STR, LAYER_DELETE_ID, 0, C::deleteLayer),
      END_MENU,
      submenu("Scale->", SCALE_MENU_ID),
  };
  // "1x" ... "10x" and "1" ... "32": the captions must outlive the menu.
  static const std::vector<std::string> numbers = [] {
    // Indexes 0 to 31 hold "1" to "32" and 32 to 41 hold "1x" to "10x". The vector is static and
    // not changed after this, so the c_str pointers taken from it below stay valid.
    std::vector<std::string> out;
    for (int n = 1; n <= 32; n++) out.push_back(std::to_string(n));
    for (int n = 1; n <= 10; n++) out.push_back(std::to_string(n) + "x");
    return out;
  }();
  for (int n = 1; n <= 10; n++) {
    // The 3x item alone starts with a check mark. Its caption is at index 31 + 3 = 34, and its id
    // is 24 + 3 = 27, which is SCALE_3_ID.
    const int mark = n == 3 ? ALLEGRO_MENU_ITEM_CHECKED : 0;
    items.push_back(
        item(numbers[(size_t)(31 + n)].c_str(), SCALE_MENU_ID + n, CHECK | mark, C::scale, n));
  }
  items.push_back(END_MENU);
  items.push_back(submenu("Group->", GROUP_MENU_ID));
  // The 32 group items carry the same invocation, with argument 0; run_menu_command puts in the
  // mask of checked items. For the same reason set_command_enabled with that invocation reaches
  // all 32 at once.
  for (int n = 1; n <= 32; n++)
    items.push_back(
        item(numbers[(size_t)(n - 1)].c_str(), GROUP_MENU_ID + n, CHECK, C::setGroupType));
  items.push_back(END_MENU);
  items.push_back(submenu("Help->", HELP_MENU_ID));
  items.push_back(item(HELP_QUICK_REFERENCE_ID_STR, HELP_QUICK_REFERENCE_ID, 0, C::quickReference));
  // Two ends in a row: the first closes Help, the second the menu bar itself.
  items.push_back(END_MENU);
  items.push_back(END_MENU);
  return items;
}

// Built on the first call and constant from then on, so the pointers menu_command returns into it
// stay valid.
const std::vector<MenuItem>& menu_items() {
  static const std::vector<MenuItem> items = build_items();
  return items;
}

// The source is left out, as it says where a command came from and not what it does. The modifiers
// must count: they are all that separates Copy from Copy (all layers).
bool same_run(const Invocation& a, const Invocation& b) {
  return a.command == b.command && a.arg == b.arg && a.mods.keyChord() == b.mods.keyChord();
}

}  // namespace

std::vector<ALLEGRO_MENU_INFO> main_menu_table() {
  std::vector<ALLEGRO_MENU_INFO> out;
  for (const MenuItem& m : menu_items()) out.push_back(m.info);
  return out;
}

// Records without a command are passed over before the id counts, so 0 and 65535, the ids of the
// end and separator records, give null.
const Invocation* menu_command(int id) {
  for (const MenuItem& m : menu_items())
    if (m.run && m.info.id == id) return &*m.run;
  return nullptr;
}

// Goes through the whole list instead of stopping at the first match, because several items may
// run the same invocation.
void set_command_enabled(MenuRequests& requests, const Invocation& run, bool enabled) {
  for (const MenuItem& m : menu_items()) {
    if (!m.run || !same_run(*m.run, run)) continue;
    if (enabled)
      enable_menu_item(requests, m.info.id);
    else
      disable_menu_item(requests, m.info.id);
  }
}

// The invocations here must equal those in build_items in command, argument and modifiers, or no
// item matches and the report has no effect. For example, cutAll becomes cut with argument 0 and
// Shift, which matches EDIT_CUT_ALL_ID but not EDIT_CUT_ID. A new enumerator needs its own case,
// since `run` starts out as undo.
void document_menu_item_changed(MenuRequests& requests, DocumentMenuItem item, bool enabled) {
  const loom::Modifiers SHIFT = loom::MOD_SHIFT;
  Invocation run{Command::undo};
  switch (item) {
    case DocumentMenuItem::undo:
      run = {Command::undo};
      break;
    case DocumentMenuItem::redo:
      run = {Command::redo};
      break;
    case DocumentMenuItem::selectAll:
      run = {Command::selectAll};
      break;
    case DocumentMenuItem::selectNone:
      run = {Command::selectNone};
      break;
    case DocumentMenuItem::copy:
      run = {Command::copy};
      break;
    case DocumentMenuItem::copyAll:
      run = {Command::copy, 0, SHIFT};
      break;
    case DocumentMenuItem::cut:
      run = {Command::cut};
      break;
    case DocumentMenuItem::cutAll:
      run = {Command::cut, 0, SHIFT};
      break;
    case DocumentMenuItem::remove:
      run = {Command::deleteSelection};
      break;
    case DocumentMenuItem::removeAll:
      run = {Command::deleteSelection, 0, SHIFT};
      break;
    case DocumentMenuItem::paste:
      run = {Command::paste};
      break;
    case DocumentMenuItem::layerBefore:
      run = {Command::insertLayerBefore};
      break;
    case DocumentMenuItem::layerAfter:
      run = {Command::insertLayerAfter};
      break;
    case DocumentMenuItem::layerDelete:
      run = {Command::deleteLayer};
      break;
  }
  set_command_enabled(requests, run, enabled);
}
