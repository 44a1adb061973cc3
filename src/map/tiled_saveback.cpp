/*
 * Writes an edited map back into the text of the file it was read from, as XML or JSON, so that
 * what the editor does not handle is carried over from the parsed document. writeBack checks the
 * map and picks the format; that format's writer parses the source into a tree, lists its tile
 * layers in file order and lets planLayers match them to map layers. GidTable turns cells into
 * global ids and Frame cuts an infinite map into chunks. Existing layers are written in place
 * first, because new ones are positioned relative to them; then groups follow, and the tree is
 * printed.
 */
#include "map/tiled_saveback.h"

#include <expat.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

namespace tiled {

namespace {

// Kept in its own key order, so that what is written back reads as it was.
using Json = nlohmann::ordered_json;

// Returns false so that a caller can set the message and leave in one statement, `return
// fail(...)`.
bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// ---- The cells as the file numbers them ----

// Turns the map's records into the file's global ids.
struct GidTable {
  // An entry's index is the tileset number used by the lookups below, so a tileset without a first
  // id still takes its place here, as 0, which readsAs refuses.
  std::vector<int64_t> firstGids;  // of the file's tilesets, in file order
  const ReadBack* source = nullptr;

  // Whether `id` (a gid without its flips) is read back as a tile of
  // tileset `tileset`: no tileset with a higher first id begins at or
  // before it.
  bool readsAs(size_t tileset, int64_t id) const {
    const int64_t first = firstGids[tileset];
    // Id 0 in a cell means no tile, so a first id below 1 is unusable. The upper bound keeps the
    // top four bits clear, because gid() combines the flip bits into the id after this test.
    if (first < 1 || id < first || id > (int64_t)0x0fffffff) return false;
    // With first ids 1 and 101, id 120 is refused for the first tileset: a reader would take it as
    // tile 19 of the second. The whole list is scanned, so the first ids need not be in rising
    // order.
    for (int64_t g : firstGids)
      if (g > first && g <= id) return false;
    return true;
  }

