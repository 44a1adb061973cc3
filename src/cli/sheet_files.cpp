/*
 * Lists a folder's tile sheets through Allegro's file system calls. One pass over the directory
 * keeps the matching names as path objects. The string version runs that pass for TGA and, if
 * nothing turned up, for PNG, then sorts by sheet number and frees each path once its text is
 * copied.
 */
#include "cli/sheet_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string errorText(int error) { return std::strerror(error ? error : EIO); }

// atoi of the text after "tiles", kept within int like atoi on common
// libraries but without its undefined overflow.
int sheetNumber(ALLEGRO_PATH* path) {
  const char* name = al_get_path_filename(path);
  if (std::strlen(name) < 5) return 0;
  // "tiles12.png" is parsed from "12.png" and gives 12, since strtol stops at the first character
  // that is no digit.
  long n = std::strtol(name + 5, nullptr, 10);
  return (int)std::clamp(n, (long)INT_MIN, (long)INT_MAX);
}

}  // namespace

bool tilesSort(ALLEGRO_PATH* a, ALLEGRO_PATH* b) { return sheetNumber(a) < sheetNumber(b); }

std::vector<ALLEGRO_PATH*> readSheetNames(const char* dir, const char* extension, bool* listed) {
  std::vector<ALLEGRO_PATH*> result;
  if (listed) *listed = true;
  al_set_errno(0);
  errno = 0;
  ALLEGRO_FS_ENTRY* folder = al_create_fs_entry(dir);
  if (!folder || !al_open_directory(folder)) {
    // Allegro's error code comes first, the C library's is the fallback; both were zeroed above so
    // that an older failure isn't reported.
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
    // The extension is compared with its dot and by case, so ".TGA" doesn't match ".tga".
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

std::vector<std::string> listSheetFiles(const std::string& dir, bool* listed) {
  bool ok = true;
  std::vector<ALLEGRO_PATH*> paths = readSheetNames(dir.c_str(), ".tga", &ok);
  // Without the test of ok, an unreadable folder would be tried and reported twice.
  if (paths.empty() && ok) paths = readSheetNames(dir.c_str(), ".png", &ok);
  std::stable_sort(paths.begin(), paths.end(), tilesSort);
  std::vector<std::string> files;
  for (ALLEGRO_PATH* path : paths) {
    files.push_back(al_path_cstr(path, ALLEGRO_NATIVE_PATH_SEP));
    al_destroy_path(path);
  }
  if (listed) *listed = ok;
  return files;
}
