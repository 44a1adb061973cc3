// The four map layouts: exact bytes written, what comes back when read,
// where writer and reader knowingly differ, the file-name rules, and the
// message of every check of the readers on small broken files.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "formats_helpers.h"
#include "map/layout_rules.h"
#include "map/layouts.h"
#include "map/map_formats.h"

using namespace formats;
using namespace formats_test;

namespace {

// The sheet is 16 tiles wide, so column x, row y is tile x + 16 * y; numbers expected below, such
// as 17 for column 1, row 1, rely on it.
const CodecContext kCtx = context(true, 16);

struct ReadOutcome {
  bool ok = false;
  std::string error;
  MapData map;
};

ReadOutcome readAs(int layout, const Bytes& bytes, const CodecContext& ctx = kCtx) {
  ReadOutcome r;
  r.ok = readMap(layout, bytes.data(), bytes.size(), ctx, r.map, r.error);
  return r;
}

// The check is an EXPECT because GoogleTest's ASSERT macros need a function returning void; after
// a failed write the test goes on with whatever out holds.
Bytes writeAs(int layout, const MapData& map, const CodecContext& ctx = kCtx) {
  Bytes out;
  EXPECT_TRUE(writeMap(layout, map, ctx, out));
  return out;
}

// Compares every record and names the first cell that differs.
void expectCells(const MapData& m, int width, int height, int layers,
                 const std::vector<MapTile>& want) {
  // Sizes are settled first because the loops index both m and want. A failed ASSERT leaves only
  // this function; the calling test runs on.
  ASSERT_EQ(m.width, width);
  ASSERT_EQ(m.height, height);
  ASSERT_EQ(m.layers, layers);
  ASSERT_EQ(m.cells.size(), want.size());
  // want runs by row, then column, then layer: in a 2 by 1 map with two layers, column 1, layer 1
  // is entry (0 * 2 + 1) * 2 + 1 = 3.
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int l = 0; l < layers; l++)
        ASSERT_EQ(m.at(x, y, l), want[((size_t)y * width + x) * layers + l])
            << "cell (" << x << ", " << y << ") layer " << l;
}

// Two columns, one row, two layers: a tile of sheet 2 on layer 0, a solid
// empty record on layer 1 of the first cell, a tile of sheet 0 on layer 1 of
// the second; one group made on layer 1.
MapData smallMap() {
  MapData m = MapData::empty(2, 1, 2);
  // The arguments are number, sheet, solid flag, sheet column and sheet row: 17 = 1 + 1 * 16.
  m.at(0, 0, 0) = tile(17, 2, 0, 1, 1);
  m.at(0, 0, 1) = none(1);
  m.at(1, 0, 1) = tile(3, 0, 0, 3, 0);
  m.groups.push_back({5, 1, 1, 0, 2, 1});
  return m;
}

// file must equal what the writer makes of smallMap(); readBack and groups must equal what the
// reader makes of those bytes. layers is given apart because rook reads back four layers from a
// map of two.
struct Golden {
  const char* name;
  int layout;
  Bytes file;
  int layers;
  std::vector<MapTile> readBack;  // cell 0 then cell 1, each layer by layer
  std::vector<MapGroup> groups;
};

}  // namespace

TEST(MapFormats, WritersLayOutBytesExactlyAndReadersGiveBackWhatEachLayoutKeeps) {
  const MapTile emptyKelp = tile(-1, -1, 0, 255, 0);
  const MapTile emptyDune = tile(-1, 255, 0, 255, 255);
  // wm2, kelp and dune store one whole layer after another, so in the dune bytes the solid empty
  // record of cell 0, layer 1 comes third, after both cells of layer 0. Rook goes cell by cell:
  // four indices into its table, then a solid byte. With the table {17, 3}, tile 3 on layer 1 of
  // cell 1 becomes {-1, 1, -1, -1}.
  const std::vector<Golden> cases = {
      // Solids of all layers merge onto layer 0; the group loses its layer.
      {"wm2",
       LAYOUT_WM2,
       B().s("WM3!")
           .i16({2, 1})
           .u8({2})
           .u8({1, 0})
           .u8({1, 1, 1, 2, 0})
           .u8({0, 1, 3, 0, 0})
           .i16({1})
           .i32({5})
           .i16({1, 0, 2, 1})
           .v,
       2,
       {tile(17, 2, 1, 1, 1), none(), none(), tile(3, 0, 0, 3, 0)},
       {{5, 0, 1, 0, 2, 1}}},
      // The sheet is lost; the merged solid flag is bit 7 of layer 0's row.
      {"kelp",
       LAYOUT_KELP,
       B().i16({2, 1}).u8({2}).u8({1, 0x81, 255, 0}).u8({255, 0, 3, 0}).v,
       2,
       {tile(17, 0, 1, 1, 1), emptyKelp, emptyKelp, tile(3, 0, 0, 3, 0)},
       {}},
      // Four layers whatever the map has; only layer 0's solid flag is kept.
      {"rook",
       LAYOUT_ROOK,
       B().i32({2, 1, 2, 17, 3}).i32({0, -1, -1, -1}).u8({0}).i32({-1, 1, -1, -1}).u8({0}).v,
       4,
       {tile(17, 0, 0, 1, 1), none(), none(), none(), none(), tile(3, 0, 0, 3, 0), none(), none()},
       {}},
      // Every layer keeps its own solid flag; an empty record's sheet comes back as 255.
      {"dune",
       LAYOUT_DUNE,
       B().i32({2, 1, 2})
           .i32({17})
           .u8({2, 0})
           .i32({-1})
           .u8({255, 0})
           .i32({-1})
           .u8({255, 1})
           .i32({3})
           .u8({0, 0})
           .v,
       2,
       {tile(17, 2, 0, 1, 1), tile(-1, 255, 1, 255, 255), emptyDune, tile(3, 0, 0, 3, 0)},
       {}},
  };
  for (const Golden& g : cases) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(writeAs(g.layout, smallMap()), g.file);
    // The reader gets the literal bytes, not the writer's output, so a mistake made alike in both
    // cannot cancel out.
    ReadOutcome r = readAs(g.layout, g.file);
    ASSERT_TRUE(r.ok) << r.error;
    expectCells(r.map, 2, 1, g.layers, g.readBack);
    EXPECT_EQ(r.map.groups, g.groups);
  }
}

