// What the shell derives from the map view and the palette (which draw
// themselves, view/map_painter.h and view/A_Tileselector.h) for the
// palette's scroll pane.
#pragma once

struct ShellWidgets;

// Sets the palette's (`widgets.tileSelector`) scroll size from sheet 0 when a
// sheet is loaded.
void update_palette_scroll_size(const ShellWidgets& widgets);
