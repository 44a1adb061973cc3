// Gives a test a fresh shell state and puts back every process-wide variable
// of the layers below the shell when the test is done with it. The shell's
// own state (shell/shell.h) is a new Shell object for each test, made the
// current one for the guard's lifetime, so no test sees what another left
// there. The state the shell shares with the lower layers
// (widgets/shell_state.h, view/editor_state.h, view/menu_state.h, the tile
// sheets, the shell services), the shared map settings (General::) and the
// scroll pane's pointer warp are values kept and put back. A fixture keeps
// one as a member, so the fresh state is in place before SetUp and the
// snapshot is put back after TearDown, also when a test fails halfway.
//
// It restores values, not objects: a pointer goes back to what it was, and
// whatever a test created behind it is still the test's to release. The
// toolkit's stack and its clock have their own calls (loom::shutdown,
// FakeClock), and the test seams that install a function (dialog responder,
// appliers) are put back by whoever installs them; the screenshot writer
// lives in the shell state and goes with it.
#pragma once

#include <functional>
#include <vector>

#include "shell/shell.h"
#include "ui/loom/general.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/shell_state.h"
#include "view/editor_state.h"
#include "view/menu_state.h"
#include "view/sheets.h"
#include "view/shell_services.h"

class ShellGlobalsGuard {
 public:
  ShellGlobalsGuard() {
    // The lower layers' share of the start-up choices and the menu.
    keep(menu_item_timer, use_filename_based_level_types, command_line_level_type, one_solids_layer,
         layerCombo, tileSheets, blank, my_tile_size, draw_solids);
    keep(menu, menu_item_timer_ticking, enable_menu_items, disable_menu_items);
    // Handed down to the lower layers.
    keep(display, reverse_scroll, help_font, mouse_cursor, shellServices,
         A_Scrollpane::warpPointer);
    keep(General::areaSize, General::tileSize, General::startLayers,
         General::can_add_and_delete_layers, General::scale);
  }

  ~ShellGlobalsGuard() {
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
  }

  ShellGlobalsGuard(const ShellGlobalsGuard&) = delete;
  ShellGlobalsGuard& operator=(const ShellGlobalsGuard&) = delete;

  // The test's shell state.
  Shell& state() { return state_; }

 private:
  template <typename... Globals>
  void keep(Globals&... globals) {
    (restores_.push_back([&global = globals, saved = globals] { global = saved; }), ...);
  }

  Shell state_;
  ShellScope scope_{state_};
  std::vector<std::function<void()>> restores_;
};
