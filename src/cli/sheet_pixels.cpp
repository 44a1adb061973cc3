/*
 * Decodes a folder's tile sheets into RGBA arrays. The loader starts Allegro if needed, takes the
 * ordered file list, then loads each file as a bitmap, copies its pixels out and destroys it. The
 * first sheet that fails ends the loop, leaving the pixels of those before it in the result beside
 * the full path list.
 */
#include "cli/sheet_pixels.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cstring>

#include "cli/sheet_files.h"

namespace {

// Copies `bitmap`'s pixels as RGBA bytes, magenta (255, 0, 255) made fully
// transparent as al_convert_mask_to_alpha does for the editor.
bool read_pixels(ALLEGRO_BITMAP* bitmap, raster::SheetPixels& out) {
  out.width = al_get_bitmap_width(bitmap);
  out.height = al_get_bitmap_height(bitmap);
  ALLEGRO_LOCKED_REGION* region =
      al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  if (!region) return false;
  const size_t rowBytes = (size_t)out.width * 4;
  out.rgba.resize(rowBytes * (size_t)out.height);
  for (int y = 0; y < out.height; y++) {
    // The pitch may be negative or wider than a row, so each row's address is computed as signed
    // and rows are copied singly.
    const uint8_t* src = (const uint8_t*)region->data + (ptrdiff_t)y * region->pitch;
    uint8_t* dst = out.rgba.data() + (size_t)y * rowBytes;
    std::memcpy(dst, src, rowBytes);
    for (size_t x = 0; x < rowBytes; x += 4) {
      // Only fully opaque magenta counts; clearing all four bytes drops its colour too.
      if (dst[x] == 255 && dst[x + 1] == 0 && dst[x + 2] == 255 && dst[x + 3] == 255) {
        std::memset(dst + x, 0, 4);
      }
    }
  }
  al_unlock_bitmap(bitmap);
  return true;
}

}  // namespace

bool load_sheet_pixels(const std::string& dir, LoadedSheets& out, std::string& error) {
  out = LoadedSheets();
  al_set_org_name("Quillmoor");
  al_set_app_name("Orvel");
  if (!al_is_system_installed() && !al_init()) {
    error = "Allegro could not be started";
    return false;
  }
  if (!al_is_image_addon_initialized()) al_init_image_addon();

  out.paths = listSheetFiles(dir);
  if (out.paths.empty()) {
    error = "no tile sheet (tiles*.tga or tiles*.png) could be found there";
    return false;
  }

  // Plain memory bitmaps with straight alpha: the pixels as the file holds
  // them.
  const int oldFlags = al_get_new_bitmap_flags();
  // Memory bitmaps need no display. The flags outlast this call, so the loop leaves by break, not
  // return, to reach the line that restores them.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  bool ok = true;
  for (const std::string& file : out.paths) {
    ALLEGRO_BITMAP* bitmap = al_load_bitmap_flags(file.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    raster::SheetPixels sheet;
    ok = bitmap && read_pixels(bitmap, sheet);
    if (bitmap) al_destroy_bitmap(bitmap);
    if (!ok) {
      error = "the tile sheet " + file + " cannot be read";
      break;
    }
    out.pixels.push_back(std::move(sheet));
  }
  al_set_new_bitmap_flags(oldFlags);
  return ok;
}
