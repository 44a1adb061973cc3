// The wm2 layout: "WM" version "!", int16 width and height, a layer byte, a
// solid byte per cell, the layers' tile entries (a presence byte, then sheet
// column, sheet row and sheet for a present tile) and, in version "3", the
// groups.
#include "map/codec_detail.h"
#include "map/map_formats.h"

namespace formats {

using detail::ByteReader;
using detail::ByteWriter;
using detail::fail;
using detail::Rows;

namespace {

const char* const kPremature = "Premature end of file!";

// The records of present tiles, built from their file entries.
class PresentTiles {
 public:
  explicit PresentTiles(const CodecContext& ctx) : numbers_(ctx) {}
  // The record of the entry at `e` (presence, sheet column, sheet row, sheet).
  MapTile operator()(const uint8_t* e) const {
    MapTile t;
    t.number = numbers_.at(e[1], e[2]);
    t.sheet = e[3];
    t.sheetX = e[1];
    t.sheetY = e[2];
    return t;
  }

 private:
  const detail::Numbers numbers_;
};

// Decodes the layer blocks and then the solid block (which comes first in
// the file) into `rows`, writing every record whole; or only walks them when
// `rows` is null. Every field missing gives the same message.
bool readCells(ByteReader& in, int32_t w, int32_t h, int32_t layers, const CodecContext& ctx,
               Rows rows, std::string& error) {
  const uint8_t* const solids = in.here();
  const uint8_t* const end = solids + in.left();
  const size_t cells = (size_t)w * (size_t)h;
  if ((size_t)(end - solids) < cells) return fail(error, kPremature);
  const uint8_t* p = solids + cells;
  const size_t stride = (size_t)layers;
  const PresentTiles present(ctx);
  const MapTile absent;
  for (int32_t l = 0; l < layers; l++) {
    for (int32_t y = 0; y < h; y++) {
      MapTile* t = rows ? rows[y] + l : nullptr;
      if (t && end - p >= 4 * (ptrdiff_t)w) {
        // The whole row is there even if every tile is present.
        for (int32_t x = 0; x < w; x++, t += stride) {
          if (p[0] & 1) {
            *t = present(p);
            p += 4;
          } else {
            *t = absent;
            p += 1;
          }
        }
        continue;
      }
      for (int32_t x = 0; x < w; x++) {
        if (p == end) return fail(error, kPremature);
        const bool isPresent = (*p & 1) != 0;
        if (isPresent && end - p < 4) return fail(error, kPremature);
        if (t) {
          *t = isPresent ? present(p) : absent;
          t += stride;
        }
        p += isPresent ? 4 : 1;
      }
    }
  }
  if (rows) {
    const uint8_t* s = solids;
    for (int32_t y = 0; y < h; y++) {
      MapTile* t = rows[y];
      for (int32_t x = 0; x < w; x++, t += stride) t->solid = *s++ == 1 ? 1 : 0;
    }
  }
  in.skip((size_t)(p - solids));
  return true;
}

}  // namespace

bool hasWm2Signature(const uint8_t* data, size_t size) {
  return data && size >= WM2_SIGNATURE_SIZE && data[0] == 'W' && data[1] == 'M' &&
         (data[2] == '2' || data[2] == '3') && data[3] == '!';
}

bool readWm2(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
             std::string& error) {
  if (!hasWm2Signature(data, size)) return fail(error, "Not an Orvel map!");
  const uint8_t version = data[2];
  ByteReader in(data, size);
  in.skip(WM2_SIGNATURE_SIZE);

  int16_t w = -1, h = -1;
  in.i16(w);
  in.i16(h);
  if (w < 1 || h < 1) return fail(error, "Invalid width/height in map!");
  int layers = in.getc();
  if (layers <= 0) return fail(error, "Invalid number of layers!");

  // Every cell takes a solid byte and a presence byte per layer at the least.
  uint64_t least = detail::mulSat((uint64_t)w * (uint64_t)h, 1 + (uint64_t)layers);
  auto decode = [&](Rows rows) { return readCells(in, w, h, layers, ctx, rows, error); };
  if (!detail::decodeGrid(in, least, w, h, layers, out, decode)) return false;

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
      out.addGroup({type, 0, gx, gy, gw, gh});
    }
  }
  return true;
}

bool writeWm2(const MapView& map, const CodecContext& ctx, ByteSink& out) {
  if (!map.consistent()) return false;
  const detail::Positions positions(
      ctx, (uint64_t)map.width * (uint64_t)map.height * (uint64_t)map.layers);
  const size_t cells = (size_t)map.width * (size_t)map.height;
  ByteWriter w(out, 9 + cells + cells * (size_t)map.layers * 4 + 2 + map.groupCount * 12);
  w.byte('W');
  w.byte('M');
  w.byte('3');
  w.byte('!');
  w.i16(map.width);
  w.i16(map.height);
  w.byte(detail::low8(map.layers));
  for (int32_t y = 0; y < map.height; y++) {
    const MapTile* t = map.rows[(size_t)y];
    for (int32_t x = 0; x < map.width; x++) {
      bool solid = false;
      for (int32_t l = 0; l < map.layers; l++, t++) solid = solid || t->solid;
      w.byte(solid ? 1 : 0);
    }
  }
  for (int32_t l = 0; l < map.layers; l++) {
    for (int32_t y = 0; y < map.height; y++) {
      const MapTile* row = map.rows[(size_t)y] + l;
      for (int32_t x = 0; x < map.width; x++) {
        const MapTile& t = row[(size_t)x * (size_t)map.layers];
        if (!detail::writesPosition(t)) {
          w.byte(0);
          continue;
        }
        uint8_t* at = w.take(4);
        detail::positionForWriting(t, positions, at[1], at[2]);
        at[0] = 1;
        at[3] = detail::low8(t.sheet);
      }
    }
  }
  w.i16((int32_t)map.groupCount);
  for (size_t i = 0; i < map.groupCount; i++) {
    const MapGroup& g = map.groups[i];
    w.i32(g.type);
    w.i16(g.x);
    w.i16(g.y);
    w.i16(g.width);
    w.i16(g.height);
  }
  return w.finish();
}

}  // namespace formats
