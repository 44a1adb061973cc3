// orvel --convert: map conversion without a window, on real files.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "formats_helpers.h"
#include "map/map_data.h"
#include "map/map_formats.h"

namespace {

using formats::MapData;
using formats::MapTile;
using formats_test::Bytes;

using formats_test::context;
using formats_test::fileBytes;
using formats_test::sourceDir;
using formats_test::tile;

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// True for a folder as well as a file, so it also shows that the converter created no missing
// folder on the way to a target.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A 2 x 2 map of 2 layers whose tiles sit at sheet positions (3, 2), (0, 1)
// and (7, 0) of a 16-tile-wide sheet, with one solid cell and one group.
MapData positionsMap() {
  // Each number agrees with its position at 16 tiles per row: 35 is 3 + 2 * 16, 16 is 0 + 1 * 16
  // and 7 is 7 + 0 * 16. Tests with a sheet of another width must expect the same positions but
  // other numbers. The cells not set here stay empty.
  MapData map = MapData::empty(2, 2, 2);
  map.at(0, 0, 0) = tile(35, 0, 1, 3, 2);
  map.at(1, 0, 1) = tile(16, 0, 0, 0, 1);
  map.at(0, 1, 0) = tile(7, 0, 0, 7, 0);
  map.groups.push_back({9, 0, 0, 0, 1, 1});
  return map;
}

// Gives each test its own scratch folder and runs the converter in-process, as the command line
// would. A test writes its input there, calls run(), then checks the returned status, the text in
// `errors` and the bytes of the target.
class Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/orvel-convert-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Keep the settings folder that sheet loading names inside the scratch folder.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  void TearDown() override {
    std::string cleanup = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cleanup.c_str()), 0);
  }

  std::string path(const std::string& name) { return dir + "/" + name; }

  // Runs the converter with `args` after "orvel --convert"; keeps stderr.
  int run(std::vector<std::string> args) {
    // `args` is a copy, so the program name and the command can go in front without changing the
    // caller's list.
    args.insert(args.begin(), {"orvel", "--convert"});
    // The pointers refer to the characters inside `args`, so `args` must not be changed or resized
    // between here and the end of the call.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    testing::internal::CaptureStderr();
    int status = run_convert((int)argv.size(), argv.data());
    // Replaced by every run, so `errors` holds the output of the latest run only; check it before
    // calling run() again.
    errors = testing::internal::GetCapturedStderr();
    return status;
  }

  // A failed read is recorded with the reader's message, but the test goes on with whatever `map`
  // then holds, because a function that returns a value cannot use ASSERT. `ctx` matters when tile
  // numbers are compared for a layout that keeps positions.
  MapData readBack(int layout, const std::string& file, formats::CodecContext ctx) {
    Bytes bytes = fileBytes(file);
    MapData map;
    std::string error;
    EXPECT_TRUE(formats::readMap(layout, bytes.data(), bytes.size(), ctx, map, error)) << error;
    return map;
  }

  std::string dir;
  std::string errors;
};

