// Maps in the two text formats that general tile-map tools and game engines
// read: TMX (XML, layer data as CSV) and TMJ (JSON, layer data as arrays).
// Pure code: the caller measures the sheets and names their images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_data.h"

namespace tiled {

// One tile sheet as the export refers to it.
struct SheetRef {
  std::string image;  // the image's path relative to the map file, "/" separated
  std::string name;   // the tileset's name
  int32_t width = 0;  // image size in pixels
  int32_t height = 0;
};

enum class Format { TMX, TMJ };

// Text escaped for an XML attribute or text node, or for the inside of a
// JSON string. False when `text` is not valid UTF-8 or holds a character the
// format cannot carry (XML 1.0 has no control characters but tab, line feed
// and carriage return); `out` is then unspecified.
bool escapeXml(const std::string& text, std::string& out);
bool escapeJson(const std::string& text, std::string& out);

// The map as an orthogonal map of tileSize-pixel tiles:
// - one tileset per sheet that a drawn tile uses, in sheet order, each cut
//   into its whole tiles (columns = width / tileSize) with magenta (#ff00ff)
//   as the transparent colour; tile `number` of a sheet is that tileset's
//   local id `number`, the position the map view draws it from. A tile the
//   map view draws nothing for (see raster::tileSource), or that lies in a
//   sheet's partial last row, is written empty; a record's flip goes into
//   its gid's top bits;
// - one tile layer per map layer, bottom first, with its name ("Layer N"
//   for an unnamed one), its visibility and its opacity (map.info);
// - for each map layer holding solid flags, a hidden tile layer "Solids N"
//   whose non-empty cells are the solid cells (they hold tile 0 of the first
//   tileset, which is then written even when no drawn tile uses it);
// - when the map has groups, an object layer "Groups" with one rectangle per
//   group, in pixels, and the group's type bit mask and layer as the integer
//   properties "type" and "layer".
// Returns false with `error` set when the map is not consistent(), a sheet
// text cannot be written, or solids need a tileset and sheet 0 has no tile.
bool exportMap(Format format, const formats::MapView& map, const std::vector<SheetRef>& sheets,
               int32_t tileSize, std::string& out, std::string& error);

}  // namespace tiled
