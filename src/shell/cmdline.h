// The command line of the editor, scanned without side effects so that the
// rules can be tested on their own.
#pragma once

#include <string>

#include "map/map_data.h"

struct CommandLine {
  int tile_size = -1;     // "-tile_size N"; -1 when not given
  std::string tiles_dir;  // "-tiles DIR"; empty when not given
  bool has_tiles_dir = false;
  std::string load_path;  // "-load FILE"; empty when not given
  bool has_load = false;
  int level_type = formats::LAYOUT_WM2;  // or the layout of "-kelp", "-rook", "-dune"
  bool filename_based_level_types = false;
  bool help = false;  // "--help" or "-h": print usage and exit 0
  std::string error;  // set when an option's value is unusable
};

// Reads options from argv[1] on while the argument begins with "-"; the first
// argument that does not ends the options, and it and everything after it are
// ignored. An option that takes a value takes the next argument and is
// recognised only when that argument exists. Unknown options are skipped.
// Later options overwrite earlier ones. A "-tile_size" that is not a number
// from MIN_TILE_SIZE to MAX_TILE_SIZE (as atoi reads it) sets `error` and
// leaves `tile_size` alone.
CommandLine parse_command_line(int argc, const char* const* argv);

// The text printed by "--help".
std::string usage_text();