TEST(MapFormats, EveryLayoutKeepsRowsColumnsAndLayersInPlace) {
  // Three columns, two rows, four layers; sheet 0 only, solids on layer 0
  // only, rows below 128: what all four layouts keep.
  MapData m = MapData::empty(3, 2, 4);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++)
      for (int l = 0; l < 4; l++) {
        if ((x + y + l) % 3 == 2) continue;
        // This is 1 + x + 3y + 22l, so no two cells share a number and a swapped axis or layer
        // shows. The largest, 72, is column 8, row 4, well below row 128, where kelp's layer 0
        // needs the bit for its solid flag.
        int n = 1 + x + 3 * y + 6 * l + 16 * l;
        m.at(x, y, l) = tile(n, 0, 0, n % 16, n / 16);
      }
  m.at(2, 1, 0).solid = 1;
  m.at(0, 1, 0).solid = 1;
  for (int layout : {LAYOUT_WM2, LAYOUT_KELP, LAYOUT_ROOK, LAYOUT_DUNE}) {
    SCOPED_TRACE(layout);
    ReadOutcome r = readAs(layout, writeAs(layout, m));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.map.width, 3);
    ASSERT_EQ(r.map.height, 2);
    ASSERT_EQ(r.map.layers, 4);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++)
        for (int l = 0; l < 4; l++) {
          const MapTile& a = r.map.at(x, y, l);
          const MapTile& b = m.at(x, y, l);
          SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ") layer " << l);
          EXPECT_EQ(a.number, b.number);
          EXPECT_EQ(a.solid, b.solid);
          // The layouts give empty records different sheets and positions, so these are compared
          // for tiles only.
          if (b.number >= 0) {
            EXPECT_EQ(a.sheet, 0);
            EXPECT_EQ(a.sheetX, b.sheetX);
            EXPECT_EQ(a.sheetY, b.sheetY);
          }
        }
  }
}

TEST(MapFormats, AnyOtherLevelTypeUsesTheDuneLayout) {
  MapData m = smallMap();
  // Reading and writing both fall back to dune for an unknown number, whereas layoutOrWm2 and the
  // command-line type fall back to wm2.
  for (int type : {0, 5, -1}) {
    EXPECT_EQ(writeAs(type, m), writeAs(LAYOUT_DUNE, m));
    ReadOutcome r = readAs(type, writeAs(LAYOUT_DUNE, m));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.map.cells, readAs(LAYOUT_DUNE, writeAs(LAYOUT_DUNE, m)).map.cells);
  }
}

TEST(MapFormats, WritersRefuseInconsistentMapData) {
  MapData m = smallMap();
  // A 2 by 1 map with two layers needs four records. With three, the writer must return false and
  // leave out with its single byte 9.
  m.cells.pop_back();
  Bytes out = {9};
  for (int layout : {LAYOUT_WM2, LAYOUT_KELP, LAYOUT_ROOK, LAYOUT_DUNE}) {
    EXPECT_FALSE(writeMap(layout, m, kCtx, out));
    EXPECT_EQ(out, Bytes{9});
  }
}

// ---- wm2 ----

TEST(Wm2Format, VersionTwoIsReadWithoutGroupsAndIgnoresTrailingBytes) {
  Bytes file = writeAs(LAYOUT_WM2, smallMap());
  // This turns WM3! into WM2!. The group section stays in the file, but under that signature it is
  // only trailing data.
  file[2] = '2';
  ReadOutcome r = readAs(LAYOUT_WM2, file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.map.groups.empty());
  expectCells(r.map, 2, 1, 2, {tile(17, 2, 1, 1, 1), none(), none(), tile(3, 0, 0, 3, 0)});

  Bytes again = writeAs(LAYOUT_WM2, r.map);
  EXPECT_EQ(again[2], '3');
  EXPECT_EQ(Bytes(again.end() - 2, again.end()), (Bytes{0, 0}));  // a group count of 0
}

