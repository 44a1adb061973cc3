// orvel --render on real files: the picture against the tiles' own pixels,
// and the failures that must leave no picture behind.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "cli/headless_render.h"
#include "cli/png_rows.h"
#include "formats_helpers.h"
#include "map/map_data.h"
#include "map/map_formats.h"

namespace {

using formats::MapData;
using formats_test::Bytes;

constexpr int T = 4;  // tile size of the fixture sheets

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> px;  // 0xRRGGBBAA
  uint32_t at(int x, int y) const { return px[(size_t)y * (size_t)width + (size_t)x]; }
};

// A sheet of cols x rows tiles: every pixel its own opaque colour, except the
// magenta pixels `magenta` says are magenta.
template <typename Magenta>
Image makeSheet(int cols, int rows, int seed, Magenta magenta) {
  Image img;
  img.width = cols * T;
  img.height = rows * T;
  for (int y = 0; y < img.height; y++) {
    for (int x = 0; x < img.width; x++) {
      const uint32_t rgb = magenta(x, y) ? 0xff00ffu
                                         : ((uint32_t)(x * 20 + seed) << 16) |
                                               ((uint32_t)(y * 20) << 8) | (uint32_t)(seed * 3);
      img.px.push_back(rgb << 8 | 0xff);
    }
  }
  return img;
}

void savePng(const Image& img, const std::string& path) {
  ALLEGRO_BITMAP* bmp = al_create_bitmap(img.width, img.height);
  ASSERT_NE(bmp, nullptr);
  ALLEGRO_LOCKED_REGION* r =
      al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  for (int y = 0; y < img.height; y++) {
    uint8_t* row = (uint8_t*)r->data + (ptrdiff_t)y * r->pitch;
    for (int x = 0; x < img.width; x++) {
      const uint32_t p = img.at(x, y);
      row[x * 4] = (uint8_t)(p >> 24);
      row[x * 4 + 1] = (uint8_t)(p >> 16);
      row[x * 4 + 2] = (uint8_t)(p >> 8);
      row[x * 4 + 3] = (uint8_t)p;
    }
  }
  al_unlock_bitmap(bmp);
  ASSERT_TRUE(al_save_bitmap(path.c_str(), bmp));
  al_destroy_bitmap(bmp);
}

