/*
 * Converts one map file from one layout to another on the command line, without a window. The
 * arguments become a ConvertOptions, and the layouts come from it or from the file names. The
 * source bytes are decoded into a MapData, encoded again, decoded once more as a check and only
 * then put in place of the target. One CodecContext, holding the width of sheet 0 in tiles, serves
 * all three codec calls; that width is measured only when the two layouts store tiles differently.
 */
#include "app/convert.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "app/atomic_file.h"
#include "app/shell.h"
#include "app/tilesheets.h"
#include "level/formats/layout_rules.h"
#include "level/formats/layouts.h"
#include "level/formats/map_data.h"
#include "level/formats/map_formats.h"
#include "level/sheets.h"
#include "loom/general.h"

namespace {

// convert() tests help before error, so "--help --bogus" prints the usage and returns 0, while
// "--bogus --help" stops at the bad option and returns 2.
struct ConvertOptions {
  int32_t from = formats::LAYOUT_NONE;  // NONE: follow the file name
  int32_t to = formats::LAYOUT_NONE;
  std::string tilesDir;
  bool hasTilesDir = false;
  // -1 means not given; parse() stores only values above 0.
  int tileSize = -1;
  std::vector<std::string> files;
  bool help = false;
  std::string error;
};

int32_t layout_named(const char* name) {
  const formats::LayoutInfo* layout = formats::layoutNamed(name);
  return layout ? layout->layout : formats::LAYOUT_NONE;
}

const char* layout_name(int32_t layout) { return formats::layoutOrWm2(layout).name; }

// Reads from argv[2] on, past the program name and the mode switch. The first bad option ends the
// parse. Options with a value advance i a second time, or the value would be taken for a file.
ConvertOptions parse(int argc, char** argv) {
  ConvertOptions o;
  bool optionsEnded = false;
  for (int i = 2; i < argc; i++) {
    const char* arg = argv[i];
    // A lone "-" counts as a file name, and after "--" so does every argument, which lets a map
    // whose name starts with a dash be given.
    const bool isOption = !optionsEnded && arg[0] == '-' && arg[1] != '\0';
    if (!isOption) {
      o.files.push_back(arg);
      continue;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      o.help = true;
    } else if (std::strcmp(arg, "--from") == 0 || std::strcmp(arg, "--to") == 0) {
      // A missing value and an unknown name both become LAYOUT_NONE, so one test refuses them.
      // Below, arg[2] tells the options apart: 'f' in --from, 't' in --to.
      const int32_t layout = value ? layout_named(value) : formats::LAYOUT_NONE;
      if (layout == formats::LAYOUT_NONE) {
        o.error = std::string(arg) + " needs one of wm2, kelp, rook, dune";
        return o;
      }
      (arg[2] == 'f' ? o.from : o.to) = layout;
      i++;
    } else if (std::strcmp(arg, "-tiles") == 0) {
      if (!value) {
        o.error = "-tiles needs a folder";
        return o;
      }
      o.tilesDir = value;
      o.hasTilesDir = true;
      i++;
    } else if (std::strcmp(arg, "-tile_size") == 0) {
      // atoi stops at the first non-digit: "16px" gives 16, while "abc" gives 0 and is refused
      // like a missing value.
      const int n = value ? std::atoi(value) : 0;
      if (n <= 0) {
        o.error = "-tile_size needs a whole number above 0";
        return o;
      }
      o.tileSize = n;
      i++;
    } else {
      o.error = std::string("unknown option \"") + arg + "\"";
      return o;
    }
  }
  // Help needs no files, so the count matters only without it.
  if (!o.help && o.files.size() != 2) o.error = "give one source map and one target map";
  return o;
}

// Some layouts store sheet positions, others tile numbers; only a change
// between the two kinds needs the tile sheets.
bool stores_positions(int32_t layout) { return formats::layoutOrWm2(layout).storesPositions; }

int fail(const std::string& path, const std::string& message) {
  std::fprintf(stderr, "orvel: %s: %s\n", path.c_str(), message.c_str());
  return 1;
}

// The tile sheets of `dir`, found and ordered as the editor does it, give
// tilesPerRow. The sheets need Allegro but no display.
formats::CodecContext measure_sheets(const std::string& dir, int tileSize) {
  formats::CodecContext ctx;
  ctx.sheetLoaded = false;
  ctx.tilesPerRow = 0;
  al_set_org_name("Quillmoor");
  al_set_app_name("Orvel");
  // When Allegro cannot start, the context goes back with no sheet loaded and a width of 0.
  if (!al_is_system_installed() && !al_init()) return ctx;
  if (!al_is_image_addon_initialized()) al_init_image_addon();
  // This changes the program-wide tile size, which stays changed after the return; the loaded
  // sheets likewise stay in the global tileSheets.
  General::tileSize = tileSize;
  loadTileSheets(dir);
  if (!tileSheets.empty() && tileSheets[0]) {
    ctx.sheetLoaded = true;
    ctx.tilesPerRow = sheet0TilesPerRow();
  }
  return ctx;
}

}  // namespace

