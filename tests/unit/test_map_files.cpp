// Opening and saving maps through the map view and the shell's file commands:
// real files in a scratch folder, dialogs answered by a scripted responder.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "formats_helpers.h"
#include "map/atomic_file.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"
#include "view/menu_ids.h"
#include "view/shell_services.h"

namespace {

using formats_test::Bytes;
using formats_test::fileBytes;
using formats_test::sourceDir;

// Replaces any existing file of that name. An ofstream creates no folders, so a test that needs a
// subfolder makes it with mkdir first.
void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Gives the names in the order readdir returns them, unsorted. Hidden names are kept, so a
// temporary file starting with a dot would still show up as a leftover. A folder that cannot be
// opened gives an empty list, the same as an empty folder.
std::vector<std::string> folderEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// A tile of sheet `sheet` at its place on a 16-tile-wide sheet.
formats::MapTile tile(int number, int sheet, int solid) {
  // The last two arguments are the column and row on the sheet. Tile 17 sits at column 1, row 1
  // and tile 33 at column 1, row 2. A layout that stores positions and one that stores numbers
  // therefore describe the same tile, as long as the sheet is 16 tiles wide.
  return formats_test::tile(number, sheet, solid, number % 16, number / 16);
}

// A 3 x 2 map of `layers` layers with a few tiles and solids, and one group.
formats::MapData sampleMap(int layers) {
  formats::MapData map = formats::MapData::empty(3, 2, layers);
  map.at(0, 0, 0) = tile(17, 0, 1);
  map.at(2, 0, 0) = tile(5, 0, 0);
  // The last layer gets a tile too, so a reader or writer that drops or swaps layers is noticed.
  // With a single layer this lands on layer 0, next to the other two.
  map.at(1, 1, layers - 1) = tile(33, 0, 0);
  // Type 5 on layer 0, starting at column 1, row 0 and 2 x 2 cells large. It reaches exactly to
  // the right and lower edges of the 3 x 2 map.
  map.groups.push_back({5, 0, 1, 0, 2, 2});
  return map;
}

// The fixture's 256-pixel sheet at 16-pixel tiles.
formats::CodecContext sheetContext() { return formats_test::context(true, 16); }

// Gives the bytes that a file of this map should hold. The check is an EXPECT because a gtest
// ASSERT returns without a value and does not compile in a function that returns one; after a
// failure the test goes on with whatever bytes there are.
Bytes encode(int layout, const formats::MapData& map) {
  Bytes bytes;
  EXPECT_TRUE(formats::writeMap(layout, map, sheetContext(), bytes));
  return bytes;
}

// Fails the writes of a save after the first `allowed` bytes, as a full
// device would.
size_t bytesBeforeFailure = 0;
ssize_t failingWrite(int fd, const void* buffer, size_t count) {
  // The budget lives in a global and is used up across calls, so a test sets it before each save.
  // With 10 bytes allowed, a call for 100 writes 10 and returns 10, which is a legal short write.
  // The caller has to come back with the rest, and that next call gets -1 and ENOSPC.
  if (bytesBeforeFailure == 0) {
    errno = ENOSPC;
    return -1;
  }
  size_t n = std::min(count, bytesBeforeFailure);
  bytesBeforeFailure -= n;
  return ::write(fd, buffer, n);
}

// Gives each test its own scratch folder, a fresh editor with 4 layers and a 256 x 64 sheet, which
// is 16 x 4 tiles at 16 pixels. The shell's global view points at these objects, so a test changes
// settings through shell().view and reads results from the editor, the dialogs shown and the files
// in the folder.
class MapFiles : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The bitmap that SetUp creates needs Allegro to
  // be initialised.
  static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

  void SetUp() override {
    loom::init(nullptr);
    // Every dialog the tests cause is answered by this fixture member. The module keeps only a
    // pointer to it, so TearDown takes the pointer back before the fixture dies.
    dialogs::set_responder(&responder);
    dialogs::clear_shown();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a string literal.
    char pattern[] = "/tmp/orvel-map-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    sheet = al_create_bitmap(256, 64);
    shell().view.tileSheets = {sheet};
    shell().view.tileSize = 16;
    // -1 means that no tile size was chosen by hand, which lets the layout of a map set it. Any
    // chosen size, such as the 20 used further down, would stay in force when a layout asks for
    // another.
    shell().view.my_tile_size = -1;
    shell().view.use_filename_based_level_types = true;
    // This has no effect while the file name decides the layout. Tests that switch the name rules
    // off set their own value here.
    shell().view.command_line_level_type = 1;
    shell().recent_files.clear();
    install_shell_services();  // opens and saves reach the recent list through them
    editor = new A_Leveleditor(shell().view, 4, nullptr);
    shell().widgets.levelEditor = editor;
  }

