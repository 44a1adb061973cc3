// The shell's file commands on maps: the open and save choosers, the layout
// warning and the tile size a save brings back to the shell, File > Open,
// the recent list and the save commands, and the save keys. Real files in a
// scratch folder, dialogs answered by a scripted responder. What a load or a
// save does to the map is the document's (tests/document).
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/map_formats.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "support/level_access.h"
#include "support/map_files.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"
#include "view/shell_services.h"

namespace {

using formats_test::Bytes;
using formats_test::fileBytes;
using namespace map_files_test;

class MapFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }

  void SetUp() override {
    loom::init(nullptr);
    dialogs::set_responder(&responder);
    dialogs::clear_shown();
    ASSERT_FALSE(scratch.dir.empty());
    sheet = al_create_bitmap(256, 64);
    state().view.tileSheets = {sheet};
    tellDocumentSheets(state().view);
    state().view.setTileSize(16);
    state().view.documentSettings.fixedTileSize = -1;
    state().view.documentSettings.filenameBasedLayouts = true;
    state().view.documentSettings.commandLineLayout = (formats::Layout)1;
    state().recent_files.clear();
    install_shell_services(state());  // opens and saves reach the recent list through them
    editor = new A_Leveleditor(state().view, nullptr);
    state().widgets.levelEditor = editor;
  }

  void TearDown() override {
    delete editor;
    loom::shutdown();
    dialogs::set_responder(nullptr);
    al_destroy_bitmap(sheet);
  }

  std::string path(const std::string& name) { return scratch.path(name); }

  // Loads a sample map in `layout` from a file named `name`.
  void loadSample(const std::string& name, int layout, int layers = 4) {
    writeBytes(path(name), encode(layout, sampleMap(layers)));
    ASSERT_TRUE(editor->document().load(path(name)));
    dialogs::clear_shown();
  }

  int numberAt(int x, int y, int layer) {
    int number = 0;
    bool moved = false;
    editor->document().getTile(x, y, layer, &number, nullptr, nullptr, &moved);
    return number;
  }

  void expectEmptyStartMap() {
    EXPECT_EQ(editor->document().getWidth(), 20);
    EXPECT_EQ(editor->document().getHeight(), 20);
    EXPECT_EQ(editor->document().getNumLayers(), 4);
    EXPECT_EQ(editor->document().layout(), formats::LAYOUT_NONE);
    EXPECT_EQ(editor->document().getLastSaveName(), "");
    EXPECT_EQ(editor->document().getOperatingFilename(), "");
    EXPECT_FALSE(editor->document().getChanged());
    EXPECT_TRUE(editor->document().getGroups().empty());
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        for (int l = 0; l < 4; l++) ASSERT_EQ(numberAt(x, y, l), -1) << x << "," << y << "," << l;
  }

  // Makes the map count as changed, keeping its level type.
  void markChanged() {
    const formats::Layout type = editor->document().layout();
    LevelEditorTestAccess access{*editor};
    access.dirty();
    access.setLevelType(type);
    editor->document().getGroups().clear();
  }

  dialogs::ScriptedResponder responder;
  A_Leveleditor* editor = nullptr;
  ALLEGRO_BITMAP* sheet = nullptr;
  ScratchFolder scratch;
  ShellGlobalsGuard globals;
  Shell& state() { return globals.state(); }
};

