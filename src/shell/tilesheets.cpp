/*
 * Fills the view's tile sheets from one of two sources, a tiles folder or the map's own tilesets,
 * and derives the blank-tile table from them. loadTileSheets handles the folder; follow_map_sheets
 * decides after a map change which source applies and calls loadTileSheets to go back to the
 * folder. Both pass through replaceSheets, which destroys the old bitmaps, before they reach
 * buildBlank. serve_map_images has to be installed before a map is read, because follow_map_sheets
 * takes its bitmaps from the cache which that callback fills. showingMapSheets and mapSheetsShown
 * record what is on show.
 */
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
#include "view/A_Tileselector.h"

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

// Whether the tw x th tile at (x0, y0) of `sheet` lies wholly inside the sheet
// and has no pixel with non-zero alpha. The sheet is locked. An unreadable
// sheet (null) has no pixels: all its tiles are blank.
bool tileIsBlank(ALLEGRO_BITMAP* sheet, long long x0, long long y0, int tw, int th) {
  if (!sheet) return true;
  // The sums are made in long long, so a large offset does not overflow as it would in int. On a
  // sheet 64 pixels wide, a 32-pixel tile at x0 = 32 just fits, while one at 48 would reach 80 and
  // counts as blank.
  if (x0 + tw > al_get_bitmap_width(sheet) || y0 + th > al_get_bitmap_height(sheet)) return true;
  for (int y = 0; y < th; y++) {
    for (int x = 0; x < tw; x++) {
      float r, g, b, a;
      al_unmap_rgba_f(al_get_pixel(sheet, (int)x0 + x, (int)y0 + y), &r, &g, &b, &a);
      if (a != 0) return false;
    }
  }
  return true;
}

// Rebuilds `view`'s blank table from its sheets: the tiles folder's cut into
// T-pixel tiles over sheet 0's grid, a map's own sheets each by its own grid.
void buildBlank(ViewContext& view, int T) {
  BlankTable& blank = view.documentSettings.blank;
  const std::vector<ALLEGRO_BITMAP*>& tileSheets = view.tileSheets;
  blank.clear();
  std::vector<formats::SheetGeometry> grids;
  if (view.document && view.document->onOwnSheets()) {
    for (const formats::MapSheet& sheet : view.document->mapSheets())
      grids.push_back(sheet.geometry);
  } else {
    if (T < 1 || tileSheets.empty() || !tileSheets[0]) return;
    formats::SheetGeometry g;
    g.tileWidth = g.tileHeight = T;
    // Integer division keeps whole tiles only: a sheet 100 pixels wide with T at 32 gets 3
    // columns, and its last 4 pixels belong to none.
    g.columns = al_get_bitmap_width(tileSheets[0]) / T;
    g.rows = al_get_bitmap_height(tileSheets[0]) / T;
    grids.assign(tileSheets.size(), g);
  }
  // The loop below indexes tileSheets by grid number, so grids without a matching sheet slot are
  // cut off.
  grids.resize(std::min(grids.size(), tileSheets.size()));
  std::vector<std::pair<int, int>> sizes;
  for (const formats::SheetGeometry& g : grids) sizes.emplace_back(g.columns, g.rows);
  blank.assignGrids(sizes, false);
  for (size_t s = 0; s < grids.size(); s++) {
    ALLEGRO_BITMAP* sheet = tileSheets[s];
    // Locking once per sheet spares al_get_pixel a lock for every pixel read. The result is kept
    // because only a lock that succeeded may be undone.
    const bool locked =
        sheet && al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY) != nullptr;
    const formats::SheetGeometry& g = grids[s];
    for (int row = 0; row < g.rows; row++) {
      for (int column = 0; column < g.columns; column++) {
        formats::TileRect r;
        // r is read only when tile() reports a rectangle; a grid cell without one is set blank.
        // The index runs row by row: row 2, column 3 of an 8-column grid is tile 19.
        const bool any = g.tile((int64_t)row * g.columns + column, &r);
        blank.set(column, row, (int)s, !any || tileIsBlank(sheet, r.x, r.y, r.w, r.h));
      }
    }
    if (locked) al_unlock_bitmap(sheet);
  }
}