  // The order matters: the editor goes before the toolkit it is a widget of, and the bitmap goes
  // after the editor that draws from it. The folder is removed last, with everything a test left
  // in it.
  void TearDown() override {
    delete editor;
    loom::shutdown();
    dialogs::set_responder(nullptr);
    al_destroy_bitmap(sheet);
    std::string cleanup = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cleanup.c_str()), 0);
  }

  std::string path(const std::string& name) { return dir + "/" + name; }

  // Loads a sample map in `layout` from a file named `name`.
  void loadSample(const std::string& name, int layout, int layers = 4) {
    // The bytes are encoded in `layout`, but load() picks its reader by the current rules,
    // normally the file name. The two must agree, as with "level.wm2" and LAYOUT_WM2. The map
    // stays unnamed, so a test that wants to save it under that name calls setLastSaveName()
    // itself. A failed ASSERT leaves only this helper, not the calling test.
    writeBytes(path(name), encode(layout, sampleMap(layers)));
    ASSERT_TRUE(editor->load(path(name)));
    dialogs::clear_shown();
  }

  // Reads just the tile number; the null arguments are outputs that are not wanted. An empty cell
  // reads as -1, so 0 is a real tile and not a sign of emptiness.
  int numberAt(int x, int y, int layer) {
    int number = 0;
    bool moved = false;
    editor->getTile(x, y, layer, &number, nullptr, nullptr, &moved);
    return number;
  }

  // The state after a failed load is the same as that of a new editor: 20 x 20 cells, 4 layers, no
  // level type, no name, no groups and not changed. Nothing of the map that was open before may
  // survive.
  void expectEmptyStartMap() {
    EXPECT_EQ(editor->getWidth(), 20);
    EXPECT_EQ(editor->getHeight(), 20);
    EXPECT_EQ(editor->getNumLayers(), 4);
    EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_NONE);
    EXPECT_EQ(editor->getLastSaveName(), "");
    EXPECT_EQ(editor->getOperatingFilename(), "");
    EXPECT_FALSE(editor->getChanged());
    EXPECT_TRUE(editor->getGroups().empty());
    // Looks at all 1600 cells. ASSERT stops at the first wrong one, so a map that was not cleared
    // gives one message instead of hundreds.
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        for (int l = 0; l < 4; l++) ASSERT_EQ(numberAt(x, y, l), -1) << x << "," << y << "," << l;
  }

  // Makes the map count as changed, keeping its level type.
  void markChanged() {
    // The type is read before dirty() and put back after it, so a later save still belongs to the
    // layout the map was loaded in. The groups are emptied as well: a wm2 file saved after this
    // differs from the sample by its missing group.
    const formats::Layout type = editor->get_level_type();
    LevelEditorTestAccess access{*editor};
    access.dirty();
    access.setLevelType(type);
    editor->getGroups().clear();
  }

  // Tests queue replies here before the action. `choices` holds one list of paths for each file
  // chooser, and with none left the chooser counts as cancelled. `answers` holds the button for
  // each message box: 1 is Yes, 2 is No.
  dialogs::ScriptedResponder responder;
  A_Leveleditor* editor = nullptr;
  ALLEGRO_BITMAP* sheet = nullptr;
  std::string dir;
  ShellGlobalsGuard globals;
};

