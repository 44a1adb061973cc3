#include "shell/settings.h"

#include <allegro5/allegro_native_dialog.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "map/atomic_file.h"
#include "shell/menu_ids.h"
#include "shell/shell.h"
#include "view/sheets.h"

namespace {

ALLEGRO_MENU* recent_menu(const Shell& state) {
  return state.menus.menu ? al_find_menu(state.menus.menu, FILE_OPEN_RECENT_ID) : nullptr;
}

// Puts `path` into `list` (at the end when `append`, else at the front) after
// taking out an equal entry, and keeps at most NUM_RECENT entries.
void put_in_recent_list(std::vector<std::string>& list, const std::string& path, bool append) {
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i] == path) {
      list.erase(list.begin() + (long)i);
      break;
    }
  }
  if (append) {
    list.push_back(path);
  } else {
    list.insert(list.begin(), path);
  }
  if (list.size() > (size_t)NUM_RECENT) list.erase(list.begin() + NUM_RECENT);
}

}  // namespace

void read_settings(Shell& state, const std::string& path) {
  std::ifstream in(path);
  if (!in) return;
  std::map<int, std::string> recent;  // by the number after "recent"
  std::string line;
  while (std::getline(in, line)) {
    // A line that ended the file without a line break is not used.
    if (in.eof()) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    const int n = std::atoi(value.c_str());
    if (key == "window_x") {
      state.window.window_x = n;
    } else if (key == "window_y") {
      state.window.window_y = n;
    } else if (key == "window_w") {
      state.window.window_w = n;
    } else if (key == "window_h") {
      state.window.window_h = n;
    } else if (key == "window_maximized") {
      state.window.window_maximized = n == 1;
    } else if (key == "tile_size") {
      // A stored size out of range counts as none: the layout's size applies.
      const int size = parse_tile_size(value.c_str());
      if (size > 0) {
        state.view.documentSettings.fixedTileSize = state.sheets.save_tile_size = size;
        state.view.setTileSize(size);
      }
    } else if (key == "last_scale") {
      // A scale outside 1 to 10 would break the display; the default stands.
      const int scale = (n >= 1 && n <= 10) ? n : 3;
      state.window.last_scale = state.view.scale = scale;
    } else if (key == "tile_path") {
      state.sheets.tile_load_path = state.sheets.save_tile_load_path = value;
    } else if (key.compare(0, 6, "recent") == 0 && key.size() >= 6) {
      recent[std::atoi(key.c_str() + 6)] = value;
    }
  }
  int taken = 0;
  for (const auto& entry : recent) {
    if (taken++ == NUM_RECENT) break;
    put_in_recent_list(state.recent_files, entry.second, true);
  }
}

// Written whole through the atomic writer: a crash while the editor closes
// leaves the previous settings, never half a file.
void write_settings(const Shell& state, const std::string& path) {
  std::string text;
  auto line = [&text](const std::string& key, const std::string& value) {
    text += key + "=" + value + "\n";
  };
  line("window_x", std::to_string(state.window.window_x));
  line("window_y", std::to_string(state.window.window_y));
  line("window_w", std::to_string(state.window.window_w));
  line("window_h", std::to_string(state.window.window_h));
  line("window_maximized", state.window.window_maximized ? "1" : "0");
  line("tile_size", std::to_string(state.sheets.save_tile_size));
  line("last_scale", std::to_string(state.window.last_scale));
  line("tile_path", state.sheets.save_tile_load_path);
  for (size_t i = 0; i < state.recent_files.size(); i++) {
    line("recent" + std::to_string(i), state.recent_files[i]);
  }
  atomic_file::replace(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void add_to_recent(Shell& state, std::string path, bool rebuild_menu, bool append) {
  if (rebuild_menu) destroy_recent(state);
  put_in_recent_list(state.recent_files, path, append);
  if (rebuild_menu) build_recent(state);
}

std::string recent_caption(const std::string& path) {
  return path.size() > 100 ? path.substr(0, 100) + "..." : path;
}

void build_recent(const Shell& state) {
  ALLEGRO_MENU* sub = recent_menu(state);
  if (!sub) return;
  for (size_t i = 0; i < state.recent_files.size(); i++) {
    al_append_menu_item(sub, recent_caption(state.recent_files[i]).c_str(),
                        (uint16_t)(RECENT_ID_START + i), 0, nullptr, nullptr);
  }
}

void destroy_recent(const Shell& state) {
  ALLEGRO_MENU* sub = recent_menu(state);
  if (!sub) return;
  for (size_t i = 0; i < state.recent_files.size(); i++) al_remove_menu_item(sub, 0);
}