// Replaces the view's sheets (destroying the old bitmaps) and the sheet
// drop-down's entries.
void replaceSheets(Shell& state, std::vector<ALLEGRO_BITMAP*> bitmaps,
                   std::vector<std::string> names, std::vector<std::string> entries) {
  ViewContext& view = state.view;
  for (ALLEGRO_BITMAP* sheet : view.tileSheets) {
    if (sheet) al_destroy_bitmap(sheet);
  }
  view.tileSheets = std::move(bitmaps);
  view.tileSheetNames = std::move(names);
  view.tileSheetPaths.clear();
  view.sheetsGeneration++;
  if (A_Combobox* combo = state.widgets.sheetCombo) {
    combo->clearValues();
    for (const std::string& entry : entries) combo->addValue(entry);
  }
}

// The images of a collection tileset packed into one bitmap, each at its
// rectangle of the sheet's geometry, pixels copied as they are.
ALLEGRO_BITMAP* packImages(const formats::MapSheet& sheet,
                           const std::map<std::string, ALLEGRO_BITMAP*>& opened) {
  const formats::SheetGeometry& g = sheet.geometry;
  ALLEGRO_BITMAP* packed = al_create_bitmap(g.columns * g.tileWidth, g.rows * g.tileHeight);
  if (!packed) return nullptr;
  ALLEGRO_STATE state;
  // Packing redirects Allegro's drawing target and blender, so both are saved here and put back
  // before returning; otherwise the caller's later drawing would land in this bitmap.
  al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
  al_set_target_bitmap(packed);
  // Areas that no image covers stay at alpha 0, so tiles whose image is absent come out blank in
  // buildBlank.
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  // Source times one plus destination times zero stores colour and alpha unblended, so a
  // half-transparent pixel keeps its own values.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  for (size_t id = 0; id < sheet.tileImages.size() && id < g.rects.size(); id++) {
    const auto it = opened.find(sheet.tileImages[id]);
    if (it == opened.end() || !it->second) continue;
    al_draw_bitmap(it->second, (float)g.rects[id].x, (float)g.rects[id].y, 0);
  }
  al_restore_state(&state);
  return packed;
}