// The whole name "area" means dune, while the extension ".area" means rook. ".MAP" is matched in
// capitals but ".AREA" is not, so it falls back to wm2. In "maps.old/level" the dot belongs to the
// folder and is no extension. The fallback changes no setting, which is why 99 is still there
// afterwards.
TEST_F(MapFiles, TheFileNameChoosesTheLayoutAndItsSettings) {
  struct Case {
    const char* name;
    formats::Layout type;
    bool oneSolidsLayer, canAddAndDelete;
    int tileSize;
  };
  // Each case starts from settings that no rule gives, so untouched ones show.
  const Case cases[] = {
      {"maps/area", formats::LAYOUT_DUNE, false, true, 16},
      {"maps/x.area", formats::LAYOUT_ROOK, true, false, 16},
      {"maps/x.MAP", formats::LAYOUT_KELP, true, true, 12},
      {"maps/x.AREA", formats::LAYOUT_WM2, false, false, 99},
      {"maps.old/level", formats::LAYOUT_WM2, false, false, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell().view.one_solids_layer = false;
    shell().view.can_add_and_delete_layers = false;
    shell().view.tileSize = 99;
    // Asking for the type of a name is not a pure query: it also applies the settings of that
    // layout to the shell's view. Code that only wants to try a name must put them back.
    EXPECT_EQ(editor->get_level_type(c.name), c.type);
    EXPECT_EQ(shell().view.one_solids_layer, c.oneSolidsLayer);
    EXPECT_EQ(shell().view.can_add_and_delete_layers, c.canAddAndDelete);
    EXPECT_EQ(shell().view.tileSize, c.tileSize);
  }
}

TEST_F(MapFiles, WithoutFileNameRulesTheCommandLineDecidesAndAChosenTileSizeStays) {
  shell().view.use_filename_based_level_types = false;
  shell().view.command_line_level_type = 2;
  // Under the name rules "x.wm2" would be wm2 and "area" dune. Both come out as kelp because only
  // the command line's value 2 counts here.
  EXPECT_EQ(editor->get_level_type("x.wm2"), formats::LAYOUT_KELP);
  EXPECT_EQ(shell().view.tileSize, 12);
  // With a tile size chosen by hand, the kelp layout may no longer bring its 12 pixels, so 20
  // stays.
  shell().view.my_tile_size = 20;
  shell().view.tileSize = 20;
  EXPECT_EQ(editor->get_level_type("area"), formats::LAYOUT_KELP);
  EXPECT_EQ(shell().view.tileSize, 20);
  shell().view.my_tile_size = -1;
}

TEST_F(MapFiles, EachLayoutLoadsIntoTheMapAndSavesBackTheSameBytes) {
  shell().view.my_tile_size = 16;  // the kelp layout would otherwise bring 12-pixel tiles
  struct Case {
    const char* name;
    int layout;
    int layers;
  };
  // The number of layers differs from case to case, so a count left over from the map loaded just
  // before would be seen.
  for (Case c : {Case{"a.wm2", formats::LAYOUT_WM2, 3}, Case{"b.map", formats::LAYOUT_KELP, 2},
                 Case{"c.area", formats::LAYOUT_ROOK, 4}, Case{"area", formats::LAYOUT_DUNE, 5}}) {
    SCOPED_TRACE(c.name);
    const Bytes original = encode(c.layout, sampleMap(c.layers));
    writeBytes(path(c.name), original);
    // Moves away from layer 0 so that the check below can tell whether loading goes back to it.
    editor->setLayer(1);

    ASSERT_TRUE(editor->load(path(c.name)));
    EXPECT_TRUE(dialogs::shown().empty());
    EXPECT_EQ(editor->get_level_type(), (formats::Layout)c.layout);
    EXPECT_EQ(editor->getWidth(), 3);
    EXPECT_EQ(editor->getHeight(), 2);
    EXPECT_EQ(editor->getNumLayers(), c.layers);
    EXPECT_EQ(editor->getLayer(), 0);
    EXPECT_FALSE(editor->getChanged());
    EXPECT_EQ(editor->getLastSaveName(), "") << "load(name) leaves the names to its caller";
    ASSERT_FALSE(shell().recent_files.empty());
    EXPECT_EQ(shell().recent_files[0], path(c.name));
    EXPECT_EQ(numberAt(0, 0, 0), 17);
    EXPECT_EQ(numberAt(2, 0, 0), 5);
    EXPECT_EQ(numberAt(1, 1, c.layers - 1), 33);
    EXPECT_EQ(numberAt(1, 0, 0), -1);
    // Of the four layouts only wm2 carries groups. For the others the sample's group is already
    // lost when the file is encoded, so the byte comparison still holds.
    EXPECT_EQ(editor->getGroups().size(), c.layout == formats::LAYOUT_WM2 ? 1u : 0u);

    const std::string copy = path(std::string("copy-") + c.name);
    // A dune map is recognised by the bare name "area" alone. "copy-area" would count as wm2, so
    // the copy keeps its name and goes into a subfolder instead.
    const std::string target = c.layout == formats::LAYOUT_DUNE ? path("d/area") : copy;
    mkdir(path("d").c_str(), 0755);
    ASSERT_TRUE(editor->save(target, formats::LAYOUT_NONE));
    EXPECT_EQ(fileBytes(target), original);
    dialogs::clear_shown();
  }
}

TEST_F(MapFiles, WithoutTileSheetsOpenAndSaveGiveBackTheSameBytes) {
  // A map opened while no sheet is loaded keeps every tile through a save:
  // wm2 and kelp tiles keep their sheet positions, rook and dune tiles their
  // numbers.
  shell().view.tileSheets.clear();
  struct Case {
    const char* name;
    int layout;
    int layers;
  };
  for (Case c : {Case{"a.wm2", formats::LAYOUT_WM2, 3}, Case{"b.map", formats::LAYOUT_KELP, 2},
                 Case{"c.area", formats::LAYOUT_ROOK, 4}, Case{"area", formats::LAYOUT_DUNE, 5}}) {
    SCOPED_TRACE(c.name);
    formats::MapData map = sampleMap(c.layers);
    // Tile 255 is column 15, row 15 of a sheet that is not loaded. The second sheet index and the
    // largest position on a 16 x 16 sheet show that nothing is clamped or dropped when there is no
    // bitmap to measure.
    map.at(1, 0, c.layers - 1) = tile(255, 1, 0);  // last column and row of the sheet
    const Bytes original = encode(c.layout, map);
    const std::string name = c.layout == formats::LAYOUT_DUNE ? path("d/area") : path(c.name);
    mkdir(path("d").c_str(), 0755);
    writeBytes(name, original);
    ASSERT_TRUE(editor->load(name));
    ASSERT_TRUE(editor->save(name, formats::LAYOUT_NONE));
    EXPECT_EQ(fileBytes(name), original);
    dialogs::clear_shown();
  }
}

TEST_F(MapFiles, ALayoutThatChangesTheTileSizeRebuildsWhatDerivesFromIt) {
  // An opaque 256 x 64 sheet: 16 x 4 tiles of 16 pixels, 21 x 5 of 12.
  al_set_target_bitmap(sheet);
  al_clear_to_color(al_map_rgb(10, 20, 30));
  // Without the listener the editor would change the tile size and the shell's blank-tile table
  // would stay as it was. The table is emptied next, so any rows found later must come from the
  // load.
  editor->setTileSizeListener(tile_size_changed);
  shell().view.blank.clear();

  // A kelp map brings 12-pixel tiles: the blank-tile table follows, so the
  // palette's columns 16 to 20 can be painted.
  formats::MapData map = formats::MapData::empty(2, 1, 1);
  // At 12 pixels a row holds 256 / 12 = 21 tiles, so column 3, row 1 is number 3 + 21 = 24. The
  // other tile, column 15, row 3, is 15 + 63 = 78. Both columns are below 16, so the positions
  // also exist once the tiles are 16 pixels.
  map.at(0, 0, 0) = formats_test::tile(3 + 21, 0, 0, 3, 1);
  map.at(1, 0, 0) = formats_test::tile(15 + 3 * 21, 0, 0, 15, 3);
  Bytes kelp;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_KELP, map, formats_test::context(true, 21), kelp));
  writeBytes(path("level.map"), kelp);
  ASSERT_TRUE(editor->load(path("level.map")));
  editor->setLastSaveName(path("level.map"));
  ASSERT_EQ(shell().view.tileSize, 12);
  ASSERT_EQ(shell().view.blank.rows(), 5);
  ASSERT_EQ(shell().view.blank.columns(), 21);
  EXPECT_FALSE(shell().view.blank.isBlank(20, 4, 0));
  EXPECT_EQ(numberAt(0, 0, 0), 3 + 21);

  // Save As into the wm2 layout brings 16-pixel tiles: the map keeps its
  // sheet positions, renumbered for 16 tiles a row, and the file holds them.
  responder.choices = {{path("level.wm2")}};
  responder.answers = {1};  // Yes to the layout warning
  ASSERT_TRUE(editor->save(true));
  EXPECT_EQ(shell().view.tileSize, 16);
  EXPECT_EQ(shell().view.blank.rows(), 4);
  EXPECT_EQ(shell().view.blank.columns(), 16);
  // The position stays and the number changes: column 3, row 1 was 24 with 21 tiles a row and is
  // 19 with 16.
  EXPECT_EQ(numberAt(0, 0, 0), 3 + 16);
  EXPECT_EQ(
      fileBytes(path("level.wm2")),
      formats_test::B().s("WM3!").i16({2, 1}).u8({1, 0, 0, 1, 3, 1, 0, 1, 15, 3, 0}).i16({0}).v);

  // Opening the kelp map again brings 12 back, even when the load fails.
  writeBytes(path("broken.map"), {1, 0});
  EXPECT_FALSE(editor->load(path("broken.map")));
  EXPECT_EQ(shell().view.tileSize, 12);
  EXPECT_EQ(shell().view.blank.columns(), 21);
}

