// Fuzz target of the TMX and TMJ readers. Each input is read as TMX and as
// TMJ against two sheets of different widths, with external tilesets of
// either kind at hand, once without and once with images of the map's own
// that can be opened. What must hold: a refusal names its reason and leaves
// the output alone; a map read stays within the editor's limits, every tile
// lies on a sheet (of the folder or the map's own, inside its grid), and a
// map on the folder's sheets exported and read back is the same map.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_reader.h"
#include "map/tiled_export.h"
#include "map/tiled_import.h"
#include "map/tiled_saveback.h"

namespace {

const char* const kTsx =
    "<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"2\">"
    "<image source=\"tiles1.png\" width=\"32\" height=\"64\"/></tileset>";
const char* const kTsj =
    "{\"name\":\"t\",\"tilewidth\":16,\"tileheight\":16,\"tilecount\":12,\"columns\":4,"
    "\"image\":\"tiles0.png\",\"imagewidth\":64,\"imageheight\":48}";

void check(tiled::Format format, const std::string& text, bool ownImages) {
  tiled::ImportOptions options;
  options.sheets = {{"tiles0.png", 64, 48, ""}, {"tiles1.png", 32, 64, ""}};
  // Any image whose name ends in "g" opens, 70 x 50 pixels.
  if (ownImages) {
    options.imageSize = [](const std::string& path, int32_t& w, int32_t& h) {
      if (path.empty() || path.back() != 'g') return false;
      w = 70;
      h = 50;
      return true;
    };
  }
  options.readFile = [](const std::string& path, std::string& out) {
    if (path == "a.tsx")
      out = kTsx;
    else if (path == "a.tsj")
      out = kTsj;
    else
      return false;
    return true;
  };
  tiled::Imported imported;
  imported.tileSize = -5;
  std::string error;
  if (!tiled::importMap(format, text, options, imported, error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(imported.tileSize == -5 && imported.map.cells.empty());
    return;
  }
  const formats::MapData& map = imported.map;
  FUZZ_CHECK(map.consistent());
  FUZZ_CHECK(map.width >= 1 && map.width <= tiled::kMaxImportSide);
  FUZZ_CHECK(map.height >= 1 && map.height <= tiled::kMaxImportSide);
  FUZZ_CHECK(map.layers >= 1 && map.layers <= tiled::kMaxImportLayers);
  FUZZ_CHECK(map.cells.size() * sizeof(formats::MapTile) <= tiled::kMaxImportCellBytes);
  FUZZ_CHECK(imported.tileSize >= 1 && imported.tileSize <= 256);
  // Written back with no edit, the map reads as it was.
  {
    std::string back, backError;
    if (tiled::writeBack(imported.readBack, formats::MapView::of(map), imported.tileSize, back,
                         backError)) {
      tiled::Imported again;
      FUZZ_CHECK(tiled::importMap(format, back, options, again, error));
      FUZZ_CHECK(again.map.width == map.width && again.map.height == map.height &&
                 again.map.layers == map.layers);
      FUZZ_CHECK(again.map.cells == map.cells);
      FUZZ_CHECK(again.map.groups == map.groups);
      FUZZ_CHECK(again.map.layerInfo == map.layerInfo);
    } else {
      FUZZ_CHECK(!backError.empty());
    }
  }
  if (!imported.sheets.empty()) {
    for (const formats::MapTile& t : map.cells) {
      if (t.number < 0) continue;
      FUZZ_CHECK(t.sheet >= 0 && (size_t)t.sheet < imported.sheets.size());
      const formats::MapSheet& sheet = imported.sheets[(size_t)t.sheet];
      FUZZ_CHECK(sheet.used);
      if (!sheet.loaded()) continue;  // an image that cannot be read: kept, not drawn
      FUZZ_CHECK(t.number < sheet.geometry.count());
      // Inside its image: the opened one, or the collection's packed one.
      const formats::SheetGeometry& g = sheet.geometry;
      const bool packed = !sheet.tileImages.empty();
      const int64_t w = packed ? (int64_t)g.columns * g.tileWidth : 70;
      const int64_t h = packed ? (int64_t)g.rows * g.tileHeight : 50;
      formats::TileRect r;
      FUZZ_CHECK(g.tile(t.number, &r));
      FUZZ_CHECK(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h);
    }
    return;
  }
  // On the folder's sheets (64 x 48 and 32 x 64 pixels) at the map's tile
  // size: every tile inside its sheet's grid, its position in sheet 0's.
  const int32_t T = imported.tileSize;
  const int32_t tiles[] = {(64 / T) * (48 / T), (32 / T) * (64 / T)};
  const int32_t columns0 = 64 / T;
  for (const formats::MapTile& t : map.cells) {
    if (t.number < 0) {
      FUZZ_CHECK(t.sheet == -1 && t.sheetX == 255 && t.sheetY == 255);
      continue;
    }
    FUZZ_CHECK(t.sheet == 0 || t.sheet == 1);
    FUZZ_CHECK(t.number < tiles[t.sheet]);
    FUZZ_CHECK(columns0 >= 1 && t.sheetX == (uint8_t)(t.number % columns0) &&
               t.sheetY == (uint8_t)(t.number / columns0));
  }
  for (const formats::MapGroup& g : map.groups)
    FUZZ_CHECK(g.layer >= 0 && g.layer < map.layers && g.width >= 0 && g.height >= 0);

  // Out and back: the same map, whichever format carries it.
  const std::vector<tiled::SheetRef> refs = {{"tiles0.png", "tiles0", 64, 48},
                                             {"tiles1.png", "tiles1", 32, 64}};
  options.imageSize = nullptr;
  for (tiled::Format to : {tiled::Format::TMX, tiled::Format::TMJ}) {
    std::string text2;
    FUZZ_CHECK(tiled::exportMap(to, formats::MapView::of(map), refs, T, text2, error));
    tiled::Imported again;
    FUZZ_CHECK(tiled::importMap(to, text2, options, again, error));
    FUZZ_CHECK(again.map.width == map.width && again.map.height == map.height &&
               again.map.layers == map.layers);
    FUZZ_CHECK(again.map.cells == map.cells);
    FUZZ_CHECK(again.map.groups == map.groups);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text((const char*)data, size);
  for (bool ownImages : {false, true}) {
    check(tiled::Format::TMX, text, ownImages);
    check(tiled::Format::TMJ, text, ownImages);
  }
  return 0;
}
