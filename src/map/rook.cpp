// The rook layout: int32 width and height, a table of tile numbers, then per
// cell a fixed number of int32 indices into the table (one per layer, -1 for
// none) and a solid byte. Only sheet 0 and the solid flag of layer 0 are kept.
#include <algorithm>
#include <utility>

#include "map/codec_detail.h"
#include "map/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;
using detail::Rows;

namespace {

const char* const kBadTile = "Invalid tile in map!";
const char* const kBadSolid = "Invalid solid byte in map!";

int32_t rookLayers(const CodecContext& ctx) { return std::max<int32_t>(1, ctx.rookLayers); }

// Decodes the cell records into `rows`, every record whole, or only walks
// them when `rows` is null.
bool readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers,
               const std::vector<int32_t>& table, const CodecContext& ctx, Rows rows,
               std::string& error) {
  // A walk that only looks for the missing field needs no positions.
  const detail::Positions positions =
      rows ? detail::Positions(ctx, (uint64_t)w * (uint64_t)h * (uint64_t)layers)
           : detail::Positions();
  for (int32_t y = 0; y < h; y++) {
    MapTile* t = rows ? rows[y] : nullptr;
    for (int32_t x = 0; x < w; x++) {
      MapTile* cell = t;
      for (int32_t l = 0; l < layers; l++) {
        int32_t index = 0;
        if (!in.i32(index)) return fail(error, kBadTile);
        if (index >= 0 && (size_t)index >= table.size()) return fail(error, kBadTile);
        MapTile r;
        if (index >= 0) {
          r.number = detail::low16(table[(size_t)index]);
          r.sheet = 0;
        }
        detail::positionForReading(r.number, positions, r.sheetX, r.sheetY);
        if (t) *t++ = r;
      }
      int solid = in.getc();
      if (solid < 0) return fail(error, kBadSolid);
      if (cell) cell->solid = solid != 0 ? 1 : 0;
    }
  }
  return true;
}

}  // namespace

bool readRook(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
              std::string& error) {
  ByteReader in(data, size);
  int32_t w = 0, h = 0;
  if (!in.i32(w) || w < 1 || w > 65535) return fail(error, "Invalid width/height in map!");
  if (!in.i32(h) || h < 1 || h > 65535) return fail(error, "Invalid width/height in map!");
  int32_t count = 0;
  if (!in.i32(count) || count > 255) return fail(error, "Invalid nTileTypes!");
  std::vector<int32_t> table;
  for (int32_t i = 0; i < count; i++) {
    int32_t number = 0;
    if (!in.i32(number) || number > 4095) return fail(error, "Invalid tile type!");
    table.push_back(number);
  }

  const int32_t layers = rookLayers(ctx);
  uint64_t least = detail::mulSat((uint64_t)w * (uint64_t)h, 4 * (uint64_t)layers + 1);
  auto decode = [&](Rows rows) { return readCells(in, w, h, layers, table, ctx, rows, error); };
  return detail::decodeGrid(in, least, w, h, layers, out, decode);
}

bool writeRook(const MapView& map, const CodecContext& ctx, ByteSink& out) {
  if (!map.consistent()) return false;
  // Table of the distinct tile numbers of every layer in order of first
  // appearance, layer by layer, each layer row-major.
  std::vector<int32_t> table;
  std::vector<int32_t> position(32768, -1);
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      for (int32_t x = 0; x < map.width; x++) {
        int16_t n = map.at(x, y, l).number;
        if (n < 0 || position[(size_t)n] >= 0) continue;
        position[(size_t)n] = (int32_t)table.size();
        table.push_back(n);
      }
    }
  }

  const int32_t layers = rookLayers(ctx);
  ByteWriter w(out, 12 + table.size() * 4 +
                        (size_t)map.width * (size_t)map.height * ((size_t)layers * 4 + 1));
  w.i32(map.width);
  w.i32(map.height);
  w.i32((int32_t)table.size());
  for (int32_t n : table) w.i32(n);
  for (int32_t y = 0; y < map.height; y++) {
    const MapTile* cell = map.rows[(size_t)y];
    for (int32_t x = 0; x < map.width; x++, cell += map.layers) {
      for (int32_t l = 0; l < layers; l++) {
        int16_t n = l < map.layers ? cell[l].number : (int16_t)-1;
        w.i32(n < 0 ? -1 : position[(size_t)n]);
      }
      w.byte(map.layers > 0 && cell[0].solid ? 1 : 0);
    }
  }
  return w.finish();
}

}  // namespace formats