TEST_F(MapFiles, EveryBrokenFileFailsWithItsMessageAndLeavesTheEmptyStartMap) {
  const std::string bad = sourceDir() + "/tests/data/bad";
  // The cases are whatever files the folder holds, so a new broken file is tested as soon as it is
  // added there. Its extension must be wm2, map or area, as anything else is read as dune.
  std::vector<std::string> names = folderEntries(bad);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The message the layout's reader gives for these bytes; the extension
    // names the layout (.dune for the dune layout).
    const std::string ext = name.substr(name.rfind('.') + 1);
    const int layout = ext == "wm2"    ? formats::LAYOUT_WM2
                       : ext == "map"  ? formats::LAYOUT_KELP
                       : ext == "area" ? formats::LAYOUT_ROOK
                                       : formats::LAYOUT_DUNE;
    const Bytes bytes = fileBytes(bad + "/" + name);
    formats::MapData ignored;
    std::string expected;
    // The expected message comes from calling the reader directly on the same bytes. The test
    // therefore checks that the editor passes the message on unchanged, not its wording.
    ASSERT_FALSE(
        formats::readMap(layout, bytes.data(), bytes.size(), sheetContext(), ignored, expected));
    ASSERT_FALSE(expected.empty());

    shell().view.use_filename_based_level_types = true;
    // A good, named map is opened first, so that the emptiness checked below is the work of the
    // failed load and not just the state of a new editor. Loading it also adds a recent entry,
    // which is why that list is cleared afterwards.
    loadSample("good.wm2", formats::LAYOUT_WM2);
    editor->setLastSaveName(path("good.wm2"));
    shell().recent_files.clear();
    // The name rules are off for the broken file because a name ending in .dune would be taken for
    // wm2. The command line value then forces the layout that the extension stands for.
    shell().view.use_filename_based_level_types = false;
    shell().view.command_line_level_type = layout;
    EXPECT_FALSE(editor->load(bad + "/" + name));
    ASSERT_EQ(dialogs::shown().size(), 1u);
    const dialogs::Shown& box = dialogs::shown()[0];
    EXPECT_EQ(box.kind, "message");
    EXPECT_EQ(box.title, "Load Error");
    EXPECT_EQ(box.heading, expected);
    EXPECT_EQ(box.text, "");
    EXPECT_EQ(box.flags, 0);
    EXPECT_TRUE(shell().recent_files.empty());
    expectEmptyStartMap();
    dialogs::clear_shown();
  }
}

TEST_F(MapFiles, AFileThatCannotBeOpenedIsAnOpeningError) {
  // On Linux a folder can be opened for reading and only the read itself fails, so this case needs
  // more than a check that opening worked.
  mkdir(path("folder.wm2").c_str(), 0755);
  mkfifo(path("pipe.wm2").c_str(), 0644);  // must not wait for a writer
  for (const char* name : {"missing.wm2", "folder.wm2", "pipe.wm2"}) {
    SCOPED_TRACE(name);
    dialogs::clear_shown();
    EXPECT_FALSE(editor->load(path(name)));
    ASSERT_EQ(dialogs::shown().size(), 1u);
    EXPECT_EQ(dialogs::shown()[0].title, "Load Error");
    EXPECT_EQ(dialogs::shown()[0].heading, "Error opening file!");
    expectEmptyStartMap();
  }
}

