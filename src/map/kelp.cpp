// The kelp layout: int16 width and height, a layer byte, then per layer two
// bytes per cell, sheet column and sheet row; bit 7 of the row on layer 0 is
// the cell's solid flag. Only sheet 0 is stored.
#include <cstring>

#include "map/codec_detail.h"
#include "map/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;
using detail::Rows;

namespace {

const char* const kBadPos = "Invalid tile x pos!";

// Walks the layer blocks up to the first missing field and leaves its message.
bool walkCells(ByteReader& in, uint64_t records, std::string& error) {
  for (uint64_t i = 0; i < records; i++) {
    if (in.getc() < 0 || in.getc() < 0) return fail(error, kBadPos);
  }
  return true;
}

// Decodes the layer blocks into `rows`, every record whole; the caller has
// checked that every record is there.
void readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers, const CodecContext& ctx,
               Rows rows) {
  const detail::Numbers numbers(ctx);
  const uint8_t* p = in.here();
  for (int32_t l = 0; l < layers; l++) {
    for (int32_t y = 0; y < h; y++) {
      MapTile* t = rows[y] + l;
      for (int32_t x = 0; x < w; x++, t += layers, p += 2) {
        const int bx = p[0];
        int row = p[1];
        MapTile r;
        if (l == 0) {
          r.solid = (row & 0x80) ? 1 : 0;
          row &= 0x7f;
        }
        r.sheetX = (uint8_t)bx;
        r.sheetY = (uint8_t)row;
        if (bx != 255) {
          r.sheet = 0;
          r.number = numbers.at(bx, row);
        }
        *t = r;
      }
    }
  }
  in.skip((size_t)(p - in.here()));
}

}  // namespace

bool readKelp(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
              std::string& error) {
  if (data && size >= 4 && std::memcmp(data, "QUIB", 4) == 0) return fail(error, "Can't load!");
  ByteReader in(data, size);
  int16_t w = -1, h = -1;
  in.i16(w);
  in.i16(h);
  if (w < 1 || h < 1) return fail(error, "Invalid width/height in map!");
  int layers = in.getc();
  if (layers <= 0) return fail(error, "Invalid number of layers!");

  const uint64_t records = (uint64_t)w * (uint64_t)h * (uint64_t)layers;
  const uint64_t least = detail::mulSat(records, 2);
  auto decode = [&](Rows rows) {
    if (!rows) return walkCells(in, records, error);
    readCells(in, w, h, layers, ctx, rows);
    return true;
  };
  return detail::decodeGrid(in, least, w, h, layers, out, decode);
}

bool writeKelp(const MapView& map, const CodecContext& ctx, ByteSink& out) {
  if (!map.consistent()) return false;
  const detail::Positions positions(
      ctx, (uint64_t)map.width * (uint64_t)map.height * (uint64_t)map.layers);
  ByteWriter w(out, 5 + (size_t)map.width * (size_t)map.height * (size_t)map.layers * 2);
  w.i16(map.width);
  w.i16(map.height);
  w.byte(detail::low8(map.layers));
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      const MapTile* cell = map.rows[(size_t)y];
      for (int32_t x = 0; x < map.width; x++, cell += map.layers) {
        const MapTile& t = cell[l];
        uint8_t bx = 255, by = 0;
        if (detail::writesPosition(t)) detail::positionForWriting(t, positions, bx, by);
        if (l == 0) {
          bool solid = false;
          for (int32_t k = 0; k < map.layers; k++) solid = solid || cell[k].solid;
          if (solid) by |= 0x80;
        }
        uint8_t* at = w.take(2);
        at[0] = bx;
        at[1] = by;
      }
    }
  }
  return w.finish();
}

}  // namespace formats
