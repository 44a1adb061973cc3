/*
 * Turns image files into plain RGBA byte arrays through Allegro memory bitmaps, so no display is
 * needed. Both loaders start Allegro if it is not running, then decode each file, copying its
 * pixels out and destroying the bitmap. The folder loader goes on to make magenta transparent; the
 * single-image loader leaves colours alone. Packing works on pixels already decoded and calls no
 * Allegro.
 */
#include "cli/sheet_pixels.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cstring>

#include "cli/sheet_files.h"

namespace {

// Copies `bitmap`'s pixels as RGBA bytes.
bool read_pixels(ALLEGRO_BITMAP* bitmap, raster::SheetPixels& out) {
  out.width = al_get_bitmap_width(bitmap);
  out.height = al_get_bitmap_height(bitmap);
  // This format puts the bytes in memory as red, green, blue, alpha on any machine, which is what
  // lets whole rows be copied below.
  ALLEGRO_LOCKED_REGION* region =
      al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  if (!region) return false;
  const size_t rowBytes = (size_t)out.width * 4;
  out.rgba.resize(rowBytes * (size_t)out.height);
  for (int y = 0; y < out.height; y++) {
    // The pitch can be negative or wider than a row, so the offset is signed and rows are copied
    // one at a time.
    const uint8_t* src = (const uint8_t*)region->data + (ptrdiff_t)y * region->pitch;
    uint8_t* dst = out.rgba.data() + (size_t)y * rowBytes;
    std::memcpy(dst, src, rowBytes);
  }
  al_unlock_bitmap(bitmap);
  return true;
}

bool start_allegro() {
  al_set_org_name("Quillmoor");
  al_set_app_name("Orvel");
  if (!al_is_system_installed() && !al_init()) return false;
  if (!al_is_image_addon_initialized()) al_init_image_addon();
  return true;
}

// Plain memory bitmaps with straight alpha: the pixels as the file holds
// them.
bool decode(const std::string& file, raster::SheetPixels& out) {
  // The new-bitmap flags are Allegro state that outlives this call, so they are put back whether
  // or not decoding worked.
  const int oldFlags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bitmap = al_load_bitmap_flags(file.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
  const bool ok = bitmap && read_pixels(bitmap, out);
  if (bitmap) al_destroy_bitmap(bitmap);
  al_set_new_bitmap_flags(oldFlags);
  return ok;
}

}  // namespace

void pack_images(const formats::MapSheet& sheet,
                 const std::map<std::string, raster::SheetPixels>& images,
                 raster::SheetPixels& out) {
  const formats::SheetGeometry& g = sheet.geometry;
  out = raster::SheetPixels();
  out.width = g.columns * g.tileWidth;
  out.height = g.rows * g.tileHeight;
  out.rgba.assign((size_t)out.width * (size_t)out.height * 4, 0);
  // A tile's id indexes both lists; ids beyond the shorter one are skipped.
  for (size_t id = 0; id < sheet.tileImages.size() && id < g.rects.size(); id++) {
    const auto it = images.find(sheet.tileImages[id]);
    if (it == images.end()) continue;
    const raster::SheetPixels& image = it->second;
    const formats::TileRect& r = g.rects[id];
    // An image larger than its rectangle is cropped, a smaller one leaves the rest transparent.
    for (int32_t y = 0; y < r.h && y < image.height; y++) {
      // In a sheet 64 pixels wide, a rectangle at (32, 16) starts at byte (16 * 64 + 32) * 4 =
      // 4224. Rectangles must lie inside the sheet, as only the image's size is checked here.
      std::memcpy(out.rgba.data() + ((size_t)(r.y + y) * (size_t)out.width + (size_t)r.x) * 4,
                  image.rgba.data() + (size_t)y * (size_t)image.width * 4,
                  (size_t)std::min(r.w, image.width) * 4);
    }
  }
}

void clear_colour(raster::SheetPixels& pixels, uint8_t r, uint8_t g, uint8_t b) {
  // Adding to x rather than subtracting from the unsigned size keeps an empty buffer from wrapping
  // round.
  for (size_t x = 0; x + 3 < pixels.rgba.size(); x += 4) {
    uint8_t* p = pixels.rgba.data() + x;
    if (p[0] == r && p[1] == g && p[2] == b && p[3] == 255) std::memset(p, 0, 4);
  }
}

bool load_image_pixels(const std::string& path, raster::SheetPixels& out) {
  out = raster::SheetPixels();
  return start_allegro() && decode(path, out);
}

bool load_sheet_pixels(const std::string& dir, LoadedSheets& out, std::string& error) {
  out = LoadedSheets();
  if (!start_allegro()) {
    error = "Allegro could not be started";
    return false;
  }

  out.paths = listSheetFiles(dir);
  if (out.paths.empty()) {
    error = "no tile sheet (tiles*.tga or tiles*.png) could be found there";
    return false;
  }

  // The first unreadable sheet ends the load, so on success pixels[i] belongs to paths[i].
  for (const std::string& file : out.paths) {
    raster::SheetPixels sheet;
    if (!decode(file, sheet)) {
      error = "the tile sheet " + file + " cannot be read";
      return false;
    }
    // Magenta is the tiles folder's transparent colour, as
    // al_convert_mask_to_alpha makes it for the editor.
    clear_colour(sheet, 255, 0, 255);
    out.pixels.push_back(std::move(sheet));
  }
  return true;
}