  // The gid of `t`, 0 for no tile; false when its sheet is no tileset of the
  // file, or its id would be read as a tile of another tileset.
  bool gid(const formats::MapTile& t, uint32_t& out, std::string& error) const {
    out = 0;
    // An empty cell is a success with id 0, not an error, and its flips are dropped.
    if (t.number < 0 || t.sheet < 0) return true;
    const std::string what =
        "tile " + std::to_string(t.number) + " of tile sheet " + std::to_string(t.sheet);
    // Here the sheet number is itself the index of the tileset, and the tile number counts from
    // its first id: tile 19 of sheet 1, with first ids 1 and 101, becomes 120.
    if (!source->onFolder) {
      const size_t tileset = (size_t)t.sheet;
      if (tileset >= firstGids.size() || !readsAs(tileset, firstGids[tileset] + t.number))
        return fail(error, what + " has no id of its own among the map file's tilesets");
      out = (uint32_t)(firstGids[tileset] + t.number) | formats::gidFlipBits(t.flip);
      return true;
    }
    bool sheetNamed = false;
    // More than one entry may name the same sheet. A tile that does not fit one entry is tried
    // against the next, and the call fails after the list is exhausted.
    for (const ReadBack::FolderSheet& f : source->folderSheets) {
      if (f.sheet != t.sheet || f.sheetColumns < 1 || (size_t)f.tileset >= firstGids.size())
        continue;
      sheetNamed = true;
      // The tile keeps its row and column while the row length changes from the sheet's to the
      // tileset's. With 3 sheet columns and 8 tileset columns, tile 5 is row 1, column 2, so its
      // local id is 1 * 8 + 2 = 10.
      const int64_t local = t.number / f.sheetColumns * f.columns + t.number % f.sheetColumns;
      const int64_t id = firstGids[(size_t)f.tileset] + local;
      if (local >= f.tileCount || !readsAs((size_t)f.tileset, id)) continue;
      out = (uint32_t)id | formats::gidFlipBits(t.flip);
      return true;
    }
    // Tells a sheet that matched no usable entry from one that did but has no free id for this
    // tile, so the message names the actual cause.
    if (!sheetNamed) {
      return fail(error, "tile sheet " + std::to_string(t.sheet) +
                             " is not one of the map file's tilesets, so its tiles cannot be "
                             "written into it");
    }
    return fail(error, what + " has no id of its own among the map file's tilesets");
  }
};

// What the editor writes into one tile layer element.
struct LayerPlan {
  int32_t mapLayer = -1;  // the map layer written there
  bool solids = false;    // its solid flags, as a hidden "Solids N" layer
};

// The ids of a w x h rectangle of map cells whose top-left is map cell
// (x, y); cells beyond the map are empty.
bool gidsOf(const formats::MapView& map, const GidTable& table, const LayerPlan& plan,
            uint32_t solidGid, int64_t x, int64_t y, int64_t w, int64_t h,
            std::vector<uint32_t>& out, std::string& error) {
  // Starting from zeros lets the loops below skip cells outside the map and still leave them
  // empty. On failure `out` is left partly filled, so callers must not use it.
  out.assign((size_t)(w * h), 0);
  for (int64_t r = 0; r < h; r++) {
    const int64_t row = y + r;
    if (row < 0 || row >= map.height) continue;
    for (int64_t c = 0; c < w; c++) {
      const int64_t col = x + c;
      if (col < 0 || col >= map.width) continue;
      const formats::MapTile& t = map.at((int32_t)col, (int32_t)row, plan.mapLayer);
      uint32_t& g = out[(size_t)(r * w + c)];
      // A solids layer ignores the tile itself: each solid cell gets the same id, without flips,
      // and the others get 0. It therefore cannot fail on a tile that has no id.
      if (plan.solids)
        g = t.solid ? solidGid : 0;
      else if (!table.gid(t, g, error))
        return false;
    }
  }
  return true;
}

// With `lines`, a break is put before the first row and after each row, so {1,2,3,4} at width 2
// gives "\n1,2,\n3,4\n". The comma stays at the end of a row, and the last id has none.
std::string csvOf(const std::vector<uint32_t>& gids, int64_t w, bool lines) {
  std::string out;
  out.reserve(gids.size() * 3 + 2);
  if (lines) out += '\n';
  for (size_t i = 0; i < gids.size(); i++) {
    out += std::to_string(gids[i]);
    if (i + 1 < gids.size()) out += ',';
    if (lines && ((int64_t)i + 1) % w == 0) out += '\n';
  }
  return out;
}

std::string base64Of(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // Three bytes become four digits. Missing bytes at the end count as 0 in the arithmetic and are
  // shown as '=': the single byte 0x4D gives digits 19 and 16, hence "TQ==".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i], b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                   b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// The ids as base64 of their little-endian bytes, compressed as named
// ("", "zlib", "gzip", "zstd").
bool base64DataOf(const std::vector<uint32_t>& gids, const std::string& compression,
                  std::string& out, std::string& error) {
  std::vector<uint8_t> raw(gids.size() * 4);
  // Bytes are taken by shifting, so the result does not depend on the machine's byte order: id 258
  // (0x102) is stored as 02 01 00 00.
  for (size_t i = 0; i < gids.size(); i++)
    for (int b = 0; b < 4; b++) raw[i * 4 + (size_t)b] = (uint8_t)((gids[i] >> (8 * b)) & 0xff);
  if (compression.empty()) {
    out = base64Of(raw);
    return true;
  }
  std::vector<uint8_t> packed;
  if (compression == "zstd") {
    // The buffer must have the worst-case size before compressing; it is cut to the real length
    // once the call has succeeded.
    packed.resize(ZSTD_compressBound(raw.size()));
    const size_t n = ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 3);
    if (ZSTD_isError(n)) return fail(error, "the layer data could not be compressed");
    packed.resize(n);
  } else if (compression == "zlib" || compression == "gzip") {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own,
    // which is the one difference between the two names.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED,
                     compression == "gzip" ? 16 + MAX_WBITS : MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
      return fail(error, "the layer data could not be compressed");
    // The output is sized so that a single deflate call with Z_FINISH can complete. Any status but
    // Z_STREAM_END means the stream is unfinished and is reported as a failure.
    packed.resize(deflateBound(&z, (uLong)raw.size()) + 32);
    z.next_in = raw.data();
    z.avail_in = (uInt)raw.size();
    z.next_out = packed.data();
    z.avail_out = (uInt)packed.size();
    const int status = deflate(&z, Z_FINISH);
    // total_out is read while the stream is still open, and deflateEnd runs before the status is
    // tested so that the failing path releases the stream too.
    packed.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) return fail(error, "the layer data could not be compressed");
  } else {
    return fail(error, "the compression \"" + compression + "\" cannot be written");
  }
  out = base64Of(packed);
  return true;
}

// "Solids N" as N, or -1 (the import's rule, for a hidden layer).
int64_t solidsNumber(const std::string& name) {
  // The prefix is 7 characters and the name at most 12, so one to five digits remain and `n`
  // cannot overflow. "Solids 3" gives 3, while "Solids " and "Solids 3a" give -1.
  if (name.compare(0, 7, "Solids ") != 0 || name.size() == 7 || name.size() > 12) return -1;
  int64_t n = 0;
  for (size_t i = 7; i < name.size(); i++) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// Which element each map layer and each solids layer goes into. `files`
// holds the file's tile layer elements (their place is their index); a map
// layer whose fileLayer names none, or one another map layer took, is new
// (newLayers, bottom first).
struct Plan {
  // Same length and order as the file's tile layer elements, so an index into one is an index into
  // the other.
  std::vector<LayerPlan> ofFile;  // per file tile layer element; mapLayer -1: removed
  std::vector<int32_t> newLayers;
  std::vector<int32_t> newSolids;  // map layers whose solids need a new element
};

Plan planLayers(const formats::MapView& map, const ReadBack& source,
                const std::vector<std::string>& fileNames, const std::vector<bool>& fileVisible) {
  Plan plan;
  plan.ofFile.resize(fileNames.size());
  // One flag per map layer, set when at least one of its cells is solid. A layer without solid
  // cells gets no solids element, and an existing one for it is left unmatched and so removed.
  std::vector<uint8_t> hasSolids((size_t)map.layers, 0);
  for (int32_t row = 0; row < map.height; row++)
    for (int32_t col = 0; col < map.width; col++)
      for (int32_t l = 0; l < map.layers; l++)
        if (map.at(col, row, l).solid) hasSolids[(size_t)l] = 1;
  for (int32_t l = 0; l < map.layers; l++) {
    const int32_t f = map.info(l).fileLayer;
    // The first map layer to name an element gets it. A second one naming the same element, as a
    // duplicated layer would, falls through to newLayers.
    if (f >= 0 && (size_t)f < plan.ofFile.size() && plan.ofFile[(size_t)f].mapLayer < 0)
      plan.ofFile[(size_t)f] = {l, false};
    else
      plan.newLayers.push_back(l);
  }
  std::vector<uint8_t> solidsPlaced((size_t)map.layers, 0);
  for (size_t f = 0; f < fileNames.size(); f++) {
    // An element that no map layer took can still be a solids layer, but a visible one is not
    // considered. Map layers are matched before this loop so that a tile layer that happens to be
    // called "Solids 1" stays a tile layer.
    if (plan.ofFile[f].mapLayer >= 0 || fileVisible[f]) continue;
    const bool taken = std::any_of(plan.ofFile.begin(), plan.ofFile.end(), [&](const LayerPlan& p) {
      return p.mapLayer >= 0 && map.info(p.mapLayer).fileLayer == (int32_t)f;
    });
    if (taken) continue;
    const int64_t n = solidsNumber(fileNames[f]);
    // The number must name an existing map layer that has solid cells and no solids element yet.
    // With two elements for the same layer, the first is reused and the second stays at -1.
    if (n < 0 || n >= map.layers || !hasSolids[(size_t)n] || solidsPlaced[(size_t)n]) continue;
    plan.ofFile[f] = {(int32_t)n, true};
    solidsPlaced[(size_t)n] = 1;
  }
  for (int32_t l = 0; l < map.layers; l++)
    if (hasSolids[(size_t)l] && !solidsPlaced[(size_t)l]) plan.newSolids.push_back(l);
  // A file without tile layers was opened with one empty layer standing in;
  // while that layer is still empty, unnamed and plain, it is not written.
  if (fileNames.empty() && map.layers == 1 && plan.newLayers.size() == 1 &&
      map.info(0) == formats::LayerInfo()) {
    // Solid cells count as content here too, so when the list is cleared newSolids is empty as
    // well and no tile layer is written.
    bool empty = true;
    for (int32_t row = 0; row < map.height && empty; row++)
      for (int32_t col = 0; col < map.width && empty; col++)
        empty = map.at(col, row, 0).number < 0 && !map.at(col, row, 0).solid;
    if (empty) plan.newLayers.clear();
  }
  (void)source;
  return plan;
}

// The shortest text that reads back as `v`.
std::string numberText(double v) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.17g", v);
  // Tries rising precision until the text parses back to the same double: 0.25 gives "0.2" at one
  // digit, which differs, then "0.25" at two. Seventeen digits are enough for any finite double.
  for (int p = 1; p <= 17; p++) {
    char shorter[32];
    std::snprintf(shorter, sizeof shorter, "%.*g", p, v);
    if (std::strtod(shorter, nullptr) == v) return shorter;
  }
  return std::string(text, (size_t)std::max(n, 0));
}

// A group as the import reads it back from an object's pixels.
formats::MapGroup groupOfPixels(double x, double y, double w, double h, int64_t type, int64_t layer,
                                int64_t T, int64_t left, int64_t top) {
  formats::MapGroup g;
  g.type = (int32_t)type;
  g.layer = (int32_t)layer;
  // Edges are rounded outward to whole cells, then moved by the map's offset. With T = 16, x = 40
  // and w = 10, the left edge is floor(2.5) = 2 and the right edge ceil(3.125) = 4, so the group
  // is 2 cells wide.
  const double x0 = std::floor(x / (double)T) - (double)left;
  const double y0 = std::floor(y / (double)T) - (double)top;
  g.x = (int32_t)x0;
  g.y = (int32_t)y0;
  g.width = (int32_t)(std::ceil((x + w) / (double)T) - (double)left - x0);
  g.height = (int32_t)(std::ceil((y + h) / (double)T) - (double)top - y0);
  return g;
}

struct Pixels {
  long long x, y, w, h;
};
// The reverse of groupOfPixels for a group on cell borders. The sums and products are made in 64
// bits, so large cell numbers times the tile size do not overflow an int32.
Pixels pixelsOf(const formats::MapGroup& g, int64_t T, int64_t left, int64_t top) {
  return {(long long)(g.x + left) * T, (long long)(g.y + top) * T, (long long)g.width * T,
          (long long)g.height * T};
}

// Lines end as they do in `original`: the parsers hand over "\n" alone.
void endLinesAs(const std::string& original, std::string& out) {
  // One "\r\n" anywhere in the original decides for the whole output. This must run last, on the
  // finished text, because the writers produce "\n" alone.
  if (original.find("\r\n") == std::string::npos) return;
  std::string crlf;
  crlf.reserve(out.size() + out.size() / 16);
  for (char c : out) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  out = std::move(crlf);
}

// ---- XML ----

struct XNode {
  enum Kind { ELEMENT, TEXT, COMMENT, PI } kind = ELEMENT;
  std::string name;  // an element's name, a PI's target
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // a text's, a comment's or a PI's data
  // A node owns its children through pointers, so an XNode* stays valid when siblings are inserted
  // or removed around it. The writer relies on this for its lists of layers and objects.
  std::vector<std::unique_ptr<XNode>> children;
  // Not owned; null for the root and for nodes not yet attached. Whoever attaches a node must set
  // it, as groupOpacity and the insertion code climb through it.
  XNode* parent = nullptr;

