// The recovery file: a map goes through the document's snapshot, the bytes
// and back into a document unchanged; a damaged file is refused with its
// reason and without allocating what its header claims; the journal of
// frames after the snapshot gives back every state it reached, a floating
// block dropped in place, and a torn or lying last frame is dropped while
// the frames before it are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/recovery_file.h"
#include "document/tool.h"
#include "support/counting_new.h"
#include "support/document_fixture.h"

using alloc_count::allocated;
using alloc_count::counting;

using namespace doc_test;
using recovery::Recovered;
using recovery::Refusal;
using Bytes = std::vector<uint8_t>;

namespace {

// A map with every kind of record the layouts and TMX produce: tiles with a
// sheet position turned every way, tile numbers without a sheet (rook,
// dune), tiles read while no sheet was loaded, solids on any layer, empty
// cells; typed groups on layers; every other layer hidden.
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
        t.flip = (uint8_t)(rng() % 8);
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
    EXPECT_EQ(document.tileSize(), 12);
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
      {"a newer version", 8, 5, Refusal::unknownVersion, "version 5"},
      {"version 0", 8, 0, Refusal::unknownVersion, "version 0"},
      {"no columns", 28, 0, Refusal::absurdSizes, "sizes"},
      {"negative rows", 32, 0xFFFFFFF0, Refusal::absurdSizes, "sizes"},
      {"a million layers", 36, 1000000, Refusal::absurdSizes, "sizes"},
      {"a tile of no pixels", 24, 0, Refusal::absurdSizes, "sizes"},
      {"a layout no editor has", 20, 9, Refusal::absurdSizes, "sizes"},
      {"a name longer than a path", 44, 70000, Refusal::absurdSizes, "sizes"},
      // Sizes within the limits that the bytes cannot back: 35 TB of cells.
      {"the largest map there is", 28, 65535, Refusal::truncated, "bytes"},
      {"four billion groups", 40, 0xFFFFFFFF - 1, Refusal::truncated, "bytes"},
      // Frames may follow a snapshot: the checksum is looked for where the
      // header's sizes end (here the length of the layers' facts is then
      // read from a cell, and the bytes cannot back it).
      {"fewer rows than the bytes hold", 32, 1, Refusal::truncated, "bytes"},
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

  // A snapshot alone of the first version must have exactly its size.
  Bytes longer = good;
  put32(longer, 8, 1);
  const uint32_t crc = recovery::crc32(0, longer.data(), longer.size() - 4);
  put32(longer, longer.size() - 4, crc);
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

// The files of earlier editors (version 1, a snapshot alone, and version 2)
// kept no flips: they read with every tile unturned, whatever the byte that
// now holds the flip says.
// A file of this version as versions before 4 wrote it: without the layers'
// facts and source between the groups and the checksum (a snapshot alone).
Bytes beforeVersion4(const Bytes& file) {
  const auto u32 = [&](size_t at) {
    return (uint32_t)file[at] | (uint32_t)file[at + 1] << 8 | (uint32_t)file[at + 2] << 16 |
           (uint32_t)file[at + 3] << 24;
  };
  const size_t cells = (size_t)u32(28) * u32(32) * u32(36);
  const size_t extraAt = 52 + u32(44) + u32(48) + u32(36) + cells * 8 + u32(40) * 24;
  const size_t extraLength = u32(extraAt);
  Bytes old(file.begin(), file.begin() + (std::ptrdiff_t)extraAt);
  old.insert(old.end(), file.begin() + (std::ptrdiff_t)(extraAt + 8 + extraLength), file.end());
  put32(old, 8, 3);
  put32(old, old.size() - 4, recovery::crc32(0, old.data(), old.size() - 4));
  return old;
}

TEST_F(RecoveryFile, EarlierVersionsReadWithUnturnedTiles) {
  const Recovered map = quirkyMap(6, 5, 3, 11);
  const Bytes current = encodeThrough(document, map);
  Recovered unturned = map;
  size_t flipped = 0;
  for (formats::MapTile& t : unturned.map.cells) {
    flipped += t.flip != 0;
    t.flip = formats::TILE_FLIP_NONE;
  }
  ASSERT_GT(flipped, 0u);
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    Bytes old = beforeVersion4(current);
    put32(old, 8, version);
    put32(old, old.size() - 4, recovery::crc32(0, old.data(), old.size() - 4));
    Recovered back;
    std::string reason;
    ASSERT_EQ(recovery::decode(old.data(), old.size(), back, reason), Refusal::none) << reason;
    expectSame(back, unturned);
  }
  // Version 3 keeps the flips, but no layer facts or source.
  const Bytes v3 = beforeVersion4(current);
  Recovered back;
  std::string reason;
  ASSERT_EQ(recovery::decode(v3.data(), v3.size(), back, reason), Refusal::none) << reason;
  expectSame(back, map);
  EXPECT_TRUE(back.layerInfo.empty());
  EXPECT_FALSE(back.source);
}

