// Writing a TMX or TMJ map back into its own format: a table of maps read
// and written with no edit keeps every element, attribute and text in its
// order; edits (cells, flips, rows, layers, names, solids, groups) are
// written where they belong and read back as made.
#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/tiled_export.h"
#include "map/tiled_import.h"
#include "map/tiled_saveback.h"
#include "tiled_helpers.h"

namespace {

using formats::MapData;
using tiled_test::encoded;
const tiled::Format TMX = tiled::Format::TMX;
const tiled::Format TMJ = tiled::Format::TMJ;

// Every image is 64 x 64 pixels: 16 tiles of 16 pixels.
const std::map<std::string, std::string> kFiles = {
    {"maps/trees.tsx",
     "<tileset name=\"trees\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"16\" columns=\"4\">"
     "<image source=\"trees.png\" width=\"64\" height=\"64\"/></tileset>"},
    {"maps/trees.tsj",
     "{\"name\":\"trees\",\"tilewidth\":16,\"tileheight\":16,\"tilecount\":16,\"columns\":4,"
     "\"image\":\"trees.png\",\"imagewidth\":64,\"imageheight\":64}"},
};

// Imports from memory: a tileset's source is looked up in kFiles under the folder, so "trees.tsx"
// named by a map must resolve to the key "maps/trees.tsx". The result and any error come back
// through out and error.
bool importText(tiled::Format format, const std::string& text, tiled::Imported& out,
                std::string& error) {
  tiled::ImportOptions options;
  options.folder = "maps";
  options.readFile = [](const std::string& path, std::string& contents) {
    const auto it = kFiles.find(path);
    // Refusing unknown paths makes a wrongly joined path show up as a failed import instead of an
    // empty tileset.
    if (it == kFiles.end()) return false;
    contents = it->second;
    return true;
  };
  // The same size is given for any path, so ground.png, trees.png and sky.png need not exist for
  // the tests to run.
  options.imageSize = [](const std::string&, int32_t& w, int32_t& h) {
    w = h = 64;
    return true;
  };
  return tiled::importMap(format, text, options, out, error);
}

// The XML as one line per element: its name, its attributes in order and
// its text (white space around it aside). The text of layer data is left
// out (the cells are compared as read), and data written as <tile>
// elements counts as CSV, which is how it is written back.
struct Canon {
  // Finished lines in document order; comparing two of these vectors therefore checks the order of
  // elements as well as their content.
  std::vector<std::string> lines;
  // Names of the elements not yet closed, outermost first. Its size gives the indentation of a
  // line and its last entry is the parent of the element being started.
  std::vector<std::string> open;
  // Characters collected since the last start or end tag.
  std::string text;
};
// Attributes arrive from expat as a null-terminated array of alternating names and values, which
// is why the loop steps by two. They are kept in file order, so a reordered attribute makes the
// comparison fail.
void XMLCALL canonStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Canon& c = *(Canon*)data;
  // The indent is taken before the element is pushed, so the root has none and each nesting level
  // adds one space. An element that moved to another parent depth thus gives a different line.
  std::string line(c.open.size(), ' ');
  line += name;
  bool encoding = false;
  for (const XML_Char** a = attributes; a[0]; a += 2) {
    line += std::string(" ") + a[0] + "=" + a[1];
    encoding = encoding || std::string(a[0]) == "encoding";
  }
  // A bare <data> becomes "data encoding=csv", the same line that <data encoding="csv"> gives.
  // Compression and other encodings are left in the line, so a change of storage form is still
  // noticed.
  if (std::string(name) == "data" && !encoding) line += " encoding=csv";
  // The parent has to be read before the push below. Only tiles directly inside data are dropped;
  // a <tile id="2"> inside a tileset keeps its line, because it carries properties that must
  // survive.
  const bool inData = !c.open.empty() && c.open.back() == "data";
  if (!(inData && std::string(name) == "tile")) c.lines.push_back(line);
  // Pushed even when the line was left out, since canonEnd pops once for every end tag.
  c.open.push_back(name);
  // Text standing before a child element is discarded here, so an element's recorded text is what
  // follows its last child.
  c.text.clear();
}
// Closes the innermost element and records its trimmed text, if there is any, one space deeper
// than the element's own line. White space alone gives no line, so a different layout of the file
// does not count as a difference.
void XMLCALL canonEnd(void* data, const XML_Char*) {
  Canon& c = *(Canon*)data;
  const std::string name = c.open.back();
  c.open.pop_back();
  const size_t a = c.text.find_first_not_of(" \t\r\n");
  // Cell text may be encoded differently by the saver while meaning the same cells; the tests
  // compare cells through describe instead.
  if (a != std::string::npos && name != "data" && name != "chunk")
    c.lines.push_back(std::string(c.open.size() + 1, ' ') + "'" +
                      c.text.substr(a, c.text.find_last_not_of(" \t\r\n") - a + 1) + "'");
  c.text.clear();
}
// Appends, because expat may deliver one run of text in several calls.
void XMLCALL canonText(void* data, const XML_Char* s, int len) {
  ((Canon*)data)->text.append(s, (size_t)len);
}
// Comments get a line of their own among the elements, so losing or moving one fails the
// comparison.
void XMLCALL canonComment(void* data, const XML_Char* s) {
  Canon& c = *(Canon*)data;
  c.lines.push_back(std::string(c.open.size(), ' ') + "<!--" + s + "-->");
}
// Runs the whole text through expat in one final piece. A parse error is recorded as a test
// failure with the text printed, and the lines gathered up to that point are still returned.
std::vector<std::string> canonXml(const std::string& text) {
  Canon c;
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &c);
  XML_SetElementHandler(p, canonStart, canonEnd);
  XML_SetCharacterDataHandler(p, canonText);
  XML_SetCommentHandler(p, canonComment);
  EXPECT_EQ(XML_Parse(p, text.data(), (int)text.size(), XML_TRUE), XML_STATUS_OK) << text;
  XML_ParserFree(p);
  return c.lines;
}

