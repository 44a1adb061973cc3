/*
 * Carries a map to other tools, either drawn into a PNG picture or written as TMX or TMJ text.
 * Both ways start alike: headless_tile_size proposes a size, headless_load fills the sheets and
 * the map and may correct that size, and the result goes through atomic_file::replace, so a
 * failure on the way leaves the old target in place. The picture is streamed row by row into the
 * replacement file, while the text is built whole in memory first. A text map going into its own
 * format takes a separate path, which relies on the ReadBack kept from loading.
 */
#include "cli/headless_render.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

#include "cli/headless_args.h"
#include "cli/png_rows.h"
#include "cli/sheet_pixels.h"
#include "map/atomic_file.h"
#include "map/map_data.h"
#include "map/tile_raster.h"
#include "map/tiled_export.h"
#include "map/tiled_saveback.h"

namespace {

const char* const kCannotSave = "File could not be saved at this location!";

// Refuses, before anything is drawn or written, a picture wider or taller
// than the PNG writer takes: says which side, its size and the limit.
// Returns 0, or 1 after reporting it.
int check_picture_size(const std::string& src, const formats::MapData& map, int tileSize,
                       int scale) {
  const PngSizeLimits limits = png_size_limits();
  const struct {
    const char* side;
    const char* across;
    int32_t cells;
    uint32_t limit;
  } sides[] = {{"wide", "columns", map.width, limits.width},
               {"high", "rows", map.height, limits.height}};
  for (const auto& s : sides) {
    // Multiplied in 64 bits because 32 would wrap: 30,000,000 columns of 16 pixels at scale 10
    // make 4,800,000,000. The cell count must not be negative, as the cast would turn it into a
    // huge number; render() checks that first.
    const uint64_t pixels = (uint64_t)s.cells * (uint64_t)tileSize * (uint64_t)scale;
    if (pixels <= s.limit) continue;
    return headless_fail(src, "the picture would be " + std::to_string(pixels) + " pixels " +
                                  s.side + " (" + std::to_string(s.cells) + " " + s.across +
                                  " of " + std::to_string(tileSize) + "-pixel tiles at scale " +
                                  std::to_string(scale) + "), but a PNG picture is written at " +
                                  "most " + std::to_string(s.limit) + " pixels " + s.side);
  }
  return 0;
}

int render(int argc, char** argv) {
  const HeadlessOptions o = parse_headless(HeadlessCommand::RENDER, argc, argv);
  // Tested before the error, so help wins when both are set; it goes to stdout with status 0, as
  // it was asked for.
  if (o.help) {
    std::fputs(("Usage:\n" + render_usage_text()).c_str(), stdout);
    return 0;
  }
  if (!o.error.empty()) return headless_usage_error(HeadlessCommand::RENDER, o.error);
  const std::string& src = o.files[0];
  const std::string& dst = o.files[1];
  // May be 0 for a TMX or TMJ map until headless_load puts the map's own size in, so it goes into
  // the request only after the load.
  int tileSize = headless_tile_size(o, src);
  LoadedSheets sheets;
  formats::MapData map;
  if (int status = headless_load(o, src, tileSize, sheets, map)) return status;

  raster::Request request;
  request.tileSize = tileSize;
  request.scale = o.scale;
  request.layers = o.layers;
  request.geometry = sheets.geometry;
  const formats::MapView view = formats::MapView::of(map);
  if (map.width < 1 || map.height < 1) return headless_fail(src, "the map has no cells to draw");
  if (int status = check_picture_size(src, map, tileSize, o.scale)) return status;
  // Two messages keep the causes apart: `error` is about drawing the map and is reported against
  // the source, `pngError` is about the PNG and is reported against the target.
  std::string error, pngError;
  bool written = false;
  const bool replaced = atomic_file::replace(dst, [&](formats::ByteSink& out) {
    PngRowSink png(out);
    const bool drawn = raster::render(view, sheets.pixels, request, png, error);
    // finish() runs only after a complete drawing. The value returned from the callback tells
    // replace whether the new content may take the target's place.
    written = drawn && png.finish();
    // Copied out here because the PNG sink is gone once the callback returns.
    pngError = png.error();
    return written;
  });
  // The specific reasons come first: a failed drawing also leaves `written` false and would
  // otherwise be reported as a file that could not be saved.
  if (!error.empty()) return headless_fail(src, error);
  if (!pngError.empty()) return headless_fail(dst, "the PNG writer refused it: " + pngError);
  if (!replaced || !written) return headless_fail(dst, kCannotSave);
  return 0;
}

// The sheet's path from the folder of `target`, "/" separated; the absolute
// path when there is no relative one.
std::string relative_to(const std::string& sheet, const std::string& target) {
  namespace fs = std::filesystem;
  // The error_code overloads report through `ec` instead of throwing. Each call sets it anew, so
  // the test below sees only the outcome of fs::relative.
  std::error_code ec;
  const fs::path folder = fs::absolute(fs::path(target), ec).parent_path();
  const fs::path file = fs::absolute(fs::path(sheet), ec);
  // For the sheet tiles/a.png and the target out/map.tmx this gives "../tiles/a.png". It is empty
  // when no relative path exists, as between two Windows drives.
  fs::path rel = fs::relative(file, folder, ec);
  if (ec || rel.empty()) rel = file;
  return rel.generic_string();
}

}  // namespace

