/*
 * Defines the shared view globals with startup values; draw_solids begins without any entries.
 */
#include "view/editor_state.h"

#include "map/map_data.h"

std::vector<bool> draw_solids;
bool one_solids_layer = true;
bool use_filename_based_level_types = false;
int command_line_level_type = formats::LAYOUT_WM2;
int my_tile_size = -1;
A_Combobox* layerCombo = nullptr;
