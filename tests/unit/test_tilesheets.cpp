// Tile-sheet loading: which files of a folder are sheets and in what order,
// decoding failures, magenta made transparent, the blank-tile table (also for
// a sheet smaller than the first), the sheet drop-down, the map's tile numbers,
// the tmptiles copies and the folder chooser. Fixture sheets are written into
// a temp folder by the test; the settings folder lives in a temp folder too.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/user_paths.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace fs = std::filesystem;

namespace {

std::string makeTempDir(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

std::string readBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A w x h sheet filled with one colour; `marks` become opaque red pixels.
void saveSheet(const std::string& file, int w, int h, ALLEGRO_COLOR fill,
               const std::vector<std::pair<int, int>>& marks = {}) {
  ALLEGRO_BITMAP* b = al_create_bitmap(w, h);
  ASSERT_NE(b, nullptr);
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(b);
  al_clear_to_color(fill);
  for (auto [x, y] : marks) al_put_pixel(x, y, al_map_rgb(255, 0, 0));
  al_set_target_bitmap(old);
  // Encoded as TGA when the name says so in any case, else as PNG, whatever
  // the name ends with.
  std::string lower = file;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  bool tga = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".tga") == 0;
  std::string encoded = file + (tga ? ".encoding.tga" : ".encoding.png");
  ASSERT_TRUE(al_save_bitmap(encoded.c_str(), b)) << file;
  al_destroy_bitmap(b);
  fs::rename(encoded, file);
}

ALLEGRO_COLOR magenta() { return al_map_rgb(255, 0, 255); }
ALLEGRO_COLOR opaque() { return al_map_rgb(10, 20, 30); }

// Each sheet's width tells which file it came from; 0 for an unreadable one.
std::vector<int> sheetWidths(const ViewContext& view) {
  std::vector<int> w;
  for (ALLEGRO_BITMAP* b : view.tileSheets) w.push_back(b ? al_get_bitmap_width(b) : 0);
  return w;
}

const char* const kNotAPicture = "\x89PNG\r\n\x1a\nnot really a picture";

class TileSheetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    settingsHome = makeTempDir("orvel-tiles-config");
    ASSERT_FALSE(settingsHome.empty());
    setenv("XDG_CONFIG_HOME", settingsHome.c_str(), 1);
    setenv("HOME", settingsHome.c_str(), 1);
    al_set_org_name("Quillmoor");
    al_set_app_name("Orvel");
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(settingsHome, ec);
  }

  void SetUp() override {
    dir = makeTempDir("orvel-sheets");
    ASSERT_FALSE(dir.empty());
    state().view.setTileSize(16);
    combo = new A_Combobox(7, opaque(), opaque(), opaque());
    state().widgets.sheetCombo = combo;
  }
  void TearDown() override {
    for (ALLEGRO_BITMAP* b : state().view.tileSheets) {
      if (b) al_destroy_bitmap(b);
    }
    delete combo;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(tmptiles(), ec);
  }

  std::string at(const std::string& name) { return dir + "/" + name; }
  static std::string tmptiles() { return settingsHome + "/Quillmoor/Orvel/tmptiles"; }

  Shell& state() { return globals.state(); }

  static std::string settingsHome;
  std::string dir;
  A_Combobox* combo = nullptr;
  ShellGlobalsGuard globals;
};
std::string TileSheetsTest::settingsHome;

TEST_F(TileSheetsTest, SettingsFolderIsCreatedAndNamesFilesInIt) {
  std::string folder = settingsHome + "/Quillmoor/Orvel";
  fs::remove_all(settingsHome + "/Quillmoor");
  EXPECT_EQ(getUserResource("config.txt"), folder + "/config.txt");
  EXPECT_TRUE(fs::is_directory(folder));
}

