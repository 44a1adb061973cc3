// The dune layout: int32 width, height and layer count, then per layer and
// cell an int32 tile number, a sheet byte and a solid byte.
#include <algorithm>

#include "map/codec_detail.h"
#include "map/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;
using detail::Rows;

namespace {

const size_t kRecord = 6;

// Walks the layer blocks up to the first missing field and leaves its message.
bool walkCells(ByteReader& in, uint64_t records, std::string& error) {
  for (uint64_t i = 0; i < records; i++) {
    int32_t number = 0;
    if (!in.i32(number)) return fail(error, "Invalid tile in map!");
    if (in.getc() < 0) return fail(error, "Invalid sheet in map!");
    if (in.getc() < 0) return fail(error, "Invalid solid in map!");
  }
  return true;
}

// Decodes the layer blocks into `rows`, every record whole; the caller has
// checked that every record is there.
void readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers, const CodecContext& ctx,
               Rows rows) {
  const detail::Positions positions(ctx, (uint64_t)w * (uint64_t)h * (uint64_t)layers);
  const uint8_t* p = in.here();
  for (int32_t l = 0; l < layers; l++) {
    for (int32_t y = 0; y < h; y++) {
      MapTile* t = rows[y] + l;
      for (int32_t x = 0; x < w; x++, t += layers, p += kRecord) {
        MapTile r;
        r.number = (int16_t)(uint16_t)(p[0] | (p[1] << 8));
        detail::positionForReading(r.number, positions, r.sheetX, r.sheetY);
        r.sheet = p[4];
        r.solid = p[5] != 0 ? 1 : 0;
        *t = r;
      }
    }
  }
  in.skip((size_t)(p - in.here()));
}

}  // namespace

bool readDune(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
              std::string& error) {
  ByteReader in(data, size);
  int32_t w = 0, h = 0, layers = 0;
  if (!in.i32(w) || w < 1 || w > 65535) return fail(error, "Invalid width in map!");
  if (!in.i32(h) || h < 1 || h > 65535) return fail(error, "Invalid height in map!");
  if (!in.i32(layers) || layers < 1 || layers > 4095)
    return fail(error, "Invalid number of layers in map!");

  const uint64_t records = (uint64_t)w * (uint64_t)h * (uint64_t)layers;
  const uint64_t least = detail::mulSat(records, kRecord);
  auto decode = [&](Rows rows) {
    if (!rows) return walkCells(in, records, error);
    readCells(in, w, h, layers, ctx, rows);
    return true;
  };
  return detail::decodeGrid(in, least, w, h, layers, out, decode);
}

bool writeDune(const MapView& map, const CodecContext&, ByteSink& out) {
  if (!map.consistent()) return false;
  ByteWriter w(out, 12 + (size_t)map.width * (size_t)map.height * (size_t)map.layers * kRecord);
  w.i32(map.width);
  w.i32(map.height);
  w.i32(map.layers);
  // A run of records at a time, as many as one block of the writer holds.
  const size_t run = std::max<size_t>(1, w.block() / kRecord);
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      const MapTile* t = map.rows[(size_t)y] + l;
      for (size_t x = 0; x < (size_t)map.width;) {
        const size_t n = std::min(run, (size_t)map.width - x);
        uint8_t* at = w.take(n * kRecord);
        for (const size_t stop = x + n; x < stop; x++, t += map.layers, at += kRecord) {
          const uint64_t record = (uint64_t)(uint32_t)(int32_t)t->number |
                                  (uint64_t)(uint8_t)t->sheet << 32 |
                                  (uint64_t)(t->solid ? 1 : 0) << 40;
          detail::putLow48(at, record);
        }
      }
    }
  }
  return w.finish();
}

}  // namespace formats
