#include "shell/settings.h"

#include <allegro5/allegro_native_dialog.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "map/atomic_file.h"
#include "shell/shell.h"
#include "ui/loom/general.h"
#include "view/menu_ids.h"
#include "view/sheets.h"

std::vector<std::string> recent_files;

namespace {

ALLEGRO_MENU* recent_menu() {
  return viewContext.menus.menu ? al_find_menu(viewContext.menus.menu, FILE_OPEN_RECENT_ID)
                                : nullptr;
}

}  // namespace

void read_settings(const std::string& path) {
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
      window_x = n;
    } else if (key == "window_y") {
      window_y = n;
    } else if (key == "window_w") {
      window_w = n;
    } else if (key == "window_h") {
      window_h = n;
    } else if (key == "window_maximized") {
      window_maximized = n == 1;
    } else if (key == "tile_size") {
      // A stored size out of range counts as none: the layout's size applies.
      const int size = parse_tile_size(value.c_str());
      if (size > 0) viewContext.my_tile_size = save_tile_size = viewContext.tileSize = size;
    } else if (key == "last_scale") {
      // A scale outside 1 to 10 would break the display; the default stands.
      const int scale = (n >= 1 && n <= 10) ? n : 3;
      last_scale = viewContext.scale = scale;
    } else if (key == "tile_path") {
      tile_load_path = save_tile_load_path = value;
    } else if (key.compare(0, 6, "recent") == 0 && key.size() >= 6) {
      recent[std::atoi(key.c_str() + 6)] = value;
    }
  }
  int taken = 0;
  for (const auto& entry : recent) {
    if (taken++ == NUM_RECENT) break;
    add_to_recent(entry.second, false, true);
  }
}

// Written whole through the atomic writer: a crash while the editor closes
// leaves the previous settings, never half a file.
void write_settings(const std::string& path) {
  std::string text;
  auto line = [&text](const std::string& key, const std::string& value) {
    text += key + "=" + value + "\n";
  };
  line("window_x", std::to_string(window_x));
  line("window_y", std::to_string(window_y));
  line("window_w", std::to_string(window_w));
  line("window_h", std::to_string(window_h));
  line("window_maximized", window_maximized ? "1" : "0");
  line("tile_size", std::to_string(save_tile_size));
  line("last_scale", std::to_string(last_scale));
  line("tile_path", save_tile_load_path);
  for (size_t i = 0; i < recent_files.size(); i++) {
    line("recent" + std::to_string(i), recent_files[i]);
  }
  atomic_file::replace(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void add_to_recent(std::string path, bool rebuild_menu, bool append) {
  if (rebuild_menu) destroy_recent();
  for (size_t i = 0; i < recent_files.size(); i++) {
    if (recent_files[i] == path) {
      recent_files.erase(recent_files.begin() + (long)i);
      break;
    }
  }
  if (append) {
    recent_files.push_back(path);
  } else {
    recent_files.insert(recent_files.begin(), path);
  }
  if (recent_files.size() > (size_t)NUM_RECENT)
    recent_files.erase(recent_files.begin() + NUM_RECENT);
  if (rebuild_menu) build_recent();
}

std::string recent_caption(const std::string& path) {
  return path.size() > 100 ? path.substr(0, 100) + "..." : path;
}

void build_recent() {
  ALLEGRO_MENU* sub = recent_menu();
  if (!sub) return;
  for (size_t i = 0; i < recent_files.size(); i++) {
    al_append_menu_item(sub, recent_caption(recent_files[i]).c_str(),
                        (uint16_t)(RECENT_ID_START + i), 0, nullptr, nullptr);
  }
}

void destroy_recent() {
  ALLEGRO_MENU* sub = recent_menu();
  if (!sub) return;
  for (size_t i = 0; i < recent_files.size(); i++) al_remove_menu_item(sub, 0);
}
