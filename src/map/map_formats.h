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

#include "map/map_data.h"

namespace formats {

// The wm2 layout's signature: "WM", the version "2" or "3", "!". The other
// layouts have none.
constexpr size_t WM2_SIGNATURE_SIZE = 4;
// True when the `size` bytes at `data` begin with the wm2 signature.
bool hasWm2Signature(const uint8_t* data, size_t size);

// Each reader decodes `size` bytes at `data` into `out` and returns true, or
// returns false with `error` set to the message of the failed check. A
// failure after the cells were started leaves a partly decoded map in `out`;
// the MapData forms below never show one. Bytes after the last field are
// ignored.
bool readWm2(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
             std::string& error);
bool readKelp(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
              std::string& error);
// The map read has ctx.rookLayers layers. A tile index at or beyond the
// table is refused like a missing one.
bool readRook(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
              std::string& error);
bool readDune(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
              std::string& error);

// The reader of `levelType` (a Layout); any number no layout has reads dune.
bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapSink& out, std::string& error);
// The same into a MapData: on success `out` is replaced; on failure it is
// left untouched.
bool readMap(int32_t levelType, const uint8_t* data, size_t size, const CodecContext& ctx,
             MapData& out, std::string& error);

// Each writer hands the file's bytes to `out` in order and returns true. It
// returns false when `map` is not consistent() (before writing anything) or
// when `out` refused a block (the bytes after it are not written).
bool writeWm2(const MapView& map, const CodecContext& ctx, ByteSink& out);
bool writeKelp(const MapView& map, const CodecContext& ctx, ByteSink& out);
// Writes ctx.rookLayers indices per cell; a layer the map lacks is written -1.
bool writeRook(const MapView& map, const CodecContext& ctx, ByteSink& out);
bool writeDune(const MapView& map, const CodecContext& ctx, ByteSink& out);

// The writer of `levelType` (a Layout); any number no layout has writes dune.
bool writeMap(int32_t levelType, const MapView& map, const CodecContext& ctx, ByteSink& out);
// The same from a MapData into a byte vector: `out` is replaced on success
// and left untouched when `map` is not consistent().
bool writeMap(int32_t levelType, const MapData& map, const CodecContext& ctx,
              std::vector<uint8_t>& out);

}  // namespace formats
