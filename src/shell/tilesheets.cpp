#include "shell/tilesheets.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "cli/sheet_files.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/user_paths.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

// Copies `source` byte for byte to tmptiles/<name> when the settings folder
// has a "tmptiles" folder. The whole file is read before the target is
// opened, and a target that is the source itself is left alone, so loading
// sheets from that folder never truncates them.
void copyToTmptiles(const std::string& source, const std::string& name) {
  std::string folder = getUserResource("tmptiles");
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::string target = folder + ALLEGRO_NATIVE_PATH_SEP + name;
  if (std::filesystem::equivalent(source, target, ec)) return;
  std::ifstream in(source, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), (std::streamsize)bytes.size());
}

// Whether tile (column, row) of `sheet`, T pixels square, lies wholly inside
// the sheet and has no pixel with non-zero alpha. The sheet is locked. An
// unreadable sheet (null) has no pixels: all its tiles are blank.
bool tileIsBlank(ALLEGRO_BITMAP* sheet, int column, int row, int T) {
  if (!sheet) return true;
  long long x0 = (long long)column * T, y0 = (long long)row * T;
  if (x0 + T > al_get_bitmap_width(sheet) || y0 + T > al_get_bitmap_height(sheet)) return true;
  for (int y = 0; y < T; y++) {
    for (int x = 0; x < T; x++) {
      float r, g, b, a;
      al_unmap_rgba_f(al_get_pixel(sheet, (int)x0 + x, (int)y0 + y), &r, &g, &b, &a);
      if (a != 0) return false;
    }
  }
  return true;
}

// Rebuilds `view`'s blank table from its sheets, cut into T-pixel tiles.
void buildBlank(ViewContext& view, int T) {
  BlankTable& blank = view.documentSettings.blank;
  const std::vector<ALLEGRO_BITMAP*>& tileSheets = view.tileSheets;
  blank.clear();
  if (T < 1 || !tileSheets[0]) return;
  int columns = al_get_bitmap_width(tileSheets[0]) / T;
  int rows = al_get_bitmap_height(tileSheets[0]) / T;
  std::vector<bool> locked;
  for (ALLEGRO_BITMAP* sheet : tileSheets) {
    locked.push_back(
        sheet && al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY) != nullptr);
  }
  const int sheets = (int)tileSheets.size();
  blank.assign(columns, rows, sheets, false);
  for (int row = 0; row < rows; row++) {
    for (int column = 0; column < columns; column++) {
      for (int s = 0; s < sheets; s++) {
        blank.set(column, row, s, tileIsBlank(tileSheets[(size_t)s], column, row, T));
      }
    }
  }
  for (size_t s = 0; s < tileSheets.size(); s++) {
    if (locked[s]) al_unlock_bitmap(tileSheets[s]);
  }
}

}  // namespace

std::string selectDir(const std::string& start) {
  std::string chosen = dialogs::choose_folder(start + "/", "Select Tile Set");
  return chosen;
}

void loadTileSheets(Shell& state, const std::string& dir) {
  ShellSheets& sheets = state.sheets;
  ViewContext& view = state.view;
  const ShellWidgets& w = state.widgets;
  const std::vector<std::string> files = listSheetFiles(dir.c_str(), &sheets.lastFolderListed);

  for (ALLEGRO_BITMAP* sheet : view.tileSheets) {
    if (sheet) al_destroy_bitmap(sheet);
  }
  view.tileSheets.clear();
  view.tileSheetNames.clear();
  view.sheetsGeneration++;
  sheets.unreadableSheets.clear();
  if (w.sheetCombo) w.sheetCombo->clearValues();

  for (const std::string& file : files) {
    const std::string name = std::filesystem::path(file).filename().string();
    copyToTmptiles(file, name);
    // An undecodable sheet keeps its number: the map's tiles refer to the
    // sheets by their place in this list.
    ALLEGRO_BITMAP* sheet = al_load_bitmap(file.c_str());
    std::string entry = "Sheet " + std::to_string(view.tileSheets.size());
    if (sheet) {
      al_convert_mask_to_alpha(sheet, al_map_rgb(255, 0, 255));
    } else {
      sheets.unreadableSheets.push_back(name);
      entry += " (unreadable)";
    }
    if (w.sheetCombo) w.sheetCombo->addValue(entry);
    view.tileSheets.push_back(sheet);
    view.tileSheetNames.push_back(name);
  }

  tellDocumentSheets(view);
  const int T = view.tileSize();
  if (w.levelEditor && T > 0) w.levelEditor->document().tilesLoaded();
  if (view.tileSheets.empty()) return;
  buildBlank(view, T);
}

void tile_size_changed(Shell& state) {
  ViewContext& view = state.view;
  if (view.tileSize() < 1) return;
  tellDocumentSheets(view);
  if (!view.tileSheets.empty() && view.tileSheets[0]) buildBlank(view, view.tileSize());
  if (state.widgets.levelEditor) {
    state.widgets.levelEditor->document().tilesLoaded();
    state.widgets.levelEditor->resizeScrollpane();
  }
  update_palette_scroll_size(state.widgets);
}

void report_missing_tile_sheets(const Shell& state, const std::string& dir) {
  const std::vector<std::string>& unreadable = state.sheets.unreadableSheets;
  if (!unreadable.empty()) {
    std::string names;
    for (const std::string& name : unreadable) {
      std::fprintf(stderr, "tile sheet '%s' in '%s' could not be read\n", name.c_str(),
                   dir.c_str());
      names += (names.empty() ? "" : ", ") + name;
    }
    const bool one = unreadable.size() == 1;
    const bool sheet0 = !state.view.tileSheets.empty() && !state.view.tileSheets[0];
    std::string text = std::string(one ? "This tile sheet" : "These tile sheets") +
                       " in the folder \"" + dir + "\" could not be read: " + names + ".\n\n" +
                       (one ? "Its" : "Their") + " sheet number" + (one ? " stays" : "s stay") +
                       " reserved, so the other sheets keep theirs. The map's tiles on " +
                       (one ? "it" : "them") +
                       " are not drawn, but they stay in the map and are saved unchanged.";
    if (sheet0) {
      text +=
          " Sheet 0 gives every sheet its grid of tiles: until it can be read, no tile can "
          "be painted.";
    }
    text += "\n\nRepair or replace the " + std::string(one ? "file" : "files") +
            ", then choose File > Reload Tiles.";
    dialogs::message_box("Load Error",
                         one ? "A tile sheet could not be read!" : "Tile sheets could not be read!",
                         text, 0);
    return;
  }
  if (!state.view.tileSheets.empty()) return;
  if (state.sheets.lastFolderListed) std::fprintf(stderr, "no tile sheets in '%s'\n", dir.c_str());
  dialogs::message_box("Load Error", "No tile sheets found!",
                       "The folder \"" + dir +
                           "\" holds no tile sheets (images named tiles*.tga or tiles*.png), so "
                           "there is nothing to paint with. Choose a folder with File > Load "
                           "Tiles.",
                       0);
}