// Sheets are files named tiles<number>, case-sensitive, lower-case extension,
// ordered by that number; TGA sheets replace PNG sheets entirely.
TEST_F(TileSheetsTest, DiscoveryAndOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> files;  // name, width
    std::vector<int> expectedWidths;                 // in load order
  };
  const std::vector<Case> cases = {
      {"numeric order, tiles.png counts as 0",
       {{"tiles10.png", 48}, {"tiles2.png", 32}, {"tiles.png", 16}},
       {16, 32, 48}},
      {"a TGA sheet wins over PNG sheets",
       {{"tiles0.tga", 64}, {"tiles1.png", 32}, {"tiles2.png", 48}},
       {64}},
      {"names and extensions compare case-sensitively; hidden files never count",
       {{"Tiles0.png", 32},
        {"tiles0.PNG", 48},
        {"mytiles0.png", 64},
        {".tiles0.png", 80},
        {"tiles0.png.bak", 96},
        {"tiles5.png", 16}},
       {16}},
      {"no sheet files", {{"other.png", 16}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directory(dir);
    for (auto [name, w] : c.files) saveSheet(at(name), w, 16, opaque());
    loadTileSheets(state(), dir);
    EXPECT_EQ(sheetWidths(state().view), c.expectedWidths);
    std::vector<std::string> entries;
    for (size_t i = 0; i < c.expectedWidths.size(); i++)
      entries.push_back("Sheet " + std::to_string(i));
    EXPECT_EQ(combo->getValues(), entries);
  }
}

TEST_F(TileSheetsTest, FolderNamedLikeASheetIsSkipped) {
  fs::create_directory(at("tiles1.png"));
  saveSheet(at("tiles2.png"), 32, 16, opaque());
  loadTileSheets(state(), dir);
  EXPECT_EQ(sheetWidths(state().view), std::vector<int>({32}));
}

// A sheet that cannot be decoded keeps its slot, so the sheets after it keep
// the numbers the map refers to, and one box names every such file of the
// load (never the "no tile sheets" box as well).
TEST_F(TileSheetsTest, UnreadableSheetsKeepTheirSlotsAndOneBoxNamesThem) {
  dialogs::ScriptedResponder responder;
  dialogs::set_responder(&responder);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> files;  // name, width; 0: not a picture
    std::vector<int> widths;
    std::vector<std::string> entries;
    std::string named;  // the box's list of files
    bool noSheet0;
  };
  const Case cases[] = {
      {"the second of three",
       {{"tiles.png", 16}, {"tiles1.png", 0}, {"tiles2.png", 32}},
       {16, 0, 32},
       {"Sheet 0", "Sheet 1 (unreadable)", "Sheet 2"},
       "could not be read: tiles1.png.",
       false},
      {"two of four, in sheet order",
       {{"tiles3.png", 0}, {"tiles0.png", 16}, {"tiles1.png", 0}, {"tiles2.png", 48}},
       {16, 0, 48, 0},
       {"Sheet 0", "Sheet 1 (unreadable)", "Sheet 2", "Sheet 3 (unreadable)"},
       "could not be read: tiles1.png, tiles3.png.",
       false},
      {"the first",
       {{"tiles0.png", 0}, {"tiles1.png", 32}},
       {0, 32},
       {"Sheet 0 (unreadable)", "Sheet 1"},
       "could not be read: tiles0.png.",
       true},
      {"the only one", {{"tiles0.png", 0}}, {0}, {"Sheet 0 (unreadable)"}, "tiles0.png.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directory(dir);
    for (auto [name, w] : c.files) {
      if (w)
        saveSheet(at(name), w, 16, opaque());
      else
        writeBytes(at(name), kNotAPicture);
    }
    state().view.documentSettings.blank.assign(1, 1, 1, false);
    dialogs::clear_shown();
    testing::internal::CaptureStderr();
    loadTileSheets(state(), dir);
    report_missing_tile_sheets(state(), dir);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sheetWidths(state().view), c.widths);
    EXPECT_EQ(combo->getValues(), c.entries);
    ASSERT_EQ(dialogs::shown().size(), 1u);
    const dialogs::Shown& box = dialogs::shown()[0];
    EXPECT_EQ(box.title, "Load Error");
    EXPECT_NE(box.text.find(c.named), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("\"" + dir + "\""), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find("Sheet 0 gives") != std::string::npos, c.noSheet0) << box.text;
    for (auto [name, w] : c.files) {
      const std::string line = std::string("tile sheet '") + name + "' in '" + dir + "'";
      EXPECT_EQ(err.find(line) != std::string::npos, w == 0) << err;
    }
    // An unreadable sheet's tiles count as blank, so no tool paints them;
    // without sheet 0 there is no tile grid at all.
    if (c.noSheet0) {
      EXPECT_TRUE(state().view.documentSettings.blank.empty());
    } else {
      ASSERT_EQ(state().view.documentSettings.blank.sheets(), (int)c.widths.size());
      for (size_t s = 0; s < c.widths.size(); s++)
        EXPECT_EQ(state().view.documentSettings.blank.isBlank(0, 0, (int)s), c.widths[s] == 0) << s;
    }
  }
  dialogs::set_responder(nullptr);
}

