// The map view's file operations: choosing the layout of a file, the file
// choosers, loading with its checks and messages, and saving. The layouts
// themselves are the codecs of level/formats; this file moves the map between
// them and the editor's grid, and the bytes between memory and disk.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <string>
#include <utility>
#include <vector>

#include "map/atomic_file.h"
#include "map/layout_rules.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "ui/loom/general.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"
#include "view/editor_state.h"
#include "view/menu_state.h"
#include "view/sheets.h"
#include "view/shell_services.h"

namespace {

// What the codecs need to know about the tile sheets at this moment.
formats::CodecContext codec_context() {
  formats::CodecContext ctx;
  ctx.sheetLoaded = !tileSheets.empty() && tileSheets[0] != nullptr;
  ctx.tilesPerRow = sheet0TilesPerRow();
  ctx.rookLayers = General::startLayers;
  return ctx;
}

}  // namespace

// Hands a reader the map's own rows. start() sizes the map and gives every
// row records of its own, in the memory of the old map's rows where it can
// (faulting fresh memory in costs more than decoding a map); the reader
// writes every record.
class A_Leveleditor::GridSink : public formats::MapSink {
 public:
  GridSink(A_Leveleditor& editor, std::vector<Row> spare)
      : editor_(editor), spare_(std::move(spare)) {}
  void start(int32_t width, int32_t height, int32_t layers) override {
    editor_.numLayers = layers;
    editor_.size(width, height);
    editor_.cells.clear();
    for (int32_t y = 0; y < height; y++) {
      if (spare_.empty()) {
        editor_.cells.push_back(Row((size_t)width, (size_t)layers));
        continue;
      }
      Row row = std::move(spare_.back());
      spare_.pop_back();
      row.resetForOverwrite((size_t)width, (size_t)layers);
      editor_.cells.push_back(std::move(row));
    }
    spare_.clear();
  }
  formats::MapTile* row(int32_t y) override { return editor_.cells.editRow((size_t)y).data(); }
  void addGroup(const formats::MapGroup& group) override { editor_.groups.push_back(group); }

 private:
  A_Leveleditor& editor_;
  std::vector<Row> spare_;
};

LEVEL_TYPE A_Leveleditor::get_level_type(const std::string& name) {
  const formats::LayoutChoice choice =
      formats::layoutForName(name, use_filename_based_level_types, command_line_level_type);
  if (choice.setsSettings) {
    one_solids_layer = choice.oneSolidsLayer;
    General::can_add_and_delete_layers = choice.canAddAndDeleteLayers;
    if (my_tile_size < 0) General::tileSize = choice.tileSize;
  }
  return choice.type;
}

std::string A_Leveleditor::getLoadSavePath(bool load) {
  const std::string start = loadSavePath ? al_path_cstr(loadSavePath.get(), '/') : "";
  const std::vector<std::string> chosen =
      dialogs::choose_files(start, load ? "Load Area" : "Save Area", "*.*",
                            load ? ALLEGRO_FILECHOOSER_FILE_MUST_EXIST : ALLEGRO_FILECHOOSER_SAVE);
  if (chosen.size() != 1) return "";
  const loom::PathPtr path(al_create_path(chosen[0].c_str()));
  if (!path) return "";
  loadSavePath.reset(al_clone_path(path.get()));
  al_set_path_filename(loadSavePath.get(), nullptr);
  return al_path_cstr(path.get(), ALLEGRO_NATIVE_PATH_SEP);
}

bool A_Leveleditor::load() {
  const std::string path = getLoadSavePath(true);
  if (path.empty()) return false;
  setLastSaveName(path);
  load(path);
  return true;
}

void A_Leveleditor::tileSizeChangedFrom(int before) {
  if (General::tileSize != before && tileSizeListener) tileSizeListener();
}

bool A_Leveleditor::load(const std::string& name) {
  groups.clear();
  const int oldTileSize = General::tileSize;
  level_type = get_level_type(name);
  // The reader already numbers the new map's tiles with the layout's tile
  // size; what else derives from it follows once the map is in place, loaded
  // or not.
  struct TileSizeWatch {
    A_Leveleditor& editor;
    int before;
    ~TileSizeWatch() { editor.tileSizeChangedFrom(before); }
  } watch{*this, oldTileSize};

  std::vector<uint8_t> bytes;
  if (!atomic_file::read(name, bytes)) {
    load_error("Error opening file!", "");
    return false;
  }
  // The reader decodes straight into the map's own rows. The old map and
  // its history go first, so that their memory serves the new rows; a read
  // that fails leaves a partial or empty grid that load_error replaces.
  clear_undoes_redoes();
  marquee.markSnapshot.clear();
  std::string error;
  GridSink sink(*this, cells.takeRows());
  if (!formats::readMap(level_type, bytes.data(), bytes.size(), codec_context(), sink, error)) {
    load_error(error, "");
    return false;
  }
  bytes = std::vector<uint8_t>();
  resizeScrollpane();

  clear_undoes_redoes();
  marquee.clipboardFull = false;
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  resetSelection();
  selection_menu_items(false);
  enable_select_all_menu_item();
  changed = false;
  if (shellServices.addToRecent) shellServices.addToRecent(name);
  currentLayer = 0;
  return true;
}

