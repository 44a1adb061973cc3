// What the map document is told from outside: its settings (the tile size
// the user fixed, the loaded sheets' tile grid and transparent tiles, how a
// file's layout is chosen, the size of a new map), the modifier keys held
// during an operation (input/modifiers.h), and the palette's selection. All plain values: the
// document reads no global state. What the document derives itself (the tile
// size in effect, the layout's rules) is its own (see MapDocument).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/blank_table.h"
#include "input/modifiers.h"
#include "map/atomic_file.h"
#include "map/layouts.h"
#include "map/tiled_import.h"

struct DocumentSettings {
  // The tile edge in pixels a document starts with; from then on the
  // document keeps the tile size in effect itself (MapDocument::tileSize).
  int startTileSize = 16;
  // The tile size the user fixed (command line or Set Tile Size); -1 when
  // none, and then a loaded layout brings its own.
  int fixedTileSize = -1;

  // The loaded sheets: how many, whether sheet 0 is one, and sheet 0's whole
  // tiles per row and per column at the tile size (0 without a sheet 0).
  // Sheet 0's grid numbers the tiles.
  int sheetCount = 0;
  bool sheet0Loaded = false;
  int sheet0Columns = 0;
  int sheet0Rows = 0;
  // Which tiles are fully transparent (never painted). The owner of the
  // sheets rebuilds it, and the sheet facts above, whenever the sheets or
  // the tile size in effect change.
  BlankTable blank;
  // Every sheet's file name and pixel size, in sheet order (0 x 0 for one
  // that could not be read): a TMX or TMJ map names its sheets by file.
  std::vector<tiled::SheetFile> sheetFiles;
  // Opens an image a TMX or TMJ map's tileset names and tells its size
  // (tiled::ImportOptions::imageSize); the owner of the sheets keeps what it
  // opened for the map's own sheets. Null: such maps are refused unless their
  // tilesets are the sheets above.
  std::function<bool(const std::string& path, int32_t& width, int32_t& height)> openImage;

  // Map files: the layout follows each file's name when set, otherwise it is
  // commandLineLayout.
  bool filenameBasedLayouts = false;
  formats::Layout commandLineLayout = formats::LAYOUT_WM2;

  // How a save writes the file's bytes (see atomic_file::WriteFn); null is
  // the system's write. Tests make writes fail with it.
  atomic_file::WriteFn fileWrite = nullptr;

  // A new map: `newMapSize` x `newMapSize` cells of `startLayers` layers.
  int newMapSize = 20;
  int startLayers = 4;
};

// The palette's selection in tiles of sheet 0's grid: left column, top row,
// columns and rows.
struct PaletteSelection {
  int x = 0, y = 0, w = 1, h = 1;
  bool operator==(const PaletteSelection& o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h;
  }
  bool operator!=(const PaletteSelection& o) const { return !(*this == o); }
};
