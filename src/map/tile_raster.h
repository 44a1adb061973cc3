// The map's tiles as a picture, produced a band of rows at a time so that a
// picture far larger than memory can be written out: the pixels the map view
// draws for each cell's tiles, with no backgrounds, markers or outlines. Pure
// code over plain pixels: no Allegro, no globals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/sheet_geometry.h"

namespace raster {

// A tile sheet's pixels: width x height RGBA bytes, not premultiplied, rows
// top to bottom with no padding. The transparent colour is already cleared.
struct SheetPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

// Where the picture goes. start() comes first with the picture's size; then
// rows() hands every row of the picture in order, a band at a time: `count`
// rows of width * 4 bytes each, back to back, valid only during the call.
// Either returning false stops the rendering.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual bool start(uint32_t width, uint32_t height) = 0;
  virtual bool rows(const uint8_t* rgba, uint32_t count) = 0;
};

struct Request {
  int32_t tileSize = 16;  // pixels per tile side in the sheets, at least 1
  int32_t scale = 1;      // each tile pixel becomes scale x scale pixels, 1 to 10
  // The layers to draw, bottom first, hidden ones too; when empty, every
  // layer the map shows (MapView::info).
  std::vector<int32_t> layers;
  // Upper bound of one band's pixel bytes; a band always holds at least one
  // row of cells before scaling and one picture row after it.
  size_t bandBytes = (size_t)4 << 20;
  // Each sheet's grid and where its tiles are drawn (a map's own tilesets);
  // empty for sheets of the tiles folder, cut into tileSize tiles that each
  // fill their cell. Tiles larger than a cell are drawn up and to the right
  // from the cell's bottom-left corner, moved by their offset, over the
  // tiles drawn before them (layer by layer, rows top to bottom, columns
  // left to right), as general tile-map tools draw them.
  std::vector<formats::SheetGeometry> geometry;
};

// Where tile `number` of a sheet lies as the map view draws it: column
// number % columns and row number / columns of that sheet's own grid of
// whole tile columns. False when the sheet draws nothing for it: a negative
// number, a sheet narrower than one tile, or a tile row that starts below the
// sheet's last pixel row (a partial last row still draws its upper part).
bool tileSource(const SheetPixels& sheet, int32_t tileSize, int32_t number, int32_t* sheetCol,
                int32_t* sheetRow);

// How strongly a layer of `opacity` (0..1, clamped) covers what lies below,
// as an alpha factor of 0 to 255 rounded the way the peer renderer rounds it
// (through 1/256 steps), so that half-covering layers come out alike.
uint8_t layerAlpha(double opacity);

// The picture's size in pixels: map width and height times tileSize * scale.
// False when it would not fit 32 bits a side.
bool pictureSize(const formats::MapView& map, const Request& request, uint32_t* width,
                 uint32_t* height);

// Draws `map` for `request` into `sink`: every listed layer bottom to top,
// each present tile of a loaded sheet, turned by its flip (formats::TileFlip),
// composited over what lies below (source over destination, its alpha scaled
// by its layer's layerAlpha), cells without tiles transparent, scaled by
// pixel replication. Returns false with `error` set for a request it cannot
// draw (a layer the map lacks, a scale or tile size out of range, a picture
// too large) before calling the sink, or when the sink stopped it.
bool render(const formats::MapView& map, const std::vector<SheetPixels>& sheets,
            const Request& request, RowSink& sink, std::string& error);

}  // namespace raster