// The JSON with the tile layers' data and chunks left out.
nlohmann::ordered_json canonJson(const std::string& text) {
  // The ordered variant keeps keys as they stand in the file, so comparing dumps also catches keys
  // written in another order. Encoding and compression keys stay in, as only the cells themselves
  // are removed.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
  // A std::function is needed because the lambda calls itself for the layers nested in groups.
  std::function<void(nlohmann::ordered_json&)> strip = [&](nlohmann::ordered_json& layers) {
    for (auto& l : layers) {
      if (l.value("type", "") == "tilelayer") {
        l.erase("data");
        l.erase("chunks");
      }
      if (l.contains("layers")) strip(l["layers"]);
    }
  };
  strip(doc["layers"]);
  return doc;
}

// Writes `imported`'s map (as `edit` leaves it) back over its source.
std::string written(const tiled::Imported& imported, const MapData& map) {
  // A failed write is reported but does not stop the test, so callers may get an empty or partial
  // text and fail again on it. The edited map is passed apart from the import, so one import can
  // be written back several times with different edits.
  std::string out, error;
  EXPECT_TRUE(
      tiled::writeBack(imported.readBack, formats::MapView::of(map), imported.tileSize, out, error))
      << error;
  return out;
}

// Turns a map into one comparable line: size, then each layer with its cells row by row, then the
// groups. Tile 5 of sheet 1 with flip bits 3 and a solid prints as "5:1~3*", and an empty cell as
// ".".
std::string describe(const MapData& m) {
  std::string out =
      std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.layers);
  for (int l = 0; l < m.layers; l++) {
    const formats::LayerInfo& info = formats::layerInfoAt(m.layerInfo, l);
    out += " | " + info.name + (info.visible ? "" : " hidden");
    // Cut to four characters, so 0.5 prints as "0.50" and small rounding differences from text and
    // back do not matter. Full opacity is not printed.
    if (info.opacity != 1) out += " " + std::to_string(info.opacity).substr(0, 4);
    out += ":";
    for (int row = 0; row < m.height; row++) {
      out += row ? " /" : "";
      for (int col = 0; col < m.width; col++) {
        const formats::MapTile& t = m.at(col, row, l);
        out += " ";
        // A negative number means no tile, and its sheet is then left out. Flip and solid are
        // still printed, so a solid on an empty cell shows as ".*".
        out += t.number < 0 ? "." : std::to_string(t.number) + ":" + std::to_string(t.sheet);
        if (t.flip) out += "~" + std::to_string(t.flip);
        if (t.solid) out += "*";
      }
    }
  }
  // A group of type 4 on layer 1 at 0,0 and 2 by 1 in size prints as "G4@1:0,0,2,1". Groups are
  // printed in stored order, so that order has to survive the round trip too.
  for (const formats::MapGroup& g : m.groups) {
    out += " G" + std::to_string(g.type) + "@" + std::to_string(g.layer) + ":" +
           std::to_string(g.x) + "," + std::to_string(g.y) + "," + std::to_string(g.width) + "," +
           std::to_string(g.height);
  }
  return out;
}

