// Reading TMX and TMJ maps: hand-written files in every encoding and shape
// the reader takes, the files it refuses with their messages, and the round
// trip of the layouts' maps through the export and back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "formats_helpers.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "map/tiled_export.h"
#include "map/tiled_import.h"
#include "support/counting_new.h"
#include "tiled_helpers.h"

namespace {

using formats::MapData;
using formats::MapView;
using formats_test::Bytes;
using formats_test::tile;

// Sheet 0 is 4 x 3 tiles of 16 pixels, sheet 1 is 2 x 4: ids 1-12 are sheet
// 0's, 13-20 sheet 1's when both are in the map in that order.
std::vector<tiled::SheetFile> twoSheets() {
  // The last field is the sheet's path, left empty here. The tilesets below name images in other
  // folders, "../art/tiles0.png" for one, and are still expected to find these sheets, so the file
  // name alone decides.
  return {{"tiles0.png", 64, 48, ""}, {"tiles1.png", 32, 64, ""}};
}

using tiled_test::base64;
using tiled_test::deflated;
using tiled_test::encoded;
using tiled_test::littleEndian;

// ---- Hand-written files ----

const char* const kTilesetsTmx =
    " <tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"12\" "
    "columns=\"4\">\n  <image source=\"../art/tiles0.png\" width=\"64\" height=\"48\"/>\n"
    " </tileset>\n"
    " <tileset firstgid=\"13\" name=\"b\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" "
    "columns=\"2\">\n  <image source=\"tiles1.png\" width=\"32\" height=\"64\"/>\n </tileset>\n";

// The same two tilesets as in the TMX text. Sheet 0 has 12 tiles, so its ids run from 1 to 12 and
// the second tileset starts at 13.
const char* const kTilesetsTmj =
    "\"tilesets\":[{\"firstgid\":1,\"name\":\"a\",\"tilewidth\":16,\"tileheight\":16,"
    "\"tilecount\":12,\"columns\":4,\"image\":\"tiles0.png\",\"imagewidth\":64,\"imageheight\":48},"
    "{\"firstgid\":13,\"name\":\"b\",\"tilewidth\":16,\"tileheight\":16,\"tilecount\":8,"
    "\"columns\":2,\"image\":\"x/tiles1.png\",\"imagewidth\":32,\"imageheight\":64}]";

std::string tmxMap(int width, int height, const std::string& body, const std::string& extra = "",
                   const std::string& tilesets = kTilesetsTmx) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
         "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" tilewidth=\"16\" tileheight=\"16\"" + extra + ">\n" + tilesets + body + "</map>\n";
}

// `data` is put in as it is, encoded or as <tile> elements, and `dataAttributes` has to say which.
// Both attribute strings need a leading space, and `extra` belongs to the <layer> tag, for example
// to hide the layer.
std::string tmxLayer(const std::string& name, int width, int height, const std::string& data,
                     const std::string& dataAttributes, const std::string& extra = "") {
  return " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"" + extra + ">\n  <data" + dataAttributes + ">" + data +
         "</data>\n </layer>\n";
}

// The tilesets are fixed here, unlike in tmxMap. `extra` adds members to the map object and has to
// begin with a comma; `layers` is the inside of the array, without its brackets.
std::string tmjMap(int width, int height, const std::string& layers,
                   const std::string& extra = "") {
  return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"width\":" + std::to_string(width) +
         ",\"height\":" + std::to_string(height) + ",\"tilewidth\":16,\"tileheight\":16" + extra +
         "," + kTilesetsTmj + ",\"layers\":[" + layers + "]}";
}

// {1, 12} becomes a line break, "1,12" and another line break, so the reader also has to cope with
// white space around the numbers. There is no comma after the last id.
std::string csv(const std::vector<uint32_t>& gids) {
  std::string out = "\n";
  for (size_t i = 0; i < gids.size(); i++)
    out += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
  return out;
}

std::string jsonArray(const std::vector<uint32_t>& gids) {
  std::string out = "[";
  for (size_t i = 0; i < gids.size(); i++) out += (i ? "," : "") + std::to_string(gids[i]);
  return out + "]";
}

// The map as text: per layer its rows, each cell "number:sheet" or "." for
// none, "*" after a solid one; then the groups.
std::string describe(const MapData& m) {
  std::string out =
      std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.layers);
  for (int l = 0; l < m.layers; l++) {
    out += " |";
    for (int row = 0; row < m.height; row++) {
      // Rows are divided by " /" and layers by " |", so a 2 x 1 map of two layers reads "2x1x2 |
      // 1:0 . | . 2:0".
      out += row ? " /" : "";
      for (int col = 0; col < m.width; col++) {
        const formats::MapTile& t = m.at(col, row, l);
        out += " ";
        // "11:0" is tile 11 of sheet 0, and a solid cell without a tile is ".*". The sheet
        // position and the flip are not part of the text; tests that depend on them look at the
        // records themselves.
        out += t.number < 0 ? "." : std::to_string(t.number) + ":" + std::to_string(t.sheet);
        if (t.solid) out += "*";
      }
    }
  }
  // "G5@1:1,0,2,1" is a group of type 5 on layer 1 at column 1, row 0, 2 cells wide and 1 high.
  for (const formats::MapGroup& g : m.groups) {
    out += " G" + std::to_string(g.type) + "@" + std::to_string(g.layer) + ":" +
           std::to_string(g.x) + "," + std::to_string(g.y) + "," + std::to_string(g.width) + "," +
           std::to_string(g.height);
  }
  return out;
}

// describe()'s text of a w x h map of one layer, empty but for `cells`
// (column, row, and the record as describe() writes it), followed by `tail`.
std::string oneLayer(int w, int h, const std::vector<std::tuple<int, int, std::string>>& cells,
                     const std::string& tail) {
  std::vector<std::string> at((size_t)w * (size_t)h, ".");
  // Cells are stored row by row: in a map 32 wide, column 14 of row 15 is at 15 * 32 + 14 = 494.
  // Positions have to lie inside the map, since the index is not checked.
  for (const auto& [col, row, text] : cells) at[(size_t)row * (size_t)w + (size_t)col] = text;
  std::string out = std::to_string(w) + "x" + std::to_string(h) + "x1 |";
  for (int row = 0; row < h; row++) {
    out += row ? " /" : "";
    for (int col = 0; col < w; col++) out += " " + at[(size_t)row * (size_t)w + (size_t)col];
  }
  return out + tail;
}

// Holds what importMap returns together with both of its outputs, so a test can look at the map
// after success and at the message after a refusal.
struct Outcome {
  bool ok = false;
  std::string error;
  tiled::Imported imported;
};

// Runs the reader without touching the disk. `files` stands for the external tileset files and is
// keyed by the path the reader asks for: the map's folder "maps", a slash and the name as written
// in the map. A tile size of 0 accepts the map's own size; another value has to equal it.
Outcome import(tiled::Format format, const std::string& text,
               const std::map<std::string, std::string>& files = {}, int tileSize = 0) {
  tiled::ImportOptions options;
  options.sheets = twoSheets();
  options.tileSize = tileSize;
  options.folder = "maps";
  options.readFile = [files](const std::string& path, std::string& out) {
    const auto it = files.find(path);
    // A file that is not in the list counts as unreadable, which is how the test of a missing
    // tileset gets its refusal.
    if (it == files.end()) return false;
    out = it->second;
    return true;
  };
  Outcome o;
  o.ok = tiled::importMap(format, text, options, o.imported, o.error);
  return o;
}

const tiled::Format TMX = tiled::Format::TMX;
const tiled::Format TMJ = tiled::Format::TMJ;

// A 3 x 2 layer holding the last tile of each sheet (sheet 0's last row and
// column, sheet 1's), a first tile of each and empty cells.
const std::vector<uint32_t> kGids = {1, 12, 0, 13, 0, 20};
// An id less the first id of its tileset is the tile number: 12 - 1 = 11 on sheet 0, 13 - 13 = 0
// and 20 - 13 = 7 on sheet 1. Id 0 is an empty cell.
const char* const kGidsRead = "3x2x1 | 0:0 11:0 . / 0:1 . 7:1";

