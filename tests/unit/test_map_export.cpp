// The pure parts of the map export: the banded renderer's bands and blending,
// the TMX/TMJ text and its escaping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/tile_raster.h"
#include "map/tiled_export.h"

namespace {

using formats::MapData;

formats::MapTile at(int number, int sheet, int solid = 0) {
  formats::MapTile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  t.solid = (uint8_t)solid;
  return t;
}

// Keeps every row it is handed, and the size of each band.
struct Collect : raster::RowSink {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> bands;
  bool start(uint32_t w, uint32_t h) override {
    width = w;
    height = h;
    return true;
  }
  bool rows(const uint8_t* rgba, uint32_t count) override {
    pixels.insert(pixels.end(), rgba, rgba + (size_t)count * width * 4);
    bands.push_back(count);
    return true;
  }
};

// A sheet of 2 x 2 tiles of 2 pixels, every pixel its own colour; the
// pixels of tile 3 are half transparent.
raster::SheetPixels sheet2x2() {
  raster::SheetPixels s;
  s.width = s.height = 4;
  for (int i = 0; i < 16; i++) {
    const bool half = i % 4 >= 2 && i / 4 >= 2;
    s.rgba.insert(s.rgba.end(),
                  {(uint8_t)(i * 15), (uint8_t)(255 - i * 15), 7, (uint8_t)(half ? 128 : 255)});
  }
  return s;
}

TEST(TileRaster, BandsOfAnySizeGiveTheSamePicture) {
  MapData map = MapData::empty(5, 7, 2);
  for (int row = 0; row < 7; row++)
    for (int col = 0; col < 5; col++) {
      map.at(col, row, 0) = at((col + row) % 4, 0);
      if (col == row) map.at(col, row, 1) = at(3, 0);
    }
  const std::vector<raster::SheetPixels> sheets = {sheet2x2()};
  std::string error;
  raster::Request whole;
  whole.tileSize = 2;
  whole.scale = 3;
  Collect one;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), sheets, whole, one, error)) << error;
  EXPECT_EQ(one.width, 30u);
  EXPECT_EQ(one.height, 42u);
  EXPECT_EQ(one.bands.size(), 1u);
  raster::Request small = whole;
  small.bandBytes = 1;  // one row of cells, then one picture row per band
  Collect many;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), sheets, small, many, error)) << error;
  EXPECT_EQ(many.pixels, one.pixels);
  EXPECT_GT(many.bands.size(), 7u);

  // Cell (1, 1): tile 3's half-transparent pixel over tile 2's opaque one.
  const uint8_t* p = one.pixels.data() + ((size_t)(2 * 3) * 30 + 2 * 3) * 4;
  const uint8_t* below = sheets[0].rgba.data() + (2 * 4 + 0) * 4;  // tile 2, top left
  const uint8_t* above = sheets[0].rgba.data() + (2 * 4 + 2) * 4;  // tile 3, top left
  EXPECT_EQ(p[3], 255);
  for (int c = 0; c < 3; c++) {
    EXPECT_NEAR(p[c], (above[c] * 128 + below[c] * 127) / 255.0, 1.0) << c;
  }
}