// Two rows of three global tile ids. With the tilesets starting at 1 and 17, 17 is the first tile
// of the second one, 0 is an empty cell, and the last is id 2 with the horizontal flip bit set.
const std::vector<uint32_t> kFloor = {1, 2, 3, 17, 0, 0x80000002u};
// Also 3 by 2 cells: 5 comes from the first tileset, and 18 is the second tile of the one starting
// at 17.
const std::vector<uint32_t> kInner = {0, 5, 0, 0, 18, 0};

// A map with a bit of everything the editor does not edit, its "floor"
// layer's data given.
std::string richTmx(const std::string& floorData) {
  // The layer ids in use end at 5 while nextlayerid is 7, so a new layer must take its id from the
  // attribute and not from the highest id found. The inner layer is always zlib, whatever form the
  // floor data has.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"3\" "
         "height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"7\" "
         "nextobjectid=\"3\" myattr=\"kept\">\n"
         " <properties>\n  <property name=\"title\" value=\"A &amp; B\"/>\n </properties>\n"
         " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" "
         "tilecount=\"16\" columns=\"4\" custom=\"x\">\n"
         "  <image source=\"ground.png\" width=\"64\" height=\"64\"/>\n"
         "  <tile id=\"2\"><properties><property name=\"kind\" value=\"water\"/></properties>"
         "</tile>\n </tileset>\n"
         " <tileset firstgid=\"17\" source=\"trees.tsx\"/>\n"
         " <imagelayer id=\"1\" name=\"sky\" offsetx=\"3\"><image "
         "source=\"sky.png\"/></imagelayer>\n"
         " <layer id=\"2\" name=\"floor\" width=\"3\" height=\"2\" tintcolor=\"#ff0000\">\n"
         "  <properties><property name=\"solid\" type=\"bool\" value=\"true\"/></properties>\n"
         "  " +
         floorData +
         "\n </layer>\n"
         " <group id=\"3\" name=\"g\" opacity=\"0.5\" locked=\"1\">\n"
         "  <layer id=\"4\" name=\"inner\" width=\"3\" height=\"2\" visible=\"0\">"
         "<data encoding=\"base64\" compression=\"zlib\">" +
         encoded(kInner, "zlib") +
         "</data></layer>\n"
         "  <objectgroup id=\"5\" name=\"things\" color=\"#00ff00\">\n"
         "   <object id=\"1\" name=\"door\" type=\"portal\" x=\"10.5\" y=\"4\" width=\"8\" "
         "height=\"8\"><properties><property name=\"to\" value=\"b.tmx\"/></properties></object>\n"
         "   <object id=\"2\" x=\"1\" y=\"2\"><polygon points=\"0,0 4,0 4,4\"/></object>\n"
         "  </objectgroup>\n </group>\n <!-- kept too -->\n"
         "</map>\n";
}

