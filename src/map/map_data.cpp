/*
 * Builds maps, lends them out as views and answers questions about their layers and cells. A view
 * copies the dimensions but only points at the cells, groups and layer facts, so the map must
 * outlive it.
 */
#include "map/map_data.h"

namespace formats {

std::string layerTitle(const LayerInfo& info, int32_t layer) {
  return info.name.empty() ? "Layer " + std::to_string(layer) : info.name;
}

const LayerInfo& layerInfoAt(const std::vector<LayerInfo>& infos, int32_t layer) {
  // Static, because callers get a reference that must stay valid after the return.
  static const LayerInfo kDefault;
  return layer >= 0 && (size_t)layer < infos.size() ? infos[(size_t)layer] : kDefault;
}

const LayerInfo& MapView::info(int32_t layer) const {
  static const std::vector<LayerInfo> kNone;
  return layerInfoAt(layerInfo ? *layerInfo : kNone, layer);
}

MapData MapData::empty(int32_t width, int32_t height, int32_t layers) {
  MapData m;
  m.width = width < 0 ? 0 : width;
  m.height = height < 0 ? 0 : height;
  m.layers = layers < 0 ? 0 : layers;
  // The negative dimensions are already 0 here; cast to size_t they would ask for an enormous
  // count.
  m.cells.assign((size_t)m.width * (size_t)m.height * (size_t)m.layers, MapTile());
  return m;
}

bool MapData::consistent() const {
  if (width < 0 || height < 0 || layers < 0) return false;
  return cells.size() == (size_t)width * (size_t)height * (size_t)layers;
}

MapView MapView::of(const MapData& map) {
  MapView v;
  v.width = map.width;
  v.height = map.height;
  v.layers = map.layers;
  v.groups = map.groups.data();
  v.groupCount = map.groups.size();
  v.layerInfo = &map.layerInfo;
  if (!map.consistent()) return v;  // no rows: the writers refuse it
  const size_t stride = (size_t)map.width * (size_t)map.layers;
  v.rows.reserve((size_t)map.height);
  // With 10 columns and 4 layers the stride is 40, so row 3 starts at record 120.
  for (int32_t y = 0; y < map.height; y++) v.rows.push_back(map.cells.data() + (size_t)y * stride);
  return v;
}

// Only the number of row pointers is checked, not how many records each one leads to.
bool MapView::consistent() const {
  if (width < 0 || height < 0 || layers < 0) return false;
  return rows.size() == (size_t)height;
}

size_t flippedCells(const MapView& map) {
  if (!map.consistent()) return 0;
  size_t count = 0;
  for (int32_t row = 0; row < map.height; row++) {
    for (int32_t col = 0; col < map.width; col++) {
      for (int32_t l = 0; l < map.layers; l++) {
        const MapTile& t = map.at(col, row, l);
        // The number test passes over empty records (-1) and tiles of unknown number (-777),
        // whatever their flip bits.
        if (t.flip != TILE_FLIP_NONE && t.number >= 0) {
          count++;
          // One flipped layer is enough: a cell flipped on layers 0 and 2 counts once.
          break;
        }
      }
    }
  }
  return count;
}

}  // namespace formats
