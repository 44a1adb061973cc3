// The wm2 layout: "WM" version "!", int16 width and height, a layer byte, a
// solid byte per cell, the layers' tile entries (a presence byte, then sheet
// column, sheet row and sheet for a present tile) and, in version "3", the
// groups.
#include <utility>

#include "level/formats/codec_detail.h"
#include "level/formats/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;

namespace {

const char* const kPremature = "Premature end of file!";

// Decodes the solid block and the layer blocks into `map`, or only walks
// them when `map` is null.
bool readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers, const CodecContext& ctx,
               MapData* map, std::string& error) {
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) {
      int b = in.getc();
      if (b < 0) return fail(error, kPremature);
      if (map) map->at(x, y, 0).solid = (b == 1) ? 1 : 0;
    }
  }
  MapTile scratch;
  for (int32_t l = 0; l < layers; l++) {
    for (int32_t y = 0; y < h; y++) {
      for (int32_t x = 0; x < w; x++) {
        int presence = in.getc();
        if (presence < 0) return fail(error, kPremature);
        MapTile& t = map ? map->at(x, y, l) : scratch;
        if (!(presence & 1)) {
          t.number = -1;
          t.sheet = -1;
          continue;
        }
        int sx = in.getc();
        if (sx < 0) return fail(error, kPremature);
        int sy = in.getc();
        if (sy < 0) return fail(error, kPremature);
        int sheet = in.getc();
        if (sheet < 0) return fail(error, kPremature);
        t.sheetX = (uint8_t)sx;
        t.sheetY = (uint8_t)sy;
        t.number = detail::numberAt(sx, sy, ctx);
        t.sheet = (int16_t)sheet;
      }
    }
  }
  return true;
}

}  // namespace

bool readWm2(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
             std::string& error) {
  ByteReader in(data, size);
  int m0 = in.getc(), m1 = in.getc(), version = in.getc(), m3 = in.getc();
  if (m0 != 'W' || m1 != 'M' || (version != '2' && version != '3') || m3 != '!')
    return fail(error, "Not an Orvel map!");

  int16_t w = -1, h = -1;
  in.i16(w);
  in.i16(h);
  if (w < 1 || h < 1) return fail(error, "Invalid width/height in map!");
  int layers = in.getc();
  if (layers <= 0) return fail(error, "Invalid number of layers!");

  // Every cell takes a solid byte and a presence byte per layer at the least.
  uint64_t least = detail::mulSat((uint64_t)w * (uint64_t)h, 1 + (uint64_t)layers);
  MapData map;
  auto decode = [&](MapData* m) { return readCells(in, w, h, layers, ctx, m, error); };
  if (!detail::decodeGrid(in, least, w, h, layers, map, decode)) return false;

  if (version == '3') {
    // A group section cut short keeps the groups that are whole.
    int16_t count = -1;
    in.i16(count);
    for (int32_t i = 0; i < count && in.left() >= 12; i++) {
      int32_t type = 0;
      int16_t gx = 0, gy = 0, gw = 0, gh = 0;
      in.i32(type);
      in.i16(gx);
      in.i16(gy);
      in.i16(gw);
      in.i16(gh);
      map.groups.push_back({type, 0, gx, gy, gw, gh});
    }
  }
  out = std::move(map);
  return true;
}

bool writeWm2(const MapData& map, const CodecContext& ctx, std::vector<uint8_t>& out) {
  if (!map.consistent()) return false;
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  const size_t cells = (size_t)map.width * (size_t)map.height;
  w.expect(9 + cells + cells * (size_t)map.layers * 4 + 2 + map.groups.size() * 12);
  w.byte('W');
  w.byte('M');
  w.byte('3');
  w.byte('!');
  w.i16(map.width);
  w.i16(map.height);
  w.byte(detail::low8(map.layers));
  for (int32_t y = 0; y < map.height; y++) {
    for (int32_t x = 0; x < map.width; x++) {
      bool solid = false;
      for (int32_t l = 0; l < map.layers; l++) solid = solid || map.at(x, y, l).solid;
      w.byte(solid ? 1 : 0);
    }
  }
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      for (int32_t x = 0; x < map.width; x++) {
        const MapTile& t = map.at(x, y, l);
        if (t.sheet < 0 || t.number < 0) {
          w.byte(0);
          continue;
        }
        uint8_t sx, sy;
        detail::positionForWriting(t, ctx, sx, sy);
        w.byte(1);
        w.byte(sx);
        w.byte(sy);
        w.byte(detail::low8(t.sheet));
      }
    }
  }
  w.i16((int32_t)map.groups.size());
  for (const MapGroup& g : map.groups) {
    w.i32(g.type);
    w.i16(g.x);
    w.i16(g.y);
    w.i16(g.width);
    w.i16(g.height);
  }
  w.finish();
  out = std::move(bytes);
  return true;
}

}  // namespace formats