std::string richTmj(const std::string& floorData) {
  // The given data is pasted between other keys of the floor layer, so it must be a list of
  // members with no comma at either end. Layers stand before tilesets here, so their ids refer to
  // tilesets that come later in the text.
  return "{\"compressionlevel\":-1,\"height\":2,\"infinite\":false,\"layers\":["
         "{\"id\":1,\"image\":\"sky.png\",\"name\":\"sky\",\"offsetx\":3,\"opacity\":1,"
         "\"type\":\"imagelayer\",\"visible\":true,\"x\":0,\"y\":0},"
         "{\"id\":2,\"name\":\"floor\",\"tintcolor\":\"#ff0000\",\"properties\":[{\"name\":"
         "\"solid\",\"type\":\"bool\",\"value\":true}]," +
         floorData +
         ",\"height\":2,\"width\":3,\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,"
         "\"y\":0},"
         "{\"id\":3,\"name\":\"g\",\"opacity\":0.5,\"type\":\"group\",\"locked\":true,\"layers\":["
         "{\"id\":4,\"name\":\"inner\",\"compression\":\"zstd\",\"encoding\":\"base64\","
         "\"data\":\"" +
         encoded(kInner, "zstd") +
         "\",\"height\":2,\"width\":3,\"opacity\":1,\"type\":\"tilelayer\",\"visible\":false,"
         "\"x\":0,\"y\":0},"
         "{\"id\":5,\"name\":\"things\",\"draworder\":\"topdown\",\"type\":\"objectgroup\","
         "\"objects\":[{\"id\":1,\"name\":\"door\",\"type\":\"portal\",\"x\":10.5,\"y\":4,"
         "\"width\":8,\"height\":8,\"rotation\":0,\"visible\":true,\"properties\":[{\"name\":"
         "\"to\",\"type\":\"string\",\"value\":\"b.tmx\"}]},{\"id\":2,\"x\":1,\"y\":2,\"polygon\":"
         "[{\"x\":0,\"y\":0},{\"x\":4,\"y\":0}]}],\"opacity\":1,\"visible\":true,\"x\":0,\"y\":0}"
         "]}],\"nextlayerid\":7,\"nextobjectid\":3,\"orientation\":\"orthogonal\","
         "\"properties\":[{\"name\":\"title\",\"type\":\"string\",\"value\":\"A & B\"}],"
         "\"renderorder\":\"right-down\",\"tiledversion\":\"1.10.2\",\"tileheight\":16,"
         "\"tilesets\":[{\"firstgid\":1,\"name\":\"ground\",\"tilewidth\":16,\"tileheight\":16,"
         "\"tilecount\":16,\"columns\":4,\"image\":\"ground.png\",\"imagewidth\":64,"
         "\"imageheight\":64,\"custom\":\"x\"},{\"firstgid\":17,\"source\":\"trees.tsj\"}],"
         "\"tilewidth\":16,\"type\":\"map\",\"version\":\"1.10\",\"width\":3}";
}

// Breaks the line after every third value, which fits the 3-wide maps: {1,2,3,17,0,5} gives
// "1,2,3," and then "17,0,5", with no comma at the end. For 16-wide chunks the breaks do not fall
// on row ends; only the order of the values counts.
std::string csvRows(const std::vector<uint32_t>& gids) {
  std::string out = "\n";
  for (size_t i = 0; i < gids.size(); i++)
    out += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "") + (i % 3 == 2 ? "\n" : "");
  return out;
}

// The argument names the storage form: "csv", "tiles" for one element per cell, empty for base64
// without compression, and anything else for base64 with that compression, which is then also the
// attribute's value.
std::string tmxData(const std::string& compression) {
  if (compression == "csv") return "<data encoding=\"csv\">" + csvRows(kFloor) + "</data>";
  if (compression == "tiles") {
    std::string out = "<data>";
    // An empty cell is a <tile/> without a gid; it has to be there, since cells are placed by
    // counting the elements.
    for (uint32_t g : kFloor)
      out += g ? "<tile gid=\"" + std::to_string(g) + "\"/>" : std::string("<tile/>");
    return out + "</data>";
  }
  return "<data encoding=\"base64\"" +
         (compression.empty() ? std::string() : " compression=\"" + compression + "\"") + ">" +
         encoded(kFloor, compression) + "</data>";
}

// Takes the same names as tmxData except "tiles", which has no JSON form. Gives one to three
// members for richTmj to paste into its floor layer; without compression that member is absent,
// not empty.
std::string tmjData(const std::string& compression) {
  if (compression == "csv") {
    std::string out = "\"data\":[";
    for (size_t i = 0; i < kFloor.size(); i++) out += (i ? "," : "") + std::to_string(kFloor[i]);
    return out + "]";
  }
  return "\"encoding\":\"base64\"," +
         (compression.empty() ? std::string() : "\"compression\":\"" + compression + "\",") +
         "\"data\":\"" + encoded(kFloor, compression) + "\"";
}

