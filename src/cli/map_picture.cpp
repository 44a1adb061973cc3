/*
 * Draws the map open in the editor into a PNG stream with the same rasteriser as the --render
 * command. The bitmaps are first copied into plain RGBA buffers, then a view is laid over the
 * document's own rows, and the rendered rows pass through PngRowSink into the caller's sink. The
 * view borrows the document's memory, so the document must not change before the call returns.
 */
#include "cli/map_picture.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cstring>

#include "cli/png_rows.h"
#include "document/map_document.h"

namespace {

// A loaded sheet's pixels as straight-alpha RGBA bytes (the editor keeps its
// bitmaps premultiplied; a PNG holds straight alpha). A sheet that cannot be
// read stays empty and draws nothing.
raster::SheetPixels sheet_pixels(ALLEGRO_BITMAP* bitmap) {
  raster::SheetPixels out;
  if (!bitmap) return out;
  // This format lies in memory as the bytes R, G, B, A, the order the RGBA buffer needs.
  ALLEGRO_LOCKED_REGION* region =
      al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  if (!region) return out;
  out.width = al_get_bitmap_width(bitmap);
  out.height = al_get_bitmap_height(bitmap);
  const size_t rowBytes = (size_t)out.width * 4;
  out.rgba.resize(rowBytes * (size_t)out.height);
  for (int y = 0; y < out.height; y++) {
    uint8_t* dst = out.rgba.data() + (size_t)y * rowBytes;
    // Rows are copied one at a time because Allegro's pitch may exceed the row's bytes or be
    // negative; the signed cast keeps the offset right then.
    std::memcpy(dst, (const uint8_t*)region->data + (ptrdiff_t)y * region->pitch, rowBytes);
    for (size_t x = 0; x < rowBytes; x += 4) {
      const unsigned a = dst[x + 3];
      // Alpha 0 would divide by zero, and at 255 both forms are equal.
      if (a == 0 || a == 255) continue;
      // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
      // holds colours larger than their alpha at 255.
      for (int c = 0; c < 3; c++)
        dst[x + c] = (uint8_t)std::min(255u, (dst[x + c] * 255u + a / 2) / a);
    }
  }
  al_unlock_bitmap(bitmap);
  return out;
}

}  // namespace

bool write_picture(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets, int tileSize,
                   formats::ByteSink& out, std::string& error) {
  std::vector<raster::SheetPixels> pixels;
  pixels.reserve(sheets.size());
  // A null bitmap still gets an entry, so sheet numbers keep matching.
  for (ALLEGRO_BITMAP* b : sheets) pixels.push_back(sheet_pixels(b));

  const MapDocument::Grid& grid = doc.grid();
  formats::MapView view;
  view.width = doc.getWidth();
  view.height = doc.getHeight();
  view.layers = doc.getNumLayers();
  view.layerInfo = &doc.layerInfo();
  // The layers the map shows, with their opacity.
  raster::Request request;
  request.tileSize = tileSize;
  request.scale = 1;
  for (const formats::MapSheet& sheet : doc.mapSheets()) request.geometry.push_back(sheet.geometry);
  view.rows.reserve(grid.size());
  for (size_t y = 0; y < grid.size(); y++) view.rows.push_back(grid[y].data());
  uint32_t w = 0, h = 0;
  if (!raster::pictureSize(view, request, &w, &h)) {
    error = "The map is too large for a picture.";
    return false;
  }
  if (w == 0 || h == 0) {
    error = "The map has no cells to draw.";
    return false;
  }
  PngRowSink png(out);
  std::string renderError;
  if (!raster::render(view, pixels, request, png, renderError)) {
    // Without a message from the renderer `error` stays as it was, as it does when finish() fails.
    if (!renderError.empty()) error = "The picture cannot be made: " + renderError + ".";
    return false;
  }
  return png.finish();
}