  // Null tells an absent attribute from an empty one; get() below returns an empty string for
  // both.
  const std::string* attribute(const char* key) const {
    for (const auto& a : attributes)
      if (a.first == key) return &a.second;
    return nullptr;
  }
  std::string get(const char* key) const {
    const std::string* v = attribute(key);
    return v ? *v : std::string();
  }
  // An attribute that exists keeps its place in the list and a new one goes last, so the written
  // order of attributes changes as little as possible.
  void set(const std::string& key, const std::string& value) {
    for (auto& a : attributes)
      if (a.first == key) {
        a.second = value;
        return;
      }
    attributes.emplace_back(key, value);
  }
  void erase(const std::string& key) {
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [&](const auto& a) { return a.first == key; }),
                     attributes.end());
  }
  XNode* child(const char* n) const {
    for (const auto& c : children)
      if (c->kind == ELEMENT && c->name == n) return c.get();
    return nullptr;
  }
  // Returns children.size() when `c` is not a child, a value that remove() tests for.
  size_t indexOf(const XNode* c) const {
    for (size_t i = 0; i < children.size(); i++)
      if (children[i].get() == c) return i;
    return children.size();
  }
  // Inserts an element at `at`, with the white space that stands before
  // this node's other children.
  XNode* insert(size_t at, std::unique_ptr<XNode> node, const std::string& indent) {
    node->parent = this;
    XNode* n = node.get();
    // The node goes in first and the white space then at the same index, which pushes the node one
    // place on. The result is space followed by node, and the returned pointer remains good.
    children.insert(children.begin() + (ptrdiff_t)at, std::move(node));
    auto space = std::make_unique<XNode>();
    space->kind = TEXT;
    space->text = indent;
    space->parent = this;
    children.insert(children.begin() + (ptrdiff_t)at, std::move(space));
    return n;
  }
  // Removes child `c` with the white space before it.
  void remove(const XNode* c) {
    size_t i = indexOf(c);
    if (i == children.size()) return;
    // Tested before the erase, while the index still points at the node. Text that holds more than
    // white space is content and stays.
    const bool space = i > 0 && children[i - 1]->kind == TEXT &&
                       children[i - 1]->text.find_first_not_of(" \t\r\n") == std::string::npos;
    children.erase(children.begin() + (ptrdiff_t)i);
    if (space) children.erase(children.begin() + (ptrdiff_t)(i - 1));
  }
  // The white space before this node's element children ("\n " if none).
  std::string indent() const {
    // Takes the text before the first element child that has one, so inserted nodes line up with
    // their siblings.
    for (size_t i = 1; i < children.size(); i++)
      if (children[i]->kind == ELEMENT && children[i - 1]->kind == TEXT)
        return children[i - 1]->text;
    return "\n ";
  }
};

std::unique_ptr<XNode> element(const std::string& name) {
  auto n = std::make_unique<XNode>();
  n->name = name;
  return n;
}

struct XParse {
  std::unique_ptr<XNode> root;
  // The chain of elements begun but not yet ended, outermost first. The pointers are borrowed from
  // the tree under `root`.
  std::vector<XNode*> open;
  std::vector<std::unique_ptr<XNode>> before;  // comments and PIs before the root
  std::vector<std::unique_ptr<XNode>> after;
  void add(std::unique_ptr<XNode> node) {
    // With no element open, the node lies outside the root; whether `root` is set yet tells which
    // side of it.
    if (open.empty()) {
      (root ? after : before).push_back(std::move(node));
      return;
    }
    node->parent = open.back();
    open.back()->children.push_back(std::move(node));
  }
};

void XMLCALL xStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  XParse& p = *(XParse*)data;
  auto node = element(name);
  for (const XML_Char** a = attributes; a[0]; a += 2) node->attributes.emplace_back(a[0], a[1]);
  XNode* raw = node.get();
  // The root cannot go through add(), which would file it among the nodes before the root because
  // nothing is open yet.
  if (p.open.empty())
    p.root = std::move(node);
  else
    p.add(std::move(node));
  p.open.push_back(raw);
}
void XMLCALL xEnd(void* data, const XML_Char*) {
  XParse& p = *(XParse*)data;
  if (!p.open.empty()) p.open.pop_back();
}
void XMLCALL xText(void* data, const XML_Char* s, int len) {
  XParse& p = *(XParse*)data;
  if (p.open.empty()) return;
  XNode* at = p.open.back();
  // Expat may deliver one run of text in several calls. Joining the pieces gives one TEXT node per
  // run, which the code that looks at a node's front child or at the node before an element
  // depends on.
  if (!at->children.empty() && at->children.back()->kind == XNode::TEXT) {
    at->children.back()->text.append(s, (size_t)len);
    return;
  }
  auto t = std::make_unique<XNode>();
  t->kind = XNode::TEXT;
  t->text.assign(s, (size_t)len);
  p.add(std::move(t));
}
void XMLCALL xComment(void* data, const XML_Char* s) {
  auto c = std::make_unique<XNode>();
  c->kind = XNode::COMMENT;
  c->text = s;
  ((XParse*)data)->add(std::move(c));
}
void XMLCALL xPi(void* data, const XML_Char* target, const XML_Char* s) {
  auto c = std::make_unique<XNode>();
  c->kind = XNode::PI;
  c->name = target;
  c->text = s ? s : "";
  ((XParse*)data)->add(std::move(c));
}

bool parseTree(const std::string& text, XParse& p, std::string& error) {
  // XML_Parse takes the length as an int, so a longer text has to be refused before the cast.
  if (text.size() > (size_t)INT_MAX) return fail(error, "the map file is too large");
  std::unique_ptr<std::remove_pointer<XML_Parser>::type, void (*)(XML_Parser)> parser(
      XML_ParserCreate("UTF-8"), XML_ParserFree);
  if (!parser) return fail(error, "the XML parser could not start");
  XML_SetUserData(parser.get(), &p);
  XML_SetElementHandler(parser.get(), xStart, xEnd);
  XML_SetCharacterDataHandler(parser.get(), xText);
  XML_SetCommentHandler(parser.get(), xComment);
  XML_SetProcessingInstructionHandler(parser.get(), xPi);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  // The whole text is passed as the final piece, so an unclosed element is an error here and not a
  // silently short tree.
  if (XML_Parse(parser.get(), text.data(), (int)text.size(), XML_TRUE) != XML_STATUS_OK || !p.root)
    return fail(error, "the map's file as read no longer parses as XML");
  if (p.root->name != "map") return fail(error, "the map's file as read holds no <map>");
  return true;
}

// A carriage return that survived parsing came from a character reference. Written raw it would be
// read back as a line break, so it is written as a reference again.
void escapeText(const std::string& text, std::string& out) {
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '\r')
      out += "&#13;";
    else
      out += c;
  }
}

bool writeNode(const XNode& n, std::string& out, std::string& error) {
  switch (n.kind) {
    case XNode::TEXT:
      escapeText(n.text, out);
      return true;
    case XNode::COMMENT:
      out += "<!--" + n.text + "-->";
      return true;
    case XNode::PI:
      out += "<?" + n.name + (n.text.empty() ? "" : " " + n.text) + "?>";
      return true;
    case XNode::ELEMENT:
      break;
  }
  out += '<';
  out += n.name;
  for (const auto& a : n.attributes) {
    std::string value;
    if (!escapeXml(a.second, value))
      return fail(error, "the attribute " + a.first + " is not text that the file can hold");
    out += ' ' + a.first + "=\"" + value + '"';
  }
  // An element without children is written in the short form, so `<a></a>` comes back as `<a/>`,
  // which means the same in XML.
  if (n.children.empty()) {
    out += "/>";
    return true;
  }
  out += '>';
  for (const auto& c : n.children)
    if (!writeNode(*c, out, error)) return false;
  out += "</" + n.name + '>';
  return true;
}

// Drops whatever the holder had, elements included, so data stored as child elements is replaced
// by the new text.
void setText(XNode& holder, const std::string& text) {
  holder.children.clear();
  auto t = std::make_unique<XNode>();
  t->kind = XNode::TEXT;
  t->text = text;
  t->parent = &holder;
  holder.children.push_back(std::move(t));
}

