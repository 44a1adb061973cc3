/*
 * Turns the command line of the windowless commands into HeadlessOptions, settles which format and
 * tile size the source map has, and loads the map together with the pictures of its sheets. A
 * caller parses first, acts on help and then on error, asks headless_tile_size for a size and
 * hands it to headless_load, which may replace it with the map's own. Layout numbers and the two
 * text targets share one int32_t, so is_text_target decides between import_text_map and the layout
 * reader. Failures are reported on stderr and come back as a status of 1 or 2.
 */
#include "cli/headless_args.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "cli/sheet_pixels.h"
#include "document/document_settings.h"
#include "map/atomic_file.h"
#include "map/layout_rules.h"
#include "map/layouts.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "map/tile_size.h"
#include "map/tiled_import.h"

namespace {

// The tile size of a map whose layout brings none of its own.
constexpr int kDefaultTileSize = 16;

// A whole decimal number from `text` within [low, high]; false for anything
// else.
bool whole_number(const char* text, long low, long high, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // The number must reach the end of the text, so "16px" fails instead of counting as 16. `out` is
  // written only after the range check has passed too.
  if (*end != '\0' || n < low || n > high) return false;
  *out = n;
  return true;
}

// "0,2,3" into ascending layer numbers without repeats.
bool layer_list(const char* text, std::vector<int32_t>& out) {
  // Emptied first, so a repeated --layers replaces the earlier list instead of adding to it.
  out.clear();
  std::string s = text ? text : "";
  if (s.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t comma = s.find(',', start);
    const std::string item =
        s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    long n = 0;
    // An empty item fails in whole_number, so "0,,2" and the trailing comma of "0,2," reject the
    // whole list.
    if (!whole_number(item.c_str(), 0, 0x7fffffff, &n)) return false;
    out.push_back((int32_t)n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Sorting puts equal numbers side by side, which std::unique needs: "2,0,2" becomes 0,2,2 and
  // then 0,2.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

}  // namespace

int32_t layout_named(const char* name) {
  const formats::LayoutInfo* layout = formats::layoutNamed(name);
  return layout ? layout->layout : formats::LAYOUT_NONE;
}

int32_t target_named(const char* name) {
  // `name` must not be null, since strcmp reads it; parse_headless tests for a missing value
  // before it calls.
  if (std::strcmp(name, "tmx") == 0) return TARGET_TMX;
  if (std::strcmp(name, "tmj") == 0) return TARGET_TMJ;
  return layout_named(name);
}

int32_t target_for_name(const std::string& name) {
  tiled::Format format;
  // A text format's extension wins: the layout rules are asked only about the names that are left.
  if (tiled::formatForName(name, &format))
    return format == tiled::Format::TMX ? TARGET_TMX : TARGET_TMJ;
  return formats::layoutForName(name, true, formats::LAYOUT_WM2).type;
}

bool is_text_target(int32_t target) { return target == TARGET_TMX || target == TARGET_TMJ; }

const char* target_name(int32_t target) {
  if (target == TARGET_TMX) return "tmx";
  if (target == TARGET_TMJ) return "tmj";
  const formats::LayoutInfo* layout = formats::findLayout(target);
  // An unknown number gives an empty string, not null, so the result can go straight into a %s or
  // a std::string.
  return layout ? layout->name : "";
}

// Stops at the first error, keeping the options read so far. After --help it goes on parsing, so
// "--help --bogus" comes back with both help and error set, and a caller that tests help first
// prints the usage; "--bogus --help" stops before help is seen.
HeadlessOptions parse_headless(HeadlessCommand command, int argc, char** argv) {
  HeadlessOptions o;
  const bool convert = command == HeadlessCommand::CONVERT;
  bool optionsEnded = false;
  for (int i = 2; i < argc; i++) {
    const char* arg = argv[i];
    // A lone "-" is a file argument, and so is everything after "--", which lets a file name begin
    // with a dash.
    const bool isOption = !optionsEnded && arg[0] == '-' && arg[1] != '\0';
    if (!isOption) {
      o.files.push_back(arg);
      continue;
    }
    // Only a look ahead: the i++ at the end of the loop consumes the value. File arguments, "--"
    // and --help take none and skip that step with continue.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    const auto is = [&](const char* name) { return std::strcmp(arg, name) == 0; };
    if (is("--")) {
      optionsEnded = true;
      continue;
    }
    if (is("--help") || is("-h")) {
      o.help = true;
      continue;
    }
    if (is("--from")) {
      // A missing value and an unknown name both end as LAYOUT_NONE, so one test covers the two.
      o.from = value ? target_named(value) : formats::LAYOUT_NONE;
      if (o.from == formats::LAYOUT_NONE) {
        o.error = "--from needs one of wm2, kelp, rook, dune, tmx, tmj";
        return o;
      }
    } else if (convert && is("--to")) {
      // The conditions tie --to, --scale and --layers to their command; under the other one they
      // fall through to the unknown option error.
      o.to = value ? target_named(value) : formats::LAYOUT_NONE;
      if (o.to == formats::LAYOUT_NONE) {
        o.error = "--to needs one of wm2, kelp, rook, dune, tmx, tmj";
        return o;
      }
    } else if (is("-tiles")) {
      if (!value) {
        o.error = "-tiles needs a folder";
        return o;
      }
      o.tilesDir = value;
      o.hasTilesDir = true;
    } else if (is("-tile_size")) {
      long n = 0;
      // whole_number refuses null, so a missing number gets the same message as one out of range.
      if (!whole_number(value, MIN_TILE_SIZE, MAX_TILE_SIZE, &n)) {
        o.error = "-tile_size needs a whole number from " + std::to_string(MIN_TILE_SIZE) + " to " +
                  std::to_string(MAX_TILE_SIZE);
        return o;
      }
      o.tileSize = (int)n;
    } else if (!convert && is("--scale")) {
      long n = 0;
      if (!whole_number(value, 1, 10, &n)) {
        o.error = "--scale needs a whole number from 1 to 10";
        return o;
      }
      o.scale = (int)n;
    } else if (!convert && is("--layers")) {
      if (!layer_list(value, o.layers)) {
        o.error = "--layers needs layer numbers separated by commas, such as 0,2";
        return o;
      }
    } else {
      o.error = std::string("unknown option \"") + arg + "\"";
      return o;
    }
    i++;
  }
  // Help needs no files. Without help, an empty error therefore guarantees that files[0] and
  // files[1] exist, which the commands rely on.
  if (!o.help && o.files.size() != 2) {
    o.error = convert ? "give one source map and one target map"
                      : "give one map and one PNG file to write";
  }
  return o;
}

namespace {

// The layout choice for reading `src` without --from: by its name, or wm2
// for a file that begins with the wm2 signature.
formats::LayoutChoice source_choice(const std::string& src) {
  std::vector<uint8_t> head;
  // Reads no more than the signature's length. A failed read is not reported here; headless_load
  // opens the file again and reports it then.
  atomic_file::readStart(src, formats::WM2_SIGNATURE_SIZE, head);
  return formats::layoutForFile(src, head.data(), head.size(), true, formats::LAYOUT_WM2);
}

}  // namespace

int32_t headless_source_layout(const HeadlessOptions& o, const std::string& src) {
  if (o.from != formats::LAYOUT_NONE) return o.from;
  // The name comes before the content: a TMX or TMJ name settles the format alone, and the file is
  // opened for its signature only under other names.
  const int32_t target = target_for_name(src);
  return is_text_target(target) ? target : source_choice(src).type;
}

int headless_tile_size(const HeadlessOptions& o, const std::string& src,
                       const std::string* writtenTo) {
  if (o.tileSize > 0) return o.tileSize;
  // A TMX or TMJ map brings its own tile size.
  if (is_text_target(headless_source_layout(o, src))) return 0;
  // With --from, neither the file's name nor its first bytes can bring in the tile size of another
  // layout.
  const formats::LayoutChoice choice = o.from != formats::LAYOUT_NONE
                                           ? formats::layoutForName("", false, o.from)
                                           : source_choice(src);
  const int size = choice.setsSettings ? (int)choice.tileSize : kDefaultTileSize;
  if (writtenTo) {
    // The note says "(the kelp layout's default)" for a layout that sets a size, and plain "(the
    // default)" when the size is the 16 of kDefaultTileSize.
    const std::string why = choice.setsSettings
                                ? std::string("the ") + target_name(choice.type) + " layout's"
                                : std::string("the");
    std::fprintf(stderr,
                 "orvel: note: %s is written with %d-pixel tiles (%s default); give -tile_size N "
                 "for other tiles\n",
                 writtenTo->c_str(), size, why.c_str());
    return size;
  }
  if (!choice.setsSettings) return kDefaultTileSize;
  // Only a layout that brings a size other than the usual one surprises.
  if (choice.tileSize != kDefaultTileSize) {
    std::fprintf(stderr,
                 "orvel: note: %s is read as %s with %d-pixel tiles (the layout's default); give "
                 "-tile_size N for other tiles\n",
                 src.c_str(), target_name(choice.type), (int)choice.tileSize);
  }
  return choice.tileSize;
}

// A const pointer at namespace scope would be private to this file; the extern declaration in the
// included header is what lets other files link to it.
const char* const kOwnTilesetsNotWritten =
    "the map's tiles are on its own tilesets, which the layouts and the TMX/TMJ export (both "
    "naming the sheets of a tiles folder) cannot keep: its tiles would mean other tiles, so it "
    "is not converted (into its own format, TMX to TMX or TMJ to TMJ, it is written back with "
    "everything it holds)";

int headless_fail(const std::string& path, const std::string& message) {
  std::fprintf(stderr, "orvel: %s: %s\n", path.c_str(), message.c_str());
  return 1;
}

int headless_usage_error(HeadlessCommand command, const std::string& error) {
  const char* usage = command == HeadlessCommand::CONVERT ? "--convert [options] SRC DST"
                                                          : "--render [options] MAP OUT.png";
  std::fprintf(stderr, "orvel: %s\nusage: orvel %s (see orvel --help)\n", error.c_str(), usage);
  return 2;
}

namespace {

// Reads the TMX or TMJ map `src` against the loaded sheets (none when the
// folder has none); `tileSize` (0 for the map's own) becomes the map's tile
// size. A map on its own tilesets replaces `sheets` with them.
int import_text_map(int32_t format, const std::string& src, LoadedSheets& sheets, int& tileSize,
                    formats::MapData& map, tiled::ReadBack* readBack) {
  tiled::ImportOptions options;
  for (size_t s = 0; s < sheets.paths.size(); s++) {
    tiled::SheetFile sheet;
    sheet.name = std::filesystem::path(sheets.paths[s]).filename().string();
    sheet.path = sheets.paths[s];
    sheet.width = sheets.pixels[s].width;
    sheet.height = sheets.pixels[s].height;
    options.sheets.push_back(sheet);
  }
  options.tileSize = tileSize;
  // Each image is decoded once: its size decides which tiles are in range,
  // its pixels are drawn.
  std::map<std::string, raster::SheetPixels> images;
  // The lambda holds `images` by reference and fills it during the import, so the map must outlive
  // the call; the loop over the imported sheets then reuses the decoded pixels.
  options.imageSize = [&images](const std::string& path, int32_t& width, int32_t& height) {
    auto it = images.find(path);
    if (it == images.end()) {
      raster::SheetPixels pixels;
      // A failed decode is not remembered, so the same path is tried again when it is next asked
      // for.
      if (!load_image_pixels(path, pixels)) return false;
      it = images.emplace(path, std::move(pixels)).first;
    }
    width = it->second.width;
    height = it->second.height;
    return true;
  };
  tiled::Imported imported;
  std::string error;
  const tiled::Format f = format == TARGET_TMX ? tiled::Format::TMX : tiled::Format::TMJ;
  if (!tiled::importMapFile(f, src, options, imported, error)) {
    // The importer's message names the file itself.
    std::fprintf(stderr, "orvel: %s\n", error.c_str());
    return 1;
  }
  // The outputs change only from here on: after a failed import, tileSize, map, sheets and
  // readBack are as the caller passed them.
  tileSize = imported.tileSize;
  map = std::move(imported.map);
  if (readBack) *readBack = std::move(imported.readBack);
  // Without sheets of its own the map stays on the folder's. Otherwise the whole set is replaced,
  // and the filled geometry is how export_tiled later recognises such a map.
  if (!imported.sheets.empty()) {
    sheets = LoadedSheets();
    for (const formats::MapSheet& sheet : imported.sheets) {
      raster::SheetPixels pixels;
      // A sheet that is not loaded still gets an entry, with empty pixels, so that one index means
      // the same sheet in pixels, paths and geometry.
      const auto it = sheet.loaded() ? images.find(sheet.image) : images.end();
      // Copied, not moved: another sheet may name the same image, and clearing a colour below must
      // not touch the cached pixels.
      if (it != images.end()) pixels = it->second;
      if (sheet.loaded() && !sheet.tileImages.empty()) pack_images(sheet, images, pixels);
      if (sheet.hasTransparent)
        clear_colour(pixels, sheet.transparent[0], sheet.transparent[1], sheet.transparent[2]);
      sheets.pixels.push_back(std::move(pixels));
      sheets.paths.push_back(sheet.image);
      sheets.geometry.push_back(sheet.geometry);
    }
  }
  return 0;
}

}  // namespace

int headless_load(const HeadlessOptions& o, const std::string& src, int& tileSize,
                  LoadedSheets& sheets, formats::MapData& map, tiled::ReadBack* readBack) {
  const std::string dir = o.hasTilesDir ? o.tilesDir : ".";
  std::string error;
  const int32_t source = headless_source_layout(o, src);
  // A TMX or TMJ map may bring its own sheets: the folder's are only needed
  // when its tilesets are they.
  const bool haveSheets = load_sheet_pixels(dir, sheets, error);
  if (is_text_target(source)) {
    // Drops whatever the failed load left behind, so the importer is offered no sheets at all.
    if (!haveSheets) sheets = LoadedSheets();
    return import_text_map(source, src, sheets, tileSize, map, readBack);
  }
  // For a layout map the folder's sheets are required, so this failure ends the load before the
  // source is opened.
  if (!haveSheets) return headless_fail(dir, error);
  formats::CodecContext ctx;
  ctx.sheetLoaded = true;
  // A sheet 256 pixels wide at tile size 16 gives 16 tiles per row. The size cannot be 0 here if
  // it came from headless_tile_size for the same options and source, which returns 0 only for the
  // text formats handled above.
  ctx.tilesPerRow = sheets.pixels[0].width / tileSize;
  ctx.rookLayers = DocumentSettings().startLayers;  // the layers of a new map
  std::vector<uint8_t> bytes;
  if (!atomic_file::read(src, bytes)) return headless_fail(src, "Error opening file!");
  if (!formats::readMap(source, bytes.data(), bytes.size(), ctx, map, error))
    return headless_fail(src, error);
  return 0;
}