// A map on its own tilesets (one embedded, one in a file of its own) with
// named, half-transparent layers and an object, recovered after a crash:
// it comes back on its own sheets with its layers' facts, and a save writes
// it back into its file with the object; a file of version 3 (which kept
// no source) still reads.
TEST_F(RecoveryFile, AMapOnItsOwnTilesetsComesBackAsItWasAndSavesBackIntoItsFile) {
  const std::string folder = ::testing::TempDir() + "orvel_saveback_recovery";
  std::filesystem::create_directories(folder);
  const std::string map = folder + "/m.tmx";
  std::ofstream(folder + "/t.tsx") << "<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\">"
                                      "<image source=\"b.png\"/></tileset>";
  std::ofstream(map) << "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" "
                        "tilewidth=\"16\" tileheight=\"16\" nextlayerid=\"4\">"
                        "<tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" "
                        "tileheight=\"16\"><image source=\"a.png\"/></tileset>"
                        "<tileset firstgid=\"7\" source=\"t.tsx\"/>"
                        "<layer id=\"1\" name=\"ground\" width=\"3\" height=\"2\" "
                        "opacity=\"0.5\"><data encoding=\"csv\">1,0,0,0,0,8</data></layer>"
                        "<layer id=\"2\" name=\"top\" width=\"3\" height=\"2\" visible=\"0\">"
                        "<data encoding=\"csv\">0,0,0,0,0,0</data></layer>"
                        "<objectgroup id=\"3\" name=\"things\"><object id=\"1\" name=\"door\" "
                        "x=\"4\" y=\"4\"/></objectgroup></map>";
  DocumentSettings& s = document.settings();
  s.openImage = [](const std::string&, int32_t& w, int32_t& h) {
    w = 48;
    h = 32;
    return true;
  };
  ASSERT_TRUE(document.load(map));
  document.setLastSaveName(map);
  ASSERT_TRUE(document.onOwnSheets());
  // A tile of the tileset in its own file, painted.
  formats::MapTile painted;
  painted.number = 4;
  painted.sheet = 1;
  painted.sheetX = 1;
  painted.sheetY = 1;
  access().cells()[0][1][0] = painted;
  const Bytes file = recovery::encode(document.recoverySnapshot());

  Recovered back;
  std::string reason;
  ASSERT_EQ(recovery::decode(file.data(), file.size(), back, reason), Refusal::none) << reason;
  document.new_level(4, 4);
  ASSERT_FALSE(document.onOwnSheets());
  document.adoptRecovered(back);
  ASSERT_TRUE(document.onOwnSheets());
  ASSERT_EQ(document.mapSheets().size(), 2u);
  EXPECT_EQ(document.mapSheets()[1].source, "t.tsx");
  EXPECT_EQ(document.layerInfo()[0].name, "ground");
  EXPECT_EQ(document.layerInfo()[0].opacity, 0.5);
  EXPECT_EQ(document.layerInfo()[1].name, "top");
  EXPECT_FALSE(document.layerInfo()[1].visible);
  EXPECT_TRUE(document.getChanged());
  EXPECT_FALSE(document.imported());

  ASSERT_EQ(document.saveAs(map), MapDocument::SaveOutcome::written);
  std::ifstream in(map);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("<data encoding=\"csv\">1,11,0,\n0,0,8</data>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<object id=\"1\" name=\"door\" x=\"4\" y=\"4\"/>"), std::string::npos);
  EXPECT_NE(saved.find("<tileset firstgid=\"7\" source=\"t.tsx\"/>"), std::string::npos);

  // Version 3 kept neither the source nor the layers' facts.
  const Bytes old = beforeVersion4(file);
  Recovered older;
  ASSERT_EQ(recovery::decode(old.data(), old.size(), older, reason), Refusal::none) << reason;
  document.adoptRecovered(older);
  EXPECT_FALSE(document.readBack());
  EXPECT_TRUE(document.imported());
  std::filesystem::remove_all(folder);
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

