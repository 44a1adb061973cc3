// Puts back every process-wide variable of the shell and the layers below it
// when a test is done with it: the shell's globals (app/shell.h and the
// module headers that declare their own), the state it shares with the lower
// layers (level/editor_state.h, level/menu_state.h, the tile sheets, the
// shell services) and the shared level settings (General::). A fixture
// keeps one as a member, so the snapshot is taken before SetUp and put back
// after TearDown, also when a test fails halfway.
//
// It restores values, not objects: a pointer goes back to what it was, and
// whatever a test created behind it is still the test's to release. The
// toolkit's stack and its clock have their own calls (loom::shutdown,
// FakeClock), and the test seams that install a function (dialog responder,
// writers, appliers) are put back by whoever installs them.
#pragma once

#include <functional>
#include <vector>

#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/panels.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/loom/general.h"
#include "view/editor_state.h"
#include "view/menu_state.h"
#include "view/sheets.h"
#include "view/shell_services.h"

class ShellGlobalsGuard {
 public:
  ShellGlobalsGuard() {
    // Window, queue, timers, start-up choices.
    keep(queue, timer, menu_item_timer, window_x, window_y, window_w, window_h, window_maximized,
         last_scale, use_filename_based_level_types, command_line_level_type, one_solids_layer,
         tiles_dir_from_command_line, recent_files);
    // Fonts and images.
    keep(font, help_font_tiny, help_font_small, help_font_big, pencil_icon, clear_icon, clone_icon,
         fill_icon, macro_icon, magic_wand_icon, marquee_icon, mover_icon, record_icon,
         screenshot_icon, solids_icon, toggle_layer_icon, toggle_solids_icon, solid_bmp,
         moved_tile_bmp);
    // The main window's widgets, the quick reference and the input panels.
    keep(layerCombo, sheetCombo, levelScrollpane, tileScrollpane, tileSelector, levelEditor,
         buffer1, buffer2, buffer3, buffer4, buffer5, buffer6, statusLabel, toolbar,
         workAreaSplitter, mapPaletteSplitter);
    keep(quickRefFrame, quickRefTitlebar, quickRefSplitter, quickRefBottomSplitter,
         quickRefContent1, quickRefContent2);
    keep(tileSizeGetterDummy, levelSizeGetterDummy, tileSizeGetterContent, levelSizeGetterContent,
         tileSizeGetterTitlebar, levelSizeGetterTitlebar);
    // Tile sheets and sizes.
    keep(tileSheets, blank, tile_load_path, save_tile_load_path, my_tile_size, save_tile_size);
    // Drawing and the event loop.
    keep(draw_solids, draw_yellow_and_purple, resize, mouse_x, mouse_y, levelX, levelY, marquee_v,
         timer_ticking, timer_end_time, marquee_marked);
    // The menu and its deferred item states.
    keep(menu, menu_item_timer_ticking, enable_menu_items, disable_menu_items);
    // Handed down to the lower layers.
    keep(display, help_font, mouse_cursor, shellServices);
    keep(General::areaSize, General::tileSize, General::startLayers,
         General::can_add_and_delete_layers, General::scale);
  }

  ~ShellGlobalsGuard() {
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
  }

  ShellGlobalsGuard(const ShellGlobalsGuard&) = delete;
  ShellGlobalsGuard& operator=(const ShellGlobalsGuard&) = delete;

 private:
  template <typename... Globals>
  void keep(Globals&... globals) {
    (restores_.push_back([&global = globals, saved = globals] { global = saved; }), ...);
  }

  std::vector<std::function<void()>> restores_;
};
