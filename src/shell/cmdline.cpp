/*
 * Turns the argument vector into a CommandLine in one forward pass, and builds the help text.
 * Nothing is acted on here: a bad tile size is reported in `error`, a help request in `help`, and
 * the caller decides what follows. The layout switches are looked up in the formats table, so a
 * layout with an option there is recognised without a change to the scan.
 */
#include "shell/cmdline.h"

#include <cstdlib>
#include <cstring>

#include "cli/convert.h"
#include "cli/headless_render.h"
#include "map/layouts.h"
#include "view/sheets.h"

namespace {

// The layout whose command-line switch `arg` is, or nullptr.
const formats::LayoutInfo* layout_switch(const char* arg) {
  for (const formats::LayoutInfo* l = formats::layoutsBegin(); l != formats::layoutsEnd(); l++) {
    // A layout without a switch has a null `option`, which strcmp must not be given.
    if (l->option && std::strcmp(arg, l->option) == 0) return l;
  }
  return nullptr;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine cl;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    // An empty argument ends the options too, as its first character is the terminator; a lone "-"
    // does not and is skipped as unknown.
    if (arg == nullptr || arg[0] != '-') break;
    const bool has_value = i + 1 < argc;
    if (std::strcmp(arg, "-tile_size") == 0) {
      if (!has_value) continue;
      // The value is taken whatever it looks like: in "-tiles -load a", "-load" becomes the
      // folder, and "a" then ends the scan.
      const char* value = argv[++i];
      const int n = parse_tile_size(value);
      // A negative result marks an unusable value; the scan still goes on, so later options are
      // read even after an error.
      if (n < 0) {
        cl.error = std::string("-tile_size needs a whole number from ") +
                   std::to_string(MIN_TILE_SIZE) + " to " + std::to_string(MAX_TILE_SIZE) +
                   ", not \"" + value + "\"";
      } else {
        cl.tile_size = n;
      }
    } else if (std::strcmp(arg, "-tiles") == 0) {
      if (!has_value) continue;
      cl.tiles_dir = argv[++i];
      cl.has_tiles_dir = true;
    } else if (std::strcmp(arg, "-load") == 0) {
      if (!has_value) continue;
      cl.load_path = argv[++i];
      cl.has_load = true;
    } else if (const formats::LayoutInfo* layout = layout_switch(arg)) {
      cl.level_type = layout->layout;
    } else if (std::strcmp(arg, "-use-filename-based-level-types") == 0) {
      cl.filename_based_level_types = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      cl.help = true;
    }
    // Anything else beginning with "-" is skipped and the scan goes on.
  }
  return cl;
}

std::string usage_text() {
  // The layout switches are written out by hand here, unlike in the parser, so a new one needs its
  // own line.
  return "Usage: orvel [options] [ignored...]\n"
         "\n"
         "Orvel edits two-dimensional tile maps.\n"
         "\n"
         "Options (read until the first argument that does not begin with \"-\"):\n"
         "  -tiles DIR        load the tile sheets from DIR for this run\n"
         "  -tile_size N      use N-pixel tiles for this run (1 to 256)\n"
         "  -load FILE        open the map FILE after start-up\n"
         "  -kelp             read and write maps in the kelp layout\n"
         "  -rook             read and write maps in the rook layout\n"
         "  -dune             read and write maps in the dune layout\n"
         "                    (without one of these: the wm2 layout)\n"
         "  -use-filename-based-level-types\n"
         "                    choose the layout from each file's name\n"
         "                    (a file beginning WM2! or WM3! is read as wm2)\n"
         "  --help            print this text and exit\n"
         "\n"
         "Exit status: 0 when the editor was closed normally, 1 when it could not\n"
         "start (no display, no font), 2 for a usage error in the options.\n"
         "\n"
         "Converting and drawing maps without a window:\n" +
         convert_usage_text() + render_usage_text();
}