std::string render_usage_text() {
  return "  orvel --render [--from LAYOUT] [-tiles DIR] [-tile_size N] "
         "[--scale N]\n"
         "               [--layers LIST] MAP OUT.png\n"
         "                    draw the tiles of MAP into the PNG picture "
         "OUT.png without\n"
         "                    opening a window: every shown layer bottom to top "
         "at its\n"
         "                    opacity, or the layers of LIST (such as 0,2); empty "
         "cells\n"
         "                    transparent; N from 1 to 10 enlarges each pixel N "
         "times.\n"
         "                    The sheets of DIR (by default the current folder). "
         "Status 0\n"
         "                    when OUT.png was written, 1 otherwise (OUT.png is then\n"
         "                    unchanged), 2 for a usage error in the options.\n";
}

int run_render(int argc, char** argv) {
  try {
    // Big maps and sheets can exhaust memory; catching that here turns it into a message and
    // status 1 instead of an abort. Other exceptions pass through.
    return render(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("orvel: Memory has been exhausted.\n", stderr);
    return 1;
  }
}

int export_tiled(const HeadlessOptions& o, int32_t to) {
  const std::string& src = o.files[0];
  const std::string& dst = o.files[1];
  // Passing the target makes every fallback to a default size noted, since the size is stored in
  // the file written.
  int tileSize = headless_tile_size(o, src, &dst);
  LoadedSheets sheets;
  formats::MapData map;
  tiled::ReadBack readBack;
  const tiled::Format toFormat = to == TARGET_TMX ? tiled::Format::TMX : tiled::Format::TMJ;
  const int32_t from = headless_source_layout(o, src);
  if (int status = headless_load(o, src, tileSize, sheets, map, &readBack)) return status;
  // A TMX or TMJ map into its own format is written back with everything it
  // holds, in the folder where the files it names are found.
  const tiled::Format fromFormat = from == TARGET_TMX ? tiled::Format::TMX : tiled::Format::TMJ;
  if (is_text_target(from) && fromFormat == toFormat) {
    std::error_code ec;
    const auto folder = [&ec](const std::string& file) {
      return std::filesystem::absolute(std::filesystem::path(file), ec).parent_path();
    };
    // Compares the folders themselves, not their spelling, so a link or a "../" detour to the same
    // folder is accepted. A folder that does not exist compares as different and is refused.
    if (!std::filesystem::equivalent(folder(src), folder(dst), ec)) {
      return headless_fail(dst,
                           "a TMX or TMJ map is written back into the folder of its own file, "
                           "where the tilesets and images it names are found");
    }
    std::string text, error;
    // Uses the ReadBack that headless_load filled while importing, together with the cells and the
    // tile size.
    if (!tiled::writeBack(readBack, formats::MapView::of(map), tileSize, text, error))
      return headless_fail(src, error);
    if (!atomic_file::replace(dst, (const uint8_t*)text.data(), text.size()))
      return headless_fail(dst, kCannotSave);
    return 0;
  }
  // Filled geometry means the map brought its own tilesets. Writing back into the same format has
  // already returned above, so this stops TMX to TMJ and the reverse.
  if (!sheets.geometry.empty()) return headless_fail(src, kOwnTilesetsNotWritten);

  std::vector<tiled::SheetRef> refs;
  // The references keep the order of the loaded sheets, so a sheet's index stays the same for the
  // exporter.
  for (size_t s = 0; s < sheets.pixels.size(); s++) {
    tiled::SheetRef ref;
    ref.image = relative_to(sheets.paths[s], dst);
    ref.name = std::filesystem::path(sheets.paths[s]).stem().string();
    ref.width = sheets.pixels[s].width;
    ref.height = sheets.pixels[s].height;
    refs.push_back(ref);
  }
  std::string text, error;
  if (!tiled::exportMap(toFormat, formats::MapView::of(map), refs, tileSize, text, error)) {
    return headless_fail(src, error);
  }
  if (!atomic_file::replace(dst, (const uint8_t*)text.data(), text.size())) {
    return headless_fail(dst, kCannotSave);
  }
  return 0;
}