Image loadPng(const std::string& path) {
  Image img;
  ALLEGRO_BITMAP* bmp = al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
  EXPECT_NE(bmp, nullptr) << path;
  if (!bmp) return img;
  img.width = al_get_bitmap_width(bmp);
  img.height = al_get_bitmap_height(bmp);
  ALLEGRO_LOCKED_REGION* r =
      al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < img.height; y++) {
    const uint8_t* row = (const uint8_t*)r->data + (ptrdiff_t)y * r->pitch;
    for (int x = 0; x < img.width; x++) {
      const uint8_t* p = row + x * 4;
      img.px.push_back((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]);
    }
  }
  al_unlock_bitmap(bmp);
  al_destroy_bitmap(bmp);
  return img;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    char pattern[] = "/tmp/orvel-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    mkdir(path("tiles").c_str(), 0755);
    // Sheet 0: 3 x 2 tiles; tile 1 has a magenta corner pixel, tile 2 is all
    // magenta. Sheet 1: 2 x 3 tiles, a different grid for the same numbers.
    sheets.push_back(makeSheet(3, 2, 1, [](int x, int y) {
      return (x / T == 1 && y / T == 0 && x % T == 0 && y % T == 0) || (x / T == 2 && y / T == 0);
    }));
    sheets.push_back(makeSheet(2, 3, 7, [](int, int) { return false; }));
    savePng(sheets[0], path("tiles/tiles0.png"));
    savePng(sheets[1], path("tiles/tiles1.png"));
  }
  void TearDown() override {
    std::string cleanup = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cleanup.c_str()), 0);
  }

  std::string path(const std::string& name) { return dir + "/" + name; }

  void writeMap(const MapData& map, const std::string& name, int layout = formats::LAYOUT_DUNE) {
    Bytes bytes;
    ASSERT_TRUE(formats::writeMap(layout, map, formats_test::context(true, 3), bytes));
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }

  // Runs "orvel --render ARGS", or the command args[0] names when it is
  // "--render" or "--convert"; keeps stderr.
  int run(std::vector<std::string> args) {
    const bool named = !args.empty() && (args[0] == "--render" || args[0] == "--convert");
    if (!named) args.insert(args.begin(), "--render");
    args.insert(args.begin(), "orvel");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    testing::internal::CaptureStderr();
    const int status = args[1] == "--convert" ? run_convert((int)argv.size(), argv.data())
                                              : run_render((int)argv.size(), argv.data());
    errors = testing::internal::GetCapturedStderr();
    return status;
  }

  // What the picture must hold at (x, y): the listed layers' tile pixels,
  // bottom first, each opaque pixel covering what lies below, computed
  // straight from the sheets (tile n of a sheet at column n % columns and
  // row n / columns of that sheet's grid).
  uint32_t expected(const MapData& map, const std::vector<int>& layers, int scale, int x, int y) {
    const int col = x / scale / T, row = y / scale / T;
    const int px = x / scale % T, py = y / scale % T;
    uint32_t out = 0;
    for (int l : layers) {
      const formats::MapTile& t = map.at(col, row, l);
      if (t.number < 0) continue;
      const Image& s = sheets[(size_t)t.sheet];
      const int cols = s.width / T;
      const uint32_t p = s.at(t.number % cols * T + px, t.number / cols * T + py);
      if (p != 0xff00ffffu) out = p;
    }
    return out;
  }

  void expectPicture(const MapData& map, const std::vector<int>& layers, int scale,
                     const std::string& file) {
    const Image got = loadPng(file);
    ASSERT_EQ(got.width, map.width * T * scale);
    ASSERT_EQ(got.height, map.height * T * scale);
    int wrong = 0;
    for (int y = 0; y < got.height && wrong < 5; y++) {
      for (int x = 0; x < got.width && wrong < 5; x++) {
        const uint32_t want = expected(map, layers, scale, x, y);
        if (got.at(x, y) != want) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got.at(x, y)
                        << " instead of " << want;
          wrong++;
        }
      }
    }
  }

  std::string dir;
  std::string errors;
  std::vector<Image> sheets;
};

formats::MapTile at(int number, int sheet) {
  formats::MapTile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  return t;
}

// 4 x 3 cells, 3 layers: layer 0 sheet 0 everywhere but one empty cell,
// layer 1 sheet 1 tiles (number 5 is its last row and column) and sheet 0's
// magenta-cornered and all-magenta tiles over layer 0, layer 2 covering a cell
// so that leaving it out shows.
MapData fixtureMap() {
  MapData map = MapData::empty(4, 3, 3);
  for (int row = 0; row < 3; row++)
    for (int col = 0; col < 4; col++) map.at(col, row, 0) = at((col + row * 4) % 6, 0);
  map.at(3, 2, 0) = formats::MapTile();  // (3, 2) stays empty on every layer
  map.at(0, 0, 1) = at(5, 1);
  map.at(1, 1, 1) = at(1, 0);  // transparent corner shows layer 0
  map.at(2, 1, 1) = at(2, 0);  // a wholly transparent tile
  map.at(3, 0, 1) = at(2, 1);
  map.at(0, 2, 2) = at(3, 1);
  map.at(0, 2, 0).solid = 1;  // solids never show
  return map;
}

TEST_F(RenderCommand, ThePictureHoldsTheTilesOwnPixels) {
  const MapData map = fixtureMap();
  writeMap(map, "m.dune");
  const std::vector<std::string> base = {"--from",      "dune",       "-tiles",
                                         path("tiles"), "-tile_size", "4"};
  struct Case {
    std::vector<std::string> extra;
    std::vector<int> layers;
    int scale;
  };
  const Case cases[] = {
      {{}, {0, 1, 2}, 1},
      {{"--layers", "1,0"}, {0, 1}, 1},  // listed in any order, drawn bottom first
      {{"--scale", "3"}, {0, 1, 2}, 3},
      {{"--layers", "2", "--scale", "10"}, {2}, 10},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(path("m.dune"));
    args.push_back(path("out.png"));
    SCOPED_TRACE(testing::PrintToString(args));
    ASSERT_EQ(run(args), 0) << errors;
    EXPECT_EQ(errors, "");
    expectPicture(map, c.layers, c.scale, path("out.png"));
  }
}

