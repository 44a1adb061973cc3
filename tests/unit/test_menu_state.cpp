/*
 * Checks how requests to enable or disable menu items wait out a 0.1 s delay and are then applied.
 * A request enters one of two pending lists in state.menus, and apply_menu_item_changes hands the
 * due ones to an applier, replaced here by one that records them. Tests set a fake clock, queue
 * requests, move the clock on, apply, and compare the record with what is still pending. The last
 * two tests cover the step before the queue: which item a document report reaches, and in which
 * Shell.
 */
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/main_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_state.h"
#include "shell/menu_table.h"
#include "shell/shell.h"
#include "support/fake_clock.h"
#include "support/shell_globals_guard.h"

namespace {

// Outside the fixture because record_applied is a free function. It outlives each test, so reset()
// has to empty it.
std::vector<std::pair<int, int>> applied;  // (id, flags) in application order
void record_applied(int id, int flags) { applied.push_back({id, flags}); }

// An enabled item is recorded with flags 0, a disabled one with this flag.
const int DISABLED = ALLEGRO_MENU_ITEM_DISABLED;

class MenuState : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    set_menu_item_applier_for_testing(state.menus, record_applied);
  }
  // Runs before the members are destroyed, so state still refers to a live Shell here.
  void TearDown() override { set_menu_item_applier_for_testing(state.menus, nullptr); }
  // No request pending, none applied.
  void reset() {
    state.menus.enable_menu_items.clear();
    state.menus.disable_menu_items.clear();
    state.menus.menu_item_timer_ticking = false;
    applied.clear();
  }
  // Drops the due times but keeps the queue order, so comparisons also check the order.
  static std::vector<int> ids(const std::vector<EnableDisableMenuItem>& list) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(e.id);
    return out;
  }
  ShellGlobalsGuard globals;
  // Must be declared after globals, which it is initialised from.
  Shell& state = globals.state();
  FakeClock clock;
};

TEST_F(MenuState, UndoBecomesAvailableOnlyAfterTheDelay) {
  clock.set(5.0);
  enable_menu_item(state.menus, EDIT_UNDO_ID);
  EXPECT_TRUE(state.menus.menu_item_timer_ticking);

  clock.set(5.09);
  apply_menu_item_changes(state.menus);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(ids(state.menus.enable_menu_items), std::vector<int>{EDIT_UNDO_ID});
  EXPECT_TRUE(state.menus.menu_item_timer_ticking);

  // Written as a sum so that it rounds like request time plus delay. An entry due exactly now is
  // applied, not left for the next turn.
  clock.set(5.0 + 0.1);
  apply_menu_item_changes(state.menus);
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{EDIT_UNDO_ID, 0}}));
  EXPECT_TRUE(state.menus.enable_menu_items.empty());
  EXPECT_FALSE(state.menus.menu_item_timer_ticking);
}

TEST_F(MenuState, OppositeRequestWithinTheDelayCancelsThePendingOne) {
  clock.set(1.0);
  enable_menu_item(state.menus, EDIT_COPY_ID);
  clock.set(1.05);
  disable_menu_item(state.menus, EDIT_COPY_ID);
  EXPECT_TRUE(state.menus.enable_menu_items.empty());
  EXPECT_EQ(ids(state.menus.disable_menu_items), std::vector<int>{EDIT_COPY_ID});

  clock.set(2.0);
  apply_menu_item_changes(state.menus);
  // The item started disabled and is only ever told to stay disabled.
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{EDIT_COPY_ID, DISABLED}}));
}

