// The loaded tile sheets and what the model reads from them. The shell loads
// and replaces the sheets (app/tilesheets.h); everything else only reads.
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <vector>

// The loaded sheets in order; sheet 0's tile grid numbers the tiles.
extern std::vector<ALLEGRO_BITMAP*> tileSheets;

// Whole tiles in one row and one column of sheet 0 at the current tile size;
// 0 without a sheet 0 or with a tile size below 1.
int sheet0TilesPerRow();
int sheet0TilesPerColumn();