TEST_F(RenderCommand, AMapOfManyBandsComesOutWhole) {
  // 1300 cells wide at 4 pixels and scale 3: one row of cells is 1300 * 48 *
  // 12 * 4 bytes, so the picture passes through many bands.
  MapData map = MapData::empty(1300, 30, 2);
  for (int row = 0; row < map.height; row++)
    for (int col = 0; col < map.width; col++) {
      map.at(col, row, 0) = at((col * 7 + row) % 6, 0);
      if ((col + row) % 3 == 0) map.at(col, row, 1) = at((col + row) % 6, 1);
    }
  writeMap(map, "wide.dune");
  ASSERT_EQ(run({"--from", "dune", "-tiles", path("tiles"), "-tile_size", "4", "--scale", "3",
                 path("wide.dune"), path("wide.png")}),
            0)
      << errors;
  expectPicture(map, {0, 1}, 3, path("wide.png"));
}

TEST_F(RenderCommand, BadInputIsReportedAndWritesNoPicture) {
  writeMap(fixtureMap(), "m.dune");
  mkdir(path("empty").c_str(), 0755);
  mkdir(path("broken").c_str(), 0755);
  std::ofstream(path("broken/tiles0.png")) << "not a picture";
  std::ofstream(path("old.png")) << "old";
  struct Case {
    std::vector<std::string> args;
    std::string message;
    std::string target;
  };
  const std::string tiles = path("tiles"), map = path("m.dune");
  const Case cases[] = {
      {{"-tiles", tiles, path("missing.dune"), path("a.png")},
       "orvel: " + path("missing.dune") + ": Error opening file!\n",
       path("a.png")},
      {{"-tiles", path("nowhere"), map, path("a.png")},
       path("nowhere") + ": no tile sheet (tiles*.tga or tiles*.png) could be found there\n",
       path("a.png")},
      {{"-tiles", path("empty"), map, path("a.png")}, "could be found there\n", path("a.png")},
      {{"-tiles", path("broken"), map, path("a.png")},
       "the tile sheet " + path("broken") + "/tiles0.png cannot be read\n",
       path("a.png")},
      {{"-tiles", tiles, "--layers", "0,3", map, path("a.png")},
       "the map has no layer 3 (its layers are 0 to 2)\n",
       path("a.png")},
      {{"-tiles", tiles, map, path("no-folder/a.png")},
       path("no-folder/a.png") + ": File could not be saved at this location!\n",
       path("no-folder/a.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--from", "dune", "-tile_size", "4"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    if (c.target == path("old.png")) {
      EXPECT_EQ(formats_test::fileBytes(c.target), (Bytes{'o', 'l', 'd'}));
    } else {
      EXPECT_FALSE(exists(c.target));
    }
  }
  EXPECT_FALSE(exists(path("no-folder")));
  // No temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

TEST_F(RenderCommand, TmxAndTmjExportsThatCannotBeWrittenLeaveNothing) {
  writeMap(fixtureMap(), "m.dune");
  std::ofstream(path("old.tmx")) << "old";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string tiles = path("tiles"), map = path("m.dune");
  const Case cases[] = {
      {{"-tiles", path("nowhere"), "--to", "tmx", map, path("old.tmx")}, "no tile sheet"},
      {{"-tiles", tiles, "--to", "tmj", path("missing"), path("old.tmx")}, "Error opening file!"},
      {{"-tiles", tiles, "--to", "tmx", map, path("no-folder/a.tmx")},
       path("no-folder/a.tmx") + ": File could not be saved at this location!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"orvel", "--convert", "--from", "dune", "-tile_size", "4"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_convert((int)argv.size(), argv.data()), 1);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(formats_test::fileBytes(path("old.tmx")), (Bytes{'o', 'l', 'd'}));
  }
  EXPECT_FALSE(exists(path("no-folder")));
}

// A target named .tmx, .tmj or .json is written in that format without
// --to, and a source so named is read as one: the map comes back byte for
// byte, draws as before, and a refused file writes nothing.
TEST_F(RenderCommand, TmxAndTmjFilesFollowTheirNamesBothWays) {
  const MapData map = fixtureMap();
  writeMap(map, "m.dune");
  const Bytes original = formats_test::fileBytes(path("m.dune"));
  const std::string tiles = path("tiles");
  const struct {
    const char* name;
    char first;
  } targets[] = {{"out.tmx", '<'}, {"out.tmj", '{'}, {"out.json", '{'}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(run({"--convert", "--from", "dune", "-tile_size", "4", "-tiles", tiles,
                   path("m.dune"), path(t.name)}),
              0)
        << errors;
    const Bytes text = formats_test::fileBytes(path(t.name));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], t.first);
    // Back without --from: the name says what it is; the map brings its tile size.
    ASSERT_EQ(run({"--convert", "-tiles", tiles, "--to", "dune", path(t.name), path("back")}), 0)
        << errors;
    EXPECT_EQ(formats_test::fileBytes(path("back")), original);
    ASSERT_EQ(run({"-tiles", tiles, path(t.name), path("out.png")}), 0) << errors;
    EXPECT_EQ(errors, "");
    expectPicture(map, {0, 1, 2}, 1, path("out.png"));
  }
  // --from names the format whatever the file is called.
  std::filesystem::copy_file(path("out.tmj"), path("plain.txt"));
  ASSERT_EQ(run({"--convert", "--from", "tmj", "-tiles", tiles, "--to", "dune", path("plain.txt"),
                 path("back2")}),
            0)
      << errors;
  EXPECT_EQ(formats_test::fileBytes(path("back2")), original);

  // A refused file: status 1, the place and the reason, nothing written.
  std::ofstream(path("bad.tmx")) << "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" "
                                    "tilewidth=\"4\" tileheight=\"4\">\n<layer name=\"a\" "
                                    "width=\"1\" height=\"1\"><data encoding=\"csv\">"
                                    "268435457</data></layer></map>";
  EXPECT_EQ(run({"--convert", "-tiles", tiles, path("bad.tmx"), path("bad.wm2")}), 1);
  EXPECT_EQ(errors, "orvel: " + path("bad.tmx") +
                        ": line 2: layer \"a\", column 0, row 0: the tile is turned by 120 "
                        "degrees, which only hexagonal maps can do\n");
  EXPECT_FALSE(exists(path("bad.wm2")));
}

// A TMX map's flipped tiles are drawn turned by --render, kept by a TMX
// conversion, and written unturned into a layout with a note of how many
// cells lost their flip.
TEST_F(RenderCommand, FlippedTilesAreKeptInTmxAndNotedWhenALayoutLosesThem) {
  const std::string tiles = path("tiles");
  // Id 4 (sheet 0's row 1, column 0) flipped horizontally, vertically and
  // diagonally (0x80000004, 0x40000004, 0x20000004), and one plain.
  std::ofstream(path("f.tmx"))
      << "<map orientation=\"orthogonal\" width=\"4\" height=\"1\" tilewidth=\"4\" "
         "tileheight=\"4\">\n<tileset firstgid=\"1\" name=\"s\" tilewidth=\"4\" "
         "tileheight=\"4\"><image source=\"tiles/tiles0.png\"/></tileset>\n<layer name=\"a\" "
         "width=\"4\" height=\"1\"><data encoding=\"csv\">2147483652,1073741828,536870916,4"
         "</data></layer></map>";
  ASSERT_EQ(run({"-tiles", tiles, path("f.tmx"), path("f.png")}), 0) << errors;
  const Image picture = loadPng(path("f.png"));
  ASSERT_EQ(picture.width, 4 * T);
  const Image& s = sheets[0];
  for (int y = 0; y < T; y++)
    for (int x = 0; x < T; x++) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(picture.at(x, y), s.at(T - 1 - x, T + y));      // horizontal
      EXPECT_EQ(picture.at(T + x, y), s.at(x, T + T - 1 - y));  // vertical
      EXPECT_EQ(picture.at(2 * T + x, y), s.at(y, T + x));      // diagonal
      EXPECT_EQ(picture.at(3 * T + x, y), s.at(x, T + y));      // unturned
    }
  ASSERT_EQ(run({"--convert", "-tiles", tiles, path("f.tmx"), path("g.tmx")}), 0) << errors;
  EXPECT_EQ(errors, "");
  const Bytes text = formats_test::fileBytes(path("g.tmx"));
  EXPECT_NE(std::string(text.begin(), text.end()).find("2147483652,1073741828,536870916,4"),
            std::string::npos);
  ASSERT_EQ(run({"--convert", "-tiles", tiles, path("f.tmx"), path("f.wm2")}), 0) << errors;
  EXPECT_EQ(errors, "orvel: note: " + path("f.wm2") +
                        ": 3 cells hold flipped or rotated tiles, which the wm2 layout cannot "
                        "keep: they are written unturned\n");
  ASSERT_EQ(run({"--convert", "-tiles", tiles, "-tile_size", "4", path("f.wm2"), path("h.tmx")}), 0)
      << errors;
  const Bytes back = formats_test::fileBytes(path("h.tmx"));
  EXPECT_NE(std::string(back.begin(), back.end()).find("4,4,4,4"), std::string::npos);
}

// Every file and folder under `root` with its bytes ("/" for a folder).
std::map<std::string, std::string> tree(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string rel = std::filesystem::relative(e.path(), root).string();
    const Bytes bytes = e.is_directory() ? Bytes() : formats_test::fileBytes(e.path());
    out[rel] = e.is_directory() ? "/" : std::string(bytes.begin(), bytes.end());
  }
  return out;
}

