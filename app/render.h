// Drawing of the map view and the palette, and the sizes the shell derives
// from the tile sheets.
#pragma once

// The palette's content size in pixels for sheet 0: at most 256 tiles each
// way, times tile size and scale. Requires at least one loaded sheet.
void get_ss(int* w, int* h);

// The draw_solids entry that governs a layer: the layer itself in the dune
// layout (solids per layer), else 0.
int get_solids_layer(int layer);

// Sets the palette's scroll size from sheet 0 when a sheet is loaded.
void update_palette_scroll_size();