TEST_F(MapFiles, OpenWithTheChooserNamesTheMapAndStartsTheNextChooserInItsFolder) {
  writeBytes(path("level.wm2"), encode(formats::LAYOUT_WM2, sampleMap(2)));
  responder.choices = {{path("level.wm2")}};
  EXPECT_TRUE(editor->load());
  ASSERT_EQ(dialogs::shown().size(), 1u);
  const dialogs::Shown& chooser = dialogs::shown()[0];
  EXPECT_EQ(chooser.kind, "file");
  EXPECT_EQ(chooser.title, "Load Area");
  EXPECT_EQ(chooser.text, "*.*");
  EXPECT_EQ(chooser.flags, ALLEGRO_FILECHOOSER_FILE_MUST_EXIST);
  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->getNumLayers(), 2);

  // Cancelling changes nothing; the chooser started in the map's folder.
  dialogs::clear_shown();
  // The only scripted choice is used up, so this chooser is cancelled. Its heading holds the start
  // folder, with the slash at the end.
  EXPECT_FALSE(editor->load());
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].heading, dir + "/");
  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->getNumLayers(), 2);
}

TEST_F(MapFiles, OpenOfABrokenFileStillReportsAChoiceAndLeavesAnUnnamedEmptyMap) {
  writeBytes(path("broken.wm2"), Bytes{'W', 'M', '4', '!'});
  responder.choices = {{path("broken.wm2")}};
  // The result tells whether a file was chosen, not whether it could be read. load(name) differs:
  // it returns false for a broken file. A caller that needs to know if a map was opened cannot
  // rely on the true given here.
  EXPECT_TRUE(editor->load());
  expectEmptyStartMap();
}

TEST_F(MapFiles, SaveAsWritesTheChosenFileAndReportsIt) {
  markChanged();
  // ".dune" is not a name the rules know, so the layout comes from the command line value 4 with
  // the rules switched off.
  responder.choices = {{path("new.dune")}};
  shell().view.use_filename_based_level_types = false;
  shell().view.command_line_level_type = 4;
  EXPECT_TRUE(editor->save(true));

  // Only the chooser and the final message appear. The start map has no level type yet, so giving
  // it one is no change of layout and brings no warning.
  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[0].title, "Save Area");
  EXPECT_EQ(dialogs::shown()[0].flags, ALLEGRO_FILECHOOSER_SAVE);
  const dialogs::Shown& saved = dialogs::shown()[1];
  EXPECT_EQ(saved.title, "Saved");
  EXPECT_EQ(saved.heading, "");
  EXPECT_EQ(saved.text, "The map has been saved.");
  EXPECT_EQ(saved.flags, 0);
  EXPECT_FALSE(editor->getChanged());
  EXPECT_EQ(editor->getLastSaveName(), path("new.dune"));
  EXPECT_EQ(editor->getOperatingFilename(), "new.dune");
  EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_DUNE);
  EXPECT_EQ(shell().recent_files.at(0), path("new.dune"));
  // 12 bytes and then 6 for each cell of each layer: 20 x 20 x 4 is 1600 cells, which makes 9612
  // bytes.
  EXPECT_EQ(fileBytes(path("new.dune")).size(), 12u + 6u * 20 * 20 * 4);

  // Save without "as" reuses the name and asks nothing.
  dialogs::clear_shown();
  EXPECT_TRUE(editor->save(false));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Saved");
}

TEST_F(MapFiles, SaveWithoutANameAsksForOneAndACancelChangesNothing) {
  EXPECT_FALSE(editor->save(false));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].kind, "file");
  EXPECT_EQ(editor->getLastSaveName(), "");
  EXPECT_TRUE(folderEntries(dir).empty());
}

TEST_F(MapFiles, DecliningTheLevelTypeWarningRestoresNamesTypeAndSettings) {
  loadSample("level.wm2", formats::LAYOUT_WM2);
  editor->setLastSaveName(path("level.wm2"));
  const Bytes before = fileBytes(path("level.wm2"));
  // Starts with all solids hidden, the opposite of what a change of layout sets, so the checks can
  // tell "restored" from "switched on".
  shell().view.draw_solids.assign(4, false);
  ASSERT_EQ(shell().view.tileSize, 16);

  responder.choices = {{path("level.map")}};
  responder.answers = {2};  // No
  EXPECT_FALSE(editor->save(true));
  // No is the user's cancel: nothing failed, so no "Save Error" follows.
  ASSERT_EQ(dialogs::shown().size(), 2u);
  const dialogs::Shown& warning = dialogs::shown()[1];
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.heading,
            "Changing the level type can cause information loss. We recommend backing up this "
            "level before proceeding.");
  EXPECT_EQ(warning.text, "Proceed anyway?");
  EXPECT_EQ(warning.flags, ALLEGRO_MESSAGEBOX_YES_NO);

  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_WM2);
  // The chosen .map name stands for 12-pixel tiles and other layer rules. After No, each of these
  // settings must be back at its wm2 value, or the open map would be shown with the wrong tile
  // size.
  EXPECT_EQ(shell().view.tileSize, 16);
  EXPECT_TRUE(shell().view.one_solids_layer);
  EXPECT_EQ(shell().view.draw_solids, std::vector<bool>(4, false));
  EXPECT_FALSE(access(path("level.map").c_str(), F_OK) == 0);
  EXPECT_EQ(fileBytes(path("level.wm2")), before);

  // Yes writes the kelp layout and switches every layer's solids on.
  dialogs::clear_shown();
  responder.choices = {{path("level.map")}};
  responder.answers = {1};
  EXPECT_TRUE(editor->save(true));
  EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_KELP);
  EXPECT_EQ(shell().view.tileSize, 12);
  EXPECT_EQ(shell().view.draw_solids, std::vector<bool>(4, true));
  EXPECT_EQ(fileBytes(path("level.map")).size(), 5u + 2u * 3 * 2 * 4);
}

