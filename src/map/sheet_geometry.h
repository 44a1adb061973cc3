// How a sheet's image is cut into tiles and where a tile of it sits against
// its map cell; and a tileset of a TMX or TMJ map kept as one of the map's
// sheets. Pure values: the map view, the palette, the picture renderer and the
// document's tables all read a sheet's grid from here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// A tile's pixels in its sheet's image.
struct TileRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// How many cells beyond its own a tile can cover on each side.
struct CellReach {
  int32_t left = 0, right = 0, up = 0, down = 0;
  // Takes the larger reach of each side.
  void widen(const CellReach& o);
  bool operator==(const CellReach& o) const {
    return left == o.left && right == o.right && up == o.up && down == o.down;
  }
};

struct SheetGeometry {
  int32_t tileWidth = 0, tileHeight = 0;  // pixels of one tile in the image
  int32_t margin = 0, spacing = 0;        // around the grid, between tiles
  int32_t columns = 0, rows = 0;          // tiles of the grid
  int32_t offsetX = 0, offsetY = 0;       // the tileset's shift of every tile drawn
  // A collection of images packed into one image: each tile's own rectangle
  // by number (w 0 for a number with no tile); the grid above then only
  // arranges them in the palette. Empty for a sheet cut into a grid.
  std::vector<TileRect> rects;
  // Tiles drawn as another tile (an animation's first frame), by number;
  // a number beyond it, or mapped to itself, is drawn as itself.
  std::vector<int32_t> shownAs;

  // A sheet of the tiles folder: T-pixel tiles edge to edge; a last row that
  // is not a whole tile high still counts (its upper part is drawn).
  static SheetGeometry folderSheet(int32_t imageWidth, int32_t imageHeight, int32_t T);
  // A tileset's image cut as general tile-map tools cut it: whole tiles only,
  // from the image's real size.
  static SheetGeometry tileset(int32_t imageWidth, int32_t imageHeight, int32_t tileWidth,
                               int32_t tileHeight, int32_t margin, int32_t spacing);

  // The numbers a tile can have: 0 to count() - 1.
  int64_t count() const {
    return rects.empty() ? (int64_t)columns * (int64_t)rows : (int64_t)rects.size();
  }
  // The pixels tile `number` is drawn with (number = column + row * columns
  // of a grid, the tile's id in a collection), after its animation's first
  // frame is taken; false for a number that names no tile.
  bool tile(int64_t number, TileRect* out) const;
  // The top-left pixel of what tile `number` is drawn with; false as tile().
  bool source(int64_t number, int32_t* x, int32_t* y) const;
  // Where a tile `height` pixels high is drawn in a map of `T`-pixel cells,
  // relative to its cell's top-left pixel, before scaling: from the cell's
  // bottom-left corner, moved by the offset. A tile of the cell's size with
  // no offset covers the cell.
  int32_t drawX() const { return offsetX; }
  int32_t drawY(int32_t T, int32_t height) const { return T - height + offsetY; }
  int32_t drawY(int32_t T) const { return drawY(T, tileHeight); }
  // The widest and the tallest tile.
  int32_t maxWidth() const;
  int32_t maxHeight() const;
  // What the tiles can cover, turned any way (a transposed tile has its
  // sides swapped), relative to their cell's top-left pixel in a map of
  // `T`-pixel cells, before scaling.
  TileRect cover(int32_t T) const {
    const int32_t side = std::max(maxWidth(), maxHeight());
    return TileRect{drawX(), drawY(T, side), side, side};
  }
  // How far its tiles reach beyond their cell in a map of `T`-pixel cells.
  CellReach reach(int32_t T) const;
  // True when every tile covers exactly its cell of a `T`-pixel grid.
  bool fillsCell(int32_t T) const {
    return rects.empty() && tileWidth == T && tileHeight == T && offsetX == 0 && offsetY == 0;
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
  // The grid cut from the image's real size; no tiles for a tileset whose
  // image could not be read (which refuses the map only when it is used).
  SheetGeometry geometry;
  bool loaded() const { return geometry.count() > 0; }
  // A collection of images: each tile's image by its id ("" for none), to be
  // packed into one image at geometry.rects; empty for a single image.
  std::vector<std::string> tileImages;
  bool used = false;  // some tile layer uses the tileset

  // As the file has them.
  int64_t firstGid = 0;
  std::string source;       // the external tileset file as the map names it; "" when embedded
  std::string imageAsRead;  // the image path as written in the file
  int64_t declaredColumns = -1, declaredTileCount = -1;
};

}  // namespace formats
