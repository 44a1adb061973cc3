// Headless map conversion for build pipelines: reads a map in one layout and
// writes it in another, without a window, exactly as the editor reads and
// writes them.
#pragma once

#include <string>

// Runs "orvel --convert [--from LAYOUT] [--to LAYOUT] [-tiles DIR]
// [-tile_size N] SRC DST" (argv[1] is "--convert"). LAYOUT is wm2, kelp, rook
// or dune; a side without one follows the file-name rules. --to tmx and
// --to tmj write the map as text for general tile-map tools (see
// export_tiled in cli/headless_render.h). Returns 0 when DST
// was written; 1 when SRC cannot be read or DST cannot be written, with the
// editor's message on stderr (DST is then left as it was); 2 for a command
// line it cannot use.
int run_convert(int argc, char** argv);

// The converter's part of the usage text.
std::string convert_usage_text();