// The headless commands write their output and nothing else: the settings
// folder, its tmptiles folder (which the editor copies its sheets into) and
// the settings file are left exactly as they were, or not made at all.
TEST_F(RenderCommand, HeadlessCommandsWriteNothingButTheirOutput) {
  writeMap(fixtureMap(), "m.dune");
  writeMap(fixtureMap(), "m.wm2", formats::LAYOUT_WM2);
  const std::string home = path("home"), config = home + "/config";
  const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string tiles = path("tiles");
  const std::vector<std::vector<std::string>> commands = {
      {"--render", "--from", "dune", "-tiles", tiles, "-tile_size", "4", path("m.dune"),
       path("out.png")},
      {"--convert", "-tiles", tiles, "-tile_size", "4", path("m.wm2"), path("out/area")},
      {"--convert", "--from", "dune", "--to", "tmx", "-tiles", tiles, "-tile_size", "4",
       path("m.dune"), path("out.tmx")},
  };
  mkdir(path("out").c_str(), 0755);
  for (bool settingsFolder : {true, false}) {
    SCOPED_TRACE(settingsFolder ? "with a settings folder" : "without one");
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    if (settingsFolder) {
      std::filesystem::create_directories(config + "/Quillmoor/Orvel/tmptiles");
      std::ofstream(config + "/Quillmoor/Orvel/tmptiles/tiles0.png") << "an older copy";
      std::ofstream(config + "/Quillmoor/Orvel/config.txt") << "tile_size=8\n";
    }
    const auto before = tree(home);
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0]);
      EXPECT_EQ(run(command), 0) << errors;
      EXPECT_EQ(tree(home), before);
    }
  }
  EXPECT_TRUE(exists(path("out.png")) && exists(path("out/area")) && exists(path("out.tmx")));
  setenv("HOME", oldHome.c_str(), 1);
}