// An infinite map: chunks at negative and positive places, one layer
// without chunks where the other has them.
std::string infiniteTmx() {
  // Each vector is one 16 by 16 chunk. Layer a has its chunk at x -16 and layer b at x 0, so
  // together they span columns -16 to 15.
  std::vector<uint32_t> a(16 * 16, 0), b(16 * 16, 0);
  a[0] = 1;
  // The last cell of the chunk, column 15 and row 15, which lies at column -1 of the map. With the
  // first cell at column -16, both corners of the negative chunk are checked.
  a[255] = 2;
  // Index 17 is column 1, row 1 of the chunk; the value is id 3 with the vertical flip bit.
  b[17] = 0x40000003u;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"30\" "
         "height=\"20\" tilewidth=\"16\" tileheight=\"16\" infinite=\"1\" nextlayerid=\"4\" "
         "nextobjectid=\"2\">\n"
         " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" "
         "tilecount=\"16\" columns=\"4\">\n  <image source=\"ground.png\" width=\"64\" "
         "height=\"64\"/>\n </tileset>\n"
         " <layer id=\"1\" name=\"a\" width=\"32\" height=\"16\">\n  <data encoding=\"csv\">\n"
         "   <chunk x=\"-16\" y=\"0\" width=\"16\" height=\"16\">" +
         csvRows(a) +
         "</chunk>\n  </data>\n </layer>\n"
         " <layer id=\"2\" name=\"b\" width=\"32\" height=\"16\">\n  <data encoding=\"base64\" "
         "compression=\"gzip\">\n   <chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\">" +
         encoded(b, "gzip") +
         "</chunk>\n  </data>\n </layer>\n"
         " <objectgroup id=\"3\" name=\"spots\"><object id=\"1\" x=\"-8\" y=\"8\"/></objectgroup>\n"
         "</map>\n";
}

struct Case {
  // Label for failure messages; it is empty for base64 without compression.
  const char* what;
  tiled::Format format;
  std::string text;
};

// Twelve maps: the floor layer in each of six XML and five JSON forms, and the infinite map.
std::vector<Case> cases() {
  std::vector<Case> out;
  for (const char* c : {"csv", "tiles", "", "zlib", "gzip", "zstd"})
    out.push_back({c, TMX, richTmx(tmxData(c))});
  for (const char* c : {"csv", "", "zlib", "gzip", "zstd"})
    out.push_back({c, TMJ, richTmj(tmjData(c))});
  out.push_back({"infinite", TMX, infiniteTmx()});
  return out;
}

// Two comparisons complement each other: the canonical form checks everything but the cells, and
// importing the output again checks the cells.
TEST(TiledSaveBack, AMapWrittenWithNoEditKeepsEveryElementInOrder) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.format == TMX ? "tmx " : "tmj ") + c.what);
    tiled::Imported imported;
    std::string error;
    // A failed import ends the whole test, so the cases after it are not run; the trace above
    // tells which one it was.
    ASSERT_TRUE(importText(c.format, c.text, imported, error)) << error;
    const std::string out = written(imported, imported.map);
    if (c.format == TMX)
      EXPECT_EQ(canonXml(out), canonXml(c.text)) << out;
    else
      EXPECT_EQ(canonJson(out).dump(1), canonJson(c.text).dump(1));
    tiled::Imported again;
    ASSERT_TRUE(importText(c.format, out, again, error)) << error << "\n" << out;
    EXPECT_EQ(describe(again.map), describe(imported.map));
    // A second save of what was written is the same text.
    EXPECT_EQ(written(again, again.map), out);
  }
}

// Inserts an empty row before `at`, as the editor's structure edits do.
void insertRow(MapData& m, int at) {
  // Cells are stored row after row, with every layer's cells of a row inside the same stretch. One
  // insertion therefore adds the row to all layers: in a map 3 wide with 2 layers, a row at 1 is 6
  // cells put in at index 6.
  const size_t row = (size_t)m.width * (size_t)m.layers;
  m.cells.insert(m.cells.begin() + (std::ptrdiff_t)((size_t)at * row), row, formats::MapTile());
  // Groups are not moved; they keep the rows they had.
  m.height++;
}

// Inserts an empty layer of the editor's own at `at`.
void insertLayer(MapData& m, int at) {
  // The layer count is part of how cells are laid out, so a new map is built and filled. Layers
  // from the given place on move up by one, and the one at that place keeps the cells of the empty
  // map.
  MapData out = MapData::empty(m.width, m.height, m.layers + 1);
  for (int y = 0; y < m.height; y++)
    for (int x = 0; x < m.width; x++)
      for (int l = 0; l < m.layers; l++) out.at(x, y, l < at ? l : l + 1) = m.at(x, y, l);
  out.groups = m.groups;
  out.layerInfo = m.layerInfo;
  // The list is first brought to one entry per layer, or inserting at the given place could be
  // past its end.
  out.layerInfo.resize((size_t)m.layers);
  out.layerInfo.insert(out.layerInfo.begin() + at, formats::LayerInfo());
  m = std::move(out);
}