// A map opened with every sheet readable keeps the tiles of a sheet that a
// later reload cannot read, sheet 0 included: saved, it gives back the bytes
// it was opened from, and a reload with the sheet repaired draws it again.
TEST_F(TileSheetsTest, TilesOnAnUnreadableSheetStayInTheMapAndAreSavedUnchanged) {
  dialogs::ScriptedResponder responder;
  dialogs::set_responder(&responder);
  for (const char* name : {"tiles.png", "tiles1.png", "tiles2.png"})
    saveSheet(at(name), 64, 32, opaque());
  loadTileSheets(state(), dir);
  A_Leveleditor editor(state().view, nullptr);
  state().widgets.levelEditor = &editor;
  state().view.documentSettings.filenameBasedLayouts = true;
  // One tile on each sheet, at sheet positions (1, 1), (2, 0) and (3, 1) of
  // a 4-tile-wide sheet: tiles 5, 2 and 7.
  const std::string map = at("m.wm2"), saved = at("saved.wm2");
  const unsigned char bytes[] = {'W', 'M', '3', '!', 3, 0, 1, 0, 1, 0, 0, 0,  // 3 x 1, 1 layer
                                 1,   1,   1,   0,   1, 2, 0, 1, 1, 3, 1, 2,
                                 0,   0};  // tiles, no groups
  const std::string original(bytes, bytes + sizeof bytes);
  writeBytes(map, original);
  ASSERT_TRUE(editor.document().load(map));
  auto tileAt = [&](int x) {
    int number = -1, sheet = -1;
    bool solid = false, moved = false;
    editor.document().getTile(x, 0, 0, &number, &sheet, &solid, &moved);
    return std::make_pair(number, sheet);
  };
  const std::vector<std::pair<int, int>> tiles = {{5, 0}, {2, 1}, {7, 2}};
  ASSERT_EQ((std::vector<std::pair<int, int>>{tileAt(0), tileAt(1), tileAt(2)}), tiles);
  for (const char* broken : {"tiles1.png", "tiles.png"}) {
    SCOPED_TRACE(broken);
    const std::string good = readBytes(at(broken));
    writeBytes(at(broken), kNotAPicture);
    loadTileSheets(state(), dir);
    ASSERT_TRUE(editor.document().save(saved, formats::LAYOUT_NONE));
    EXPECT_EQ(readBytes(saved), original);
    writeBytes(at(broken), good);
    loadTileSheets(state(), dir);
    EXPECT_EQ((std::vector<std::pair<int, int>>{tileAt(0), tileAt(1), tileAt(2)}), tiles);
  }
  dialogs::set_responder(nullptr);
}

TEST_F(TileSheetsTest, UnreadableFolderIsReportedAndEmptiesTheSheetsButKeepsBlank) {
  saveSheet(at("tiles.png"), 32, 16, opaque());
  loadTileSheets(state(), dir);
  ASSERT_EQ(state().view.tileSheets.size(), 1u);
  auto oldBlank = state().view.documentSettings.blank;

  std::string missing = dir + "/missing";
  testing::internal::CaptureStderr();
  loadTileSheets(state(), missing);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("failed to list directory '" + missing + "': No such file or directory\n"),
            std::string::npos)
      << err;
  EXPECT_TRUE(state().view.tileSheets.empty());
  EXPECT_TRUE(combo->getValues().empty());
  EXPECT_EQ(state().view.documentSettings.blank, oldBlank);
}