// The tile layer elements in document order (groups walked in place), and
// the object layers named "Groups".
void walkXml(XNode& parent, std::vector<XNode*>& layers, std::vector<XNode*>& groupLayers,
             int64_t& maxLayerId) {
  // The order in which layers are pushed is the numbering that a map layer's fileLayer refers to,
  // so it must match the order used when the file was read.
  for (auto& c : parent.children) {
    if (c->kind != XNode::ELEMENT) continue;
    const std::string& n = c->name;
    if (n != "layer" && n != "group" && n != "objectgroup" && n != "imagelayer") continue;
    // The highest id is taken over all four kinds of layer, because they share one set of ids. A
    // missing id parses as 0 and has no effect.
    maxLayerId = std::max(maxLayerId, (int64_t)std::atoll(c->get("id").c_str()));
    if (n == "layer") layers.push_back(c.get());
    if (n == "group") walkXml(*c, layers, groupLayers, maxLayerId);
    if (n == "objectgroup" && c->get("name") == "Groups") groupLayers.push_back(c.get());
  }
}

// The product of the opacities of the group layers around `node`.
double groupOpacity(const XNode* node) {
  double o = 1;
  // Stops at the first ancestor that is not a group. Each factor is held within 0 to 1, so the
  // product is too.
  for (const XNode* p = node->parent; p && p->name == "group"; p = p->parent)
    if (const std::string* v = p->attribute("opacity"))
      o *= std::max(0.0, std::min(1.0, std::atof(v->c_str())));
  return o;
}

// An object of a "Groups" layer that the import reads as a group.
bool isGroupObject(const XNode& o) {
  // Just plain rectangles with a custom property named "type" count. Tile objects and other shapes
  // are passed over, so the writer neither changes nor removes them.
  if (o.kind != XNode::ELEMENT || o.name != "object" || o.attribute("gid")) return false;
  bool type = false;
  for (const auto& c : o.children) {
    if (c->kind != XNode::ELEMENT) continue;
    if (c->name == "ellipse" || c->name == "point" || c->name == "polygon" ||
        c->name == "polyline" || c->name == "text")
      return false;
    if (c->name != "properties") continue;
    for (const auto& p : c->children)
      if (p->kind == XNode::ELEMENT && p->name == "property" && p->get("name") == "type")
        type = true;
  }
  return type;
}

std::string propertyOf(const XNode& o, const char* name) {
  if (const XNode* props = o.child("properties"))
    for (const auto& p : props->children)
      if (p->kind == XNode::ELEMENT && p->name == "property" && p->get("name") == name)
        return p->get("value");
  return "";
}

void setProperty(XNode& o, const char* name, const std::string& value) {
  XNode* props = o.child("properties");
  if (!props) props = o.insert(o.children.size(), element("properties"), "\n   ");
  for (auto& p : props->children) {
    if (p->kind == XNode::ELEMENT && p->name == "property" && p->get("name") == name) {
      // Compared as numbers, so a value such as "03" is left as it stands when 3 is wanted. An
      // empty value parses as 0 and needs the extra test to be replaced.
      if (std::atoll(p->get("value").c_str()) != std::atoll(value.c_str()) ||
          p->get("value").empty())
        p->set("value", value);
      return;
    }
  }
  auto p = element("property");
  p->set("name", name);
  p->set("type", "int");
  p->set("value", value);
  props->insert(props->children.size(), std::move(p), "\n    ");
}

// Where the map lies in the file's cells, and how an infinite map's layers
// are cut into chunks.
struct Frame {
  int64_t T = 0, left = 0, top = 0, chunk = 16;
  bool infinite = false;

  // A map of `tileSize`-pixel cells; an infinite one is cut into chunks of
  // `chunkSize` cells and lies where the reader found it.
  Frame(int64_t tileSize, bool isInfinite, int64_t chunkSize, const formats::MapView& map,
        const ReadBack& source)
      : T(tileSize), chunk(std::max<int64_t>(1, chunkSize)), infinite(isInfinite) {
    // A finite map starts at cell (0, 0) of the file, so the offsets stay 0 and neither the corner
    // flags nor anyTile is worked out; users of anyTile must test `infinite` first.
    if (!infinite) return;
    findEmptyCorners(map);
    left = source.originX;
    top = source.originY;
  }

  // The first and the last chunk hold no tile or solid in any layer: the
  // first layer written writes them anyway, so that the chunks read back
  // span the map as it is. A map with no tile at all is written with no
  // chunks (as the field's editors save a new one), its size in its map
  // element.
  bool emptyCorner[2] = {false, false};
  bool anyTile = false;
  mutable bool cornersWritten = false;

  void findEmptyCorners(const formats::MapView& map) {
    for (int32_t y = 0; y < map.height && !anyTile; y++)
      for (int32_t x = 0; x < map.width && !anyTile; x++)
        for (int32_t l = 0; l < map.layers && !anyTile; l++)
          anyTile = map.at(x, y, l).number >= 0 || map.at(x, y, l).solid;
    // The origin of the last chunk, in map cells: a width of 40 with chunks of 16 gives 39 / 16 *
    // 16 = 32.
    const int64_t lastX = (map.width - 1) / chunk * chunk, lastY = (map.height - 1) / chunk * chunk;
    const int64_t at[2][2] = {{0, 0}, {lastX, lastY}};
    for (int k = 0; k < 2; k++) {
      bool any = false;
      for (int64_t y = at[k][1]; y < std::min<int64_t>(at[k][1] + chunk, map.height) && !any; y++)
        for (int64_t x = at[k][0]; x < std::min<int64_t>(at[k][0] + chunk, map.width) && !any; x++)
          for (int32_t l = 0; l < map.layers && !any; l++) {
            const formats::MapTile& t = map.at((int32_t)x, (int32_t)y, l);
            any = t.number >= 0 || t.solid;
          }
      // Stays false for a map without content, where no chunk is to be forced. When one chunk
      // covers the map, it is both corners and cannot be empty if anyTile is set.
      emptyCorner[k] = !any && anyTile;
    }
  }

  // Calls `chunk(x, y, width, height, force)` for the chunks that cover the
  // map from its first cell (the grid of the chunks read), in file
  // coordinates, the last of a row or column cut at the map's edge; `force`
  // for an empty corner chunk that must be written. Stops at the first false.
  template <typename Chunk>
  bool eachChunk(const formats::MapView& map, Chunk chunkAt) const {
    for (int64_t y = top; y < top + map.height; y += chunk) {
      for (int64_t x = left; x < left + map.width; x += chunk) {
        // The last chunk shrinks to what is left: with left = -16, width 40 and chunks of 16, the
        // columns start at -16, 0 and 16, and the last one is 8 wide.
        const int64_t w = std::min(chunk, left + map.width - x);
        const int64_t h = std::min(chunk, top + map.height - y);
        const bool first = x == left && y == top;
        const bool last = x + w == left + map.width && y + h == top + map.height;
        const bool force =
            !cornersWritten && ((first && emptyCorner[0]) || (last && emptyCorner[1]));
        if (!chunkAt(x, y, w, h, force)) return false;
      }
    }
    // Set after the complete pass, so both corners are forced in the same layer and later layers
    // leave them out. It is mutable because the Frame is passed around as const.
    cornersWritten = true;
    return true;
  }
};

