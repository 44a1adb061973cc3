// Headers that promise more cells than the file holds: the readers must
// fail with the message of the first missing field without allocating the
// grid the header asks for.
#include <gtest/gtest.h>

#include <string>

#include "formats_helpers.h"
#include "map/map_formats.h"
#include "support/counting_new.h"

using alloc_count::allocated;
using alloc_count::counting;

using namespace formats;
using namespace formats_test;

namespace {

struct Counted {
  bool ok;
  std::string error;
  size_t bytes;
};

Counted readCounting(int layout, const Bytes& file) {
  MapData out;
  std::string error;
  error.reserve(64);
  CodecContext ctx;
  allocated = 0;
  counting = true;
  bool ok = readMap(layout, file.data(), file.size(), ctx, out, error);
  counting = false;
  return {ok, error, allocated};
}

}  // namespace

TEST(HostileHeaders, AShortFileWithAHugeHeaderAllocatesNothingBig) {
  struct Case {
    const char* file;
    int layout;
    const char* error;
  };
  const Case cases[] = {
      {"wm2_huge_header.wm2", LAYOUT_WM2, "Premature end of file!"},
      {"kelp_huge_header.map", LAYOUT_KELP, "Invalid tile x pos!"},
      {"rook_huge_header.area", LAYOUT_ROOK, "Invalid solid byte in map!"},
      {"dune_huge_header.dune", LAYOUT_DUNE, "Invalid sheet in map!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Bytes file = fileBytes(sourceDir() + "/tests/data/bad/" + c.file);
    ASSERT_FALSE(file.empty());
    Counted r = readCounting(c.layout, file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_LT(r.bytes, 4096u);
  }
}

TEST(HostileHeaders, AFileThatBacksItsHeaderIsAllocatedInFull) {
  // The same count shows the grid of a real map, so the test above measures.
  MapData m = MapData::empty(100, 50, 3);
  Bytes file;
  ASSERT_TRUE(writeMap(LAYOUT_DUNE, m, CodecContext(), file));
  Counted r = readCounting(LAYOUT_DUNE, file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GE(r.bytes, 100u * 50u * 3u * sizeof(MapTile));
}