TEST_F(MapFiles, ASaveAsThatCannotWriteKeepsTheNamesLayoutAndTileSize) {
  editor->setTileSizeListener(tile_size_changed);
  loadSample("level.wm2", formats::LAYOUT_WM2);
  editor->setLastSaveName(path("level.wm2"));
  markChanged();
  shell().view.draw_solids.assign(4, false);
  tile_size_changed();
  ASSERT_EQ(shell().view.blank.columns(), 16);
  ASSERT_EQ(numberAt(0, 0, 0), 17);  // column 1, row 1 of 16-tile rows

  // A kelp name (12-pixel tiles) where no file can be created; Yes to the
  // layout warning, so the tile numbers follow 12-pixel tiles for a moment.
  responder.choices = {{"/proc/x.map"}};
  responder.answers = {1};
  EXPECT_FALSE(editor->save(true));
  ASSERT_EQ(dialogs::shown().size(), 3u);
  EXPECT_EQ(dialogs::shown()[1].title, "Warning");
  EXPECT_EQ(dialogs::shown()[2].title, "Save Error");
  EXPECT_EQ(dialogs::shown()[2].heading, "Invalid input!");

  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_WM2);
  EXPECT_TRUE(editor->getChanged());
  EXPECT_EQ(shell().view.tileSize, 16);
  EXPECT_TRUE(shell().view.one_solids_layer);
  EXPECT_TRUE(shell().view.can_add_and_delete_layers);
  EXPECT_EQ(shell().view.draw_solids, std::vector<bool>(4, false));
  EXPECT_EQ(shell().view.blank.columns(), 16) << "what derives from the tile size follows it back";
  // Column 1, row 1 is 17 at 16 tiles a row and would be 1 + 21 = 22 at 21. Tile 33, column 1, row
  // 2, would be 43. Getting 17 and 33 back shows that the renumbering was undone together with the
  // tile size.
  EXPECT_EQ(numberAt(0, 0, 0), 17);
  EXPECT_EQ(numberAt(1, 1, 3), 33);

  // Save goes to the map's own file again, in its own layout.
  dialogs::clear_shown();
  EXPECT_TRUE(editor->save(false));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Saved");
  formats::MapData saved = sampleMap(4);
  saved.groups.clear();  // markChanged() took them
  EXPECT_EQ(fileBytes(path("level.wm2")), encode(formats::LAYOUT_WM2, saved));
}

TEST_F(MapFiles, AFailedSaveKeepsTheOldFileWholeAndTheMapChanged) {
  struct Case {
    const char* what;
    std::string target;
    size_t writeFailsAfter;  // SIZE_MAX: writes succeed
  };
  mkdir(path("folder.wm2").c_str(), 0755);
  const Bytes old = encode(formats::LAYOUT_WM2, sampleMap(4));  // what loadSample writes
  // The first two cases fail because of what the path is, which holds for root too, unlike a test
  // with permission bits. The last two use the real file and fail in the write function. All
  // targets end in .wm2, so no layout warning comes in between.
  const Case cases[] = {
      {"folder missing", path("nowhere/x.wm2"), SIZE_MAX},
      {"target is a folder", path("folder.wm2"), SIZE_MAX},
      {"device full before the first byte", path("old.wm2"), 0},
      {"device full part-way", path("old.wm2"), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadSample("old.wm2", formats::LAYOUT_WM2);
    editor->setLastSaveName(c.target);
    markChanged();
    ASSERT_TRUE(editor->getChanged());
    // Taken after the sample is written and before the save, so the comparison at the end shows
    // anything the failed save adds or removes.
    const std::vector<std::string> entries = folderEntries(dir);
    bytesBeforeFailure = c.writeFailsAfter;
    // The hook replaces the write call of this one save. For SIZE_MAX it stays unset and the real
    // write is used.
    if (c.writeFailsAfter != SIZE_MAX) editor->document().settings().fileWrite = failingWrite;

    EXPECT_FALSE(editor->save(false));
    editor->document().settings().fileWrite = nullptr;
    ASSERT_EQ(dialogs::shown().size(), 1u);
    EXPECT_EQ(dialogs::shown()[0].title, "Save Error");
    EXPECT_EQ(dialogs::shown()[0].heading, "Invalid input!");
    EXPECT_EQ(dialogs::shown()[0].text, "File could not be saved at this location!");
    EXPECT_TRUE(editor->getChanged());
    EXPECT_EQ(editor->getLastSaveName(), c.target);
    EXPECT_EQ(fileBytes(path("old.wm2")), old);
    EXPECT_EQ(folderEntries(dir), entries) << "a temporary file was left behind";
    dialogs::clear_shown();
  }
}

TEST_F(MapFiles, OpenAsksBeforeDiscardingChangesAndOnlyYesGoesOn) {
  writeBytes(path("other.wm2"), encode(formats::LAYOUT_WM2, sampleMap(3)));
  markChanged();
  responder.answers = {2};
  // After No the file chooser must not even open, hence the single dialog.
  do_open();
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Warning");
  EXPECT_EQ(dialogs::shown()[0].heading, "The map has changed!");
  EXPECT_EQ(dialogs::shown()[0].text, "Really load a new map?");
  EXPECT_EQ(dialogs::shown()[0].flags, ALLEGRO_MESSAGEBOX_YES_NO);
  EXPECT_TRUE(editor->getChanged());

  dialogs::clear_shown();
  responder.answers = {1};
  responder.choices = {{path("other.wm2")}};
  run_menu_command(shell(), FILE_OPEN_ID);
  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[1].title, "Load Area");
  EXPECT_EQ(editor->getNumLayers(), 3);
  EXPECT_EQ(editor->getOperatingFilename(), "other.wm2");
  EXPECT_EQ(shell().view.draw_solids, std::vector<bool>(3, true))
      << "the shell follows the opened map";
}

