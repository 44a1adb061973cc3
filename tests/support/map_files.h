// Shared set-up of the tests that open and save maps: a scratch folder of
// real files, a small sample map and its bytes in each layout.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/map_formats.h"
#include "unit/formats_helpers.h"

namespace map_files_test {

using formats_test::Bytes;

inline void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// The names in folder `dir`, without "." and "..".
inline std::vector<std::string> folderEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// A tile of sheet `sheet` at its place on a 16-tile-wide sheet.
inline formats::MapTile tile(int number, int sheet, int solid) {
  return formats_test::tile(number, sheet, solid, number % 16, number / 16);
}

// A 3 x 2 map of `layers` layers with a few tiles and solids, and one group.
inline formats::MapData sampleMap(int layers) {
  formats::MapData map = formats::MapData::empty(3, 2, layers);
  map.at(0, 0, 0) = tile(17, 0, 1);
  map.at(2, 0, 0) = tile(5, 0, 0);
  map.at(1, 1, layers - 1) = tile(33, 0, 0);
  map.groups.push_back({5, 0, 1, 0, 2, 2});
  return map;
}

// The tests' 256 x 64-pixel sheet at 16-pixel tiles.
inline formats::CodecContext sheetContext() { return formats_test::context(true, 16); }

inline Bytes encode(int layout, const formats::MapData& map) {
  Bytes bytes;
  EXPECT_TRUE(formats::writeMap(layout, map, sheetContext(), bytes));
  return bytes;
}

// A folder of its own under /tmp for one test, removed with everything in it.
struct ScratchFolder {
  std::string dir;
  ScratchFolder() {
    char pattern[] = "/tmp/orvel-map-files-XXXXXX";
    if (mkdtemp(pattern)) dir = pattern;
  }
  ~ScratchFolder() {
    if (dir.empty()) return;
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path(const std::string& name) const { return dir + "/" + name; }
};

}  // namespace map_files_test