TEST_F(TileSheetsTest, AFolderWithoutSheetsIsReportedOnceOnStderrAndOnceInAWindow) {
  dialogs::ScriptedResponder responder;
  dialogs::set_responder(&responder);
  struct Case {
    const char* name;
    std::string folder;
    std::string stderrLine;
  } cases[] = {
      {"missing", dir + "/missing",
       "failed to list directory '" + dir + "/missing': No such file or directory\n"},
      {"empty", dir, "no tile sheets in '" + dir + "'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs::clear_shown();
    testing::internal::CaptureStderr();
    loadTileSheets(state(), c.folder);
    report_missing_tile_sheets(state(), c.folder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrLine);
    ASSERT_EQ(dialogs::shown().size(), 1u);
    EXPECT_EQ(dialogs::shown()[0].title, "Load Error");
    EXPECT_EQ(dialogs::shown()[0].heading, "No tile sheets found!");
    EXPECT_NE(dialogs::shown()[0].text.find("\"" + c.folder + "\""), std::string::npos);
  }

  // With a sheet loaded there is nothing to report.
  saveSheet(at("tiles.png"), 32, 16, opaque());
  dialogs::clear_shown();
  testing::internal::CaptureStderr();
  loadTileSheets(state(), dir);
  report_missing_tile_sheets(state(), dir);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(dialogs::shown().empty());
  dialogs::set_responder(nullptr);
}

// 100 x 70 at 16 pixels: 6 x 4 whole tiles. Magenta becomes transparent, so a
// magenta tile is blank; one opaque pixel anywhere in a tile makes it solid;
// the partial column and row are never part of the table.
TEST_F(TileSheetsTest, BlankTableFollowsWholeTilesOfSheetZero) {
  saveSheet(at("tiles.png"), 100, 70, magenta(), {{17, 3}, {47, 31}, {98, 5}, {5, 68}});
  loadTileSheets(state(), dir);
  ASSERT_EQ(state().view.tileSheets.size(), 1u);

  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(state().view.tileSheets[0], 0, 0), &r, &g, &b, &a);
  EXPECT_EQ(a, 0);

  ASSERT_EQ(state().view.documentSettings.blank.rows(), 4);
  ASSERT_EQ(state().view.documentSettings.blank.columns(), 6);
  ASSERT_EQ(state().view.documentSettings.blank.sheets(), 1);
  for (int row = 0; row < 4; row++) {
    for (int col = 0; col < 6; col++) {
      bool solid = (col == 1 && row == 0) || (col == 2 && row == 1);
      EXPECT_EQ(state().view.documentSettings.blank.isBlank(col, row, 0), !solid)
          << "tile (" << col << ", " << row << ")";
    }
  }
}

// Sheet 0 is 32 x 32; sheet 1 is an opaque 24 x 24: only its tile (0, 0) is
// whole, so the other three count as blank there and are never painted.
TEST_F(TileSheetsTest, SmallerSheetIsNotReadBeyondItsWholeTiles) {
  saveSheet(at("tiles.png"), 32, 32, opaque());
  saveSheet(at("tiles1.png"), 24, 24, opaque());
  saveSheet(at("tiles2.png"), 32, 32, magenta());
  loadTileSheets(state(), dir);
  ASSERT_EQ(state().view.tileSheets.size(), 3u);
  ASSERT_EQ(state().view.documentSettings.blank.rows(), 2);
  ASSERT_EQ(state().view.documentSettings.blank.columns(), 2);
  using Sheets = std::vector<bool>;
  auto sheetsAt = [this](int col, int row) {
    Sheets s;
    for (int i = 0; i < state().view.documentSettings.blank.sheets(); i++)
      s.push_back(state().view.documentSettings.blank.isBlank(col, row, i));
    return s;
  };
  EXPECT_EQ(sheetsAt(0, 0), Sheets({false, false, true}));
  EXPECT_EQ(sheetsAt(1, 0), Sheets({false, true, true}));
  EXPECT_EQ(sheetsAt(0, 1), Sheets({false, true, true}));
  EXPECT_EQ(sheetsAt(1, 1), Sheets({false, true, true}));
}

TEST_F(TileSheetsTest, NonPositiveTileSizeLoadsSheetsButCutsNoTiles) {
  saveSheet(at("tiles.png"), 32, 32, opaque());
  for (int size : {0, -16}) {
    SCOPED_TRACE(size);
    state().view.setTileSize(size);
    state().view.documentSettings.blank.assign(1, 1, 1, true);
    loadTileSheets(state(), dir);
    EXPECT_EQ(state().view.tileSheets.size(), 1u);
    EXPECT_TRUE(state().view.documentSettings.blank.empty());
  }
}

// The map's tile numbers follow the new sheet width: a cell at sheet
// position (1, 1) is tile 5 on a 64-pixel-wide sheet of 16-pixel tiles.
TEST_F(TileSheetsTest, MapTileNumbersFollowTheNewSheetWidth) {
  A_Leveleditor editor(state().view, nullptr);
  LevelEditorTestAccess access{editor};
  MapDocument::Tile& record = access.cells()[0][0][0];
  record.number = 1;
  record.sheetX = 1;
  record.sheetY = 1;
  state().widgets.levelEditor = &editor;
  saveSheet(at("tiles.png"), 64, 32, opaque());
  loadTileSheets(state(), dir);
  EXPECT_EQ(record.number, 5);
}