// The document's map as its recovery snapshot gives it, the floating block
// dropped.
recovery::Snapshot seen(const MapDocument& document) {
  recovery::Snapshot s = document.recoverySnapshot();
  recovery::settle(s);
  return s;
}

// The decoded map is the snapshot's, cell by cell.
void expectHolds(const Recovered& got, const recovery::Snapshot& want) {
  ASSERT_EQ(got.map.width, want.width);
  ASSERT_EQ(got.map.height, want.height);
  ASSERT_EQ(got.map.layers, want.layers);
  for (int32_t y = 0; y < want.height; y++)
    for (int32_t x = 0; x < want.width; x++)
      for (int32_t l = 0; l < want.layers; l++) {
        formats::MapTile t = want.cells[(size_t)y][(size_t)x][(size_t)l];
        t.flags = 0;
        ASSERT_EQ(got.map.at(x, y, l), t) << x << "," << y << " layer " << l;
      }
  EXPECT_TRUE(got.map.groups == want.groups);
  EXPECT_EQ(got.visibility, want.visibility);
  EXPECT_EQ(got.path, want.path);
  EXPECT_EQ(got.revision, want.revision);
  EXPECT_EQ(got.writtenAt, want.writtenAt);
}

class RecoveryJournal : public DocumentTest {
 protected:
  // The states of the map, one after each step, and the file that holds
  // the first as its snapshot followed by a frame for each step.
  std::vector<recovery::Snapshot> states;
  std::vector<size_t> frameEnds;  // where each state's frame ends in `file`
  Bytes file;
  void begin() {
    states = {seen(document)};
    states[0].writtenAt = 1;
    file = recovery::encode(states[0]);
    ASSERT_TRUE(recovery::appendFrame(states[0], states[0], file));
    frameEnds = {file.size()};
  }
  void step() {
    recovery::Snapshot s = seen(document);
    s.writtenAt = (int64_t)states.size() + 1;
    ASSERT_TRUE(recovery::appendFrame(states.back(), s, file));
    frameEnds.push_back(file.size());
    states.push_back(std::move(s));
  }
  Recovered decodeFirst(size_t bytes) {
    Recovered r;
    std::string reason;
    EXPECT_EQ(recovery::decode(file.data(), bytes, r, reason), Refusal::none) << reason;
    return r;
  }
};

