// Tile sheets: finding the sheet files of a folder, loading them into the
// shell's `tileSheets` with magenta made transparent, filling the sheet
// drop-down, and the table of fully transparent tiles used by the fill and
// wand tools. Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "view/sheets.h"

struct Shell;

// `blank` marks tile (column, row) of a sheet when it is fully
// transparent. Its rows and columns are those of sheet 0's tile grid (whole
// tiles only). On a sheet that does not hold the whole tile (a sheet smaller
// than sheet 0) the tile counts as blank, so no tool paints a tile the sheet
// does not have. Rebuilt by every load that finds at least one sheet.

// Shows the native folder chooser "Select Tile Set" starting at start + "/";
// returns the chosen folder, or "" when nothing was chosen.
std::string selectDir(const std::string& start);

// Replaces `state`'s `tileSheets` (destroying the old bitmaps), the entries of
// `sheetCombo` and `blank` with the sheets of `dir`: the TGA sheets if there is
// any, else the PNG sheets, in sheet order (cli/sheet_files.h). An unreadable folder is listed
// (and reported on stderr) once. Each sheet listed is copied byte for byte
// into the "tmptiles" folder of the settings folder when that folder exists
// (it is never created; a failed copy is silent).
//
// A file that cannot be decoded keeps its slot: its entry in `tileSheets` is
// null and its drop-down entry reads "Sheet N (unreadable)", so that the
// sheets after it keep the numbers the map's tiles refer to; the map's tiles
// on it are not drawn, cannot be painted (they count as blank) and are saved
// unchanged. report_missing_tile_sheets names these files. Without a readable
// sheet 0 there is no tile grid: `blank` is emptied and the map's tile numbers
// are left alone (every tool that needs the grid then does nothing).
//
// Tells `levelEditor` (when it exists) that the tiles changed. With no sheet
// listed `blank` keeps its old content. Neither sets the palette's scroll
// size nor selects a drop-down entry. A tile size below 1 cuts no tiles:
// `blank` is then emptied and the map's tile numbers are left alone.
void loadTileSheets(Shell& state, const std::string& dir);

// Rebuilds everything derived from tileSize after it changed: the
// `blank` table (when a sheet is loaded), the map's tile numbers from their
// sheet positions, and the map's and the palette's scroll sizes. Every change
// of the tile size after the sheets were first loaded ends here; the map view
// calls it through its tile-size listener. A size below 1 changes nothing.
void tile_size_changed(Shell& state);

// Makes the document's settings open the images of a TMX or TMJ map's
// tilesets as the map is read, keeping them until follow_map_sheets.
void serve_map_images(Shell& state);

// After a map was read, replaced or made new: a map on its own tilesets gets
// them as the sheets (the images opened while it was read, each tileset's
// transparent colour cleared, the drop-down naming them by tileset name, the
// blank table over each one's grid, the palette at its first tile); a map
// on the tiles folder's sheets after one on its own gets the folder's sheets
// back. Images opened for a map that was refused are let go.
void follow_map_sheets(Shell& state);

// After a loadTileSheets of `dir`, tells the user of what went wrong, in at
// most one "Load Error" box and on stderr: the sheet files that could not be
// decoded, named in one box; or, when the folder gave no sheet file at all,
// that it holds none and how to choose another folder (on stderr unless the
// loader already reported the folder as unreadable). Nothing when every
// sheet listed was loaded.
void report_missing_tile_sheets(const Shell& state, const std::string& dir);
