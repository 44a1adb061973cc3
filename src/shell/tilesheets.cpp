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

#include "shell/render.h"
#include "shell/shell.h"
#include "shell/user_paths.h"
#include "ui/loom/general.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

// Whether the last loadTileSheets could list its folder.
bool lastFolderListed = true;
// The sheet files of the last loadTileSheets that could not be decoded: file
// names, in sheet order.
std::vector<std::string> unreadableSheets;

std::string errorText(int error) { return std::strerror(error ? error : EIO); }

// atoi of the text after "tiles", kept within int like atoi on common
// libraries but without its undefined overflow.
int sheetNumber(ALLEGRO_PATH* path) {
  const char* name = al_get_path_filename(path);
  if (std::strlen(name) < 5) return 0;
  long n = std::strtol(name + 5, nullptr, 10);
  return (int)std::clamp(n, (long)INT_MIN, (long)INT_MAX);
}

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

void buildBlank(int T) {
  viewContext.blank.clear();
  if (T < 1 || !viewContext.tileSheets[0]) return;
  int columns = al_get_bitmap_width(viewContext.tileSheets[0]) / T;
  int rows = al_get_bitmap_height(viewContext.tileSheets[0]) / T;
  std::vector<bool> locked;
  for (ALLEGRO_BITMAP* sheet : viewContext.tileSheets) {
    locked.push_back(
        sheet && al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY) != nullptr);
  }
  const int sheets = (int)viewContext.tileSheets.size();
  viewContext.blank.assign(columns, rows, sheets, false);
  for (int row = 0; row < rows; row++) {
    for (int column = 0; column < columns; column++) {
      for (int s = 0; s < sheets; s++) {
        viewContext.blank.set(column, row, s,
                              tileIsBlank(viewContext.tileSheets[(size_t)s], column, row, T));
      }
    }
  }
  for (size_t s = 0; s < viewContext.tileSheets.size(); s++) {
    if (locked[s]) al_unlock_bitmap(viewContext.tileSheets[s]);
  }
}

}  // namespace

std::string selectDir(const std::string& start) {
  std::string chosen = dialogs::choose_folder(start + "/", "Select Tile Set");
  return chosen;
}

bool tilesSort(ALLEGRO_PATH* a, ALLEGRO_PATH* b) { return sheetNumber(a) < sheetNumber(b); }

std::vector<ALLEGRO_PATH*> readSheetNames(const char* dir, const char* extension, bool* listed) {
  std::vector<ALLEGRO_PATH*> result;
  if (listed) *listed = true;
  al_set_errno(0);
  errno = 0;
  ALLEGRO_FS_ENTRY* folder = al_create_fs_entry(dir);
  if (!folder || !al_open_directory(folder)) {
    int error = al_get_errno() ? al_get_errno() : errno;
    std::fprintf(stderr, "failed to list directory '%s': %s\n", dir, errorText(error).c_str());
    if (folder) al_destroy_fs_entry(folder);
    if (listed) *listed = false;
    return result;
  }
  while (ALLEGRO_FS_ENTRY* entry = al_read_directory(folder)) {
    std::string name = al_get_fs_entry_name(entry);
    bool isFolder = (al_get_fs_entry_mode(entry) & ALLEGRO_FILEMODE_ISDIR) != 0;
    al_destroy_fs_entry(entry);
    errno = 0;
    ALLEGRO_PATH* path = al_create_path(name.c_str());
    if (!path) {
      std::fprintf(stderr, "failed to create path object for loading tile sheet '%s': %s\n",
                   name.c_str(), errorText(errno).c_str());
      continue;
    }
    const char* file = al_get_path_filename(path);
    if (isFolder || file[0] == '.' || std::strcmp(al_get_path_extension(path), extension) != 0 ||
        std::strncmp(file, "tiles", 5) != 0) {
      al_destroy_path(path);
      continue;
    }
    result.push_back(path);
  }
  al_close_directory(folder);
  al_destroy_fs_entry(folder);
  return result;
}

void loadTileSheets(const char* dir) {
  std::vector<ALLEGRO_PATH*> paths = readSheetNames(dir, ".tga", &lastFolderListed);
  if (paths.empty() && lastFolderListed) paths = readSheetNames(dir, ".png", &lastFolderListed);
  std::stable_sort(paths.begin(), paths.end(), tilesSort);

  for (ALLEGRO_BITMAP* sheet : viewContext.tileSheets) {
    if (sheet) al_destroy_bitmap(sheet);
  }
  viewContext.tileSheets.clear();
  unreadableSheets.clear();
  if (sheetCombo) sheetCombo->clearValues();

  for (ALLEGRO_PATH* path : paths) {
    const std::string file = al_path_cstr(path, ALLEGRO_NATIVE_PATH_SEP);
    const std::string name = al_get_path_filename(path);
    al_destroy_path(path);
    copyToTmptiles(file, name);
    // An undecodable sheet keeps its number: the map's tiles refer to the
    // sheets by their place in this list.
    ALLEGRO_BITMAP* sheet = al_load_bitmap(file.c_str());
    std::string entry = "Sheet " + std::to_string(viewContext.tileSheets.size());
    if (sheet) {
      al_convert_mask_to_alpha(sheet, al_map_rgb(255, 0, 255));
    } else {
      unreadableSheets.push_back(name);
      entry += " (unreadable)";
    }
    if (sheetCombo) sheetCombo->addValue(entry);
    viewContext.tileSheets.push_back(sheet);
  }

  const int T = viewContext.tileSize;
  if (levelEditor && T > 0) levelEditor->tilesLoaded();
  if (viewContext.tileSheets.empty()) return;
  buildBlank(T);
}

void loadTileSheets(const std::string& dir) { loadTileSheets(dir.c_str()); }

void tile_size_changed() {
  if (viewContext.tileSize < 1) return;
  if (!viewContext.tileSheets.empty() && viewContext.tileSheets[0])
    buildBlank(viewContext.tileSize);
  if (levelEditor) {
    levelEditor->tilesLoaded();
    levelEditor->resizeScrollpane();
  }
  update_palette_scroll_size();
}

void report_missing_tile_sheets(const std::string& dir) {
  if (!unreadableSheets.empty()) {
    std::string names;
    for (const std::string& name : unreadableSheets) {
      std::fprintf(stderr, "tile sheet '%s' in '%s' could not be read\n", name.c_str(),
                   dir.c_str());
      names += (names.empty() ? "" : ", ") + name;
    }
    const bool one = unreadableSheets.size() == 1;
    const bool sheet0 = !viewContext.tileSheets.empty() && !viewContext.tileSheets[0];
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
  if (!viewContext.tileSheets.empty()) return;
  if (lastFolderListed) std::fprintf(stderr, "no tile sheets in '%s'\n", dir.c_str());
  dialogs::message_box("Load Error", "No tile sheets found!",
                       "The folder \"" + dir +
                           "\" holds no tile sheets (images named tiles*.tga or tiles*.png), so "
                           "there is nothing to paint with. Choose a folder with File > Load "
                           "Tiles.",
                       0);
}
