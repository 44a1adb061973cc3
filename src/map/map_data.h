// The map as the file codecs see it: plain values, no Allegro, no globals.
// The editor keeps its cells in these same records, so the codecs read into
// and write from the editor's rows directly (MapSink, MapView); MapData is
// the self-contained form for the converter and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace formats {

// The layout a map was read or written in; level/formats/layouts.h describes
// each. LAYOUT_NONE: a map neither read nor written.
enum Layout : int32_t {
  LAYOUT_NONE = 0,
  LAYOUT_WM2 = 1,
  LAYOUT_KELP = 2,
  LAYOUT_ROOK = 3,
  LAYOUT_DUNE = 4,
};

// The number of a tile whose sheet position was read while no sheet was
// loaded: the tile is there (its position is in sheetX, sheetY) but its
// number is unknown. It is drawn as nothing, and the wm2 and kelp writers
// keep it at its position.
constexpr int16_t TILE_NUMBER_UNKNOWN = -777;

// How a cell's tile is turned, in the bit order TMX keeps at the top of a
// global tile id (gid >> TILE_FLIP_SHIFT). Drawing applies the diagonal flip
// first (a transpose: pixel (x, y) of the tile goes to (y, x)), then the
// horizontal and the vertical one, so diagonal + horizontal turns the tile a
// quarter clockwise.
enum TileFlip : uint8_t {
  TILE_FLIP_NONE = 0,
  TILE_FLIP_DIAGONAL = 1,    // gid bit 0x20000000
  TILE_FLIP_VERTICAL = 2,    // gid bit 0x40000000
  TILE_FLIP_HORIZONTAL = 4,  // gid bit 0x80000000
  TILE_FLIP_ALL = 7,
};
constexpr int TILE_FLIP_SHIFT = 29;
// A gid's flip bits, and the flip a gid carries.
constexpr uint32_t gidFlipBits(uint8_t flip) {
  return (uint32_t)(flip & TILE_FLIP_ALL) << TILE_FLIP_SHIFT;
}
constexpr uint8_t flipOfGid(uint32_t gid) {
  return (uint8_t)((gid >> TILE_FLIP_SHIFT) & TILE_FLIP_ALL);
}
// The bit below the flips, the 120-degree turn of hexagonal maps.
constexpr uint32_t GID_HEXAGONAL_120 = 0x10000000u;

// One layer of one cell; the default value is the empty record. number =
// sheetX + sheetY * tilesPerRow of sheet 0, -1 for no tile,
// TILE_NUMBER_UNKNOWN for a tile read while no sheet was loaded. `flags` holds the editor's passing
// marks (in the layer-0 record: bit 0 visited by a fill, bit 1 selected); files never store them
// and readers leave them 0. `flip` (TileFlip bits) turns the tile; it belongs to the tile, so a
// record without a tile has none, and a flipped tile is another tile than the same one unturned.
// The marks and the flip share the last byte, so that a record stays 8 bytes: the editor holds
// maps of millions of records, and its undo copies and the recovery file's reading are sized by
// them.
struct MapTile {
  int16_t number = -1;
  int16_t sheet = -1;
  uint8_t solid = 0;
  uint8_t sheetX = 255;
  uint8_t sheetY = 255;
  uint8_t flags : 5;
  uint8_t flip : 3;

  // The values above with flags and flip 0, written as one 8-byte store: records are
  // value-initialised by the million (a new row, an inserted column), and member by member the
  // bit-fields' byte would take stores of its own.
  MapTile() {
    static constexpr uint8_t kEmpty[8] = {0xff, 0xff, 0xff, 0xff, 0, 255, 255, 0};
    std::memcpy(this, kEmpty, sizeof kEmpty);
  }

  bool operator==(const MapTile& o) const {
    return number == o.number && sheet == o.sheet && solid == o.solid && sheetX == o.sheetX &&
           sheetY == o.sheetY && flags == o.flags && flip == o.flip;
  }
  bool operator!=(const MapTile& o) const { return !(*this == o); }
};
static_assert(sizeof(MapTile) == 8, "a map record is 8 bytes");

// A typed rectangle of cells, in the editor's field order. Files do not keep
// `layer`; a group read from a file has layer 0.
struct MapGroup {
  int32_t type = 0;
  int32_t layer = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const MapGroup& o) const {
    return type == o.type && layer == o.layer && x == o.x && y == o.y && width == o.width &&
           height == o.height;
  }
};

// What a map says of one of its layers besides its cells. The default value
// is a layer of the editor's own: unnamed, shown, opaque.
struct LayerInfo {
  // The layer's name as its file gives it; empty for a layer of the editor's
  // own, which is called by its place (layerTitle).
  std::string name;
  bool visible = true;
  // 0 (transparent) to 1 (opaque): how strongly its tiles cover what lies
  // below.
  double opacity = 1.0;
  // The tile layer element of the TMX or TMJ file the layer was read from,
  // by its place among them (see tiled::ReadBack); -1 for a layer of the
  // editor's own or of a layout. It follows the layer, so that a save back
  // writes its cells where they came from.
  int32_t fileLayer = -1;

