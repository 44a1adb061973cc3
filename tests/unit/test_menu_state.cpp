/*
 * Checks how requests to enable or disable menu items are queued, delayed and applied. A request
 * puts an item id, with a due time 0.1 after the fake clock's current time, into one of two lists
 * in shell().view.menus, and apply_menu_item_changes later hands the due entries to an applier.
 * The fixture swaps in an applier that records, so a test can set the clock, make requests, apply
 * them and compare the recorded pairs. The lists, the ticking flag and that record outlive a
 * single test, so they are emptied before the next one starts.
 */
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "shell/shell.h"
#include "support/fake_clock.h"
#include "support/shell_globals_guard.h"
#include "view/menu_ids.h"
#include "view/menu_state.h"

namespace {

// Lives at namespace scope because record_applied is a free function with no fixture to write to.
// In the recorded pairs, flags of 0 mean the item was enabled.
std::vector<std::pair<int, int>> applied;  // (id, flags) in application order
void record_applied(int id, int flags) { applied.push_back({id, flags}); }

const int DISABLED = ALLEGRO_MENU_ITEM_DISABLED;

class MenuState : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    set_menu_item_applier_for_testing(shell().view.menus, record_applied);
  }
  void TearDown() override { set_menu_item_applier_for_testing(shell().view.menus, nullptr); }
  // No request pending, none applied.
  static void reset() {
    // Empties the lists directly instead of applying them, so nothing reaches the recorder. The
    // clock and any real timer stay as they are.
    shell().view.menus.enable_menu_items.clear();
    shell().view.menus.disable_menu_items.clear();
    shell().view.menus.menu_item_timer_ticking = false;
    applied.clear();
  }
  // Drops the due times and keeps list order, so a test can compare the queue with plain ids.
  static std::vector<int> ids(const std::vector<EnableDisableMenuItem>& list) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(e.id);
    return out;
  }
  // Members are built before SetUp and destroyed after TearDown, so the applier is swapped in and
  // out while the guard is alive.
  ShellGlobalsGuard globals;
  FakeClock clock;
};

TEST_F(MenuState, UndoBecomesAvailableOnlyAfterTheDelay) {
  clock.set(5.0);
  enable_undo_menu_item(shell().view.menus);
  EXPECT_TRUE(shell().view.menus.menu_item_timer_ticking);

  // 0.09 after the request is still too early: the entry stays queued and the timer keeps ticking.
  clock.set(5.09);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(ids(shell().view.menus.enable_menu_items), std::vector<int>{EDIT_UNDO_ID});
  EXPECT_TRUE(shell().view.menus.menu_item_timer_ticking);

  // An entry is due at exactly its time, not only after it. The sum is spelled out because a
  // literal 5.1 need not round to the same double.
  clock.set(5.0 + 0.1);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{EDIT_UNDO_ID, 0}}));
  EXPECT_TRUE(shell().view.menus.enable_menu_items.empty());
  EXPECT_FALSE(shell().view.menus.menu_item_timer_ticking);
}

TEST_F(MenuState, OppositeRequestWithinTheDelayCancelsThePendingOne) {
  clock.set(1.0);
  enable_copy_menu_item(shell().view.menus);
  clock.set(1.05);
  disable_copy_menu_item(shell().view.menus);
  EXPECT_TRUE(shell().view.menus.enable_menu_items.empty());
  EXPECT_EQ(ids(shell().view.menus.disable_menu_items), std::vector<int>{EDIT_COPY_ID});

  // Well past the due time of 1.15, so a surviving enable request would show up here as a second
  // pair.
  clock.set(2.0);
  apply_menu_item_changes(shell().view.menus);
  // The item started disabled and is only ever told to stay disabled.
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{EDIT_COPY_ID, DISABLED}}));
}

TEST_F(MenuState, RepeatedRequestMovesTheDueTimePastTheLastRepetition) {
  clock.set(1.0);
  enable_paste_menu_item(shell().view.menus);
  clock.set(1.08);
  enable_paste_menu_item(shell().view.menus);
  // The repeat updates the queued entry instead of adding another; its due time moves from 1.1 to
  // 1.18.
  ASSERT_EQ(shell().view.menus.enable_menu_items.size(), 1u);
  EXPECT_DOUBLE_EQ(shell().view.menus.enable_menu_items[0].time, 1.08 + 0.1);

  // The first request alone would be due now, so an empty record shows that the old time no longer
  // counts.
  clock.set(1.1);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_TRUE(applied.empty());

  clock.set(1.08 + 0.1);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{EDIT_PASTE_ID, 0}}));
}

TEST_F(MenuState, AnIdIsNeverQueuedTwiceNorInBothLists) {
  struct Step {
    bool enable;
    int id;
  };
  // Item 13 is queued early, but its disable in the eighth step removes it from the enable list
  // and the ninth step appends it again behind 17. That is why the final order is 17, 13, while 12
  // ends in the disable list.
  const Step steps[] = {{true, 12},  {true, 13}, {false, 12}, {true, 12}, {false, 17},
                        {false, 17}, {true, 17}, {false, 13}, {true, 13}, {false, 12}};
  for (const Step& s : steps) {
    clock.advance(0.01);
    if (s.enable)
      enable_menu_item(shell().view.menus, s.id);
    else
      disable_menu_item(shell().view.menus, s.id);
    // Rebuilt after every step, so a breach that a later step would repair still fails.
    // insert().second is false for an id already seen in that list.
    std::set<int> en, dis;
    for (const auto& e : shell().view.menus.enable_menu_items)
      EXPECT_TRUE(en.insert(e.id).second) << e.id;
    for (const auto& e : shell().view.menus.disable_menu_items)
      EXPECT_TRUE(dis.insert(e.id).second) << e.id;
    for (int id : en) EXPECT_EQ(dis.count(id), 0u) << id;
  }
  // Only the last request per item survives, in the order of first queueing.
  EXPECT_EQ(ids(shell().view.menus.enable_menu_items), (std::vector<int>{17, 13}));
  EXPECT_EQ(ids(shell().view.menus.disable_menu_items), (std::vector<int>{12}));
}

