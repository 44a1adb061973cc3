// What the map codecs share: little-endian reading and writing over memory
// buffers, the guarded grid decoding of the readers, and the conversions
// between tile numbers and sheet positions. Internal to level/formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "level/formats/map_data.h"

namespace formats {
namespace detail {

// Reads from a buffer it does not own. A read that would pass the end
// consumes nothing and reports failure.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t left() const { return size_ - pos_; }

  // The next byte (0 to 255), or -1 when none is left.
  int getc() { return pos_ < size_ ? data_[pos_++] : -1; }

  bool i16(int16_t& v) {
    if (left() < 2) return false;
    v = (int16_t)(uint16_t)(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }

  bool i32(int32_t& v) {
    if (left() < 4) return false;
    uint32_t u = (uint32_t)data_[pos_] | ((uint32_t)data_[pos_ + 1] << 8) |
                 ((uint32_t)data_[pos_ + 2] << 16) | ((uint32_t)data_[pos_ + 3] << 24);
    v = (int32_t)u;
    pos_ += 4;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Appends to a byte vector owned by the caller. Bytes gather in a small
// buffer and reach the vector in blocks, so writing a large map costs about
// what copying its bytes costs. finish() (or the destructor) moves the last
// block; read the vector only after it.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;
  ~ByteWriter() { finish(); }

  // Room for `n` more bytes in the vector, so it grows once.
  void expect(size_t n) { out_.reserve(out_.size() + used_ + n); }

  void byte(uint8_t v) {
    if (used_ == sizeof buf_) finish();
    buf_[used_++] = v;
  }
  void i16(int32_t v) {
    uint16_t u = (uint16_t)v;
    byte((uint8_t)(u & 0xff));
    byte((uint8_t)(u >> 8));
  }
  void i32(int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) byte((uint8_t)((u >> (8 * i)) & 0xff));
  }
  void finish() {
    out_.insert(out_.end(), buf_, buf_ + used_);
    used_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint8_t buf_[1 << 16];
  size_t used_ = 0;
};

// a * b, or UINT64_MAX when the product does not fit.
inline uint64_t mulSat(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

// The low 16 bits of v as a signed value, as an int16 field stores it.
inline int16_t low16(int64_t v) { return (int16_t)(uint16_t)((uint64_t)v & 0xffff); }

// The low 8 bits of v.
inline uint8_t low8(int64_t v) { return (uint8_t)((uint64_t)v & 0xff); }

inline bool fail(std::string& error, const char* message) {
  error = message;
  return false;
}

// Decodes the cells of a w x h x layers grid with decode(MapData* map),
// which fills `map`, or only walks the bytes when given null. `least` is a
// lower bound of the bytes the cells take: when fewer are left, no grid is
// allocated; decode walks with null up to the first missing field and leaves
// that field's message. `out` becomes the decoded grid (without groups) only
// when decoding succeeds.
template <class Decode>
bool decodeGrid(const ByteReader& in, uint64_t least, int32_t w, int32_t h, int32_t layers,
                MapData& out, Decode decode) {
  if (in.left() < least) {
    decode(nullptr);
    return false;
  }
  MapData map = MapData::empty(w, h, layers);
  if (!decode(&map)) return false;
  out = std::move(map);
  return true;
}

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
