// The shell procedures the event loop shares with the menu commands.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>

#include <vector>

#include "widgets/dialogs.h"
#include "app/event_loop.h"
#include "level/menu_ids.h"
#include "app/menus.h"
#include "app/shell.h"
#include "level/A_Leveleditor.h"
#include "loom/general.h"
#include "loom/loom2.h"
#include "support/level_access.h"
#include "widgets/A_Combobox.h"
#include "widgets/A_Scrollpane.h"
#include "widgets/A_Splitter.h"

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
    dialogs::set_responder(&responder);
    dialogs::clear_shown();
    editor = new A_Leveleditor(nullptr, 4, nullptr);
    levelEditor = editor;
  }
  void TearDown() override {
    levelEditor = nullptr;
    delete editor;
    dialogs::set_responder(nullptr);
    General::scale = 3;
    loom::shutdown();
  }
  dialogs::ScriptedResponder responder;
  A_Leveleditor* editor = nullptr;
};

TEST_F(ShellTest, ExitWithoutChangesAsksNothing) {
  EXPECT_TRUE(confirm_exit());
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(ShellTest, ExitWithChangesAsksAndOnlyYesConfirms) {
  LevelEditorTestAccess{*editor}.dirty();
  struct Case {
    int answer;
    bool exits;
  };
  for (Case c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
    dialogs::clear_shown();
    responder.answers = {c.answer};
    EXPECT_EQ(confirm_exit(), c.exits) << c.answer;
    ASSERT_EQ(dialogs::shown().size(), 1u);
    const dialogs::Shown& box = dialogs::shown()[0];
    EXPECT_EQ(box.title, "Confirm Exit");
    EXPECT_EQ(box.heading, "The map has changed!");
    EXPECT_EQ(box.text, "Really exit?");
    EXPECT_EQ(box.flags, ALLEGRO_MESSAGEBOX_YES_NO);
  }
}

// Start-up draws the window right before its first message box and not
// again for later boxes; with no box, the cancelled preparation never runs.
TEST_F(ShellTest, PreparationRunsOnceRightBeforeTheNextMessageBox) {
  std::vector<size_t> shown_when_prepared;
  dialogs::before_next_message_box([&] { shown_when_prepared.push_back(dialogs::shown().size()); });
  dialogs::choose_folder("/tmp", "Choose");
  dialogs::message_box("Load Error", "Error opening file!", "", 0);
  dialogs::message_box("Load Error", "No tile sheets found!", "", 0);
  EXPECT_EQ(shown_when_prepared, std::vector<size_t>{1});

  dialogs::before_next_message_box([&] { shown_when_prepared.push_back(99); });
  dialogs::before_next_message_box(nullptr);
  dialogs::message_box("Saved", "", "", 0);
  EXPECT_EQ(shown_when_prepared, std::vector<size_t>{1});
}

TEST_F(ShellTest, ExitMenuCommandEndsTheLoopOnlyWhenConfirmed) {
  LevelEditorTestAccess{*editor}.dirty();
  responder.answers = {2, 1};
  EXPECT_FALSE(run_menu_command(FILE_EXIT_ID));
  EXPECT_TRUE(run_menu_command(FILE_EXIT_ID));
}

TEST_F(ShellTest, ApplyScaleResizesTheMapScrollArea) {
  A_Scrollpane* pane = new A_Scrollpane(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  loom::addWidget(pane);
  pane->addScrollable(std::unique_ptr<A_Canvas>(editor));
  apply_scale(5);
  EXPECT_EQ(General::scale, 5);
  EXPECT_EQ(last_scale, 5);
  EXPECT_EQ(pane->getSizeX(), 20 * 16 * 5);
  EXPECT_EQ(pane->getSizeY(), 20 * 16 * 5);
  pane->takeContent().release();  // the fixture owns the map view
}

}  // namespace

namespace {

TEST_F(ShellTest, UndoAndRedoFromTheMenuCloseTheLayerList) {
  A_Combobox* combo = new A_Combobox(7, al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0),
                                     al_map_rgb(0, 0, 0));
  A_Splitter* column = new A_Splitter(0);
  loom::addWidget(column);
  column->addToFirstPane(combo);
  combo->setNumItems(4);
  layerCombo = combo;
  for (int id : {EDIT_UNDO_ID, EDIT_REDO_ID}) {
    al_rest(0.06);  // presses closer than 0.05 s apart count as one
    combo->mouseDown(5, 5, 5, 5, 1);  // opens the list
    ASSERT_TRUE(combo->isOpen());
    run_menu_command(id);
    EXPECT_FALSE(combo->isOpen()) << id;
  }
  layerCombo = nullptr;
}

}  // namespace