std::string convert_usage_text() {
  return "  orvel --convert [--from LAYOUT] [--to LAYOUT] [-tiles DIR] [-tile_size N] SRC DST\n"
         "                    convert the map SRC into DST without opening a window;\n"
         "                    LAYOUT is wm2, kelp, rook or dune, and a side without one\n"
         "                    follows the file name (\"area\" dune, .wm2 wm2, .area rook,\n"
         "                    .map kelp, anything else wm2). Between wm2 or kelp and rook\n"
         "                    or dune the tile sheets of DIR turn sheet positions into\n"
         "                    tile numbers (N: the tile size, by default the source\n"
         "                    layout's). Status 0 when DST was written, 1 when SRC cannot\n"
         "                    be read or DST cannot be written (DST is then unchanged).\n";
}

namespace {

// Returns 0 for success or help, 1 for a failed conversion and 2 for a wrong command line. Only
// the last step writes to dst, so every earlier failure leaves it alone.
int convert(int argc, char** argv) {
  const ConvertOptions o = parse(argc, argv);
  if (o.help) {
    std::fputs(("Usage:\n" + convert_usage_text()).c_str(), stdout);
    return 0;
  }
  if (!o.error.empty()) {
    std::fprintf(stderr, "orvel --convert: %s\nUsage:\n%s", o.error.c_str(),
                 convert_usage_text().c_str());
    return 2;
  }
  const std::string& src = o.files[0];
  const std::string& dst = o.files[1];
  // An explicit --from goes through layoutForName too, because the tile size below needs the whole
  // LayoutChoice; for the target the type is enough.
  const formats::LayoutChoice fromChoice =
      o.from != formats::LAYOUT_NONE ? formats::layoutForName("", false, o.from)
                                     : formats::layoutForName(src, true, formats::LAYOUT_WM2);
  const int32_t from = fromChoice.type;
  const int32_t to = o.to != formats::LAYOUT_NONE
                         ? o.to
                         : formats::layoutForName(dst, true, formats::LAYOUT_WM2).type;

  // Within one kind of layout positions or numbers pass through unchanged;
  // between the kinds they are converted with sheet 0's width in tiles.
  formats::CodecContext ctx;
  ctx.sheetLoaded = false;
  ctx.tilesPerRow = 0;
  ctx.rookLayers = General::startLayers;
  // Converting wm2 to kelp needs no sheets, and a -tiles folder given there is not even opened;
  // wm2 to rook does need them.
  const bool needsSheets = stores_positions(from) != stores_positions(to);
  if (needsSheets) {
    // -tile_size wins, then the size the source layout sets, then 16.
    int tileSize = o.tileSize > 0 ? o.tileSize : fromChoice.setsSettings ? fromChoice.tileSize : 16;
    if (o.hasTilesDir) {
      formats::CodecContext measured = measure_sheets(o.tilesDir, tileSize);
      // Only the two measured fields are copied, so that rookLayers set above survives.
      ctx.sheetLoaded = measured.sheetLoaded;
      ctx.tilesPerRow = measured.tilesPerRow;
    }
    if (!ctx.canConvert()) {
      return fail(src, std::string("converting from the ") + layout_name(from) + " to the " +
                           layout_name(to) +
                           " layout turns sheet positions into tile numbers or back, which "
                           "needs tile sheet 0 at least one tile wide: give -tiles DIR");
    }
  }

  std::vector<uint8_t> bytes;
  if (!atomic_file::read(src, bytes)) return fail(src, "Error opening file!");
  formats::MapData map;
  std::string error;
  if (!formats::readMap(from, bytes.data(), bytes.size(), ctx, map, error)) return fail(src, error);

  // The source is decoded by now, so failures from here on are reported against dst.
  std::vector<uint8_t> out;
  if (!formats::writeMap(to, map, ctx, out)) return fail(dst, "Invalid input!");
  // A map the target layout cannot hold would give a file that no reader
  // takes back: refuse it rather than write it.
  formats::MapData check;
  if (!formats::readMap(to, out.data(), out.size(), ctx, check, error)) {
    return fail(dst, std::string("the ") + layout_name(to) +
                         " layout cannot hold this map (reading it back fails with \"" + error +
                         "\")");
  }
  if (!atomic_file::replace(dst, out))
    return fail(dst, "File could not be saved at this location!");
  return 0;
}

}  // namespace

// Turns running out of memory, which the buffers of a large map can cause, into status 1; other
// exceptions pass through.
int run_convert(int argc, char** argv) {
  try {
    return convert(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("orvel: Memory has been exhausted.\n", stderr);
    return 1;
  }
}
