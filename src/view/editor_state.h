// The pieces of application state that the map view and the editing code
// share with the shell: which solids are shown, how a map's layout is chosen
// on load, and the layer drop-down that follows the current layer. They are
// defined here, below the shell, and the shell's header re-exports them so
// shell code reads them like its other globals. Event-loop thread only.
#pragma once

#include <vector>

class A_Combobox;

// Show-solids switches, one per layer; all true after a new map or an open.
// Entry 0 governs every layer unless the layout keeps solids per layer.
extern std::vector<bool> draw_solids;
// Solids live in layer 0 only (every layout but dune).
extern bool one_solids_layer;

// Map files: the layout comes from the file name's extension when set,
// otherwise from command_line_level_type (a formats::LAYOUT_* value).
extern bool use_filename_based_level_types;
extern int command_line_level_type;
// The tile size the user fixed (command line or Set Tile Size); -1 when
// none, and then a loaded layout brings its own.
extern int my_tile_size;

// The layer drop-down of the main window; null before it exists (tests).
extern A_Combobox* layerCombo;
