/*
 * Holds menu changes back in two opposite queues, one of enables and one of disables. A request
 * starts the timer, leaves the other queue without that id and gets a fresh due time;
 * apply_menu_item_changes later passes the entries that are due to set_flags and keeps the rest.
 * All state is in the caller's MenuRequests, so the functions here share nothing else.
 */
#include "shell/menu_state.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <algorithm>

#include "ui/loom/loom2.h"

namespace {

const double MENU_ITEM_DELAY = 0.1;

void set_flags(MenuRequests& r, int id, int flags) {
  if (r.applier)
    r.applier(id, flags);
  else if (r.menu)
    al_set_menu_item_flags(r.menu, id, flags);
}

void start_menu_item_timer(MenuRequests& r) {
  if (r.menu_item_timer) {
    if (al_get_timer_started(r.menu_item_timer))
      al_resume_timer(r.menu_item_timer);
    else
      al_start_timer(r.menu_item_timer);
  }
  // Set even without a timer, since the event loop looks at this flag to decide whether to call
  // apply_menu_item_changes.
  r.menu_item_timer_ticking = true;
}

std::vector<EnableDisableMenuItem>::iterator find_id(std::vector<EnableDisableMenuItem>& list,
                                                     int id) {
  return std::find_if(list.begin(), list.end(),
                      [id](const EnableDisableMenuItem& e) { return e.id == id; });
}

// Queues `id` in `wanted` and cancels a pending entry for it in `opposite`.
void request(MenuRequests& r, std::vector<EnableDisableMenuItem>& wanted,
             std::vector<EnableDisableMenuItem>& opposite, int id) {
  start_menu_item_timer(r);
  // The last request wins: an enable at 5.0 followed by a disable at 5.05 leaves only the disable,
  // due at 5.15. Without the erase both would be applied, in list order rather than request order.
  auto cancelled = find_id(opposite, id);
  if (cancelled != opposite.end()) opposite.erase(cancelled);
  double due = loom::now() + MENU_ITEM_DELAY;
  auto pending = find_id(wanted, id);
  if (pending != wanted.end())
    pending->time = due;
  else
    wanted.push_back({id, due});
}

// Applies the due entries of `list` with `flags` and keeps the others.
void apply_due(MenuRequests& r, std::vector<EnableDisableMenuItem>& list, int flags, double t) {
  std::vector<EnableDisableMenuItem> waiting;
  for (const EnableDisableMenuItem& e : list) {
    // An entry due at 5.1 stays queued at 5.05 and is applied from 5.1 on, the exact time
    // included.
    if (e.time <= t)
      set_flags(r, e.id, flags);
    else
      waiting.push_back(e);
  }
  list.swap(waiting);
}

}  // namespace

void enable_menu_item(MenuRequests& r, int id) {
  request(r, r.enable_menu_items, r.disable_menu_items, id);
}
void disable_menu_item(MenuRequests& r, int id) {
  request(r, r.disable_menu_items, r.enable_menu_items, id);
}

void apply_menu_item_changes(MenuRequests& r) {
  double t = loom::now();
  apply_due(r, r.enable_menu_items, 0, t);
  apply_due(r, r.disable_menu_items, ALLEGRO_MENU_ITEM_DISABLED, t);
  if (r.enable_menu_items.empty() && r.disable_menu_items.empty()) {
    if (r.menu_item_timer) al_stop_timer(r.menu_item_timer);
    r.menu_item_timer_ticking = false;
  }
}

void set_menu_item_applier_for_testing(MenuRequests& r, void (*apply)(int id, int flags)) {
  r.applier = apply;
}
