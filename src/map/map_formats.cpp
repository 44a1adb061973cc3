/*
 * Sends each read or write to the codec the layout table names for the level type. The MapData and
 * byte vector forms run the same codecs through private sinks and move the result out only after
 * success, so a failure leaves the caller's object as it was.
 */
#include "map/map_formats.h"

#include <utility>

#include "map/layouts.h"

namespace formats {

namespace {

// Builds a MapData of its own, so that a failed read shows nothing.
class MapDataSink : public MapSink {
 public:
  void start(int32_t width, int32_t height, int32_t layers) override {
    // Replaces the whole map, groups included, so it has to come before row() and addGroup().
    map = MapData::empty(width, height, layers);
  }
  MapTile* row(int32_t y) override {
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
  void expect(size_t size) override { bytes.reserve(bytes.size() + size); }

  std::vector<uint8_t> bytes;
};

// The layout of `levelType`; dune for a number no layout has.
const LayoutInfo& codecOf(int32_t levelType) {
  const LayoutInfo* layout = findLayout(levelType);
  // The fallback here is dune, unlike layoutOrWm2, which falls back to wm2.
  return layout ? *layout : *findLayout(LAYOUT_DUNE);
}

}  // namespace

bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapSink& out, std::string& error) {
  return codecOf(levelType).read(data, size, ctx, out, error);
}

bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapData& out, std::string& error) {
  MapDataSink sink;
  if (!readMap(levelType, data, size, ctx, sink, error)) return false;
  out = std::move(sink.map);
  return true;
}

bool writeMap(int32_t levelType, const MapView& map, const CodecContext& ctx, ByteSink& out) {
  return codecOf(levelType).write(map, ctx, out);
}

bool writeMap(int32_t levelType, const MapData& map, const CodecContext& ctx,
              std::vector<uint8_t>& out) {
  // The view's own check cannot replace this one: a map of height 0 with leftover cells yields a
  // view with no rows, which counts as consistent.
  if (!map.consistent()) return false;
  VectorSink sink;
  if (!writeMap(levelType, MapView::of(map), ctx, sink)) return false;
  out = std::move(sink.bytes);
  return true;
}

}  // namespace formats