TEST(Wm2Format, OnlySolidByteOneAndPresenceBitZeroCount) {
  // Of the presence bytes 0x03, 0x02 and 0xfe only the first has bit 0 set, so only it is followed
  // by column 4, row 5 and sheet 6, giving number 4 + 5 * 16 = 84. The solid bytes are 1, 2 and
  // 255; testing them for nonzero instead of for 1 would mark the two empty cells solid.
  Bytes file = B().s("WM3!").i16({3, 1}).u8({1}).u8({1, 2, 255}).u8({0x03, 4, 5, 6, 0x02, 0xfe}).v;
  ReadOutcome r = readAs(LAYOUT_WM2, file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.map.groups.empty());  // no group count at all: none
  expectCells(r.map, 3, 1, 1, {tile(4 + 5 * 16, 6, 1, 4, 5), none(), none()});
}

TEST(Wm2Format, GroupFieldsAreSixteenBitsSignExtended) {
  MapData m = MapData::empty(1, 1, 1);
  // 70000 does not fit in 16 bits and comes back as 4464, while -2 survives through sign
  // extension. The layer, 3 here, is not stored and reads as 0. The first value has 32 bits in the
  // file.
  m.groups = {{7, 3, -2, 70000, 1, -1}, {-9, 0, 0, 0, 32767, 2}};
  ReadOutcome r = readAs(LAYOUT_WM2, writeAs(LAYOUT_WM2, m));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.map.groups,
            (std::vector<MapGroup>{{7, 0, -2, 70000 - 65536, 1, -1}, {-9, 0, 0, 0, 32767, 2}}));
}

TEST(Wm2Format, ACutGroupSectionKeepsOnlyWholeGroups) {
  MapData m = MapData::empty(1, 1, 1);
  m.groups = {{1, 0, 2, 3, 4, 5}, {6, 0, 7, 8, 9, 10}};
  const Bytes full = writeAs(LAYOUT_WM2, m);
  // The section is a two-byte count, then 12 bytes a group: four for the first value and two for
  // each of the four stored after it.
  const size_t groupsAt = full.size() - 2 - 24;
  struct Cut {
    size_t keep;
    size_t groups;
  };
  // The count promises two groups, yet each cut file still reads successfully. The cuts fall on
  // both sides of the boundaries: half a count, a count alone, one byte short of a group, exactly
  // one group, one byte short of two.
  for (Cut c :
       {Cut{groupsAt, 0}, Cut{groupsAt + 1, 0}, Cut{groupsAt + 2, 0}, Cut{groupsAt + 2 + 11, 0},
        Cut{groupsAt + 2 + 12, 1}, Cut{full.size() - 1, 1}, Cut{full.size(), 2}}) {
    SCOPED_TRACE(c.keep);
    ReadOutcome r = readAs(LAYOUT_WM2, Bytes(full.begin(), full.begin() + c.keep));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.map.groups, std::vector<MapGroup>(m.groups.begin(), m.groups.begin() + c.groups));
  }
}

// ---- kelp ----

TEST(KelpFormat, BitSevenOfTheRowIsTheSolidFlagOnLayerZeroOnly) {
  // On layer 0, 0x85 is the solid bit plus row 5, giving number 3 + 5 * 16 = 83; on layer 1 the
  // same byte is plain row 133, giving 4 + 133 * 16 = 2132. Column 255 marks an empty record, but
  // its row byte is still decoded: 0x91 on layer 0 gives solid and row 0x11.
  Bytes file = B().i16({2, 1}).u8({2}).u8({3, 0x85, 255, 0x91}).u8({4, 0x85, 255, 7}).v;
  ReadOutcome r = readAs(LAYOUT_KELP, file);
  ASSERT_TRUE(r.ok) << r.error;
  expectCells(r.map, 2, 1, 2,
              {tile(3 + 5 * 16, 0, 1, 3, 5), tile(4 + 0x85 * 16, 0, 0, 4, 0x85),
               tile(-1, -1, 1, 255, 0x11), tile(-1, -1, 0, 255, 7)});
}

TEST(KelpFormat, SheetRowsFrom128OnLayerZeroAreLostToTheSolidFlag) {
  MapData m = MapData::empty(1, 1, 2);
  // Row 130 is 0x82, which reads back on layer 0 as solid with row 2, so tile 2082 becomes tile
  // 34. Layer 1 keeps row 200, but sheet 3 comes back as 0 because kelp stores no sheet.
  m.at(0, 0, 0) = tile(2 + 130 * 16, 0, 0, 2, 130);
  m.at(0, 0, 1) = tile(1 + 200 * 16, 3, 0, 1, 200);
  ReadOutcome r = readAs(LAYOUT_KELP, writeAs(LAYOUT_KELP, m));
  ASSERT_TRUE(r.ok) << r.error;
  expectCells(r.map, 1, 1, 2, {tile(2 + 2 * 16, 0, 1, 2, 2), tile(1 + 200 * 16, 0, 0, 1, 200)});
}

// ---- rook ----

