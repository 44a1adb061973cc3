#include "document/recovery_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

namespace recovery {

namespace {

constexpr uint8_t MAGIC[8] = {'O', 'R', 'V', 'E', 'L', 'R', 'C', 'V'};
// Magic, version, time, layout, tile size, width, height, layers, group
// count, name length, folder length.
constexpr size_t HEADER_BYTES = 8 + 4 + 8 + 4 * 8;
constexpr size_t RECORD_BYTES = 8;
constexpr size_t GROUP_BYTES = 6 * 4;
constexpr size_t CHECKSUM_BYTES = 4;
// A frame: its body's length, the body, the CRC-32 of both.
constexpr size_t FRAME_OVERHEAD = 4 + 4;
// The body's fixed part: revision, time, rows, flags, entries.
constexpr size_t FRAME_FIXED = 8 + 8 + 4 + 4 + 4;
constexpr uint32_t FRAME_HAS_META = 1;
constexpr uint32_t FRAME_MOVES_ROWS = 2;  // some row comes from another place
// What a frame says of one row of the map after it.
enum RowKind : uint32_t {
  ROW_MOVED = 0,  // the row `source` of the map before, unchanged
  ROW_CELLS = 1,  // the row `source` before, with runs of cells replaced
  ROW_WHOLE = 2,  // every record given
};

void putRecord(uint8_t* o, const formats::MapTile& t) {
  o[0] = (uint8_t)t.number;
  o[1] = (uint8_t)((uint16_t)t.number >> 8);
  o[2] = (uint8_t)t.sheet;
  o[3] = (uint8_t)((uint16_t)t.sheet >> 8);
  o[4] = t.solid;
  o[5] = t.sheetX;
  o[6] = t.sheetY;
  o[7] = t.flip;  // the editor's passing marks are not kept
}
int16_t getI16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
// A record of a file of `version`: versions before 3 keep no flip, their
// last byte is 0.
formats::MapTile getRecord(const uint8_t* p, uint32_t version) {
  formats::MapTile t;
  t.number = getI16(p);
  t.sheet = getI16(p + 2);
  t.solid = p[4];
  t.sheetX = p[5];
  t.sheetY = p[6];
  t.flags = 0;
  t.flip =
      version >= 3 ? (uint8_t)(p[7] & formats::TILE_FLIP_ALL) : (uint8_t)formats::TILE_FLIP_NONE;
  return t;
}
// Two records are the same in a file (the marks are not kept).
bool sameRecord(const formats::MapTile& a, const formats::MapTile& b) {
  return a.number == b.number && a.sheet == b.sheet && a.solid == b.solid && a.sheetX == b.sheetX &&
         a.sheetY == b.sheetY && a.flip == b.flip;
}

// Collects the file's bytes into blocks, keeps the running CRC and hands
// each full block to the sink.
class BlockWriter {
 public:
  explicit BlockWriter(formats::ByteSink& out) : out_(out), block_(BLOCK) {}
  void u8(uint8_t v) {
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
      if (used_ + RECORD_BYTES > BLOCK) flush();
      putRecord(block_.data() + used_, tiles[i]);
      used_ += RECORD_BYTES;
    }
  }
  // Sends what is collected; false once the sink refused a block.
  bool flush() {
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

uint32_t getU32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
int32_t getI32(const uint8_t* p) { return (int32_t)getU32(p); }

// A group as GROUP_BYTES little-endian integers: type, layer, x, y, width,
// height; written by anything with a u32() (the file's and a frame's bytes).
template <typename Out>
void putGroup(Out& out, const formats::MapGroup& g) {
  for (int32_t v : {g.type, g.layer, g.x, g.y, g.width, g.height}) out.u32((uint32_t)v);
}
formats::MapGroup getGroup(const uint8_t* p) {
  formats::MapGroup g;
  g.type = getI32(p);
  g.layer = getI32(p + 4);
  g.x = getI32(p + 8);
  g.y = getI32(p + 12);
  g.width = getI32(p + 16);
  g.height = getI32(p + 20);
  return g;
}
uint64_t getU64(const uint8_t* p) { return (uint64_t)getU32(p) | (uint64_t)getU32(p + 4) << 32; }

// Appends little-endian values to a frame being built.
struct FrameBytes {
  std::vector<uint8_t>& out;
  void u32(uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; i++) out.push_back((uint8_t)(v >> (8 * i)));
  }
  void text(const std::string& t) {
    u32((uint32_t)t.size());
    out.insert(out.end(), t.begin(), t.end());
  }
  void records(const formats::MapTile* tiles, size_t count) {
    const size_t at = out.size();
    out.resize(at + count * RECORD_BYTES);
    for (size_t i = 0; i < count; i++) putRecord(out.data() + at + i * RECORD_BYTES, tiles[i]);
  }
};

// Reads a frame's fields, each checked against the bytes left; once one is
// missing, ok is false and every later read gives zeros.
struct FrameReader {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;
  const uint8_t* take(size_t n) {
    if (!ok || (size_t)(end - p) < n) {
      ok = false;
      return nullptr;
    }
    const uint8_t* at = p;
    p += n;
    return at;
  }
  uint32_t u32() {
    const uint8_t* at = take(4);
    return at ? getU32(at) : 0;
  }
  uint64_t u64() {
    const uint8_t* at = take(8);
    return at ? getU64(at) : 0;
  }
};

// The header's fields, read from at least HEADER_BYTES bytes.
struct Header {
  uint32_t version;
  int64_t writtenAt;
  int32_t layout, tileSize, width, height, layers;
  uint32_t groupCount, pathLength, folderLength;
};
Header readHeader(const uint8_t* p) {
  Header h;
  h.version = getU32(p + 8);
  h.writtenAt = (int64_t)getU64(p + 12);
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

// ---- The facts of version 4: after the groups, a u64 length and that many
// bytes: the number of layer facts that follow (0 when every layer has the
// default ones, else one per layer: name, visibility, opacity, file layer);
// then whether a source
// follows, and the source (format, file, text, the folder sheets' tilesets,
// the file's layers as read). ----

struct ExtraBytes {
  std::vector<uint8_t> out;
  void u8(uint8_t v) { out.push_back(v); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; i++) out.push_back((uint8_t)(v >> (8 * i)));
  }
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
  }
  void text(const std::string& t) {
    u32((uint32_t)t.size());
    out.insert(out.end(), t.begin(), t.end());
  }
  void info(const formats::LayerInfo& i) {
    text(i.name);
    u8(i.visible ? 1 : 0);
    f64(i.opacity);
    u32((uint32_t)i.fileLayer);
  }
};

std::vector<uint8_t> extraOf(const Snapshot& s) {
  ExtraBytes o;
  const bool facts = std::any_of(s.layerInfo.begin(), s.layerInfo.end(), [](formats::LayerInfo i) {
    i.visible = true;  // kept with the cells
    return i != formats::LayerInfo();
  });
  o.u32(facts ? (uint32_t)s.layers : 0);
  for (int32_t l = 0; facts && l < s.layers; l++) o.info(formats::layerInfoAt(s.layerInfo, l));
  o.u8(s.source ? 1 : 0);
  if (s.source) {
    const tiled::ReadBack& src = *s.source;
    o.u8(src.format == tiled::Format::TMX ? 0 : 1);
    o.text(s.sourceFile);
    o.u64(src.text.size());
    o.out.insert(o.out.end(), src.text.begin(), src.text.end());
    o.u8(src.onFolder ? 1 : 0);
    o.u32((uint32_t)src.folderSheets.size());
    for (const tiled::ReadBack::FolderSheet& f : src.folderSheets) {
      o.u32((uint32_t)f.sheet);
      o.u32((uint32_t)f.tileset);
      o.u64((uint64_t)f.columns);
      o.u64((uint64_t)f.sheetColumns);
      o.u64((uint64_t)f.tileCount);
    }
    o.u32((uint32_t)src.layersAsRead.size());
    for (const formats::LayerInfo& i : src.layersAsRead) o.info(i);
    o.u64((uint64_t)src.originX);
    o.u64((uint64_t)src.originY);
  }
  return std::move(o.out);
}

// Reads the facts of version 4: a frame's fields and those only they have.
struct ExtraReader : FrameReader {
  ExtraReader(const uint8_t* from, const uint8_t* to) : FrameReader{from, to} {}
  uint8_t u8() {
    const uint8_t* at = take(1);
    return at ? *at : 0;
  }
  double f64() {
    const uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string text(uint64_t limit) {
    const uint64_t n = u32();
    const uint8_t* at = n <= limit ? take((size_t)n) : nullptr;
    if (!at) {
      ok = false;
      return std::string();
    }
    return std::string(reinterpret_cast<const char*>(at), (size_t)n);
  }
  formats::LayerInfo info() {
    formats::LayerInfo i;
    i.name = text(MAX_TEXT);
    i.visible = u8() != 0;
    i.opacity = f64();
    i.fileLayer = (int32_t)u32();
    if (!(i.opacity >= 0 && i.opacity <= 1) || i.fileLayer < -1) ok = false;
    return i;
  }
};

// Reads the facts of version 4 into `r`; false when they do not add up.
bool readExtra(ExtraReader in, int32_t layers, Recovered& r) {
  const uint32_t facts = in.u32();
  if (!in.ok || (facts != 0 && facts != (uint32_t)layers)) return false;
  r.layerInfo.resize(facts);
  for (formats::LayerInfo& i : r.layerInfo) i = in.info();
  const uint8_t hasSource = in.u8();
  if (!in.ok || hasSource > 1) return false;
  if (hasSource) {
    auto src = std::make_shared<tiled::ReadBack>();
    const uint8_t format = in.u8();
    r.sourceFile = in.text(MAX_TEXT);
    const uint64_t textLength = in.u64();
    const uint8_t* text = textLength <= MAX_SOURCE_BYTES ? in.take(textLength) : nullptr;
    if (!in.ok || !text || format > 1) return false;
    src->format = format == 0 ? tiled::Format::TMX : tiled::Format::TMJ;
    src->text.assign(reinterpret_cast<const char*>(text), (size_t)textLength);
    const uint8_t onFolder = in.u8();
    const uint32_t sheets = in.u32();
    if (!in.ok || onFolder > 1 || sheets > (uint64_t)(in.end - in.p) / 32) return false;
    src->onFolder = onFolder != 0;
    src->folderSheets.resize(sheets);
    for (tiled::ReadBack::FolderSheet& f : src->folderSheets) {
      f.sheet = (int32_t)in.u32();
      f.tileset = (int32_t)in.u32();
      f.columns = (int64_t)in.u64();
      f.sheetColumns = (int64_t)in.u64();
      f.tileCount = (int64_t)in.u64();
    }
    const uint32_t asRead = in.u32();
    // Each fact takes at least 17 bytes.
    if (!in.ok || asRead > (uint64_t)(in.end - in.p) / 17) return false;
    src->layersAsRead.resize(asRead);
    for (formats::LayerInfo& i : src->layersAsRead) i = in.info();
    src->originX = (int64_t)in.u64();
    src->originY = (int64_t)in.u64();
    r.source = std::move(src);
  }
  return in.ok && in.p == in.end;
}

Refusal refuse(Refusal why, std::string& reason, std::string text) {
  reason = std::move(text);
  return why;
}

// Reads the body of one frame against the map `r` holds. With `apply`
// false it only checks that the frame fits that map (every index in range,
// every byte it needs present, the map growing only by rows the frame
// holds) and changes nothing; with `apply` true, on a frame so checked, it
// makes `r` the map after the frame. False when the frame does not fit.
bool readFrame(FrameReader in, recovery::Recovered& r, uint32_t version, bool apply) {
  formats::MapData& map = r.map;
  const size_t layers = (size_t)map.layers, width = (size_t)map.width;
  const size_t rowRecords = width * layers;
  const size_t before = (size_t)map.height;
  const uint64_t revision = in.u64();
  const int64_t writtenAt = (int64_t)in.u64();
  const int32_t height = (int32_t)in.u32();
  const uint32_t flags = in.u32();
  if (!in.ok || height < 1 || height > MAX_SIDE ||
      (flags & ~(FRAME_HAS_META | FRAME_MOVES_ROWS)) != 0)
    return false;
  if (flags & FRAME_HAS_META) {
    const int32_t layout = (int32_t)in.u32();
    const int32_t tileSize = (int32_t)in.u32();
    const uint8_t* visibility = in.take(layers);
    const uint32_t groups = in.u32();
    const uint8_t* groupBytes = in.ok && groups <= (size_t)(in.end - in.p) / GROUP_BYTES
                                    ? in.take((size_t)groups * GROUP_BYTES)
                                    : nullptr;
    const uint32_t pathLength = in.u32();
    const uint8_t* path = pathLength <= MAX_TEXT ? in.take(pathLength) : nullptr;
    const uint32_t folderLength = in.u32();
    const uint8_t* folder = folderLength <= MAX_TEXT ? in.take(folderLength) : nullptr;
    if (!in.ok || !groupBytes || !path || !folder || layout < formats::LAYOUT_NONE ||
        layout > formats::LAYOUT_DUNE || tileSize < 1 || tileSize > MAX_TILE_SIZE)
      return false;
    if (apply) {
      r.layout = (formats::Layout)layout;
      r.tileSize = tileSize;
      for (size_t l = 0; l < layers; l++) r.visibility[l] = visibility[l] != 0;
      map.groups.resize(groups);
      for (formats::MapGroup& g : map.groups) {
        g = getGroup(groupBytes);
        groupBytes += GROUP_BYTES;
      }
      r.path.assign(reinterpret_cast<const char*>(path), pathLength);
      r.tilesFolder.assign(reinterpret_cast<const char*>(folder), folderLength);
    }
  }
  const uint32_t entries = in.u32();
  if (!in.ok || entries > (uint32_t)height) return false;
  // Rows keep their place unless the frame moves them or the count changes;
  // otherwise the map after is built anew from the rows before.
  const bool inPlace = (size_t)height == before && !(flags & FRAME_MOVES_ROWS);
  std::vector<formats::MapTile> next;
  if (apply && !inPlace) next.resize((size_t)height * rowRecords);
  // Each row before gives at most one row after, so the map grows only by
  // the rows the frame holds whole.
  std::vector<uint8_t> used(before);
  // Copies row `from` of the map before to row `to` of the map after; false
  // when that row was already taken.
  auto keep = [&](size_t to, size_t from) {
    if (used[from]) return false;
    used[from] = 1;
    if (!apply || inPlace) return true;
    const formats::MapTile* first = map.cells.data() + from * rowRecords;
    std::copy(first, first + rowRecords, next.data() + to * rowRecords);
    return true;
  };
  auto rowAfter = [&](size_t row) {
    return (apply && !inPlace ? next.data() : map.cells.data()) + row * rowRecords;
  };
  size_t nextRow = 0;
  for (uint32_t e = 0; e < entries; e++) {
    const uint32_t row = in.u32(), kind = in.u32(), source = in.u32();
    if (!in.ok || row < nextRow || row >= (uint32_t)height || kind > ROW_WHOLE) return false;
    if (kind != ROW_WHOLE && source >= before) return false;
    for (; nextRow < row; nextRow++)
      if (nextRow >= before || !keep(nextRow, nextRow)) return false;  // a new row must be given
    nextRow = row + 1;
    if (kind == ROW_WHOLE) {
      const uint8_t* records = in.take(rowRecords * RECORD_BYTES);
      if (!records) return false;
      if (apply) {
        formats::MapTile* o = rowAfter(row);
        for (size_t i = 0; i < rowRecords; i++)
          o[i] = getRecord(records + i * RECORD_BYTES, version);
      }
      continue;
    }
    // A move the flags do not announce, or a row taken twice.
    if ((inPlace && source != row) || !keep(row, source)) return false;
    if (kind == ROW_MOVED) continue;
    const uint32_t runs = in.u32();
    if (!in.ok || runs > width) return false;
    size_t nextCol = 0;
    for (uint32_t k = 0; k < runs; k++) {
      const uint32_t col = in.u32(), count = in.u32();
      if (!in.ok || col < nextCol || count < 1 || count > width || col > width - count)
        return false;
      nextCol = col + count;
      const uint8_t* records = in.take((size_t)count * layers * RECORD_BYTES);
      if (!records) return false;
      if (apply) {
        formats::MapTile* o = rowAfter(row) + (size_t)col * layers;
        for (size_t i = 0; i < (size_t)count * layers; i++)
          o[i] = getRecord(records + i * RECORD_BYTES, version);
      }
    }
  }
  for (; nextRow < (size_t)height; nextRow++)
    if (nextRow >= before || !keep(nextRow, nextRow)) return false;
  if (in.p != in.end) return false;  // nothing may follow the rows
  if (apply) {
    if (!inPlace) map.cells = std::move(next);
    map.height = height;
    r.revision = revision;
    r.writtenAt = writtenAt;
    r.frames++;
  }
  return true;
}

// Reads the frames in [p, end) into `r` in turn, up to the first that is
// cut short or does not check.
void readFrames(const uint8_t* p, const uint8_t* end, recovery::Recovered& r, uint32_t version) {
  while (p != end) {
    const size_t left = (size_t)(end - p);
    if (left < FRAME_OVERHEAD) break;
    const uint32_t length = getU32(p);
    if (length < FRAME_FIXED || length > left - FRAME_OVERHEAD) break;
    if (crc32(0, p, 4 + (size_t)length) != getU32(p + 4 + length)) break;
    FrameReader body{p + 4, p + 4 + length};
    if (!readFrame(body, r, version, false)) break;
    readFrame(body, r, version, true);
    p += FRAME_OVERHEAD + length;
  }
  r.droppedBytes = (size_t)(end - p);
}

}  // namespace

uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size) {
  // The leading :: picks zlib's global function. The _z form takes a size_t length, so sizes
  // beyond 32 bits are not cut. A new checksum starts from 0.
  return (uint32_t)::crc32_z(crc, data, size);
}

