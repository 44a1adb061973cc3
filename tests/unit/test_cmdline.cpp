// The command-line scan and the window placement test.
#include <gtest/gtest.h>

#include <vector>

#include "shell/cmdline.h"
#include "shell/startup.h"

namespace {

// Runs the parser on the given options alone. The program name goes in front because the parser
// gets a whole argument array, whose first entry is not an option.
CommandLine scan(std::vector<const char*> args) {
  args.insert(args.begin(), "orvel");
  return parse_command_line((int)args.size(), args.data());
}

TEST(CommandLine, ReadsEveryOption) {
  CommandLine cl = scan({"-tile_size", "32", "-tiles", "sheets", "-load", "a.wm2", "-dune",
                         "-use-filename-based-level-types"});
  EXPECT_EQ(cl.tile_size, 32);
  EXPECT_TRUE(cl.has_tiles_dir);
  EXPECT_EQ(cl.tiles_dir, "sheets");
  EXPECT_TRUE(cl.has_load);
  EXPECT_EQ(cl.load_path, "a.wm2");
  // The number that "-dune" selects; the flag takes no value, so the option after it is still read
  // as an option.
  EXPECT_EQ(cl.level_type, 4);
  EXPECT_TRUE(cl.filename_based_level_types);
  EXPECT_TRUE(cl.error.empty());
}

// "map.wm2" has no leading dash, so neither "-load" nor "-rook" behind it is read, and level_type
// keeps 1, its value when no type option was seen.
TEST(CommandLine, FirstNonOptionEndsTheScan) {
  CommandLine cl = scan({"map.wm2", "-load", "other.wm2", "-rook"});
  EXPECT_FALSE(cl.has_load);
  EXPECT_EQ(cl.level_type, 1);
}

// "-kelp" comes first to show that options read before the incomplete one still count: level_type
// is 2. The missing value leaves tile_size at -1, its unset value, and is not reported as an
// error.
TEST(CommandLine, ValueOptionLastTakesNothing) {
  for (const char* opt : {"-load", "-tiles", "-tile_size"}) {
    CommandLine cl = scan({"-kelp", opt});
    EXPECT_FALSE(cl.has_load) << opt;
    EXPECT_FALSE(cl.has_tiles_dir) << opt;
    EXPECT_EQ(cl.tile_size, -1) << opt;
    EXPECT_EQ(cl.level_type, 2) << opt;
    EXPECT_TRUE(cl.error.empty()) << opt;
  }
}

TEST(CommandLine, LaterOptionsWin) {
  EXPECT_EQ(scan({"-kelp", "-rook"}).level_type, 3);
  EXPECT_EQ(scan({"-load", "a", "-load", "b"}).load_path, "b");
}

// Unknown words that start with a dash do not end the scan, unlike a plain word, and they do not
// swallow the option after them.
TEST(CommandLine, UnknownOptionsAreSkipped) {
  CommandLine cl = scan({"-bogus", "--whatever", "-rook", "-load", "m"});
  EXPECT_EQ(cl.level_type, 3);
  EXPECT_EQ(cl.load_path, "m");
}

TEST(CommandLine, TileSizeMustBeFrom1To256) {
  struct Case {
    const char* value;
    int size;
    bool error;
  };
  // Leading digits are enough, so "32px" gives 32. A refused value leaves -1 and sets the error
  // text. The last two cases are a number that fits an int but is out of range, and one too large
  // even for 64 bits.
  const Case cases[] = {{"16", 16, false},        {"32px", 32, false},
                        {"1", 1, false},          {"256", 256, false},
                        {"0", -1, true},          {"-8", -1, true},
                        {"abc", -1, true},        {"257", -1, true},
                        {"1000000000", -1, true}, {"99999999999999999999", -1, true}};
  for (const Case& c : cases) {
    CommandLine cl = scan({"-tile_size", c.value});
    EXPECT_EQ(cl.tile_size, c.size) << c.value;
    EXPECT_EQ(!cl.error.empty(), c.error) << c.value;
  }
}

TEST(CommandLine, Help) {
  EXPECT_TRUE(scan({"--help"}).help);
  EXPECT_NE(usage_text().find("-tiles DIR"), std::string::npos);
  // Every status the program returns is documented, usage errors' 2 too.
  EXPECT_NE(usage_text().find("2 for a usage error in the options"), std::string::npos);
}

TEST(Placement, StoredPositionRules) {
  // Monitor 1920 x 1080, window 1280 x 800: half is 640 x 400.
  struct Case {
    int x, y;
    bool ok;
  };
  const Case cases[] = {
      {100, -50, true},    // one coordinate non-negative is enough
      {-10, -10, false},   // both negative: the system places the window
      {1279, 100, true},   // left edge just before 1920 - 640
      {1280, 100, false},  // at the limit
      {100, 680, false},   // top edge at 1080 - 400
  };
  for (const Case& c : cases) {
    // The arguments are position, window size, monitor size. Either coordinate at its limit is
    // enough to refuse: (100, 680) fails on y alone.
    EXPECT_EQ(placement_ok(c.x, c.y, 1280, 800, 1920, 1080), c.ok) << c.x << "," << c.y;
  }
}

}  // namespace

namespace {

// The program ends before it needs a window for "--help" and for a bad
// "-tile_size".
TEST(RunEditor, HelpAndRejectedTileSizeNeedNoWindow) {
  // These arrays lack the closing null of a real argv, so the count passed must match their
  // length.
  const char* help[] = {"orvel", "--help"};
  EXPECT_EQ(run_editor(2, const_cast<char**>(help)), 0);
  for (const char* size : {"0", "257", "1000000000"}) {
    const char* args[] = {"orvel", "-tile_size", size};
    EXPECT_EQ(run_editor(3, const_cast<char**>(args)), 2) << size;
  }
}

}  // namespace