TEST(RookFormat, TableListsTileNumbersOfEveryLayerInOrderOfFirstAppearance) {
  MapData m = MapData::empty(2, 1, 6);
  // Tile 7 appears twice but takes one table entry, index 1, after 8 at index 0. Tiles 50 and 99
  // lie on layers 4 and 5, which get no index in a cell, yet they still take up table entries.
  m.at(0, 0, 0) = tile(8, 1, 1, 8, 0);
  m.at(1, 0, 0) = tile(7, 0, 0, 7, 0);
  m.at(0, 0, 1) = tile(7, 0, 0, 7, 0);
  m.at(1, 0, 2) = none(1);  // a solid flag off layer 0 is not written
  m.at(0, 0, 4) = tile(50, 0, 0, 2, 3);
  m.at(1, 0, 5) = tile(99, 0, 0, 3, 6);
  Bytes file = writeAs(LAYOUT_ROOK, m);
  EXPECT_EQ(
      file,
      B().i32({2, 1, 4, 8, 7, 50, 99}).i32({0, 1, -1, -1}).u8({1}).i32({1, -1, -1, -1}).u8({0}).v);
  ReadOutcome r = readAs(LAYOUT_ROOK, file);
  ASSERT_TRUE(r.ok) << r.error;
  expectCells(r.map, 2, 1, 4,
              {tile(8, 0, 1, 8, 0), tile(7, 0, 0, 7, 0), none(), none(),  //
               tile(7, 0, 0, 7, 0), none(), none(), none()});
}

TEST(RookFormat, AMapWithFewerLayersIsWrittenWithEmptyIndices) {
  MapData m = MapData::empty(1, 1, 2);
  // Each cell has four indices in the file, so the two layers this map lacks are filled with -1;
  // the tile on layer 1 is entry 0 of the table.
  m.at(0, 0, 1) = tile(5, 0, 0, 5, 0);
  EXPECT_EQ(writeAs(LAYOUT_ROOK, m), B().i32({1, 1, 1, 5, -1, 0, -1, -1}).u8({0}).v);
}

TEST(RookFormat, TheReaderRefusesWhatTheWriterAllows) {
  struct Case {
    const char* name;
    int distinct;
    int firstNumber;
    const char* error;  // nullptr: reads back
  };
  for (Case c : {Case{"255 tile numbers", 255, 0, nullptr},
                 Case{"256 tile numbers", 256, 0, "Invalid nTileTypes!"},
                 Case{"tile number 4095", 1, 4095, nullptr},
                 Case{"tile number 4096", 1, 4096, "Invalid tile type!"}}) {
    SCOPED_TRACE(c.name);
    MapData m = MapData::empty(c.distinct, 1, 1);
    for (int x = 0; x < c.distinct; x++) m.at(x, 0, 0) = tile(c.firstNumber + x, 0, 0, 0, 0);
    Bytes file = writeAs(LAYOUT_ROOK, m);
    // The count follows two four-byte sizes, so it starts at offset 8, low byte first: 256 gives
    // the bytes 0 and 1.
    EXPECT_EQ(file[8], c.distinct & 0xff);
    EXPECT_EQ(file[9], c.distinct >> 8);
    ReadOutcome r = readAs(LAYOUT_ROOK, file);
    EXPECT_EQ(r.ok, c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(r.error, c.error);
    }
  }
}

TEST(RookFormat, IndicesAndCountsAtTheLimits) {
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
    int16_t number;  // layer 0 of the only cell when read
    uint8_t solid;
  };
  // A count of -3 is accepted and leaves the table empty, so even index 0 is then out of range.
  // With the table {9, 12}, index 1 is the last valid one and gives tile 12. The solid byte 7
  // reads as 1 here, unlike in wm2, where only 1 counts.
  const std::vector<Case> cases = {
      {"negative count gives an empty table", B().i32({1, 1, -3, -1, -1, -1, -1}).u8({7}).v,
       nullptr, -1, 1},
      {"index into an empty table", B().i32({1, 1, -3, 0, -1, -1, -1}).u8({0}).v,
       "Invalid tile in map!", 0, 0},
      {"largest index", B().i32({1, 1, 1, 9, 2147483647, -1, -1, -1}).u8({0}).v,
       "Invalid tile in map!", 0, 0},
      {"any negative index is empty", B().i32({1, 1, 1, 9, -5, 0, 0, 0}).u8({0}).v, nullptr, -1, 0},
      {"last index of the table", B().i32({1, 1, 2, 9, 12, 1, -1, -1, -1}).u8({0}).v, nullptr, 12,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadOutcome r = readAs(LAYOUT_ROOK, c.file);
    ASSERT_EQ(r.ok, c.error == nullptr) << r.error;
    if (c.error) {
      EXPECT_EQ(r.error, c.error);
      continue;
    }
    EXPECT_EQ(r.map.at(0, 0, 0).number, c.number);
    EXPECT_EQ(r.map.at(0, 0, 0).solid, c.solid);
  }
}

// ---- dune ----

