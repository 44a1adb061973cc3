// The widget tree of the main window: tool-bar strip on top, status strip at
// the bottom, and between them the user-resizable split of the map view (left)
// and the tile palette (right), each under its drop-down.
#pragma once

class A_Splitter;

struct Shell;

// Creates the widgets into `state`, registers them with the toolkit in the
// order that fixes their drawing order, and lays them out. Requires
// loom::init.
void build_main_window(Shell& state);

// Hands the lower layers the shell's services they call (view/shell_services.h):
// the window title, the input flush after a native dialog, the recent list,
// the file commands' save and their choosers' start after a new map.
// build_main_window calls it; tests of shell behaviour call it themselves.
// The services act on `state`, which must outlive them.
void install_shell_services(Shell& state);
