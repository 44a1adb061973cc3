// Little-endian byte reading and writing over memory buffers, shared by the
// map codecs. Internal to level/formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Appends to a byte vector owned by the caller.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void byte(uint8_t v) { out_.push_back(v); }
  void i16(int32_t v) {
    uint16_t u = (uint16_t)v;
    out_.push_back((uint8_t)(u & 0xff));
    out_.push_back((uint8_t)(u >> 8));
  }
  void i32(int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) out_.push_back((uint8_t)((u >> (8 * i)) & 0xff));
  }

 private:
  std::vector<uint8_t>& out_;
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

}  // namespace detail
}  // namespace formats
