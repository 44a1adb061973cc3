// The settings file and the recent-file list.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "support/shell_globals_guard.h"

namespace {

// Checks that settings survive a trip through a text file of key=value lines, that unusable values
// are handled, and that the recent-file list keeps its order, its limit of ten and its submenu.
// The fixture gives each test a temporary directory and a shell state held by a guard, and sets
// the stored settings to known values first. Tests either write text and read it into that state,
// or change the state and look at the text or menu that results. The last test exercises the guard
// itself by nesting one inside another.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-settings-XXXXXX";
    // mkdtemp fills in the X characters in place, so the template has to be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir + "/config.txt";
    reset();
  }
  void TearDown() override {
    // The file goes first because rmdir removes only an empty directory. Some tests create no
    // file, so the result of the removal is not checked.
    std::remove(file.c_str());
    rmdir(dir.c_str());
  }
  // Every setting the file holds at a known start value.
  void reset() {
    state.window.window_x = state.window.window_y = -1;
    state.window.window_w = 1280;
    state.window.window_h = 800;
    state.window.window_maximized = true;
    state.view.documentSettings.fixedTileSize = state.sheets.save_tile_size = -1;
    state.view.setTileSize(16);
    state.window.last_scale = state.view.scale = 3;
    state.sheets.tile_load_path = state.sheets.save_tile_load_path = ".";
    state.recent_files.clear();
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // test reads it. Binary mode keeps the line breaks exactly as given.
  void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir, file;
  // Declared before the reference below: members are initialized in declaration order, and the
  // reference binds to the state this guard holds.
  ShellGlobalsGuard globals;
  Shell& state = globals.state();
};

TEST_F(Settings, WrittenFileReadsBackTheSame) {
  state.window.window_x = 100;
  state.window.window_y = -50;
  state.window.window_w = 1000;
  state.window.window_h = 700;
  state.window.window_maximized = false;
  state.sheets.save_tile_size = 32;
  state.window.last_scale = 5;
  state.sheets.save_tile_load_path = "/home/me/sheets";
  state.recent_files = {"/maps/newest.wm2", "/maps/older.wm2"};
  // The file takes its scale from last_scale, not from the view: the view's scale is still 3 here,
  // yet the text holds 5. Likewise the tile size comes from save_tile_size while fixedTileSize is
  // still -1.
  write_settings(state, file);
  EXPECT_EQ(read(),
            "window_x=100\nwindow_y=-50\nwindow_w=1000\nwindow_h=700\nwindow_maximized=0\n"
            "tile_size=32\nlast_scale=5\ntile_path=/home/me/sheets\n"
            "recent0=/maps/newest.wm2\nrecent1=/maps/older.wm2\n");
  // Back to the start values, so that what is checked below must come from the file: window_w, for
  // one, returns to 1280 before 1000 is expected.
  reset();
  read_settings(state, file);
  EXPECT_EQ(state.window.window_x, 100);
  EXPECT_EQ(state.window.window_y, -50);
  EXPECT_EQ(state.window.window_w, 1000);
  EXPECT_EQ(state.window.window_h, 700);
  EXPECT_FALSE(state.window.window_maximized);
  EXPECT_EQ(state.view.documentSettings.fixedTileSize, 32);
  EXPECT_EQ(state.view.tileSize(), 32);
  EXPECT_EQ(state.view.scale, 5);
  EXPECT_EQ(state.sheets.tile_load_path, "/home/me/sheets");
  EXPECT_EQ(state.recent_files, (std::vector<std::string>{"/maps/newest.wm2", "/maps/older.wm2"}));
}