bool writeLayerDataXml(XNode& layer, const formats::MapView& map, const GidTable& table,
                       const LayerPlan& plan, uint32_t solidGid, const Frame& f,
                       std::string& error) {
  XNode* data = layer.child("data");
  if (!data) {
    data = layer.insert(layer.children.size(), element("data"), "\n  ");
    auto end = std::make_unique<XNode>();
    end->kind = XNode::TEXT;
    end->text = "\n ";
    layer.children.push_back(std::move(end));
  }
  std::string encoding = data->get("encoding");
  const std::string compression = data->get("compression");
  // Anything but base64 is turned into CSV, including tiles stored as separate elements. The
  // compression is used in the base64 branch alone.
  if (encoding != "base64") {
    encoding = "csv";
    data->set("encoding", "csv");
  }
  // The white space around the data stays as it was ("\n" before and after
  // the rows of new data, as the field's editors write them).
  std::string lead = "\n", trail = "\n";
  if (!data->children.empty() && data->children.front()->kind == XNode::TEXT) {
    const std::string& old = data->children.front()->text;
    const size_t a = old.find_first_not_of(" \t\r\n");
    if (a != std::string::npos) {
      // For old text "\n1,2\n", lead and trail are each "\n". Text of white space alone has no
      // data to surround, so the defaults stay.
      lead = old.substr(0, a);
      trail = old.substr(old.find_last_not_of(" \t\r\n") + 1);
    }
  }
  const auto textOf = [&](int64_t x, int64_t y, int64_t w, int64_t h, std::string& text,
                          bool& any) {
    std::vector<uint32_t> gids;
    if (!gidsOf(map, table, plan, solidGid, x, y, w, h, gids, error)) return false;
    any = std::any_of(gids.begin(), gids.end(), [](uint32_t g) { return g != 0; });
    if (encoding == "csv") {
      // The rows without the line breaks around them.
      text = csvOf(gids, w, true);
      // csvOf adds a break at both ends; cutting one character off each leaves the rows, and the
      // caller puts its own white space around them.
      text = text.substr(1, text.size() - 2);
    } else if (!base64DataOf(gids, compression, text, error)) {
      return false;
    }
    return true;
  };
  if (!f.infinite) {
    layer.set("width", std::to_string(map.width));
    layer.set("height", std::to_string(map.height));
    std::string text;
    bool any = false;
    if (!textOf(0, 0, map.width, map.height, text, any)) return false;
    setText(*data, lead + text + trail);
    return true;
  }
  // Must be read before the children are cleared, as it is taken from the old chunks.
  const std::string indent = data->indent();
  data->children.clear();
  const bool ok = f.eachChunk(map, [&](int64_t x, int64_t y, int64_t w, int64_t h, bool corner) {
    std::string text;
    bool any = false;
    // Chunk coordinates are those of the file, while gidsOf wants map cells, so the frame's offset
    // is taken off again here.
    if (!textOf(x - f.left, y - f.top, w, h, text, any)) return false;
    // An empty chunk is left out, and true keeps the walk going. A forced corner is written
    // although it holds zeros alone.
    if (!any && !corner) return true;
    text = encoding == "csv" ? "\n" + text + "\n" : indent + " " + text + indent;
    auto c = element("chunk");
    c->set("x", std::to_string(x));
    c->set("y", std::to_string(y));
    c->set("width", std::to_string(w));
    c->set("height", std::to_string(h));
    setText(*c, text);
    data->insert(data->children.size(), std::move(c), indent);
    return true;
  });
  if (!ok) return false;
  // With no chunks the element stays empty and is written as a short tag.
  if (data->children.empty()) return true;
  auto end = std::make_unique<XNode>();
  end->kind = XNode::TEXT;
  end->text = "\n  ";
  data->children.push_back(std::move(end));
  return true;
}

void setLook(XNode& layer, const formats::LayerInfo& info, const formats::LayerInfo* read,
             int32_t l) {
  const std::string title = formats::layerTitle(info, l);
  // Each property is compared with its value as read and left untouched when equal, so the file
  // keeps its own spelling. A null `read` marks a new layer, for which all three are set.
  if (!read || read->name != info.name) layer.set("name", title);
  if (!read || read->visible != info.visible) {
    if (info.visible)
      layer.erase("visible");
    else
      layer.set("visible", "0");
  }
  if (!read || read->opacity != info.opacity) {
    // The map's opacity includes the enclosing groups, so their share is divided out: 0.4 inside a
    // group of 0.5 is written as 0.8. A layer cannot be brighter than its group, so 0.8 in that
    // group is held at 1.
    const double around = groupOpacity(&layer);
    const double own = around > 0 ? std::min(1.0, info.opacity / around) : info.opacity;
    // A missing opacity means 1 in TMX, as a missing visible means shown, so the attribute is
    // removed instead of written with its default.
    if (own == 1)
      layer.erase("opacity");
    else
      layer.set("opacity", numberText(own));
  }
}

