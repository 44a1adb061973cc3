// The recovery file: everything needed to give back a map exactly as it was
// in memory when an editor died with unsaved changes. Its layout is the
// editor's own (README, "Crash recovery"), not one of the four map layouts,
// which cannot hold all of it. This file turns a snapshot into bytes and
// bytes back into a map; it does no I/O of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/shared_grid.h"
#include "document/tile_row.h"
#include "map/map_data.h"

namespace recovery {

// The map as the document held it at one moment. `cells` shares its rows
// with the document (copy on write), so taking a snapshot costs one pointer
// per row, and a snapshot may be read on another thread while the document
// goes on editing: the document copies a row before it writes one that a
// snapshot holds. The snapshot must be destroyed on the document's thread.
struct Snapshot {
  SharedGrid<TileRow> cells;
  int32_t width = 0;
  int32_t height = 0;
  int32_t layers = 0;
  std::vector<formats::MapGroup> groups;
  std::vector<bool> visibility;  // one per layer
  formats::Layout layout = formats::LAYOUT_NONE;
  int32_t tileSize = 16;
  std::string path;         // the map's file; empty for a new map
  std::string tilesFolder;  // the tile sheets' folder
  int64_t writtenAt = 0;    // seconds since 1970 (UTC)
};

// A decoded recovery file.
struct Recovered {
  formats::MapData map;  // cells and groups (records without the editor's flags)
  std::vector<bool> visibility;
  formats::Layout layout = formats::LAYOUT_NONE;
  int32_t tileSize = 16;
  std::string path;
  std::string tilesFolder;
  int64_t writtenAt = 0;
};

// Why a file was refused.
enum class Refusal {
  none,
  truncated,        // shorter than its header, or than its header's sizes need
  notRecoveryFile,  // another file's first bytes
  unknownVersion,
  absurdSizes,    // a size outside what any editor writes
  sizesMismatch,  // the sizes do not add up to the file's length
  badChecksum,
};

// The version this program writes and reads.
constexpr uint32_t VERSION = 1;
// The limits a file is held to before anything is allocated.
constexpr int32_t MAX_SIDE = 65535;
constexpr int32_t MAX_LAYERS = 1024;
constexpr uint32_t MAX_TEXT = 4096;
constexpr int32_t MAX_TILE_SIZE = 256;

// Writes `snapshot` into `out` a block at a time (never the whole file at
// once); false when `out` refused a block.
bool write(const Snapshot& snapshot, formats::ByteSink& out);
// The whole file as bytes.
std::vector<uint8_t> encode(const Snapshot& snapshot);

// Decodes the `size` bytes at `data` into `out`. Every size the header
// claims is checked against `size` before anything is allocated, so a
// decode allocates no more than the file's own size. On a refusal `out` is
// left as it was and `reason` says what is wrong, for a person.
Refusal decode(const uint8_t* data, size_t size, Recovered& out, std::string& reason);

// The map's file name as far as the header gives it, even in a damaged file
// when its name field lies inside the bytes (empty for a new map); false
// when it cannot be read. Never allocates more than the name's length.
bool peekPath(const uint8_t* data, size_t size, std::string& path);

// CRC-32 (zlib's), continued from `crc`.
uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace recovery
