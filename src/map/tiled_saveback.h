// Writing a map read from TMX or TMJ back into its own format, with
// everything the editor does not edit kept as it was read. Pure code: the
// caller keeps what the importer handed over (ReadBack) and writes the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/tiled_export.h"

namespace tiled {

// What a TMX or TMJ map was read from, as the importer hands it over.
struct ReadBack {
  Format format = Format::TMX;
  std::string text;  // the file's whole text
  // Whether the map's tiles are on the tiles folder's sheets; else on its
  // own, a record's sheet being its tileset's place among the file's
  // tilesets (in file order) and its number the tile's local id.
  bool onFolder = false;
  // For a map on the tiles folder's sheets: each used tileset of the file
  // (by its place) that is a sheet, with the columns of the tileset's grid
  // and of the sheet's and the tileset's number of tiles.
  struct FolderSheet {
    int32_t sheet = 0;
    int32_t tileset = 0;
    int64_t columns = 0, sheetColumns = 0, tileCount = 0;
  };
  std::vector<FolderSheet> folderSheets;
  // Each tile layer element of the file (document order, groups walked in
  // place) as the import read it: its name and its look with the group
  // layers around it applied. A map layer read from element i has
  // LayerInfo::fileLayer i.
  std::vector<formats::LayerInfo> layersAsRead;
  // The file's cell at the map's (0, 0): where an infinite map's cells lie
  // in the file's grid (0, 0 for a finite map).
  int64_t originX = 0, originY = 0;
};

// The text of `source`'s map with the editor's parts replaced by `map`'s:
// - each map layer read from a tile layer element writes its cells into
//   that element (the data keeps its encoding and compression; XML <tile>
//   elements become CSV; an infinite map's layer is written as the chunks
//   of the map's chunk size, 16 by default, from the map's first cell,
//   that hold a tile, and the first and last even when empty, so that the
//   map read back spans what it spanned),
//   and its name, visibility and opacity where they differ from what was
//   read;
// - a map layer of the editor's own becomes a new tile layer element with
//   the next layer id, placed above the layer below it;
// - tile layer elements no map layer comes from are removed, but for the
//   hidden "Solids N" layers, which are rewritten with the solid cells of
//   layer N (added, as the export writes them, where needed);
// - the rectangles with a "type" property in the object layer "Groups"
//   are the map's groups, in order (rewritten where they differ, added
//   with the next object ids, removed when the map has fewer);
// - the map's width and height (of a finite map) follow the map's; objects
//   stay at the pixels the file gave them.
// Every other element, attribute, object, property and tileset is written
// as it was read, in its order. False with `error` set when the text no
// longer parses or a tile has no tileset in the file.
bool writeBack(const ReadBack& source, const formats::MapView& map, int32_t tileSize,
               std::string& out, std::string& error);

}  // namespace tiled