bool writeBackXml(const ReadBack& source, const formats::MapView& map, int32_t T, std::string& out,
                  std::string& error) {
  XParse p;
  if (!parseTree(source.text, p, error)) return false;
  XNode& root = *p.root;
  GidTable table;
  table.source = &source;
  for (const auto& c : root.children)
    if (c->kind == XNode::ELEMENT && c->name == "tileset")
      table.firstGids.push_back(std::atoll(c->get("firstgid").c_str()));
  std::vector<XNode*> layers, groupLayers;
  int64_t maxLayerId = 0;
  walkXml(root, layers, groupLayers, maxLayerId);

  int64_t chunk = 16;
  if (const XNode* es = root.child("editorsettings"))
    if (const XNode* cs = es->child("chunksize")) chunk = std::atoll(cs->get("width").c_str());
  const Frame f(T, std::atoll(root.get("infinite").c_str()) != 0, chunk, map, source);

  std::vector<std::string> names;
  std::vector<bool> visible;
  for (size_t i = 0; i < layers.size(); i++) {
    names.push_back(layers[i]->get("name"));
    // An element beyond the list counts as visible, which keeps planLayers from taking it for a
    // solids layer.
    visible.push_back(i < source.layersAsRead.size() ? source.layersAsRead[i].visible : true);
  }
  const Plan plan = planLayers(map, source, names, visible);
  // Solid cells are marked with the first tile of the file's first tileset. Without one the id
  // would be 0, which means an empty cell, so the marks would be lost; hence the refusal below.
  const uint32_t solidGid = table.firstGids.empty() ? 0 : (uint32_t)table.firstGids[0];
  if ((!plan.newSolids.empty() || std::any_of(plan.ofFile.begin(), plan.ofFile.end(),
                                              [](const LayerPlan& lp) { return lp.solids; })) &&
      solidGid == 0)
    return fail(error, "marking the solid cells needs the map file to have a tileset");

  // The file's counter may be missing or too low, so the next id is also held above the highest
  // one in use: no counter and a highest id of 7 give 8.
  int64_t nextLayerId =
      std::max<int64_t>(std::atoll(root.get("nextlayerid").c_str()), maxLayerId + 1);
  int64_t nextObjectId = std::atoll(root.get("nextobjectid").c_str());
  bool idsUsed = false;

  // Each map layer's element, written or made.
  std::vector<XNode*> elementOf((size_t)map.layers, nullptr);
  for (size_t i = 0; i < layers.size(); i++) {
    const LayerPlan& lp = plan.ofFile[i];
    if (lp.mapLayer < 0) continue;
    if (!writeLayerDataXml(*layers[i], map, table, lp, solidGid, f, error)) return false;
    if (!lp.solids) {
      // Solids elements are not recorded, so new layers are placed next to tile layers and not
      // next to their solids.
      elementOf[(size_t)lp.mapLayer] = layers[i];
      setLook(*layers[i], map.info(lp.mapLayer), &source.layersAsRead[i], lp.mapLayer);
    }
  }
  // Takes the next layer id at once, so it must be called just for elements that will go into the
  // document.
  const auto newLayer = [&](const std::string& name) {
    auto e = element("layer");
    e->set("id", std::to_string(nextLayerId++));
    e->set("name", name);
    e->set("width", std::to_string(map.width));
    e->set("height", std::to_string(map.height));
    idsUsed = true;
    return e;
  };
  // Where a new element goes: above the element of the nearest map layer
  // below, else below that of the nearest above, else after the tilesets.
  const auto place = [&](int32_t l, std::unique_ptr<XNode> e) -> XNode* {
    // Later siblings are drawn on top, so right after the lower layer's element means just above
    // it. Using that element's parent puts the new layer in the same group.
    for (int32_t b = l - 1; b >= 0; b--) {
      if (XNode* below = elementOf[(size_t)b]) {
        XNode* parent = below->parent;
        return parent->insert(parent->indexOf(below) + 1, std::move(e), parent->indent());
      }
    }
    for (int32_t a = l + 1; a < map.layers; a++) {
      if (XNode* above = elementOf[(size_t)a]) {
        XNode* parent = above->parent;
        const size_t at = parent->indexOf(above);
        // Inserting before the white space that leads the upper element leaves that space with its
        // owner; insert() brings its own for the new one.
        const bool space = at > 0 && parent->children[at - 1]->kind == XNode::TEXT;
        return parent->insert(space ? at - 1 : at, std::move(e), parent->indent());
      }
    }
    size_t at = 0;
    for (size_t i = 0; i < root.children.size(); i++)
      if (root.children[i]->kind == XNode::ELEMENT &&
          (root.children[i]->name == "tileset" || root.children[i]->name == "properties" ||
           root.children[i]->name == "editorsettings"))
        at = i + 1;
    return root.insert(at, std::move(e), root.indent());
  };
  // Bottom first, and each new element is recorded at once, so a run of new layers stacks in
  // order, each on the one before. The element needs its parent before setLook, which climbs to
  // the groups around it.
  for (int32_t l : plan.newLayers) {
    XNode* e = place(l, newLayer(formats::layerTitle(map.info(l), l)));
    elementOf[(size_t)l] = e;
    if (!writeLayerDataXml(*e, map, table, {l, false}, solidGid, f, error)) return false;
    setLook(*e, map.info(l), nullptr, l);
  }
  for (int32_t l : plan.newSolids) {
    // Ends as the highest map layer whose element lies directly in the root. Elements inside
    // groups are passed over, since root.indexOf finds direct children alone.
    XNode* top = nullptr;
    for (XNode* e : elementOf)
      if (e && e->parent == &root) top = e;
    auto e = newLayer("Solids " + std::to_string(l));
    e->set("visible", "0");
    XNode* made = top ? root.insert(root.indexOf(top) + 1, std::move(e), root.indent())
                      : root.insert(root.children.size(), std::move(e), root.indent());
    if (!writeLayerDataXml(*made, map, table, {l, true}, solidGid, f, error)) return false;
  }
  // Removing a node destroys it. That does no harm to elementOf, which holds kept and new elements
  // but none of these.
  for (size_t i = 0; i < layers.size(); i++)
    if (plan.ofFile[i].mapLayer < 0) layers[i]->parent->remove(layers[i]);

  // The groups, in order, into the rectangles that were read as groups.
  std::vector<XNode*> objects;
  for (XNode* g : groupLayers)
    for (auto& o : g->children)
      if (isGroupObject(*o)) objects.push_back(o.get());
  // The groups and the objects are paired by position. Surplus objects are removed and surplus
  // groups get new objects, so one call does one or the other but not both.
  for (size_t g = 0; g < map.groupCount || g < objects.size(); g++) {
    if (g >= map.groupCount) {
      objects[g]->parent->remove(objects[g]);
      continue;
    }
    const formats::MapGroup& want = map.groups[g];
    const Pixels px = pixelsOf(want, T, f.left, f.top);
    XNode* o = g < objects.size() ? objects[g] : nullptr;
    if (o) {
      // The object is compared as the reader would see it, not by pixels. One at x = 40, width 10,
      // with T = 16 still reads as cells 2 and 3, so a group left there keeps its exact pixels
      // instead of snapping to 32 and 32.
      const formats::MapGroup had =
          groupOfPixels(std::atof(o->get("x").c_str()), std::atof(o->get("y").c_str()),
                        std::atof(o->get("width").c_str()), std::atof(o->get("height").c_str()),
                        std::atoll(propertyOf(*o, "type").c_str()),
                        std::atoll(propertyOf(*o, "layer").c_str()), T, f.left, f.top);
      if (had == want) continue;
    } else {
      if (groupLayers.empty()) {
        auto gl = element("objectgroup");
        gl->set("id", std::to_string(nextLayerId++));
        gl->set("name", "Groups");
        idsUsed = true;
        groupLayers.push_back(root.insert(root.children.size(), std::move(gl), root.indent()));
      }
      XNode* holder = groupLayers.back();
      auto made = element("object");
      // A missing counter parses as 0, so ids start at 1 at the lowest.
      made->set("id", std::to_string(std::max<int64_t>(nextObjectId, 1)));
      nextObjectId = std::max<int64_t>(nextObjectId, 1) + 1;
      idsUsed = true;
      o = holder->insert(holder->children.size(), std::move(made), "\n  ");
    }
    o->set("x", std::to_string(px.x));
    o->set("y", std::to_string(px.y));
    o->set("width", std::to_string(px.w));
    o->set("height", std::to_string(px.h));
    setProperty(*o, "type", std::to_string(want.type));
    setProperty(*o, "layer", std::to_string(want.layer));
  }
  // Elements that gained children end their content on their own line.
  for (XNode* g : groupLayers)
    if (!g->children.empty() && g->children.back()->kind == XNode::ELEMENT) {
      auto end = std::make_unique<XNode>();
      end->kind = XNode::TEXT;
      end->text = "\n ";
      g->children.push_back(std::move(end));
    }

  // An infinite map with content gets its extent from its chunks, so its size attributes are left
  // as they were.
  if (!f.infinite || !f.anyTile) {
    root.set("width", std::to_string(map.width));
    root.set("height", std::to_string(map.height));
  }
  if (idsUsed) root.set("nextlayerid", std::to_string(nextLayerId));
  if (idsUsed && root.attribute("nextobjectid"))
    root.set("nextobjectid", std::to_string(std::max<int64_t>(nextObjectId, 1)));

  // The declaration is not part of the tree and is written anew. UTF-8 is right whatever the
  // source said, because expat hands over its strings in UTF-8.
  out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  for (const auto& n : p.before) {
    if (!writeNode(*n, out, error)) return false;
    out += '\n';
  }
  if (!writeNode(root, out, error)) return false;
  out += '\n';
  for (const auto& n : p.after) {
    if (!writeNode(*n, out, error)) return false;
    out += '\n';
  }
  endLinesAs(source.text, out);
  return true;
}

// ---- JSON ----