bool write(const Snapshot& s, formats::ByteSink& out) {
  const uint64_t cellBytes = (uint64_t)s.width * (uint64_t)s.height * (uint64_t)s.layers * 8;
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
  for (int32_t l = 0; l < s.layers; l++)
    w.u8((size_t)l < s.visibility.size() && s.visibility[(size_t)l] ? 1 : 0);
  const TileRow blank((size_t)s.width, (size_t)s.layers);
  for (int32_t y = 0; y < s.height; y++) {
    // A row of another shape (never made by the document) is written empty,
    // so the file still has the size its header gives.
    const TileRow* row = (size_t)y < s.cells.size() ? &s.cells[(size_t)y] : &blank;
    if (row->size() != (size_t)s.width || row->layers() != (size_t)s.layers) row = &blank;
    w.records(row->data(), (size_t)s.width * (size_t)s.layers);
  }
  for (const formats::MapGroup& g : s.groups) putGroup(w, g);
  const std::vector<uint8_t> extra = extraOf(s);
  w.u64(extra.size());
  w.bytes(extra.data(), extra.size());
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
  if (size >= sizeof MAGIC && std::memcmp(data, MAGIC, sizeof MAGIC) != 0)
    return refuse(Refusal::notRecoveryFile, reason, "it is not a recovery file");
  if (size < HEADER_BYTES + CHECKSUM_BYTES)
    return refuse(Refusal::truncated, reason,
                  "it is cut short: " + std::to_string(size) + " bytes, less than a header");
  const Header h = readHeader(data);
  if (h.version < 1 || h.version > VERSION)
    return refuse(Refusal::unknownVersion, reason,
                  "it has version " + std::to_string(h.version) +
                      ", this editor reads versions 1 to " + std::to_string(VERSION));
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
  const uint64_t beforeExtra = HEADER_BYTES + (uint64_t)h.pathLength + h.folderLength +
                               (uint64_t)h.layers + cells * RECORD_BYTES +
                               (uint64_t)h.groupCount * GROUP_BYTES;
  // Version 4 adds the facts after the groups, their length first.
  uint64_t extraLength = 0;
  if (h.version >= 4 && size >= beforeExtra + 8) {
    extraLength = getU64(data + beforeExtra);
    if (extraLength > MAX_SOURCE_BYTES * 2) extraLength = MAX_SOURCE_BYTES * 2;
  }
  const uint64_t expected = beforeExtra + (h.version >= 4 ? 8 + extraLength : 0) + CHECKSUM_BYTES;
  // Version 1 is the snapshot alone; frames may follow later versions'.
  if (size < expected || (h.version == 1 && size != expected)) {
    return refuse(size < expected ? Refusal::truncated : Refusal::sizesMismatch, reason,
                  "its header's sizes need " + std::to_string(expected) + " bytes, the file has " +
                      std::to_string(size));
  }
  const uint32_t stored = getU32(data + expected - CHECKSUM_BYTES);
  if (crc32(0, data, (size_t)expected - CHECKSUM_BYTES) != stored)
    return refuse(Refusal::badChecksum, reason, "its checksum does not match its contents");

  // Every size is now backed by the bytes: build the map.
  Recovered r;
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
    t = getRecord(p, h.version);
    p += RECORD_BYTES;
  }
  r.map.groups.resize(h.groupCount);
  for (formats::MapGroup& g : r.map.groups) {
    g = getGroup(p);
    p += GROUP_BYTES;
  }
  if (h.version >= 4) {
    p += 8;
    if (!readExtra(ExtraReader{p, p + extraLength}, h.layers, r))
      return refuse(Refusal::absurdSizes, reason,
                    "its layers' facts or its map's source do not add up");
  }
  readFrames(data + expected, data + size, r, h.version);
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