TEST_F(Settings, RecentLinesTakenInNumberOrder) {
  // Numbers may have gaps and stand in any order in the file: 2 comes before 5, so b leads.
  std::string text = "recent5=a\nrecent2=b\n";
  write(text);
  read_settings(state, file);
  EXPECT_EQ(state.recent_files, (std::vector<std::string>{"b", "a"}));

  // Twelve lines: only the ten smallest numbers count.
  state.recent_files.clear();
  text.clear();
  // Written from 11 down to 0, so the two lines that must be dropped come first in the file. The
  // order is numeric: sorted as text, recent10 would come before recent2 and p9 would not be last.
  for (int i = 11; i >= 0; i--)
    text += "recent" + std::to_string(i) + "=p" + std::to_string(i) + "\n";
  write(text);
  read_settings(state, file);
  ASSERT_EQ(state.recent_files.size(), 10u);
  EXPECT_EQ(state.recent_files.front(), "p0");
  EXPECT_EQ(state.recent_files.back(), "p9");

  // The same path twice ends up once, at the larger number's place.
  state.recent_files.clear();
  write("recent0=x\nrecent1=y\nrecent2=x\n");
  read_settings(state, file);
  EXPECT_EQ(state.recent_files, (std::vector<std::string>{"y", "x"}));
}

TEST_F(Settings, OddValues) {
  // The line without an equals sign is skipped and the lines after it still count. Text that is
  // not a number reads as 0, so window_w loses its 1280, and a window_maximized of 2 turns the
  // starting true into false.
  write(
      "tile_size=0\nwindow_maximized=2\nlast_scale=0\nno equals sign\nwindow_w=abc\n"
      "window_h=640");  // the last line has no line break: not used
  read_settings(state, file);
  EXPECT_EQ(state.view.documentSettings.fixedTileSize,
            -1);  // out of range: as if none were stored
  EXPECT_EQ(state.sheets.save_tile_size, -1);
  EXPECT_EQ(state.view.tileSize(), 16);
  EXPECT_FALSE(state.window.window_maximized);
  EXPECT_EQ(state.view.scale, 3);  // a scale outside 1 to 10 falls back
  EXPECT_EQ(state.window.window_w, 0);
  EXPECT_EQ(state.window.window_h, 800);
}

// A stored tile size applies only from 1 to 256; any other counts as none.
TEST_F(Settings, StoredTileSizeIsBounded) {
  struct Case {
    const char* stored;
    int size;  // -1: none stored
  };
  // Both limits are tried from either side. The last value has twenty digits, more than a 64-bit
  // integer can hold.
  const Case cases[] = {{"1", 1},    {"256", 256},       {"0", -1},
                        {"257", -1}, {"1000000000", -1}, {"99999999999999999999", -1}};
  for (const Case& c : cases) {
    // Each case starts with no stored size and a view at 16, so a size accepted in one case cannot
    // show up in the next.
    state.view.documentSettings.fixedTileSize = state.sheets.save_tile_size = -1;
    state.view.setTileSize(16);
    write(std::string("tile_size=") + c.stored + "\n");
    read_settings(state, file);
    EXPECT_EQ(state.view.documentSettings.fixedTileSize, c.size) << c.stored;
    EXPECT_EQ(state.sheets.save_tile_size, c.size) << c.stored;
    EXPECT_EQ(state.view.tileSize(), c.size > 0 ? c.size : 16) << c.stored;
  }
}

TEST_F(Settings, MissingFileChangesNothing) {
  read_settings(state, dir + "/nothing-here.txt");
  EXPECT_EQ(state.window.window_w, 1280);
  EXPECT_TRUE(state.recent_files.empty());
}

TEST_F(Settings, NewPathGoesToTheFrontAndTheOldestDrops) {
  // With the last argument true a path is appended, so the list runs m0 to m9. With false it goes
  // to the front: new pushes out m9 and leaves m8 last, then m3 moves ahead of new, which puts m0
  // at index 2.
  for (int i = 0; i < 10; i++) add_to_recent(state, "m" + std::to_string(i), false, true);
  add_to_recent(state, "new", false, false);
  ASSERT_EQ(state.recent_files.size(), 10u);
  EXPECT_EQ(state.recent_files.front(), "new");
  EXPECT_EQ(state.recent_files.back(), "m8");
  add_to_recent(state, "m3", false, false);  // moves, does not duplicate
  EXPECT_EQ(state.recent_files[0], "m3");
  EXPECT_EQ(state.recent_files[2], "m0");
  EXPECT_EQ(state.recent_files.size(), 10u);
}

