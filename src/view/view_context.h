// What the map view and the palette share with the shell that owns them: the
// map settings (tile size, new-map size, start layers, whether layers may be
// added and deleted), the display scale, the show-solids switches, how a
// map's layout is chosen on load, the loaded tile sheets and their
// transparent tiles, the layer drop-down and the shell's services. The shell
// creates one at start-up and hands it to the map view and the palette; the
// map view passes the settings on to its document as values. Event-loop
// thread only.
#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "document/blank_table.h"
#include "map/layouts.h"
#include "view/shell_services.h"

class A_Combobox;

struct ViewContext {
  // ---- Map settings ----
  int tileSize = 16;                      // tile edge in pixels
  int areaSize = 20;                      // width and height of a new map
  int startLayers = 4;                    // layers of a new map
  bool can_add_and_delete_layers = true;  // the layout lets the keys add and delete layers
  // The tile size the user fixed (command line or Set Tile Size); -1 when
  // none, and then a loaded layout brings its own.
  int my_tile_size = -1;
  // Solids live in layer 0 only (every layout but dune).
  bool one_solids_layer = true;
  // Map files: the layout comes from the file name's extension when set,
  // otherwise from command_line_level_type (a formats::LAYOUT_* value).
  bool use_filename_based_level_types = false;
  int command_line_level_type = formats::LAYOUT_WM2;

  // ---- Display ----
  int scale = 3;  // integer display scale
  // Show-solids switches, one per layer; all true after a new map or an open.
  // Entry 0 governs every layer unless the layout keeps solids per layer.
  std::vector<bool> draw_solids;
  // The pointer over the map view in map content pixels (scroll offset
  // included), -1, -1 when it is elsewhere; kept by the event loop.
  int mouse_x = -1, mouse_y = -1;

  // ---- Tile sheets ----
  // The loaded sheets in order; sheet 0's tile grid numbers the tiles. The
  // shell loads and replaces them (shell/tilesheets.h).
  std::vector<ALLEGRO_BITMAP*> tileSheets;
  // The file name of each sheet (without its folder), in the same order.
  std::vector<std::string> tileSheetNames;
  // Counts the loads of the sheets: what was drawn from the old ones is out
  // of date even where a new sheet has the address of an old one.
  unsigned sheetsGeneration = 0;
  // Which tiles are fully transparent; the shell rebuilds it with the sheets.
  BlankTable blank;

  // ---- The shell ----
  // The layer drop-down of the main window; null before it exists (tests).
  A_Combobox* layerCombo = nullptr;
  ShellServices shellServices;
};
