/*
 * Reads TMX or TMJ text into a map in two stages. The XML or JSON reader first fills a MapDesc, a
 * common description in which the cell data stays undecoded: each Block holds a function that
 * points into the parsed document, which must therefore outlive the description. buildMap then
 * decodes the blocks, resolves global ids to tilesets, and decides whether the tiles stay on the
 * tiles folder's sheets or on the map's own tilesets. Size and orientation are checked in between,
 * which bounds what decoding may allocate. The caller's Imported is replaced only after both
 * stages have succeeded.
 */
#include "map/tiled_import.h"

#include <expat.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "map/atomic_file.h"

namespace tiled {

namespace {

using Json = nlohmann::json;

// Group layers nest at most this deep; deeper files are refused rather than
// walked.
constexpr int kMaxDepth = 64;
// Tile numbers are 16-bit in the map's records.
constexpr int64_t kMaxTileNumber = 32767;
// A gid's flip bits and the hexagonal turn above its tile id.
constexpr uint32_t kFlipBits = formats::gidFlipBits(formats::TILE_FLIP_ALL);
// Clearing these bits leaves the bare tile id that buildMap looks up among the first ids. The
// hexagonal bit is part of the mask, but a gid that has it is refused before the mask is applied.
constexpr uint32_t kGidBits = kFlipBits | formats::GID_HEXAGONAL_120;

// ---- Small helpers ----

std::string inQuotes(const std::string& text) {
  // Names in messages are cut short and kept to printable ASCII, so that a
  // hostile name cannot fill the message or the terminal.
  std::string out = "\"";
  // This counts bytes, not characters, so a letter of two UTF-8 bytes is shown as two question
  // marks.
  for (size_t i = 0; i < text.size() && i < 60; i++) {
    const unsigned char c = (unsigned char)text[i];
    out += c >= 0x20 && c < 0x7f ? (char)c : '?';
  }
  if (text.size() > 60) out += "...";
  return out + "\"";
}

// Returns false in every case, so that a reader can set the message and leave in one statement.
bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// A whole decimal number, optionally signed, and nothing else.
bool parseInt(const std::string& text, int64_t& out) {
  // Twenty characters are room for a sign and the 19 digits of the largest 64-bit value. On
  // failure `out` keeps its old value.
  if (text.empty() || text.size() > 20) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Tested before the multiplication because signed overflow is undefined. While v is at most
    // (INT64_MAX - 9) / 10, v * 10 + 9 still fits whatever the next digit is. The bound is a
    // little strict: the last few values up to INT64_MAX are refused as well.
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (text[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

bool parseNumber(const std::string& text, double& out) {
  if (text.empty() || text.size() > 64) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so anything left over, as in "12px",
  // refuses the text. It also accepts "inf" and "nan" and turns "1e999" into infinity, which the
  // finite test catches.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Both separators count, so a path written with backslashes is cut at its last one too:
// "art\tiles.png" gives "tiles.png". A path without a separator is returned whole.
std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder part is cut off first, so a dot in it is not mistaken for an extension:
// "maps.v2/level" gives an empty text and "Level.TMX" gives "tmx".
std::string lowerExtension(const std::string& name) {
  const std::string base = baseName(name);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) return "";
  std::string ext = base.substr(dot + 1);
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  return ext;
}

// ---- Layer data ----

enum class Compression { NONE, ZLIB, GZIP, ZSTD };

// An empty or absent name means plain data. For an unknown name `out` is not set, so callers must
// look at the result before using it.
bool compressionNamed(const std::string& name, Compression& out) {
  if (name.empty())
    out = Compression::NONE;
  else if (name == "zlib")
    out = Compression::ZLIB;
  else if (name == "gzip")
    out = Compression::GZIP;
  else if (name == "zstd")
    out = Compression::ZSTD;
  else
    return false;
  return true;
}

// Decodes base64 text, skipping white space. False for any other character,
// misplaced padding or a cut-off group.
bool decodeBase64(const char* s, size_t n, std::vector<uint8_t>& out) {
  static const auto value = [](unsigned char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  out.clear();
  // An upper bound for n characters; white space and padding only make the result shorter.
  out.reserve(n / 4 * 3 + 3);
  uint32_t acc = 0;
  int bits = 0, symbols = 0, padding = 0;
  for (size_t i = 0; i < n; i++) {
    const unsigned char c = (unsigned char)s[i];
    // White space is skipped without counting, since the text of an XML element normally has line
    // breaks and indentation around the data.
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padding++;
      symbols++;
      continue;
    }
    const int v = value(c);
    if (v < 0 || padding > 0) return false;
    // Six bits enter at the low end and a byte leaves as soon as eight are waiting. "TWE=" brings
    // in 19, 22 and 4, which give the bytes 0x4D and 0x61 with two bits left over. Old bits drift
    // out at the top of the unsigned `acc` harmlessly, because only the lowest ones are ever read.
    acc = (acc << 6) | (uint32_t)v;
    bits += 6;
    symbols++;
    if (bits >= 8) {
      bits -= 8;
      out.push_back((uint8_t)((acc >> bits) & 0xff));
    }
  }
  // Padding was counted as symbols, so a complete text is a multiple of four: "TWE=" passes and
  // "TWE" is cut off. Left-over bits are dropped without being looked at.
  if (symbols % 4 != 0 || padding > 2) return false;
  return true;
}

// Inflates a zlib or gzip stream into exactly `expected` bytes.
bool inflateExactly(const std::vector<uint8_t>& in, bool gzip, size_t expected,
                    std::vector<uint8_t>& out, std::string& error) {
  z_stream z{};
  // Adding 16 to the window size makes zlib expect a gzip header and trailer instead of its own.
  // The compression named in the file thus decides, and data in the other wrapping fails as
  // corrupt.
  if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
    return fail(error, "the decompressor could not start");
  out.assign(expected, 0);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = (uInt)in.size();
  z.next_out = out.data();
  z.avail_out = (uInt)expected;
  // Z_FINISH asks for the whole stream in one call. From here on errors only clear `ok` instead of
  // returning, so that inflateEnd below is reached on every path.
  int status = inflate(&z, Z_FINISH);
  bool ok = true;
  // A full buffer does not tell whether the stream is over, because its end mark and checksum may
  // still be unread. One spare byte settles it: if it stays unwritten the stream had only its end
  // left, and if it is filled the data is too long.
  if (status == Z_BUF_ERROR && z.avail_out == 0) {
    // The promised bytes are full and the stream goes on: try one more.
    uint8_t extra = 0;
    z.next_out = &extra;
    z.avail_out = 1;
    status = inflate(&z, Z_FINISH);
    if (z.avail_out == 0) {
      error = "the " + std::string(gzip ? "gzip" : "zlib") +
              " data inflates to more than the layer's " + std::to_string(expected) + " bytes";
      ok = false;
    }
  }
  // Data that is cut off lands here too: inflate then stops for want of input, with a status other
  // than Z_STREAM_END.
  if (ok && status != Z_STREAM_END) {
    error = "the " + std::string(gzip ? "gzip" : "zlib") + " data is corrupt" +
            (z.msg ? std::string(" (") + z.msg + ")" : std::string());
    ok = false;
  }
  if (ok && z.total_out != expected) {
    error = "the " + std::string(gzip ? "gzip" : "zlib") + " data inflates to " +
            std::to_string(z.total_out) + " bytes, but the layer needs " + std::to_string(expected);
    ok = false;
  }
  // inflate stops at the end of the first stream, so anything after it, a second gzip member
  // included, is refused rather than silently ignored.
  if (ok && z.avail_in != 0) {
    error = "the " + std::string(gzip ? "gzip" : "zlib") + " data has bytes after its end";
    ok = false;
  }
  inflateEnd(&z);
  return ok;
}

bool unzstdExactly(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out,
                   std::string& error) {
  // The size in the frame header is compared before anything is allocated or decompressed. It may
  // be absent, as it often is in streamed frames; then only the checks after decompression apply.
  const unsigned long long promised = ZSTD_getFrameContentSize(in.data(), in.size());
  if (promised == ZSTD_CONTENTSIZE_ERROR) return fail(error, "the zstd data is corrupt");
  if (promised != ZSTD_CONTENTSIZE_UNKNOWN && promised != expected) {
    return fail(error, "the zstd data promises " + std::to_string(promised) +
                           " bytes, but the layer needs " + std::to_string(expected));
  }
  out.assign(expected + 1, 0);  // one byte more shows data beyond the promise
  const size_t got = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
  if (ZSTD_isError(got)) {
    // For a layer of 40 cells, 160 bytes are expected and the buffer has 161. A frame of exactly
    // 161 bytes decompresses and fails the comparison of sizes below; a longer one does not fit
    // and ends here.
    if (ZSTD_getErrorCode(got) == ZSTD_error_dstSize_tooSmall) {
      return fail(error, "the zstd data inflates to more than the layer's " +
                             std::to_string(expected) + " bytes");
    }
    return fail(error, std::string("the zstd data is corrupt (") + ZSTD_getErrorName(got) + ")");
  }
  if (got != expected) {
    return fail(error, "the zstd data inflates to " + std::to_string(got) +
                           " bytes, but the layer needs " + std::to_string(expected));
  }
  // Drops the spare byte, so that the result has exactly four bytes for each cell.
  out.resize(expected);
  return true;
}

// `cells` global tile ids from base64 text, compressed or not.
bool decodeBinary(const char* s, size_t n, Compression c, size_t cells, std::vector<uint32_t>& gids,
                  std::string& error) {
  std::vector<uint8_t> bytes;
  if (!decodeBase64(s, n, bytes)) return fail(error, "the base64 data is malformed");
  // Four bytes for each cell. checkMap has bounded the cell count by the time the decoders run,
  // since they are called from buildMap only.
  const size_t expected = cells * 4;
  std::vector<uint8_t> plain;
  if (c == Compression::NONE) {
    if (bytes.size() != expected) {
      return fail(error, "the base64 data holds " + std::to_string(bytes.size()) +
                             " bytes, but the layer needs " + std::to_string(expected));
    }
    plain.swap(bytes);
  } else if (c == Compression::ZSTD) {
    if (!unzstdExactly(bytes, expected, plain, error)) return false;
  } else {
    if (!inflateExactly(bytes, c == Compression::GZIP, expected, plain, error)) return false;
  }
  gids.resize(cells);
  for (size_t i = 0; i < cells; i++) {
    const uint8_t* p = plain.data() + 4 * i;
    // The ids are stored with the lowest byte first and are put together by hand, so the host's
    // byte order does not matter: 01 00 00 80 becomes 0x80000001. Each byte is widened before its
    // shift, because 0x80 << 24 would overflow an int.
    gids[i] = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
  }
  return true;
}

// `cells` ids written as decimal numbers separated by commas.
bool decodeCsv(const char* s, size_t n, size_t cells, std::vector<uint32_t>& gids,
               std::string& error) {
  gids.clear();
  gids.reserve(cells);
  size_t i = 0;
  const auto space = [&] {
    while (i < n && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) i++;
  };
  space();
  while (i < n) {
    if (s[i] < '0' || s[i] > '9') return fail(error, "the CSV data holds something not a tile id");
    uint64_t v = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      v = v * 10 + (uint64_t)(s[i] - '0');
      // Checking after every digit keeps v below 2^32 before the next multiplication, so even an
      // endless run of digits cannot overflow the 64 bits.
      if (v > 0xffffffffu) return fail(error, "the CSV data holds a tile id beyond 32 bits");
      i++;
    }
    // Counted before the id is stored, so a text with too many ids stops at the first surplus one
    // instead of growing the list.
    if (gids.size() == cells) {
      return fail(error,
                  "the CSV data holds more than the layer's " + std::to_string(cells) + " tiles");
    }
    gids.push_back((uint32_t)v);
    space();
    // After an id only a comma or the end may follow, with white space allowed around them. "1 2"
    // is refused for the missing comma and "1,2," for the last one. An empty text skips the loop
    // and fails the count below.
    if (i < n && s[i] == ',') {
      i++;
      space();
      if (i == n) return fail(error, "the CSV data ends with a comma");
    } else if (i < n) {
      return fail(error, "the CSV data holds something not a tile id");
    }
  }
  if (gids.size() != cells) {
    return fail(error, "the CSV data holds " + std::to_string(gids.size()) +
                           " tiles, but the layer has " + std::to_string(cells) + " cells");
  }
  return true;
}

// ---- What a file describes, before it becomes a map ----

struct TilesetDesc {
  // The place of the tileset in the map file, put in front of messages. The readers set it first,
  // and the map's reader then overwrites it with the place in the map.
  std::string where;
  std::string name;
  int64_t firstGid = 0;
  int64_t tileWidth = 0, tileHeight = 0;
  int64_t columns = -1, tileCount = -1;  // -1: not given
  int64_t margin = 0, spacing = 0;
  std::string image;
  // The image size as the file states it. When it is -1, folderSheetFor uses the real size of the
  // sheet instead.
  int64_t imageWidth = -1, imageHeight = -1;
  int64_t offsetX = 0, offsetY = 0;  // <tileoffset>
  std::string transparent;           // the image's "trans" colour as written
  // The folder of the file that names the image (its path is relative to
  // it), and the external tileset file as the map names it ("" if embedded).
  std::string imageFolder;
  std::string source;
  // Why the external tileset file could not be read; such a tileset refuses
  // the map only when a tile layer uses it.
  std::string broken;
  // What <tile> elements say: an animation's first frame, a collection's
  // image.
  struct Tile {
    // Both are -1 when the file does not give them; an entry without an image and without an
    // animation has no effect later.
    int64_t id = -1;
    int64_t firstFrame = -1;
    std::string image;
  };
  std::vector<Tile> tiles;
};

// One rectangle of a tile layer's data, decoded when the map is built.
struct Block {
  // The first line or path to blame when `decode` fails. That function refers to the parsed
  // document and not to this object, so blocks may be moved freely while the document stays in
  // place.
  std::string where;
  int64_t x = 0, y = 0;  // the block's first cell, in the file's coordinates
  // Taken from the file unchecked. For an infinite map checkMap bounds them, and for any other
  // buildMap compares them with the map's size; both happen before they are multiplied for
  // `decode`.
  int64_t width = 0, height = 0;
  // Decodes `cells` (width * height) ids into `gids`.
  std::function<bool(size_t cells, std::vector<uint32_t>& gids, std::string& error)> decode;
};

// How a layer is shown: its own visibility and opacity with those of the
// group layers around it applied (shown only when they all are, opacity
// multiplied), as a flattened layer keeps them.
struct LayerLook {
  bool visible = true;
  double opacity = 1.0;

  // The layer's own opacity is clamped before it is multiplied: a layer of 0.5 in a group of 0.5
  // gets 0.25, and one of 1.7 in the same group gets 0.5.
  LayerLook within(bool ownVisible, double ownOpacity) const {
    // Opacity beyond 0..1 is drawn as its nearest end, as the peer draws it.
    return {visible && ownVisible, opacity * std::min(1.0, std::max(0.0, ownOpacity))};
  }
};

// One tile layer with the look of its surrounding groups already applied. It has exactly one block
// in a finite map; in an infinite one it has a block for each chunk, possibly none.
struct TileLayerDesc {
  std::string where;
  std::string name;
  bool visible = true;
  double opacity = 1.0;
  std::vector<Block> blocks;
};

// An object of the "Groups" layer, in pixels that may be fractions. buildMap makes a map group of
// it only when it is a rectangle and has a type property; other objects are merely counted. The
// two property values stay texts, so that a bad one can be quoted with the object's place.
struct ObjectDesc {
  std::string where;
  double x = 0, y = 0, width = 0, height = 0;
  bool rectangle = true;
  bool hasType = false;
  std::string type, layer;  // the properties' texts
  bool hasLayer = false;
};

struct MapDesc {
  std::string orientation;
  int64_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
  bool infinite = false;
  std::vector<TilesetDesc> tilesets;
  std::vector<TileLayerDesc> layers;
  std::vector<ObjectDesc> groups;
  bool sawGroups = false;
  // Things that are not imported, counted for the note that buildMap writes.
  int64_t imageLayers = 0, otherObjects = 0, otherLayers = 0;
  // Set by checkMap: the rectangle of the file's cells that the map covers,
  // its number of layers and, for each tile layer of the file, the map layer
  // it fills (-1 - N for the solids of layer N).
  int64_t left = 0, top = 0, cellsWide = 0, cellsHigh = 0, layerCount = 0;
  bool ownLayerOnly = false;  // no tile layer in the file: one empty layer stands in
  std::vector<int64_t> target;
};

// ---- XML ----

struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  // Not owned: the nodes belong to XmlTree::nodes.
  std::vector<Node*> children;
  long line = 0;

  // Null tells an absent attribute from an empty one. get() gives up that difference and returns
  // an empty text for both.
  const std::string* attribute(const char* key) const {
    for (const auto& a : attributes)
      if (a.first == key) return &a.second;
    return nullptr;
  }
  std::string get(const char* key) const {
    const std::string* v = attribute(key);
    return v ? *v : std::string();
  }
  std::string where() const { return "line " + std::to_string(line); }
};

struct XmlTree {
  // Owns all nodes in one flat list, so freeing a deeply nested document needs no recursion. Each
  // node has its own allocation, which keeps its address fixed while the list grows; the parent
  // links, `open` and the decoding functions rely on that.
  std::vector<std::unique_ptr<Node>> nodes;
  // The elements that have started and not yet ended, outermost first.
  std::vector<Node*> open;
  Node* root = nullptr;
  XML_Parser parser = nullptr;
  bool entityDeclared = false;
  long entityLine = 0;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  XmlTree& t = *(XmlTree*)data;
  t.nodes.push_back(std::make_unique<Node>());
  Node* node = t.nodes.back().get();
  node->name = name;
  node->line = (long)XML_GetCurrentLineNumber(t.parser);
  // Expat passes names and values in turn and ends the array with a null pointer. They are copied
  // because the strings belong to the parser.
  for (const XML_Char** a = attributes; a[0]; a += 2) node->attributes.emplace_back(a[0], a[1]);
  // With nothing open the element is the root; otherwise it becomes a child of the innermost open
  // one. Children thus keep their file order, on which the numbering of layers depends.
  if (t.open.empty()) {
    if (!t.root) t.root = node;
  } else {
    t.open.back()->children.push_back(node);
  }
  t.open.push_back(node);
}

void XMLCALL onEnd(void* data, const XML_Char*) {
  XmlTree& t = *(XmlTree*)data;
  if (!t.open.empty()) t.open.pop_back();
}

// Expat may hand over one run of text in several pieces, so each is appended to what has arrived
// before.
void XMLCALL onText(void* data, const XML_Char* s, int len) {
  XmlTree& t = *(XmlTree*)data;
  // Only layer data carries text that matters.
  if (!t.open.empty() && (t.open.back()->name == "data" || t.open.back()->name == "chunk"))
    t.open.back()->text.append(s, (size_t)len);
}

// Parsing is stopped for good at the first entity declaration, so no entity that the document
// declares is expanded in its content. The line is kept here for the message that parseXml makes.
void XMLCALL onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
  XmlTree& t = *(XmlTree*)data;
  t.entityDeclared = true;
  t.entityLine = (long)XML_GetCurrentLineNumber(t.parser);
  XML_StopParser(t.parser, XML_FALSE);
}

bool parseXml(const std::string& text, XmlTree& tree, std::string& error) {
  // XML_Parse takes the length as an int.
  if (text.size() > (size_t)INT_MAX) return fail(error, "the file is too large");
  std::unique_ptr<std::remove_pointer<XML_Parser>::type, void (*)(XML_Parser)> parser(
      XML_ParserCreate("UTF-8"), XML_ParserFree);
  if (!parser) return fail(error, "the XML parser could not start");
  // The handlers get only the tree, and they need the parser for line numbers and for stopping it.
  tree.parser = parser.get();
  XML_SetUserData(parser.get(), &tree);
  XML_SetElementHandler(parser.get(), onStart, onEnd);
  XML_SetCharacterDataHandler(parser.get(), onText);
  XML_SetEntityDeclHandler(parser.get(), onEntityDecl);
  // External entities and parameter entities are never read.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  const XML_Status status = XML_Parse(parser.get(), text.data(), (int)text.size(), XML_TRUE);
  // Asked before the status: stopping the parser also makes XML_Parse fail, and its general
  // message would hide the real reason.
  if (tree.entityDeclared) {
    return fail(error, "line " + std::to_string(tree.entityLine) +
                           ": the document type declares entities, which are not read");
  }
  if (status != XML_STATUS_OK) {
    return fail(error, "line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                           ", column " + std::to_string(XML_GetCurrentColumnNumber(parser.get())) +
                           ": malformed XML (" + XML_ErrorString(XML_GetErrorCode(parser.get())) +
                           ")");
  }
  if (!tree.root) return fail(error, "the file holds no XML element");
  // The parser is freed when this function returns, while the tree lives on in the caller.
  tree.parser = nullptr;
  return true;
}

// An attribute read as a whole number; `fallback` when absent.
bool intAttribute(const Node& node, const char* key, int64_t fallback, int64_t& out,
                  std::string& error) {
  // Only an absent attribute takes the fallback. One that is present but empty or not a number is
  // an error, so a damaged file is not read with made-up values.
  const std::string* v = node.attribute(key);
  if (!v) {
    out = fallback;
    return true;
  }
  if (!parseInt(*v, out)) {
    return fail(error, node.where() + ": <" + node.name.substr(0, 40) + "> has " + key + "=" +
                           inQuotes(*v) + ", not a whole number");
  }
  return true;
}

// An absent attribute gives 0 and no error. A caller with another default has to ask for the
// attribute first, as lookXml does for opacity, whose default is 1.
bool numberAttribute(const Node& node, const char* key, double& out, std::string& error) {
  const std::string* v = node.attribute(key);
  if (!v) {
    out = 0;
    return true;
  }
  if (!parseNumber(*v, out)) {
    return fail(error, node.where() + ": <" + node.name.substr(0, 40) + "> has " + key + "=" +
                           inQuotes(*v) + ", not a number");
  }
  return true;
}

// The look of layer or group `node` inside `parent`.
bool lookXml(const Node& node, const LayerLook& parent, LayerLook& out, std::string& error) {
  double opacity = 1.0;
  if (node.attribute("opacity") && !numberAttribute(node, "opacity", opacity, error)) return false;
  // Only the text "0" hides a layer; an absent attribute or any other value shows it.
  out = parent.within(node.get("visible") != "0", opacity);
  return true;
}

// Serves both a <tileset> inside the map and the root of an external file. It does not touch
// firstGid, which the map alone states.
bool readTilesetXml(const Node& ts, TilesetDesc& d, std::string& error) {
  d.where = ts.where();
  d.name = ts.get("name");
  if (!intAttribute(ts, "tilewidth", 0, d.tileWidth, error) ||
      !intAttribute(ts, "tileheight", 0, d.tileHeight, error) ||
      !intAttribute(ts, "columns", -1, d.columns, error) ||
      !intAttribute(ts, "tilecount", -1, d.tileCount, error) ||
      !intAttribute(ts, "margin", 0, d.margin, error) ||
      !intAttribute(ts, "spacing", 0, d.spacing, error))
    return false;
  bool sawImage = false;
  for (const Node* child : ts.children) {
    if (child->name == "tileoffset") {
      if (!intAttribute(*child, "x", 0, d.offsetX, error) ||
          !intAttribute(*child, "y", 0, d.offsetY, error))
        return false;
    }
    if (child->name == "tile") {
      TilesetDesc::Tile t;
      if (!intAttribute(*child, "id", -1, t.id, error)) return false;
      for (const Node* part : child->children) {
        if (part->name == "image") t.image = part->get("source");
        if (part->name != "animation") continue;
        for (const Node* frame : part->children) {
          if (frame->name != "frame") continue;
          // Only the first frame is wanted, because an animated tile is drawn as that frame; the
          // loop ends after it.
          if (!intAttribute(*frame, "tileid", -1, t.firstFrame, error)) return false;
          break;
        }
      }
      d.tiles.push_back(t);
    }
    // The first <image> directly under the tileset is the sheet, and later ones are ignored.
    // Images inside <tile> elements were handled above and mark a collection.
    if (child->name != "image" || sawImage) continue;
    sawImage = true;
    d.image = child->get("source");
    d.transparent = child->get("trans");
    if (!intAttribute(*child, "width", -1, d.imageWidth, error) ||
        !intAttribute(*child, "height", -1, d.imageHeight, error))
      return false;
  }
  return true;
}

// For the place of a tileset read from the file `source` (none when null),
// the words that name that file, so that its faults point into it.
std::string externalIn(const std::string* source) {
  return source ? ", the tileset file " + inQuotes(*source) : std::string();
}

// Reads the tileset file `path` (XML or JSON by its name) into `d`.
bool readExternalTileset(const std::string& source, const std::string& where,
                         const ImportOptions& options, TilesetDesc& d, std::string& error);

// What can never open is said before any tileset is looked at: another
// orientation as soon as the map's element is read, and (checkMap, once the
// layers are described) a map beyond the editor's bounds.
bool checkOrientation(const MapDesc& map, std::string& error);
bool checkMap(MapDesc& map, const ImportOptions& options, std::string& error);

// The blocks of a tile layer's <data> (or of its <chunk>s).
bool readDataXml(const Node& layer, const Node& data, bool infinite, TileLayerDesc& out,
                 std::string& error) {
  const std::string encoding = data.get("encoding");
  Compression compression;
  if (!compressionNamed(data.get("compression"), compression)) {
    return fail(error, data.where() + ": layer " + inQuotes(out.name) + " uses the compression " +
                           inQuotes(data.get("compression")) + ", which is not read");
  }
  if (encoding != "" && encoding != "csv" && encoding != "base64") {
    return fail(error, data.where() + ": layer " + inQuotes(out.name) + " uses the encoding " +
                           inQuotes(encoding) + ", which is not read");
  }
  // The CSV and element decoders below take no compression, so a file that claims one would
  // otherwise be decoded as if it were plain.
  if (compression != Compression::NONE && encoding != "base64") {
    return fail(error, data.where() + ": layer " + inQuotes(out.name) +
                           " compresses data that is not base64");
  }
  // The functions capture `holder` by reference, which is sound because it is a node of the tree
  // and not a local object. They must not capture `b`, whose address changes when the list of
  // blocks grows or the layer is moved.
  const auto makeBlock = [&](const Node& holder, Block& b) {
    b.where = holder.where();
    if (encoding == "csv") {
      b.decode = [&holder](size_t cells, std::vector<uint32_t>& gids, std::string& e) {
        return decodeCsv(holder.text.data(), holder.text.size(), cells, gids, e);
      };
    } else if (encoding == "base64") {
      b.decode = [&holder, compression](size_t cells, std::vector<uint32_t>& gids, std::string& e) {
        return decodeBinary(holder.text.data(), holder.text.size(), compression, cells, gids, e);
      };
    } else {
      // Without an encoding each cell is a <tile> element. One without a gid attribute is an empty
      // cell, and the count is checked before each is stored, as in the CSV decoder.
      b.decode = [&holder](size_t cells, std::vector<uint32_t>& gids, std::string& e) {
        gids.clear();
        for (const Node* tile : holder.children) {
          if (tile->name != "tile") continue;
          if (gids.size() == cells) {
            return fail(e,
                        "the data holds more than the layer's " + std::to_string(cells) + " tiles");
          }
          int64_t gid = 0;
          if (!intAttribute(*tile, "gid", 0, gid, e)) return false;
          if (gid < 0 || gid > 0xffffffffLL) return fail(e, "a tile id is beyond 32 bits");
          gids.push_back((uint32_t)gid);
        }
        if (gids.size() != cells) {
          return fail(e, "the data holds " + std::to_string(gids.size()) +
                             " tiles, but the layer has " + std::to_string(cells) + " cells");
        }
        return true;
      };
    }
  };
  // In a finite map the layer's own size describes the block, and it starts at cell 0, 0. The
  // place is set back to the <layer> line, because that is where the size stands.
  if (!infinite) {
    int64_t w = 0, h = 0;
    if (!intAttribute(layer, "width", 0, w, error) || !intAttribute(layer, "height", 0, h, error))
      return false;
    out.blocks.emplace_back();
    Block& b = out.blocks.back();
    b.width = w;
    b.height = h;
    makeBlock(data, b);
    b.where = layer.where();
    return true;
  }
  // An infinite map may have a layer without any chunk; it gets no blocks and stays empty.
  for (const Node* chunk : data.children) {
    if (chunk->name != "chunk") continue;
    out.blocks.emplace_back();
    Block& b = out.blocks.back();
    if (!intAttribute(*chunk, "x", 0, b.x, error) || !intAttribute(*chunk, "y", 0, b.y, error) ||
        !intAttribute(*chunk, "width", 0, b.width, error) ||
        !intAttribute(*chunk, "height", 0, b.height, error))
      return false;
    makeBlock(*chunk, b);
  }
  return true;
}

bool readObjectsXml(const Node& group, MapDesc& map, std::string& error) {
  for (const Node* o : group.children) {
    if (o->name != "object") continue;
    ObjectDesc d;
    d.where = o->where();
    if (!numberAttribute(*o, "x", d.x, error) || !numberAttribute(*o, "y", d.y, error) ||
        !numberAttribute(*o, "width", d.width, error) ||
        !numberAttribute(*o, "height", d.height, error))
      return false;
    // An object with a gid is a placed tile, not a rectangle.
    if (o->attribute("gid")) d.rectangle = false;
    for (const Node* c : o->children) {
      if (c->name == "ellipse" || c->name == "point" || c->name == "polygon" ||
          c->name == "polyline" || c->name == "text")
        d.rectangle = false;
      if (c->name != "properties") continue;
      for (const Node* p : c->children) {
        if (p->name != "property") continue;
        const std::string name = p->get("name");
        // If a property name occurs twice, the last one counts.
        if (name == "type") d.hasType = true, d.type = p->get("value");
        if (name == "layer") d.hasLayer = true, d.layer = p->get("value");
      }
    }
    map.groups.push_back(d);
  }
  return true;
}

// Walks the layers depth first and flattens groups away, so map.layers holds the tile layers in
// document order. `look` carries the visibility and opacity gathered from the groups above, and
// the map element itself has depth 0. With a limit of 64, the 65th group inside another is
// refused, which bounds the recursion.
bool readLayersXml(const Node& parent, const LayerLook& look, int depth, MapDesc& map,
                   std::string& error) {
  if (depth > kMaxDepth) {
    return fail(error, parent.where() + ": group layers nest more than " +
                           std::to_string(kMaxDepth) + " deep");
  }
  for (const Node* n : parent.children) {
    if (n->name == "layer") {
      TileLayerDesc layer;
      layer.where = n->where();
      layer.name = n->get("name");
      LayerLook own;
      if (!lookXml(*n, look, own, error)) return false;
      layer.visible = own.visible;
      layer.opacity = own.opacity;
      const Node* data = nullptr;
      for (const Node* c : n->children)
        if (c->name == "data") data = c;
      if (!data)
        return fail(error, n->where() + ": layer " + inQuotes(layer.name) + " has no data");
      if (!readDataXml(*n, *data, map.infinite, layer, error)) return false;
      map.layers.push_back(std::move(layer));
    } else if (n->name == "group") {
      LayerLook inner;
      if (!lookXml(*n, look, inner, error) || !readLayersXml(*n, inner, depth + 1, map, error))
        return false;
    } else if (n->name == "objectgroup") {
      size_t objects = 0;
      for (const Node* c : n->children) objects += c->name == "object";
      // The name decides, at any depth of nesting. Object layers of other names only add to the
      // count of things not read.
      if (n->get("name") == "Groups") {
        map.sawGroups = true;
        if (!readObjectsXml(*n, map, error)) return false;
      } else {
        map.otherObjects += (int64_t)objects;
      }
    } else if (n->name == "imagelayer") {
      map.imageLayers++;
    }
  }
  return true;
}

// `tree` belongs to the caller because the blocks in `map` keep pointing into it after this
// function has returned.
bool readMapXml(const std::string& text, const ImportOptions& options, XmlTree& tree, MapDesc& map,
                std::string& error) {
  if (!parseXml(text, tree, error)) return false;
  const Node& root = *tree.root;
  if (root.name != "map") {
    return fail(error,
                root.where() + ": the file holds <" + root.name.substr(0, 40) + ">, not a <map>");
  }
  map.orientation = root.get("orientation");
  if (!checkOrientation(map, error)) return false;
  int64_t infinite = 0;
  if (!intAttribute(root, "width", 0, map.width, error) ||
      !intAttribute(root, "height", 0, map.height, error) ||
      !intAttribute(root, "tilewidth", 0, map.tileWidth, error) ||
      !intAttribute(root, "tileheight", 0, map.tileHeight, error) ||
      !intAttribute(root, "infinite", 0, infinite, error))
    return false;
  // Has to be known before the layers are read, since it decides whether their data is one block
  // or a set of chunks.
  map.infinite = infinite != 0;
  if (!readLayersXml(root, LayerLook(), 0, map, error) || !checkMap(map, options, error))
    return false;
  for (const Node* n : root.children) {
    if (n->name != "tileset") continue;
    TilesetDesc d;
    if (!intAttribute(*n, "firstgid", 0, d.firstGid, error)) return false;
    const std::string* source = n->attribute("source");
    if (source) {
      // An unreadable tileset file puts its reason into `broken` and reading goes on. Whether that
      // matters is only known once buildMap has seen which tilesets the cells use.
      if (!readExternalTileset(*source, n->where(), options, d, d.broken)) d.source = *source;
    } else if (!readTilesetXml(*n, d, error)) {
      return false;
    } else {
      d.imageFolder = options.folder;
    }
    // For an external tileset the reader has set a line of the other file, which would mislead in
    // a message about this map.
    d.where = n->where() + externalIn(source);
    map.tilesets.push_back(d);
  }
  return true;
}

// ---- JSON ----

bool parseJson(const std::string& text, Json& out, std::string& error) {
  try {
    out = Json::parse(text);
  } catch (const Json::exception& e) {
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    // The library puts a tag in square brackets in front of its messages. It is cut off when
    // present, and the part that describes the fault is kept.
    if (what.compare(0, 1, "[") == 0 && bracket != std::string::npos)
      what = what.substr(bracket + 2);
    return fail(error, "malformed JSON: " + what);
  }
  if (!out.is_object()) return fail(error, "the file holds no JSON object");
  return true;
}

// Returns null for a missing key and also when `object` is no JSON object, so callers may ask any
// value. The pointer is good only while the document is unchanged.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool jsonInt(const Json& object, const char* key, const std::string& where, int64_t fallback,
             int64_t& out, std::string& error) {
  const Json* v = member(object, key);
  // An explicit null counts as absent here, as in the number and string readers below.
  if (!v || v->is_null()) {
    out = fallback;
    return true;
  }
  if (v->is_number_integer()) {
    // The library keeps non-negative integers as unsigned, so a value above INT64_MAX would turn
    // negative in the conversion. A number such as 3.0 is a floating value to the library and is
    // refused below.
    if (v->is_number_unsigned() && v->get<uint64_t>() > (uint64_t)INT64_MAX)
      return fail(error, where + ": \"" + key + "\" is out of range");
    out = v->get<int64_t>();
    return true;
  }
  return fail(error, where + ": \"" + key + "\" is not a whole number");
}

// As in its XML counterpart, absence gives 0, so a caller with another default must look for the
// key first.
bool jsonNumber(const Json& object, const char* key, const std::string& where, double& out,
                std::string& error) {
  const Json* v = member(object, key);
  if (!v || v->is_null()) {
    out = 0;
    return true;
  }
  if (!v->is_number()) return fail(error, where + ": \"" + key + "\" is not a number");
  out = v->get<double>();
  if (!std::isfinite(out)) return fail(error, where + ": \"" + key + "\" is not a number");
  return true;
}

bool jsonString(const Json& object, const char* key, const std::string& where, std::string& out,
                std::string& error) {
  const Json* v = member(object, key);
  out.clear();
  if (!v || v->is_null()) return true;
  if (!v->is_string()) return fail(error, where + ": \"" + key + "\" is not text");
  out = v->get<std::string>();
  return true;
}

// Does not fail: a value of the wrong type is treated like a missing one. The result is true in
// every case, and the callers ignore it.
bool jsonBool(const Json& object, const char* key, bool fallback, bool& out) {
  const Json* v = member(object, key);
  out = v && v->is_boolean() ? v->get<bool>() : fallback;
  return true;
}

bool readTilesetJson(const Json& ts, const std::string& where, TilesetDesc& d, std::string& error) {
  if (!ts.is_object()) return fail(error, where + ": the tileset is not a JSON object");
  d.where = where;
  if (const Json* offset = member(ts, "tileoffset")) {
    if (!jsonInt(*offset, "x", where + " tileoffset", 0, d.offsetX, error) ||
        !jsonInt(*offset, "y", where + " tileoffset", 0, d.offsetY, error))
      return false;
  }
  if (const Json* tiles = member(ts, "tiles")) {
    if (!tiles->is_array()) return fail(error, where + ": \"tiles\" is not an array");
    for (size_t i = 0; i < tiles->size(); i++) {
      const Json& tile = (*tiles)[i];
      const std::string at = where + " tiles[" + std::to_string(i) + "]";
      TilesetDesc::Tile t;
      if (!jsonInt(tile, "id", at, -1, t.id, error) ||
          !jsonString(tile, "image", at, t.image, error))
        return false;
      const Json* animation = member(tile, "animation");
      // An empty or malformed animation leaves firstFrame at -1, which means that the tile is
      // drawn as itself.
      if (animation && animation->is_array() && !animation->empty() &&
          !jsonInt((*animation)[0], "tileid", at + " animation", -1, t.firstFrame, error))
        return false;
      d.tiles.push_back(t);
    }
  }
  // The chain stops at the first member that fails, and that reader's message is the one reported.
  return jsonString(ts, "name", where, d.name, error) &&
         jsonString(ts, "transparentcolor", where, d.transparent, error) &&
         jsonInt(ts, "tilewidth", where, 0, d.tileWidth, error) &&
         jsonInt(ts, "tileheight", where, 0, d.tileHeight, error) &&
         jsonInt(ts, "columns", where, -1, d.columns, error) &&
         jsonInt(ts, "tilecount", where, -1, d.tileCount, error) &&
         jsonInt(ts, "margin", where, 0, d.margin, error) &&
         jsonInt(ts, "spacing", where, 0, d.spacing, error) &&
         jsonString(ts, "image", where, d.image, error) &&
         jsonInt(ts, "imagewidth", where, -1, d.imageWidth, error) &&
         jsonInt(ts, "imageheight", where, -1, d.imageHeight, error);
}

// A tile layer's "data" (or a chunk's) into a block.
bool jsonBlock(const Json& holder, const std::string& where, const std::string& encoding,
               Compression compression, Block& b, std::string& error) {
  b.where = where;
  const Json* data = member(holder, "data");
  if (!data) return fail(error, where + ": the layer has no \"data\"");
  if (encoding == "base64") {
    if (!data->is_string()) return fail(error, where + ": base64 \"data\" is not text");
    // The text can be large, so the block keeps a pointer into the document instead of a copy. The
    // document must neither change nor be destroyed before decoding.
    const std::string* text = &data->get_ref<const std::string&>();
    b.decode = [text, compression](size_t cells, std::vector<uint32_t>& gids, std::string& e) {
      return decodeBinary(text->data(), text->size(), compression, cells, gids, e);
    };
    return true;
  }
  // Reached for "csv" as well as for no encoding: in JSON both mean a plain array of numbers.
  if (!data->is_array()) return fail(error, where + ": \"data\" is not an array");
  b.decode = [data](size_t cells, std::vector<uint32_t>& gids, std::string& e) {
    // The size is compared first, so the loop below can index the array without further checks.
    if (data->size() != cells) {
      return fail(e, "the data holds " + std::to_string(data->size()) +
                         " tiles, but the layer has " + std::to_string(cells) + " cells");
    }
    gids.resize(cells);
    for (size_t i = 0; i < cells; i++) {
      const Json& v = (*data)[i];
      // Parsed non-negative integers have the unsigned type, so this one test refuses negative,
      // fractional and non-numeric entries alike.
      if (!v.is_number_unsigned() || v.get<uint64_t>() > 0xffffffffu)
        return fail(e, "entry " + std::to_string(i) + " of the data is not a tile id");
      gids[i] = (uint32_t)v.get<uint64_t>();
    }
    return true;
  };
  return true;
}

// The look of layer or group `l` inside `parent`.
bool lookJson(const Json& l, const std::string& where, const LayerLook& parent, LayerLook& out,
              std::string& error) {
  bool visible = true;
  double opacity = 1.0;
  jsonBool(l, "visible", true, visible);
  if (member(l, "opacity") && !jsonNumber(l, "opacity", where, opacity, error)) return false;
  out = parent.within(visible, opacity);
  return true;
}

// The JSON twin of readLayersXml, with the same flattening and depth limit. JSON values have no
// line numbers, so `path` builds the place for messages; a nested layer reads like layers[1]
// "Deco".layers[0] "Trees".
bool readLayersJson(const Json& parent, const std::string& path, const LayerLook& look, int depth,
                    MapDesc& map, std::string& error) {
  if (depth > kMaxDepth) {
    return fail(error,
                path + ": group layers nest more than " + std::to_string(kMaxDepth) + " deep");
  }
  const Json* layers = member(parent, "layers");
  // A map or group without the key simply has no layers. If the whole map has none, checkMap
  // supplies one.
  if (!layers) return true;
  if (!layers->is_array()) return fail(error, path + "layers: not an array");
  for (size_t i = 0; i < layers->size(); i++) {
    const Json& l = (*layers)[i];
    std::string where = path + "layers[" + std::to_string(i) + "]";
    if (!l.is_object()) return fail(error, where + ": not a JSON object");
    std::string type, name;
    if (!jsonString(l, "type", where, type, error) || !jsonString(l, "name", where, name, error))
      return false;
    where += " " + inQuotes(name);
    if (type == "tilelayer") {
      TileLayerDesc layer;
      layer.where = where;
      layer.name = name;
      LayerLook own;
      if (!lookJson(l, where, look, own, error)) return false;
      layer.visible = own.visible;
      layer.opacity = own.opacity;
      std::string encoding, compressionName;
      if (!jsonString(l, "encoding", where, encoding, error) ||
          !jsonString(l, "compression", where, compressionName, error))
        return false;
      Compression compression;
      if (!compressionNamed(compressionName, compression)) {
        return fail(error,
                    where + ": the compression " + inQuotes(compressionName) + " is not read");
      }
      if (encoding != "" && encoding != "csv" && encoding != "base64")
        return fail(error, where + ": the encoding " + inQuotes(encoding) + " is not read");
      if (compression != Compression::NONE && encoding != "base64")
        return fail(error, where + ": compressed data must be base64");
      // A finite map must carry "data" in the layer itself, which jsonBlock insists on; in an
      // infinite one the chunks carry it and may be missing altogether.
      if (!map.infinite) {
        layer.blocks.emplace_back();
        Block& b = layer.blocks.back();
        if (!jsonInt(l, "width", where, 0, b.width, error) ||
            !jsonInt(l, "height", where, 0, b.height, error) ||
            !jsonBlock(l, where, encoding, compression, b, error))
          return false;
      } else {
        const Json* chunks = member(l, "chunks");
        if (chunks && !chunks->is_array())
          return fail(error, where + ": \"chunks\" is not an array");
        for (size_t c = 0; chunks && c < chunks->size(); c++) {
          const Json& chunk = (*chunks)[c];
          const std::string at = where + " chunks[" + std::to_string(c) + "]";
          if (!chunk.is_object()) return fail(error, at + ": not a JSON object");
          layer.blocks.emplace_back();
          Block& b = layer.blocks.back();
          if (!jsonInt(chunk, "x", at, 0, b.x, error) || !jsonInt(chunk, "y", at, 0, b.y, error) ||
              !jsonInt(chunk, "width", at, 0, b.width, error) ||
              !jsonInt(chunk, "height", at, 0, b.height, error) ||
              !jsonBlock(chunk, at, encoding, compression, b, error))
            return false;
        }
      }
      map.layers.push_back(std::move(layer));
    } else if (type == "group") {
      LayerLook inner;
      if (!lookJson(l, where, look, inner, error) ||
          !readLayersJson(l, where + ".", inner, depth + 1, map, error))
        return false;
    } else if (type == "objectgroup") {
      const Json* objects = member(l, "objects");
      if (objects && !objects->is_array())
        return fail(error, where + ": \"objects\" is not an array");
      const size_t count = objects ? objects->size() : 0;
      if (name != "Groups") {
        map.otherObjects += (int64_t)count;
        continue;
      }
      map.sawGroups = true;
      for (size_t k = 0; k < count; k++) {
        const Json& o = (*objects)[k];
        ObjectDesc d;
        d.where = where + " objects[" + std::to_string(k) + "]";
        if (!o.is_object()) return fail(error, d.where + ": not a JSON object");
        if (!jsonNumber(o, "x", d.where, d.x, error) || !jsonNumber(o, "y", d.where, d.y, error) ||
            !jsonNumber(o, "width", d.where, d.width, error) ||
            !jsonNumber(o, "height", d.where, d.height, error))
          return false;
        // These two are flags, so a value of false leaves the object a rectangle. For the shapes
        // in the next loop the mere presence of the key is enough.
        for (const char* shape : {"ellipse", "point"}) {
          const Json* v = member(o, shape);
          if (v && v->is_boolean() && v->get<bool>()) d.rectangle = false;
        }
        for (const char* shape : {"polygon", "polyline", "text", "gid"})
          if (member(o, shape)) d.rectangle = false;
        const Json* properties = member(o, "properties");
        if (properties && properties->is_array()) {
          for (const Json& p : *properties) {
            const Json* pn = member(p, "name");
            const Json* pv = member(p, "value");
            if (!pn || !pn->is_string() || !pv) continue;
            std::string value;
            // Numbers are turned back into text so that buildMap can parse the values of both
            // formats in the same way. Fractions, booleans and other kinds become "?", which fails
            // there as not a number if the property is used.
            if (pv->is_number_integer())
              value = pv->dump();
            else if (pv->is_string())
              value = pv->get<std::string>();
            else
              value = "?";
            if (*pn == "type") d.hasType = true, d.type = value;
            if (*pn == "layer") d.hasLayer = true, d.layer = value;
          }
        }
        map.groups.push_back(d);
      }
    } else if (type == "imagelayer") {
      map.imageLayers++;
    } else {
      // An unknown or missing type does not refuse the map; the layer is counted and named in the
      // note.
      map.otherLayers++;
    }
  }
  return true;
}

bool readMapJson(const std::string& text, const ImportOptions& options, Json& doc, MapDesc& map,
                 std::string& error) {
  if (!parseJson(text, doc, error)) return false;
  const std::string where = "the map";
  std::string type;
  if (!jsonString(doc, "type", where, type, error)) return false;
  // A file without "type" is tried as a map, while one that names another kind, such as a tileset,
  // is refused with that name.
  if (!type.empty() && type != "map")
    return fail(error, "the file holds a " + inQuotes(type) + ", not a map");
  // The orientation is checked before the sizes are read, so a map of another kind is refused for
  // that reason and not for some detail of its sizes.
  if (!jsonString(doc, "orientation", where, map.orientation, error) ||
      !checkOrientation(map, error) || !jsonInt(doc, "width", where, 0, map.width, error) ||
      !jsonInt(doc, "height", where, 0, map.height, error) ||
      !jsonInt(doc, "tilewidth", where, 0, map.tileWidth, error) ||
      !jsonInt(doc, "tileheight", where, 0, map.tileHeight, error))
    return false;
  // Set before the layers are read, because it decides between "data" and "chunks".
  jsonBool(doc, "infinite", false, map.infinite);
  if (!readLayersJson(doc, "", LayerLook(), 0, map, error) || !checkMap(map, options, error))
    return false;
  const Json* tilesets = member(doc, "tilesets");
  if (tilesets && !tilesets->is_array()) return fail(error, "\"tilesets\" is not an array");
  for (size_t i = 0; tilesets && i < tilesets->size(); i++) {
    const Json& ts = (*tilesets)[i];
    const std::string at = "tilesets[" + std::to_string(i) + "]";
    TilesetDesc d;
    if (!ts.is_object()) return fail(error, at + ": not a JSON object");
    if (!jsonInt(ts, "firstgid", at, 0, d.firstGid, error)) return false;
    const Json* source = member(ts, "source");
    if (source) {
      if (!source->is_string()) return fail(error, at + ": \"source\" is not text");
      // As in the XML reader, a failure is stored in `broken` and does not end the import here.
      if (!readExternalTileset(source->get<std::string>(), at, options, d, d.broken))
        d.source = source->get<std::string>();
    } else if (!readTilesetJson(ts, at, d, error)) {
      return false;
    } else {
      d.imageFolder = options.folder;
    }
    d.where = at + externalIn(source ? &source->get_ref<const std::string&>() : nullptr);
    map.tilesets.push_back(d);
  }
  return true;
}

bool readExternalTileset(const std::string& source, const std::string& where,
                         const ImportOptions& options, TilesetDesc& d, std::string& error) {
  const std::string label = where + ": the tileset file " + inQuotes(source);
  if (!options.readFile) return fail(error, label + " cannot be read here");
  const bool absolute = !source.empty() && source[0] == '/';
  // A relative name is taken from the map's folder, an absolute one as it stands. With no folder
  // the name is relative to the working directory.
  const std::string path =
      absolute || options.folder.empty() ? source : options.folder + "/" + source;
  std::string text;
  if (source.empty() || !options.readFile(path, text))
    return fail(error, label + " cannot be read");
  const std::string ext = lowerExtension(source);
  std::string inner;
  // The first id comes from the map, not from the tileset file. The guard object puts it back on
  // every way out, failures included, whatever the readers do to `d`.
  const int64_t firstGid = d.firstGid;
  struct KeepFirstGid {
    TilesetDesc& d;
    int64_t firstGid;
    ~KeepFirstGid() { d.firstGid = firstGid; }
  } keep{d, firstGid};
  // The name decides the format, and any ending other than these two is read as XML.
  if (ext == "tsj" || ext == "json") {
    Json doc;
    if (!parseJson(text, doc, inner) || !readTilesetJson(doc, "the tileset", d, inner))
      return fail(error, label + ": " + inner);
  } else {
    XmlTree tree;
    if (!parseXml(text, tree, inner)) return fail(error, label + ": " + inner);
    if (tree.root->name != "tileset") return fail(error, label + " holds no <tileset>");
    if (!readTilesetXml(*tree.root, d, inner)) return fail(error, label + ": " + inner);
  }
  d.firstGid = firstGid;
  d.source = source;
  const size_t slash = path.find_last_of('/');
  // The image path inside the tileset file is relative to that file, so "maps/sets/a.tsx" gives
  // "maps/sets". For a file directly under the root the slash itself is kept, since an empty
  // folder would mean a relative path.
  d.imageFolder = slash == std::string::npos ? std::string() : path.substr(0, slash ? slash : 1);
  return true;
}

// ---- From the description to the map ----

struct Tileset {
  // Points into MapDesc::tilesets, which must not grow or be destroyed while this is in use.
  const TilesetDesc* desc;
  size_t index;  // among the map's tilesets, in file order
  // As a sheet of the tiles folder:
  size_t sheet = 0;
  // This grid and the sheet's grid below can differ, for example when the sheet has gained columns
  // since the map was written. buildMap converts from one to the other.
  int64_t columns = 0;    // of the tileset's own grid
  int64_t tileCount = 0;  // ids 0 to tileCount - 1
  int64_t sheetColumns = 0, sheetRows = 0;
  std::string sheetName;
};

// "Solids N" as N, or -1.
int64_t solidsLayerOf(const TileLayerDesc& layer) {
  // The counterpart of the layers that exportMap writes. A visible "Solids 2" remains an ordinary
  // layer, so a layer that merely has such a name is not swallowed while it is shown.
  if (layer.visible || layer.name.compare(0, 7, "Solids ") != 0) return -1;
  int64_t n = -1;
  // A name that ends after the space fails in parseInt, so name[7] is read only when it exists.
  // parseInt would accept a sign, which the export does not write.
  if (!parseInt(layer.name.substr(7), n) || n < 0 || layer.name[7] == '+' || layer.name[7] == '-')
    return -1;
  return n;
}

std::string tilesetLabel(const TilesetDesc& d) { return d.where + ": tileset " + inQuotes(d.name); }

// The map's tilesets in order of their first ids, which must be valid and
// distinct.
bool orderTilesets(const MapDesc& map, std::vector<Tileset>& out, std::string& error) {
  // A cell keeps its tileset's index in 16 bits, so a larger index would not survive the cast in
  // buildMap.
  if (map.tilesets.size() > (size_t)kMaxTileNumber)
    return fail(error, "the map has more than " + std::to_string(kMaxTileNumber) + " tilesets");
  for (size_t i = 0; i < map.tilesets.size(); i++) {
    const TilesetDesc& d = map.tilesets[i];
    // Id 0 is the empty cell, so no tileset may start there. The upper bound keeps first ids
    // within 28 bits, clear of the top four bits of a gid.
    if (d.firstGid < 1 || d.firstGid > 0x0fffffff)
      return fail(error, tilesetLabel(d) + " has the first id " + std::to_string(d.firstGid));
    Tileset t;
    t.desc = &d;
    t.index = i;
    out.push_back(t);
  }
  // buildMap finds a tile's tileset by binary search, which needs this order. It also brings equal
  // first ids next to each other for the check below.
  std::sort(out.begin(), out.end(),
            [](const Tileset& a, const Tileset& b) { return a.desc->firstGid < b.desc->firstGid; });
  for (size_t i = 1; i < out.size(); i++) {
    if (out[i].desc->firstGid == out[i - 1].desc->firstGid) {
      return fail(error, out[i].desc->where + ": two tilesets start at the id " +
                             std::to_string(out[i].desc->firstGid));
    }
  }
  return true;
}

// The path the program opens for the tileset's image.
std::string imagePath(const TilesetDesc& d) {
  const bool absolute = !d.image.empty() && d.image[0] == '/';
  return absolute || d.imageFolder.empty() ? d.image : d.imageFolder + "/" + d.image;
}

// Fills in `t` as a sheet of the tiles folder: the tileset names a sheet's
// file, has the map's tile size, no margin, spacing or offset (as our own
// export writes it). False with the reason otherwise.
bool folderSheetFor(const TilesetDesc& d, const ImportOptions& options, int64_t T, Tileset& t,
                    std::string& error) {
  const std::string label = tilesetLabel(d);
  if (d.tileWidth != T || d.tileHeight != T) {
    return fail(error, label + " has " + std::to_string(d.tileWidth) + " x " +
                           std::to_string(d.tileHeight) + "-pixel tiles, but the map's are " +
                           std::to_string(T) + " x " + std::to_string(T));
  }
  if (d.margin != 0 || d.spacing != 0) {
    return fail(error,
                label + " has a margin or spacing between its tiles, which tile sheets do not");
  }
  if (d.offsetX != 0 || d.offsetY != 0)
    return fail(error, label + " shifts its tiles, which tile sheets do not");
  if (d.image.empty()) return fail(error, label + " has no single image");
  const std::string file = baseName(d.image);
  // The number of sheets stands for "not found". If several sheets share the file name, the last
  // one is taken.
  size_t sheet = options.sheets.size();
  for (size_t s = 0; s < options.sheets.size(); s++)
    if (options.sheets[s].name == file) sheet = s;
  if (sheet == options.sheets.size()) {
    return fail(error, label + ": its image " + inQuotes(file) +
                           " is not a tile sheet of the tiles folder");
  }
  const SheetFile& sf = options.sheets[sheet];
  // An equal file name is not enough, since another folder may hold a different picture of that
  // name. The comparison is skipped when there is no callback or the sheet's path is unknown.
  if (options.sameFile && !sf.path.empty() && !options.sameFile(imagePath(d), sf.path)) {
    return fail(error, label + ": its image " + inQuotes(d.image) +
                           " is not the tile sheet of that name in the tiles folder");
  }
  if (sf.width < 1 || sf.height < 1)
    return fail(error, label + ": the tile sheet " + inQuotes(file) + " could not be read");
  t.sheet = sheet;
  t.sheetColumns = sf.width / T;
  t.sheetRows = sf.height / T;
  t.sheetName = file;
  const int64_t imageWidth = d.imageWidth >= 0 ? d.imageWidth : sf.width;
  const int64_t imageHeight = d.imageHeight >= 0 ? d.imageHeight : sf.height;
  // What the tileset declares comes first, then the declared image size, then the real sheet. An
  // image 130 pixels wide with 32-pixel tiles gives 4 columns.
  t.columns = d.columns >= 0 ? d.columns : imageWidth / T;
  t.tileCount = d.tileCount >= 0 ? d.tileCount : t.columns * (imageHeight / T);
  // Keeps buildMap from dividing by zero: without columns the tile count is at most 0, so each id
  // is refused there before the division.
  if (t.columns < 1 && t.tileCount > 0) return fail(error, label + " has tiles but no columns");
  return true;
}

// Parses "#rrggbb" or "rrggbb"; false for anything else.
bool parseColour(std::string text, uint8_t rgb[3]) {
  if (!text.empty() && text[0] == '#') text = text.substr(1);
  if (text.size() != 6) return false;
  for (int i = 0; i < 3; i++) {
    int v = 0;
    for (int k = 0; k < 2; k++) {
      const char c = (char)std::tolower((unsigned char)text[(size_t)(2 * i + k)]);
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      // Two digits make one channel: "ff" gives 15 * 16 + 15 = 255. A fault in a later digit can
      // leave rgb partly filled, so it counts only when the result is true.
      v = v * 16 + digit;
    }
    rgb[i] = (uint8_t)v;
  }
  return true;
}

// A collection of images (one per tile) as one sheet: each image opened, and
// its place in one image that packs them in rows of kCollectionColumns cells
// of the largest tile's size.
constexpr int64_t kCollectionColumns = 8;
// Bounds the packed picture, and with it the coordinates that are narrowed to 32 bits below.
constexpr int64_t kMaxPackedSide = 16384;

bool collectionFor(const TilesetDesc& d, const ImportOptions& options, formats::MapSheet& out,
                   std::string& error) {
  const std::string label = tilesetLabel(d);
  int64_t count = 0;
  // Ids may have gaps, so the sheet reaches to the highest id and not to the number of images: the
  // ids 0, 1 and 5 give 6 places. Places without an image keep a default rectangle and an empty
  // path.
  for (const TilesetDesc::Tile& t : d.tiles) {
    if (t.image.empty()) continue;
    if (t.id < 0 || t.id > kMaxTileNumber)
      return fail(error, label + " has a tile with the id " + std::to_string(t.id));
    count = std::max(count, t.id + 1);
  }
  if (count == 0) return fail(error, label + " has no image");
  out.tileImages.assign((size_t)count, std::string());
  std::vector<formats::TileRect>& rects = out.geometry.rects;
  rects.assign((size_t)count, formats::TileRect());
  int64_t cellW = 0, cellH = 0;
  for (const TilesetDesc::Tile& t : d.tiles) {
    if (t.image.empty()) continue;
    // imagePath works on a description, so a copy with the tile's own image gets the same folder
    // rules as a sheet image.
    TilesetDesc one = d;
    one.image = t.image;
    const std::string path = imagePath(one);
    int32_t w = 0, h = 0;
    if (!options.imageSize || !options.imageSize(path, w, h)) {
      return fail(error, label + ": the image " + inQuotes(path) + " of its tile " +
                             std::to_string(t.id) + " cannot be read");
    }
    out.tileImages[(size_t)t.id] = path;
    rects[(size_t)t.id].w = w;
    rects[(size_t)t.id].h = h;
    cellW = std::max<int64_t>(cellW, w);
    cellH = std::max<int64_t>(cellH, h);
  }
  // Ten places make 8 columns and (10 + 7) / 8 = 2 rows; fewer than eight make a single row of
  // just that many columns.
  const int64_t columns = std::min(count, kCollectionColumns);
  const int64_t rows = (count + columns - 1) / columns;
  if (columns * cellW > kMaxPackedSide || rows * cellH > kMaxPackedSide) {
    return fail(error, label + ": its " + std::to_string(count) +
                           " images do not fit one picture of " + std::to_string(kMaxPackedSide) +
                           " pixels a side");
  }
  for (int64_t id = 0; id < count; id++) {
    // Each image sits in the top left corner of its cell, whatever its own size. With 8 columns,
    // id 9 lands in the second column of the second row.
    rects[(size_t)id].x = (int32_t)(id % columns * cellW);
    rects[(size_t)id].y = (int32_t)(id / columns * cellH);
  }
  out.geometry.columns = (int32_t)columns;
  out.geometry.rows = (int32_t)rows;
  out.geometry.tileWidth = (int32_t)cellW;
  out.geometry.tileHeight = (int32_t)cellH;
  return true;
}

// The tileset as a sheet of the map, as the file describes it; for a used
// one its image is opened and the grid cut from its real size.
bool mapSheetFor(const TilesetDesc& d, bool used, const ImportOptions& options,
                 formats::MapSheet& out, std::string& error) {
  const std::string label = tilesetLabel(d);
  out = formats::MapSheet();
  out.name = d.name;
  out.image = d.image.empty() ? std::string() : imagePath(d);
  out.imageAsRead = d.image;
  out.source = d.source;
  out.firstGid = d.firstGid;
  out.declaredColumns = d.columns;
  out.declaredTileCount = d.tileCount;
  out.used = used;
  out.hasTransparent = parseColour(d.transparent, out.transparent);
  // A tileset no tile layer uses is read as far as it can be, to paint with,
  // but what is wrong with it does not refuse the map.
  if (!used) {
    // The same function runs again as if the tileset were used, and its error is thrown away. On
    // failure only the geometry and the images are cleared; the names and the declared values
    // stay. `used` has to be reset afterwards because the inner call sets it to true.
    std::string ignored;
    if (!d.broken.empty() || !mapSheetFor(d, true, options, out, ignored)) {
      out.geometry = formats::SheetGeometry();
      out.tileImages.clear();
    }
    out.used = false;
    return true;
  }
  constexpr int64_t kMaxPixels = 1 << 20;
  // These bounds come before the casts to 32 bits below, which would otherwise change a large
  // value silently.
  if (d.tileWidth < 1 || d.tileHeight < 1 || d.tileWidth > kMaxPixels ||
      d.tileHeight > kMaxPixels) {
    return fail(error, label + " has " + std::to_string(d.tileWidth) + " x " +
                           std::to_string(d.tileHeight) + "-pixel tiles");
  }
  if (d.margin < 0 || d.spacing < 0 || d.margin > kMaxPixels || d.spacing > kMaxPixels)
    return fail(error, label + " has a margin or spacing out of range");
  if (std::llabs(d.offsetX) > kMaxPixels || std::llabs(d.offsetY) > kMaxPixels)
    return fail(error, label + " shifts its tiles out of range");
  int32_t width = 0, height = 0;
  if (!d.image.empty()) {
    // A used tileset whose image cannot be read keeps its tiles, which are
    // not drawn (as the peer tools leave them out); the map's note says so.
    if (!options.imageSize || !options.imageSize(out.image, width, height)) return true;
    out.geometry =
        formats::SheetGeometry::tileset(width, height, (int32_t)d.tileWidth, (int32_t)d.tileHeight,
                                        (int32_t)d.margin, (int32_t)d.spacing);
  } else if (!collectionFor(d, options, out, error)) {
    return false;
  }
  // Reached only when the geometry is known; a used sheet whose image could not be read has
  // already returned without one.
  out.geometry.offsetX = (int32_t)d.offsetX;
  out.geometry.offsetY = (int32_t)d.offsetY;
  // Animated tiles are drawn as their first frame.
  const int64_t count = out.geometry.count();
  for (const TilesetDesc::Tile& t : d.tiles) {
    // Frames outside the sheet and tiles whose first frame is themselves need no entry, so such
    // tiles are drawn unchanged.
    if (t.id < 0 || t.id >= count || t.firstFrame < 0 || t.firstFrame >= count ||
        t.firstFrame == t.id)
      continue;
    // The list maps each tile to the one drawn for it and is only as long as needed. If tile 5
    // starts with frame 9 and the list is empty, it is filled with 0 to 5 and entry 5 then becomes
    // 9.
    std::vector<int32_t>& shownAs = out.geometry.shownAs;
    while ((int64_t)shownAs.size() <= t.id) shownAs.push_back((int32_t)shownAs.size());
    shownAs[(size_t)t.id] = (int32_t)t.firstFrame;
  }
  return true;
}

}  // namespace