TEST_F(RecoveryJournal, EveryStateComesBackFromTheFramesUpToIt) {
  document.setLastSaveName("/maps/journal.wm2");
  begin();
  struct Step {
    const char* what;
    std::function<void(RecoveryJournal&)> edit;
    size_t largestFrame;  // bytes; the frame must not say more than its edit
  };
  const Step steps[] = {
      {"a pencil cell",
       [](RecoveryJournal& t) {
         t.stroke({{3, 3}});
       },
       200},
      {"a stroke along a row",
       [](RecoveryJournal& t) {
         t.stroke({{0, 5}, {1, 5}, {2, 5}, {7, 5}});
       },
       600},
      {"a tile turned (as a TMX map brings it)",
       [](RecoveryJournal& t) {
         DocumentTestAccess{t.document}.cells()[3][3][0].flip =
             formats::TILE_FLIP_HORIZONTAL | formats::TILE_FLIP_DIAGONAL;
       },
       200},
      {"a fill of the layer",
       [](RecoveryJournal& t) {
         t.chooseTile(2);
         t.document.setTool(TOOL_FILL);
         t.stroke({{10, 10}});
       },
       (size_t)-1},
      {"a block copied and floating",
       [](RecoveryJournal& t) {
         t.document.setTool(TOOL_MARQUEE);
         t.stroke({{2, 2}, {5, 6}});
         t.document.copy_cut(false, true);
         t.document.pasteAt(12, 1);
       },
       (size_t)-1},
      {"the floating block dragged",
       [](RecoveryJournal& t) {
         t.stroke({{13, 2}, {15, 4}});
       },
       (size_t)-1},
      {"the floating block anchored", [](RecoveryJournal& t) { t.document.anchor_marquee(true); },
       (size_t)-1},
      {"a row inserted", [](RecoveryJournal& t) { t.document.insertRow(4); }, 1200},
      {"a row deleted", [](RecoveryJournal& t) { t.document.deleteRow(0); }, 1200},
      {"an undo", [](RecoveryJournal& t) { t.document.doUndo(); }, (size_t)-1},
      {"a second undo", [](RecoveryJournal& t) { t.document.doUndo(); }, (size_t)-1},
      {"a redo", [](RecoveryJournal& t) { t.document.doRedo(); }, (size_t)-1},
      {"a group",
       [](RecoveryJournal& t) {
         t.document.set_group_type(4);
         t.stroke({{1, 1}, {2, 2}});
         t.document.group_selection(false);
       },
       400},
      {"a layer hidden", [](RecoveryJournal& t) { t.document.toggleLayerVisibility(2); }, 400},
      {"the row after the last inserted", [](RecoveryJournal& t) { t.document.insertRow(-1); },
       (size_t)-1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.edit(*this);
    step();
    EXPECT_LE(frameEnds.back() - frameEnds[frameEnds.size() - 2], s.largestFrame);
  }
  // The floating block is in the map of its frame, where the view shows it,
  // and not yet in the document's cells.
  const recovery::Snapshot &copied = states[4], &floated = states[5], &dragged = states[6];
  EXPECT_EQ(dragged.cells[4][15][0].flip,
            formats::TILE_FLIP_HORIZONTAL | formats::TILE_FLIP_DIAGONAL);
  EXPECT_EQ(floated.cells[1][12][0].number, copied.cells[2][2][0].number);
  EXPECT_EQ(dragged.cells[3][14][0].number, copied.cells[2][2][0].number);
  EXPECT_EQ(dragged.cells[1][12][0].number, copied.cells[1][12][0].number);

  // The file cut after any frame gives back the map as it was then.
  for (size_t k = 0; k < states.size(); k++) {
    SCOPED_TRACE("after frame " + std::to_string(k));
    const Recovered r = decodeFirst(frameEnds[k]);
    expectHolds(r, states[k]);
    EXPECT_EQ(r.droppedBytes, 0u);
    EXPECT_EQ(r.frames, k + 1);
  }
}

TEST_F(RecoveryJournal, AFloatingBlockIsWrittenAsAnchoringItWouldLeaveTheMap) {
  chooseTile(6);
  document.setTool(TOOL_PENCIL);
  stroke({{0, 0}, {1, 0}});
  document.setLayer(1);
  stroke({{0, 1}});
  document.setTool(TOOL_MARQUEE);
  stroke({{0, 0}, {1, 1}});
  for (const bool allLayers : {false, true}) {
    SCOPED_TRACE(allLayers ? "every layer" : "the current layer");
    document.copy_cut(false, allLayers);
    document.pasteAt(18, 18);  // overhangs the map's corner
    const recovery::Snapshot s = seen(document);
    EXPECT_EQ(cell(18, 18).number, -1);  // the map itself is not touched
    document.anchor_marquee(true);
    expectHolds(
        [&] {
          Recovered r;
          std::string reason;
          const Bytes bytes = recovery::encode(s);
          EXPECT_EQ(recovery::decode(bytes.data(), bytes.size(), r, reason), Refusal::none);
          r.revision = s.revision;
          r.writtenAt = s.writtenAt;
          return r;
        }(),
        [&] {
          recovery::Snapshot now = seen(document);
          now.revision = s.revision;
          return now;
        }());
    document.doUndo();
  }
}

TEST_F(RecoveryJournal, ATornOrDamagedFrameIsDroppedWithEverythingAfterIt) {
  begin();
  stroke({{1, 1}});
  step();
  stroke({{2, 2}});
  step();
  stroke({{3, 3}});
  step();
  // A crash in the middle of the last frame's write: every length of it.
  for (size_t cut = frameEnds[2]; cut < frameEnds[3]; cut++) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const Recovered r = decodeFirst(cut);
    expectHolds(r, states[2]);
    EXPECT_EQ(r.droppedBytes, cut - frameEnds[2]);
  }
  // A bit flipped in the second frame: the first is kept, the rest goes.
  Bytes kept = file;
  file[frameEnds[1] + 20] ^= 0x04;
  Recovered r = decodeFirst(file.size());
  expectHolds(r, states[1]);
  EXPECT_EQ(r.droppedBytes, file.size() - frameEnds[1]);
  file = kept;

  // Zeros after the last frame (a file system that grew the file before
  // the crash): dropped.
  file.insert(file.end(), 64, 0);
  r = decodeFirst(file.size());
  expectHolds(r, states[3]);
  EXPECT_EQ(r.droppedBytes, 64u);
}

