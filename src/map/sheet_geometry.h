// How a sheet's image is cut into tiles and where a tile of it sits against
// its map cell; and a tileset of a TMX or TMJ map kept as one of the map's
// sheets. Pure values: the map view, the palette, the picture renderer and the
// document's tables all read a sheet's grid from here.
#pragma once

#include <cstdint>
#include <string>

namespace formats {

struct SheetGeometry {
  int32_t tileWidth = 0, tileHeight = 0;  // pixels of one tile in the image
  int32_t margin = 0, spacing = 0;        // around the grid, between tiles
  int32_t columns = 0, rows = 0;          // tiles of the grid
  int32_t offsetX = 0, offsetY = 0;       // the tileset's shift of every tile drawn

  // A sheet of the tiles folder: T-pixel tiles edge to edge; a last row that
  // is not a whole tile high still counts (its upper part is drawn).
  static SheetGeometry folderSheet(int32_t imageWidth, int32_t imageHeight, int32_t T);
  // A tileset's image cut as general tile-map tools cut it: whole tiles only,
  // from the image's real size.
  static SheetGeometry tileset(int32_t imageWidth, int32_t imageHeight, int32_t tileWidth,
                               int32_t tileHeight, int32_t margin, int32_t spacing);

  int64_t count() const { return (int64_t)columns * (int64_t)rows; }
  // The top-left pixel of tile `number` in the image (number = column +
  // row * columns); false for a number outside the grid.
  bool source(int64_t number, int32_t* x, int32_t* y) const;
  // Where a tile is drawn in a map of `T`-pixel cells, relative to its cell's
  // top-left pixel, before scaling: from the cell's bottom-left corner, moved
  // by the offset. A tile of the cell's size with no offset covers the cell.
  int32_t drawX() const { return offsetX; }
  int32_t drawY(int32_t T) const { return T - tileHeight + offsetY; }
  // True when every tile covers exactly its cell of a `T`-pixel grid.
  bool fillsCell(int32_t T) const {
    return tileWidth == T && tileHeight == T && offsetX == 0 && offsetY == 0;
  }
};

// A tileset of a TMX or TMJ map as a sheet of that map: what the program
// loads (the image, cut by the geometry) and what the file said, kept for
// writing the map back.
struct MapSheet {
  std::string name;   // the tileset's name
  std::string image;  // the image file as the program opens it ("" for none)
  // The colour the file names transparent ("trans"), if any.
  bool hasTransparent = false;
  uint8_t transparent[3] = {0, 0, 0};
  // The grid cut from the image's real size; all 0 for a tileset no tile
  // layer uses (its image is not read).
  SheetGeometry geometry;
  bool used = false;

  // As the file has them.
  int64_t firstGid = 0;
  std::string source;       // the external tileset file as the map names it; "" when embedded
  std::string imageAsRead;  // the image path as written in the file
  int64_t declaredColumns = -1, declaredTileCount = -1;
};

}  // namespace formats