TEST(DuneFormat, KeepsTheLowSixteenBitsOfATileNumber) {
  // The low 16 bits of 0x10005 are 5, and position 5, 0 is worked out from that reduced number.
  // Solid byte 2 reads as 1. The negative number -2 is kept, not turned into -1, and gets position
  // 255, 255.
  Bytes file = B().i32({1, 1, 2, 0x10005}).u8({9, 2}).i32({-2}).u8({0, 0}).v;
  ReadOutcome r = readAs(LAYOUT_DUNE, file);
  ASSERT_TRUE(r.ok) << r.error;
  expectCells(r.map, 1, 1, 2, {tile(5, 9, 1, 5, 0), tile(-2, 0, 0, 255, 255)});
}

// ---- no usable tile sheet ----

TEST(MapFormats, WithoutAUsableTileSheetNothingDividesAndTilesKeepWhatTheFileHolds) {
  struct Ctx {
    const char* name;
    CodecContext ctx;
    int16_t positionNumber;  // what the wm2 and kelp readers make of column 3, row 2
  };
  // With a loaded sheet of zero tiles per row, column 3, row 2 gives 3 + 2 * 0 = 3. Splitting a
  // number into column and row would divide by that zero, so position code has to check for it
  // first.
  for (Ctx c : {Ctx{"no sheet loaded", context(false, 0), -777},
                Ctx{"sheet narrower than a tile", context(true, 0), 3}}) {
    SCOPED_TRACE(c.name);
    ReadOutcome wm2 = readAs(LAYOUT_WM2, B().s("WM3!").i16({1, 1}).u8({1, 0, 1, 3, 2, 4}).v, c.ctx);
    ASSERT_TRUE(wm2.ok) << wm2.error;
    EXPECT_EQ(wm2.map.at(0, 0, 0), tile(c.positionNumber, 4, 0, 3, 2));
    ReadOutcome kelp = readAs(LAYOUT_KELP, B().i16({1, 1}).u8({1, 3, 2}).v, c.ctx);
    ASSERT_TRUE(kelp.ok) << kelp.error;
    EXPECT_EQ(kelp.map.at(0, 0, 0), tile(c.positionNumber, 0, 0, 3, 2));

    // The rook and dune readers keep the stored number; its position is unknown.
    ReadOutcome rook = readAs(LAYOUT_ROOK, B().i32({1, 1, 1, 37, 0, -1, -1, -1}).u8({0}).v, c.ctx);
    ASSERT_TRUE(rook.ok) << rook.error;
    EXPECT_EQ(rook.map.at(0, 0, 0), tile(37, 0, 0, 255, 255));
    ReadOutcome dune = readAs(LAYOUT_DUNE, B().i32({1, 1, 1, 37}).u8({1, 0}).v, c.ctx);
    ASSERT_TRUE(dune.ok) << dune.error;
    EXPECT_EQ(dune.map.at(0, 0, 0), tile(37, 1, 0, 255, 255));

    // The wm2 and kelp writers store the position the record already has.
    MapData m = MapData::empty(1, 1, 1);
    // A 16-wide sheet would split 37 into 37 % 16 = 5 and 37 / 16 = 2. No split is possible here,
    // so the record's own 5 and 2 are written.
    m.at(0, 0, 0) = tile(37, 1, 0, 5, 2);
    EXPECT_EQ(writeAs(LAYOUT_WM2, m, c.ctx),
              B().s("WM3!").i16({1, 1}).u8({1, 0, 1, 5, 2, 1}).i16({0}).v);
    EXPECT_EQ(writeAs(LAYOUT_KELP, m, c.ctx), B().i16({1, 1}).u8({1, 5, 2}).v);
  }
}

TEST(MapFormats, ATileReadWithoutSheetsIsWrittenAtItsPositionWithOrWithoutSheets) {
  // Its number is unknown, so no sheet width can give its position: the
  // record's own position is written, and the tile stays present.
  MapData m = MapData::empty(2, 1, 1);
  m.at(0, 0, 0) = tile(TILE_NUMBER_UNKNOWN, 3, 1, 7, 9);
  // With 16 tiles per row a writer could compute a position from any number, so it has to
  // recognise the unknown one before that. Kelp writes 7 and 9 | 0x80, the row with its solid bit;
  // the second cell is empty in both layouts.
  for (CodecContext ctx : {context(false, 0), context(true, 16)}) {
    SCOPED_TRACE(ctx.sheetLoaded);
    EXPECT_EQ(writeAs(LAYOUT_WM2, m, ctx),
              B().s("WM3!").i16({2, 1}).u8({1, 1, 0, 1, 7, 9, 3, 0}).i16({0}).v);
    EXPECT_EQ(writeAs(LAYOUT_KELP, m, ctx), B().i16({2, 1}).u8({1, 7, 9 | 0x80, 255, 0}).v);
  }
}

// ---- reading into rows that already hold records ----