TEST_F(Convert, WithinTheSameKindOfLayoutTilesPassThroughWithoutSheets) {
  Bytes wm2;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_WM2, positionsMap(), context(true, 16), wm2));
  writeBytes(path("a.wm2"), wm2);

  EXPECT_EQ(run({path("a.wm2"), path("b.wm2")}), 0) << errors;
  EXPECT_EQ(fileBytes(path("b.wm2")), wm2);

  EXPECT_EQ(run({path("a.wm2"), path("b.map")}), 0) << errors;
  MapData kelp = readBack(formats::LAYOUT_KELP, path("b.map"), context(true, 16));
  EXPECT_EQ(kelp.at(0, 0, 0), tile(35, 0, 1, 3, 2));
  EXPECT_EQ(kelp.at(1, 0, 1), tile(16, 0, 0, 0, 1));
  EXPECT_EQ(kelp.at(0, 1, 0), tile(7, 0, 0, 7, 0));
  // A cell that was never set must come back as the empty record, not as tile 0.
  EXPECT_EQ(kelp.at(1, 1, 0).number, -1);

  // Tile numbers, even ones no sheet holds, pass between rook and dune.
  MapData numbers = MapData::empty(1, 1, 4);
  numbers.at(0, 0, 0).number = 4000;
  numbers.at(0, 0, 0).sheet = 0;
  numbers.at(0, 0, 3).number = 2;
  numbers.at(0, 0, 3).sheet = 0;
  Bytes dune;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_DUNE, numbers, context(true, 16), dune));
  writeBytes(path("n.dune"), dune);
  // Without --to the target's name picks the layout, here rook. The next run reads that file by
  // its name and needs --to only because back.bin names no layout.
  EXPECT_EQ(run({"--from", "dune", path("n.dune"), path("n.area")}), 0) << errors;
  EXPECT_EQ(run({"--to", "dune", path("n.area"), path("back.bin")}), 0) << errors;
  MapData back = readBack(formats::LAYOUT_DUNE, path("back.bin"), context(false, 0));
  EXPECT_EQ(back.at(0, 0, 0).number, 4000);
  EXPECT_EQ(back.at(0, 0, 3).number, 2);
}

// A file that begins with the wm2 signature is read as wm2 whatever its
// name: a wm2 map named like a kelp one converts whole, groups and all, at
// wm2's tile size (no note). --from still names the layout.
TEST_F(Convert, AWm2MapNamedLikeAKelpMapIsReadAsWm2) {
  Bytes wm2;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_WM2, positionsMap(), context(true, 16), wm2));
  writeBytes(path("level.map"), wm2);
  EXPECT_EQ(run({path("level.map"), path("b.wm2")}), 0) << errors;
  EXPECT_EQ(errors, "");
  EXPECT_EQ(fileBytes(path("b.wm2")), wm2);
  // The named layout wins over the signature, so the wm2 bytes fail to read as kelp and no target
  // appears.
  EXPECT_EQ(run({"--from", "kelp", path("level.map"), path("c.wm2")}), 1);
  EXPECT_FALSE(exists(path("c.wm2")));
}

TEST_F(Convert, BetweenPositionsAndNumbersTheSheetsOfTilesConvert) {
  ASSERT_TRUE(al_init());
  ASSERT_TRUE(al_init_image_addon());
  const std::string demo = sourceDir() + "/assets/demo";
  ALLEGRO_BITMAP* sheet = al_load_bitmap((demo + "/tiles0.png").c_str());
  ASSERT_NE(sheet, nullptr);
  // Taken from the real image, so the expected numbers below follow the width of the demo sheet.
  const int perRow = al_get_bitmap_width(sheet) / 16;
  al_destroy_bitmap(sheet);
  // positionsMap() uses column 7, which exists only on a sheet at least 8 tiles wide.
  ASSERT_GT(perRow, 7);

  Bytes wm2;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_WM2, positionsMap(), context(true, 16), wm2));
  writeBytes(path("a.wm2"), wm2);
  EXPECT_EQ(run({"-tiles", demo, path("a.wm2"), path("area")}), 0) << errors;
  MapData dune = readBack(formats::LAYOUT_DUNE, path("area"), context(true, perRow));
  // A number is column + row * tiles per row. On a sheet 10 tiles wide, (3, 2) would become 23,
  // (0, 1) would become 10 and (7, 0) would stay 7.
  EXPECT_EQ(dune.at(0, 0, 0).number, 3 + 2 * perRow);
  EXPECT_EQ(dune.at(1, 0, 1).number, perRow);
  EXPECT_EQ(dune.at(0, 1, 0).number, 7);

  // And back: the positions return; the dune layout keeps no groups.
  EXPECT_EQ(run({path("area"), path("back.wm2"), "-tiles", demo}), 0) << errors;
  MapData expected = positionsMap();
  expected.groups.clear();
  // Read without a sheet, so only the positions are compared, those of the empty cells included.
  MapData back = readBack(formats::LAYOUT_WM2, path("back.wm2"), context(false, 0));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++)
      for (int l = 0; l < 2; l++) {
        EXPECT_EQ(back.at(x, y, l).sheetX, expected.at(x, y, l).sheetX) << x << "," << y;
        EXPECT_EQ(back.at(x, y, l).sheetY, expected.at(x, y, l).sheetY) << x << "," << y;
      }
  EXPECT_TRUE(back.groups.empty());

  // A larger tile size gives fewer tiles per row.
  mkdir(path("big").c_str(), 0755);
  // The target sits in a folder of its own so that it can keep the name "area", which selects the
  // dune layout. At 32 pixels a row holds half as many tiles: with 10 per row at 16 pixels, (3, 2)
  // becomes 3 + 2 * 5 = 13 instead of 23.
  EXPECT_EQ(run({"-tile_size", "32", "-tiles", demo, path("a.wm2"), path("big/area")}), 0);
  EXPECT_EQ(readBack(formats::LAYOUT_DUNE, path("big/area"), context(false, 0)).at(0, 0, 0).number,
            3 + 2 * (perRow / 2));
}

