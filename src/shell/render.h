// Drawing of the map view and the palette, and the sizes the shell derives
// from the tile sheets.
#pragma once

#include <allegro5/allegro_primitives.h>

#include <vector>

// Palette canvas callback: the selected tile sheet (at most 256 tiles each
// way) at the current scale and the triple box around the palette selection,
// cut at the sheet's last column and row. Draws nothing without a sheet or
// with a sheet drop-down index that names none. Uses the first four arguments.
void tileDrawCallback(int offsetX, int offsetY, int screenX, int screenY, int viewWidth,
                      int viewHeight, int layer);

// Map canvas callback: backgrounds, the tiles of every visible layer (layer -1)
// or of one layer, solid and layer-mover markers, the pointer's cell box, the
// groups and the animated selection outline. Only the cells that meet the
// view are drawn; the caller's clip is expected to lie within the view.
void levelDrawCallback(int offsetX, int offsetY, int screenX, int screenY, int viewWidth,
                       int viewHeight, int layer);

// The palette's content size in pixels for sheet 0: at most 256 tiles each
// way, times tile size and scale. Requires at least one loaded sheet.
void get_ss(int* w, int* h);

// The draw_solids entry that governs a layer: the layer itself in the dune
// layout (solids per layer), else 0.
int get_solids_layer(int layer);

// Sets the palette's scroll size from sheet 0 when a sheet is loaded.
void update_palette_scroll_size();