namespace recovery {

void settle(Snapshot& snapshot) {
  if (snapshot.settled) return;
  snapshot.settled = true;
  if (snapshot.floating.clip.empty()) return;
  snapshot.beforeDrop = snapshot.cells;
  dropFloating(snapshot.floating, snapshot.cells, snapshot.layers);
}

bool appendFrame(const Snapshot& before, const Snapshot& after, std::vector<uint8_t>& out) {
  if (before.width != after.width || before.layers != after.layers ||
      before.source != after.source || before.sourceFile != after.sourceFile)
    return false;
  for (int32_t l = 0; l < after.layers; l++) {
    formats::LayerInfo a = formats::layerInfoAt(before.layerInfo, l);
    formats::LayerInfo b = formats::layerInfoAt(after.layerInfo, l);
    a.visible = b.visible = true;  // a frame says the visibility
    if (a != b) return false;
  }
  const size_t width = (size_t)after.width, layers = (size_t)after.layers;
  const size_t rowRecords = width * layers;
  const size_t start = out.size();
  FrameBytes o{out};
  o.u32(0);  // the body's length, known at the end
  o.u64(after.revision);
  o.u64((uint64_t)after.writtenAt);
  o.u32((uint32_t)after.height);
  const size_t flagsAt = out.size();
  o.u32(0);
  uint32_t flags = 0;
  if (before.groups != after.groups || before.visibility != after.visibility ||
      before.layout != after.layout || before.tileSize != after.tileSize ||
      before.path != after.path || before.tilesFolder != after.tilesFolder) {
    flags |= FRAME_HAS_META;
    o.u32((uint32_t)after.layout);
    o.u32((uint32_t)after.tileSize);
    for (size_t l = 0; l < layers; l++)
      out.push_back(l < after.visibility.size() && after.visibility[l] ? 1 : 0);
    o.u32((uint32_t)after.groups.size());
    for (const formats::MapGroup& g : after.groups) putGroup(o, g);
    o.text(after.path);
    o.text(after.tilesFolder);
  }
  const size_t entriesAt = out.size();
  o.u32(0);
  uint32_t entries = 0;
  // Each row before gives at most one row after (the reader holds the
  // frame to that): `used` marks those taken. `placesBefore` gives, for each
  // stored row before, the rows that held it (an empty map's rows are all
  // one), made once a row is found that is not at its old place.
  const size_t rowsBefore = before.cells.size();
  std::vector<uint8_t> used(rowsBefore);
  struct Places {
    std::vector<uint32_t> rows;
    size_t next = 0;  // rows before this one are all taken
  };
  std::unordered_map<const void*, Places> placesBefore;
  const TileRow blank(width, layers);
  auto rowOf = [&](const Snapshot& s, size_t y) -> const TileRow& {
    const TileRow& row = s.cells[y];
    return row.size() == width && row.layers() == layers ? row : blank;
  };
  const size_t rowsAfter = std::min(after.cells.size(), (size_t)after.height);
  // Which row before each row after is (-1: none yet), found in turn by
  // place, then by stored row anywhere, so that a row kept at its place or
  // moved is never taken by a row after that is only like it.
  std::vector<int64_t> source(rowsAfter, -1);
  for (size_t y = 0; y < rowsAfter && y < rowsBefore; y++) {
    if (after.cells.sharesRow(y, before.cells)) {
      used[y] = 1;
      source[y] = (int64_t)y;
    }
  }
  for (size_t y = 0; y < rowsAfter; y++) {
    if (source[y] >= 0) continue;
    if (placesBefore.empty())
      for (size_t k = 0; k < rowsBefore; k++)
        placesBefore[before.cells.rowId(k)].rows.push_back((uint32_t)k);
    const auto found = placesBefore.find(after.cells.rowId(y));
    if (found == placesBefore.end()) continue;
    Places& places = found->second;
    while (places.next < places.rows.size() && used[places.rows[places.next]]) places.next++;
    if (places.next == places.rows.size()) continue;
    source[y] = places.rows[places.next];
    used[(size_t)source[y]] = 1;
  }
  std::vector<std::pair<size_t, size_t>> runs;  // first cell, cells
  for (size_t y = 0; y < rowsAfter; y++) {
    if (source[y] == (int64_t)y) continue;  // at its place
    if (source[y] >= 0) {
      o.u32((uint32_t)y);
      o.u32(ROW_MOVED);
      o.u32((uint32_t)source[y]);
      flags |= FRAME_MOVES_ROWS;
      entries++;
      continue;
    }
    const formats::MapTile* now = rowOf(after, y).data();
    if (y < rowsBefore && !used[y]) {
      // The cells that differ from the same row before, in runs.
      const formats::MapTile* was = rowOf(before, y).data();
      runs.clear();
      size_t changedCells = 0;
      for (size_t x = 0; x < width; x++) {
        bool same = true;
        for (size_t l = 0; l < layers && same; l++)
          same = sameRecord(now[x * layers + l], was[x * layers + l]);
        if (same) continue;
        changedCells++;
        if (!runs.empty() && runs.back().first + runs.back().second == x) {
          runs.back().second++;
        } else {
          runs.emplace_back(x, 1);
        }
      }
      if (changedCells * 2 <= width) {
        used[y] = 1;
        if (changedCells == 0) continue;
        o.u32((uint32_t)y);
        o.u32(ROW_CELLS);
        o.u32((uint32_t)y);
        o.u32((uint32_t)runs.size());
        for (const auto& run : runs) {
          o.u32((uint32_t)run.first);
          o.u32((uint32_t)run.second);
          o.records(now + run.first * layers, run.second * layers);
        }
        entries++;
        continue;
      }
    }
    o.u32((uint32_t)y);
    o.u32(ROW_WHOLE);
    o.u32(0);
    o.records(now, rowRecords);
    entries++;
  }
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) out[at + (size_t)i] = (uint8_t)(v >> (8 * i));
  };
  put(flagsAt, flags);
  put(entriesAt, entries);
  const size_t length = out.size() - start - 4;
  put(start, (uint32_t)length);
  o.u32(crc32(0, out.data() + start, 4 + length));
  return true;
}

}  // namespace recovery