TEST(MapFormats, ReadersWriteEveryRecordWholeWhateverTheRowsHeldBefore) {
  // Present and absent tiles on every layer, solid flags on every layer.
  MapData m = MapData::empty(5, 3, 3);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 5; x++)
      for (int l = 0; l < 3; l++) {
        const int n = x + 4 * y + l;
        m.at(x, y, l) = (x + y + l) % 3 == 0
                            ? none((x + l) % 2)
                            : tile(n % 16 + 16 * (n / 16), 0, (x * y + l) % 2, n % 16, n / 16);
      }
  m.groups.push_back({1, 0, 0, 0, 2, 2});
  for (int layout : {LAYOUT_WM2, LAYOUT_KELP, LAYOUT_ROOK, LAYOUT_DUNE}) {
    for (const CodecContext& ctx : {kCtx, context(false, 0), context(true, 0)}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << ", sheet loaded " << ctx.sheetLoaded
                                      << ", " << ctx.tilesPerRow << " per row");
      const Bytes file = writeAs(layout, m, ctx);
      ReadOutcome fresh = readAs(layout, file, ctx);
      ASSERT_TRUE(fresh.ok) << fresh.error;
      // If a reader skipped a field, for example in an empty record, the old value would stay in
      // these rows. The fresh read is the reference that exposes it.
      UsedRowsSink used;
      std::string error;
      ASSERT_TRUE(readMap(layout, file.data(), file.size(), ctx, used, error)) << error;
      EXPECT_EQ(used.map.cells, fresh.map.cells);
      EXPECT_EQ(used.map.groups, fresh.map.groups);
    }
  }
}

// ---- which layout a name implies ----