// Every command line either command cannot use ends with status 2, the
// reason and one usage line on stderr, and writes nothing.
TEST_F(RenderCommand, UsageErrorsOfBothCommandsEndWithStatus2AndAUsageLine) {
  const std::string renderUsage =
      "usage: orvel --render [options] MAP OUT.png (see orvel --help)\n";
  const std::string convertUsage = "usage: orvel --convert [options] SRC DST (see orvel --help)\n";
  const std::string a = path("a.dune"), out = path("out.png");
  writeMap(fixtureMap(), "a.dune");
  const std::string scale = "--scale needs a whole number from 1 to 10";
  const std::string tileSize = "-tile_size needs a whole number from 1 to 256";
  const std::string from = "--from needs one of wm2, kelp, rook, dune, tmx, tmj";
  const std::string renderFiles = "give one map and one PNG file to write";
  const std::string convertFiles = "give one source map and one target map";
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"--render", "--from", "foo", a, out}, from},
      {{"--render", "--from"}, from},
      {{"--render", "--scale", "x", a, out}, scale},
      {{"--render", "--scale", "0", a, out}, scale},
      {{"--render", "--scale", "11", a, out}, scale},
      {{"--render", a, out, "--scale"}, scale},
      {{"--render", "--layers", "1,x", a, out},
       "--layers needs layer numbers separated by "
       "commas, such as 0,2"},
      {{"--render", "-tile_size", "0", a, out}, tileSize},
      {{"--render", "-tiles"}, "-tiles needs a folder"},
      {{"--render", "--to", "tmx", a, out}, "unknown option \"--to\""},
      {{"--render"}, renderFiles},
      {{"--render", a}, renderFiles},
      {{"--render", a, out, "extra"}, renderFiles},
      {{"--convert"}, convertFiles},
      {{"--convert", a}, convertFiles},
      {{"--convert", a, out, "extra"}, convertFiles},
      {{"--convert", "--from", "xml", a, out}, from},
      {{"--convert", "--to"}, "--to needs one of wm2, kelp, rook, dune, tmx, tmj"},
      {{"--convert", "-tile_size", "257", a, out}, tileSize},
      {{"--convert", "-tile_size", "1000000000", a, out}, tileSize},
      {{"--convert", "--scale", "2", a, out}, "unknown option \"--scale\""},
      {{"--convert", "--bogus", a, out}, "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(errors,
              "orvel: " + c.reason + "\n" + (c.args[0] == "--render" ? renderUsage : convertUsage));
    EXPECT_FALSE(exists(out));
  }
}

