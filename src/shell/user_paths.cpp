#include "shell/user_paths.h"

#include <allegro5/allegro.h>

#include <filesystem>
#include <system_error>

std::string userSettingsFolder() {
  ALLEGRO_PATH* path = al_get_standard_path(ALLEGRO_USER_SETTINGS_PATH);
  if (!path) return std::string();
  std::string folder = al_path_cstr(path, ALLEGRO_NATIVE_PATH_SEP);
  al_destroy_path(path);
  while (folder.size() > 1 && folder.back() == ALLEGRO_NATIVE_PATH_SEP) folder.pop_back();
  return folder;
}

std::string getUserResource(const std::string& name) {
  std::string folder = userSettingsFolder();
  if (folder.empty()) return std::string();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder + ALLEGRO_NATIVE_PATH_SEP + name;
}