void A_Leveleditor::load_error(const std::string& heading, const std::string& text) {
  new_level(General::areaSize, General::areaSize);
  dialogs::message_box("Load Error", heading, text, 0);
}

bool A_Leveleditor::save(bool saveAs) {
  std::string name;
  if (!saveAs && !lastSaveName.empty()) {
    name = lastSaveName;
  } else {
    name = getLoadSavePath(false);
    if (name.empty()) return false;
  }
  previousSaveName = lastSaveName;
  previousOperatingFilename = operatingFilename;
  setLastSaveName(name);
  // A declined layout warning is the user's cancel, not a failure: no box.
  const SaveOutcome outcome = saveTo(name, LEVEL_TYPE_NONE);
  const bool ok = outcome == SaveOutcome::written;
  if (outcome == SaveOutcome::failed) {
    dialogs::message_box("Save Error", "Invalid input!",
                         "File could not be saved at this location!", 0);
  }
  return ok;
}

A_Leveleditor::SaveOutcome A_Leveleditor::saveTo(const std::string& name, LEVEL_TYPE type) {
  // What a save that derives the layout from the name changes before it
  // writes, put back when it does not write: a file that was never written
  // must not become the map's name, layout or tile size.
  struct Before {
    LEVEL_TYPE type;
    bool oneSolidsLayer;
    bool canAddAndDelete;
    int tileSize;
    std::vector<bool> drawSolids;
  } before{level_type, one_solids_layer, General::can_add_and_delete_layers, General::tileSize,
           draw_solids};
  const bool derived = type == LEVEL_TYPE_NONE;
  bool tileSizeFollowed = false;  // the listener has seen the new tile size
  auto restore = [&] {
    const int triedTileSize = General::tileSize;
    level_type = before.type;
    one_solids_layer = before.oneSolidsLayer;
    General::can_add_and_delete_layers = before.canAddAndDelete;
    General::tileSize = before.tileSize;
    draw_solids = before.drawSolids;
    lastSaveName = previousSaveName;
    operatingFilename = previousOperatingFilename;
    // Tile numbers that followed the new tile size go back to the old one.
    if (tileSizeFollowed) tileSizeChangedFrom(triedTileSize);
  };
  if (derived) {
    level_type = get_level_type(name);
    if (before.type != LEVEL_TYPE_NONE && before.type != level_type) {
      const int answer = dialogs::message_box(
          "Warning",
          "Changing the level type can cause information loss. We recommend backing up this "
          "level before proceeding.",
          "Proceed anyway?", ALLEGRO_MESSAGEBOX_YES_NO);
      if (answer != 1) {
        restore();
        return SaveOutcome::declined;
      }
    }
    // The tile numbers follow the new tile size before they are written.
    tileSizeChangedFrom(before.tileSize);
    tileSizeFollowed = true;
    if (formats::layoutOrWm2(level_type).showsSolidsOnSave) {
      if (draw_solids.size() < (size_t)numLayers) draw_solids.resize((size_t)numLayers);
      for (int32_t i = 0; i < numLayers; i++) draw_solids[(size_t)i] = true;
    }
  }

  // Encoded straight from the map's rows into the new file.
  formats::MapView view;
  view.width = getWidth();
  view.height = getHeight();
  view.layers = numLayers;
  view.rows.reserve(cells.size());
  for (const Row& row : cells) view.rows.push_back(row.data());
  view.groups = groups.data();
  view.groupCount = groups.size();
  const formats::CodecContext ctx = codec_context();
  const int32_t layout = level_type;
  const bool written = atomic_file::replace(
      name, [&](formats::ByteSink& sink) { return formats::writeMap(layout, view, ctx, sink); });
  if (!written) {
    if (derived) restore();
    return SaveOutcome::failed;
  }

  changed = false;
  dialogs::message_box("Saved", "", "The map has been saved.", 0);
  if (shellServices.addToRecent) shellServices.addToRecent(name);
  return SaveOutcome::written;
}