// A member of the kind the importer reads, else the fallback (as it reads
// the file, a member of another kind counts as absent).
const Json* jmember(const Json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}
std::string jstr(const Json& o, const char* key) {
  const Json* v = jmember(o, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
double jnum(const Json& o, const char* key, double fallback) {
  const Json* v = jmember(o, key);
  return v && v->is_number() ? v->get<double>() : fallback;
}
int64_t jint(const Json& o, const char* key, int64_t fallback) {
  const Json* v = jmember(o, key);
  // A number written with a fraction is accepted and truncated, so 64.0 gives 64. The bound keeps
  // the double within what int64 can hold, as converting a larger one is undefined.
  if (v && v->is_number_integer()) return v->get<int64_t>();
  if (v && v->is_number_float() && std::fabs(v->get<double>()) < 9e15)
    return (int64_t)v->get<double>();
  return fallback;
}
bool jbool(const Json& o, const char* key, bool fallback) {
  const Json* v = jmember(o, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// The document as text laid out as the field's editors write it: one
// member or item a line, indented one space a level, but arrays of plain
// values on one line, layer data a row of the layer a line.
void dumpJson(const Json& v, int depth, int64_t rowWidth, std::string& out) {
  const std::string inner((size_t)depth + 1, ' ');
  if (v.is_object() && !v.empty()) {
    out += "{\n";
    size_t i = 0;
    // Looked up by name before the loop, so "data" is broken into rows even when it comes before
    // "width", as it does in the chunks made below.
    const int64_t width =
        v.contains("width") && v["width"].is_number_integer() ? v["width"].get<int64_t>() : 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
      out += inner + Json(it.key()).dump() + ":";
      dumpJson(it.value(), depth + 1, it.key() == "data" ? width : 0, out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string((size_t)depth, ' ') + "}";
    return;
  }
  if (v.is_array() && !v.empty()) {
    const bool plain =
        std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_primitive(); });
    if (plain) {
      out += "[";
      for (size_t i = 0; i < v.size(); i++) {
        out += v[i].dump();
        if (i + 1 == v.size()) break;
        // With a row width of 4, eight ids break after the fourth. A row width of 0 keeps the
        // array on one line.
        out += rowWidth > 0 && (int64_t)(i + 1) % rowWidth == 0 ? ",\n" + inner : ", ";
      }
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < v.size(); i++) {
      out += inner;
      dumpJson(v[i], depth + 1, 0, out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string((size_t)depth, ' ') + "]";
    return;
  }
  // Reached by plain values and by empty objects and arrays. dump() throws on a string that is not
  // valid UTF-8, which the caller catches.
  out += v.dump();
}

struct JLayer {
  // Points straight into the document, where nodes are stored by value in their array. Adding to
  // or removing from that array would leave it dangling, which is why changes to the layer arrays
  // are put off until rebuild.
  Json* node;
  Json* holder;  // the array it is in
};

void walkJson(Json& array, std::vector<JLayer>& layers, std::vector<Json*>& groupLayers,
              int64_t& maxLayerId) {
  if (!array.is_array()) return;
  for (Json& l : array) {
    if (!l.is_object()) continue;
    if (l.contains("id") && l["id"].is_number_integer())
      maxLayerId = std::max(maxLayerId, l["id"].get<int64_t>());
    const std::string type = jstr(l, "type");
    if (type == "tilelayer") layers.push_back({&l, &array});
    if (type == "group" && l.contains("layers"))
      walkJson(l["layers"], layers, groupLayers, maxLayerId);
    if (type == "objectgroup" && jstr(l, "name") == "Groups") groupLayers.push_back(&l);
  }
}

bool writeLayerDataJson(Json& layer, const formats::MapView& map, const GidTable& table,
                        const LayerPlan& plan, uint32_t solidGid, const Frame& f,
                        std::string& error) {
  const bool base64 = jstr(layer, "encoding") == "base64";
  const std::string compression = jstr(layer, "compression");
  const auto dataOf = [&](int64_t x, int64_t y, int64_t w, int64_t h, Json& data, bool& any) {
    std::vector<uint32_t> gids;
    if (!gidsOf(map, table, plan, solidGid, x, y, w, h, gids, error)) return false;
    any = std::any_of(gids.begin(), gids.end(), [](uint32_t g) { return g != 0; });
    // Without base64 the ids are stored as a plain array of numbers; this is also what a new layer
    // gets, as it has no encoding member.
    if (!base64) {
      data = Json::array();
      for (uint32_t g : gids) data.push_back(g);
      return true;
    }
    std::string text;
    if (!base64DataOf(gids, compression, text, error)) return false;
    data = text;
    return true;
  };
  if (!f.infinite) {
    bool any = false;
    if (!dataOf(0, 0, map.width, map.height, layer["data"], any)) return false;
    layer["width"] = map.width;
    layer["height"] = map.height;
    return true;
  }
  Json chunks = Json::array();
  const bool ok = f.eachChunk(map, [&](int64_t x, int64_t y, int64_t w, int64_t h, bool corner) {
    Json c = Json::object();
    bool any = false;
    if (!dataOf(x - f.left, y - f.top, w, h, c["data"], any)) return false;
    if (!any && !corner) return true;
    c["height"] = h;
    c["width"] = w;
    c["x"] = x;
    c["y"] = y;
    chunks.push_back(std::move(c));
    return true;
  });
  if (!ok) return false;
  layer["chunks"] = std::move(chunks);
  return true;
}

void setLookJson(Json& layer, const formats::LayerInfo& info, const formats::LayerInfo* read,
                 int32_t l, double around) {
  if (!read || read->name != info.name) layer["name"] = formats::layerTitle(info, l);
  if (!read || read->visible != info.visible) layer["visible"] = info.visible;
  if (!read || read->opacity != info.opacity)
    layer["opacity"] = around > 0 ? std::min(1.0, info.opacity / around) : info.opacity;
}

bool writeBackJson(const ReadBack& source, const formats::MapView& map, int32_t T, std::string& out,
                   std::string& error) {
  // With exceptions turned off, bad input comes back as a discarded value and is tested below.
  Json doc = Json::parse(source.text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers"))
    return fail(error, "the map's file as read no longer parses as a TMJ map");
  GidTable table;
  table.source = &source;
  // Non-const operator[] adds a missing member, and adding members to `doc` would move those
  // already pointed to, so contains() is asked first.
  if (doc.contains("tilesets") && doc["tilesets"].is_array())
    for (const Json& ts : doc["tilesets"]) table.firstGids.push_back(jint(ts, "firstgid", 0));
  std::vector<JLayer> layers;
  std::vector<Json*> groupLayers;
  int64_t maxLayerId = 0;
  walkJson(doc["layers"], layers, groupLayers, maxLayerId);
  // Group opacities, found before any array changes.
  std::vector<double> around(layers.size(), 1.0);
  {
    std::function<void(Json&, double)> walk = [&](Json& array, double o) {
      for (Json& l : array) {
        if (!l.is_object()) continue;
        // Layers are recognised by address, so this depends on the nodes not having moved since
        // walkJson. `o` is the product of the clamped opacities of the groups passed on the way
        // down.
        for (size_t i = 0; i < layers.size(); i++)
          if (layers[i].node == &l) around[i] = o;
        if (jstr(l, "type") == "group" && l.contains("layers"))
          walk(l["layers"], o * std::max(0.0, std::min(1.0, jnum(l, "opacity", 1.0))));
      }
    };
    walk(doc["layers"], 1.0);
  }

  int64_t chunk = 16;
  if (doc.contains("editorsettings") && doc["editorsettings"].contains("chunksize"))
    chunk = jint(doc["editorsettings"]["chunksize"], "width", 16);
  const Frame f(T, jbool(doc, "infinite", false), chunk, map, source);
  std::vector<std::string> names;
  std::vector<bool> visible;
  for (size_t i = 0; i < layers.size(); i++) {
    names.push_back(jstr(*layers[i].node, "name"));
    visible.push_back(i < source.layersAsRead.size() ? source.layersAsRead[i].visible : true);
  }
  const Plan plan = planLayers(map, source, names, visible);
  const uint32_t solidGid = table.firstGids.empty() ? 0 : (uint32_t)table.firstGids[0];
  if ((!plan.newSolids.empty() || std::any_of(plan.ofFile.begin(), plan.ofFile.end(),
                                              [](const LayerPlan& lp) { return lp.solids; })) &&
      solidGid == 0)
    return fail(error, "marking the solid cells needs the map file to have a tileset");
  int64_t nextLayerId = std::max(jint(doc, "nextlayerid", 0), maxLayerId + 1);
  int64_t nextObjectId = std::max<int64_t>(jint(doc, "nextobjectid", 1), 1);
  // Kept so that the counters in the document are updated just when an id was handed out.
  const int64_t firstLayerId = nextLayerId, firstObjectId = nextObjectId;

  // Written in place first; then the new layers go in and the removed go
  // out, array by array, keeping the order of the rest.
  std::vector<int64_t> elementOf((size_t)map.layers, -1);
  for (size_t i = 0; i < layers.size(); i++) {
    const LayerPlan& lp = plan.ofFile[i];
    if (lp.mapLayer < 0) continue;
    if (!writeLayerDataJson(*layers[i].node, map, table, lp, solidGid, f, error)) return false;
    if (!lp.solids) {
      // An index into `layers`, which gives both the node and the array it lies in; -1 means the
      // map layer has no element in the file.
      elementOf[(size_t)lp.mapLayer] = (int64_t)i;
      setLookJson(*layers[i].node, map.info(lp.mapLayer), &source.layersAsRead[i], lp.mapLayer,
                  around[i]);
    }
  }
  const auto newLayer = [&](int32_t l, bool solids, Json& made) {
    made = Json::object();
    made["type"] = "tilelayer";
    made["id"] = nextLayerId++;
    made["name"] = solids ? "Solids " + std::to_string(l) : formats::layerTitle(map.info(l), l);
    made["x"] = 0;
    made["y"] = 0;
    made["width"] = map.width;
    made["height"] = map.height;
    made["opacity"] = solids ? 1.0 : map.info(l).opacity;
    made["visible"] = solids ? false : map.info(l).visible;
    return writeLayerDataJson(made, map, table, {l, solids}, solidGid, f, error);
  };
  // Insertions: (holder, node after which, or null for the front) -> new layers.
  struct Insert {
    // Compared by address during rebuild, so no layer array may change between filling this and
    // that step.
    Json* holder;
    Json* after;
    Json layer;
  };
  std::vector<Insert> inserts;
  for (int32_t l : plan.newLayers) {
    Insert in{&doc["layers"], nullptr, Json()};
    bool placed = false;
    // Looks for the nearest lower layer that was already in the file. Several new layers may share
    // one `after`; they are inserted in list order, which is bottom first. With nothing below, the
    // layer goes to the front.
    for (int32_t b = l - 1; b >= 0 && !placed; b--)
      if (elementOf[(size_t)b] >= 0) {
        in.holder = layers[(size_t)elementOf[(size_t)b]].holder;
        in.after = layers[(size_t)elementOf[(size_t)b]].node;
        placed = true;
      }
    if (!newLayer(l, false, in.layer)) return false;
    inserts.push_back(std::move(in));
  }
  for (int32_t l : plan.newSolids) {
    Insert in{&doc["layers"], nullptr, Json()};
    // Searches from the top for a layer lying directly in the outer array, so a solids layer is
    // not placed inside a group. If there is none, it goes after the last entry.
    for (int32_t b = map.layers - 1; b >= 0; b--)
      if (elementOf[(size_t)b] >= 0 && layers[(size_t)elementOf[(size_t)b]].holder == in.holder) {
        in.after = layers[(size_t)elementOf[(size_t)b]].node;
        break;
      }
    if (!in.after && !doc["layers"].empty()) in.after = &doc["layers"].back();
    if (!newLayer(l, true, in.layer)) return false;
    inserts.push_back(std::move(in));
  }
  std::vector<const Json*> removed;
  for (size_t i = 0; i < layers.size(); i++)
    if (plan.ofFile[i].mapLayer < 0) removed.push_back(layers[i].node);

  // The groups.
  std::vector<Json*> objects;
  for (Json* g : groupLayers)
    if (g->contains("objects"))
      for (Json& o : (*g)["objects"]) {
        // The same test as isGroupObject makes for XML: plain rectangles that have a property
        // named "type".
        bool type = false;
        if (o.contains("gid") || jbool(o, "ellipse", false) || jbool(o, "point", false) ||
            o.contains("polygon") || o.contains("polyline") || o.contains("text"))
          continue;
        if (o.contains("properties") && o["properties"].is_array())
          for (const Json& p : o["properties"]) type = type || jstr(p, "name") == "type";
        if (type) objects.push_back(&o);
      }
  const auto propertyJson = [](const Json& o, const char* name) -> int64_t {
    // Expects a "properties" member, as a const lookup of a missing key is not allowed. The
    // objects passed here were accepted by the scan above, which requires it.
    for (const Json& p : o["properties"])
      if (jstr(p, "name") == name) {
        const Json& v = p.contains("value") ? p["value"] : Json();
        if (v.is_number()) return v.get<int64_t>();
        if (v.is_string()) return std::atoll(v.get<std::string>().c_str());
      }
    return 0;
  };
  const auto setPropertyJson = [](Json& o, const char* name, int64_t value) {
    if (!o.contains("properties")) o["properties"] = Json::array();
    for (Json& p : o["properties"])
      if (jstr(p, "name") == name) {
        p["value"] = value;
        return;
      }
    o["properties"].push_back(Json{{"name", name}, {"type", "int"}, {"value", value}});
  };
  std::vector<const Json*> removedObjects;
  Json newGroupLayer;
  // Adding to an "objects" array may move its nodes, but that starts only when `g` is past the end
  // of `objects`, so none of those pointers is used afterwards, and removedObjects is then empty.
  for (size_t g = 0; g < map.groupCount || g < objects.size(); g++) {
    if (g >= map.groupCount) {
      removedObjects.push_back(objects[g]);
      continue;
    }
    const formats::MapGroup& want = map.groups[g];
    const Pixels px = pixelsOf(want, T, f.left, f.top);
    Json* o = g < objects.size() ? objects[g] : nullptr;
    if (o) {
      const formats::MapGroup had = groupOfPixels(
          jnum(*o, "x", 0), jnum(*o, "y", 0), jnum(*o, "width", 0), jnum(*o, "height", 0),
          propertyJson(*o, "type"), propertyJson(*o, "layer"), T, f.left, f.top);
      if (had == want) continue;
    } else {
      Json* holder = groupLayers.empty() ? nullptr : groupLayers.back();
      if (!holder) {
        // Built once, on the first group that needs it, and kept outside the document until after
        // rebuild: adding it to the outer array now could move the nodes that inserts and removed
        // point to.
        if (newGroupLayer.is_null()) {
          newGroupLayer = Json{{"type", "objectgroup"},
                               {"id", nextLayerId++},
                               {"name", "Groups"},
                               {"x", 0},
                               {"y", 0},
                               {"opacity", 1},
                               {"visible", true},
                               {"draworder", "topdown"},
                               {"objects", Json::array()}};
        }
        holder = &newGroupLayer;
      }
      (*holder)["objects"].push_back(Json{{"id", nextObjectId++}, {"name", ""}, {"type", ""}});
      o = &(*holder)["objects"].back();
      (*o)["rotation"] = 0;
      (*o)["visible"] = true;
    }
    (*o)["x"] = px.x;
    (*o)["y"] = px.y;
    (*o)["width"] = px.w;
    (*o)["height"] = px.h;
    setPropertyJson(*o, "type", want.type);
    setPropertyJson(*o, "layer", want.layer);
  }
  // Done before rebuild, because that copies the layers and these pointers would then refer to the
  // old ones. Each object's address is compared before it is moved out.
  for (Json* g : groupLayers) {
    if (!g->contains("objects")) continue;
    Json kept = Json::array();
    for (Json& o : (*g)["objects"])
      if (std::find(removedObjects.begin(), removedObjects.end(), &o) == removedObjects.end())
        kept.push_back(std::move(o));
    (*g)["objects"] = std::move(kept);
  }

  // Rebuilds every array that changes; arrays nest, so the innermost first
  // would leave pointers to moved nodes: each array is rebuilt by copying
  // nodes, and pointers are only compared, never followed, after a rebuild.
  std::function<Json(Json&)> rebuild = [&](Json& array) {
    // Copies go into a separate array while the old one stays where it is, so the addresses of
    // nodes not yet visited still match.
    Json result = Json::array();
    for (const Insert& in : inserts)
      if (in.holder == &array && !in.after) result.push_back(in.layer);
    for (Json& l : array) {
      const bool gone = std::find(removed.begin(), removed.end(), &l) != removed.end();
      if (!gone) {
        // Inner arrays are replaced before the group is copied, so the copy holds the new content.
        // The group's own address does not change, and the comparison with `after` below still
        // works.
        if (l.is_object() && jstr(l, "type") == "group" && l.contains("layers"))
          l["layers"] = rebuild(l["layers"]);
        result.push_back(l);
      }
      // Also runs for a node that is being removed, so layers anchored to it are not lost.
      for (const Insert& in : inserts)
        if (in.holder == &array && in.after == &l) result.push_back(in.layer);
    }
    return result;
  };
  doc["layers"] = rebuild(doc["layers"]);
  if (!newGroupLayer.is_null()) doc["layers"].push_back(std::move(newGroupLayer));
  if (!f.infinite || !f.anyTile) {
    doc["width"] = map.width;
    doc["height"] = map.height;
  }
  if (nextLayerId != firstLayerId) doc["nextlayerid"] = nextLayerId;
  if (nextObjectId != firstObjectId && doc.contains("nextobjectid"))
    doc["nextobjectid"] = nextObjectId;
  // Text with invalid UTF-8 makes dump() throw here; it gets its own message instead of the
  // general one in writeBack.
  try {
    dumpJson(doc, 0, 0, out);
    out += "\n";
    endLinesAs(source.text, out);
  } catch (const Json::exception&) {
    return fail(error, "a text of the map is not text that the file can hold");
  }
  return true;
}

}  // namespace

bool writeBack(const ReadBack& source, const formats::MapView& map, int32_t tileSize,
               std::string& out, std::string& error) {
  out.clear();
  // The writers index cells and layers without further checks and divide by the tile size, so both
  // conditions must hold before either is called.
  if (!map.consistent() || tileSize < 1) return fail(error, "the map is not whole");
  if (source.format == Format::TMX) return writeBackXml(source, map, tileSize, out, error);
  // The JSON library throws when a member is of a kind that an operation does not allow; this
  // turns that into an ordinary failure with no partial output.
  try {
    return writeBackJson(source, map, tileSize, out, error);
  } catch (const Json::exception&) {
    out.clear();
    return fail(error, "the map's file as read holds what cannot be written back");
  }
}

}  // namespace tiled
