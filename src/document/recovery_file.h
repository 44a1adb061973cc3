// The recovery file: everything needed to give back a map exactly as it was
// in memory when an editor died with unsaved changes. Its layout is the
// editor's own (README, "Crash recovery"), not one of the four map layouts,
// which cannot hold all of it: a snapshot of the whole map followed by a
// journal of frames, each the changes from the state before it to a later
// one, appended as the map is edited. This file turns snapshots and frames
// into bytes and bytes back into a map; it does no I/O of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/floating_drop.h"
#include "document/shared_grid.h"
#include "document/tile_row.h"
#include "map/map_data.h"
#include "map/tiled_saveback.h"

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
  // The other facts of each layer (name, opacity, the file's layer it was
  // read from); their visibility is `visibility`.
  std::vector<formats::LayerInfo> layerInfo;
  // What a map read from TMX or TMJ was read from, and that file; null for
  // any other map.
  std::shared_ptr<const tiled::ReadBack> source;
  std::string sourceFile;
  formats::Layout layout = formats::LAYOUT_NONE;
  int32_t tileSize = 16;
  std::string path;         // the map's file; empty for a new map
  std::string tilesFolder;  // the tile sheets' folder
  int64_t writtenAt = 0;    // seconds since 1970 (UTC)
  uint64_t revision = 0;    // the document's revision it shows
  uint64_t posted = 0;      // which state of the map this is, counted by its writer
  // A clipboard floating over the map at that moment, or none (an empty
  // clip). settle() drops it onto `cells`, as anchoring it would, so the
  // file holds what the person sees.
  FloatingDrop floating;
  bool settled = false;
  // The rows `cells` had before the drop, held until the snapshot is freed:
  // a thread that settles the snapshot lets go of no row it shares with
  // the document, whose copy-on-write counts only the document's thread may
  // bring down.
  SharedGrid<TileRow> beforeDrop;
};

// Drops the snapshot's floating clipboard, if any, onto its own cells (rows
// it changes are copied; the document's stay as they are), once. May run on
// any thread that holds the snapshot.
void settle(Snapshot& snapshot);

// A decoded recovery file.
struct Recovered {
  formats::MapData map;  // cells and groups (records without the editor's flags)
  std::vector<bool> visibility;
  // As Snapshot's; a file before version 4 keeps neither (default facts, no
  // source).
  std::vector<formats::LayerInfo> layerInfo;
  std::shared_ptr<const tiled::ReadBack> source;
  std::string sourceFile;
  formats::Layout layout = formats::LAYOUT_NONE;
  int32_t tileSize = 16;
  std::string path;
  std::string tilesFolder;
  int64_t writtenAt = 0;
  uint64_t revision = 0;    // of the last frame read (0 when none)
  size_t frames = 0;        // frames read after the snapshot
  size_t droppedBytes = 0;  // bytes at the end that were not a whole frame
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

// The version this program writes. Earlier editors' versions are read too:
// version 1 (a snapshot alone), version 2 (frames, but no tile flips) and
// version 3 (no layer names, opacity or source of a TMX or TMJ map).
constexpr uint32_t VERSION = 4;
// The limits a file is held to before anything is allocated.
constexpr int32_t MAX_SIDE = 65535;
constexpr int32_t MAX_LAYERS = 1024;
constexpr uint32_t MAX_TEXT = 4096;
constexpr int32_t MAX_TILE_SIZE = 256;
// The most bytes the TMX or TMJ source of a map may take in a file.
constexpr uint64_t MAX_SOURCE_BYTES = (uint64_t)1 << 30;

// Writes the snapshot section of a file holding `snapshot` into `out` a
// block at a time (never the whole file at once); false when `out` refused
// a block. A file is this section followed by any number of frames. The
// snapshot must be settled.
bool write(const Snapshot& snapshot, formats::ByteSink& out);
// The snapshot section as bytes.
std::vector<uint8_t> encode(const Snapshot& snapshot);

// Appends to `out` the frame that turns the map of `before` into the map of
// `after` (both settled): the rows that changed (the cells that differ, or
// the whole row), rows that moved (inserted or deleted rows), and the
// names, layout, visibility and groups when any of them changed; it carries
// `after`'s revision and time. False, appending nothing, when the two have
// different columns or layers, other layer facts or another source: a frame
// cannot say that, a new snapshot must.
bool appendFrame(const Snapshot& before, const Snapshot& after, std::vector<uint8_t>& out);

// Decodes the `size` bytes at `data` into `out`: the snapshot section, then
// every frame after it in turn. Every size the header claims is checked
// against `size` before anything is allocated, so reading the snapshot
// allocates no more than the file's own size (and, for a file that gives its
// layers names or opacity, their facts: at most MAX_LAYERS of them), and a frame makes the map
// grow only by rows its own bytes hold. A damaged snapshot section refuses
// the file: `out` is left as it was and `reason` says what is wrong, for a
// person. A frame that is cut short or does not check (the last one, torn by
// a crash in the middle of its write) ends the reading: it and anything
// after it are dropped (out.droppedBytes), the frames before it are kept.
Refusal decode(const uint8_t* data, size_t size, Recovered& out, std::string& reason);

// The map's file name as far as the header gives it, even in a damaged file
// when its name field lies inside the bytes (empty for a new map); false
// when it cannot be read. Never allocates more than the name's length.
bool peekPath(const uint8_t* data, size_t size, std::string& path);

// CRC-32 (zlib's), continued from `crc`.
uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace recovery
