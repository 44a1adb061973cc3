// The tile sheets of a folder as plain pixels, for the commands that run
// without a window: the same files in the same order as the editor loads
// them, with magenta made transparent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "map/tile_raster.h"

struct LoadedSheets {
  std::vector<raster::SheetPixels> pixels;
  std::vector<std::string> paths;  // each sheet's file, as found in the folder
  // For a map on its own tilesets, each sheet's grid (see raster::Request);
  // empty for the tiles folder's sheets.
  std::vector<formats::SheetGeometry> geometry;
};

// Decodes any image the image addon reads into plain pixels as the file holds
// them (no colour made transparent). Starts Allegro and its image addon when
// they are not running. False when it cannot be decoded.
bool load_image_pixels(const std::string& path, raster::SheetPixels& out);

// The images of a collection tileset packed into one, each at its rectangle
// of `sheet.geometry.rects` (`images` holds them by path; one missing there
// leaves its place transparent).
void pack_images(const formats::MapSheet& sheet,
                 const std::map<std::string, raster::SheetPixels>& images,
                 raster::SheetPixels& out);

// Makes every fully opaque pixel of colour (r, g, b) fully transparent.
void clear_colour(raster::SheetPixels& pixels, uint8_t r, uint8_t g, uint8_t b);

// Loads the sheets of `dir` (the TGA sheets if there is any, else the PNG
// sheets, in sheet-number order). Starts Allegro and its image addon when
// they are not running; needs no display. False with `error` set when the
// folder has no sheet or a sheet cannot be decoded: a build pipeline is told
// rather than given a picture with tiles missing.
bool load_sheet_pixels(const std::string& dir, LoadedSheets& out, std::string& error);
