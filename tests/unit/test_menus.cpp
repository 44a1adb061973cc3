// The menu table and the commands that act on check marks.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "shell/shell.h"
#include "shell/window_actions.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "support/test_tiles.h"
#include "view/A_Leveleditor.h"

namespace {

// Checks the menu table entry by entry and then runs menu commands against a built Allegro menu.
// The table tests all read one copy, made on the first call and kept for the whole run, so
// pointers into it stay valid. The command tests use a fixture that builds the menu into a guarded
// shell state; they register a local editor there, call run_menu_command and look at the document
// or at the check marks. Each of those editors must be taken out of the shell state again before
// its scope ends.
const std::vector<ALLEGRO_MENU_INFO>& main_menu_info() {
  static const std::vector<ALLEGRO_MENU_INFO> table = main_menu_table();
  return table;
}

// The captions of the table's top-level menus, in order.
std::vector<std::string> top_level_captions() {
  std::vector<std::string> out;
  int depth = 0;
  for (int i = 0;; i++) {
    // The table is flat: a submenu's items follow its caption entry up to an end entry. The loop
    // has no bound of its own and relies on the end entry that closes the outermost menu.
    const ALLEGRO_MENU_INFO& item = main_menu_info()[i];
    // A separator also has a null caption, but its id is not 0, so it falls through both tests and
    // is skipped.
    if (item.caption == nullptr && item.id == 0) {  // end of a menu
      if (depth == 0) break;
      depth--;
      continue;
    }
    if (item.caption) {
      std::string caption = item.caption;
      // A caption ending in "->" opens a submenu. The size test keeps compare from starting before
      // the string and refuses a bare "->".
      if (caption.size() > 2 && caption.compare(caption.size() - 2, 2, "->") == 0) {
        // Only submenus opened at depth 0 belong to the bar; a nested one just raises the depth,
        // so that its own end entry is matched.
        if (depth == 0) out.push_back(caption.substr(0, caption.size() - 2));
        depth++;
      }
    }
  }
  return out;
}

// Null when no captioned entry has the id; separators and end entries are passed over.
const ALLEGRO_MENU_INFO* find_item(int id) {
  for (int i = 0; i < (int)main_menu_info().size(); i++) {
    if (main_menu_info()[i].caption && main_menu_info()[i].id == id) return &main_menu_info()[i];
  }
  return nullptr;
}

TEST(MenuTable, BarReadsFileEditLayerScaleGroupHelp) {
  EXPECT_EQ(top_level_captions(),
            (std::vector<std::string>{"File", "Edit", "Layer", "Scale", "Group", "Help"}));
}

TEST(MenuTable, CaptionsIdsAndInitialFlags) {
  struct Case {
    int id;
    const char* caption;
    int flags;
  };
  const int off = ALLEGRO_MENU_ITEM_DISABLED, box = ALLEGRO_MENU_ITEM_CHECKBOX;
  const Case cases[] = {
      {2, "New...\t(Ctrl+N)", 0},
      {5, "Save\t(Ctrl+S)", 0},
      {10, "Exit", 0},
      {12, "Undo\t(Ctrl+Z)", off},
      {13, "Redo\t(Ctrl+Y)", off},
      {18, "Copy (all layers)\t(Ctrl+Shift+C)", off},
      {22, "Delete (all layers)\t(Shift+Delete)", off},
      {14, "Select All\t(Ctrl+A)", 0},
      {15, "Select None\t(Ctrl+D)", off},
      {16, "Invert Selection\t(Ctrl+Shift+I)", 0},
      {70, "Insert Layer After\t(Alt+Down)", 0},
      {25, "1x", box},
      {27, "3x", box | ALLEGRO_MENU_ITEM_CHECKED},
      {34, "10x", box},
      {36, "1", box},
      {67, "32", box},
      {73, "Quick Reference\t(Ctrl+H)", 0},
  };
  for (const Case& c : cases) {
    const ALLEGRO_MENU_INFO* item = find_item(c.id);
    // Stops the test here, since the next lines read through the pointer.
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_STREQ(item->caption, c.caption) << c.id;
    EXPECT_EQ(item->flags, c.flags) << c.id;
  }
}

// Every item but a submenu runs a command of the key table, and no two run
// the same one (the item states follow commands, so two would move
// together), but for the group items: each sets the group type its marks
// make.
TEST(MenuTable, EveryItemRunsACommandOfItsOwn) {
  std::vector<const key_bindings::Invocation*> seen;
  int items = 0;
  for (const ALLEGRO_MENU_INFO& item : main_menu_info()) {
    if (!item.caption) continue;
    const std::string caption = item.caption;
    const key_bindings::Invocation* run = menu_command(item.id);
    // Submenu captions only open a menu, so they must have no command and are left out of the item
    // count.
    if (caption.size() > 2 && caption.compare(caption.size() - 2, 2, "->") == 0) {
      EXPECT_EQ(run, nullptr) << caption;
      continue;
    }
    ASSERT_NE(run, nullptr) << caption;
    items++;
    // Group items are counted above but never put in seen, so they are compared with nothing.
    if (run->command == key_bindings::Command::setGroupType) continue;
    // The same command with another argument or other modifiers counts as a different one.
    for (const key_bindings::Invocation* other : seen)
      EXPECT_FALSE(other->command == run->command && other->arg == run->arg &&
                   other->mods == run->mods)
          << caption;
    seen.push_back(run);
  }
  EXPECT_EQ(items, 66);  // 73 ids, 7 of them submenus
}

class MenuCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    state.menus.menu = build_main_menu();
    ASSERT_NE(state.menus.menu, nullptr);
  }
  void TearDown() override { al_destroy_menu(state.menus.menu); }
  bool checked(int id) {
    return al_get_menu_item_flags(state.menus.menu, id) & ALLEGRO_MENU_ITEM_CHECKED;
  }
  // Must stay declared before state, which is bound to what it holds. It also outlives TearDown,
  // which still reads the menu from that state.
  ShellGlobalsGuard globals;
  Shell& state = globals.state();
};