TEST_F(Settings, SubmenuFollowsTheListWithShortenedCaptions) {
  ASSERT_TRUE(al_init());
  state.menus.menu = build_main_menu();
  ASSERT_NE(state.menus.menu, nullptr);
  // Longer than the 100 characters a caption keeps before the three dots.
  const std::string long_path(120, 'p');
  add_to_recent(state, "/a.wm2", true, false);
  add_to_recent(state, long_path, true, false);
  EXPECT_STREQ(al_get_menu_item_caption(state.menus.menu, RECENT_ID_START),
               (long_path.substr(0, 100) + "...").c_str());
  EXPECT_STREQ(al_get_menu_item_caption(state.menus.menu, RECENT_ID_START + 1), "/a.wm2");
  EXPECT_EQ(al_get_menu_item_caption(state.menus.menu, RECENT_ID_START + 2), nullptr);
  // Adding a listed path again swaps the two entries, and still no third item appears.
  add_to_recent(state, "/a.wm2", true, false);
  EXPECT_STREQ(al_get_menu_item_caption(state.menus.menu, RECENT_ID_START), "/a.wm2");
  EXPECT_EQ(al_get_menu_item_caption(state.menus.menu, RECENT_ID_START + 2), nullptr);
  al_destroy_menu(state.menus.menu);
  // The state must not keep a pointer to the destroyed menu.
  state.menus.menu = nullptr;
}

}  // namespace

namespace {

// The fixtures' guard gives each test a fresh shell state, the one before
// it back at its end, and puts back values of every kind it keeps of the
// lower layers: plain values, containers, pointers and the shared map
// settings.
TEST(ShellGlobalsGuardTest, GivesAFreshStateAndPutsBackWhatATestChanged) {
  // Keeps the values set below away from the state that was current before this test.
  ShellGlobalsGuard outer;
  shell().recent_files = {"/maps/a.map"};
  shell().sheets.unreadableSheets = {"tiles1.png"};
  shell().window.maximize_watch_until = 5;
  shell().flags.status_shown = "Tool: Pencil";
  const int tileSize = shell().view.tileSize();
  const std::vector<std::string> sheetNames = shell().view.tileSheetNames;
  A_Leveleditor* const editor = shell().widgets.levelEditor;
  {
    ShellGlobalsGuard guard;
    EXPECT_EQ(&shell(), &guard.state());
    EXPECT_TRUE(shell().recent_files.empty());
    EXPECT_TRUE(shell().sheets.unreadableSheets.empty());
    EXPECT_EQ(shell().window.maximize_watch_until, 0);
    EXPECT_EQ(shell().flags.status_shown, "");
    shell().recent_files.push_back("/maps/b.map");
    shell().view.tileSheetNames.assign(3, "tiles9.png");
    // Serves only as an address that differs from the saved pointer; the test compares it and does
    // not use it as an editor.
    shell().widgets.levelEditor = reinterpret_cast<A_Leveleditor*>(&guard);
    // One more than the saved size, so it differs whatever that size was.
    shell().view.setTileSize(tileSize + 1);
  }
  // The addresses are compared: the outer guard's own state object is current again, not a copy of
  // it.
  EXPECT_EQ(&shell(), &outer.state());
  EXPECT_EQ(shell().recent_files, std::vector<std::string>{"/maps/a.map"});
  EXPECT_EQ(shell().sheets.unreadableSheets, std::vector<std::string>{"tiles1.png"});
  EXPECT_EQ(shell().window.maximize_watch_until, 5);
  EXPECT_EQ(shell().view.tileSheetNames, sheetNames);
  EXPECT_EQ(shell().widgets.levelEditor, editor);
  EXPECT_EQ(shell().view.tileSize(), tileSize);
}

}  // namespace
