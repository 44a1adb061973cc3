// The tile sheets of a folder as plain pixels, for the commands that run
// without a window: the same files in the same order as the editor loads
// them, with magenta made transparent.
#pragma once

#include <string>
#include <vector>

#include "map/tile_raster.h"

struct LoadedSheets {
  std::vector<raster::SheetPixels> pixels;
  std::vector<std::string> paths;  // each sheet's file, as found in the folder
};

// Loads the sheets of `dir` (the TGA sheets if there is any, else the PNG
// sheets, in sheet-number order). Starts Allegro and its image addon when
// they are not running; needs no display. False with `error` set when the
// folder has no sheet or a sheet cannot be decoded: a build pipeline is told
// rather than given a picture with tiles missing.
bool load_sheet_pixels(const std::string& dir, LoadedSheets& out, std::string& error);