// Frees the images cached while a map was read. The sheets on show are clones or packed copies, so
// they outlive this. Clearing the cache also forgets failed loads, so the next map read tries
// those files again.
void dropOpenedImages(ShellSheets& sheets) {
  for (auto& opened : sheets.openedImages)
    if (opened.second) al_destroy_bitmap(opened.second);
  sheets.openedImages.clear();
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

  // The tiles folder's sheets replace a map's own.
  if (w.levelEditor) w.levelEditor->document().useFolderSheets();
  sheets.showingMapSheets = false;
  replaceSheets(state, {}, {}, {});
  sheets.unreadableSheets.clear();

  for (const std::string& file : files) {
    const std::string name = std::filesystem::path(file).filename().string();
    copyToTmptiles(file, name);
    // An undecodable sheet keeps its number: the map's tiles refer to the
    // sheets by their place in this list.
    ALLEGRO_BITMAP* sheet = al_load_bitmap(file.c_str());
    // Uses the count before the push, so the first file is "Sheet 0" and the label matches the
    // index in the three lists below.
    std::string entry = "Sheet " + std::to_string(view.tileSheets.size());
    if (sheet) {
      // Has to precede buildBlank, which looks only at alpha: a tile of pure magenta then counts
      // as blank.
      al_convert_mask_to_alpha(sheet, al_map_rgb(255, 0, 255));
    } else {
      sheets.unreadableSheets.push_back(name);
      entry += " (unreadable)";
    }
    if (w.sheetCombo) w.sheetCombo->addValue(entry);
    view.tileSheets.push_back(sheet);
    view.tileSheetNames.push_back(name);
    view.tileSheetPaths.push_back(file);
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
  const bool own = view.document && view.document->onOwnSheets();
  // A map's own sheets carry their own grids and need no bitmap in slot 0. For folder sheets a
  // null slot 0 skips the rebuild, and the table stays as it was.
  if (own || (!view.tileSheets.empty() && view.tileSheets[0])) buildBlank(view, view.tileSize());
  if (state.widgets.levelEditor) {
    state.widgets.levelEditor->document().tilesLoaded();
    state.widgets.levelEditor->resizeScrollpane();
  }
  update_palette_scroll_size(state.widgets);
}

void serve_map_images(Shell& state) {
  ShellSheets& sheets = state.sheets;
  // The callback holds a reference to the shell's sheets, so those must stay in place for as long
  // as it can be called.
  state.view.documentSettings.openImage = [&sheets](const std::string& path, int32_t& width,
                                                    int32_t& height) {
    auto it = sheets.openedImages.find(path);
    // A failed load is cached as null, so asking for the same path again returns false without
    // touching the disk until dropOpenedImages empties the cache.
    if (it == sheets.openedImages.end())
      it = sheets.openedImages.emplace(path, al_load_bitmap(path.c_str())).first;
    if (!it->second) return false;
    width = al_get_bitmap_width(it->second);
    height = al_get_bitmap_height(it->second);
    return true;
  };
}

// Picks one of three outcomes for an existing map view: the folder's sheets, the sheets already on
// show, or a rebuild from the map's tilesets. Each path drops the cached images, so bitmaps opened
// during a map read do not linger past this call.
void follow_map_sheets(Shell& state) {
  ShellSheets& sheets = state.sheets;
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (!map) {
    dropOpenedImages(sheets);
    return;
  }
  const MapDocument& doc = map->document();
  if (!doc.onOwnSheets()) {
    dropOpenedImages(sheets);
    // A new map or a layout's map: the tiles folder's sheets come back.
    if (sheets.showingMapSheets) {
      loadTileSheets(state, sheets.tile_load_path);
      update_palette_scroll_size(state.widgets);
      if (state.widgets.sheetCombo) state.widgets.sheetCombo->setSelected(0);
      report_missing_tile_sheets(state, sheets.tile_load_path);
    }
    return;
  }
  if (sheets.showingMapSheets && sheets.mapSheetsShown == doc.mapSheetsGeneration()) {
    dropOpenedImages(sheets);
    return;
  }
  std::vector<ALLEGRO_BITMAP*> bitmaps;
  std::vector<std::string> names, entries;
  for (const formats::MapSheet& sheet : doc.mapSheets()) {
    ALLEGRO_BITMAP* bitmap = nullptr;
    const auto it =
        sheet.loaded() ? sheets.openedImages.find(sheet.image) : sheets.openedImages.end();
    if (it != sheets.openedImages.end()) {
      // Two tilesets may share an image; each sheet owns its bitmap.
      bitmap = it->second ? al_clone_bitmap(it->second) : nullptr;
    }
    // A collection tileset has images per tile instead of a single sheet image, so its bitmap is
    // composed from the cached pieces.
    if (sheet.loaded() && !sheet.tileImages.empty())
      bitmap = packImages(sheet, sheets.openedImages);
    // Works on this sheet's own clone or packed copy, so another tileset sharing the image keeps
    // its pixels and can clear a different colour.
    if (bitmap && sheet.hasTransparent) {
      al_convert_mask_to_alpha(
          bitmap, al_map_rgb(sheet.transparent[0], sheet.transparent[1], sheet.transparent[2]));
    }
    bitmaps.push_back(bitmap);
    names.push_back(sheet.name);
    // The name is already in the list, hence the minus 1: an unnamed first tileset reads "Tileset
    // 0".
    std::string entry =
        sheet.name.empty() ? "Tileset " + std::to_string(names.size() - 1) : sheet.name;
    if (!sheet.loaded()) entry += " (unreadable)";
    entries.push_back(entry);
  }
  dropOpenedImages(sheets);
  replaceSheets(state, std::move(bitmaps), std::move(names), std::move(entries));
  sheets.showingMapSheets = true;
  sheets.mapSheetsShown = doc.mapSheetsGeneration();
  sheets.unreadableSheets.clear();
  tellDocumentSheets(state.view);
  buildBlank(state.view, state.view.tileSize());
  if (state.widgets.sheetCombo) state.widgets.sheetCombo->setSelected(0);
  if (state.widgets.tileSelector) state.widgets.tileSelector->setSelected(0, 0, 1, 1);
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
  // Undecodable files keep null slots, so an empty list here means that the folder gave no sheet
  // file at all.
  if (!state.view.tileSheets.empty()) return;
  if (state.sheets.lastFolderListed) std::fprintf(stderr, "no tile sheets in '%s'\n", dir.c_str());
  dialogs::message_box("Load Error", "No tile sheets found!",
                       "The folder \"" + dir +
                           "\" holds no tile sheets (images named tiles*.tga or tiles*.png), so "
                           "there is nothing to paint with. Choose a folder with File > Load "
                           "Tiles.",
                       0);
}