TEST_F(MenuState, ApplyTakesOnlyDueEntriesEnablesFirstAndStopsWhenEmpty) {
  clock.set(0.0);
  disable_menu_item(shell().view.menus, EDIT_CUT_ID);  // due 0.1
  enable_menu_item(shell().view.menus, EDIT_UNDO_ID);  // due 0.1
  clock.set(0.05);
  enable_menu_item(shell().view.menus, EDIT_REDO_ID);  // due 0.15

  // Both entries due at 0.1 are taken, and the one due at 0.15 stays and keeps the timer ticking.
  // Undo comes out before cut although cut was requested first, because the enable list is handled
  // before the disable list.
  clock.set(0.12);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_EQ(applied,
            (std::vector<std::pair<int, int>>{{EDIT_UNDO_ID, 0}, {EDIT_CUT_ID, DISABLED}}));
  EXPECT_EQ(ids(shell().view.menus.enable_menu_items), std::vector<int>{EDIT_REDO_ID});
  EXPECT_TRUE(shell().view.menus.disable_menu_items.empty());
  EXPECT_TRUE(shell().view.menus.menu_item_timer_ticking);

  clock.set(0.2);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied.back(), std::make_pair(EDIT_REDO_ID, 0));
  EXPECT_FALSE(shell().view.menus.menu_item_timer_ticking);
}

TEST_F(MenuState, TimerRunsOnlyWhileChangesArePending) {
  // Allegro has to be initialised before a timer can be created. A new timer is stopped until
  // something starts it.
  ASSERT_TRUE(al_init());
  ALLEGRO_TIMER* t = al_create_timer(0.1);
  ASSERT_NE(t, nullptr);
  shell().view.menus.menu_item_timer = t;

  apply_menu_item_changes(shell().view.menus);  // an idle turn: nothing pending
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(al_get_timer_started(t));
  EXPECT_FALSE(shell().view.menus.menu_item_timer_ticking);

  // The first request starts the real timer, and the apply at 3.2, past the due time of 3.1,
  // empties the queue and stops it.
  clock.set(3.0);
  disable_quickref_menu_item(shell().view.menus);
  EXPECT_TRUE(al_get_timer_started(t));
  clock.set(3.2);
  apply_menu_item_changes(shell().view.menus);
  EXPECT_FALSE(al_get_timer_started(t));
  EXPECT_FALSE(shell().view.menus.menu_item_timer_ticking);

  enable_quickref_menu_item(shell().view.menus);  // a second burst restarts the stopped timer
  EXPECT_TRUE(al_get_timer_started(t));

  // Cleared before the timer is destroyed, so the shared state never holds a dangling handle.
  shell().view.menus.menu_item_timer = nullptr;
  al_destroy_timer(t);
}

TEST_F(MenuState, NamedWrappersAddressTheirItems) {
  struct Pair {
    void (*enable)(MenuRequests&);
    void (*disable)(MenuRequests&);
    int id;
  };
  // The ids are plain numbers instead of the names from menu_ids.h, so a wrapper that queues any
  // other number fails here.
  const Pair pairs[] = {
      {enable_undo_menu_item, disable_undo_menu_item, 12},
      {enable_redo_menu_item, disable_redo_menu_item, 13},
      {enable_select_all_menu_item, disable_select_all_menu_item, 14},
      {enable_select_none_menu_item, disable_select_none_menu_item, 15},
      {enable_copy_menu_item, disable_copy_menu_item, 17},
      {enable_copy_all_menu_item, disable_copy_all_menu_item, 18},
      {enable_cut_menu_item, disable_cut_menu_item, 19},
      {enable_cut_all_menu_item, disable_cut_all_menu_item, 20},
      {enable_delete_menu_item, disable_delete_menu_item, 21},
      {enable_delete_all_menu_item, disable_delete_all_menu_item, 22},
      {enable_paste_menu_item, disable_paste_menu_item, 23},
      {enable_layer_before_menu_item, disable_layer_before_menu_item, 69},
      {enable_layer_after_menu_item, disable_layer_after_menu_item, 70},
      {enable_layer_delete_menu_item, disable_layer_delete_menu_item, 71},
      {enable_quickref_menu_item, disable_quickref_menu_item, 73},
  };
  for (const Pair& p : pairs) {
    // Without this, the disable entry left by the previous pair would still be queued and the
    // single-id comparison below would fail.
    reset();
    p.enable(shell().view.menus);
    EXPECT_EQ(ids(shell().view.menus.enable_menu_items), std::vector<int>{p.id});
    p.disable(shell().view.menus);
    EXPECT_TRUE(shell().view.menus.enable_menu_items.empty()) << p.id;
    EXPECT_EQ(ids(shell().view.menus.disable_menu_items), std::vector<int>{p.id});
  }
}

}  // namespace
