// The dune layout: int32 width, height and layer count, then per layer and
// cell an int32 tile number, a sheet byte and a solid byte.
#include <utility>

#include "level/formats/codec_detail.h"
#include "level/formats/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;

namespace {

// Decodes the layer blocks into `map`, or only walks them when `map` is null.
bool readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers, const CodecContext& ctx,
               MapData* map, std::string& error) {
  // Takes the fields when `map` is null, so the walk makes the same checks in the same order and
  // stops with the same message as a real decode.
  MapTile scratch;
  for (int32_t l = 0; l < layers; l++) {
    for (int32_t y = 0; y < h; y++) {
      for (int32_t x = 0; x < w; x++) {
        int32_t number = 0;
        if (!in.i32(number)) return fail(error, "Invalid tile in map!");
        int sheet = in.getc();
        if (sheet < 0) return fail(error, "Invalid sheet in map!");
        int solid = in.getc();
        if (solid < 0) return fail(error, "Invalid solid in map!");
        MapTile& t = map ? map->at(x, y, l) : scratch;
        // Keeps the low 16 bits: 65541 becomes 5, and 40000 becomes -25536, which then counts as
        // no tile. The position below is derived from this cut number, so it has to come second.
        t.number = detail::low16(number);
        detail::positionForReading(t.number, ctx, t.sheetX, t.sheetY);
        t.sheet = (int16_t)sheet;
        t.solid = solid != 0 ? 1 : 0;
      }
    }
  }
  return true;
}

}  // namespace

bool readDune(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
              std::string& error) {
  ByteReader in(data, size);
  int32_t w = 0, h = 0, layers = 0;
  // A missing field and one out of range give the same message; `w` is tested only once the read
  // has succeeded.
  if (!in.i32(w) || w < 1 || w > 65535) return fail(error, "Invalid width in map!");
  if (!in.i32(h) || h < 1 || h > 65535) return fail(error, "Invalid height in map!");
  if (!in.i32(layers) || layers < 1 || layers > 4095)
    return fail(error, "Invalid number of layers in map!");

  // Each cell takes exactly 6 bytes, so a 2 x 3 map with two layers needs 2 * 3 * 6 * 2 = 72 after
  // the header.
  uint64_t least = detail::mulSat((uint64_t)w * (uint64_t)h * 6, (uint64_t)layers);
  auto decode = [&](MapData* m) { return readCells(in, w, h, layers, ctx, m, error); };
  return detail::decodeGrid(in, least, w, h, layers, out, decode);
}

bool writeDune(const MapData& map, const CodecContext&, std::vector<uint8_t>& out) {
  // The loops index cells by the three sizes, so the cell count must match them.
  if (!map.consistent()) return false;
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.expect(12 + (size_t)map.width * (size_t)map.height * (size_t)map.layers * 6);
  w.i32(map.width);
  w.i32(map.height);
  w.i32(map.layers);
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      for (int32_t x = 0; x < map.width; x++) {
        const MapTile& t = map.at(x, y, l);
        w.i32(t.number);
        // A sheet of -1 is stored as 255 and reads back as 255.
        w.byte(detail::low8(t.sheet));
        w.byte(t.solid ? 1 : 0);
      }
    }
  }
  // The last block still sits in the writer's buffer; moving `bytes` before this call would leave
  // it out of the result.
  w.finish();
  out = std::move(bytes);
  return true;
}

}  // namespace formats