TEST_F(MapFiles, ALayoutThatChangesTheTileSizeRebuildsWhatDerivesFromIt) {
  // An opaque 256 x 64 sheet: 16 x 4 tiles of 16 pixels, 21 x 5 of 12.
  al_set_target_bitmap(sheet);
  al_clear_to_color(al_map_rgb(10, 20, 30));
  editor->setTileSizeListener([this] { tile_size_changed(state()); });
  state().view.documentSettings.blank.clear();

  // A kelp map brings 12-pixel tiles: the blank-tile table follows, so the
  // palette's columns 16 to 20 can be painted.
  formats::MapData map = formats::MapData::empty(2, 1, 1);
  map.at(0, 0, 0) = formats_test::tile(3 + 21, 0, 0, 3, 1);
  map.at(1, 0, 0) = formats_test::tile(15 + 3 * 21, 0, 0, 15, 3);
  Bytes kelp;
  ASSERT_TRUE(formats::writeMap(formats::LAYOUT_KELP, map, formats_test::context(true, 21), kelp));
  writeBytes(path("level.map"), kelp);
  ASSERT_TRUE(editor->document().load(path("level.map")));
  setLastSaveName(editor->document(), path("level.map"));
  ASSERT_EQ(state().view.tileSize(), 12);
  ASSERT_EQ(state().view.documentSettings.blank.rows(), 5);
  ASSERT_EQ(state().view.documentSettings.blank.columns(), 21);
  EXPECT_FALSE(state().view.documentSettings.blank.isBlank(20, 4, 0));
  EXPECT_EQ(numberAt(0, 0, 0), 3 + 21);

  // Save As into the wm2 layout brings 16-pixel tiles: the map keeps its
  // sheet positions, renumbered for 16 tiles a row, and the file holds them.
  responder.choices = {{path("level.wm2")}};
  responder.answers = {1};  // Yes to the layout warning
  ASSERT_TRUE(save(state(), true));
  EXPECT_EQ(state().view.tileSize(), 16);
  EXPECT_EQ(state().view.documentSettings.blank.rows(), 4);
  EXPECT_EQ(state().view.documentSettings.blank.columns(), 16);
  EXPECT_EQ(numberAt(0, 0, 0), 3 + 16);
  EXPECT_EQ(
      fileBytes(path("level.wm2")),
      formats_test::B().s("WM3!").i16({2, 1}).u8({1, 0, 0, 1, 3, 1, 0, 1, 15, 3, 0}).i16({0}).v);

  // Opening the kelp map again brings 12 back, even when the load fails.
  writeBytes(path("broken.map"), {1, 0});
  EXPECT_FALSE(editor->document().load(path("broken.map")));
  EXPECT_EQ(state().view.tileSize(), 12);
  EXPECT_EQ(state().view.documentSettings.blank.columns(), 21);
}

TEST_F(MapFiles, OpenWithTheChooserNamesTheMapAndStartsTheNextChooserInItsFolder) {
  writeBytes(path("level.wm2"), encode(formats::LAYOUT_WM2, sampleMap(2)));
  responder.choices = {{path("level.wm2")}};
  EXPECT_TRUE(load(state()));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  const dialogs::Shown& chooser = dialogs::shown()[0];
  EXPECT_EQ(chooser.kind, "file");
  EXPECT_EQ(chooser.title, "Load Area");
  EXPECT_EQ(chooser.text, "*.*");
  EXPECT_EQ(chooser.flags, ALLEGRO_FILECHOOSER_FILE_MUST_EXIST);
  EXPECT_EQ(editor->document().getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->document().getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->document().getNumLayers(), 2);

  // Cancelling changes nothing; the chooser started in the map's folder.
  dialogs::clear_shown();
  EXPECT_FALSE(load(state()));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].heading, scratch.dir + "/");
  EXPECT_EQ(editor->document().getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->document().getNumLayers(), 2);
}

TEST_F(MapFiles, OpenOfABrokenFileStillReportsAChoiceAndLeavesAnUnnamedEmptyMap) {
  writeBytes(path("broken.wm2"), Bytes{'W', 'M', '4', '!'});
  responder.choices = {{path("broken.wm2")}};
  EXPECT_TRUE(load(state()));
  expectEmptyStartMap();
  // The empty map forgets the folder: the next chooser starts afresh.
  dialogs::clear_shown();
  EXPECT_FALSE(load(state()));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].heading, "");
}

TEST_F(MapFiles, SaveAsWritesTheChosenFileAndReportsIt) {
  markChanged();
  responder.choices = {{path("new.dune")}};
  state().view.documentSettings.filenameBasedLayouts = false;
  state().view.documentSettings.commandLineLayout = (formats::Layout)4;
  EXPECT_TRUE(save(state(), true));

  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[0].title, "Save Area");
  EXPECT_EQ(dialogs::shown()[0].flags, ALLEGRO_FILECHOOSER_SAVE);
  const dialogs::Shown& saved = dialogs::shown()[1];
  EXPECT_EQ(saved.title, "Saved");
  EXPECT_EQ(saved.heading, "");
  EXPECT_EQ(saved.text, "The map has been saved.");
  EXPECT_EQ(saved.flags, 0);
  EXPECT_FALSE(editor->document().getChanged());
  EXPECT_EQ(editor->document().getLastSaveName(), path("new.dune"));
  EXPECT_EQ(editor->document().getOperatingFilename(), "new.dune");
  EXPECT_EQ(editor->document().layout(), formats::LAYOUT_DUNE);
  EXPECT_EQ(state().recent_files.at(0), path("new.dune"));
  EXPECT_EQ(fileBytes(path("new.dune")).size(), 12u + 6u * 20 * 20 * 4);

  // Save without "as" reuses the name and asks nothing.
  dialogs::clear_shown();
  EXPECT_TRUE(save(state(), false));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Saved");
}

