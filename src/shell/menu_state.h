// Deferred enabling and disabling of native menu items. A request does not
// touch the menu: it is queued with a due time 0.1 s ahead, a later request
// for the same item replaces an earlier one, and the event loop applies the
// due requests at the top of a turn (after a redraw, with the queue empty).
// While requests are pending, menu_item_timer runs so that the loop keeps
// turning; its ticks need no handler. Requests work when `menu` and
// `menu_item_timer` are null: they are queued alike, only the calls on the
// missing objects are skipped. The state is one MenuRequests object, which
// the shell keeps in its state. Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <vector>

struct EnableDisableMenuItem {
  int id;       // menu item id (shell/menu_ids.h)
  double time;  // clock value from which the change may be applied
};

struct MenuRequests {
  // The window's menu bar (null without one, as in tests), the timer that
  // keeps the event loop turning while requests are pending, and whether it
  // runs. The shell creates the menu and the timer at start-up.
  ALLEGRO_MENU* menu = nullptr;
  ALLEGRO_TIMER* menu_item_timer = nullptr;
  bool menu_item_timer_ticking = false;
  // Pending enables and disables in request order. An id occurs at most
  // once in each list and never in both.
  std::vector<EnableDisableMenuItem> enable_menu_items;
  std::vector<EnableDisableMenuItem> disable_menu_items;
  // Test seam: applies a change in place of al_set_menu_item_flags on
  // `menu`; null: the default.
  void (*applier)(int id, int flags) = nullptr;
};

// Request that item `id` become enabled (disabled) 0.1 s from now, cancelling
// a pending opposite request and moving the due time of a pending equal one.
void enable_menu_item(MenuRequests& requests, int id);
void disable_menu_item(MenuRequests& requests, int id);

// Applies and removes every due entry of both lists, enables first; when
// both lists are then empty, stops menu_item_timer and clears
// menu_item_timer_ticking. The event loop calls it at the loop top while
// menu_item_timer_ticking is set.
void apply_menu_item_changes(MenuRequests& requests);

// Test seam: the applier defaults to al_set_menu_item_flags on `menu`
// (skipped while `menu` is null); null restores the default. Due times are
// read from the toolkit's clock (loom::now).
void set_menu_item_applier_for_testing(MenuRequests& requests, void (*apply)(int id, int flags));