// Each layer is drawn at its opacity, as the peer renderer rounds it, and a
// hidden layer only when it is asked for by name.
TEST(TileRaster, LayersAreDrawnAtTheirOpacityAndHiddenOnesOnlyWhenListed) {
  const std::vector<raster::SheetPixels> sheets = {sheet2x2()};
  // Cell 0: opaque tile 0, over it opaque tile 1 at half opacity (what lies
  // below still shows), hidden tile 2 on top. Cell 1: tile 1 at half opacity
  // over nothing.
  MapData map = MapData::empty(2, 1, 3);
  map.at(0, 0, 0) = at(0, 0);
  map.at(0, 0, 1) = at(1, 0);
  map.at(0, 0, 2) = at(2, 0);
  map.at(1, 0, 1) = at(1, 0);
  map.layerInfo = {{}, {"half", true, 0.5}, {"hidden", false, 1.0}};
  raster::Request request;
  request.tileSize = 2;
  Collect c;
  std::string error;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), sheets, request, c, error)) << error;
  const uint32_t a = raster::layerAlpha(0.5);
  EXPECT_EQ(a, 127u);
  const uint8_t* below = sheets[0].rgba.data();      // tile 0, top left
  const uint8_t* above = sheets[0].rgba.data() + 8;  // tile 1, top left
  const uint8_t* over = c.pixels.data();
  const uint8_t* alone = c.pixels.data() + 2 * 4;
  EXPECT_EQ(over[3], 255);
  EXPECT_EQ(alone[3], a);
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(over[k], (above[k] * a + below[k] * (255 - a)) / 255.0, 1.0) << k;
    EXPECT_EQ(alone[k], above[k]) << k;
  }
  request.layers = {2};
  Collect hidden;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), sheets, request, hidden, error)) << error;
  EXPECT_EQ(hidden.pixels[3], 255);
  EXPECT_EQ(hidden.pixels[0], sheets[0].rgba[2 * 4 * 4]);  // tile 2, top left

  const struct {
    double opacity;
    uint32_t alpha;
  } alphas[] = {{0, 0},   {0.001, 0}, {0.49, 124}, {0.5, 127},       {0.75, 191},
                {1, 255}, {1.5, 255}, {-1, 0},     {std::nan(""), 0}};
  for (const auto& e : alphas) EXPECT_EQ(raster::layerAlpha(e.opacity), e.alpha) << e.opacity;
}

// The eight orientations of a 3 x 3 tile whose pixels are a..i, as the
// reference renderer draws them: the diagonal flip transposes first, then
// the horizontal and vertical flips mirror.
TEST(TileRaster, EachFlipTurnsTheTileAsTheReferenceRendererDoes) {
  raster::SheetPixels sheet;
  sheet.width = sheet.height = 3;
  for (int i = 0; i < 9; i++) sheet.rgba.insert(sheet.rgba.end(), {(uint8_t)('a' + i), 0, 0, 255});
  const char* const want[8] = {
      "abc/def/ghi",  // none
      "adg/beh/cfi",  // diagonal
      "ghi/def/abc",  // vertical
      "cfi/beh/adg",  // diagonal + vertical: a quarter turn anticlockwise
      "cba/fed/ihg",  // horizontal
      "gda/heb/ifc",  // diagonal + horizontal: a quarter turn clockwise
      "ihg/fed/cba",  // horizontal + vertical: a half turn
      "ifc/heb/gda",  // all three
  };
  MapData map = MapData::empty(8, 1, 1);
  for (int f = 0; f < 8; f++) {
    map.at(f, 0, 0) = at(0, 0);
    map.at(f, 0, 0).flip = (uint8_t)f;
  }
  raster::Request request;
  request.tileSize = 3;
  Collect c;
  std::string error;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), {sheet}, request, c, error)) << error;
  for (int f = 0; f < 8; f++) {
    std::string got;
    for (int y = 0; y < 3; y++) {
      if (y) got += '/';
      for (int x = 0; x < 3; x++) got += (char)c.pixels[((size_t)y * 24 + (size_t)(f * 3 + x)) * 4];
    }
    EXPECT_EQ(got, want[f]) << "flip " << f;
  }
}