TEST_F(MapFiles, SaveWithoutANameAsksForOneAndACancelChangesNothing) {
  EXPECT_FALSE(save(state(), false));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].kind, "file");
  EXPECT_EQ(editor->document().getLastSaveName(), "");
  EXPECT_TRUE(folderEntries(scratch.dir).empty());
}

TEST_F(MapFiles, SaveAsIntoAnotherLayoutAsksYesOrNoAfterTheChooserAndNoWritesNothing) {
  loadSample("level.wm2", formats::LAYOUT_WM2);
  setLastSaveName(editor->document(), path("level.wm2"));
  responder.choices = {{path("level.map")}};
  responder.answers = {2};  // No
  EXPECT_FALSE(save(state(), true));
  // No is the user's cancel: nothing failed, so no "Save Error" follows.
  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[0].title, "Save Area");
  const dialogs::Shown& warning = dialogs::shown()[1];
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.flags, ALLEGRO_MESSAGEBOX_YES_NO);
  EXPECT_EQ(editor->document().getLastSaveName(), path("level.wm2"));
  EXPECT_FALSE(access(path("level.map").c_str(), F_OK) == 0);
}

TEST_F(MapFiles, ASaveAsThatCannotWriteKeepsTheNamesLayoutAndTileSize) {
  editor->setTileSizeListener([this] { tile_size_changed(state()); });
  loadSample("level.wm2", formats::LAYOUT_WM2);
  setLastSaveName(editor->document(), path("level.wm2"));
  markChanged();
  state().widgets.levelEditor->document().drawSolids().assign(4, false);
  tile_size_changed(state());
  ASSERT_EQ(state().view.documentSettings.blank.columns(), 16);
  ASSERT_EQ(numberAt(0, 0, 0), 17);  // column 1, row 1 of 16-tile rows

  // A kelp name (12-pixel tiles) where no file can be created; Yes to the
  // layout warning, so the tile numbers follow 12-pixel tiles for a moment.
  responder.choices = {{"/proc/x.map"}};
  responder.answers = {1};
  EXPECT_FALSE(save(state(), true));
  ASSERT_EQ(dialogs::shown().size(), 3u);
  EXPECT_EQ(dialogs::shown()[1].title, "Warning");
  EXPECT_EQ(dialogs::shown()[2].title, "Save Error");
  EXPECT_EQ(dialogs::shown()[2].heading, "Invalid input!");

  EXPECT_EQ(editor->document().getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->document().getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->document().layout(), formats::LAYOUT_WM2);
  EXPECT_TRUE(editor->document().getChanged());
  EXPECT_EQ(state().view.tileSize(), 16);
  EXPECT_TRUE(state().widgets.levelEditor->document().oneSolidsLayer());
  EXPECT_TRUE(state().widgets.levelEditor->document().canAddAndDeleteLayers());
  EXPECT_EQ(state().widgets.levelEditor->document().drawSolids(), std::vector<bool>(4, false));
  EXPECT_EQ(state().view.documentSettings.blank.columns(), 16)
      << "what derives from the tile size follows it back";
  EXPECT_EQ(numberAt(0, 0, 0), 17);
  EXPECT_EQ(numberAt(1, 1, 3), 33);

  // Save goes to the map's own file again, in its own layout.
  dialogs::clear_shown();
  EXPECT_TRUE(save(state(), false));
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Saved");
  formats::MapData saved = sampleMap(4);
  saved.groups.clear();  // markChanged() took them
  EXPECT_EQ(fileBytes(path("level.wm2")), encode(formats::LAYOUT_WM2, saved));
}

TEST_F(MapFiles, OpenAsksBeforeDiscardingChangesAndOnlyYesGoesOn) {
  writeBytes(path("other.wm2"), encode(formats::LAYOUT_WM2, sampleMap(3)));
  markChanged();
  responder.answers = {2};
  do_open(state());
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Warning");
  EXPECT_EQ(dialogs::shown()[0].heading, "The map has changed!");
  EXPECT_EQ(dialogs::shown()[0].text, "Really load a new map?");
  EXPECT_EQ(dialogs::shown()[0].flags, ALLEGRO_MESSAGEBOX_YES_NO);
  EXPECT_TRUE(editor->document().getChanged());

  dialogs::clear_shown();
  responder.answers = {1};
  responder.choices = {{path("other.wm2")}};
  run_menu_command(state(), FILE_OPEN_ID);
  ASSERT_EQ(dialogs::shown().size(), 2u);
  EXPECT_EQ(dialogs::shown()[1].title, "Load Area");
  EXPECT_EQ(editor->document().getNumLayers(), 3);
  EXPECT_EQ(editor->document().getOperatingFilename(), "other.wm2");
  EXPECT_EQ(state().widgets.levelEditor->document().drawSolids(), std::vector<bool>(3, true))
      << "the shell follows the opened map";
}

