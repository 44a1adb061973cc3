// Tile sizes and what the map view reads from the loaded tile sheets (which
// live in the ViewContext).
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

#include "document/blank_table.h"
#include "map/tile_size.h"
#include "view/view_context.h"

// The number at the start of `text` as atoi reads it ("32px" is 32), or -1
// when there is none or it is out of range.
int parse_tile_size(const char* text);

// Whole tiles in one row and one column of sheet 0 at the current tile size;
// 0 without a sheet 0 or with a tile size below 1.
int sheet0TilesPerRow(const ViewContext& context);
int sheet0TilesPerColumn(const ViewContext& context);

// Sets what the document reads of the context's sheets in its settings: how
// many, sheet 0's tile grid at the tile size in effect, and every sheet's
// file name and pixel size (0 x 0 for one that could not be read; these
// stay the tiles folder's while the map is on its own sheets). For whoever
// replaces the sheets or changes the tile size, after doing so.
void tellDocumentSheets(ViewContext& context);
