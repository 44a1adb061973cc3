/*
 * Works out folders from Allegro's settings path and from the running program's own location. An
 * empty string stands for "not found" throughout, and defaultTilesFolder turns it into the current
 * folder.
 */
#include "shell/user_paths.h"

#include <allegro5/allegro.h>

#include <filesystem>
#include <system_error>

// Set by the build from the installation layout (packaging/install.cmake).
#ifndef ORVEL_TILES_FROM_BINDIR
#define ORVEL_TILES_FROM_BINDIR "../share/orvel/tiles"
#endif
#ifndef ORVEL_BINDIR_NAME
#define ORVEL_BINDIR_NAME "bin"
#endif

std::string userSettingsFolder() {
  ALLEGRO_PATH* path = al_get_standard_path(ALLEGRO_USER_SETTINGS_PATH);
  if (!path) return std::string();
  // Copied into a string first, because the characters belong to `path` and go away with it.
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

std::string installedTilesFolder(const std::string& program) {
  namespace fs = std::filesystem;
  const fs::path bindir = fs::path(program).parent_path();
  if (bindir.filename() != ORVEL_BINDIR_NAME) return std::string();
  // lexically_normal folds the ".." away: /opt/orvel/bin/../share/orvel/tiles becomes
  // /opt/orvel/share/orvel/tiles.
  const fs::path tiles = (bindir / ORVEL_TILES_FROM_BINDIR).lexically_normal();
  std::error_code error;
  if (!fs::is_directory(tiles, error)) return std::string();
  return tiles.string();
}

std::string defaultTilesFolder() {
  std::error_code error;
  // Reading the link gives the resolved path that installedTilesFolder needs.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string installed = error ? std::string() : installedTilesFolder(program.string());
  return installed.empty() ? std::string(".") : installed;
}