TEST_F(MapFiles, ARecentEntryOpensAndNamesTheMapAndAMissingOneLeavesTheEmptyMap) {
  writeBytes(path("one.wm2"), encode(formats::LAYOUT_WM2, sampleMap(3)));
  state().recent_files = {path("gone.wm2"), path("one.wm2")};
  run_menu_command(state(), RECENT_ID_START + 1);
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_EQ(editor->document().getLastSaveName(), path("one.wm2"));
  EXPECT_EQ(editor->document().getOperatingFilename(), "one.wm2");
  EXPECT_EQ(editor->document().getNumLayers(), 3);
  EXPECT_EQ(state().recent_files, (std::vector<std::string>{path("one.wm2"), path("gone.wm2")}));
  EXPECT_EQ(state().widgets.levelEditor->document().drawSolids().size(), 3u);

  run_menu_command(state(), RECENT_ID_START + 1);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].heading, "Error opening file!");
  expectEmptyStartMap();
  EXPECT_EQ(state().widgets.levelEditor->document().drawSolids().size(), 4u);

  // An id beyond the list does nothing.
  dialogs::clear_shown();
  run_menu_command(state(), RECENT_ID_START + 5);
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(MapFiles, ARecentEntryWithUnsavedChangesAndNoKeepsTheMap) {
  writeBytes(path("one.wm2"), encode(formats::LAYOUT_WM2, sampleMap(3)));
  state().recent_files = {path("one.wm2")};
  markChanged();
  responder.answers = {2};
  run_menu_command(state(), RECENT_ID_START);
  EXPECT_EQ(dialogs::shown().size(), 1u);
  EXPECT_TRUE(editor->document().getChanged());
  EXPECT_EQ(editor->document().getNumLayers(), 4);
}

int titleCalls = 0, flushCalls = 0;

TEST_F(MapFiles, SaveCommandsWriteUnderTheCurrentNameOrAskForANewOne) {
  state().view.shellServices.flushInput = [] { flushCalls++; };
  flushCalls = 0;
  loadSample("level.wm2", formats::LAYOUT_WM2);
  setLastSaveName(editor->document(), path("level.wm2"));
  std::remove(path("level.wm2").c_str());
  run_menu_command(state(), FILE_SAVE_ID);
  EXPECT_EQ(fileBytes(path("level.wm2")), encode(formats::LAYOUT_WM2, sampleMap(4)));

  dialogs::clear_shown();
  responder.choices = {{path("second.wm2")}};
  run_menu_command(state(), FILE_SAVE_AS_ID);
  EXPECT_EQ(dialogs::shown().at(0).title, "Save Area");
  EXPECT_EQ(fileBytes(path("second.wm2")), fileBytes(path("level.wm2")));
  EXPECT_EQ(editor->document().getOperatingFilename(), "second.wm2");
  // Unlike Ctrl+S, the menu keeps the input that queued behind the dialog.
  EXPECT_EQ(flushCalls, 0);
}

void holdKey(int keycode, bool down) {
  ALLEGRO_EVENT e{};
  e.type = down ? ALLEGRO_EVENT_KEY_DOWN : ALLEGRO_EVENT_KEY_UP;
  e.keyboard.keycode = keycode;
  loom::handleEvent(&e);
}

TEST_F(MapFiles, CtrlSSavesTheLoadedMapAndCtrlShiftSAsksForANameThenTitleAndFlush) {
  state().view.shellServices.setTitle = [] { titleCalls++; };
  state().view.shellServices.flushInput = [] { flushCalls++; };
  titleCalls = flushCalls = 0;
  loadSample("keys.wm2", 1);
  setLastSaveName(editor->document(), path("keys.wm2"));
  markChanged();
  holdKey(ALLEGRO_KEY_LCTRL, true);
  editor->keyDown({ALLEGRO_KEY_S, loom::MOD_CTRL});
  ASSERT_EQ(dialogs::shown().size(), 1u);  // no chooser, only "Saved"
  EXPECT_EQ(dialogs::shown()[0].title, "Saved");
  EXPECT_FALSE(editor->document().getChanged());
  EXPECT_EQ(editor->document().getToolNum(), 0);  // Ctrl+S is not the Solids tool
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
  EXPECT_EQ(editor->document().getLastSaveName(), path("keys.wm2"));
  EXPECT_EQ(titleCalls, 2);
  EXPECT_EQ(flushCalls, 2);
}

}  // namespace
