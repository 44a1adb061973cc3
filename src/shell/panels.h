// The shell's hosting of the two input panels (tile size and new-map size):
// opening them as floating panels, giving them the window's events while
// they are open, closing them, and the commands behind them (File > New,
// File > Set Tile Size). At most one panel of each kind is open at a time.
#pragma once

#include <allegro5/allegro.h>

class A_Titlebar;
class InputGetterDummy;
class LevelSizeGetter;
class TileSizeGetter;
struct InputPanels;
struct Shell;

// The open panels are the shell's state (Shell::panels, shell/shell.h).

// Where a floating panel of w x h goes on `display` (none counts as 0 x 0):
// centred horizontally, somewhat above the vertical centre, never above the
// top edge.
void floating_panel_position(ALLEGRO_DISPLAY* display, int w, int h, int* x, int* y);

// File > Set Tile Size: opens the tile-size panel unless it is open.
void add_tile_size_getter(Shell& state);
// Opens the new-map panel unless it is open.
void add_level_size_getter(Shell& state);
// Closes whichever of the panels `p` are open.
void maybe_remove_input_getters(InputPanels& p);

// File > New and Ctrl+N: asks "Really create a new map?" when the map has
// unsaved changes, then opens the new-map panel.
void new_map(Shell& state);
// Replaces the map with an empty one of width x height and refreshes the
// shell; what the new-map panel does when confirmed.
void new_map_real(Shell& state, int width, int height);
// Makes `tileSize` the tile size: the sheets are cut anew, the map view
// scrolls back to its top-left corner, the palette selects its first tile,
// and the size is kept as the user's choice.
void apply_tile_size(Shell& state, int tileSize);

// True when `event` is a close request of one of the panels `p` (its title
// bar's or its own); the panels are then closed.
bool input_panel_close_event(InputPanels& p, const ALLEGRO_EVENT& event);
// While one of the panels `p` is open it takes every event: a press on the
// panel also reaches the toolkit (title bar, close box), then the panel
// handles the event. True when a panel took it; nothing else may then see it.
bool input_panel_takes_event(InputPanels& p, ALLEGRO_EVENT& event);
