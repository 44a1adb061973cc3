// The kelp layout: int16 width and height, a layer byte, then per layer two
// bytes per cell, sheet column and sheet row; bit 7 of the row on layer 0 is
// the cell's solid flag. Only sheet 0 is stored.
#include <cstring>
#include <utility>

#include "level/formats/codec_detail.h"
#include "level/formats/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;

namespace {

// Shared by both bytes of a cell, so a missing row byte is reported with this text too.
const char* const kBadPos = "Invalid tile x pos!";

// Decodes the layer blocks into `map`, or only walks them when `map` is null.
bool readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers, const CodecContext& ctx,
               MapData* map, std::string& error) {
  MapTile scratch;
  for (int32_t l = 0; l < layers; l++) {
    for (int32_t y = 0; y < h; y++) {
      for (int32_t x = 0; x < w; x++) {
        int bx = in.getc();
        if (bx < 0) return fail(error, kBadPos);
        int by = in.getc();
        if (by < 0) return fail(error, kBadPos);
        MapTile& t = map ? map->at(x, y, l) : scratch;
        int row = by;
        if (l == 0) {
          // The flag must come off before the row is used: 0x85 gives solid 1 and row 5. Higher
          // layers keep all eight bits as the row and are never solid.
          t.solid = (by & 0x80) ? 1 : 0;
          row = by & 0x7f;
        } else {
          t.solid = 0;
        }
        t.sheetX = (uint8_t)bx;
        t.sheetY = (uint8_t)row;
        // Column 255 marks an empty cell, whatever its row byte holds.
        if (bx == 255) {
          t.number = -1;
          t.sheet = -1;
        } else {
          t.sheet = 0;
          // With 16 tiles per row, column 3 and row 5 give 3 + 5 * 16 = 83.
          t.number = detail::numberAt(bx, row, ctx);
        }
      }
    }
  }
  return true;
}

}  // namespace

bool readKelp(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
              std::string& error) {
  // Tested before the header, because these four bytes would otherwise pass as a width of 21841
  // and a height of 16969.
  if (data && size >= 4 && std::memcmp(data, "QUIB", 4) == 0) return fail(error, "Can't load!");
  ByteReader in(data, size);
  // The read results are ignored: a field cut short leaves its -1 in place, which the check below
  // refuses.
  int16_t w = -1, h = -1;
  in.i16(w);
  in.i16(h);
  if (w < 1 || h < 1) return fail(error, "Invalid width/height in map!");
  int layers = in.getc();
  // Catches both a stored 0 and the -1 that getc() returns at the end of the data.
  if (layers <= 0) return fail(error, "Invalid number of layers!");

  uint64_t least = detail::mulSat((uint64_t)w * (uint64_t)h * 2, (uint64_t)layers);
  auto decode = [&](MapData* m) { return readCells(in, w, h, layers, ctx, m, error); };
  return detail::decodeGrid(in, least, w, h, layers, out, decode);
}

bool writeKelp(const MapData& map, const CodecContext& ctx, std::vector<uint8_t>& out) {
  if (!map.consistent()) return false;
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.i16(map.width);
  w.i16(map.height);
  w.byte(detail::low8(map.layers));
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      for (int32_t x = 0; x < map.width; x++) {
        const MapTile& t = map.at(x, y, l);
        // What an absent tile is written as; the reader takes the 255 as empty.
        uint8_t bx = 255, by = 0;
        if (t.sheet >= 0 && t.number >= 0) detail::positionForWriting(t, ctx, bx, by);
        if (l == 0) {
          bool solid = false;
          // The file has one flag per cell, so a cell solid on any layer is written solid, and
          // reading gives that flag to layer 0. It is added after the position is set, since
          // positionForWriting() overwrites `by`.
          for (int32_t k = 0; k < map.layers; k++) solid = solid || map.at(x, y, k).solid;
          if (solid) by |= 0x80;
        }
        w.byte(bx);
        w.byte(by);
      }
    }
  }
  // Flushes the buffered tail into `bytes`, which must happen before the move.
  w.finish();
  out = std::move(bytes);
  return true;
}

}  // namespace formats
