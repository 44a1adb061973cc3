// What the map codecs share: little-endian reading and writing over memory
// buffers, the guarded grid decoding of the readers, and the conversions
// between tile numbers and sheet positions. Internal to level/formats.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "map/map_data.h"

namespace formats {
namespace detail {

// Reads from a buffer it does not own. A read that would pass the end
// consumes nothing and reports failure.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t left() const { return size_ - pos_; }
  // The unread bytes, for a caller that has checked left() and then
  // consumes them with skip().
  const uint8_t* here() const { return data_ + pos_; }
  void skip(size_t n) { pos_ += n < left() ? n : left(); }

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

// Hands bytes to a ByteSink in blocks, so that writing a large map costs
// about what copying its bytes costs and a file sink sees few, large writes.
// finish() hands over the last block and tells whether the sink kept every
// byte; once the sink refuses a block, later bytes are dropped.
class ByteWriter {
 public:
  // `expected`: about how many bytes will be written (it sizes the block, so
  // a small map never pays for a large one, and is passed on to the sink).
  ByteWriter(ByteSink& out, size_t expected)
      : out_(out), buf_(std::min(std::max(expected, kMinBlock), kMaxBlock)) {
    out_.expect(expected);
  }
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  // The most take() hands out at once.
  size_t block() const { return buf_.size(); }

  // Room for the next n bytes (n at most block()), to be filled by the caller.
  uint8_t* take(size_t n) {
    if (used_ + n > buf_.size()) flush();
    uint8_t* at = buf_.data() + used_;
    used_ += n;
    return at;
  }
  void byte(uint8_t v) { *take(1) = v; }
  void i16(int32_t v) { put16(take(2), v); }
  void i32(int32_t v) { put32(take(4), v); }
  bool finish() {
    flush();
    return ok_;
  }

  static void put16(uint8_t* at, int32_t v) {
    const uint16_t u = (uint16_t)v;
    at[0] = (uint8_t)(u & 0xff);
    at[1] = (uint8_t)(u >> 8);
  }
  static void put32(uint8_t* at, int32_t v) {
    const uint32_t u = (uint32_t)v;
    at[0] = (uint8_t)(u & 0xff);
    at[1] = (uint8_t)((u >> 8) & 0xff);
    at[2] = (uint8_t)((u >> 16) & 0xff);
    at[3] = (uint8_t)(u >> 24);
  }

 private:
  static constexpr size_t kMinBlock = 64;
  static constexpr size_t kMaxBlock = (size_t)1 << 18;

  void flush() {
    if (ok_ && used_ > 0) ok_ = out_.write(buf_.data(), used_);
    used_ = 0;
  }

  ByteSink& out_;
  std::vector<uint8_t> buf_;
  size_t used_ = 0;
  bool ok_ = true;
};

// Stores the low six bytes of v at `at`, least significant first.
inline void putLow48(uint8_t* at, uint64_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(at, &v, 4);
  const uint16_t high = (uint16_t)(v >> 32);
  std::memcpy(at + 4, &high, 2);
#else
  for (int i = 0; i < 6; i++) at[i] = (uint8_t)((v >> (8 * i)) & 0xff);
#endif
}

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

// The rows a reader writes into: rows[y] points at row y's w * layers
// records, layers innermost; null while a reader only walks the bytes.
using Rows = MapTile* const*;

// Decodes the cells of a w x h x layers grid with decode(Rows rows), which
// fills the rows, or only walks the bytes when given null. `least` is a
// lower bound of the bytes the cells take: when fewer are left, nothing is
// started in `out`; decode walks with null up to the first missing field and
// leaves that field's message.
template <class Decode>
bool decodeGrid(const ByteReader& in, uint64_t least, int32_t w, int32_t h, int32_t layers,
                MapSink& out, Decode decode) {
  if (in.left() < least) {
    decode(nullptr);
    return false;
  }
  out.start(w, h, layers);
  std::vector<MapTile*> rows((size_t)h);
  for (int32_t y = 0; y < h; y++) rows[(size_t)y] = out.row(y);
  return decode(rows.data());
}

// The numbers the wm2 and kelp readers store for sheet positions:
// TILE_NUMBER_UNKNOWN while no sheet is loaded, else sx + sy * tilesPerRow cut to 16 bits.
class Numbers {
 public:
  explicit Numbers(const CodecContext& ctx) : loaded_(ctx.sheetLoaded), perRow_(ctx.tilesPerRow) {}
  int16_t at(int sx, int sy) const {
    return loaded_ ? low16((int64_t)sx + (int64_t)sy * perRow_) : TILE_NUMBER_UNKNOWN;
  }

 private:
  // Copies, so that stores into records cannot be taken to change them.
  const bool loaded_;
  const int64_t perRow_;
};

// Sheet positions of tile numbers for one sheet width. For a map of many
// records the positions of every number 0 to 32767 are worked out once
// instead of a division per record; a small map divides.
class Positions {
 public:
  // None: nothing can be converted.
  Positions() = default;
  // `records`: how many records will be converted at most.
  Positions(const CodecContext& ctx, uint64_t records)
      : convert_(ctx.canConvert()), perRow_(ctx.tilesPerRow) {
    if (!convert_ || records < kTableFrom) return;
    table_.resize(32768);
    for (int32_t n = 0; n < 32768; n++) table_[(size_t)n] = {low8(n % perRow_), low8(n / perRow_)};
  }
  // A sheet is loaded and it is at least one tile wide.
  bool canConvert() const { return convert_; }
  // Requires canConvert() and 0 <= number.
  void get(int16_t number, uint8_t& sx, uint8_t& sy) const {
    if (table_.empty()) {
      sx = low8(number % perRow_);
      sy = low8(number / perRow_);
      return;
    }
    const Pos& p = table_[(size_t)number];
    sx = p.x;
    sy = p.y;
  }

 private:
  static constexpr uint64_t kTableFrom = 65536;
  struct Pos {
    uint8_t x, y;
  };
  bool convert_ = false;
  int32_t perRow_ = 1;
  std::vector<Pos> table_;
};

// The sheet position the rook and dune readers cache for `number`. A negative
// number is no tile and gets the empty record's 255, 255; so does every
// number while no position can be computed (no sheet, or one narrower than a
// tile): the number itself is kept, and the position stays unknown.
inline void positionForReading(int16_t number, const Positions& table, uint8_t& sx, uint8_t& sy) {
  if (number < 0 || !table.canConvert()) {
    sx = 255;
    sy = 255;
    return;
  }
  table.get(number, sx, sy);
}

// Whether the wm2 and kelp writers store a tile for `t`: it has a sheet and
// a number, or it was read without sheets and so only its position is known.
inline bool writesPosition(const MapTile& t) {
  return t.sheet >= 0 && (t.number >= 0 || t.number == TILE_NUMBER_UNKNOWN);
}

// The sheet position the wm2 and kelp writers store for a tile that
// writesPosition(): derived from the number, or the record's own cached
// position when no position can be computed or the number is unknown.
inline void positionForWriting(const MapTile& t, const Positions& table, uint8_t& sx, uint8_t& sy) {
  if (!table.canConvert() || t.number < 0) {
    sx = t.sheetX;
    sy = t.sheetY;
    return;
  }
  table.get(t.number, sx, sy);
}

}  // namespace detail
}  // namespace formats