TEST_F(Convert, BetweenPositionsAndNumbersWithoutSheetsIsRefused) {
  Bytes wm2;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_WM2, positionsMap(), context(true, 16), wm2));
  writeBytes(path("a.wm2"), wm2);
  EXPECT_EQ(run({path("a.wm2"), path("area")}), 1);
  EXPECT_NE(errors.find("-tiles"), std::string::npos) << errors;
  EXPECT_FALSE(exists(path("area")));
  // A sheet folder that does not exist is refused just like a missing option.
  EXPECT_EQ(run({"-tiles", path("no-sheets-here"), path("a.wm2"), path("area")}), 1);
  EXPECT_FALSE(exists(path("area")));
}

TEST_F(Convert, FailuresGiveTheEditorsMessageAndLeaveTheTargetAlone) {
  const std::string bad = sourceDir() + "/tests/data/bad";
  // Three bytes that are no map: if they are still there after a failed run, the converter did not
  // touch the existing target.
  writeBytes(path("old.wm2"), Bytes{'o', 'l', 'd'});
  Bytes wm2;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_WM2, positionsMap(), context(true, 16), wm2));
  writeBytes(path("a.wm2"), wm2);
  mkdir(path("folder.wm2").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{path("missing.wm2"), path("old.wm2")}, path("missing.wm2") + ": Error opening file!"},
      {{bad + "/wm2_magic_version4.wm2", path("old.wm2")}, ": Not an Orvel map!"},
      {{"--from", "dune", "--to", "rook", bad + "/dune_sheet_missing.dune", path("old.wm2")},
       ": Invalid sheet in map!"},
      {{path("a.wm2"), path("nowhere/x.wm2")}, ": File could not be saved at this location!"},
      {{path("a.wm2"), path("folder.wm2")}, ": File could not be saved at this location!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run(c.args), 1);
    // rfind with start 0 can match only at the very beginning, so this checks the prefix. The
    // newline added below makes the message end its line.
    EXPECT_EQ(errors.rfind("orvel: ", 0), 0u) << errors;
    EXPECT_NE(errors.find(c.message + "\n"), std::string::npos) << errors;
    EXPECT_EQ(fileBytes(path("old.wm2")), (Bytes{'o', 'l', 'd'}));
  }
  EXPECT_FALSE(exists(path("nowhere")));
}

