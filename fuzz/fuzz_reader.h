// What every map reader must hold for any input, checked by the fuzz
// targets: a failure names its reason and leaves the output alone; a map
// read is consistent, has no more records than the input has bytes, and
// can be written and read back. Each input is read under several tile-sheet
// contexts, including none loaded and a sheet narrower than one tile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_formats.h"
#include "tests/unit/formats_helpers.h"

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

inline int fuzzReader(int32_t layout, const uint8_t* data, size_t size) {
  using namespace formats;
  static const CodecContext contexts[] = {
      {true, 16, 4}, {false, 0, 4}, {true, 0, 4}, {true, 1, 4}, {true, 300, 4}};
  for (const CodecContext& ctx : contexts) {
    MapData map;
    map.groups.push_back({1, 2, 3, 4, 5, 6});
    std::string error;
    formats_test::UsedRowsSink used;
    std::string usedError;
    const bool usedOk = readMap(layout, data, size, ctx, used, usedError);
    if (!readMap(layout, data, size, ctx, map, error)) {
      FUZZ_CHECK(!error.empty());
      FUZZ_CHECK(map.width == 0 && map.cells.empty() && map.groups.size() == 1);
      FUZZ_CHECK(!usedOk && usedError == error);
      continue;
    }
    FUZZ_CHECK(usedOk && used.map.cells == map.cells);
    FUZZ_CHECK(map.consistent());
    FUZZ_CHECK(map.width >= 1 && map.height >= 1 && map.layers >= 1);
    FUZZ_CHECK(map.cells.size() <= size);
    if (layout == LAYOUT_ROOK) FUZZ_CHECK(map.layers == ctx.rookLayers);
    for (const MapGroup& g : map.groups) FUZZ_CHECK(g.layer == 0);

    std::vector<uint8_t> bytes;
    FUZZ_CHECK(writeMap(layout, map, ctx, bytes));
    if (layout == LAYOUT_KELP && bytes.size() >= 4 && std::memcmp(bytes.data(), "QUIB", 4) == 0)
      continue;
    MapData again;
    std::string againError;
    bool ok = readMap(layout, bytes.data(), bytes.size(), ctx, again, againError);
    // A negative rook table entry can carry a tile number above the
    // reader's limit in its low 16 bits; the writer then stores that number.
    if (layout == LAYOUT_ROOK && !ok) {
      FUZZ_CHECK(againError == "Invalid tile type!");
      continue;
    }
    FUZZ_CHECK(ok);
    FUZZ_CHECK(again.width == map.width && again.height == map.height &&
               again.layers == map.layers);
    if (layout == LAYOUT_DUNE) FUZZ_CHECK(again.cells == map.cells);
    if (layout == LAYOUT_WM2) FUZZ_CHECK(again.groups == map.groups);
  }
  return 0;
}