// The reverse of insertLayer: layers above the deleted one move down by one. The layer info list
// must already have an entry at the given place.
void deleteLayer(MapData& m, int at) {
  MapData out = MapData::empty(m.width, m.height, m.layers - 1);
  for (int y = 0; y < m.height; y++)
    for (int x = 0; x < m.width; x++)
      for (int l = 0; l < out.layers; l++) out.at(x, y, l) = m.at(x, y, l < at ? l : l + 1);
  out.groups = m.groups;
  out.layerInfo = m.layerInfo;
  out.layerInfo.erase(out.layerInfo.begin() + at);
  m = std::move(out);
}

// Builds a tile for a sheet of four columns, as the 64 pixel images are: number 5 sits at column
// 1, row 1. Only the low three flip bits are kept.
formats::MapTile ownTile(int number, int sheet, uint8_t flip = 0) {
  formats::MapTile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  t.sheetX = (uint8_t)(number % 4);
  t.sheetY = (uint8_t)(number / 4);
  t.flip = flip & 7;
  return t;
}

TEST(TiledSaveBack, EditsAreWrittenWhereTheyBelongAndReadBackAsMade) {
  for (tiled::Format format : {TMX, TMJ}) {
    SCOPED_TRACE(format == TMX ? "tmx" : "tmj");
    // A different compression for each format, so the checks further down can tell that an edited
    // layer is written in the form it was read in.
    const std::string text = format == TMX ? richTmx(tmxData("zlib")) : richTmj(tmjData("gzip"));
    tiled::Imported imported;
    std::string error;
    ASSERT_TRUE(importText(format, text, imported, error)) << error;
    ASSERT_EQ(imported.map.layers, 2);  // floor, inner
    MapData m = imported.map;
    // Paint a flipped tile of the external tileset, insert a row, a layer
    // of the editor's own between the two, rename and show the inner one.
    m.at(1, 1, 0) = ownTile(5, 1, formats::TILE_FLIP_HORIZONTAL | formats::TILE_FLIP_DIAGONAL);
    // The tile painted at row 1 moves to row 2 with this, so the test also shows that cells follow
    // a structure edit.
    insertRow(m, 1);
    // The inner layer becomes layer 2 from here on; the indexes used below count on these edits
    // being made in this order.
    insertLayer(m, 1);
    m.at(2, 0, 1) = ownTile(3, 0);
    m.layerInfo[2].name = "renamed";
    m.layerInfo[2].visible = true;
    const std::string out = written(imported, m);

    tiled::Imported back;
    ASSERT_TRUE(importText(format, out, back, error)) << error << "\n" << out;
    // The map read back should equal the edited one except for the new layer's name, which the
    // editor's map does not set but the file has to.
    MapData expected = m;
    expected.layerInfo[1].name = "Layer 1";  // as the file names it
    // Shown in a half-transparent group, the layer is drawn at its opacity.
    expected.layerInfo[2].visible = true;
    for (formats::LayerInfo& i : expected.layerInfo) i.fileLayer = -1;
    for (formats::LayerInfo& i : back.map.layerInfo) i.fileLayer = -1;
    EXPECT_EQ(describe(back.map), describe(expected)) << out;

    // The new layer is a tile layer of the next id, between the two; the
    // objects, the image layer, the properties and tilesets are as they were.
    if (format == TMX) {
      // Tile 3 of the tileset starting at 1 is written as 4, in the third column of the first row.
      // The height is 3 because of the inserted row.
      EXPECT_NE(out.find("<layer id=\"7\" name=\"Layer 1\" width=\"3\" height=\"3\">\n  <data "
                         "encoding=\"csv\">\n0,0,4,\n"),
                std::string::npos)
          << out;
      // The new layer used up id 7, so the counter has to move on, or the next layer added would
      // get the same id.
      EXPECT_NE(out.find("nextlayerid=\"8\""), std::string::npos);
      EXPECT_LT(out.find("name=\"floor\""), out.find("name=\"Layer 1\""));
      // The new layer stands between a top-level layer and one inside a group; it is expected at
      // the top level, ahead of the group.
      EXPECT_LT(out.find("name=\"Layer 1\""), out.find("<group"));
      EXPECT_NE(out.find("<data encoding=\"base64\" compression=\"zlib\">"), std::string::npos);
      // The closing bracket directly after the height shows that the visible="0" the layer had is
      // gone.
      EXPECT_NE(out.find("name=\"renamed\" width=\"3\" height=\"3\">"), std::string::npos) << out;
      std::vector<std::string> before = canonXml(text), after = canonXml(out);
      // Keeps the lines no edit should touch. The map line is excluded by its start, because its
      // height and next id change although it contains "tile"; lines of plain layers match none of
      // the words.
      const auto objects = [](const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        for (const std::string& l : lines)
          if (l.compare(0, 4, "map ") != 0 &&
              (l.find("object") != std::string::npos || l.find("propert") != std::string::npos ||
               l.find("image") != std::string::npos || l.find("tile") != std::string::npos))
            kept.push_back(l);
        return kept;
      };
      EXPECT_EQ(objects(after), objects(before));
    } else {
      const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(out);
      const nlohmann::ordered_json was = nlohmann::ordered_json::parse(text);
      EXPECT_EQ(doc["nextlayerid"], 8);
      // Sky, floor, the new layer and the group; the inner layer is counted inside the group.
      ASSERT_EQ(doc["layers"].size(), 4u);
      EXPECT_EQ(doc["layers"][2]["name"], "Layer 1");
      EXPECT_EQ(doc["layers"][2]["id"], 7);
      EXPECT_EQ(doc["layers"][1]["compression"], "gzip");
      EXPECT_EQ(doc["layers"][0], was["layers"][0]);
      // The group moved from index 2 to 3 because of the new layer, but its object layer must be
      // unchanged.
      EXPECT_EQ(doc["layers"][3]["layers"][1], was["layers"][2]["layers"][1]);
      EXPECT_EQ(doc["properties"], was["properties"]);
      EXPECT_EQ(doc["tilesets"], was["tilesets"]);
    }

    // A deleted layer's element goes; the rest stays.
    MapData fewer = imported.map;
    // Starts from the untouched import, not from the map edited above, so the layer at 1 is the
    // inner one again.
    deleteLayer(fewer, 1);
    const std::string less = written(imported, fewer);
    EXPECT_EQ(less.find("inner"), std::string::npos);
    // The object layer shares its group with the deleted layer, so the group must not go along
    // with it.
    EXPECT_NE(less.find("things"), std::string::npos);
    ASSERT_TRUE(importText(format, less, back, error)) << error;
    EXPECT_EQ(back.map.layers, 1);
  }
}