TEST_F(MapFiles, ARecentEntryOpensAndNamesTheMapAndAMissingOneLeavesTheEmptyMap) {
  writeBytes(path("one.wm2"), encode(formats::LAYOUT_WM2, sampleMap(3)));
  shell().recent_files = {path("gone.wm2"), path("one.wm2")};
  // The id's distance from RECENT_ID_START is the index in the list, so this opens the second
  // entry. Opening it moves it to the front.
  run_menu_command(shell(), RECENT_ID_START + 1);
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_EQ(editor->getLastSaveName(), path("one.wm2"));
  EXPECT_EQ(editor->getOperatingFilename(), "one.wm2");
  EXPECT_EQ(editor->getNumLayers(), 3);
  EXPECT_EQ(shell().recent_files, (std::vector<std::string>{path("one.wm2"), path("gone.wm2")}));
  EXPECT_EQ(shell().view.draw_solids.size(), 3u);

  // The same id now means the missing file, because the entry opened before has moved ahead of it.
  // The failed load leaves a map of 4 layers, and the shell's solids list follows from 3 to 4.
  run_menu_command(shell(), RECENT_ID_START + 1);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].heading, "Error opening file!");
  expectEmptyStartMap();
  EXPECT_EQ(shell().view.draw_solids.size(), 4u);

  // An id beyond the list does nothing.
  dialogs::clear_shown();
  run_menu_command(shell(), RECENT_ID_START + 5);
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(MapFiles, ARecentEntryWithUnsavedChangesAndNoKeepsTheMap) {
  writeBytes(path("one.wm2"), encode(formats::LAYOUT_WM2, sampleMap(3)));
  shell().recent_files = {path("one.wm2")};
  markChanged();
  responder.answers = {2};
  run_menu_command(shell(), RECENT_ID_START);
  // The one dialog is the question about the changes. A second one would mean that the load went
  // on after No.
  EXPECT_EQ(dialogs::shown().size(), 1u);
  EXPECT_TRUE(editor->getChanged());
  EXPECT_EQ(editor->getNumLayers(), 4);
}

TEST_F(MapFiles, SaveCommandsWriteUnderTheCurrentNameOrAskForANewOne) {
  loadSample("level.wm2", formats::LAYOUT_WM2);
  editor->setLastSaveName(path("level.wm2"));
  // With the file gone, the bytes compared next can only come from the save command. The map was
  // not changed since loading, so this also shows that Save writes an unchanged map.
  std::remove(path("level.wm2").c_str());
  run_menu_command(shell(), FILE_SAVE_ID);
  EXPECT_EQ(fileBytes(path("level.wm2")), encode(formats::LAYOUT_WM2, sampleMap(4)));

  dialogs::clear_shown();
  responder.choices = {{path("second.wm2")}};
  run_menu_command(shell(), FILE_SAVE_AS_ID);
  EXPECT_EQ(dialogs::shown().at(0).title, "Save Area");
  EXPECT_EQ(fileBytes(path("second.wm2")), fileBytes(path("level.wm2")));
  EXPECT_EQ(editor->getOperatingFilename(), "second.wm2");
}

// ---- The file layer underneath ----