// The same six ids are written as CSV, as XML tiles, as a JSON array and as base64 with each
// compression in both formats, and all have to give the same text from describe(). A new encoding
// needs just one more entry in `cases`.
TEST(TiledImport, EveryEncodingAndLayoutOfTheLayerDataReadsTheSameCells) {
  struct Case {
    const char* name;
    tiled::Format format;
    std::string text;
  };
  std::vector<Case> cases = {
      {"tmx csv", TMX, tmxMap(3, 2, tmxLayer("L", 3, 2, csv(kGids), " encoding=\"csv\""))},
      {"tmx xml tiles", TMX,
       tmxMap(3, 2,
              tmxLayer("L", 3, 2,
                       "<tile gid=\"1\"/><tile gid=\"12\"/><tile/><tile gid=\"13\"/><tile/>"
                       "<tile gid=\"20\"/>",
                       ""))},
      {"tmj array", TMJ,
       tmjMap(3, 2,
              "{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":3,\"height\":2,\"data\":" +
                  jsonArray(kGids) + "}")},
  };
  // The empty string stands for base64 without compression. TMX then leaves the attribute out,
  // while TMJ carries an empty "compression", and both have to be read as uncompressed.
  for (const char* compression : {"", "zlib", "gzip", "zstd"}) {
    const std::string c = compression;
    const std::string attr = c.empty() ? "" : " compression=\"" + c + "\"";
    // The line breaks and spaces around the base64 text have to be skipped by the reader.
    cases.push_back({"tmx base64", TMX,
                     tmxMap(3, 2,
                            tmxLayer("L", 3, 2, "\n   " + encoded(kGids, c) + "\n  ",
                                     " encoding=\"base64\"" + attr))});
    cases.push_back({"tmj base64", TMJ,
                     tmjMap(3, 2,
                            "{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":3,\"height\":2,"
                            "\"encoding\":\"base64\",\"compression\":\"" +
                                c + "\",\"data\":\"" + encoded(kGids, c) + "\"}")});
  }
  for (const Case& c : cases) {
    // For TMX the trace starts at the first layer, since the tilesets before it are the same in
    // all these cases; JSON text has no "<layer" and is shown from its start. It is cut at 200
    // characters.
    SCOPED_TRACE(
        c.name + std::string(" ") +
        c.text.substr(c.text.find("<layer") == std::string::npos ? 0 : c.text.find("<layer"), 200));
    const Outcome o = import(c.format, c.text);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(describe(o.imported.map), kGidsRead);
    EXPECT_EQ(o.imported.tileSize, 16);
    EXPECT_EQ(o.imported.note, "");
    // Sheet positions follow sheet 0's grid of 4 columns, as the readers of
    // the layouts give them.
    EXPECT_EQ(o.imported.map.at(1, 0, 0), tile(11, 0, 0, 3, 2));
    // Tile 7 is on sheet 1, which has 2 columns, yet its position is counted in rows of 4: 7 % 4 =
    // 3 and 7 / 4 = 1. Its place on its own sheet would be 1,3.
    EXPECT_EQ(o.imported.map.at(2, 1, 0), tile(7, 1, 0, 3, 1));
  }
}