  bool operator==(const LayerInfo& o) const {
    return name == o.name && visible == o.visible && opacity == o.opacity &&
           fileLayer == o.fileLayer;
  }
  bool operator!=(const LayerInfo& o) const { return !(*this == o); }
};

// What the editor calls layer `layer` (counted from 0, bottom first) whose
// facts are `info`: its name, or "Layer N" for an unnamed one.
std::string layerTitle(const LayerInfo& info, int32_t layer);

// The facts of layer `layer` in `infos`, the default ones beyond its end.
const LayerInfo& layerInfoAt(const std::vector<LayerInfo>& infos, int32_t layer);

// A width x height grid of cells with `layers` records each, stored flat:
// the record of column col, row row, layer l is
// cells[(row * width + col) * layers + l].
struct MapData {
  int32_t width = 0;
  int32_t height = 0;
  int32_t layers = 0;
  std::vector<MapTile> cells;
  std::vector<MapGroup> groups;
  // One per layer, bottom first; layers beyond its end have the default
  // facts (so a map of a layout, which keeps none, leaves it empty).
  std::vector<LayerInfo> layerInfo;

  // An empty map of the given shape (no groups). Dimensions below 0 count as 0.
  static MapData empty(int32_t width, int32_t height, int32_t layers);

  // True when the dimensions are not negative and `cells` holds exactly
  // width * height * layers records; the writers refuse anything else.
  bool consistent() const;

  MapTile& at(int32_t col, int32_t row, int32_t layer) {
    return cells[((size_t)row * (size_t)width + (size_t)col) * (size_t)layers + (size_t)layer];
  }
  const MapTile& at(int32_t col, int32_t row, int32_t layer) const {
    return cells[((size_t)row * (size_t)width + (size_t)col) * (size_t)layers + (size_t)layer];
  }
};

// A map held elsewhere, as the writers read it: row y is `layers` records
// per column for `width` columns at rows[y], layers innermost.
struct MapView {
  int32_t width = 0;
  int32_t height = 0;
  int32_t layers = 0;
  std::vector<const MapTile*> rows;
  const MapGroup* groups = nullptr;
  size_t groupCount = 0;
  // The layers' facts, as MapData::layerInfo; null or short: the default
  // facts.
  const std::vector<LayerInfo>* layerInfo = nullptr;

  // The facts of `layer`.
  const LayerInfo& info(int32_t layer) const;

  // A view of `map`'s cells, groups and layer facts, valid while `map` is unchanged.
  static MapView of(const MapData& map);

  // True when the dimensions are not negative and there is a row pointer
  // for every row; the writers refuse anything else.
  bool consistent() const;

  const MapTile& at(int32_t col, int32_t row, int32_t layer) const {
    return rows[(size_t)row][(size_t)col * (size_t)layers + (size_t)layer];
  }
};

// How many cells of `map` (columns x rows, whatever their layers) hold a
// flipped or rotated tile, which the four layouts cannot keep: a save or
// conversion into one of them writes those tiles unturned.
size_t flippedCells(const MapView& map);

// Where a reader puts the map it decodes. A reader calls start() once the
// header has passed its checks and the bytes left can back the cells, then
// writes the records through row() and adds the groups. A reader that fails
// after start() leaves a partly decoded map behind.
class MapSink {
 public:
  virtual ~MapSink() = default;
  // Makes room for a width x height map of `layers` records per cell.
  virtual void start(int32_t width, int32_t height, int32_t layers) = 0;
  // Row y's width * layers records, layers innermost; valid until the
  // reader returns. Their values do not matter: the reader writes every
  // record whole.
  virtual MapTile* row(int32_t y) = 0;
  virtual void addGroup(const MapGroup& group) = 0;
};

// Where a writer's bytes go, a block at a time.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes the next `size` bytes; false when they could not be kept, after
  // which the writer stops.
  virtual bool write(const uint8_t* data, size_t size) = 0;
  // About this many bytes will follow (a hint for reserving room).
  virtual void expect(size_t) {}
};

// What the codecs need to know about the program's tile sheets. The shell
// fills it at the moment of reading or writing.
struct CodecContext {
  // At least one tile sheet is loaded.
  bool sheetLoaded = true;
  // Pixel width of sheet 0 divided by the tile size (integer division).
  // Meaningful only while a sheet is loaded; 0 when sheet 0 is narrower
  // than one tile.
  int32_t tilesPerRow = 16;
  // Layers of every cell in the rook layout (the editor's start layer count).
  int32_t rookLayers = 4;

  // True when tile numbers and sheet positions can be converted into each
  // other: a sheet is loaded and it is at least one tile wide.
  bool canConvert() const { return sheetLoaded && tilesPerRow >= 1; }
};

}  // namespace formats