namespace {

// Where in the file a cell of a block lies, for messages.
std::string cellPlace(const Block& b, const TileLayerDesc& layer, size_t index) {
  // Gives the file's own coordinates, which can be negative in an infinite map: index 18 in a
  // 16-wide chunk at -16 is column -14 in the chunk's second row. The width is at least 1, since
  // the block has a cell to report.
  const int64_t col = b.x + (int64_t)index % b.width, row = b.y + (int64_t)index / b.width;
  return b.where + ": layer " + inQuotes(layer.name) + ", column " + std::to_string(col) +
         ", row " + std::to_string(row);
}

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Rounds up, so a size just beyond a limit is not printed as equal to it: 1048577 bytes are 2 MiB.
std::string mebibytes(uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

bool checkOrientation(const MapDesc& map, std::string& error) {
  // A file that states no orientation is taken as orthogonal.
  if (!map.orientation.empty() && map.orientation != "orthogonal") {
    return fail(error,
                "the map is " + inQuotes(map.orientation) + "; only orthogonal maps can be read");
  }
  return true;
}

bool checkMap(MapDesc& map, const ImportOptions& options, std::string& error) {
  // Which file layers are the map's layers and which mark solids.
  map.target.assign(map.layers.size(), 0);
  int64_t layerCount = 0;
  for (size_t i = 0; i < map.layers.size(); i++) {
    const int64_t solids = solidsLayerOf(map.layers[i]);
    // Layers are numbered from 0 in file order, skipping the solid ones, which get negative
    // values. "Ground", a hidden "Solids 0" and "Top" become 0, -1 and 1.
    map.target[i] = solids >= 0 ? -1 - solids : layerCount++;
  }
  // A map of object or image layers only opens with one empty layer of the
  // editor's own, which a save back writes as a new tile layer.
  map.ownLayerOnly = layerCount < 1;
  if (map.ownLayerOnly) layerCount = 1;
  if (layerCount > kMaxImportLayers) {
    return fail(error, "the map has " + std::to_string(layerCount) +
                           " tile layers, but a map can have at most " +
                           std::to_string(kMaxImportLayers));
  }

  // The rectangle the map covers, in the file's cells. An infinite map with
  // no chunks yet (as a new one is saved before anything is painted) is the
  // empty map of the size its element gives.
  int64_t left = 0, top = 0, width = map.width, height = map.height;
  if (map.infinite) {
    // Chunk positions within 2^40 keep the sums and differences below far from the limits of 64
    // bits.
    constexpr int64_t kFar = (int64_t)1 << 40;
    int64_t right = 0, bottom = 0;
    bool any = false;
    for (const TileLayerDesc& layer : map.layers) {
      for (const Block& b : layer.blocks) {
        if (b.width < 1 || b.height < 1 || b.width > kMaxImportSide || b.height > kMaxImportSide ||
            b.x < -kFar || b.x > kFar || b.y < -kFar || b.y > kFar) {
          return fail(error, b.where + ": layer " + inQuotes(layer.name) + " has a chunk of " +
                                 std::to_string(b.width) + " x " + std::to_string(b.height) +
                                 " cells at " + std::to_string(b.x) + ", " + std::to_string(b.y));
        }
        // The first chunk sets the rectangle instead of extending it; otherwise the cell 0, 0
        // would always be included. Chunks 16 wide at -16 and 16 give left -16, right 32 and a
        // width of 48.
        left = any ? std::min(left, b.x) : b.x;
        top = any ? std::min(top, b.y) : b.y;
        right = any ? std::max(right, b.x + b.width) : b.x + b.width;
        bottom = any ? std::max(bottom, b.y + b.height) : b.y + b.height;
        any = true;
      }
    }
    if (any) {
      width = right - left;
      height = bottom - top;
    }
  }
  if (width < 1 || height < 1) {
    return fail(error, "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                           " cells; it needs at least one");
  }
  if (width > kMaxImportSide) {
    return fail(error, "the map is " + std::to_string(width) +
                           " columns wide, but a map can be at most " +
                           std::to_string(kMaxImportSide) + " columns wide");
  }
  if (height > kMaxImportSide) {
    return fail(error, "the map is " + std::to_string(height) +
                           " rows high, but a map can be at most " +
                           std::to_string(kMaxImportSide) + " rows high");
  }
  // The records are counted before any is made; the sides and the layer
  // count are bounded above, so the product cannot overflow.
  const uint64_t bytes = (uint64_t)width * (uint64_t)height * (uint64_t)layerCount *
                         (uint64_t)sizeof(formats::MapTile);
  if (bytes > kMaxImportCellBytes) {
    return fail(error, "the map's " + std::to_string(width) + " x " + std::to_string(height) +
                           " cells in " + plural(layerCount, "layer", "layers") + " take " +
                           mebibytes(bytes) + ", but a map read from TMX or TMJ may take at most " +
                           mebibytes(kMaxImportCellBytes));
  }

  if (map.tileWidth != map.tileHeight) {
    return fail(error, "the map's tiles are " + std::to_string(map.tileWidth) + " x " +
                           std::to_string(map.tileHeight) + " pixels; tiles must be square");
  }
  const int64_t T = map.tileWidth;
  if (T < 1 || T > 256) {
    return fail(error, "the map's tiles are " + std::to_string(T) +
                           " pixels; tiles must be 1 to 256 pixels");
  }
  // A size of 0 or less in the options accepts whatever the map uses.
  if (options.tileSize > 0 && options.tileSize != T) {
    return fail(error, "the map's tiles are " + std::to_string(T) +
                           " pixels, but the tile size in use is " +
                           std::to_string(options.tileSize));
  }
  // Stored only after every check has passed; buildMap relies on these values being in range.
  map.left = left;
  map.top = top;
  map.cellsWide = width;
  map.cellsHigh = height;
  map.layerCount = layerCount;
  return true;
}

// The rectangle an infinite map covers, as the peer tools draw it: the
// 16 x 16 blocks of the file's grid (aligned to multiples of 16) that hold a
// record that is not empty. `map` is cut or grown to it, and (left, top), the
// file's cell at the map's (0, 0), moves with it. A map with no such record
// is left as it is; a rectangle beyond the bounds keeps to the used cells.
void placeOnUsedBlocks(formats::MapData& map, int64_t& left, int64_t& top) {
  // The ends start at -1, which no used cell can leave behind, so x1 below 0 means that nothing
  // was found.
  int64_t x0 = map.width, y0 = map.height, x1 = -1, y1 = -1;
  const formats::MapTile empty;
  for (int32_t row = 0; row < map.height; row++) {
    for (int32_t col = 0; col < map.width; col++) {
      for (int32_t l = 0; l < map.layers; l++) {
        if (map.at(col, row, l) == empty) continue;
        x0 = std::min<int64_t>(x0, col);
        y0 = std::min<int64_t>(y0, row);
        x1 = std::max<int64_t>(x1, col + 1);
        y1 = std::max<int64_t>(y1, row + 1);
      }
    }
  }
  if (x1 < 0) return;
  constexpr int64_t kBlock = 16;
  // Rounds towards minus infinity, which plain division does not do for negative values: 20 gives
  // 16, and -5 and -16 both give -16. `up` mirrors it, so 20 gives 32.
  const auto down = [](int64_t v) {
    return v >= 0 ? v / kBlock * kBlock : -((-v + kBlock - 1) / kBlock * kBlock);
  };
  const auto up = [&down](int64_t v) { return -down(-v); };
  // The alignment is done in the file's coordinates and then taken back to the map's. The result
  // may start below 0 or end beyond the map, where the new map gains empty cells.
  int64_t bx0 = down(left + x0) - left, by0 = down(top + y0) - top;
  int64_t bx1 = up(left + x1) - left, by1 = up(top + y1) - top;
  const uint64_t bytes = (uint64_t)(bx1 - bx0) * (uint64_t)(by1 - by0) * (uint64_t)map.layers *
                         sizeof(formats::MapTile);
  // Rounding outwards can push a map that was within the limits beyond them; the exact rectangle
  // of used cells always lies inside the old map.
  if (bx1 - bx0 > kMaxImportSide || by1 - by0 > kMaxImportSide || bytes > kMaxImportCellBytes) {
    bx0 = x0, by0 = y0, bx1 = x1, by1 = y1;
  }
  if (bx0 == 0 && by0 == 0 && bx1 == map.width && by1 == map.height) return;
  formats::MapData placed =
      formats::MapData::empty((int32_t)(bx1 - bx0), (int32_t)(by1 - by0), map.layers);
  // Copies only the part that both rectangles share. The cells around it keep the empty records
  // that the new map starts with.
  for (int64_t row = std::max<int64_t>(by0, 0); row < std::min<int64_t>(by1, map.height); row++)
    for (int64_t col = std::max<int64_t>(bx0, 0); col < std::min<int64_t>(bx1, map.width); col++)
      for (int32_t l = 0; l < map.layers; l++)
        placed.at((int32_t)(col - bx0), (int32_t)(row - by0), l) =
            map.at((int32_t)col, (int32_t)row, l);
  placed.layerInfo = std::move(map.layerInfo);
  // Groups are moved without shifting their positions. buildMap calls this before it adds any, and
  // places them with the new left and top.
  placed.groups = std::move(map.groups);
  map = std::move(placed);
  left += bx0;
  top += by0;
}

// Decodes all layers with cells named by tileset and local id, trims an infinite map, picks the
// kind of sheet, and rewrites the cells to match. The choice has to wait because it depends on
// which tilesets the cells use. Groups and the note come last. checkMap must have run, since its
// sizes and layer targets are used without another check.
bool buildMap(const MapDesc& map, const ImportOptions& options, Imported& out, std::string& error) {
  const int64_t T = map.tileWidth;
  std::vector<Tileset> tilesets;
  if (!orderTilesets(map, tilesets, error)) return false;

  const std::vector<int64_t>& target = map.target;
  const int64_t layerCount = map.layerCount;
  for (size_t i = 0; i < map.layers.size(); i++) {
    // Undoes the coding of checkMap: -4 stands for the solids of layer 3, which needs at least
    // four layers.
    if (target[i] >= 0 || -1 - target[i] < layerCount) continue;
    return fail(error, map.layers[i].where + ": layer " + inQuotes(map.layers[i].name) +
                           " marks the solids of a layer the map does not have");
  }
  int64_t left = map.left, top = map.top;
  const int64_t width = map.cellsWide, height = map.cellsHigh;
  if (!map.infinite) {
    for (const TileLayerDesc& layer : map.layers) {
      // The readers give each layer of a finite map exactly one block, so front() exists.
      const Block& b = layer.blocks.front();
      if (b.width != width || b.height != height) {
        return fail(error, b.where + ": layer " + inQuotes(layer.name) + " is " +
                               std::to_string(b.width) + " x " + std::to_string(b.height) +
                               " cells, but the map is " + std::to_string(width) + " x " +
                               std::to_string(height));
      }
    }
  }

  formats::MapData result =
      formats::MapData::empty((int32_t)width, (int32_t)height, (int32_t)layerCount);
  result.layerInfo.resize((size_t)layerCount);
  // First every tile is its tileset (in file order) and its local id; which
  // sheets they become is decided once it is known which tilesets are used.
  std::vector<uint8_t> used(map.tilesets.size(), 0);
  // Stays null for a layer that no file layer fills. Only cells with a tile look it up later, and
  // those come from a file layer.
  std::vector<const TileLayerDesc*> layerDesc((size_t)layerCount);
  std::vector<uint32_t> gids;
  for (size_t i = 0; i < map.layers.size(); i++) {
    const TileLayerDesc& layer = map.layers[i];
    const bool solids = target[i] < 0;
    const int32_t l = (int32_t)(solids ? -1 - target[i] : target[i]);
    if (!solids) {
      layerDesc[(size_t)l] = &layer;
      result.layerInfo[(size_t)l] = {layer.name, layer.visible, layer.opacity, (int32_t)i};
    }
    for (const Block& b : layer.blocks) {
      std::string reason;
      // The block sizes have been checked by now, so the product is positive and bounded.
      if (!b.decode((size_t)(b.width * b.height), gids, reason))
        return fail(error, b.where + ": layer " + inQuotes(layer.name) + ": " + reason);
      for (size_t k = 0; k < gids.size(); k++) {
        const uint32_t gid = gids[k];
        // An empty entry leaves the record alone, so where chunks overlap it does not erase a tile
        // that an earlier chunk has put there.
        if (gid == 0) continue;
        if (gid & formats::GID_HEXAGONAL_120) {
          return fail(error, cellPlace(b, layer, k) +
                                 ": the tile is turned by 120 degrees, which only hexagonal maps "
                                 "can do");
        }
        // From the file's cells to the map's: with left at -16, entry 18 of a 16-wide chunk at x 0
        // lands in column 18. The result is inside the map because its rectangle covers every
        // chunk.
        const int32_t col = (int32_t)(b.x - left + (int64_t)k % b.width);
        const int32_t row = (int32_t)(b.y - top + (int64_t)k / b.width);
        formats::MapTile& cell = result.at(col, row, l);
        // Any id marks the cell as solid. It is not looked up, so a tileset used only for solids
        // does not count as used. The tile that another layer may have put into the same record is
        // kept.
        if (solids) {
          cell.solid = 1;
          continue;
        }
        const uint32_t id = gid & ~kGidBits;
        // Finds the first tileset that starts after the id; the one before it owns the tile. With
        // first ids 1 and 9, id 8 is tile 7 of the first tileset and id 9 is tile 0 of the second.
        // There is no upper end here, so an id past the last tile is caught later.
        const auto it =
            std::upper_bound(tilesets.begin(), tilesets.end(), (int64_t)id,
                             [](int64_t g, const Tileset& ts) { return g < ts.desc->firstGid; });
        if (it == tilesets.begin()) {
          return fail(error, cellPlace(b, layer, k) + ": the tile id " + std::to_string(id) +
                                 " belongs to no tileset");
        }
        const int64_t local = (int64_t)id - std::prev(it)->desc->firstGid;
        if (local > kMaxTileNumber) {
          return fail(error, cellPlace(b, layer, k) + ": the tile id " + std::to_string(id) +
                                 " is tile " + std::to_string(local) +
                                 " of its tileset, beyond the largest tile number " +
                                 std::to_string(kMaxTileNumber));
        }
        // For now `sheet` is the tileset's index in the file and `number` its local id. The loop
        // below rewrites both if the folder's sheets are used.
        cell.number = (int16_t)local;
        cell.sheet = (int16_t)std::prev(it)->index;
        cell.flip = formats::flipOfGid(gid);
        used[std::prev(it)->index] = 1;
      }
    }
  }

  // An infinite map covers the blocks its tiles use (what the peer tools
  // draw of it), not the whole of its chunks; one whose chunks hold nothing
  // keeps their rectangle.
  if (map.infinite) placeOnUsedBlocks(result, left, top);

  // The tiles stay on the tiles folder's sheets when every used tileset is
  // one of them as our own export writes it; otherwise the map's tilesets
  // are its sheets. Unused tilesets are not looked at.
  std::vector<Tileset*> byIndex(map.tilesets.size());
  // The tilesets are sorted by first id, but the cells name them by file order.
  for (Tileset& t : tilesets) byIndex[t.index] = &t;
  for (size_t i = 0; i < map.tilesets.size(); i++)
    if (used[i] && !map.tilesets[i].broken.empty()) return fail(error, map.tilesets[i].broken);
  // The folder is tried when it has sheets. It is also tried when images cannot be measured,
  // because then it is the only choice and its error below becomes the final answer.
  bool onFolder = !options.sheets.empty() || !options.imageSize;
  std::string folderError;
  for (size_t i = 0; i < byIndex.size() && onFolder; i++)
    if (used[i]) onFolder = folderSheetFor(map.tilesets[i], options, T, *byIndex[i], folderError);
  if (!onFolder && !options.imageSize) return fail(error, folderError);
  std::vector<formats::MapSheet> sheets;
  if (!onFolder) {
    // One sheet for each tileset, in file order and unused ones included, so the indexes already
    // in the cells stay right.
    sheets.resize(map.tilesets.size());
    for (size_t i = 0; i < map.tilesets.size(); i++)
      if (!mapSheetFor(map.tilesets[i], used[i] != 0, options, sheets[i], error)) return false;
  }

  const int64_t sheet0Columns =
      options.sheets.empty() || options.sheets[0].width < 1 ? 0 : options.sheets[0].width / T;
  // Uses left and top as placeOnUsedBlocks has left them, so messages name the file's own cells.
  // It may be called only for cells that hold a tile.
  const auto placeOf = [&](int32_t col, int32_t row, int32_t l) {
    const TileLayerDesc& layer = *layerDesc[(size_t)l];
    return layer.where + ": layer " + inQuotes(layer.name) + ", column " +
           std::to_string(col + left) + ", row " + std::to_string(row + top);
  };
  for (int32_t row = 0; row < result.height; row++) {
    for (int32_t col = 0; col < result.width; col++) {
      for (int32_t l = 0; l < result.layers; l++) {
        formats::MapTile& cell = result.at(col, row, l);
        if (cell.number < 0) continue;
        const Tileset& ts = *byIndex[(size_t)cell.sheet];
        const int64_t local = cell.number;
        const int64_t gid = ts.desc->firstGid + local;
        if (!onFolder) {
          const formats::SheetGeometry& g = sheets[ts.index].geometry;
          if (!sheets[ts.index].loaded()) continue;  // kept as it is, not drawn
          if (local >= g.count()) {
            return fail(error, placeOf(col, row, l) + ": the tile id " + std::to_string(gid) +
                                   " is beyond the " + std::to_string(g.count()) +
                                   " tiles of the tileset " + inQuotes(ts.desc->name));
          }
          // A gap in a collection: the id is within the count, but no image belongs to it.
          if (!g.rects.empty() && g.rects[(size_t)local].w == 0) {
            return fail(error, placeOf(col, row, l) + ": the tile id " + std::to_string(gid) +
                                   " names no image of the tileset " + inQuotes(ts.desc->name));
          }
          // Only the low eight bits are kept, so column 300 is stored as 44.
          cell.sheetX = (uint8_t)((local % g.columns) & 0xff);
          cell.sheetY = (uint8_t)((local / g.columns) & 0xff);
          continue;
        }
        // Must stay in front of the division, which relies on a tileset with tiles having columns.
        if (local >= ts.tileCount) {
          return fail(error, placeOf(col, row, l) + ": the tile id " + std::to_string(gid) +
                                 " belongs to no tileset");
        }
        const int64_t c = local % ts.columns, r = local / ts.columns;
        if (c >= ts.sheetColumns || r >= ts.sheetRows) {
          return fail(error, placeOf(col, row, l) + ": the tile id " + std::to_string(gid) +
                                 " lies outside the tile sheet " + inQuotes(ts.sheetName) + " (" +
                                 std::to_string(ts.sheetColumns) + " x " +
                                 std::to_string(ts.sheetRows) + " tiles)");
        }
        // Renumbers the tile by its position in the picture. In a tileset of 4 columns, tile 6 is
        // column 2 of row 1; on a sheet of 8 columns that is number 10.
        const int64_t number = r * ts.sheetColumns + c;
        if (number > kMaxTileNumber) {
          return fail(error, placeOf(col, row, l) + ": the tile id " + std::to_string(gid) +
                                 " is tile " + std::to_string(number) +
                                 " of its sheet, beyond the largest tile number " +
                                 std::to_string(kMaxTileNumber));
        }
        cell.number = (int16_t)number;
        cell.sheet = (int16_t)ts.sheet;
        // The position is counted on the grid of sheet 0, whichever sheet the tile is on. Both
        // stay 255 when sheet 0 is missing or narrower than one tile.
        cell.sheetX = cell.sheetY = 255;
        if (sheet0Columns >= 1) {
          cell.sheetX = (uint8_t)((number % sheet0Columns) & 0xff);
          cell.sheetY = (uint8_t)((number / sheet0Columns) & 0xff);
        }
      }
    }
  }

  int64_t skipped = 0;
  for (const ObjectDesc& o : map.groups) {
    // Only rectangles with a type property are groups; the rest are counted and do not refuse the
    // map.
    if (!o.rectangle || !o.hasType) {
      skipped++;
      continue;
    }
    int64_t type = 0, onLayer = 0;
    if (!parseInt(o.type, type) || type < INT32_MIN || type > INT32_MAX)
      return fail(error, o.where + ": the group's type " + inQuotes(o.type) + " is not a number");
    // A missing layer property means layer 0, since onLayer starts there.
    if (o.hasLayer && (!parseInt(o.layer, onLayer) || onLayer < 0 || onLayer >= layerCount)) {
      return fail(error, o.where + ": the group's layer " + inQuotes(o.layer) +
                             " is not a layer of the map");
    }
    // The rectangle is widened to whole cells. With 16-pixel tiles, an object at x 20 and 10 wide
    // covers 1.25 to 1.875, so column 1 with a width of 1. The origin is subtracted after
    // rounding, which gives cells of the trimmed map.
    const double x0 = std::floor(o.x / (double)T) - (double)left;
    const double y0 = std::floor(o.y / (double)T) - (double)top;
    const double x1 = std::ceil((o.x + o.width) / (double)T) - (double)left;
    const double y1 = std::ceil((o.y + o.height) / (double)T) - (double)top;
    const double limit = 1e9;
    // Written as a negation so that a value that is not a number fails too. Below 1e9 the corners
    // and their differences fit in 32 bits, and the comparison of corners refuses negative sizes.
    if (!(std::fabs(x0) < limit && std::fabs(y0) < limit && std::fabs(x1) < limit &&
          std::fabs(y1) < limit) ||
        x1 < x0 || y1 < y0) {
      return fail(error, o.where + ": the group's rectangle is out of range");
    }
    result.groups.push_back({(int32_t)type, (int32_t)onLayer, (int32_t)x0, (int32_t)y0,
                             (int32_t)(x1 - x0), (int32_t)(y1 - y0)});
  }

  std::vector<std::string> left_out;
  if (map.imageLayers) left_out.push_back(plural(map.imageLayers, "image layer", "image layers"));
  if (map.otherLayers) left_out.push_back(plural(map.otherLayers, "other layer", "other layers"));
  // `sheets` is empty when the tiles are on the folder's sheets, so this adds nothing then.
  for (size_t i = 0; i < sheets.size(); i++) {
    if (!sheets[i].used || sheets[i].loaded()) continue;
    left_out.push_back("the image " + inQuotes(sheets[i].image) + " of the tileset " +
                       inQuotes(map.tilesets[i].name) + " (its tiles are kept, not drawn)");
  }
  if (map.otherObjects + skipped) {
    left_out.push_back(plural(map.otherObjects + skipped, "object", "objects") +
                       " other than the rectangles of \"Groups\"");
  }
  out.note.clear();
  for (size_t i = 0; i < left_out.size(); i++) {
    // Joins the parts as a sentence: commas between them and "and" before the last.
    out.note += (i == 0 ? "" : i + 1 == left_out.size() ? " and " : ", ") + left_out[i];
  }
  if (!out.note.empty()) out.note += " not read";
  out.readBack.folderSheets.clear();
  out.readBack.onFolder = onFolder;
  // The file's cell at the map's 0, 0. A finite map always starts at the origin.
  out.readBack.originX = map.infinite ? left : 0;
  out.readBack.originY = map.infinite ? top : 0;
  if (onFolder) {
    // Goes by first id, not by file order; each entry carries the tileset's file index to link it
    // back.
    for (const Tileset& t : tilesets) {
      if (!used[t.index]) continue;
      out.readBack.folderSheets.push_back(
          {(int32_t)t.sheet, (int32_t)t.index, t.columns, t.sheetColumns, t.tileCount});
    }
  }
  out.readBack.layersAsRead.clear();
  // Lists every tile layer of the file, the solid ones included, unlike the map's own layerInfo.
  for (size_t i = 0; i < map.layers.size(); i++) {
    const TileLayerDesc& layer = map.layers[i];
    out.readBack.layersAsRead.push_back({layer.name, layer.visible, layer.opacity, (int32_t)i});
  }
  // `result` and `sheets` are given up only here, when nothing can fail any more.
  out.map = std::move(result);
  out.sheets = std::move(sheets);
  out.tileSize = (int32_t)T;
  return true;
}
}  // namespace

// Goes by the extension alone, in any case of letters. `format` is left untouched when the name is
// not recognised.
bool formatForName(const std::string& name, Format* format) {
  const std::string ext = lowerExtension(name);
  if (ext == "tmx") {
    *format = Format::TMX;
    return true;
  }
  if (ext == "tmj" || ext == "json") {
    *format = Format::TMJ;
    return true;
  }
  return false;
}

bool importMap(Format format, const std::string& text, const ImportOptions& options, Imported& out,
               std::string& error) {
  // Each external tileset file is read once, however many tilesets name it.
  ImportOptions cached = options;
  std::map<std::string, std::pair<bool, std::string>> files;
  if (options.readFile) {
    // Calls the original options, because calling `cached` would end in this same function again.
    // Failures are remembered as well, so a missing file is tried only once. The references are to
    // objects that outlive every call made here.
    cached.readFile = [&files, &options](const std::string& path, std::string& contents) {
      auto it = files.find(path);
      if (it == files.end()) {
        std::string read;
        const bool ok = options.readFile(path, read);
        it = files.emplace(path, std::make_pair(ok, std::move(read))).first;
      }
      contents = it->second.second;
      return it->second.first;
    };
  }
  MapDesc map;
  // The parsed documents stay alive while the blocks decode from them.
  XmlTree tree;
  Json doc;
  const bool read = format == Format::TMX ? readMapXml(text, cached, tree, map, error)
                                          : readMapJson(text, cached, doc, map, error);
  if (!read) return false;
  // Built apart from `out`, so that a failed import leaves the caller's map as it was.
  Imported result;
  if (!buildMap(map, cached, result, error)) return false;
  result.readBack.format = format;
  // The source text is kept with the result, next to the record of how its layers and tilesets
  // were read.
  result.readBack.text = text;
  out = std::move(result);
  return true;
}

bool importMapFile(Format format, const std::string& path, ImportOptions options, Imported& out,
                   std::string& error) {
  // Puts the path in front of whatever message is set, so it must be called after the error and
  // only once.
  const auto named = [&error, &path] {
    error = path + ": " + error;
    return false;
  };
  std::vector<uint8_t> bytes;
  if (!atomic_file::read(path, bytes)) {
    error = "Error opening file!";
    return named();
  }
  const std::string text(bytes.begin(), bytes.end());
  // Frees the raw bytes before the import, which would otherwise run with the file in memory
  // twice.
  bytes = std::vector<uint8_t>();
  if (!importMapText(format, text, path, options, out, error)) return named();
  // The import has succeeded at this point; the note only tells what was left out.
  if (!out.note.empty())
    std::fprintf(stderr, "orvel: note: %s: %s\n", path.c_str(), out.note.c_str());
  return true;
}

bool importMapText(Format format, const std::string& text, const std::string& path,
                   ImportOptions options, Imported& out, std::string& error) {
  // The path is used for its folder alone, against which tileset files and images are resolved.
  // The text comes from the caller and need not match what the disk holds.
  options.folder = std::filesystem::path(path).parent_path().string();
  if (!options.sameFile) {
    options.sameFile = [](const std::string& a, const std::string& b) {
      std::error_code ec;
      // With an error code this does not throw: if the files cannot be compared, for instance
      // because one is missing, they count as different.
      return std::filesystem::equivalent(a, b, ec);
    };
  }
  // Replaces any reader the caller has set, unlike sameFile, which is filled in only when absent.
  options.readFile = [](const std::string& file, std::string& contents) {
    std::vector<uint8_t> data;
    if (!atomic_file::read(file, data)) return false;
    contents.assign(data.begin(), data.end());
    return true;
  };
  return importMap(format, text, options, out, error);
}

}  // namespace tiled
