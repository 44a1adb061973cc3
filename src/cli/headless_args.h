// The command line of the commands that run without a window (--convert,
// --render): one parser, so that the options they share (-tiles, -tile_size,
// --from and the file arguments) read alike in both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/tiled_saveback.h"

enum class HeadlessCommand { CONVERT, RENDER };

// What --to names: a map layout (formats::LAYOUT_*) or a text format.
enum : int32_t { TARGET_TMX = 100, TARGET_TMJ = 101 };

struct HeadlessOptions {
  int32_t from = 0;  // formats::LAYOUT_NONE: follow the file name
  int32_t to = 0;    // --convert only: a layout, TARGET_TMX or TARGET_TMJ
  std::string tilesDir;
  bool hasTilesDir = false;
  int tileSize = -1;               // -1: the source layout's
  int scale = 1;                   // --render only, 1 to 10
  std::vector<int32_t> layers;     // --render only: ascending, no repeats; empty for all
  std::vector<std::string> files;  // the two file arguments
  bool help = false;
  std::string error;  // set for a command line the command cannot use
};

// Parses argv[2..] for `command` (argv[1] names it). Options may come in any
// order before the files; "--" ends them. An option of the other command, an
// unknown option, a missing or bad value, or other than two files set `error`.
HeadlessOptions parse_headless(HeadlessCommand command, int argc, char** argv);

// The layout named wm2, kelp, rook or dune, or formats::LAYOUT_NONE.
int32_t layout_named(const char* name);
// The layout or text format named wm2, kelp, rook, dune, tmx or tmj, or
// formats::LAYOUT_NONE.
int32_t target_named(const char* name);
// What a file name asks for: ".tmx" TARGET_TMX, ".tmj" and ".json"
// TARGET_TMJ, else the layout of the file-name rules.
int32_t target_for_name(const std::string& name);
// TARGET_TMX or TARGET_TMJ.
bool is_text_target(int32_t target);
// The name of a layout or target.
const char* target_name(int32_t target);

// The tile size of the map `src`: -tile_size when given, else the default
// tile size of the layout it is read in (headless_source_layout: 12 for
// kelp, 16 for the others; 16 for a name no rule matches). The editor may
// have drawn the map at another size (a size chosen in the editor is kept in
// its settings, which these commands do not read), so a fallback to a layout
// size other than 16 is noted on stderr ("orvel: note: ..."). With
// `writtenTo`, the file the size is written into (TMX or TMJ), every fallback
// is noted, naming that file: the file keeps the size for good. 0 for a TMX
// or TMJ map without -tile_size: such a map brings its own.
int headless_tile_size(const HeadlessOptions& o, const std::string& src,
                       const std::string* writtenTo = nullptr);
// The layout or text format `src` is read in: --from, else the file name
// (target_for_name), except that a file beginning with the wm2 signature is
// read as wm2 whatever its name.
int32_t headless_source_layout(const HeadlessOptions& o, const std::string& src);

// Reports a failure about `path` on stderr as "orvel: PATH: MESSAGE" and
// returns 1.
int headless_fail(const std::string& path, const std::string& message);

// Reports a command line `command` cannot use: "orvel: ERROR" and the
// command's usage line with a pointer to --help on stderr. Returns 2.
int headless_usage_error(HeadlessCommand command, const std::string& error);

// Why a map on its own tilesets is not converted: the layouts and our TMX/TMJ
// export name the tiles folder's sheets, so its tiles would mean others.
extern const char* const kOwnTilesetsNotWritten;

struct LoadedSheets;
namespace formats {
struct MapData;
}

// Loads the sheets of -tiles (the current folder without it) and reads the
// map `src` with them, as the editor would open it: tile numbers follow sheet
// 0's width at the tile size `tileSize`. A TMX or TMJ map stays on those
// sheets when its tilesets are they (as our export writes them); otherwise
// its own tilesets become `sheets` (with their geometry), and the folder is
// not needed. `tileSize` (0: the map's own) becomes its tile size; what the
// map holds that is not read is noted on stderr, and what writing a TMX or
// TMJ map back needs goes to `readBack` when given. Returns 0, or 1 after
// reporting the failure on stderr.
int headless_load(const HeadlessOptions& o, const std::string& src, int& tileSize,
                  LoadedSheets& sheets, formats::MapData& map, tiled::ReadBack* readBack = nullptr);