TEST_F(MapFiles, ReplacingKeepsPermissionBitsAndWritesThroughALink) {
  writeBytes(path("real.wm2"), Bytes{1, 2, 3});
  chmod(path("real.wm2").c_str(), 0640);
  // The link's text is taken relative to the folder the link is in, so the bare name is enough and
  // does not depend on the working directory.
  ASSERT_EQ(symlink("real.wm2", path("link.wm2").c_str()), 0);
  ASSERT_TRUE(atomic_file::replace(path("link.wm2"), Bytes{4, 5}));
  struct stat st;
  // lstat looks at the link itself and stat at the file behind it. Renaming a new file over the
  // link's own name would turn the link into a plain file and leave the real one with its old
  // content, so both are checked.
  ASSERT_EQ(lstat(path("link.wm2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(path("real.wm2").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(fileBytes(path("real.wm2")), (Bytes{4, 5}));
  EXPECT_EQ(folderEntries(dir).size(), 2u);
}

TEST_F(MapFiles, ReplacingRefusesALoopOfLinksAndAFolderPath) {
  // The links "a" and "b" point at each other. Following them must end in a refusal rather than
  // run forever, and must not replace either link with a file.
  ASSERT_EQ(symlink("b", path("a").c_str()), 0);
  ASSERT_EQ(symlink("a", path("b").c_str()), 0);
  EXPECT_FALSE(atomic_file::replace(path("a"), Bytes{1}));
  // A path that ends in a slash, like the empty one below, names no file to write.
  EXPECT_FALSE(atomic_file::replace(dir + "/", Bytes{1}));
  EXPECT_FALSE(atomic_file::replace("", Bytes{1}));
  EXPECT_EQ(folderEntries(dir).size(), 2u);
}

// The descriptors this process has open (entries of /proc/self/fd).
size_t openDescriptors() { return folderEntries("/proc/self/fd").size(); }

TEST_F(MapFiles, AProducerThatThrowsLeavesNoTemporaryFileNoDescriptorAndTheOldFile) {
  writeBytes(path("old.wm2"), Bytes{1, 2, 3});
  // Listing the descriptors opens one itself, which is counted. This happens in both counts, so
  // the two can be compared.
  const size_t descriptors = openDescriptors();
  // Half a picture written, then the memory for the next band runs out.
  EXPECT_THROW(atomic_file::replace(path("old.wm2"),
                                    [](formats::ByteSink& sink) -> bool {
                                      const uint8_t band[] = {9, 9, 9, 9};
                                      sink.write(band, sizeof band);
                                      // The exception has to reach the caller, but only after
                                      // replace() has closed and removed its temporary file. The 4
                                      // bytes already handed over must not show up in the old
                                      // file.
                                      throw std::bad_alloc();
                                    }),
               std::bad_alloc);
  EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"old.wm2"});
  EXPECT_EQ(fileBytes(path("old.wm2")), (Bytes{1, 2, 3}));
  EXPECT_EQ(openDescriptors(), descriptors);
}

}  // namespace

namespace {

// Globals keep their values between tests, so a test that counts with them sets them to 0 first.
int titleCalls = 0, flushCalls = 0;

// Goes through the event router, which is what records a key as held. Calling the editor's
// keyDown() alone would leave loom::isKeyDown() false.
void holdKey(int keycode, bool down) {
  ALLEGRO_EVENT e{};
  e.type = down ? ALLEGRO_EVENT_KEY_DOWN : ALLEGRO_EVENT_KEY_UP;
  e.keyboard.keycode = keycode;
  loom::handleEvent(&e);
}

TEST_F(MapFiles, CtrlSSavesTheLoadedMapAndCtrlShiftSAsksForANameThenTitleAndFlush) {
  shell().view.shellServices.setTitle = [] { titleCalls++; };
  shell().view.shellServices.flushInput = [] { flushCalls++; };
  titleCalls = flushCalls = 0;
  loadSample("keys.wm2", 1);
  editor->setLastSaveName(path("keys.wm2"));
  markChanged();
  holdKey(ALLEGRO_KEY_LCTRL, true);
  // Ctrl is given in both ways a widget can learn of it: as held in the router's key state and as
  // a modifier of the event.
  editor->keyDown({ALLEGRO_KEY_S, loom::MOD_CTRL});
  ASSERT_EQ(dialogs::shown().size(), 1u);  // no chooser, only "Saved"
  EXPECT_EQ(dialogs::shown()[0].title, "Saved");
  EXPECT_FALSE(editor->getChanged());
  EXPECT_EQ(editor->getToolNum(), 0);  // Ctrl+S is not the Solids tool
  EXPECT_EQ(titleCalls, 1);
  EXPECT_EQ(flushCalls, 1);

  // With Shift: the chooser; cancelling it shows no message.
  dialogs::clear_shown();
  holdKey(ALLEGRO_KEY_LCTRL, true);  // the "Saved" box let go of every key
  holdKey(ALLEGRO_KEY_RSHIFT, true);
  editor->keyDown({ALLEGRO_KEY_S, loom::MOD_CTRL | loom::MOD_SHIFT});
  holdKey(ALLEGRO_KEY_RSHIFT, false);
  holdKey(ALLEGRO_KEY_LCTRL, false);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Save Area");
  EXPECT_EQ(editor->getLastSaveName(), path("keys.wm2"));
  // The title and the input flush run once for each shortcut, also when the chooser is cancelled
  // and nothing is saved.
  EXPECT_EQ(titleCalls, 2);
  EXPECT_EQ(flushCalls, 2);
}

TEST_F(MapFiles, THidesAndShowsTheCurrentLayerWithoutAnEditAndCtrlTLeavesIt) {
  editor->setLayer(2);
  // A bare key code stands for a press without modifiers.
  editor->keyDown(ALLEGRO_KEY_T);
  EXPECT_FALSE(editor->isVisible(2));
  EXPECT_TRUE(editor->isVisible(1));
  EXPECT_FALSE(editor->getChanged());
  // Hiding a layer only changes the view: it neither marks the map as changed nor leaves a step to
  // undo.
  EXPECT_TRUE(LevelEditorTestAccess{*editor}.undoHistory().empty());
  holdKey(ALLEGRO_KEY_RCTRL, true);
  editor->keyDown({ALLEGRO_KEY_T, loom::MOD_CTRL});
  holdKey(ALLEGRO_KEY_RCTRL, false);
  // Layer 2 was hidden before Ctrl+T, so a shortcut that wrongly toggled it would have made it
  // visible here.
  EXPECT_FALSE(editor->isVisible(2));
  editor->keyDown(ALLEGRO_KEY_T);
  EXPECT_TRUE(editor->isVisible(2));
}

}  // namespace
