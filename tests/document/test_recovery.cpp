// The recovery file: a map goes through the document's snapshot, the bytes
// and back into a document unchanged; a damaged file is refused with its
// reason and without allocating what its header claims; and the schedule
// that decides when the file is written.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/recovery_file.h"
#include "document/recovery_schedule.h"
#include "support/counting_new.h"
#include "support/document_fixture.h"

using alloc_count::allocated;
using alloc_count::counting;

using namespace doc_test;
using recovery::Recovered;
using recovery::Refusal;
using Bytes = std::vector<uint8_t>;

namespace {

// A map with every kind of record the layouts produce: tiles with a sheet
// position, tile numbers without a sheet (rook, dune), tiles read while no
// sheet was loaded, solids on any layer, empty cells; typed groups on
// layers; every other layer hidden.
Recovered quirkyMap(int32_t w, int32_t h, int32_t layers, unsigned seed) {
  std::mt19937 rng(seed);
  Recovered r;
  r.map = formats::MapData::empty(w, h, layers);
  for (formats::MapTile& t : r.map.cells) {
    switch (rng() % 5) {
      case 0:
        break;  // empty
      case 1:
        t.sheet = (int16_t)(rng() % 3);
        t.sheetX = (uint8_t)(rng() % 16);
        t.sheetY = (uint8_t)(rng() % 16);
        t.number = (int16_t)(t.sheetX + 16 * t.sheetY);
        break;
      case 2:
        t.number = (int16_t)(rng() % 4000);  // a number, no sheet
        break;
      case 3:
        t.number = formats::TILE_NUMBER_UNKNOWN;
        t.sheet = 1;
        t.sheetX = 250;
        t.sheetY = 3;
        break;
      default:
        t.number = -32768;
        t.sheet = 32767;
        t.sheetX = 255;
        t.sheetY = 0;
    }
    t.solid = (uint8_t)(rng() % 2);
  }
  for (int i = 0; i < 3; i++)
    r.map.groups.push_back({(int32_t)(1u << (rng() % 32)), (int32_t)(rng() % (unsigned)layers),
                            (int32_t)(rng() % (unsigned)w), (int32_t)(rng() % (unsigned)h), 1, 1});
  r.visibility.assign((size_t)layers, true);
  for (int32_t l = 1; l < layers; l += 2) r.visibility[(size_t)l] = false;
  r.layout = formats::LAYOUT_KELP;
  r.tileSize = 12;
  r.path = "/maps/lev\xC3\xA9l 1.map";
  r.tilesFolder = "/home/someone/tiles";
  r.writtenAt = 1797000000;
  return r;
}

void expectSame(const Recovered& a, const Recovered& b) {
  EXPECT_EQ(a.map.width, b.map.width);
  EXPECT_EQ(a.map.height, b.map.height);
  EXPECT_EQ(a.map.layers, b.map.layers);
  EXPECT_TRUE(a.map.cells == b.map.cells);
  EXPECT_TRUE(a.map.groups == b.map.groups);
  EXPECT_EQ(a.visibility, b.visibility);
  EXPECT_EQ(a.layout, b.layout);
  EXPECT_EQ(a.tileSize, b.tileSize);
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.tilesFolder, b.tilesFolder);
  EXPECT_EQ(a.writtenAt, b.writtenAt);
}

Refusal decodeCounting(const Bytes& file, Recovered& out, std::string& reason, size_t& bytes) {
  allocated = 0;
  counting = true;
  const Refusal why = recovery::decode(file.data(), file.size(), out, reason);
  counting = false;
  bytes = allocated;
  return why;
}

// A refusal's message (a line of text with a few numbers in it) is the
// only allocation a refused decode may make.
constexpr size_t MESSAGE_BYTES = 1024;

Bytes encodeThrough(MapDocument& document, const Recovered& map) {
  Recovered copy = map;
  document.adoptRecovered(copy);
  recovery::Snapshot s = document.recoverySnapshot();
  s.tilesFolder = map.tilesFolder;
  s.writtenAt = map.writtenAt;
  return recovery::encode(s);
}

class RecoveryFile : public DocumentTest {};