TEST(TileRaster, WhereTheMapViewDrawsNothingThePictureIsEmpty) {
  raster::SheetPixels narrow;  // narrower than one tile
  narrow.width = 1;
  narrow.height = 4;
  narrow.rgba.assign(16, 255);
  const std::vector<raster::SheetPixels> sheets = {sheet2x2(), narrow};
  MapData map = MapData::empty(4, 1, 1);
  map.at(0, 0, 0) = at(4, 0);  // row 2 of a sheet with 2 rows
  map.at(1, 0, 0) = at(0, 1);
  map.at(2, 0, 0) = at(0, 2);  // no such sheet
  map.at(3, 0, 0) = at(0, 0, 1);
  map.at(3, 0, 0).number = -1;  // only solid
  raster::Request request;
  request.tileSize = 2;
  Collect c;
  std::string error;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), sheets, request, c, error));
  EXPECT_EQ(c.pixels, std::vector<uint8_t>(8 * 2 * 4, 0));

  request.layers = {1};
  EXPECT_FALSE(raster::render(formats::MapView::of(map), sheets, request, c, error));
  EXPECT_EQ(error, "the map has no layer 1 (its layers are 0 to 0)");
}

TEST(TiledText, EscapingKeepsQuotesAmpersandsAndNonAscii) {
  struct Case {
    std::string in, xml, json;
  };
  const Case cases[] = {
      {"tiles \"a\" & <b>'s", "tiles &quot;a&quot; &amp; &lt;b&gt;&apos;s",
       "tiles \\\"a\\\" & <b>'s"},
      {"f\xc3\xb6r\xc3\xa9t \xe6\xa3\xae \xf0\x9f\x8c\xb2",
       "f\xc3\xb6r\xc3\xa9t \xe6\xa3\xae \xf0\x9f\x8c\xb2",
       "f\xc3\xb6r\xc3\xa9t \xe6\xa3\xae \xf0\x9f\x8c\xb2"},
      {"a\\b\tc\n", "a\\b&#9;c&#10;", "a\\\\b\\tc\\n"},
      {std::string("x\x01y"), "", "x\\u0001y"},
  };
  for (const Case& c : cases) {
    std::string xml, json;
    EXPECT_EQ(tiled::escapeXml(c.in, xml), !c.xml.empty()) << c.in;
    if (!c.xml.empty()) {
      EXPECT_EQ(xml, c.xml);
    }
    ASSERT_TRUE(tiled::escapeJson(c.in, json)) << c.in;
    EXPECT_EQ(json, c.json);
  }
  // Not UTF-8: a lone continuation byte, an overlong form, a surrogate.
  for (const std::string bad : {"a\x80", "\xc0\xaf", "\xed\xa0\x80", "\xe6\xa3"}) {
    std::string out;
    EXPECT_FALSE(tiled::escapeXml(bad, out));
    EXPECT_FALSE(tiled::escapeJson(bad, out));
  }
}