TEST(TiledImport, MapShapesTilesetsSolidsAndGroups) {
  // This file lies in "maps/sets", and its image is named relative to that folder, not to the
  // map's.
  const std::string tsx =
      "<?xml version=\"1.0\"?><tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\" "
      "tilecount=\"8\" columns=\"2\"><image source=\"../tiles1.png\" width=\"32\" "
      "height=\"64\"/></tileset>";
  // A TMX map may name a JSON tileset file, so the two kinds are mixed on purpose.
  const std::string tsj =
      "{\"type\":\"tileset\",\"name\":\"ext\",\"tilewidth\":16,\"tileheight\":16,"
      "\"tilecount\":12,\"columns\":4,\"image\":\"tiles0.png\",\"imagewidth\":64,"
      "\"imageheight\":48}";
  const std::map<std::string, std::string> files = {{"maps/sets/b.tsx", tsx}, {"maps/a.tsj", tsj}};
  // The first ids match those of the built-in tilesets, so kGids has to read as the same cells.
  const std::string externalTmx =
      " <tileset firstgid=\"1\" source=\"a.tsj\"/>\n <tileset firstgid=\"13\" "
      "source=\"sets/b.tsx\"/>\n";
  // The first rectangle is given in pixels and becomes cells of 16: x 16 and width 32 are column 1
  // and 2 cells, so with its two properties it is G5@1:1,0,2,1. The ellipse, though in "Groups",
  // and the object in "Spawns" are the two objects of the note, and "sky" is its one image layer.
  const std::string groupsTmx =
      " <objectgroup name=\"Groups\">\n"
      "  <object id=\"1\" x=\"16\" y=\"0\" width=\"32\" height=\"16\"><properties>"
      "<property name=\"type\" type=\"int\" value=\"5\"/><property name=\"layer\" type=\"int\" "
      "value=\"1\"/></properties></object>\n"
      "  <object id=\"2\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"><ellipse/><properties>"
      "<property name=\"type\" type=\"int\" value=\"1\"/></properties></object>\n"
      " </objectgroup>\n <objectgroup name=\"Spawns\"><object id=\"3\" x=\"1\" y=\"1\"/>"
      "</objectgroup>\n <imagelayer name=\"sky\"/>\n";
  struct Case {
    const char* name;
    tiled::Format format;
    std::string text;
    std::string want;
    std::string note;
  };
  // In the solids case "Solids 0" covers both cells of layer 0, so the empty one becomes ".*", and
  // "Solids 1" marks the second cell of layer 1. The number in the name picks the layer, not the
  // order in the file. The visible "Solids 0" is read as the third layer, its id 6 giving 5:0. In
  // the infinite TMJ case the first block starts at cell 16,16, so that cell becomes 0,0, and the
  // object at pixel 256 moves there with it.
  const Case cases[] = {
      {"external tilesets, TMX and TMJ tileset files", TMX,
       tmxMap(3, 2, tmxLayer("L", 3, 2, csv(kGids), " encoding=\"csv\""), "", externalTmx),
       kGidsRead, ""},
      {"an empty layer between two", TMX,
       tmxMap(2, 1,
              tmxLayer("a", 2, 1, "2,0", " encoding=\"csv\"") +
                  tmxLayer("b", 2, 1, "0,0", " encoding=\"csv\"") +
                  tmxLayer("c", 2, 1, "0,14", " encoding=\"csv\"")),
       "2x1x3 | 1:0 . | . . | . 1:1", ""},
      {"group layers flattened in order, other layers and objects noted", TMX,
       tmxMap(2, 1,
              " <group name=\"g\">\n" + tmxLayer("a", 2, 1, "2,0", " encoding=\"csv\"") +
                  " <group name=\"inner\">" + tmxLayer("b", 2, 1, "0,3", " encoding=\"csv\"") +
                  " </group>\n </group>\n" + tmxLayer("c", 2, 1, "4,0", " encoding=\"csv\"") +
                  groupsTmx),
       "2x1x3 | 1:0 . | . 2:0 | 3:0 . G5@1:1,0,2,1",
       "1 image layer and 2 objects other than the rectangles of \"Groups\" not read"},
      {"hidden Solids N layers mark solids; a visible one is a layer", TMX,
       tmxMap(2, 1,
              tmxLayer("a", 2, 1, "2,0", " encoding=\"csv\"") +
                  tmxLayer("b", 2, 1, "0,3", " encoding=\"csv\"") +
                  tmxLayer("Solids 1", 2, 1, "0,1", " encoding=\"csv\"", " visible=\"0\"") +
                  tmxLayer("Solids 0", 2, 1, "5,5", " encoding=\"csv\"", " visible=\"0\"") +
                  tmxLayer("Solids 0", 2, 1, "0,6", " encoding=\"csv\"")),
       "2x1x3 | 1:0* .* | . 2:0* | . 5:0", ""},
      // Infinite maps cover the 16 x 16 blocks of the file's grid that their
      // tiles use, as the peer tools draw them: here the blocks from (-16,
      // -16) to (16, 16), so the file's cell (-2, -1) is the map's (14, 15).
      {"infinite TMX: the 16 x 16 blocks the tiles use", TMX,
       tmxMap(0, 0,
              " <layer name=\"a\" width=\"0\" height=\"0\"><data encoding=\"csv\">"
              "<chunk x=\"-2\" y=\"-1\" width=\"2\" height=\"1\">1,2</chunk>"
              "<chunk x=\"1\" y=\"0\" width=\"1\" height=\"2\">3,4</chunk></data></layer>\n"
              " <layer name=\"Solids 0\" visible=\"0\"><data encoding=\"base64\" "
              "compression=\"zlib\"><chunk x=\"0\" y=\"1\" width=\"1\" height=\"1\">" +
                  encoded({1}, "zlib") +
                  "</chunk></data></layer>\n <objectgroup name=\"Groups\"><object x=\"-32\" "
                  "y=\"-16\" width=\"16\" height=\"16\"><properties><property name=\"type\" "
                  "value=\"3\"/></properties></object></objectgroup>\n",
              " infinite=\"1\""),
       oneLayer(
           32, 32,
           {{14, 15, "0:0"}, {15, 15, "1:0"}, {17, 16, "2:0"}, {16, 17, ".*"}, {17, 17, "3:0"}},
           " G3@0:14,15,1,1"),
       ""},
      {"infinite TMJ", TMJ,
       tmjMap(0, 0,
              "{\"type\":\"tilelayer\",\"name\":\"a\",\"chunks\":[{\"x\":16,\"y\":16,\"width\":2,"
              "\"height\":1,\"data\":[1,13]},{\"x\":17,\"y\":17,\"width\":1,\"height\":1,"
              "\"data\":[2]}]},{\"type\":\"group\",\"layers\":[{\"type\":\"objectgroup\","
              "\"name\":\"Groups\",\"objects\":[{\"x\":256,\"y\":256,\"width\":32,\"height\":32,"
              "\"properties\":[{\"name\":\"type\",\"type\":\"int\",\"value\":9}]}]}]}",
              ",\"infinite\":true"),
       oneLayer(16, 16, {{0, 0, "0:0"}, {1, 0, "0:1"}, {1, 1, "1:0"}}, " G9@0:0,0,2,2"), ""},
      // A new infinite map saved before anything is painted has no chunks:
      // the empty map of the size its element gives.
      {"infinite TMX without chunks", TMX,
       tmxMap(3, 2,
              " <layer id=\"1\" name=\"Tile Layer 1\" width=\"3\" height=\"2\">\n  <data "
              "encoding=\"csv\"/>\n </layer>\n",
              " infinite=\"1\""),
       "3x2x1 | . . . / . . .", ""},
      {"infinite TMJ without chunks", TMJ,
       tmjMap(3, 2,
              "{\"type\":\"tilelayer\",\"name\":\"a\",\"chunks\":[],\"width\":3,\"height\":2},"
              "{\"type\":\"tilelayer\",\"name\":\"b\"}",
              ",\"infinite\":true"),
       "3x2x2 | . . . / . . . | . . . / . . .", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tileset files are offered to all cases, though only the first one names any.
    const Outcome o = import(c.format, c.text, files);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(describe(o.imported.map), c.want);
    EXPECT_EQ(o.imported.note, c.note);
  }
}

// Each case has one fault, and the message is compared as a whole, including the line or the JSON
// position it names. The texts therefore depend on the line layout of tmxMap and tmxLayer.
TEST(TiledImport, RefusedFilesNameThePlaceAndTheReason) {
  const std::string one = tmxLayer("L", 1, 1, "1", " encoding=\"csv\"");
  const auto layerWith = [](const std::string& data, const std::string& attributes) {
    return tmxMap(3, 2, tmxLayer("L", 3, 2, data, attributes));
  };
  std::vector<uint32_t> tooMany = kGids;
  // Seven ids make 28 bytes, one id more than the layer holds.
  tooMany.push_back(1);
  const Bytes raw = littleEndian(kGids);
  Bytes corrupt = deflated(raw, false);
  // One byte in the middle of the zlib stream is changed before it is put into base64, so the
  // base64 is well formed and the fault shows up when the data is inflated.
  corrupt[corrupt.size() / 2] ^= 0x55;
  Bytes cut = deflated(raw, true);
  // A gzip stream ends with 8 bytes of checksum and length. Taking 6 away leaves the packed cells
  // whole but the trailer incomplete, which has to be refused too.
  cut.resize(cut.size() - 6);
  std::string many;
  // One layer more than the limit of 255.
  for (int i = 0; i < 256; i++) many += one;
  struct Case {
    const char* name;
    tiled::Format format;
    std::string text;
    std::string message;
  };
  // In the hexagonal case 0x80000000 is the ordinary horizontal flip and the added 0x10000000 is
  // the turn that is refused. In the case of the wide tileset, id 5 is tile 4 of a tileset 6
  // columns wide, while the sheet ends after column 3. The infinite map spans rows -20000 to
  // 12768, which is 32769 rows: here the size comes from the chunks themselves and is not rounded
  // to blocks of 16.
  const Case cases[] = {
      {"isometric", TMX,
       "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"16\" "
       "tileheight=\"16\"/>",
       "the map is \"isometric\"; only orthogonal maps can be read"},
      {"hexagonal turn", TMX,
       layerWith(csv({1, 12, 0, 13 | 0x90000000u, 0, 20}), " encoding=\"csv\""),
       "line 9: layer \"L\", column 0, row 1: the tile is turned by 120 degrees, which only "
       "hexagonal maps can do"},
      {"tile beyond every tileset", TMX, layerWith(csv({1, 12, 0, 21, 0, 20}), " encoding=\"csv\""),
       "line 9: layer \"L\", column 0, row 1: the tile id 21 belongs to no tileset"},
      {"image not among the sheets", TMX,
       tmxMap(1, 1, one, "",
              " <tileset firstgid=\"1\" name=\"rock\" tilewidth=\"16\" tileheight=\"16\">"
              "<image source=\"art/rock.png\"/></tileset>\n"),
       "line 3: tileset \"rock\": its image \"rock.png\" is not a tile sheet of the tiles folder"},
      {"tileset of other tiles", TMX,
       tmxMap(1, 1, one, "",
              " <tileset firstgid=\"1\" name=\"big\" tilewidth=\"32\" tileheight=\"32\">"
              "<image source=\"tiles0.png\"/></tileset>\n"),
       "line 3: tileset \"big\" has 32 x 32-pixel tiles, but the map's are 16 x 16"},
      {"tile outside a sheet smaller than its tileset", TMX,
       tmxMap(1, 1, tmxLayer("L", 1, 1, "5", " encoding=\"csv\""), "",
              " <tileset firstgid=\"1\" name=\"wide\" tilewidth=\"16\" tileheight=\"16\" "
              "columns=\"6\" tilecount=\"18\"><image source=\"tiles0.png\"/></tileset>\n"),
       "line 4: layer \"L\", column 0, row 0: the tile id 5 lies outside the tile sheet "
       "\"tiles0.png\" (4 x 3 tiles)"},
      {"too wide", TMX, tmxMap(32768, 1, tmxLayer("L", 32768, 1, "", "")),
       "the map is 32768 columns wide, but a map can be at most 32767 columns wide"},
      {"too high (infinite)", TMX,
       tmxMap(0, 0,
              " <layer name=\"a\"><data encoding=\"csv\"><chunk x=\"0\" y=\"-20000\" "
              "width=\"1\" height=\"1\">1</chunk><chunk x=\"0\" y=\"12768\" width=\"1\" "
              "height=\"1\">1</chunk></data></layer>\n",
              " infinite=\"1\""),
       "the map is 32769 rows high, but a map can be at most 32767 rows high"},
      {"too many layers", TMX, tmxMap(1, 1, many),
       "the map has 256 tile layers, but a map can have at most 255"},
      {"infinite without chunks or a size", TMX,
       tmxMap(0, 0, " <layer name=\"a\"><data encoding=\"csv\"/></layer>\n", " infinite=\"1\""),
       "the map is 0 x 0 cells; it needs at least one"},
      {"malformed XML", TMX, "<map>\n<layer></map>",
       "line 2, column 9: malformed XML (mismatched tag)"},
      {"malformed JSON", TMJ, "{\"type\":\"map\",}",
       "malformed JSON: parse error at line 1, column 15: syntax error while parsing object key - "
       "unexpected '}'; expected string "
       "literal"},
      {"DTD with entities", TMX,
       "<?xml version=\"1.0\"?>\n<!DOCTYPE map [\n<!ENTITY a \"aaaaaaaa\">\n]>\n<map>&a;</map>",
       "line 3: the document type declares entities, which are not read"},
      {"bad base64", TMX, layerWith("AAAA*AAA", " encoding=\"base64\""),
       "line 9: layer \"L\": the base64 data is malformed"},
      {"base64 of the wrong size", TMX, layerWith(encoded(tooMany, ""), " encoding=\"base64\""),
       "line 9: layer \"L\": the base64 data holds 28 bytes, but the layer needs 24"},
      {"corrupt zlib", TMX, layerWith(base64(corrupt), " encoding=\"base64\" compression=\"zlib\""),
       "line 9: layer \"L\": the zlib data is corrupt"},
      {"gzip cut short", TMX, layerWith(base64(cut), " encoding=\"base64\" compression=\"gzip\""),
       "line 9: layer \"L\": the gzip data is corrupt"},
      {"zlib inflating beyond the layer", TMX,
       layerWith(encoded(tooMany, "zlib"), " encoding=\"base64\" compression=\"zlib\""),
       "line 9: layer \"L\": the zlib data inflates to more than the layer's 24 bytes"},
      {"zstd promising more", TMJ,
       tmjMap(3, 2,
              "{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":3,\"height\":2,\"encoding\":"
              "\"base64\",\"compression\":\"zstd\",\"data\":\"" +
                  encoded(tooMany, "zstd") + "\"}"),
       "layers[0] \"L\": layer \"L\": the zstd data promises 28 bytes, but the layer needs 24"},
      {"CSV short of the layer", TMX, layerWith("1,2,3", " encoding=\"csv\""),
       "line 9: layer \"L\": the CSV data holds 3 tiles, but the layer has 6 cells"},
      {"missing external tileset", TMX,
       tmxMap(1, 1, one, "", " <tileset firstgid=\"1\" source=\"gone.tsx\"/>\n"),
       "line 3: the tileset file \"gone.tsx\" cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = import(c.format, c.text);
    EXPECT_FALSE(o.ok);
    // For corrupt data the comparison stops after the expected words; whatever the error adds
    // behind them is left open.
    if (c.message.find("corrupt") != std::string::npos) {
      EXPECT_EQ(o.error.substr(0, c.message.size()), c.message);
    } else {
      EXPECT_EQ(o.error, c.message);
    }
  }
  // The tile size in use must be the map's.
  const Outcome o = import(TMX, tmxMap(1, 1, one), {}, 12);
  EXPECT_EQ(o.error, "the map's tiles are 16 pixels, but the tile size in use is 12");
}

// What can never open is said first, before any tileset is read or checked:
// another orientation, then a map beyond the editor's bounds; and every
// refusal names its file, a fault of an external tileset that file too.
TEST(TiledImport, RefusalsComeInOrderAndNameTheirFile) {
  // mkdtemp writes the name it picks over the X's, so this has to be an array that can be changed.
  // Real files are needed because importMapFile opens the map itself and finds tileset files
  // beside it.
  char pattern[] = "/tmp/orvel-import-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const auto write = [&dir](const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  };
  write("big.tsx",
        "<tileset name=\"big\" tilewidth=\"32\" tileheight=\"32\"><image "
        "source=\"tiles0.png\"/></tileset>");
  // The text breaks off after 8 characters, which is why the parse error expected below is at
  // column 9.
  write("broken.tsj", "{\"name\":");
  // Tileset faults of three kinds: one never checked while the map is refused.
  const std::string unreadable = " <tileset firstgid=\"1\" source=\"gone.tsx\"/>\n";
  // No sheet in twoSheets() is called rock.png, so this tileset would be refused if it were
  // reached.
  const std::string badImage =
      " <tileset firstgid=\"1\" name=\"rock\" tilewidth=\"16\" tileheight=\"16\">"
      "<image source=\"rock.png\"/></tileset>\n";
  const std::string otherTiles = " <tileset firstgid=\"1\" source=\"big.tsx\"/>\n";
  // A small map's layers hold tile 1 in every cell, so that its tileset is
  // used (only used tilesets are checked); a large one's are never read.
  const auto ones = [](int width, const char* comma) {
    std::string data;
    // The maps of this test are 2 rows high, so a width of 2 gives four ones. Wide maps get an
    // empty string: they have to be refused before their data is looked at, and the test files
    // stay small.
    for (int i = 0; width <= 8 && i < width * 2; i++) data += std::string(i ? comma : "") + "1";
    return data;
  };
  // Builds a TMX map with two possible faults at once: its orientation or size on one side, its
  // tileset on the other. The message then tells which check ran first.
  const auto tmx = [&ones](const std::string& orientation, int width, int layers,
                           const std::string& tilesets) {
    std::string body;
    for (int l = 0; l < layers; l++)
      body += tmxLayer("L", width, 2, ones(width, ","), " encoding=\"csv\"");
    std::string text = tmxMap(width, 2, body, "", tilesets);
    // The first "orthogonal" in the text is the map's attribute; 10 is the length of the word that
    // is replaced.
    const size_t at = text.find("orthogonal");
    return text.replace(at, 10, orientation);
  };
  // The TMJ counterpart always uses the broken tileset file, so a message about the orientation or
  // the width shows that the file had not been parsed or its fault had been held back.
  const auto tmj = [&ones](const std::string& orientation, int width, int layers) {
    std::string body;
    for (int l = 0; l < layers; l++) {
      body += std::string(l ? "," : "") +
              "{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":" + std::to_string(width) +
              ",\"height\":2,\"data\":[" + ones(width, ",") + "]}";
    }
    return "{\"type\":\"map\",\"orientation\":\"" + orientation +
           "\",\"width\":" + std::to_string(width) +
           ",\"height\":2,\"tilewidth\":16,\"tileheight\":16,\"tilesets\":[{\"firstgid\":1,"
           "\"source\":\"broken.tsj\"}],\"layers\":[" +
           body + "]}";
  };
  const std::string wide =
      "the map is 40000 columns wide, but a map can be at most 32767 columns wide";
  struct Case {
    const char* name;
    std::string file, text, message;
  };
  // The order these cases fix is orientation, then columns and layer count, then the memory for
  // the cells, then the tilesets. The memory fits 8 bytes a cell, rounded up: 30000 x 2 cells in
  // 255 layers are 15300000 cells or 116.7 MiB, reported as 117. The cases "within bounds" use the
  // same tileset faults on small maps, to show that they are reported once nothing else is wrong.
  const Case cases[] = {
      {"isometric, too wide, unreadable tileset", "a.tmx", tmx("isometric", 40000, 1, unreadable),
       "the map is \"isometric\"; only orthogonal maps can be read"},
      {"staggered, too many layers, image not a sheet", "b.tmx", tmx("staggered", 2, 256, badImage),
       "the map is \"staggered\"; only orthogonal maps can be read"},
      {"hexagonal TMJ, too wide, broken tileset file", "c.tmj", tmj("hexagonal", 40000, 1),
       "the map is \"hexagonal\"; only orthogonal maps can be read"},
      {"isometric, a layer without data", "d.tmx",
       "<map orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"16\" "
       "tileheight=\"16\">\n" +
           badImage + " <layer name=\"L\" width=\"2\" height=\"2\"/>\n</map>\n",
       "the map is \"isometric\"; only orthogonal maps can be read"},
      {"too wide, unreadable tileset", "e.tmx", tmx("orthogonal", 40000, 1, unreadable), wide},
      {"too wide TMJ, broken tileset file", "f.tmj", tmj("orthogonal", 40000, 1), wide},
      {"too many layers, image not a sheet", "g.tmx", tmx("orthogonal", 2, 256, badImage),
       "the map has 256 tile layers, but a map can have at most 255"},
      {"too many cells, tileset of other tiles", "h.tmx", tmx("orthogonal", 30000, 255, otherTiles),
       "the map's 30000 x 2 cells in 255 layers take 117 MiB, but a map read from TMX or TMJ may "
       "take at most 64 MiB"},
      {"within bounds: the tilesets' faults, each naming its file", "i.tmx",
       tmx("orthogonal", 2, 1, unreadable), "line 3: the tileset file \"gone.tsx\" cannot be read"},
      {"within bounds, TMJ", "j.tmj", tmj("orthogonal", 2, 1),
       "tilesets[0]: the tileset file \"broken.tsj\": malformed JSON: parse error at line 1, "
       "column 9: syntax error while parsing value - unexpected end of input; expected '[', '{', "
       "or a literal"},
      {"within bounds, a checked tileset of a file", "k.tmx", tmx("orthogonal", 2, 1, otherTiles),
       "line 3, the tileset file \"big.tsx\": tileset \"big\" has 32 x 32-pixel tiles, but the "
       "map's are 16 x 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.file, c.text);
    tiled::Format format = TMX;
    // The format follows from the file's extension, so the .tmj cases are parsed as JSON without a
    // field of their own.
    ASSERT_TRUE(tiled::formatForName(c.file, &format));
    tiled::ImportOptions options;
    options.sheets = twoSheets();
    tiled::Imported imported;
    std::string error;
    EXPECT_FALSE(tiled::importMapFile(format, path, options, imported, error));
    const std::string message = c.message.empty()
                                    ? "the map is \"isometric\"; only orthogonal maps can be read"
                                    : c.message;
    // The message starts with the full path of the map. A fault found in a tileset file names that
    // file as well, further on in the text.
    EXPECT_EQ(error, path + ": " + message);
  }
  tiled::Imported imported;
  std::string error;
  // With default options and no such file, the failure to open it is what has to be reported.
  EXPECT_FALSE(tiled::importMapFile(TMX, dir + "/none.tmx", {}, imported, error));
  EXPECT_EQ(error, dir + "/none.tmx: Error opening file!");
  std::filesystem::remove_all(dir);
}

// A map well beyond the old 256 x 256 x 16 opens; one whose cells would take
// more than the stated bound is refused before its cells are allocated.
TEST(TiledImport, BigMapsOpenWithinTheBoundAndLargerOnesAreRefusedBeforeAllocating) {
  // Just the first and the last cell hold tiles. The last one comes out right only if all 90000
  // cells are in place, and the zeros between them pack into very little zlib data.
  std::vector<uint32_t> gids(300 * 300, 0);
  gids[0] = 1;
  gids[gids.size() - 1] = 20;
  const std::string data = encoded(gids, "zlib");
  std::string body;
  for (int l = 0; l < 40; l++)
    body += tmxLayer("L", 300, 300, data, " encoding=\"base64\" compression=\"zlib\"");
  // 300 x 300 cells in 40 layers are 3600000 cells, which at 8 bytes each is about 27.5 MiB and
  // well below the limit of 64.
  const Outcome big = import(TMX, tmxMap(300, 300, body));
  ASSERT_TRUE(big.ok) << big.error;
  EXPECT_EQ(big.imported.map.width, 300);
  EXPECT_EQ(big.imported.map.height, 300);
  EXPECT_EQ(big.imported.map.layers, 40);
  // Looks at the last of the 40 layers, where an offset that was wrong by a little in each layer
  // would show most. Id 20 at the far corner is tile 7 of sheet 1.
  EXPECT_EQ(big.imported.map.at(0, 0, 39).number, 0);
  EXPECT_EQ(big.imported.map.at(299, 299, 39).number, 7);
  EXPECT_EQ(big.imported.map.at(299, 299, 39).sheet, 1);

  // Each is refused having allocated little more than its text: never the
  // cells it declares.
  struct Case {
    const char* name;
    tiled::Format format;
    std::string text;
    std::string message;
  };
  // 64 MiB hold 8388608 cells of 8 bytes. 2896 x 2896 is 8386816 and would fit; 2897 x 2897 is
  // 8392609 and does not, and is reported as 65 MiB because the figure is rounded up. The chunks
  // far apart hold two tiles in all, but the map that spans them would be 32001 cells on each
  // side.
  const Case cases[] = {
      {"the largest sides and layer count", TMX,
       tmxMap(32767, 32767,
              tmxLayer("L", 32767, 32767, encoded({0}, "zlib"),
                       " encoding=\"base64\" compression=\"zlib\"")),
       "the map's 32767 x 32767 cells in 1 layer take 8192 MiB, but a map read from TMX or TMJ "
       "may take at most 64 MiB"},
      {"just beyond the bound", TMJ,
       tmjMap(2897, 2897,
              "{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":2897,\"height\":2897,"
              "\"data\":[]}"),
       "the map's 2897 x 2897 cells in 1 layer take 65 MiB, but a map read from TMX or TMJ may "
       "take "
       "at most 64 MiB"},
      {"infinite, chunks far apart", TMX,
       tmxMap(0, 0,
              " <layer name=\"a\"><data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"1\" "
              "height=\"1\">1</chunk><chunk x=\"32000\" y=\"32000\" width=\"1\" "
              "height=\"1\">1</chunk></data></layer>\n",
              " infinite=\"1\""),
       "the map's 32001 x 32001 cells in 1 layer take 7813 MiB, but a map read from TMX or TMJ "
       "may take at most 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is reset before it is switched on and switched off right after the import, so the
    // allocations of the test's own checks stay out of it.
    alloc_count::allocated = 0;
    alloc_count::counting = true;
    const Outcome o = import(c.format, c.text);
    alloc_count::counting = false;
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.message);
    // The allowance grows with the text, since parsing has to copy it. For 1000 characters it is
    // 65536 + 64000 = 129536 bytes, far from the 64 MiB and more that the cells would take.
    EXPECT_LT(alloc_count::allocated.load(), 64u * 1024 + 64 * c.text.size());
  }
}

// Each of the eight flip combinations (gid bits 0x80000000 horizontal,
// 0x40000000 vertical, 0x20000000 diagonal) reads into the record's flip in
// every encoding, and the export writes the same gids back.
TEST(TiledImport, EveryFlipReadsIntoTheRecordAndIsWrittenBack) {
  std::vector<uint32_t> gids;
  // The shift binds before the |, so the tile id stays in the low bits and f fills the top three.
  // For f = 4 the id is 0x80000005, tile 4 flipped horizontally; for f = 1 it is 0x20000002, tile
  // 1 flipped diagonally.
  for (uint32_t f = 0; f < 8; f++) gids.push_back((1 + f) | f << 29);
  const std::string tmxCsv = tmxMap(8, 1, tmxLayer("L", 8, 1, csv(gids), " encoding=\"csv\""));
  const std::string tmxZlib = tmxMap(
      8, 1,
      tmxLayer("L", 8, 1, encoded(gids, "zlib"), " encoding=\"base64\" compression=\"zlib\""));
  const std::string tmj =
      tmjMap(8, 1,
             "{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":8,\"height\":1,\"data\":" +
                 jsonArray(gids) + "}");
  // The same image names and sizes as in twoSheets(), so that import() finds the exported tilesets
  // among its sheets again.
  const std::vector<tiled::SheetRef> refs = {{"tiles0.png", "tiles0", 64, 48},
                                             {"tiles1.png", "tiles1", 32, 64}};
  for (const auto& [format, text] :
       {std::pair{TMX, tmxCsv}, std::pair{TMX, tmxZlib}, std::pair{TMJ, tmj}}) {
    // The part before the layer's name is left out of the trace, as the encodings differ only
    // after it.
    SCOPED_TRACE(text.substr(text.find("\"L\"")));
    const Outcome o = import(format, text);
    ASSERT_TRUE(o.ok) << o.error;
    const MapData& read = o.imported.map;
    for (int f = 0; f < 8; f++) {
      EXPECT_EQ(read.at(f, 0, 0).number, f);
      // The record keeps the three bits as a number from 0 to 7, the same value that was shifted
      // into the id.
      EXPECT_EQ(read.at(f, 0, 0).flip, f);
    }
    // Each map read is written in both formats, not just in the one it came from, so a flip also
    // has to survive the change from XML to JSON and back.
    for (tiled::Format back : {TMX, TMJ}) {
      std::string written, error;
      ASSERT_TRUE(tiled::exportMap(back, MapView::of(read), refs, 16, written, error)) << error;
      // 0xE0000008: tile 8, flipped every way.
      EXPECT_NE(written.find("3758096392"), std::string::npos);
      const Outcome again = import(back, written);
      ASSERT_TRUE(again.ok) << again.error;
      // Compares whole records, so the flips and sheet positions have to match as well as the tile
      // numbers.
      EXPECT_EQ(again.imported.map.cells, read.cells);
    }
  }
}

TEST(TiledImport, FileNamesChooseTheFormat) {
  // Starts as the other format, so that reading TMX afterwards proves the function has set it. The
  // same is done before "b.json".
  tiled::Format f = TMJ;
  EXPECT_TRUE(tiled::formatForName("a/b.TMX", &f));
  EXPECT_EQ(f, TMX);
  EXPECT_TRUE(tiled::formatForName("b.tmj", &f));
  EXPECT_EQ(f, TMJ);
  f = TMX;
  EXPECT_TRUE(tiled::formatForName("b.json", &f));
  EXPECT_EQ(f, TMJ);
  // A name without a dot has no extension, and neither has "area" inside a folder called
  // "dir.tmx": only the last part of the path counts. Upper case is accepted, as "a/b.TMX" shows.
  EXPECT_FALSE(tiled::formatForName("b.wm2", &f));
  EXPECT_FALSE(tiled::formatForName("tmx", &f));
  EXPECT_FALSE(tiled::formatForName("dir.tmx/area", &f));
}

// The maps of the layouts' tests, written in each layout, exported to TMX and
// TMJ and read back, are written again byte for byte.
TEST(TiledImport, LayoutMapsComeBackByteForByteThroughTmxAndTmj) {
  // Three sheets of 16 x 16 tiles, so that tile numbers and sheet positions
  // agree with the layouts' tests (16 tiles per row).
  const std::vector<tiled::SheetRef> refs = {{"tiles0.png", "tiles0", 256, 256},
                                             {"tiles1.png", "tiles1", 256, 256},
                                             {"tiles2.png", "tiles2", 256, 256}};
  tiled::ImportOptions options;
  // The images are 256 x 256 pixels, so each sheet has 16 x 16 tiles and a tile's position is its
  // number % 16 and its number / 16.
  for (const tiled::SheetRef& r : refs) options.sheets.push_back({r.image, r.width, r.height, ""});
  // As in the editor, the images could be opened as the map's own sheets:
  // our export still comes back on the tiles folder's.
  options.imageSize = [](const std::string&, int32_t& w, int32_t& h) {
    w = h = 256;
    return true;
  };

  std::vector<MapData> maps;
  {  // two sheets' tiles, a solid empty record and a group on layer 1
    // Tile 17 sits at column 1, row 1 of its sheet. The second record is solid but has no tile, so
    // it can come back only if solids are exported apart from the tiles.
    MapData m = MapData::empty(2, 1, 2);
    m.at(0, 0, 0) = tile(17, 2, 0, 1, 1);
    m.at(0, 0, 1) = formats_test::none(1);
    m.at(1, 0, 1) = tile(3, 0, 0, 3, 0);
    m.groups.push_back({5, 1, 1, 0, 2, 1});
    maps.push_back(m);
  }
  {  // rows, columns and layers in place, solids on layer 0
    MapData m = MapData::empty(3, 2, 4);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++)
        for (int l = 0; l < 4; l++) {
          // Leaves out every third cell along each axis, so that empty records lie between the
          // tiles.
          if ((x + y + l) % 3 == 2) continue;
          // Gives each cell a number of its own: x + 3 * y runs from 0 to 5 and a layer adds 22.
          // For x = 1, y = 0, l = 2 it is 1 + 1 + 12 + 32 = 46, at column 14, row 2 of the sheet.
          const int n = 1 + x + 3 * y + 6 * l + 16 * l;
          m.at(x, y, l) = tile(n, 0, 0, n % 16, n / 16);
        }
    m.at(2, 1, 0).solid = 1;
    m.at(0, 1, 0).solid = 1;
    maps.push_back(m);
  }
  {  // the converter's map: positions, a solid cell and a group
    MapData m = MapData::empty(2, 2, 2);
    m.at(0, 0, 0) = tile(35, 0, 1, 3, 2);
    m.at(1, 0, 1) = tile(16, 0, 0, 0, 1);
    m.at(0, 1, 0) = tile(7, 0, 0, 7, 0);
    m.groups.push_back({9, 0, 0, 0, 1, 1});
    maps.push_back(m);
  }
  {  // the last tile of a sheet, solids on several layers (kept by dune)
    MapData m = MapData::empty(2, 2, 3);
    m.at(1, 1, 2) = tile(255, 1, 1, 15, 15);
    m.at(0, 1, 1) = tile(0, 2, 1, 0, 0);
    maps.push_back(m);
  }
  const formats::CodecContext ctx = formats_test::context(true, 16);
  for (size_t i = 0; i < maps.size(); i++) {
    for (int layout :
         {formats::LAYOUT_WM2, formats::LAYOUT_KELP, formats::LAYOUT_ROOK, formats::LAYOUT_DUNE}) {
      Bytes file;
      ASSERT_TRUE(formats::writeMap(layout, maps[i], ctx, file));
      MapData read;
      std::string error;
      // The map is first written and read in the layout itself, because a layout may not keep all
      // of it. What was read back, not maps[i], is the standard for the trip through TMX and TMJ.
      ASSERT_TRUE(formats::readMap(layout, file.data(), file.size(), ctx, read, error)) << error;
      for (tiled::Format format : {TMX, TMJ}) {
        SCOPED_TRACE(testing::Message() << "map " << i << " layout " << layout << " format "
                                        << (format == TMX ? "tmx" : "tmj"));
        std::string text;
        ASSERT_TRUE(tiled::exportMap(format, formats::MapView::of(read), refs, 16, text, error))
            << error;
        tiled::Imported back;
        ASSERT_TRUE(tiled::importMap(format, text, options, back, error)) << error;
        // This comparison comes first because its text shows which cell or group differs; the one
        // of the bytes below is stricter but harder to read.
        EXPECT_EQ(describe(back.map), describe(read));
        Bytes again;
        ASSERT_TRUE(formats::writeMap(layout, back.map, ctx, again));
        EXPECT_EQ(again, file);
      }
    }
  }
}

// ---- Maps on their own tilesets ----

// A map in "maps" with a JPG of margin and spacing whose tileset declares 8
// tiles where the image holds 12, an external tileset in another folder with
// 16 x 32 tiles, an offset and a transparent colour, and two unused tilesets:
// one whose image cannot be opened, one whose file is missing.
const char* const kOwnTsx =
    "<tileset name=\"trees\" tilewidth=\"16\" tileheight=\"32\" tilecount=\"3\" columns=\"3\">"
    "<tileoffset x=\"2\" y=\"-1\"/><image source=\"../img/trees.png\" trans=\"ff00ff\"/>"
    "</tileset>";
// The same tileset as in the XML text, except that the colour has a "#" here and none there. Both
// forms have to read as 255, 0, 255.
const char* const kOwnTsj =
    "{\"name\":\"trees\",\"tilewidth\":16,\"tileheight\":32,\"tilecount\":3,\"columns\":3,"
    "\"tileoffset\":{\"x\":2,\"y\":-1},\"image\":\"../img/trees.png\","
    "\"transparentcolor\":\"#ff00ff\"}";

// The "ground" tileset gives its image as 71 x 37 pixels: 2 + 4 * 16 + 3 * 1 + 2 = 71 across, and
// 2 + 2 * 16 + 1 + 2 = 37 down for two rows. The next first id is 13 and not 9, which leaves ids
// for the 12 tiles the image really has.
std::string ownTmx(const std::string& gids) {
  return "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" "
         "tileheight=\"16\">"
         "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" margin=\"2\" "
         "spacing=\"1\" tilecount=\"8\" columns=\"4\"><image source=\"../art/ground.jpg\" "
         "width=\"71\" height=\"37\"/></tileset>"
         "<tileset firstgid=\"13\" source=\"../tsx/trees.tsx\"/>"
         "<tileset firstgid=\"17\" name=\"gone\" tilewidth=\"16\" tileheight=\"16\">"
         "<image source=\"gone.png\"/></tileset>"
         "<tileset firstgid=\"21\" source=\"missing.tsx\"/>"
         "<layer name=\"L\" width=\"3\" height=\"2\"><data encoding=\"csv\">" +
         gids + "</data></layer></map>";
}

// The JSON twin of ownTmx, with the same first ids 1, 13, 17 and 21, so that one list of ids means
// the same tiles in both.
std::string ownTmj(const std::string& gids) {
  return "{\"orientation\":\"orthogonal\",\"width\":3,\"height\":2,\"tilewidth\":16,"
         "\"tileheight\":16,\"tilesets\":[{\"firstgid\":1,\"name\":\"ground\",\"tilewidth\":16,"
         "\"tileheight\":16,\"margin\":2,\"spacing\":1,\"tilecount\":8,\"columns\":4,"
         "\"image\":\"../art/ground.jpg\",\"imagewidth\":71,\"imageheight\":37},"
         "{\"firstgid\":13,\"source\":\"../tsx/trees.tsj\"},{\"firstgid\":17,\"name\":\"gone\","
         "\"tilewidth\":16,\"tileheight\":16,\"image\":\"gone.png\"},{\"firstgid\":21,"
         "\"source\":\"missing.tsj\"}],\"layers\":[{\"type\":\"tilelayer\",\"name\":\"L\","
         "\"width\":3,\"height\":2,\"data\":[" +
         gids + "]}]}";
}

// Adds the image paths to the outcome, which is how the tests see what the reader tried to open
// and in what order.
struct OwnOutcome : Outcome {
  std::vector<std::string> opened;  // the images asked for, in order
};

// The folder's two sheets are offered but none of the map's images has their names, so each
// tileset becomes a sheet of the map. Paths are joined and not simplified: "../tsx/trees.tsx" is
// asked for as "maps/../tsx/trees.tsx", and the keys here have to be spelled that way.
OwnOutcome importOwn(tiled::Format format, const std::string& gids) {
  tiled::ImportOptions options;
  options.sheets = twoSheets();
  options.folder = "maps";
  const std::map<std::string, std::string> files = {{"maps/../tsx/trees.tsx", kOwnTsx},
                                                    {"maps/../tsx/trees.tsj", kOwnTsj}};
  options.readFile = [files](const std::string& path, std::string& out) {
    const auto it = files.find(path);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  };
  OwnOutcome o;
  options.imageSize = [&o](const std::string& path, int32_t& w, int32_t& h) {
    // Recorded before the answer, so images that cannot be opened are in the list too.
    o.opened.push_back(path);
    // The image is 54 pixels high where the map says 37: 2 + 3 * 16 + 2 * 1 + 2 = 54, a third row.
    // The image in the file's own size is what counts for the number of tiles.
    if (path == "maps/../art/ground.jpg")
      w = 71, h = 54;
    else if (path == "maps/../tsx/../img/trees.png")
      w = 48, h = 32;
    else
      return false;
    return true;
  };
  o.ok = tiled::importMap(format, format == TMX ? ownTmx(gids) : ownTmj(gids), options, o.imported,
                          o.error);
  return o;
}

TEST(TiledImport, AMapsOwnTilesetsBecomeItsSheets) {
  for (tiled::Format format : {TMX, TMJ}) {
    SCOPED_TRACE(format == TMX ? "tmx" : "tmj");
    // Tile 11 (id 12) lies beyond the declared 8 but in the image.
    const OwnOutcome o = importOwn(format, "1,12,0,13,15,7");
    ASSERT_TRUE(o.ok) << o.error;
    // Ids 13 and 15 are tiles 0 and 2 of "trees", whose first id is 13; id 7 is tile 6 of
    // "ground".
    EXPECT_EQ(describe(o.imported.map), "3x2x1 | 0:0 11:0 . / 0:1 2:1 6:0");
    // Each image by its path from the file that names it; an unused one is
    // tried (to paint with) but its failure refuses nothing.
    EXPECT_EQ(o.opened,
              (std::vector<std::string>{"maps/../art/ground.jpg", "maps/../tsx/../img/trees.png",
                                        "maps/gone.png"}));
    const std::vector<formats::MapSheet>& sheets = o.imported.sheets;
    // The tilesets the map does not use are kept as sheets as well, even the one whose file is
    // missing, so the numbering follows the order in the map.
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[0].name, "ground");
    EXPECT_EQ(sheets[0].geometry.columns, 4);
    EXPECT_EQ(sheets[0].geometry.rows, 3);
    EXPECT_EQ(sheets[0].geometry.margin, 2);
    EXPECT_EQ(sheets[0].geometry.spacing, 1);
    // The declared number is kept beside the geometry, although the 4 x 3 grid taken from the
    // image is larger.
    EXPECT_EQ(sheets[0].declaredTileCount, 8);
    EXPECT_EQ(sheets[0].imageAsRead, "../art/ground.jpg");
    EXPECT_FALSE(sheets[0].hasTransparent);
    EXPECT_EQ(sheets[1].name, "trees");
    EXPECT_EQ(sheets[1].source, format == TMX ? "../tsx/trees.tsx" : "../tsx/trees.tsj");
    EXPECT_EQ(sheets[1].firstGid, 13);
    // A tileset of the map's own may have tiles of another size than the map's 16 x 16. One that
    // resolves to a sheet of the tiles folder is refused for that.
    EXPECT_EQ(sheets[1].geometry.tileHeight, 32);
    EXPECT_EQ(sheets[1].geometry.offsetX, 2);
    EXPECT_EQ(sheets[1].geometry.offsetY, -1);
    EXPECT_TRUE(sheets[1].hasTransparent);
    EXPECT_EQ(sheets[1].transparent[0], 255);
    EXPECT_EQ(sheets[1].transparent[1], 0);
    EXPECT_EQ(sheets[1].transparent[2], 255);
    EXPECT_TRUE(sheets[0].used && sheets[1].used && !sheets[2].used && !sheets[3].used);
    EXPECT_TRUE(sheets[0].loaded() && sheets[1].loaded());
    // Neither of the two has an image that could be opened. As no cell uses them, the import
    // succeeds all the same.
    EXPECT_FALSE(sheets[2].loaded() || sheets[3].loaded());
    const formats::MapTile& t = o.imported.map.at(1, 0, 0);
    // Tile 11 in rows of 4 is column 3, row 2, in the row that the declared 8 tiles do not reach.
    EXPECT_EQ(t.sheetX, 3);
    EXPECT_EQ(t.sheetY, 2);
  }
}

// Contrast with the test before: the same unused tilesets did no harm there, but a cell that
// points into a missing tileset file stops the import.
TEST(TiledImport, OwnTilesetsAreRefusedOnlyForWhatTheMapUses) {
  struct Case {
    const char* gids;
    const char* message;  // part of the error
  };
  // Id 16 lies between the first ids 13 and 17, so it belongs to "trees", but it would be tile 3
  // of a tileset with tiles 0 to 2. Id 21 is the first tile of the tileset whose file is missing.
  const Case cases[] = {
      {"1,13,0,0,0,16", "the tile id 16 is beyond the 3 tiles of the tileset \"trees\""},
      {"0,0,0,21,0,0", "cannot be read"},
  };
  for (tiled::Format format : {TMX, TMJ}) {
    for (const Case& c : cases) {
      const OwnOutcome o = importOwn(format, c.gids);
      EXPECT_FALSE(o.ok) << c.gids;
      EXPECT_NE(o.error.find(c.message), std::string::npos) << c.gids << ": " << o.error;
    }
    // A used tileset whose image cannot be read keeps its tiles, not drawn,
    // and the note says so (the peer tools leave them out too).
    const OwnOutcome o = importOwn(format, "1,0,0,0,0,17");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_NE(o.imported.note.find("the image \"maps/gone.png\" of the tileset \"gone\" (its tiles "
                                   "are kept, not drawn)"),
              std::string::npos)
        << o.imported.note;
    // The sixth id of a map 3 wide is column 2, row 1.
    const formats::MapTile& kept = o.imported.map.at(2, 1, 0);
    EXPECT_TRUE(o.imported.sheets[(size_t)kept.sheet].used);
    EXPECT_FALSE(o.imported.sheets[(size_t)kept.sheet].loaded());
    EXPECT_EQ(o.imported.sheets[(size_t)kept.sheet].name, "gone");
    // The first id and the tile number still add up to the id in the file, so nothing is lost
    // although the tile cannot be drawn.
    EXPECT_EQ(o.imported.sheets[(size_t)kept.sheet].firstGid + kept.number, 17);
  }
}

TEST(TiledImport, ImageCollectionsAndAnimatedTilesOfAMapsOwnTilesets) {
  // A collection with images for ids 0 and 3 only; tile 1 of the grid
  // tileset is animated, its first frame tile 2.
  const std::string tmx =
      "<map orientation=\"orthogonal\" width=\"3\" height=\"1\" tilewidth=\"16\" "
      "tileheight=\"16\"><tileset firstgid=\"1\" name=\"g\" tilewidth=\"16\" "
      "tileheight=\"16\"><image source=\"g.png\"/><tile id=\"1\"><animation><frame "
      "tileid=\"2\" duration=\"100\"/><frame tileid=\"1\" duration=\"100\"/></animation></tile>"
      "</tileset><tileset firstgid=\"5\" name=\"c\" tilewidth=\"32\" tileheight=\"40\">"
      "<tile id=\"0\"><image source=\"props/lamp.png\"/></tile><tile id=\"3\"><image "
      "source=\"props/bench.bmp\"/></tile></tileset><layer name=\"L\" width=\"3\" "
      "height=\"1\"><data encoding=\"csv\">2,5,8</data></layer></map>";
  // The JSON form has one frame where the XML form has two; the first frame decides in both.
  const std::string tmj =
      "{\"orientation\":\"orthogonal\",\"width\":3,\"height\":1,\"tilewidth\":16,"
      "\"tileheight\":16,\"tilesets\":[{\"firstgid\":1,\"name\":\"g\",\"tilewidth\":16,"
      "\"tileheight\":16,\"image\":\"g.png\",\"tiles\":[{\"id\":1,\"animation\":[{\"tileid\":2,"
      "\"duration\":100}]}]},{\"firstgid\":5,\"name\":\"c\",\"tilewidth\":32,\"tileheight\":40,"
      "\"tiles\":[{\"id\":0,\"image\":\"props/lamp.png\"},{\"id\":3,\"image\":"
      "\"props/bench.bmp\"}]}],\"layers\":[{\"type\":\"tilelayer\",\"name\":\"L\",\"width\":3,"
      "\"height\":1,\"data\":[2,5,8]}]}";
  tiled::ImportOptions options;
  options.folder = "m";
  // The grid image is 64 x 16, which makes four tiles and takes up ids 1 to 4. The two images of
  // the collection differ in size, 16 x 40 and 32 x 16, so that the packing can be told from the
  // tiles' own sizes.
  options.imageSize = [](const std::string& path, int32_t& w, int32_t& h) {
    if (path == "m/g.png")
      w = 64, h = 16;
    else if (path == "m/props/lamp.png")
      w = 16, h = 40;
    else if (path == "m/props/bench.bmp")
      w = 32, h = 16;
    else
      return false;
    return true;
  };
  for (tiled::Format format : {TMX, TMJ}) {
    SCOPED_TRACE(format == TMX ? "tmx" : "tmj");
    const std::string& text = format == TMX ? tmx : tmj;
    tiled::Imported imported;
    std::string error;
    ASSERT_TRUE(tiled::importMap(format, text, options, imported, error)) << error;
    // The map keeps the number of the animated tile, 1, and not that of its frame: id 2 - 1 = 1,
    // and in the collection 5 - 5 = 0 and 8 - 5 = 3.
    EXPECT_EQ(describe(imported.map), "3x1x1 | 1:0 0:1 3:1");
    ASSERT_EQ(imported.sheets.size(), 2u);
    formats::TileRect r;
    ASSERT_TRUE(imported.sheets[0].geometry.tile(1, &r));
    // Tile 1 by itself would be at x = 16; its rectangle is that of its first frame, 2 * 16 = 32.
    EXPECT_EQ(r.x, 32);  // drawn as tile 2
    const formats::MapSheet& c = imported.sheets[1];
    // The list is indexed by tile id, so the ids 1 and 2, which have no image, take an empty entry
    // each.
    EXPECT_EQ(c.tileImages,
              (std::vector<std::string>{"m/props/lamp.png", "", "", "m/props/bench.bmp"}));
    ASSERT_TRUE(c.geometry.tile(3, &r));
    // The rectangle has the image's own size, 32 x 16, though the cell it is packed in is larger.
    EXPECT_EQ(r.w, 32);
    EXPECT_EQ(r.h, 16);
    EXPECT_EQ(r.x, 3 * 32);  // packed in cells of the largest tile
    // An id without an image gives no rectangle, which callers have to check before they use r.
    EXPECT_FALSE(c.geometry.tile(1, &r));
    // An id of the collection without an image is refused.
    std::string holed = text;
    // The last 8 in either text is the last id of the layer. Changed to 6 it means tile 6 - 5 = 1
    // of the collection, one of the gaps.
    holed.replace(holed.rfind('8'), 1, "6");
    EXPECT_FALSE(tiled::importMap(format, holed, options, imported, error));
    EXPECT_NE(error.find("the tile id 6 names no image of the tileset \"c\""), std::string::npos)
        << error;
  }
}

TEST(TiledImport, ATilesetNamingASheetsFileElsewhereIsTheMapsOwn) {
  // The image is called tiles0.png, but it is not the tiles folder's file.
  tiled::ImportOptions options;
  options.sheets = {{"tiles0.png", 64, 48, "/tiles/tiles0.png"}};
  options.folder = "maps";
  // The test compares the paths as text, so it needs no files on disk to say whether two names
  // mean the same image.
  options.sameFile = [](const std::string& a, const std::string& b) { return a == b; };
  // This image is 32 x 16, two tiles in one row, while the folder's sheet of the same name has 4 x
  // 3. The number of columns below thus tells which one was taken.
  options.imageSize = [](const std::string& path, int32_t& w, int32_t& h) {
    w = 32;
    h = 16;
    return path == "maps/tiles0.png";
  };
  const std::string tilesets =
      " <tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" tileheight=\"16\">\n"
      "  <image source=\"tiles0.png\"/>\n </tileset>\n";
  const std::string text =
      tmxMap(2, 1, tmxLayer("L", 2, 1, csv({2, 1}), " encoding=\"csv\""), "", tilesets);
  tiled::Imported imported;
  std::string error;
  ASSERT_TRUE(tiled::importMap(TMX, text, options, imported, error)) << error;
  // One sheet of the map's own means that the equal file name was not enough once both paths were
  // known.
  ASSERT_EQ(imported.sheets.size(), 1u);
  EXPECT_EQ(imported.sheets[0].geometry.columns, 2);
  EXPECT_EQ(describe(imported.map), "2x1x1 | 1:0 0:0");
  // The same name as the folder's own file: the folder's sheet.
  options.sheets[0].path = "maps/tiles0.png";
  // `imported` still holds the sheet of the first import, so the empty list afterwards also shows
  // that a second import replaces the old result.
  ASSERT_TRUE(tiled::importMap(TMX, text, options, imported, error)) << error;
  EXPECT_TRUE(imported.sheets.empty());
}

}  // namespace