// Copies go into tmptiles only when that folder exists; loading the sheets of
// that folder itself must leave them intact.
TEST_F(TileSheetsTest, TmptilesCopies) {
  saveSheet(at("tiles.png"), 16, 16, opaque());
  saveSheet(at("tiles3.png"), 16, 16, magenta());
  writeBytes(at("other.png"), "x");

  loadTileSheets(state(), dir);
  EXPECT_FALSE(fs::exists(tmptiles()));

  fs::create_directories(tmptiles());
  loadTileSheets(state(), dir);
  std::vector<std::string> copied;
  for (const auto& e : fs::directory_iterator(tmptiles())) copied.push_back(e.path().filename());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, std::vector<std::string>({"tiles.png", "tiles3.png"}));
  EXPECT_EQ(readBytes(tmptiles() + "/tiles3.png"), readBytes(at("tiles3.png")));

  std::string before = readBytes(tmptiles() + "/tiles.png");
  loadTileSheets(state(), tmptiles());
  EXPECT_EQ(state().view.tileSheets.size(), 2u);
  EXPECT_EQ(readBytes(tmptiles() + "/tiles.png"), before);
}

TEST_F(TileSheetsTest, SelectDirAsksForAFolder) {
  dialogs::ScriptedResponder responder;
  responder.choices = {{"/some/where"}, {}};
  dialogs::set_responder(&responder);
  dialogs::clear_shown();
  EXPECT_EQ(selectDir("/start"), "/some/where");
  EXPECT_EQ(selectDir("/start"), "");
  dialogs::set_responder(nullptr);
  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[0].kind, "folder");
  EXPECT_EQ(dialogs::shown()[0].title, "Select Tile Set");
  EXPECT_EQ(dialogs::shown()[0].heading, "/start/");
}

TEST_F(TileSheetsTest, ReloadTilesPicksUpASheetChangedOnDiskAndShowsTheFirstSheet) {
  saveSheet(at("tiles.png"), 64, 32, opaque());
  saveSheet(at("tiles2.png"), 48, 32, opaque());
  const std::string oldPath = state().sheets.tile_load_path;
  state().sheets.tile_load_path = dir;
  run_menu_command(state(), FILE_RELOAD_TILES_ID);
  EXPECT_EQ(sheetWidths(state().view), (std::vector<int>{64, 48}));
  combo->setSelected(1);
  saveSheet(at("tiles.png"), 128, 32, opaque());  // edited in a paint program
  run_menu_command(state(), FILE_RELOAD_TILES_ID);
  EXPECT_EQ(sheetWidths(state().view), (std::vector<int>{128, 48}));
  EXPECT_EQ(combo->getSelected(), 0);
  state().sheets.tile_load_path = oldPath;
}

TEST_F(TileSheetsTest, LoadTilesTakesTheChosenFolderAndACancelChangesNothing) {
  saveSheet(at("tiles.png"), 64, 32, opaque());
  const std::string oldPath = state().sheets.tile_load_path,
                    oldSaved = state().sheets.save_tile_load_path;
  state().sheets.tile_load_path = state().sheets.save_tile_load_path = "/nowhere";
  dialogs::ScriptedResponder responder;
  responder.choices = {{}, {dir}};
  dialogs::set_responder(&responder);
  dialogs::clear_shown();
  run_menu_command(state(), FILE_LOAD_TILES_ID);  // cancelled
  EXPECT_EQ(state().sheets.tile_load_path, "/nowhere");
  EXPECT_EQ(state().sheets.save_tile_load_path, "/nowhere");
  EXPECT_TRUE(state().view.tileSheets.empty());
  run_menu_command(state(), FILE_LOAD_TILES_ID);
  dialogs::set_responder(nullptr);
  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[0].kind, "folder");
  EXPECT_EQ(state().sheets.tile_load_path, dir);
  EXPECT_EQ(state().sheets.save_tile_load_path, dir);
  EXPECT_EQ(sheetWidths(state().view), (std::vector<int>{64}));
  state().sheets.tile_load_path = oldPath;
  state().sheets.save_tile_load_path = oldSaved;
}

}  // namespace
