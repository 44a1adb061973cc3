// The four map file layouts as pure codecs between bytes in memory and
// MapData. Readers check the header fields in file order and stop at the
// first failed check with the message the editor shows for it; they never
// allocate cells for a header whose size the bytes cannot back. Writers do
// not check what they write against the readers' limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "level/formats/map_data.h"

namespace formats {

// Each reader decodes `size` bytes at `data`. On success it replaces `out`
// and returns true. On failure it returns false, sets `error` to the message
// of the failed check and leaves `out` untouched. Bytes after the last field
// are ignored.
bool readWm2(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
             std::string& error);
bool readKelp(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
              std::string& error);
// The map read has ctx.rookLayers layers. A tile index at or beyond the
// table is refused like a missing one.
bool readRook(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
              std::string& error);
bool readDune(const uint8_t* data, size_t size, const CodecContext& ctx, MapData& out,
              std::string& error);

// The reader of `levelType`: 1 wm2, 2 kelp, 3 rook, any other value dune.
bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapData& out, std::string& error);

// Each writer replaces `out` with the file's bytes and returns true; it
// returns false, leaving `out` untouched, only when `map` is not consistent().
bool writeWm2(const MapData& map, const CodecContext& ctx, std::vector<uint8_t>& out);
bool writeKelp(const MapData& map, const CodecContext& ctx, std::vector<uint8_t>& out);
// Writes ctx.rookLayers indices per cell; a layer the map lacks is written -1.
bool writeRook(const MapData& map, const CodecContext& ctx, std::vector<uint8_t>& out);
bool writeDune(const MapData& map, const CodecContext& ctx, std::vector<uint8_t>& out);

// The writer of `levelType`: 1 wm2, 2 kelp, 3 rook, any other value dune.
bool writeMap(int32_t levelType, const MapData& map, const CodecContext& ctx,
              std::vector<uint8_t>& out);

}  // namespace formats