// A frame whose checksum matches but whose contents do not fit the map it
// follows is dropped without allocating what it claims.
TEST_F(RecoveryJournal, AFrameThatLiesAboutItsRowsIsDroppedWithoutABigAllocation) {
  begin();
  const size_t start = file.size();
  struct Case {
    const char* what;
    uint32_t height, entries, row, kind, source;
  };
  const Case cases[] = {
      {"65535 rows and none given", 65535, 0, 0, 0, 0},
      {"a new row that copies another", 21, 1, 20, 0, 0},
      {"a new row moved from nowhere", 21, 1, 20, 0, 99},
      {"a row past the end", 20, 1, 20, 2, 0},
      {"a kind no editor writes", 20, 1, 3, 7, 3},
      {"more entries than rows", 20, 21, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file.resize(start);
    Bytes body;
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; i++) body.push_back((uint8_t)(v >> (8 * i)));
    };
    u32(7), u32(0), u32(9), u32(0), u32(c.height), u32(2), u32(c.entries);
    if (c.entries > 0) u32(c.row), u32(c.kind), u32(c.source);
    Bytes frame;
    const uint32_t length = (uint32_t)body.size();
    for (int i = 0; i < 4; i++) frame.push_back((uint8_t)(length >> (8 * i)));
    frame.insert(frame.end(), body.begin(), body.end());
    const uint32_t crc = recovery::crc32(0, frame.data(), frame.size());
    for (int i = 0; i < 4; i++) frame.push_back((uint8_t)(crc >> (8 * i)));
    file.insert(file.end(), frame.begin(), frame.end());
    Recovered r;
    std::string reason;
    size_t bytes = 0;
    ASSERT_EQ(decodeCounting(file, r, reason, bytes), Refusal::none) << reason;
    EXPECT_LE(bytes, 2 * file.size() + MESSAGE_BYTES);
    expectHolds(r, states[0]);
    EXPECT_EQ(r.droppedBytes, frame.size());
  }
}

// Frames with random bytes changed and their checksums made to match: the
// reader never reads outside the file (the sanitizers watch), never
// allocates beyond a few times the file, and keeps at least the snapshot.
TEST_F(RecoveryJournal, FramesWithRandomContentsAndGoodChecksumsAreReadSafely) {
  begin();
  stroke({{1, 1}, {2, 1}});
  step();
  document.insertRow(3);
  step();
  document.setTool(TOOL_MARQUEE);
  stroke({{0, 0}, {3, 3}});
  document.copy_cut(false, true);
  document.pasteAt(10, 10);
  step();
  document.deleteRow(0);
  step();
  const Bytes good = file;
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; i++) {
    file = good;
    const size_t frame = 1 + rng() % (frameEnds.size() - 1);
    const size_t start = frameEnds[frame - 1], end = frameEnds[frame];
    for (int k = 0, n = 1 + (int)(rng() % 4); k < n; k++)
      file[start + 4 + rng() % (end - start - 8)] = (uint8_t)rng();
    const uint32_t crc = recovery::crc32(0, file.data() + start, end - start - 4);
    put32(file, end - 4, crc);
    Recovered r;
    std::string reason;
    size_t bytes = 0;
    ASSERT_EQ(decodeCounting(file, r, reason, bytes), Refusal::none) << reason;
    ASSERT_LE(bytes, 4 * file.size() + MESSAGE_BYTES);
    ASSERT_GE(r.frames, frame);  // the frames before the changed one are kept
  }
}

TEST_F(RecoveryJournal, AChangeOfColumnsOrLayersNeedsASnapshot) {
  const recovery::Snapshot before = seen(document);
  Bytes out;
  document.insertColumn(3);
  EXPECT_FALSE(recovery::appendFrame(before, seen(document), out));
  document.doUndo();
  document.insertLayer(1);
  EXPECT_FALSE(recovery::appendFrame(before, seen(document), out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
