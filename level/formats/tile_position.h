// Conversions between tile numbers and sheet positions, with the choices
// made for a program that has no tile sheet, or a sheet narrower than one
// tile. Internal to level/formats.
#pragma once

#include <cstdint>

#include "level/formats/byte_io.h"
#include "level/formats/map_data.h"

namespace formats {
namespace detail {

// The number of the tile at sheet column sx, row sy, as the wm2 and kelp
// readers store it: -777 while no sheet is loaded, else sx + sy * tilesPerRow
// cut to 16 bits.
inline int16_t numberAt(int sx, int sy, const CodecContext& ctx) {
  if (!ctx.sheetLoaded) return -777;
  return low16((int64_t)sx + (int64_t)sy * (int64_t)ctx.tilesPerRow);
}

// The sheet position the rook and dune readers cache for `number`. A negative
// number is no tile and gets the empty record's 255, 255; so does every
// number while no position can be computed (no sheet, or one narrower than a
// tile): the number itself is kept, and the position stays unknown.
inline void positionForReading(int16_t number, const CodecContext& ctx, uint8_t& sx,
                               uint8_t& sy) {
  if (number < 0 || !ctx.canConvert()) {
    sx = 255;
    sy = 255;
    return;
  }
  sx = low8(number % ctx.tilesPerRow);
  sy = low8(number / ctx.tilesPerRow);
}

// The sheet position the wm2 and kelp writers store for a present tile (its
// number is not negative): derived from the number, or the record's own
// cached position when no position can be computed.
inline void positionForWriting(const MapTile& t, const CodecContext& ctx, uint8_t& sx,
                               uint8_t& sy) {
  if (!ctx.canConvert()) {
    sx = t.sheetX;
    sy = t.sheetY;
    return;
  }
  sx = low8(t.number % ctx.tilesPerRow);
  sy = low8(t.number / ctx.tilesPerRow);
}

}  // namespace detail
}  // namespace formats
