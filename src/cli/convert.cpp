#include "cli/convert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cli/headless_args.h"
#include "cli/headless_render.h"
#include "cli/sheet_pixels.h"
#include "document/document_settings.h"
#include "map/atomic_file.h"
#include "map/layout_rules.h"
#include "map/layouts.h"
#include "map/map_data.h"
#include "map/map_formats.h"

namespace {

// Some layouts store sheet positions, others tile numbers; only a change
// between the two kinds needs the tile sheets.
bool stores_positions(int32_t layout) { return formats::layoutOrWm2(layout).storesPositions; }

// tilesPerRow from sheet 0 of `dir`, found and decoded as the other headless
// commands do it (an undecodable sheet is an error there too). Returns 0, or
// 1 after reporting the failure.
int measure_sheets(const std::string& dir, int tileSize, formats::CodecContext& ctx) {
  LoadedSheets sheets;
  std::string error;
  if (!load_sheet_pixels(dir, sheets, error)) return headless_fail(dir, error);
  ctx.sheetLoaded = true;
  ctx.tilesPerRow = sheets.pixels[0].width / tileSize;
  return 0;
}

// Writes `map` in the layout `to` into `dst`, or refuses a map the layout
// cannot hold. Returns 0, or 1 after reporting the failure.
int write_layout(const formats::MapData& map, int32_t to, const formats::CodecContext& ctx,
                 const std::string& dst) {
  std::vector<uint8_t> out;
  std::string error;
  if (!formats::writeMap(to, map, ctx, out)) return headless_fail(dst, "Invalid input!");
  // A map the target layout cannot hold would give a file that no reader
  // takes back: refuse it rather than write it.
  formats::MapData check;
  if (!formats::readMap(to, out.data(), out.size(), ctx, check, error)) {
    return headless_fail(dst, std::string("the ") + target_name(to) +
                                  " layout cannot hold this map (reading it back fails with \"" +
                                  error + "\")");
  }
  if (!atomic_file::replace(dst, out))
    return headless_fail(dst, "File could not be saved at this location!");
  // The layouts keep no flips: the map is converted, and the loss said.
  const size_t flipped = formats::flippedCells(formats::MapView::of(map));
  if (flipped > 0) {
    std::fprintf(stderr,
                 "orvel: note: %s: %zu %s, which the %s layout cannot keep: %s written unturned\n",
                 dst.c_str(), flipped,
                 flipped == 1 ? "cell holds a flipped or rotated tile"
                              : "cells hold flipped or rotated tiles",
                 target_name(to), flipped == 1 ? "it is" : "they are");
  }
  return 0;
}

}  // namespace

std::string convert_usage_text() {
  return "  orvel --convert [--from LAYOUT|tmx|tmj] [--to LAYOUT|tmx|tmj] [-tiles DIR]\n"
         "                [-tile_size N] SRC DST\n"
         "                    convert the map SRC into DST without opening a window;\n"
         "                    LAYOUT is wm2, kelp, rook or dune, and a side without one\n"
         "                    follows the file name (.tmx tmx, .tmj and .json tmj,\n"
         "                    \"area\" dune, .wm2 wm2, .area rook, .map kelp, anything\n"
         "                    else wm2; a source beginning WM2! or WM3! is wm2).\n"
         "                    A TMX or TMJ map is read against the sheets of\n"
         "                    DIR named by its tilesets' images. Between wm2 or kelp and\n"
         "                    rook or dune the tile sheets of DIR turn sheet positions\n"
         "                    into tile numbers (N: the tile size, by default the source\n"
         "                    layout's). --to tmx or tmj writes the map for general\n"
         "                    tile-map tools: one tileset per used sheet of DIR\n"
         "                    (default: the current folder), layers \"Layer N\", solid\n"
         "                    cells in hidden layers \"Solids N\", groups as rectangles in\n"
         "                    the object layer \"Groups\". Status 0 when DST was written,\n"
         "                    1 when SRC cannot be read or DST cannot be written (DST is\n"
         "                    then unchanged), 2 for a usage error in the options.\n";
}

namespace {

int convert(int argc, char** argv) {
  const HeadlessOptions o = parse_headless(HeadlessCommand::CONVERT, argc, argv);
  if (o.help) {
    std::fputs(("Usage:\n" + convert_usage_text()).c_str(), stdout);
    return 0;
  }
  if (!o.error.empty()) return headless_usage_error(HeadlessCommand::CONVERT, o.error);
  const std::string& src = o.files[0];
  const std::string& dst = o.files[1];
  const int32_t from = headless_source_layout(o, src);
  const int32_t to = o.to != formats::LAYOUT_NONE ? o.to : target_for_name(dst);
  if (is_text_target(to)) return export_tiled(o, to);

  // Within one kind of layout positions or numbers pass through unchanged;
  // between the kinds they are converted with sheet 0's width in tiles.
  formats::CodecContext ctx;
  ctx.sheetLoaded = false;
  ctx.tilesPerRow = 0;
  ctx.rookLayers = DocumentSettings().startLayers;  // the layers of a new map
  formats::MapData map;
  std::string error;
  if (is_text_target(from)) {
    // A TMX or TMJ map always names its sheets.
    int tileSize = headless_tile_size(o, src);
    LoadedSheets sheets;
    if (int status = headless_load(o, src, tileSize, sheets, map)) return status;
    if (!sheets.geometry.empty()) return headless_fail(src, kOwnTilesetsNotWritten);
    ctx.sheetLoaded = true;
    ctx.tilesPerRow = sheets.pixels[0].width / tileSize;
    return write_layout(map, to, ctx, dst);
  }
  const bool needsSheets = stores_positions(from) != stores_positions(to);
  if (needsSheets) {
    if (o.hasTilesDir) {
      if (int status = measure_sheets(o.tilesDir, headless_tile_size(o, src), ctx)) return status;
    }
    if (!ctx.canConvert()) {
      return headless_fail(src,
                           std::string("converting from the ") + target_name(from) + " to the " +
                               target_name(to) +
                               " layout turns sheet positions into tile numbers or back, which "
                               "needs tile sheet 0 at least one tile wide: give -tiles DIR");
    }
  }

  std::vector<uint8_t> bytes;
  if (!atomic_file::read(src, bytes)) return headless_fail(src, "Error opening file!");
  if (!formats::readMap(from, bytes.data(), bytes.size(), ctx, map, error))
    return headless_fail(src, error);

  return write_layout(map, to, ctx, dst);
}

}  // namespace

int run_convert(int argc, char** argv) {
  try {
    return convert(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("orvel: Memory has been exhausted.\n", stderr);
    return 1;
  }
}
