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

#include "shell/menus.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/general.h"
#include "view/menu_ids.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir + "/config.txt";
    reset();
  }
  void TearDown() override {
    std::remove(file.c_str());
    rmdir(dir.c_str());
  }
  // Every setting the file holds at a known start value.
  void reset() {
    window_x = window_y = -1;
    window_w = 1280;
    window_h = 800;
    window_maximized = true;
    viewContext.my_tile_size = save_tile_size = -1;
    viewContext.tileSize = 16;
    last_scale = viewContext.scale = 3;
    tile_load_path = save_tile_load_path = ".";
    recent_files.clear();
  }
  void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir, file;
  ShellGlobalsGuard globals;
};

TEST_F(Settings, WrittenFileReadsBackTheSame) {
  window_x = 100;
  window_y = -50;
  window_w = 1000;
  window_h = 700;
  window_maximized = false;
  save_tile_size = 32;
  last_scale = 5;
  save_tile_load_path = "/home/me/sheets";
  recent_files = {"/maps/newest.wm2", "/maps/older.wm2"};
  write_settings(file);
  EXPECT_EQ(read(),
            "window_x=100\nwindow_y=-50\nwindow_w=1000\nwindow_h=700\nwindow_maximized=0\n"
            "tile_size=32\nlast_scale=5\ntile_path=/home/me/sheets\n"
            "recent0=/maps/newest.wm2\nrecent1=/maps/older.wm2\n");
  reset();
  read_settings(file);
  EXPECT_EQ(window_x, 100);
  EXPECT_EQ(window_y, -50);
  EXPECT_EQ(window_w, 1000);
  EXPECT_EQ(window_h, 700);
  EXPECT_FALSE(window_maximized);
  EXPECT_EQ(viewContext.my_tile_size, 32);
  EXPECT_EQ(viewContext.tileSize, 32);
  EXPECT_EQ(viewContext.scale, 5);
  EXPECT_EQ(tile_load_path, "/home/me/sheets");
  EXPECT_EQ(recent_files, (std::vector<std::string>{"/maps/newest.wm2", "/maps/older.wm2"}));
}

TEST_F(Settings, RecentLinesTakenInNumberOrder) {
  std::string text = "recent5=a\nrecent2=b\n";
  write(text);
  read_settings(file);
  EXPECT_EQ(recent_files, (std::vector<std::string>{"b", "a"}));

  // Twelve lines: only the ten smallest numbers count.
  recent_files.clear();
  text.clear();
  for (int i = 11; i >= 0; i--)
    text += "recent" + std::to_string(i) + "=p" + std::to_string(i) + "\n";
  write(text);
  read_settings(file);
  ASSERT_EQ(recent_files.size(), 10u);
  EXPECT_EQ(recent_files.front(), "p0");
  EXPECT_EQ(recent_files.back(), "p9");

  // The same path twice ends up once, at the larger number's place.
  recent_files.clear();
  write("recent0=x\nrecent1=y\nrecent2=x\n");
  read_settings(file);
  EXPECT_EQ(recent_files, (std::vector<std::string>{"y", "x"}));
}

TEST_F(Settings, OddValues) {
  write(
      "tile_size=0\nwindow_maximized=2\nlast_scale=0\nno equals sign\nwindow_w=abc\n"
      "window_h=640");  // the last line has no line break: not used
  read_settings(file);
  EXPECT_EQ(viewContext.my_tile_size, -1);  // out of range: as if none were stored
  EXPECT_EQ(save_tile_size, -1);
  EXPECT_EQ(viewContext.tileSize, 16);
  EXPECT_FALSE(window_maximized);
  EXPECT_EQ(viewContext.scale, 3);  // a scale outside 1 to 10 falls back
  EXPECT_EQ(window_w, 0);
  EXPECT_EQ(window_h, 800);
}