TEST(TiledText, TilesetsLayersSolidsAndGroups) {
  // Sheet 1 is unused, sheet 2 has a partial last row (tile 2 lies in it).
  const std::vector<tiled::SheetRef> sheets = {{"../t/tiles0.png", "tiles0", 32, 16},
                                               {"t1.png", "tiles1", 16, 16},
                                               {"sub/a&b.png", "tiles2", 16, 40}};
  MapData map = MapData::empty(3, 1, 2);
  map.at(0, 0, 0) = at(1, 0);
  map.at(1, 0, 0) = at(2, 2);  // in the partial row: empty
  map.at(2, 0, 0) = at(1, 2);
  map.at(2, 0, 1) = at(9, 0);  // beyond sheet 0: empty
  map.at(1, 0, 1).solid = 1;
  map.groups.push_back({6, 1, 1, 0, 2, 1});
  std::string text, error;
  ASSERT_TRUE(
      tiled::exportMap(tiled::Format::TMX, formats::MapView::of(map), sheets, 16, text, error));
  for (const char* part : {
           "<tileset firstgid=\"1\" name=\"tiles0\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"2\" columns=\"2\">",
           "<image source=\"../t/tiles0.png\" trans=\"ff00ff\" width=\"32\" height=\"16\"/>",
           "<tileset firstgid=\"3\" name=\"tiles2\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"2\" columns=\"1\">",
           "source=\"sub/a&amp;b.png\"",
           "name=\"Layer 0\" width=\"3\" height=\"1\">\n  <data encoding=\"csv\">\n2,0,4\n",
           "name=\"Layer 1\" width=\"3\" height=\"1\">\n  <data encoding=\"csv\">\n0,0,0\n",
           "name=\"Solids 1\" width=\"3\" height=\"1\" visible=\"0\">\n  <data "
           "encoding=\"csv\">\n0,1,0\n",
           "<objectgroup id=\"4\" name=\"Groups\">\n  <object id=\"1\" x=\"16\" y=\"0\" "
           "width=\"32\" height=\"16\">",
           "<property name=\"type\" type=\"int\" value=\"6\"/>",
           "<property name=\"layer\" type=\"int\" value=\"1\"/>",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  }
  EXPECT_EQ(text.find("tiles1"), std::string::npos);

  ASSERT_TRUE(
      tiled::exportMap(tiled::Format::TMJ, formats::MapView::of(map), sheets, 16, text, error));
  for (const char* part :
       {"\"image\":\"sub/a&b.png\"", "\"transparentcolor\":\"#ff00ff\"", "\"name\":\"Solids 1\"",
        "\"visible\":false,\n    \"data\":[0,1,0] }", "\"name\":\"Layer 0\"", "\"data\":[2,0,4] }",
        "{ \"name\":\"type\", \"type\":\"int\", \"value\":6 }"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  }

  // Solids alone bring in sheet 0 to mark them with, when it has a tile.
  MapData solidsOnly = MapData::empty(1, 1, 1);
  solidsOnly.at(0, 0, 0).solid = 1;
  ASSERT_TRUE(tiled::exportMap(tiled::Format::TMX, formats::MapView::of(solidsOnly), sheets, 16,
                               text, error));
  EXPECT_NE(text.find("name=\"tiles0\""), std::string::npos);
  EXPECT_FALSE(tiled::exportMap(tiled::Format::TMX, formats::MapView::of(solidsOnly),
                                {{"x.png", "x", 8, 8}}, 16, text, error));
  EXPECT_NE(error.find("sheet 0"), std::string::npos);
}

// The export writes an opacity as the shortest text that reads back as it, and
// an unnamed layer by its place.
TEST(TiledText, LayersWithTheirNamesVisibilityAndOpacity) {
  MapData m = MapData::empty(1, 1, 3);
  m.layerInfo = {{"", true, 1.0}, {"fog", false, 0.49}};
  const std::vector<tiled::SheetRef> refs = {{"tiles0.png", "a", 64, 48}};
  std::string tmx, tmj, error;
  ASSERT_TRUE(tiled::exportMap(tiled::Format::TMX, formats::MapView::of(m), refs, 16, tmx, error))
      << error;
  ASSERT_TRUE(tiled::exportMap(tiled::Format::TMJ, formats::MapView::of(m), refs, 16, tmj, error))
      << error;
  EXPECT_NE(tmx.find("name=\"Layer 0\" width=\"1\" height=\"1\">"), std::string::npos) << tmx;
  EXPECT_NE(tmx.find("name=\"fog\" width=\"1\" height=\"1\" visible=\"0\" opacity=\"0.49\">"),
            std::string::npos)
      << tmx;
  EXPECT_NE(tmx.find("name=\"Layer 2\""), std::string::npos) << tmx;
  EXPECT_NE(tmj.find("\"name\":\"fog\", \"x\":0, \"y\":0, \"width\":1, \"height\":1, "
                     "\"opacity\":0.49, \"visible\":false"),
            std::string::npos)
      << tmj;
  m.layerInfo[1].name = "bad \x01 name";
  EXPECT_FALSE(tiled::exportMap(tiled::Format::TMX, formats::MapView::of(m), refs, 16, tmx, error));
  EXPECT_EQ(error, "the name of layer 1 is not text that the file can hold");
}

}  // namespace