TEST_F(RecoveryFile, MapsComeBackAsTheyWereThroughTheDocument) {
  struct Case {
    int32_t w, h, layers;
  };
  for (const Case c : {Case{1, 1, 1}, Case{20, 7, 4}, Case{3, 300, 2}, Case{256, 256, 16}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.layers));
    const Recovered map = quirkyMap(c.w, c.h, c.layers, (unsigned)(c.w * 7 + c.h));
    const Bytes file = encodeThrough(document, map);

    Recovered back;
    std::string reason;
    size_t bytes = 0;
    ASSERT_EQ(decodeCounting(file, back, reason, bytes), Refusal::none) << reason;
    EXPECT_LE(bytes, file.size());
    expectSame(back, map);

    // The document that adopted it holds the map as a changed map of its
    // file, layout and tile size.
    EXPECT_TRUE(document.getChanged());
    EXPECT_EQ(document.getLastSaveName(), map.path);
    EXPECT_EQ(document.getOperatingFilename(), "lev\xC3\xA9l 1.map");
    EXPECT_EQ(document.layout(), formats::LAYOUT_KELP);
    EXPECT_EQ(document.settings().tileSize, 12);
    EXPECT_EQ(document.getNumLayers(), c.layers);
    EXPECT_EQ(document.isVisible(c.layers > 1 ? 1 : 0), c.layers == 1);
  }
}

TEST_F(RecoveryFile, AnEditedMapWithSelectionAndHistoryKeepsItsCellsButNotItsMarks) {
  chooseTile(5);
  stroke({{1, 1}, {2, 1}});
  document.selectAll();  // selection marks live in the records' flags, never in the file
  document.setLastSaveName("");
  const recovery::Snapshot s = document.recoverySnapshot();
  const Bytes file = recovery::encode(s);
  Recovered back;
  std::string reason;
  ASSERT_EQ(recovery::decode(file.data(), file.size(), back, reason), Refusal::none);
  EXPECT_EQ(back.path, "");
  EXPECT_EQ(back.map.at(1, 1, 0).number, 5);
  EXPECT_EQ(back.map.at(2, 1, 0).number, 5);
  EXPECT_EQ(back.map.at(3, 1, 0).number, -1);
  for (const formats::MapTile& t : back.map.cells) EXPECT_EQ(t.flags, 0);

  // The snapshot shares the map's rows, and a later edit does not reach it.
  EXPECT_TRUE(s.cells.sharesRow(4, document.grid()));
  document.selectNone();
  document.setTool(TOOL_PENCIL);
  stroke({{4, 4}});
  EXPECT_EQ(cell(4, 4).number, 5);
  EXPECT_FALSE(s.cells.sharesRow(4, document.grid()));
  EXPECT_EQ(s.cells[4][4][0].number, -1);
}

// Blocks as the writer hands them out.
struct BlockLog : formats::ByteSink {
  size_t largest = 0, total = 0, refuseAfter = (size_t)-1;
  bool write(const uint8_t*, size_t size) override {
    largest = std::max(largest, size);
    total += size;
    return total <= refuseAfter;
  }
};

TEST_F(RecoveryFile, IsWrittenInSmallBlocksAndStopsWhenTheSinkRefuses) {
  Recovered big = quirkyMap(256, 256, 16, 1);
  document.adoptRecovered(big);
  const recovery::Snapshot s = document.recoverySnapshot();
  BlockLog log;
  EXPECT_TRUE(recovery::write(s, log));
  EXPECT_GT(log.total, (size_t)256 * 256 * 16 * 8);
  EXPECT_LE(log.largest, (size_t)64 << 10);

  BlockLog refusing;
  refusing.refuseAfter = 100000;
  EXPECT_FALSE(recovery::write(s, refusing));
  EXPECT_LT(refusing.total, log.total);
}

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

