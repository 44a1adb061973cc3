// Layer data built the way other editors write it, for the tests of the
// TMX and TMJ reader and writer.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats_helpers.h"

namespace tiled_test {

using formats_test::Bytes;

// Packs three bytes at a time into 24 bits and emits four 6-bit digits. Missing tail bytes count
// as zero and their digits become '=', so the single byte 0x4D gives "TQ==" and empty input gives
// an empty string.
inline std::string base64(const Bytes& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = (uint32_t)bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= (uint32_t)bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
  }
  return out;
}

// Shifting puts the low byte first whatever the host's byte order: 258 becomes 02 01 00 00.
inline Bytes littleEndian(const std::vector<uint32_t>& gids) {
  Bytes b;
  for (uint32_t g : gids)
    for (int k = 0; k < 4; k++) b.push_back((uint8_t)(g >> (8 * k)));
  return b;
}

inline Bytes deflated(const Bytes& in, bool gzip) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  EXPECT_EQ(
      deflateInit2(&z, 9, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  // The whole stream is finished in one deflate call, so the buffer must hold the worst case up
  // front.
  Bytes out(deflateBound(&z, in.size()) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = (uInt)in.size();
  z.next_out = out.data();
  z.avail_out = (uInt)out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline Bytes zstd(const Bytes& in) {
  Bytes out(ZSTD_compressBound(in.size()));
  // The return value is the compressed size, which trims the unused bound.
  out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
  return out;
}

// The base64 text of `gids` under `compression` ("", zlib, gzip, zstd).
inline std::string encoded(const std::vector<uint32_t>& gids, const std::string& compression) {
  const Bytes raw = littleEndian(gids);
  if (compression == "zlib") return base64(deflated(raw, false));
  if (compression == "gzip") return base64(deflated(raw, true));
  if (compression == "zstd") return base64(zstd(raw));
  // Any other name, not just the empty one, ends up here uncompressed.
  return base64(raw);
}

}  // namespace tiled_test
