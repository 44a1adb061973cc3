/*
 * Writes a map snapshot in one forward pass and restores it only after a chain of checks. Both
 * directions depend on one fixed order: a 52-byte header, two names, one byte per layer, the tile
 * records, the groups, then a checksum of everything before it. Writing goes through a block
 * buffer that keeps the checksum and remembers a refusal by the sink, so success is known only at
 * the end. Reading proves the total length first, after which a pointer walks the data without
 * further bounds tests. A changed field must change on both sides and in both size sums.
 */
#include "document/recovery_file.h"

#include <zlib.h>

#include <cstring>
#include <utility>

namespace recovery {

namespace {

constexpr uint8_t MAGIC[8] = {'O', 'R', 'V', 'E', 'L', 'R', 'C', 'V'};
// Magic, version, time, layout, tile size, width, height, layers, group
// count, name length, folder length.
constexpr size_t HEADER_BYTES = 8 + 4 + 8 + 4 * 8;
constexpr size_t RECORD_BYTES = 8;
// Six 32-bit fields: type, layer, x, y, width and height.
constexpr size_t GROUP_BYTES = 6 * 4;
constexpr size_t CHECKSUM_BYTES = 4;

// Collects the file's bytes into blocks, keeps the running CRC and hands
// each full block to the sink.
class BlockWriter {
 public:
  explicit BlockWriter(formats::ByteSink& out) : out_(out), block_(BLOCK) {}
  void u8(uint8_t v) {
    // The full block goes out before the store, not after it, so used_ is a valid index here. The
    // result of flush can be ignored because ok_ remembers a refusal.
    if (used_ == BLOCK) flush();
    block_[used_++] = v;
  }
  void u16(uint16_t v) {
    u8((uint8_t)v);
    u8((uint8_t)(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; i++) u8((uint8_t)(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; i++) u8((uint8_t)(v >> (8 * i)));
  }
  void bytes(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++) u8(p[i]);
  }
  // The records of one row, straight into the block.
  void records(const formats::MapTile* tiles, size_t count) {
    for (size_t i = 0; i < count; i++) {
      // A record is never split over two blocks, so a block may go out short: with 65532 bytes
      // used, 65532 + 8 exceeds 65536 and the 65532 bytes are sent first.
      if (used_ + RECORD_BYTES > BLOCK) flush();
      const formats::MapTile& t = tiles[i];
      uint8_t* o = block_.data() + used_;
      o[0] = (uint8_t)t.number;
      o[1] = (uint8_t)((uint16_t)t.number >> 8);
      o[2] = (uint8_t)t.sheet;
      o[3] = (uint8_t)((uint16_t)t.sheet >> 8);
      o[4] = t.solid;
      o[5] = t.sheetX;
      o[6] = t.sheetY;
      o[7] = 0;  // the editor's passing marks are not kept
      used_ += RECORD_BYTES;
    }
  }
  // Sends what is collected; false once the sink refused a block.
  bool flush() {
    // After one refusal nothing more is sent or added to the CRC. used_ is still reset below, so
    // callers can keep writing without running past the block, and their bytes are dropped.
    if (ok_ && used_ > 0) {
      crc_ = crc32(crc_, block_.data(), used_);
      ok_ = out_.write(block_.data(), used_);
    }
    used_ = 0;
    return ok_;
  }
  uint32_t crc() const { return crc_; }

 private:
  static constexpr size_t BLOCK = (size_t)64 << 10;
  formats::ByteSink& out_;
  std::vector<uint8_t> block_;
  size_t used_ = 0;
  uint32_t crc_ = 0;
  bool ok_ = true;
};

class VectorSink : public formats::ByteSink {
 public:
  std::vector<uint8_t> bytes;
  bool write(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
};

// Puts the bytes together low byte first, so neither the alignment of p nor the host's byte order
// matters. Each byte is widened before its shift, which keeps the top byte out of an int's sign
// bit.
uint32_t getU32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
int32_t getI32(const uint8_t* p) { return (int32_t)getU32(p); }
// Goes through uint16_t to bring the sign back: the bytes FF FF give 65535, then -1.
int16_t getI16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }

// The header's fields, read from at least HEADER_BYTES bytes.
struct Header {
  uint32_t version;
  int64_t writtenAt;
  int32_t layout, tileSize, width, height, layers;
  uint32_t groupCount, pathLength, folderLength;
};
// The offsets follow the order in which write() emits the fields: the magic takes 0 to 7, the
// version starts at 8, and the last length starts at 48 and ends at 52, which is HEADER_BYTES.
// Nothing is validated here; decode does that.
Header readHeader(const uint8_t* p) {
  Header h;
  h.version = getU32(p + 8);
  h.writtenAt = (int64_t)((uint64_t)getU32(p + 12) | (uint64_t)getU32(p + 16) << 32);
  h.layout = getI32(p + 20);
  h.tileSize = getI32(p + 24);
  h.width = getI32(p + 28);
  h.height = getI32(p + 32);
  h.layers = getI32(p + 36);
  h.groupCount = getU32(p + 40);
  h.pathLength = getU32(p + 44);
  h.folderLength = getU32(p + 48);
  return h;
}

Refusal refuse(Refusal why, std::string& reason, std::string text) {
  reason = std::move(text);
  return why;
}

}  // namespace

uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size) {
  // The leading :: picks zlib's global function. The _z form takes a size_t length, so sizes
  // beyond 32 bits are not cut. A new checksum starts from 0.
  return (uint32_t)::crc32_z(crc, data, size);
}

bool write(const Snapshot& s, formats::ByteSink& out) {
  const uint64_t cellBytes = (uint64_t)s.width * (uint64_t)s.height * (uint64_t)s.layers * 8;
  // The total is announced before the first byte, and it is the same sum that decode later
  // compares with the file's length.
  out.expect((size_t)(HEADER_BYTES + s.path.size() + s.tilesFolder.size() + (size_t)s.layers +
                      cellBytes + s.groups.size() * GROUP_BYTES + CHECKSUM_BYTES));
  BlockWriter w(out);
  w.bytes(MAGIC, sizeof MAGIC);
  w.u32(VERSION);
  w.u64((uint64_t)s.writtenAt);
  w.u32((uint32_t)s.layout);
  w.u32((uint32_t)s.tileSize);
  w.u32((uint32_t)s.width);
  w.u32((uint32_t)s.height);
  w.u32((uint32_t)s.layers);
  w.u32((uint32_t)s.groups.size());
  w.u32((uint32_t)s.path.size());
  w.u32((uint32_t)s.tilesFolder.size());
  w.bytes(s.path.data(), s.path.size());
  w.bytes(s.tilesFolder.data(), s.tilesFolder.size());
  // Exactly one byte per layer, whatever the length of visibility: a layer without an entry is
  // written as 0.
  for (int32_t l = 0; l < s.layers; l++)
    w.u8((size_t)l < s.visibility.size() && s.visibility[(size_t)l] ? 1 : 0);
  // Stands in for rows that are absent or of the wrong shape. Rows go out cell by cell, with a
  // cell's layers next to each other, and decode fills its flat cell array in that same order.
  const TileRow blank((size_t)s.width, (size_t)s.layers);
  for (int32_t y = 0; y < s.height; y++) {
    // A row of another shape (never made by the document) is written empty,
    // so the file still has the size its header gives.
    const TileRow* row = (size_t)y < s.cells.size() ? &s.cells[(size_t)y] : &blank;
    if (row->size() != (size_t)s.width || row->layers() != (size_t)s.layers) row = &blank;
    w.records(row->data(), (size_t)s.width * (size_t)s.layers);
  }
  for (const formats::MapGroup& g : s.groups) {
    w.u32((uint32_t)g.type);
    w.u32((uint32_t)g.layer);
    w.u32((uint32_t)g.x);
    w.u32((uint32_t)g.y);
    w.u32((uint32_t)g.width);
    w.u32((uint32_t)g.height);
  }
  // The CRC covers only flushed blocks, so the last partial block must go out before crc() is
  // read. The four checksum bytes then go straight to the sink and stay out of their own sum.
  if (!w.flush()) return false;
  const uint32_t crc = w.crc();
  const uint8_t tail[CHECKSUM_BYTES] = {(uint8_t)crc, (uint8_t)(crc >> 8), (uint8_t)(crc >> 16),
                                        (uint8_t)(crc >> 24)};
  return out.write(tail, sizeof tail);
}

std::vector<uint8_t> encode(const Snapshot& snapshot) {
  VectorSink sink;
  // The result can be dropped: VectorSink accepts every block.
  write(snapshot, sink);
  return std::move(sink.bytes);
}

Refusal decode(const uint8_t* data, size_t size, Recovered& out, std::string& reason) {
  // Tested before the length, so a short file of another kind is reported as such and not as cut
  // short. With fewer than 8 bytes the magic cannot be compared, and the file counts as truncated.
  if (size >= sizeof MAGIC && std::memcmp(data, MAGIC, sizeof MAGIC) != 0)
    return refuse(Refusal::notRecoveryFile, reason, "it is not a recovery file");
  if (size < HEADER_BYTES + CHECKSUM_BYTES)
    return refuse(Refusal::truncated, reason,
                  "it is cut short: " + std::to_string(size) + " bytes, less than a header");
  const Header h = readHeader(data);
  if (h.version != VERSION)
    return refuse(Refusal::unknownVersion, reason,
                  "it has version " + std::to_string(h.version) + ", this editor reads version " +
                      std::to_string(VERSION));
  if (h.width < 1 || h.width > MAX_SIDE || h.height < 1 || h.height > MAX_SIDE || h.layers < 1 ||
      h.layers > MAX_LAYERS || h.tileSize < 1 || h.tileSize > MAX_TILE_SIZE ||
      h.pathLength > MAX_TEXT || h.folderLength > MAX_TEXT || h.layout < formats::LAYOUT_NONE ||
      h.layout > formats::LAYOUT_DUNE)
    return refuse(Refusal::absurdSizes, reason,
                  "its header gives sizes no editor writes (" + std::to_string(h.width) + " x " +
                      std::to_string(h.height) + " cells of " + std::to_string(h.layers) +
                      " layers, " + std::to_string(h.tileSize) + "-pixel tiles)");
  // In 64 bits: each factor is bounded above, so nothing overflows.
  const uint64_t cells = (uint64_t)h.width * (uint64_t)h.height * (uint64_t)h.layers;
  // Worked example: a map of 2 x 3 cells with one layer, no groups and a 5-byte path needs 52 + 5
  // + 1 + 6 * 8 + 4 = 110 bytes. groupCount has no limit of its own; this equality is what bounds
  // it before the resize below.
  const uint64_t expected = HEADER_BYTES + (uint64_t)h.pathLength + h.folderLength +
                            (uint64_t)h.layers + cells * RECORD_BYTES +
                            (uint64_t)h.groupCount * GROUP_BYTES + CHECKSUM_BYTES;
  if (expected != size) {
    return refuse(size < expected ? Refusal::truncated : Refusal::sizesMismatch, reason,
                  "its header's sizes need " + std::to_string(expected) + " bytes, the file has " +
                      std::to_string(size));
  }
  const uint32_t stored = getU32(data + size - CHECKSUM_BYTES);
  // Covers the header too, so a changed header field is caught even when its value is within the
  // limits.
  if (crc32(0, data, size - CHECKSUM_BYTES) != stored)
    return refuse(Refusal::badChecksum, reason, "its checksum does not match its contents");

  // Every size is now backed by the bytes: build the map.
  Recovered r;
  // From here p advances by exactly the sizes summed in expected, so it ends at the checksum.
  const uint8_t* p = data + HEADER_BYTES;
  r.writtenAt = h.writtenAt;
  r.layout = (formats::Layout)h.layout;
  r.tileSize = h.tileSize;
  r.path.assign(reinterpret_cast<const char*>(p), h.pathLength);
  p += h.pathLength;
  r.tilesFolder.assign(reinterpret_cast<const char*>(p), h.folderLength);
  p += h.folderLength;
  r.visibility.resize((size_t)h.layers);
  for (int32_t l = 0; l < h.layers; l++) r.visibility[(size_t)l] = *p++ != 0;
  r.map.width = h.width;
  r.map.height = h.height;
  r.map.layers = h.layers;
  r.map.cells.resize((size_t)cells);
  for (formats::MapTile& t : r.map.cells) {
    t.number = getI16(p);
    t.sheet = getI16(p + 2);
    t.solid = p[4];
    t.sheetX = p[5];
    t.sheetY = p[6];
    // The eighth byte of a record is skipped, as write() puts nothing of the tile there.
    t.flags = 0;
    p += RECORD_BYTES;
  }
  r.map.groups.resize(h.groupCount);
  for (formats::MapGroup& g : r.map.groups) {
    g.type = getI32(p);
    g.layer = getI32(p + 4);
    g.x = getI32(p + 8);
    g.y = getI32(p + 12);
    g.width = getI32(p + 16);
    g.height = getI32(p + 20);
    p += GROUP_BYTES;
  }
  // The result is built apart and moved in last, which is what leaves out untouched on each
  // refusal above.
  out = std::move(r);
  reason.clear();
  return Refusal::none;
}

// Checks neither version nor checksum, so a damaged file can still be named. The text is for
// display: control characters become '?', so it can differ from the path decode returns, while
// bytes from 0x80 up, as in UTF-8 names, are kept.
bool peekPath(const uint8_t* data, size_t size, std::string& path) {
  if (size < HEADER_BYTES || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) return false;
  const uint32_t length = getU32(data + 44);
  // The subtraction cannot wrap, because size was found to be at least HEADER_BYTES.
  if (length > MAX_TEXT || length > size - HEADER_BYTES) return false;
  path.assign(reinterpret_cast<const char*>(data + HEADER_BYTES), length);
  // Shown in a message: nothing that is not printable.
  for (char& c : path)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  return true;
}

}  // namespace recovery
