// Helpers shared by the map codec tests: building records and maps, reading
// the broken files of tests/data/bad, and little-endian byte literals.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "map/map_data.h"

namespace formats_test {

using Bytes = std::vector<uint8_t>;

inline formats::MapTile tile(int number, int sheet, int solid, int sx, int sy) {
  formats::MapTile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  t.solid = (uint8_t)solid;
  t.sheetX = (uint8_t)sx;
  t.sheetY = (uint8_t)sy;
  return t;
}

// The empty record with only its solid flag set as given.
inline formats::MapTile none(int solid = 0) { return tile(-1, -1, solid, 255, 255); }

inline formats::CodecContext context(bool sheetLoaded, int tilesPerRow) {
  formats::CodecContext c;
  c.sheetLoaded = sheetLoaded;
  c.tilesPerRow = tilesPerRow;
  return c;
}

inline std::string sourceDir() {
  const char* dir = std::getenv("ORVEL_SOURCE_DIR");
  return dir && *dir ? dir : ".";
}

inline Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hands a reader rows full of records that are neither empty nor anything a
// file holds, as the rows of a map loaded before can be: a reader must write
// every record whole.
class UsedRowsSink : public formats::MapSink {
 public:
  void start(int32_t width, int32_t height, int32_t layers) override {
    formats::MapTile junk = tile(4242, 77, 9, 99, 98);
    junk.flags = 0x1f;
    junk.flip = formats::TILE_FLIP_ALL;
    map = formats::MapData::empty(width, height, layers);
    for (formats::MapTile& t : map.cells) t = junk;
  }
  formats::MapTile* row(int32_t y) override {
    return map.cells.data() + (size_t)y * (size_t)map.width * (size_t)map.layers;
  }
  void addGroup(const formats::MapGroup& g) override { map.groups.push_back(g); }
  formats::MapData map;
};

// Byte builder for expected files: b.s("WM3!").i16(2).i32(-1).u8(1, 0).
struct B {
  Bytes v;
  B& u8(std::initializer_list<int> xs) {
    for (int x : xs) v.push_back((uint8_t)x);
    return *this;
  }
  B& s(const char* text) {
    for (; *text; ++text) v.push_back((uint8_t)*text);
    return *this;
  }
  B& i16(std::initializer_list<int> xs) {
    for (int x : xs) {
      v.push_back((uint8_t)(x & 0xff));
      v.push_back((uint8_t)((x >> 8) & 0xff));
    }
    return *this;
  }
  B& i32(std::initializer_list<int64_t> xs) {
    for (int64_t x : xs)
      for (int i = 0; i < 4; i++) v.push_back((uint8_t)(((uint64_t)x >> (8 * i)) & 0xff));
    return *this;
  }
};

}  // namespace formats_test

namespace formats {
// Lets GoogleTest print records in failure messages.
inline void PrintTo(const MapTile& t, std::ostream* os) {
  *os << "{number " << t.number << ", sheet " << t.sheet << ", solid " << +t.solid << ", at "
      << +t.sheetX << "," << +t.sheetY << ", flags " << +t.flags << "}";
}
inline void PrintTo(const MapGroup& g, std::ostream* os) {
  *os << "{type " << g.type << ", layer " << g.layer << ", " << g.x << "," << g.y << " " << g.width
      << "x" << g.height << "}";
}
}  // namespace formats