TEST_F(MenuState, RepeatedRequestMovesTheDueTimePastTheLastRepetition) {
  clock.set(1.0);
  enable_menu_item(state.menus, EDIT_PASTE_ID);
  clock.set(1.08);
  enable_menu_item(state.menus, EDIT_PASTE_ID);
  ASSERT_EQ(state.menus.enable_menu_items.size(), 1u);
  EXPECT_DOUBLE_EQ(state.menus.enable_menu_items[0].time, 1.08 + 0.1);

  // The first request alone would be due by now (1.0 + 0.1); the repetition at 1.08 has moved that
  // to 1.18, so nothing is applied yet.
  clock.set(1.1);
  apply_menu_item_changes(state.menus);
  EXPECT_TRUE(applied.empty());

  clock.set(1.08 + 0.1);
  apply_menu_item_changes(state.menus);
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{EDIT_PASTE_ID, 0}}));
}

TEST_F(MenuState, AnIdIsNeverQueuedTwiceNorInBothLists) {
  struct Step {
    bool enable;
    int id;
  };
  // Enable list after each change: 12; 12 13; 13; 13 12; 13 12 17; 12 17; 12 17 13; 17 13. An
  // opposite request takes the id out of the other list and appends it to its own, so 13 ends up
  // behind 17. The second disable of 17 adds no entry.
  const Step steps[] = {{true, 12},  {true, 13}, {false, 12}, {true, 12}, {false, 17},
                        {false, 17}, {true, 17}, {false, 13}, {true, 13}, {false, 12}};
  for (const Step& s : steps) {
    clock.advance(0.01);
    if (s.enable)
      enable_menu_item(state.menus, s.id);
    else
      disable_menu_item(state.menus, s.id);
    std::set<int> en, dis;
    // insert().second is false for an id already in the set, which exposes a duplicate within one
    // list.
    for (const auto& e : state.menus.enable_menu_items) EXPECT_TRUE(en.insert(e.id).second) << e.id;
    for (const auto& e : state.menus.disable_menu_items)
      EXPECT_TRUE(dis.insert(e.id).second) << e.id;
    for (int id : en) EXPECT_EQ(dis.count(id), 0u) << id;
  }
  // Only the last request per item survives, in the order of first queueing.
  EXPECT_EQ(ids(state.menus.enable_menu_items), (std::vector<int>{17, 13}));
  EXPECT_EQ(ids(state.menus.disable_menu_items), (std::vector<int>{12}));
}

TEST_F(MenuState, ApplyTakesOnlyDueEntriesEnablesFirstAndStopsWhenEmpty) {
  clock.set(0.0);
  disable_menu_item(state.menus, EDIT_CUT_ID);  // due 0.1
  enable_menu_item(state.menus, EDIT_UNDO_ID);  // due 0.1
  clock.set(0.05);
  enable_menu_item(state.menus, EDIT_REDO_ID);  // due 0.15

  // Past the two entries due at 0.1 but short of the one due at 0.15.
  clock.set(0.12);
  apply_menu_item_changes(state.menus);
  // Cut was requested first, yet Undo is applied before it: due enables go ahead of due disables.
  EXPECT_EQ(applied,
            (std::vector<std::pair<int, int>>{{EDIT_UNDO_ID, 0}, {EDIT_CUT_ID, DISABLED}}));
  EXPECT_EQ(ids(state.menus.enable_menu_items), std::vector<int>{EDIT_REDO_ID});
  EXPECT_TRUE(state.menus.disable_menu_items.empty());
  // Redo is still waiting, so the timer has to keep running.
  EXPECT_TRUE(state.menus.menu_item_timer_ticking);

  clock.set(0.2);
  apply_menu_item_changes(state.menus);
  EXPECT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied.back(), std::make_pair(EDIT_REDO_ID, 0));
  EXPECT_FALSE(state.menus.menu_item_timer_ticking);
}

