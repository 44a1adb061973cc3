/*
 * Picks the codec for a level type and runs it against a sink; a type not listed goes to dune, in
 * reading and writing alike. The MapData and vector overloads wrap the sink ones: the codec fills
 * a private sink, whose contents move to the caller only on success.
 */
#include "level/formats/map_formats.h"

#include <utility>

namespace formats {

namespace {

// Builds a MapData of its own, so that a failed read shows nothing.
class MapDataSink : public MapSink {
 public:
  void start(int32_t width, int32_t height, int32_t layers) override {
    // Replaces the whole map, groups included, so it has to run before row() and addGroup().
    map = MapData::empty(width, height, layers);
  }
  MapTile* row(int32_t y) override {
    // A row holds the cells of all its layers together: with width 4 and 3 layers, row 2 starts at
    // cell 2 * 4 * 3 = 24. `y` is not checked.
    return map.cells.data() + (size_t)y * (size_t)map.width * (size_t)map.layers;
  }
  void addGroup(const MapGroup& group) override { map.groups.push_back(group); }

  MapData map;
};

// Collects the bytes in a vector of its own.
class VectorSink : public ByteSink {
 public:
  bool write(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
  // reserve() takes a total, so the bytes already collected are added.
  void expect(size_t size) override { bytes.reserve(bytes.size() + size); }

  std::vector<uint8_t> bytes;
};

}  // namespace

bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapSink& out, std::string& error) {
  switch (levelType) {
    case LAYOUT_WM2:
      return readWm2(data, size, ctx, out, error);
    case LAYOUT_ROOK:
      return readRook(data, size, ctx, out, error);
    case LAYOUT_KELP:
      return readKelp(data, size, ctx, out, error);
    default:
      return readDune(data, size, ctx, out, error);
  }
}

bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapData& out, std::string& error) {
  MapDataSink sink;
  if (!readMap(levelType, data, size, ctx, sink, error)) return false;
  out = std::move(sink.map);
  return true;
}

bool writeMap(int32_t levelType, const MapView& map, const CodecContext& ctx, ByteSink& out) {
  switch (levelType) {
    case LAYOUT_WM2:
      return writeWm2(map, ctx, out);
    case LAYOUT_ROOK:
      return writeRook(map, ctx, out);
    case LAYOUT_KELP:
      return writeKelp(map, ctx, out);
    default:
      return writeDune(map, ctx, out);
  }
}

bool writeMap(int32_t levelType, const MapData& map, const CodecContext& ctx,
              std::vector<uint8_t>& out) {
  // Checked here because the sink overload receives only a view of the map.
  if (!map.consistent()) return false;
  VectorSink sink;
  if (!writeMap(levelType, MapView::of(map), ctx, sink)) return false;
  out = std::move(sink.bytes);
  return true;
}

}  // namespace formats