TEST(TiledSaveBack, SolidsAndGroupsAreWrittenAsTheExportWritesThem) {
  // Our own export over the tiles folder, read back onto it.
  MapData map = MapData::empty(3, 2, 2);
  map.at(0, 0, 0) = ownTile(1, 0);
  // A solid on a cell without a tile, which has to survive on its own.
  map.at(1, 0, 0).solid = 1;
  map.groups.push_back({4, 1, 0, 0, 2, 1});
  const std::vector<tiled::SheetRef> refs = {{"tiles/tiles0.png", "tiles0", 64, 64}};
  for (tiled::Format format : {TMX, TMJ}) {
    SCOPED_TRACE(format == TMX ? "tmx" : "tmj");
    std::string text, error;
    ASSERT_TRUE(tiled::exportMap(format, formats::MapView::of(map), refs, 16, text, error));
    tiled::ImportOptions options;
    // The sheet is offered under its bare file name while the export names it inside a folder. The
    // import has to match the two and bring in no sheet of its own, or sheet numbers would change
    // on the way.
    options.sheets = {{"tiles0.png", 64, 64, ""}};
    tiled::Imported imported;
    ASSERT_TRUE(tiled::importMap(format, text, options, imported, error)) << error;
    ASSERT_TRUE(imported.sheets.empty());
    // With no edit, our own export comes back as it was written.
    if (format == TMX)
      EXPECT_EQ(written(imported, imported.map), text);
    else
      EXPECT_EQ(nlohmann::ordered_json::parse(written(imported, imported.map)),
                nlohmann::ordered_json::parse(text));

    // A solid on the other layer, one fewer on the first, another group.
    MapData m = imported.map;
    // This was the only solid on layer 0, while layer 1 had none, so one set of solids has to
    // vanish and another has to be created.
    m.at(1, 0, 0).solid = 0;
    m.at(2, 1, 1).solid = 1;
    m.at(2, 1, 1).number = 2;
    m.at(2, 1, 1).sheet = 0;
    m.groups[0].width = 3;
    m.groups.push_back({8, 0, 1, 1, 1, 1});
    const std::string out = written(imported, m);
    tiled::Imported back;
    ASSERT_TRUE(tiled::importMap(format, out, options, back, error)) << error << "\n" << out;
    for (formats::LayerInfo& i : m.layerInfo) i.fileLayer = -1;
    for (formats::LayerInfo& i : back.map.layerInfo) i.fileLayer = -1;
    EXPECT_EQ(describe(back.map), describe(m)) << out;
    // Nothing may be left behind for a layer whose last solid is gone.
    EXPECT_EQ(out.find("Solids 0"), std::string::npos) << out;
    EXPECT_NE(out.find("Solids 1"), std::string::npos);
  }
}

