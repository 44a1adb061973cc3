/*
 * Builds blank map grids, with negative sizes taken as 0, and checks that a map's cell count
 * equals width * height * layers, which the codecs index by.
 */
#include "level/formats/map_data.h"

namespace formats {

MapData MapData::empty(int32_t width, int32_t height, int32_t layers) {
  MapData m;
  m.width = width < 0 ? 0 : width;
  m.height = height < 0 ? 0 : height;
  m.layers = layers < 0 ? 0 : layers;
  m.cells.assign((size_t)m.width * (size_t)m.height * (size_t)m.layers, MapTile());
  return m;
}

bool MapData::consistent() const {
  if (width < 0 || height < 0 || layers < 0) return false;
  return cells.size() == (size_t)width * (size_t)height * (size_t)layers;
}

}  // namespace formats