TEST_F(Convert, AMapTheTargetLayoutCannotReadBackIsNotWritten) {
  // 256 distinct tile numbers: the rook writer would write them, its reader
  // takes at most 255.
  MapData many = MapData::empty(256, 1, 1);
  // Numbers 0 to 255 give 256 distinct tiles, one more than the rook reader takes.
  for (int x = 0; x < 256; x++) many.at(x, 0, 0) = tile(x, 0, 0, 0, 0);
  Bytes dune;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_DUNE, many, context(true, 16), dune));
  writeBytes(path("area"), dune);
  writeBytes(path("old.area"), Bytes{'o', 'l', 'd'});
  EXPECT_EQ(run({path("area"), path("old.area")}), 1);
  // This is the reader's complaint, so the output was read back before the existing target could
  // be replaced.
  EXPECT_NE(errors.find("Invalid nTileTypes!"), std::string::npos) << errors;
  EXPECT_EQ(fileBytes(path("old.area")), (Bytes{'o', 'l', 'd'}));
}

// Usage errors of both headless commands: test_render_command.cpp.
TEST_F(Convert, HelpPrintsTheUsageAndEndsWith0) {
  // The usage goes to stdout, while run() captures stderr; the two captures are independent and
  // can overlap.
  testing::internal::CaptureStdout();
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("--convert"), std::string::npos);
  EXPECT_NE(convert_usage_text().find("orvel --convert"), std::string::npos);
  // Every status the command returns is documented, usage errors' 2 too.
  EXPECT_NE(convert_usage_text().find("2 for a usage error in the options"), std::string::npos);
}

TEST_F(Convert, APathAfterTheEndOfOptionsMayBeginWithADash) {
  Bytes wm2;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_WM2, positionsMap(), context(true, 16), wm2));
  writeBytes(path("-a.wm2"), wm2);
  // With a null buffer getcwd allocates the result, which is freed below.
  char* cwd = getcwd(nullptr, 0);
  // An absolute path begins with a slash, so only a relative name can begin with a dash; the test
  // therefore has to work inside the scratch folder.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_EQ(run({"--", "-a.wm2", "-b.wm2"}), 0) << errors;
  // Going back matters for later tests: sourceDir() may be the relative ".", and TearDown deletes
  // the scratch folder. EXPECT lets the free below run even if this fails.
  EXPECT_EQ(chdir(cwd), 0);
  std::free(cwd);
  EXPECT_EQ(fileBytes(path("-b.wm2")), wm2);
}

}  // namespace

// A map on its own tilesets converts into its own format with everything it
// holds, in its own folder; into another folder, or into a layout, it is
// refused and nothing is written.
TEST_F(Convert, AMapOnItsOwnTilesetsIsWrittenBackIntoItsOwnFormat) {
  const std::string own = sourceDir() + "/tests/data/own_tilesets";
  // The test writes beside the map, so it works on a copy. "own" does not exist yet, so cp makes
  // it the copy itself instead of nesting the folder inside it.
  ASSERT_EQ(std::system(("cp -r '" + own + "' '" + path("own") + "'").c_str()), 0);
  const std::string maps = path("own/maps");
  ASSERT_EQ(run({maps + "/own.tmx", maps + "/back.tmx"}), 0) << errors;
  EXPECT_EQ(fileBytes(maps + "/back.tmx"), fileBytes(maps + "/own.tmx"));

  EXPECT_EQ(run({maps + "/own.tmx", path("elsewhere.tmx")}), 1);
  EXPECT_NE(errors.find("written back into the folder of its own file"), std::string::npos)
      << errors;
  EXPECT_FALSE(exists(path("elsewhere.tmx")));
  // Both targets are in the map's own folder, so the refusal can only come from the change of
  // format.
  for (const char* target : {"/out.tmj", "/out.wm2"}) {
    EXPECT_EQ(run({maps + "/own.tmx", maps + target}), 1);
    EXPECT_NE(errors.find("TMX to TMX or TMJ to TMJ"), std::string::npos) << errors;
    EXPECT_FALSE(exists(maps + target));
  }
}