// A stored tile size applies only from 1 to 256; any other counts as none.
TEST_F(Settings, StoredTileSizeIsBounded) {
  struct Case {
    const char* stored;
    int size;  // -1: none stored
  };
  const Case cases[] = {{"1", 1},    {"256", 256},       {"0", -1},
                        {"257", -1}, {"1000000000", -1}, {"99999999999999999999", -1}};
  for (const Case& c : cases) {
    viewContext.my_tile_size = save_tile_size = -1;
    viewContext.tileSize = 16;
    write(std::string("tile_size=") + c.stored + "\n");
    read_settings(file);
    EXPECT_EQ(viewContext.my_tile_size, c.size) << c.stored;
    EXPECT_EQ(save_tile_size, c.size) << c.stored;
    EXPECT_EQ(viewContext.tileSize, c.size > 0 ? c.size : 16) << c.stored;
  }
}

TEST_F(Settings, MissingFileChangesNothing) {
  read_settings(dir + "/nothing-here.txt");
  EXPECT_EQ(window_w, 1280);
  EXPECT_TRUE(recent_files.empty());
}

TEST_F(Settings, NewPathGoesToTheFrontAndTheOldestDrops) {
  for (int i = 0; i < 10; i++) add_to_recent("m" + std::to_string(i), false, true);
  add_to_recent("new", false, false);
  ASSERT_EQ(recent_files.size(), 10u);
  EXPECT_EQ(recent_files.front(), "new");
  EXPECT_EQ(recent_files.back(), "m8");
  add_to_recent("m3", false, false);  // moves, does not duplicate
  EXPECT_EQ(recent_files[0], "m3");
  EXPECT_EQ(recent_files[2], "m0");
  EXPECT_EQ(recent_files.size(), 10u);
}

TEST_F(Settings, SubmenuFollowsTheListWithShortenedCaptions) {
  ASSERT_TRUE(al_init());
  viewContext.menus.menu = al_build_menu(main_menu_info);
  ASSERT_NE(viewContext.menus.menu, nullptr);
  const std::string long_path(120, 'p');
  add_to_recent("/a.wm2", true, false);
  add_to_recent(long_path, true, false);
  EXPECT_STREQ(al_get_menu_item_caption(viewContext.menus.menu, RECENT_ID_START),
               (long_path.substr(0, 100) + "...").c_str());
  EXPECT_STREQ(al_get_menu_item_caption(viewContext.menus.menu, RECENT_ID_START + 1), "/a.wm2");
  EXPECT_EQ(al_get_menu_item_caption(viewContext.menus.menu, RECENT_ID_START + 2), nullptr);
  add_to_recent("/a.wm2", true, false);
  EXPECT_STREQ(al_get_menu_item_caption(viewContext.menus.menu, RECENT_ID_START), "/a.wm2");
  EXPECT_EQ(al_get_menu_item_caption(viewContext.menus.menu, RECENT_ID_START + 2), nullptr);
  al_destroy_menu(viewContext.menus.menu);
  viewContext.menus.menu = nullptr;
}

}  // namespace

namespace {

// The fixtures' guard puts back values of every kind it keeps: plain values,
// containers, pointers and the shared level settings.
TEST(ShellGlobalsGuardTest, PutsBackWhatATestChanged) {
  recent_files = {"/maps/a.map"};
  const int tileSize = viewContext.tileSize;
  const bool maximized = window_maximized;
  const std::vector<bool> solids = viewContext.draw_solids;
  A_Leveleditor* const editor = levelEditor;
  {
    ShellGlobalsGuard guard;
    recent_files.push_back("/maps/b.map");
    viewContext.draw_solids.assign(3, false);
    levelEditor = reinterpret_cast<A_Leveleditor*>(&guard);
    viewContext.tileSize = tileSize + 1;
    window_maximized = !window_maximized;
  }
  EXPECT_EQ(recent_files, std::vector<std::string>{"/maps/a.map"});
  EXPECT_EQ(viewContext.draw_solids, solids);
  EXPECT_EQ(levelEditor, editor);
  EXPECT_EQ(viewContext.tileSize, tileSize);
  EXPECT_EQ(window_maximized, maximized);
  recent_files.clear();
}

}  // namespace
