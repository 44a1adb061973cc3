#include "shell/commands.h"

#include <allegro5/allegro.h>

#include <string>

#include "shell/file_commands.h"
#include "shell/panels.h"
#include "shell/quick_reference.h"
#include "shell/render.h"
#include "shell/screenshot.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/window_actions.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"

using key_bindings::Command;

namespace {

// Reload Tiles: the sheets of the tile folder again, the palette's size and
// the first sheet.
void reload_tiles(Shell& state) {
  loadTileSheets(state, state.sheets.tile_load_path);
  update_palette_scroll_size(state.widgets);
  if (state.widgets.sheetCombo) state.widgets.sheetCombo->setSelected(0);
  report_missing_tile_sheets(state, state.sheets.tile_load_path);
}

// Load Tiles: a folder chosen by the user becomes the tile folder.
void load_tiles(Shell& state) {
  std::string start = state.sheets.tiles_dir_from_command_line;
  if (start.empty()) {
    char* cwd = al_get_current_directory();
    if (cwd) {
      start = cwd;
      al_free(cwd);
    }
  }
  const std::string dir = selectDir(start);
  if (dir.empty()) return;
  state.sheets.tile_load_path = state.sheets.save_tile_load_path = dir;
  reload_tiles(state);
}

// Ctrl+T and the tool bar's solids button: inverts the show-solids switch
// that governs the current layer.
void toggle_current_solids(Shell& state) {
  if (!state.widgets.levelEditor) return;
  MapDocument& doc = state.widgets.levelEditor->document();
  doc.toggleDrawSolids(doc.getCurrentLayer());
}

// F(L+1): layer L becomes current and the layer drop-down follows, or its
// visibility flips when it already is current. A layer the map does not
// have drops the key.
CommandOutcome pick_layer(Shell& state, int layer) {
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (!map) return CommandOutcome::none;
  if (layer >= map->document().getNumLayers()) return CommandOutcome::drop;
  if (layer != map->document().getCurrentLayer()) {
    map->document().setLayer(layer);
    if (state.view.layerCombo) state.view.layerCombo->setSelected(layer);
  } else {
    map->document().toggleLayerVisibility(layer);
  }
  return CommandOutcome::handled;
}

}  // namespace

CommandOutcome run_command(Shell& state, const key_bindings::Invocation& run) {
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (key_bindings::actsOnMapView(run.command)) {
    if (!map) return CommandOutcome::none;
    map->runCommand(run);
    return CommandOutcome::handled;
  }
  switch (run.command) {
    case Command::screenshot:
      screenshot(state);
      break;
    case Command::toggleSolids:
      toggle_current_solids(state);
      break;
    case Command::quickReference:
      add_help(state);
      break;
    case Command::openMap:
      do_open(state);
      break;
    case Command::newMap:
      new_map(state);
      break;
    case Command::layer:
      return pick_layer(state, run.arg);
    case Command::scale:
      apply_scale(state, run.arg);
      break;
    case Command::openRecent:
      open_recent(state, (size_t)run.arg);
      break;
    case Command::reloadTiles:
      reload_tiles(state);
      break;
    case Command::loadTiles:
      load_tiles(state);
      break;
    case Command::setTileSize:
      add_tile_size_getter(state);
      break;
    case Command::exit:
      return confirm_exit(map) ? CommandOutcome::quit : CommandOutcome::handled;
    case Command::setGroupType:
      if (map) map->document().set_group_type(run.arg);
      break;
    default:
      return CommandOutcome::none;
  }
  return CommandOutcome::handled;
}