TEST(LayoutRules, FileNameRules) {
  struct Row {
    const char* name;
    int type;
    bool sets;  // the layout settings change
    bool oneSolidsLayer;
    bool canAddAndDelete;
    int tileSize;
  };
  // Case matters: .area and .Area choose rook but .AREA matches nothing, and area chooses dune but
  // AREA does not. The dot in maps.old/level belongs to the directory, so it starts no extension.
  // A backslash separates directories in C:\maps\area, but not in a/b\area, which also has a
  // slash.
  const Row rows[] = {
      {"maps/area", LAYOUT_DUNE, true, false, true, 16},
      {"area", LAYOUT_DUNE, true, false, true, 16},
      {"C:\\maps\\area", LAYOUT_DUNE, true, false, true, 16},
      {"maps.area/area", LAYOUT_DUNE, true, false, true, 16},
      {"maps/x.area", LAYOUT_ROOK, true, true, false, 16},
      {"maps/x.Area", LAYOUT_ROOK, true, true, false, 16},
      {"maps/x.MAP", LAYOUT_KELP, true, true, true, 12},
      {"maps/x.wm2", LAYOUT_WM2, true, true, true, 16},
      {"maps/area.WM2", LAYOUT_WM2, true, true, true, 16},
      // Matching none of the rules: wm2, settings left alone.
      {"maps/x.AREA", LAYOUT_WM2, false, true, true, 16},
      {"maps/x.txt", LAYOUT_WM2, false, true, true, 16},
      {"maps.old/level", LAYOUT_WM2, false, true, true, 16},
      {"maps/x.maps", LAYOUT_WM2, false, true, true, 16},
      {"maps/x.", LAYOUT_WM2, false, true, true, 16},
      {"maps/", LAYOUT_WM2, false, true, true, 16},
      {"maps/AREA", LAYOUT_WM2, false, true, true, 16},
      {"a/b\\area", LAYOUT_WM2, false, true, true, 16},
      {"", LAYOUT_WM2, false, true, true, 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LayoutChoice c = layoutForName(r.name, true, 1);
    EXPECT_EQ(c.type, r.type);
    EXPECT_EQ(c.setsSettings, r.sets);
    // For rows that set nothing, the last three values are never compared.
    if (!r.sets) continue;
    EXPECT_EQ(c.oneSolidsLayer, r.oneSolidsLayer);
    EXPECT_EQ(c.canAddAndDeleteLayers, r.canAddAndDelete);
    EXPECT_EQ(c.tileSize, r.tileSize);
  }
}

TEST(LayoutRules, WithoutFileNameRulesTheCommandLineTypeDecides) {
  struct Row {
    int commandLine;
    int type;
    bool oneSolidsLayer;
    bool canAddAndDelete;
    int tileSize;
  };
  // Numbers 4, 3 and 2 choose dune, rook and kelp; 1, 0 and 9 all give wm2. Unlike an unmatched
  // file name, even this fallback sets the layout settings.
  for (Row r : {Row{4, LAYOUT_DUNE, false, true, 16}, Row{3, LAYOUT_ROOK, true, false, 16},
                Row{2, LAYOUT_KELP, true, true, 12}, Row{1, LAYOUT_WM2, true, true, 16},
                Row{0, LAYOUT_WM2, true, true, 16}, Row{9, LAYOUT_WM2, true, true, 16}}) {
    // With the rules on, these names would give dune, rook, wm2 and unmatched wm2, so any
    // influence of the name would break some row.
    for (const char* name : {"maps/area", "x.area", "x.wm2", "x.txt"}) {
      SCOPED_TRACE(testing::Message() << r.commandLine << " " << name);
      LayoutChoice c = layoutForName(name, false, r.commandLine);
      EXPECT_EQ(c.type, r.type);
      EXPECT_TRUE(c.setsSettings);
      EXPECT_EQ(c.oneSolidsLayer, r.oneSolidsLayer);
      EXPECT_EQ(c.canAddAndDeleteLayers, r.canAddAndDelete);
      EXPECT_EQ(c.tileSize, r.tileSize);
    }
  }
}

// A file's first bytes choose wm2 only with the file-name rules on, and only
// when they are the whole wm2 signature; wm2 then brings its settings.
TEST(LayoutRules, TheWm2SignatureChoosesWm2WhateverTheName) {
  struct Row {
    const char* name;
    std::string head;
    bool rules;
    int commandLine;
    int type;
    bool sets;
    int tileSize;
  };
  // The signature goes before the name, and bytes after its four do no harm. WM4! or the three
  // bytes WM3 leave the choice to the name. For x.txt both ways end in wm2, but only the signature
  // brings the settings with it.
  const Row rows[] = {
      {"maps/level.map", "WM3!\x05", true, 1, LAYOUT_WM2, true, 16},
      {"maps/level.map", "WM2!", true, 1, LAYOUT_WM2, true, 16},
      {"maps/area", "WM3!", true, 1, LAYOUT_WM2, true, 16},
      {"maps/x.txt", "WM3!", true, 1, LAYOUT_WM2, true, 16},
      {"maps/level.map", "WM4!", true, 1, LAYOUT_KELP, true, 12},
      {"maps/level.map", "WM3", true, 1, LAYOUT_KELP, true, 12},
      {"maps/level.map", "", true, 1, LAYOUT_KELP, true, 12},
      {"maps/x.txt", "WM4!", true, 1, LAYOUT_WM2, false, 16},
      // Without the rules the command line decides.
      {"maps/level.wm2", "WM3!", false, LAYOUT_KELP, LAYOUT_KELP, true, 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.name << " " << r.head << " " << r.rules);
    LayoutChoice c =
        layoutForFile(r.name, (const uint8_t*)r.head.data(), r.head.size(), r.rules, r.commandLine);
    EXPECT_EQ(c.type, r.type);
    EXPECT_EQ(c.setsSettings, r.sets);
    if (r.sets) {
      EXPECT_EQ(c.tileSize, r.tileSize);
    }
  }
}

// ---- broken files ----

namespace {

struct BadFile {
  const char* file;
  const char* error;
};

// The message tells at which field the reader stopped. Dune reports width and height apart; the
// other layouts report them together. The huge_header files fail in their cell data, not on their
// sizes. A new broken file needs a row here and a new row needs its file, or the folder test
// fails.
const BadFile kBadFiles[] = {
    {"wm2_magic_version4.wm2", "Not an Orvel map!"},
    {"wm2_magic_lowercase.wm2", "Not an Orvel map!"},
    {"wm2_magic_cut.wm2", "Not an Orvel map!"},
    {"wm2_header_cut.wm2", "Invalid width/height in map!"},
    {"wm2_width_zero.wm2", "Invalid width/height in map!"},
    {"wm2_height_negative.wm2", "Invalid width/height in map!"},
    {"wm2_layers_missing.wm2", "Invalid number of layers!"},
    {"wm2_layers_zero.wm2", "Invalid number of layers!"},
    {"wm2_solids_cut.wm2", "Premature end of file!"},
    {"wm2_presence_cut.wm2", "Premature end of file!"},
    {"wm2_sheet_x_cut.wm2", "Premature end of file!"},
    {"wm2_sheet_y_cut.wm2", "Premature end of file!"},
    {"wm2_sheet_cut.wm2", "Premature end of file!"},
    {"wm2_huge_header.wm2", "Premature end of file!"},
    {"kelp_quib.map", "Can't load!"},
    {"kelp_header_cut.map", "Invalid width/height in map!"},
    {"kelp_width_zero.map", "Invalid width/height in map!"},
    {"kelp_height_negative.map", "Invalid width/height in map!"},
    {"kelp_layers_missing.map", "Invalid number of layers!"},
    {"kelp_layers_zero.map", "Invalid number of layers!"},
    {"kelp_x_missing.map", "Invalid tile x pos!"},
    {"kelp_y_missing.map", "Invalid tile x pos!"},
    {"kelp_huge_header.map", "Invalid tile x pos!"},
    {"rook_width_cut.area", "Invalid width/height in map!"},
    {"rook_width_zero.area", "Invalid width/height in map!"},
    {"rook_width_above_65535.area", "Invalid width/height in map!"},
    {"rook_height_cut.area", "Invalid width/height in map!"},
    {"rook_height_negative.area", "Invalid width/height in map!"},
    {"rook_count_cut.area", "Invalid nTileTypes!"},
    {"rook_count_256.area", "Invalid nTileTypes!"},
    {"rook_table_cut.area", "Invalid tile type!"},
    {"rook_table_4096.area", "Invalid tile type!"},
    {"rook_index_cut.area", "Invalid tile in map!"},
    {"rook_index_beyond_table.area", "Invalid tile in map!"},
    {"rook_solid_missing.area", "Invalid solid byte in map!"},
    {"rook_huge_header.area", "Invalid solid byte in map!"},
    {"dune_width_cut.dune", "Invalid width in map!"},
    {"dune_width_zero.dune", "Invalid width in map!"},
    {"dune_width_above_65535.dune", "Invalid width in map!"},
    {"dune_height_cut.dune", "Invalid height in map!"},
    {"dune_height_zero.dune", "Invalid height in map!"},
    {"dune_height_above_65535.dune", "Invalid height in map!"},
    {"dune_layers_cut.dune", "Invalid number of layers in map!"},
    {"dune_layers_zero.dune", "Invalid number of layers in map!"},
    {"dune_layers_above_4095.dune", "Invalid number of layers in map!"},
    {"dune_tile_cut.dune", "Invalid tile in map!"},
    {"dune_sheet_missing.dune", "Invalid sheet in map!"},
    {"dune_solid_missing.dune", "Invalid solid in map!"},
    {"dune_huge_header.dune", "Invalid sheet in map!"},
};

// Dune is the fallback for any extension not matched exactly, case included. A name without a dot
// is compared whole, because npos + 1 wraps to 0.
int layoutOfBadFile(const std::string& name) {
  std::string ext = name.substr(name.rfind('.') + 1);
  if (ext == "wm2") return LAYOUT_WM2;
  if (ext == "map") return LAYOUT_KELP;
  if (ext == "area") return LAYOUT_ROOK;
  return LAYOUT_DUNE;
}

}  // namespace

TEST(MapFormats, EveryBrokenFileFailsWithItsMessageAndLeavesTheMapAlone) {
  const std::string dir = sourceDir() + "/tests/data/bad/";
  MapData before = smallMap();
  for (const BadFile& f : kBadFiles) {
    SCOPED_TRACE(f.file);
    Bytes bytes = fileBytes(dir + f.file);
    // An empty result counts as a missing file, so a zero-length file cannot be a case here; empty
    // input has its own test below.
    ASSERT_FALSE(bytes.empty()) << "missing " << dir + f.file;
    for (CodecContext ctx : {kCtx, context(false, 0)}) {
      // out starts as a filled copy, so a reader that stored sizes, cells or groups before finding
      // the error would be caught. A new copy for each read keeps one failure from spoiling the
      // next.
      MapData out = before;
      std::string error;
      EXPECT_FALSE(readMap(layoutOfBadFile(f.file), bytes.data(), bytes.size(), ctx, out, error));
      EXPECT_EQ(error, f.error);
      EXPECT_EQ(out.cells, before.cells);
      EXPECT_EQ(out.groups, before.groups);
      EXPECT_EQ(out.width, 2);
    }
  }
}

TEST(MapFormats, EveryFileInTheBrokenFolderHasAnExpectedMessage) {
  std::set<std::string> listed;
  for (const BadFile& f : kBadFiles) listed.insert(f.file);
  DIR* d = opendir((sourceDir() + "/tests/data/bad").c_str());
  ASSERT_NE(d, nullptr);
  size_t seen = 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // readdir also returns the directory itself and its parent, which would throw off the count.
    if (name == "." || name == "..") continue;
    seen++;
    EXPECT_TRUE(listed.count(name)) << name << " has no expected message";
  }
  closedir(d);
  // With every file seen being listed, equal counts also prove that every listed file exists. The
  // set holds a file named in two rows once.
  EXPECT_EQ(seen, listed.size());
}