TEST_F(MenuCommands, ToggleCheckboxesLeavesExactlyOneMark) {
  toggleCheckboxes(state.menus.menu, 7);
  for (int n = 1; n <= 10; n++) EXPECT_EQ(checked(SCALE_MENU_ID + n), n == 7) << n;
  // Runs while 7 is still marked, so a mark that was not cleared would show.
  toggleCheckboxes(state.menus.menu, 11);  // outside 1 to 10: no mark at all
  for (int n = 1; n <= 10; n++) EXPECT_FALSE(checked(SCALE_MENU_ID + n)) << n;
}

TEST_F(MenuCommands, GroupTypeIsTheSetOfCheckedItems) {
  A_Leveleditor editor(state.view, nullptr);
  state.widgets.levelEditor = &editor;
  // A checkbox item has flipped its own mark when the click arrives.
  al_set_menu_item_flags(state.menus.menu, GROUP_MENU_ID + 1,
                         ALLEGRO_MENU_ITEM_CHECKBOX | ALLEGRO_MENU_ITEM_CHECKED);
  // Item n stands for bit n - 1: items 1 and 3 give 1 + 4 = 5.
  al_set_menu_item_flags(state.menus.menu, GROUP_MENU_ID + 3,
                         ALLEGRO_MENU_ITEM_CHECKBOX | ALLEGRO_MENU_ITEM_CHECKED);
  run_menu_command(state, GROUP_MENU_ID + 3);
  EXPECT_EQ(editor.document().get_group_type(), 5);
  // With both marks gone the set is empty and the type is 0, whichever group item is run.
  al_set_menu_item_flags(state.menus.menu, GROUP_MENU_ID + 1, ALLEGRO_MENU_ITEM_CHECKBOX);
  al_set_menu_item_flags(state.menus.menu, GROUP_MENU_ID + 3, ALLEGRO_MENU_ITEM_CHECKBOX);
  run_menu_command(state, GROUP_MENU_ID + 1);
  EXPECT_EQ(editor.document().get_group_type(), 0);
  // The editor is a local of this test; the shell state must not keep pointing at it.
  state.widgets.levelEditor = nullptr;
}