TEST_F(RecoveryFile, DamagedFilesAreRefusedWithTheirReasonAndNoBigAllocation) {
  const Bytes good = encodeThrough(document, quirkyMap(3, 2, 2, 5));
  std::string reason;
  size_t bytes = 0;

  // Every truncation point.
  for (size_t n = 0; n < good.size(); n++) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    Recovered out;
    const Bytes cut(good.begin(), good.begin() + (std::ptrdiff_t)n);
    EXPECT_EQ(decodeCounting(cut, out, reason, bytes), Refusal::truncated);
    EXPECT_LE(bytes, MESSAGE_BYTES);
    EXPECT_EQ(out.map.width, 0);
  }

  struct Case {
    const char* what;
    size_t at;       // where the damage is
    uint32_t value;  // a 32-bit value written there; 0xFFFFFFFF: flip one bit
    Refusal refusal;
    const char* reasonHas;
  };
  const size_t cells = 52 + 14 + 19 + 2;  // header, path, folder, visibility
  const Case cases[] = {
      {"a bit flipped in a cell", cells + 3, 0xFFFFFFFF, Refusal::badChecksum, "checksum"},
      {"a bit flipped in the checksum", good.size() - 1, 0xFFFFFFFF, Refusal::badChecksum,
       "checksum"},
      {"not a recovery file", 0, 0x4D42, Refusal::notRecoveryFile, "not a recovery file"},
      {"a newer version", 8, 2, Refusal::unknownVersion, "version 2"},
      {"no columns", 28, 0, Refusal::absurdSizes, "sizes"},
      {"negative rows", 32, 0xFFFFFFF0, Refusal::absurdSizes, "sizes"},
      {"a million layers", 36, 1000000, Refusal::absurdSizes, "sizes"},
      {"a tile of no pixels", 24, 0, Refusal::absurdSizes, "sizes"},
      {"a layout no editor has", 20, 9, Refusal::absurdSizes, "sizes"},
      {"a name longer than a path", 44, 70000, Refusal::absurdSizes, "sizes"},
      // Sizes within the limits that the bytes cannot back: 35 TB of cells.
      {"the largest map there is", 28, 65535, Refusal::truncated, "bytes"},
      {"four billion groups", 40, 0xFFFFFFFF - 1, Refusal::truncated, "bytes"},
      {"fewer rows than the bytes hold", 32, 1, Refusal::sizesMismatch, "bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    if (c.value == 0xFFFFFFFF) {
      bad[c.at] ^= 0x10;
    } else {
      put32(bad, c.at, c.value);
    }
    if (std::string(c.what) == "the largest map there is") {
      put32(bad, 32, 65535);
      put32(bad, 36, 1024);
    }
    Recovered out;
    EXPECT_EQ(decodeCounting(bad, out, reason, bytes), c.refusal) << reason;
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    EXPECT_LE(bytes, MESSAGE_BYTES);
    EXPECT_EQ(out.map.width, 0);
  }

  Bytes longer = good;
  longer.push_back(0);
  Recovered out;
  EXPECT_EQ(recovery::decode(longer.data(), longer.size(), out, reason), Refusal::sizesMismatch);

  // The map's name can still be told in the message about a damaged file.
  Bytes flipped = good;
  flipped[cells + 3] ^= 1;
  std::string name;
  EXPECT_TRUE(recovery::peekPath(flipped.data(), flipped.size(), name));
  EXPECT_EQ(name, "/maps/lev\xC3\xA9l 1.map");
  EXPECT_FALSE(recovery::peekPath(good.data(), 60, name));  // the name is cut off
  EXPECT_FALSE(recovery::peekPath(nullptr, 0, name));
}

TEST(RecoveryChecksum, IsTheCrc32OfZlib) {
  const std::string text = "123456789";
  EXPECT_EQ(recovery::crc32(0, reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            0xCBF43926u);
  // In pieces of any length, as the writer's blocks come.
  const uint32_t first = recovery::crc32(0, reinterpret_cast<const uint8_t*>(text.data()), 5);
  EXPECT_EQ(recovery::crc32(first, reinterpret_cast<const uint8_t*>(text.data()) + 5, 4),
            0xCBF43926u);
}

TEST(RecoveryScheduleTest,
     WritesAfterTwoIdleSecondsOrThirtySecondsOfEditsAndOnlyWhenSomethingIsNew) {
  double now = 100;
  RecoverySchedule schedule([&] { return now; });
  EXPECT_FALSE(schedule.due());
  EXPECT_LT(schedule.secondsLeft(), 0);
  now += 1000;
  EXPECT_FALSE(schedule.due());  // nothing edited: never

  schedule.edited();
  now += 1.9;
  EXPECT_FALSE(schedule.due());
  EXPECT_NEAR(schedule.secondsLeft(), 0.1, 1e-9);
  now += 0.1;
  EXPECT_TRUE(schedule.due());
  schedule.writing();
  now += 60;
  EXPECT_FALSE(schedule.due());  // written, no edit since

  // Edits every second never leave two idle seconds: the thirty-second
  // limit counts from the first edit the file does not hold.
  const double first = now;
  for (int i = 0; i < 29; i++) {
    schedule.edited();
    now += 1;
    EXPECT_FALSE(schedule.due()) << now - first;
  }
  schedule.edited();
  now += 1;
  EXPECT_TRUE(schedule.due());
  schedule.writing();
  schedule.edited();  // an edit while the write runs is due in its turn
  now += 2;
  EXPECT_TRUE(schedule.due());

  schedule.clean();  // saved or discarded
  now += 100;
  EXPECT_FALSE(schedule.due());
  EXPECT_FALSE(schedule.pending());
}

}  // namespace
