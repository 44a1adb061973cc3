// Headless commands for game pipelines that hand maps to other tools: the map
// as a PNG picture (--render) and the map in the TMX and TMJ text formats
// (--convert --to tmx|tmj). No window, no display needed.
#pragma once

#include <cstdint>
#include <string>

struct HeadlessOptions;

// Runs "orvel --render [--from LAYOUT] [-tiles DIR] [-tile_size N] [--scale N]
// [--layers LIST] MAP OUT.png" (argv[1] is "--render"). Returns 0 when OUT was
// written; 1 with the reason on stderr otherwise, OUT then left as it was.
int run_render(int argc, char** argv);

// Writes the map o.files[0] as TMX or TMJ (`to`: TARGET_TMX or TARGET_TMJ)
// into o.files[1], referring to the sheets of -tiles by paths relative to the
// target's folder. Returns 0 when the target was written; 1 with the reason
// on stderr otherwise.
int export_tiled(const HeadlessOptions& o, int32_t to);

// The --render part of the usage text.
std::string render_usage_text();
