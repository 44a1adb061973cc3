// Reading maps back from the two text formats of general tile-map tools:
// TMX (XML) and TMJ (JSON), as they come from our own export or from other
// editors. Pure code: the caller names the tile sheets and reads the files a
// map refers to (external tilesets).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/sheet_geometry.h"
#include "map/tiled_export.h"
#include "map/tiled_saveback.h"

namespace tiled {

// One tile sheet of the tiles folder, as the importer matches tilesets to it.
struct SheetFile {
  std::string name;   // the file name, without its folder ("tiles2.png")
  int32_t width = 0;  // pixels; 0 for a sheet that could not be read
  int32_t height = 0;
  // The file itself, when known: a tileset is that sheet only when its image
  // is this file (see ImportOptions::sameFile).
  std::string path;
};

// The whole text of the file at `path` into `text`; false when it cannot be
// read.
using ReadFile = std::function<bool(const std::string& path, std::string& text)>;

struct ImportOptions {
  std::vector<SheetFile> sheets;
  // The tile size in use; 0 takes the map's own.
  int32_t tileSize = 0;
  // The folder of the map file, "" for the current one: external tileset
  // paths are relative to it.
  std::string folder;
  // Reads external tilesets; without it a map that refers to one is refused.
  ReadFile readFile;
  // Opens the image at `path` (as the map or its tileset file names it,
  // relative to that file's folder) and tells its size in pixels; false when
  // it cannot be decoded. Without it a map's tilesets cannot be its own
  // sheets, and only maps on the tiles folder's sheets are read.
  std::function<bool(const std::string& path, int32_t& width, int32_t& height)> imageSize;
  // Whether two paths name the same file; without it a sheet is matched by
  // its file name alone.
  std::function<bool(const std::string& a, const std::string& b)> sameFile;
};

struct Imported {
  formats::MapData map;
  int32_t tileSize = 0;  // the map's tile size
  // The map's own sheets, one per tileset in file order (a record's sheet is
  // its tileset's place here and its number the tile's place in that
  // tileset's grid); empty when the map's tiles are on the tiles folder's
  // sheets.
  std::vector<formats::MapSheet> sheets;
  // What was in the file but is not read (image layers, objects other than
  // the groups), in one sentence; empty when nothing was left out.
  std::string note;
  // What writing the map back into its own file needs (tiled::writeBack).
  ReadBack readBack;
};

// The largest map read: the largest the editor keeps when it reads its own
// layouts (the wm2 layout's 16-bit sides and 8-bit layer count), within
// kMaxImportCellBytes of cell records (width x height x layers records of
// sizeof(formats::MapTile) bytes), which is checked before anything is
// allocated. Decoding a layer takes at most 8 bytes more for each cell of
// that layer.
constexpr int32_t kMaxImportSide = INT16_MAX;
constexpr int32_t kMaxImportLayers = UINT8_MAX;
constexpr uint64_t kMaxImportCellBytes = (uint64_t)64 << 20;

// The text format a file name asks for: ".tmx" TMX, ".tmj" and ".json" TMJ
// (any case). False for any other name.
bool formatForName(const std::string& name, Format* format);

// Reads the map in `text`:
// - orthogonal maps of square tiles only; tile layers in file order become
//   the map's layers (group layers flattened in order) with their names,
//   visibility and opacity (MapData::layerInfo; a layer inside groups is
//   shown only when they all are, and its opacity is multiplied by theirs;
//   opacity beyond 0..1 counts as its nearest end), hidden tile layers
//   named "Solids N" set the solid flags of layer N, rectangles with an
//   integer property "type" (and "layer") in the object layer "Groups"
//   become groups; image layers and other objects are counted in the note;
// - tilesets embedded or external (.tsx, .tsj, .json); only those some tile
//   layer uses can refuse the map (the others are read as far as they can
//   be, to paint with). When each of those is a sheet of the tiles
//   folder as our export writes it (its image is that sheet's file, the
//   map's tile size, no margin, spacing or offset), a tile's local id
//   becomes the number the map view draws from that position of the sheet,
//   so what our export wrote comes back as it was. Otherwise the tilesets
//   are the map's own sheets (out.sheets): each used one's image is opened
//   with options.imageSize and cut by its own tile size, margin and spacing
//   from the image's real size, which decides which ids are in range;
//   the horizontal, vertical and diagonal flip bits of a gid become the
//   record's flip;
// - layer data as CSV, XML tiles, JSON arrays, or base64 plain or
//   compressed with zlib, gzip or zstd; an infinite map covers the 16 x 16
//   blocks of its grid that hold a tile (its chunks' rectangle when none
//   does), and one with no chunks yet is the empty map of its element's width
//   and height.
// Anything else (malformed text, DTDs declaring entities, the hexagonal 120-degree bit,
// unknown ids, a map beyond kMaxImportSide, kMaxImportLayers or
// kMaxImportCellBytes, corrupt or oversized compressed data, ...) returns
// false with `error` naming the place in the file. What can never open
// (another orientation, a map beyond those bounds) is said before any
// tileset is read or checked. Memory stays within what the map's size needs.
bool importMap(Format format, const std::string& text, const ImportOptions& options, Imported& out,
               std::string& error);

// Reads the TMX or TMJ map file at `path` with importMap, its external
// tilesets relative to its folder (`options.folder` and `options.readFile`
// are set here). `error` begins with `path` and a colon, so that every
// refusal names its file: "Error opening file!" for a file that cannot be
// read, as a layout's file gives, or importMap's message (a fault of an
// external tileset names the tileset's file as well). What the map left out
// goes to stderr as one note.
bool importMapFile(Format format, const std::string& path, ImportOptions options, Imported& out,
                   std::string& error);

// Reads `text` as importMapFile reads the file at `path` that held it (its
// external tilesets relative to its folder), without naming the file in
// `error` or noting what was left out.
bool importMapText(Format format, const std::string& text, const std::string& path,
                   ImportOptions options, Imported& out, std::string& error);

}  // namespace tiled