// A map of objects only opens with one empty layer standing in; written back
// while that layer is empty, the file is as it was; with a tile painted, the
// layer is written as a new tile layer.
TEST(TiledSaveBack, AMapWithoutTileLayersOpensWithAnEmptyLayerWrittenOnlyOncePainted) {
  // Laid out just as the writer leaves it, since the result is compared as text and not in
  // canonical form.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
      "orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" "
      "nextlayerid=\"3\" nextobjectid=\"2\">\n <tileset firstgid=\"1\" source=\"trees.tsx\"/>\n "
      "<objectgroup id=\"2\" name=\"things\">\n  <object id=\"1\" x=\"4\" y=\"5\"/>\n "
      "</objectgroup>\n</map>\n";
  tiled::Imported imported;
  std::string error;
  ASSERT_TRUE(importText(TMX, text, imported, error)) << error;
  ASSERT_EQ(imported.map.width, 3);
  ASSERT_EQ(imported.map.height, 2);
  ASSERT_EQ(imported.map.layers, 1);
  for (const formats::MapTile& t : imported.map.cells) EXPECT_LT(t.number, 0);
  EXPECT_EQ(written(imported, imported.map), text);
  MapData painted = imported.map;
  painted.at(1, 1, 0) = ownTile(2, 0);
  const std::string out = written(imported, painted);
  // The id is the map's nextlayerid, 3.
  EXPECT_NE(out.find("<layer id=\"3\""), std::string::npos) << out;
  tiled::Imported back;
  ASSERT_TRUE(importText(TMX, out, back, error)) << error << "\n" << out;
  EXPECT_EQ(back.map.at(1, 1, 0).number, 2);
  EXPECT_NE(out.find("<object id=\"1\" x=\"4\" y=\"5\"/>"), std::string::npos) << out;
}

TEST(TiledSaveBack, ATileOfASheetTheFileDoesNotNameIsRefused) {
  MapData map = MapData::empty(2, 1, 1);
  map.at(0, 0, 0) = ownTile(1, 0);
  std::string text, error;
  // Two sheets are offered to the export, but the map's single tile uses only sheet 0.
  ASSERT_TRUE(tiled::exportMap(TMX, formats::MapView::of(map),
                               {{"tiles0.png", "tiles0", 64, 64}, {"tiles1.png", "tiles1", 64, 64}},
                               16, text, error));
  tiled::ImportOptions options;
  // Both sheets are known to the import, so the refusal below comes from the file lacking a
  // tileset and not from an unknown sheet number.
  options.sheets = {{"tiles0.png", 64, 64, ""}, {"tiles1.png", 64, 64, ""}};
  tiled::Imported imported;
  ASSERT_TRUE(tiled::importMap(TMX, text, options, imported, error)) << error;
  MapData m = imported.map;
  m.at(1, 0, 0) = ownTile(2, 1);  // sheet 1 has no tileset in the file
  std::string out;
  // Called directly because written expects success. The error has to name the sheet, so a user
  // can tell which tile is at fault.
  EXPECT_FALSE(tiled::writeBack(imported.readBack, formats::MapView::of(m), 16, out, error));
  EXPECT_NE(error.find("tile sheet 1 is not one of the map file's tilesets"), std::string::npos)
      << error;
}

}  // namespace