TEST_F(MenuCommands, EditItemsRunTheSelectionAndClipboardCommands) {
  A_Leveleditor editor(state.view, nullptr);
  state.widgets.levelEditor = &editor;
  editor.document().new_level(6, 4);
  run_menu_command(state, EDIT_SELECT_ALL_ID);
  // 6 columns by 4 rows.
  EXPECT_EQ(editor.document().getMarkedCount(), 24);
  run_menu_command(state, EDIT_INVERT_ID);
  EXPECT_EQ(editor.document().getMarkedCount(), 0);
  // Marks all 24 cells again, so that the copy has something to take.
  run_menu_command(state, EDIT_INVERT_ID);
  run_menu_command(state, EDIT_COPY_ALL_ID);
  run_menu_command(state, EDIT_PASTE_ID);
  EXPECT_TRUE(editor.document().is_marquee_floating());
  run_menu_command(state, EDIT_DELETE_ID);  // the floating copy is dropped, selected, emptied
  EXPECT_FALSE(editor.document().is_marquee_floating());
  EXPECT_TRUE(editor.document().is_marquee_marked());
  // The marquee is still there although no cell in it counts as marked; Select None then removes
  // it.
  EXPECT_EQ(editor.document().getMarkedCount(), 0);
  run_menu_command(state, EDIT_SELECT_NONE_ID);
  EXPECT_FALSE(editor.document().is_marquee_marked());
  state.widgets.levelEditor = nullptr;
}

TEST_F(MenuCommands, CopyAndCutItemsTakeTheCurrentLayerOrEveryLayer) {
  struct Case {
    int id;
    bool allLayers, cut;
  } cases[] = {{EDIT_COPY_ID, false, false},
               {EDIT_COPY_ALL_ID, true, false},
               {EDIT_CUT_ID, false, true},
               {EDIT_CUT_ALL_ID, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new editor and level for each case, so tiles emptied by one cut do not reach the next.
    A_Leveleditor editor(state.view, nullptr);
    state.widgets.levelEditor = &editor;
    editor.document().new_level(3, 2);
    LevelEditorTestAccess access{editor};
    // Cell (2, 1) holds tile 10 * layer + 5 on every layer.
    for (int layer = 0; layer < 4; layer++)
      access.cells()[1][2][(size_t)layer] = test_tiles::tile(10 * layer + 5);
    // Layer 2 is neither the first nor the last, so a command that took a fixed end layer would
    // show: its tile is 10 * 2 + 5 = 25.
    editor.document().setLayer(2);
    run_menu_command(state, EDIT_SELECT_ALL_ID);
    run_menu_command(state, c.id);

    const MapDocument::Grid& clip = access.clipboard();
    // The clipboard is indexed by row, then column: 2 rows of 3 cells, with the marked tile in the
    // last cell, [1][2].
    ASSERT_EQ(clip.size(), 2u);
    ASSERT_EQ(clip[1].size(), 3u);
    const auto& copied = clip[1][2];
    // A cell holds one record per copied layer, so a single-layer copy has only record 0, whatever
    // layer it came from.
    ASSERT_EQ(copied.size(), c.allLayers ? 4u : 1u);
    for (size_t k = 0; k < copied.size(); k++)
      EXPECT_EQ(copied[k].number, c.allLayers ? 10 * (int)k + 5 : 25) << "record " << k;
    for (int layer = 0; layer < 4; layer++) {
      // Copying empties nothing; a plain cut empties layer 2 alone, and a cut of all layers
      // empties all four. An empty cell reads -1.
      const bool emptied = c.cut && (c.allLayers || layer == 2);
      EXPECT_EQ(editor.document().at(2, 1, layer).number, emptied ? -1 : 10 * layer + 5)
          << "layer " << layer;
    }
    state.widgets.levelEditor = nullptr;
  }
}

}  // namespace