namespace {

// Each layer's facts as text: "name" (or "-" unnamed), "hidden" when hidden,
// and its opacity when below 1.
std::string describeLayers(const MapData& m) {
  std::string out;
  for (int l = 0; l < m.layers; l++) {
    const formats::LayerInfo& info = formats::layerInfoAt(m.layerInfo, l);
    char opacity[32] = "";
    // An opacity of 1 is left out, so a plain layer reads as its name alone. Four digits are
    // enough for products such as 0.5 * 0.5 = 0.25.
    if (info.opacity != 1) std::snprintf(opacity, sizeof opacity, " %.4g", info.opacity);
    out += (l ? " | " : "") + (info.name.empty() ? "-" : info.name) +
           (info.visible ? "" : " hidden") + opacity;
  }
  return out;
}

// Layers keep their names, visibility and opacity, group layers hand theirs
// down, and the export writes them back so that they read the same again.
TEST(TiledImport, LayerNamesVisibilityAndOpacityComeAndGoWithTheMap) {
  // `extra` holds attributes of the <layer> tag and begins with a space. The name is put in
  // unescaped, so a case that needs quotes or "&" writes the entities itself.
  const auto layer = [](const std::string& name, const std::string& extra) {
    return tmxLayer(name, 2, 1, "1,0", " encoding=\"csv\"", extra);
  };
  // Here `extra` holds members of the layer object and begins with a comma.
  const auto jlayer = [](const std::string& name, const std::string& extra) {
    return "{\"type\":\"tilelayer\",\"name\":\"" + name +
           "\",\"width\":2,\"height\":1,\"data\":[1,0]" + extra + "}";
  };
  struct Case {
    const char* name;
    tiled::Format format;
    std::string text;
    const char* layers;  // describeLayers, or the refusal's message
    bool ok = true;
  };
  // In the TMX groups, "a" has 0.5 inside a group of 0.5 and gets 0.25; "b" is hidden by the inner
  // group and takes 0.5 from the outer one; "d" stands outside and is untouched. An opacity of 1.5
  // counts as 1 and so is not printed, and -0.2 counts as 0. The hidden "Solids 0" adds no entry,
  // as it is not a layer of the map.
  const std::vector<Case> cases = {
      {"names, a hidden layer and a half-covering one", TMX,
       tmxMap(2, 1,
              layer("ground", "") + layer("roof &quot;&amp;&quot; &lt;b>", " visible=\"0\"") +
                  layer("mist", " opacity=\"0.49\"") +
                  layer("sky", " visible=\"1\" opacity=\"1\"")),
       "ground | roof \"&\" <b> hidden | mist 0.49 | sky"},
      {"the same in JSON", TMJ,
       tmjMap(2, 1,
              jlayer("ground", "") + "," + jlayer("roof", ",\"visible\":false") + "," +
                  jlayer("mist", ",\"opacity\":0.49,\"visible\":true")),
       "ground | roof hidden | mist 0.49"},
      {"groups: hidden hides all inside, opacity multiplies", TMX,
       tmxMap(2, 1,
              " <group name=\"g\" opacity=\"0.5\">\n" + layer("a", " opacity=\"0.5\"") +
                  " <group name=\"h\" visible=\"0\">" + layer("b", "") + " </group>\n" +
                  layer("c", "") + " </group>\n" + layer("d", "")),
       "a 0.25 | b hidden 0.5 | c 0.5 | d"},
      {"groups in JSON", TMJ,
       tmjMap(2, 1,
              "{\"type\":\"group\",\"name\":\"g\",\"opacity\":0.5,\"visible\":false,\"layers\":[" +
                  jlayer("a", ",\"opacity\":0.5") + "]}," + jlayer("b", "")),
       "a hidden 0.25 | b"},
      {"opacity beyond 0..1 counts as its nearest end", TMX,
       tmxMap(2, 1, layer("over", " opacity=\"1.5\"") + layer("under", " opacity=\"-0.2\"")),
       "over | under 0"},
      {"a hidden Solids layer is still the solids, not a layer", TMX,
       tmxMap(2, 1, layer("top", " opacity=\"0.75\"") + layer("Solids 0", " visible=\"0\"")),
       "top 0.75"},
      {"an opacity that is no number", TMX, tmxMap(2, 1, layer("x", " opacity=\"half\"")),
       "line 9: <layer> has opacity=\"half\", not a number", false},
      {"an opacity that is no number in JSON", TMJ, tmjMap(2, 1, jlayer("x", ",\"opacity\":\"1\"")),
       "layers[0] \"x\": \"opacity\" is not a number", false},
  };
  const std::vector<tiled::SheetRef> refs = {{"tiles0.png", "a", 64, 48},
                                             {"tiles1.png", "b", 32, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = import(c.format, c.text);
    ASSERT_EQ(o.ok, c.ok) << o.error;
    if (!c.ok) {
      // The refusal is looked for inside the error, and a refused map has nothing to export, so
      // the case ends here.
      EXPECT_NE(o.error.find(c.layers), std::string::npos) << o.error;
      continue;
    }
    EXPECT_EQ(describeLayers(o.imported.map), c.layers);
    // The map read has no group layers any more, just the products on its layers. Reading the
    // export therefore must not multiply or hide anything a second time.
    for (tiled::Format format : {TMX, TMJ}) {
      std::string text, error;
      ASSERT_TRUE(
          tiled::exportMap(format, formats::MapView::of(o.imported.map), refs, 16, text, error))
          << error;
      const Outcome back = import(format, text);
      ASSERT_TRUE(back.ok) << back.error << "\n" << text;
      EXPECT_EQ(describeLayers(back.imported.map), c.layers) << text;
      // Compares the stored values exactly, where the text above rounds the opacity to four
      // digits.
      EXPECT_EQ(back.imported.map.layerInfo, o.imported.map.layerInfo);
    }
  }
}

}  // namespace