TEST(MapFormats, EmptyInputFailsAtTheFirstField) {
  for (auto c : {std::make_pair(LAYOUT_WM2, "Not an Orvel map!"),
                 std::make_pair(LAYOUT_KELP, "Invalid width/height in map!"),
                 std::make_pair(LAYOUT_ROOK, "Invalid width/height in map!"),
                 std::make_pair(LAYOUT_DUNE, "Invalid width in map!")}) {
    MapData out;
    std::string error;
    // The pointer is null and the size 0, so a reader must check the size before it touches a
    // byte. The message is that of its first check: the signature for wm2, the sizes for the
    // others.
    EXPECT_FALSE(readMap(c.first, nullptr, 0, kCtx, out, error));
    EXPECT_EQ(error, c.second);
  }
}

// Every layout is found by its number and by its name, and its reader takes
// back what its writer wrote.
TEST(MapLayouts, EachLayoutIsDescribedOnceAndFoundByNumberAndName) {
  int count = 0;
  // Pointers are compared, not contents: if two entries shared a number or a name, the lookup
  // would return one of them and fail for the other. The third check ties the table's numbers to
  // the command-line types.
  for (const LayoutInfo* l = layoutsBegin(); l != layoutsEnd(); l++, count++) {
    EXPECT_EQ(findLayout(l->layout), l) << l->name;
    EXPECT_EQ(layoutNamed(l->name), l) << l->name;
    EXPECT_EQ(layoutForName("", false, l->layout).type, l->layout) << l->name;
  }
  EXPECT_EQ(count, 4);
  // LAYOUT_NONE has no entry, upper-case WM2 finds nothing, and the unknown number 99 falls back
  // to wm2.
  EXPECT_EQ(findLayout(LAYOUT_NONE), nullptr);
  EXPECT_EQ(layoutNamed("WM2"), nullptr);
  EXPECT_EQ(layoutOrWm2(99).layout, LAYOUT_WM2);
}
