#include "level/formats/map_formats.h"

namespace formats {

bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapData& out, std::string& error) {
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

bool writeMap(int32_t levelType, const MapData& map, const CodecContext& ctx,
              std::vector<uint8_t>& out) {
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

}  // namespace formats
