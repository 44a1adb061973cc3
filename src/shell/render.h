// What the shell derives from the map view and the palette (which draw
// themselves, view/map_painter.h and view/A_Tileselector.h) for the
// palette's scroll pane and the show-solids switches.
#pragma once

struct ShellWidgets;

// Sets the palette's (`widgets.tileSelector`) scroll size from sheet 0 when a
// sheet is loaded.
void update_palette_scroll_size(const ShellWidgets& widgets);

// On the current state (shell/shell.h), for callers that do not yet hand it
// in: the draw_solids entry that governs a layer of the map view's map (the
// layer itself in the dune layout, solids per layer, else 0;
// view/map_painter.h), and the palette's scroll size as above.
int get_solids_layer(int layer);
void update_palette_scroll_size();