// A picture wider or taller than the PNG writer takes is refused before
// anything is drawn, with its size and the limit and no word from libpng;
// a picture at the limit is written.
TEST_F(RenderCommand, APictureThePngWriterCannotTakeIsRefusedBeforeDrawing) {
  const PngSizeLimits limits = png_size_limits();
  ASSERT_GT(limits.width, 60000u);
  ASSERT_LE(limits.width, 0x7fffffffu);
  ASSERT_LE(limits.height, 0x7fffffffu);
  std::ofstream(path("old.png")) << "old";
  const std::string tiles = path("tiles");
  const std::string limitW = std::to_string(limits.width), limitH = std::to_string(limits.height);
  struct Case {
    int columns, rows, tileSize, scale;
    std::string message;
  };
  const Case cases[] = {
      {65535, 1, 256, 1,
       "the picture would be 16776960 pixels wide (65535 columns of 256-pixel tiles at scale "
       "1), but a PNG picture is written at most " +
           limitW + " pixels wide"},
      {1, 65535, 16, 1,
       "the picture would be 1048560 pixels high (65535 rows of 16-pixel tiles at scale 1), but "
       "a PNG picture is written at most " +
           limitH + " pixels high"},
      {(int)limits.width / 160 + 1, 1, 16, 10,
       "the picture would be " + std::to_string(((int)limits.width / 160 + 1) * 160) +
           " pixels wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    MapData map = MapData::empty(c.columns, c.rows, 1);
    map.at(0, 0, 0) = at(0, 0);
    writeMap(map, "big.dune");
    EXPECT_EQ(run({"--from", "dune", "-tiles", tiles, "-tile_size", std::to_string(c.tileSize),
                   "--scale", std::to_string(c.scale), path("big.dune"), path("old.png")}),
              1);
    EXPECT_EQ(errors.rfind("orvel: " + path("big.dune") + ": " + c.message, 0), 0u) << errors;
    EXPECT_EQ(errors.find("libpng"), std::string::npos) << errors;
    EXPECT_EQ(formats_test::fileBytes(path("old.png")), (Bytes{'o', 'l', 'd'}));
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  // Exactly as wide as the limit: written, and its header says so.
  const int columns = (int)limits.width / 16;
  ASSERT_EQ((uint32_t)columns * 16, limits.width);
  MapData map = MapData::empty(columns, 1, 1);
  map.at(columns - 1, 0, 0) = at(0, 0);
  writeMap(map, "wide.dune");
  ASSERT_EQ(run({"--from", "dune", "-tiles", tiles, "-tile_size", "16", path("wide.dune"),
                 path("wide.png")}),
            0)
      << errors;
  const Bytes png = formats_test::fileBytes(path("wide.png"));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ((uint32_t)png[16] << 24 | (uint32_t)png[17] << 16 | (uint32_t)png[18] << 8 | png[19],
            limits.width);
}

// Without -tile_size a map is read at its layout's tile size; when that is
// not the usual 16 (kelp: 12), a note says so, whenever the tiles matter. A
// TMX or TMJ file keeps the size it is written with, so writing one notes
// every fallback, the usual 16 too.
TEST_F(RenderCommand, ALayoutsOwnTileSizeIsNoted) {
  MapData map = MapData::empty(1, 1, 1);
  map.at(0, 0, 0) = at(0, 0);
  writeMap(map, "k.map", formats::LAYOUT_KELP);
  writeMap(map, "k.bin", formats::LAYOUT_KELP);
  writeMap(map, "w.wm2", formats::LAYOUT_WM2);
  writeMap(map, "w.map", formats::LAYOUT_WM2);  // wm2 by its first bytes
  const std::string tiles = path("tiles");
  const auto note = [](const std::string& file) {
    return "orvel: note: " + file +
           " is read as kelp with 12-pixel tiles (the layout's default); give -tile_size N for "
           "other tiles\n";
  };
  const auto written = [](const std::string& file, int size, const std::string& layout) {
    return "orvel: note: " + file + " is written with " + std::to_string(size) +
           "-pixel tiles (the " + layout +
           " layout's default); give -tile_size N for other "
           "tiles\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string errors;
  };
  const Case cases[] = {
      {{"--render", "-tiles", tiles, path("k.map"), path("k.png")}, note(path("k.map"))},
      {{"--render", "-tiles", tiles, "--from", "kelp", path("k.bin"), path("k.png")},
       note(path("k.bin"))},
      {{"--convert", "-tiles", tiles, path("k.map"), path("area")}, note(path("k.map"))},
      {{"--convert", "-tiles", tiles, "--to", "tmj", path("k.map"), path("k.tmj")},
       written(path("k.tmj"), 12, "kelp")},
      {{"--convert", "-tiles", tiles, path("w.wm2"), path("w.tmx")},
       written(path("w.tmx"), 16, "wm2")},
      {{"--convert", "-tiles", tiles, "-tile_size", "16", path("w.wm2"), path("w.tmx")}, ""},
      // Given a size, or a layout of the usual size: no note.
      {{"--render", "-tiles", tiles, "-tile_size", "4", path("k.map"), path("k.png")}, ""},
      {{"--render", "-tiles", tiles, path("w.wm2"), path("w.png")}, ""},
      {{"--render", "-tiles", tiles, path("w.map"), path("w.png")}, ""},
      // The tiles do not matter between two layouts of sheet positions.
      {{"--convert", "-tiles", tiles, path("k.map"), path("k.wm2")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(run(c.args), 0) << errors;
    EXPECT_EQ(errors, c.errors);
  }
  // The picture of the kelp map is drawn with 12-pixel tiles.
  EXPECT_EQ(run({"-tiles", tiles, path("k.map"), path("k.png")}), 0);
  EXPECT_EQ(loadPng(path("k.png")).width, 12);
  // The wm2 map named .map is drawn with wm2's 16-pixel tiles.
  EXPECT_EQ(loadPng(path("w.png")).width, 16);
}

}  // namespace