TEST_F(MenuState, TimerRunsOnlyWhileChangesArePending) {
  // Allegro must be initialised before a timer can be created.
  ASSERT_TRUE(al_init());
  ALLEGRO_TIMER* t = al_create_timer(0.1);
  ASSERT_NE(t, nullptr);
  state.menus.menu_item_timer = t;

  apply_menu_item_changes(state.menus);  // an idle turn: nothing pending
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(al_get_timer_started(t));
  EXPECT_FALSE(state.menus.menu_item_timer_ticking);

  clock.set(3.0);
  disable_menu_item(state.menus, HELP_QUICK_REFERENCE_ID);
  EXPECT_TRUE(al_get_timer_started(t));
  clock.set(3.2);
  apply_menu_item_changes(state.menus);
  EXPECT_FALSE(al_get_timer_started(t));
  EXPECT_FALSE(state.menus.menu_item_timer_ticking);

  enable_menu_item(state.menus,
                   HELP_QUICK_REFERENCE_ID);  // a second burst restarts the stopped timer
  EXPECT_TRUE(al_get_timer_started(t));

  // Cleared before the timer is destroyed, since state outlives this test body and would otherwise
  // keep a dangling pointer.
  state.menus.menu_item_timer = nullptr;
  al_destroy_timer(t);
}

// The one place that turns the document's reports into item states: each
// report reaches the items that run its command, and only those (Copy and
// Copy (all layers) are the same command with and without Shift).
TEST_F(MenuState, DocumentReportsReachTheItemsOfTheirCommands) {
  const struct {
    DocumentMenuItem item;
    int id;
  } cases[] = {
      {DocumentMenuItem::undo, EDIT_UNDO_ID},
      {DocumentMenuItem::redo, EDIT_REDO_ID},
      {DocumentMenuItem::selectAll, EDIT_SELECT_ALL_ID},
      {DocumentMenuItem::selectNone, EDIT_SELECT_NONE_ID},
      {DocumentMenuItem::copy, EDIT_COPY_ID},
      {DocumentMenuItem::copyAll, EDIT_COPY_ALL_ID},
      {DocumentMenuItem::cut, EDIT_CUT_ID},
      {DocumentMenuItem::cutAll, EDIT_CUT_ALL_ID},
      {DocumentMenuItem::remove, EDIT_DELETE_ID},
      {DocumentMenuItem::removeAll, EDIT_DELETE_ALL_ID},
      {DocumentMenuItem::paste, EDIT_PASTE_ID},
      {DocumentMenuItem::layerBefore, LAYER_BEFORE_ID},
      {DocumentMenuItem::layerAfter, LAYER_AFTER_ID},
      {DocumentMenuItem::layerDelete, LAYER_DELETE_ID},
  };
  for (const auto& c : cases) {
    // Without this, the disable request left by the previous case would show up in the next one's
    // list.
    reset();
    document_menu_item_changed(state.menus, c.item, true);
    // Comparing the whole list, not just looking for the id, also proves that no other item was
    // asked to change.
    EXPECT_EQ(ids(state.menus.enable_menu_items), std::vector<int>{c.id}) << c.id;
    // The opposite report cancels the pending enable and queues a disable for the same id; nothing
    // is applied in between, so the lists show the routing alone.
    document_menu_item_changed(state.menus, c.item, false);
    EXPECT_TRUE(state.menus.enable_menu_items.empty()) << c.id;
    EXPECT_EQ(ids(state.menus.disable_menu_items), std::vector<int>{c.id}) << c.id;
  }
}

// The services a state hands the map view act on that state, also while
// another one is current (another test's, or a second editor's).
TEST_F(MenuState, ServicesActOnTheStateTheyWereMadeFor) {
  install_shell_services(state);
  // Destroyed at the end of the test body, before the fixture's own guard, so the two guards nest.
  ShellGlobalsGuard other;  // now the current state
  state.view.shellServices.menuItemChanged(DocumentMenuItem::undo, true);
  state.view.shellServices.addToRecent("/maps/a.map");
  EXPECT_EQ(ids(state.menus.enable_menu_items), std::vector<int>{EDIT_UNDO_ID});
  EXPECT_EQ(state.recent_files, std::vector<std::string>{"/maps/a.map"});
  // Had the services looked up the current state when called, the requests would have landed here.
  EXPECT_TRUE(other.state().menus.enable_menu_items.empty());
  EXPECT_TRUE(other.state().recent_files.empty());
}

}  // namespace
