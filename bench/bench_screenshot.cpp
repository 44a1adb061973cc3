// Screenshot benchmark: a 1024 x 1024 map of 4 layers with a tile in every
// record, tile size 16, saved as the screenshot's 16384 x 16384 PNG (bytes
// counted, not stored). Prints the map's own record bytes, the resident
// memory before the screenshot and the process's peak after it (from
// /proc/self/status), then the screenshot's time against libpng writing the
// same pixels, already in memory, with the same settings, and their ratio.
// The reference runs last, as its picture needs a gigabyte. It measures; it
// never fails.
//
// Usage: bench_screenshot [REPETITIONS]
#include <allegro5/allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cli/map_picture.h"
#include "cli/png_rows.h"
#include "map/tile_raster.h"
#include "shell/shell.h"
#include "tests/support/level_access.h"
#include "view/A_Leveleditor.h"

namespace {

const int SIDE = 1024, LAYERS = 4, TILE = 16, SHEET_TILES = 16;

struct CountingSink : formats::ByteSink {
  size_t bytes = 0;
  bool write(const uint8_t*, size_t size) override {
    bytes += size;
    return true;
  }
};

// Keeps every row the renderer hands out: the reference's picture.
struct PictureSink : raster::RowSink {
  std::vector<uint8_t> rgba;
  uint32_t width = 0, height = 0;
  bool start(uint32_t w, uint32_t h) override {
    width = w;
    height = h;
    rgba.reserve((size_t)w * h * 4);
    return true;
  }
  bool rows(const uint8_t* data, uint32_t count) override {
    rgba.insert(rgba.end(), data, data + (size_t)count * width * 4);
    return true;
  }
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A sheet of SHEET_TILES x SHEET_TILES tiles in varied opaque colours, a
// quarter of them with transparent holes so that layers blend.
ALLEGRO_BITMAP* make_sheet() {
  ALLEGRO_BITMAP* b = al_create_bitmap(SHEET_TILES * TILE, SHEET_TILES * TILE);
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(b);
  al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
  for (int y = 0; y < SHEET_TILES * TILE; y++) {
    for (int x = 0; x < SHEET_TILES * TILE; x++) {
      const int n = (y / TILE) * SHEET_TILES + x / TILE;
      const bool hole = n % 4 == 3 && (x % TILE) < TILE / 2;
      al_put_pixel(x, y,
                   hole ? al_map_rgba(0, 0, 0, 0)
                        : al_map_rgb((n * 37 + x) & 255, (n * 11 + y) & 255, (n * 5) & 255));
    }
  }
  al_unlock_bitmap(b);
  al_set_target_bitmap(old);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // The shell state the measured code reads, as start-up makes it.
  Shell state;
  ShellScope current(state);
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  if (!al_init()) return 1;
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  shell().view.setTileSize(TILE);
  shell().view.tileSheets = {make_sheet()};
  A_Leveleditor* editor = new A_Leveleditor(shell().view, nullptr);
  shell().widgets.levelEditor = editor;
  shell().view.documentSettings.startLayers = LAYERS;
  editor->document().new_level(SIDE, SIDE);
  {
    LevelEditorTestAccess access{*editor};
    GridWriter cells = access.cells();
    for (int y = 0; y < SIDE; y++) {
      MapDocument::Row& row = cells[(size_t)y];
      for (int x = 0; x < SIDE; x++) {
        for (int l = 0; l < LAYERS; l++) {
          MapDocument::Tile& t = row[(size_t)x][(size_t)l];
          t.number = (int16_t)((x * 7 + y * 3 + l * 61) % (SHEET_TILES * SHEET_TILES));
          t.sheet = 0;
        }
      }
    }
  }
  const double recordMiB =
      (double)SIDE * SIDE * LAYERS * sizeof(MapDocument::Tile) / (1024.0 * 1024.0);
  const long rssBefore = bench_support::statusKiB("VmRSS");

  double shotBest = 1e30;
  size_t pngBytes = 0;
  for (int r = 0; r < reps; r++) {
    CountingSink sink;
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    if (!write_picture(editor->document(), shell().view.tileSheets, TILE, sink, error)) {
      std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
      return 1;
    }
    shotBest = std::min(shotBest, seconds_since(t0));
    pngBytes = sink.bytes;
  }
  const long peak = bench_support::statusKiB("VmHWM");

  std::printf("map %d x %d x %d, tile size %d: picture %d x %d, PNG %.1f MiB\n", SIDE, SIDE, LAYERS,
              TILE, SIDE * TILE, SIDE * TILE, pngBytes / (1024.0 * 1024.0));
  std::printf(
      "map records: %.1f MiB; resident before the screenshot: %.1f MiB; process peak "
      "after it: %.1f MiB (bound 2 x records + 64 = %.1f MiB)\n",
      recordMiB, rssBefore / 1024.0, peak / 1024.0, 2 * recordMiB + 64);

  // The reference: the same pixels in memory, written by libpng alone.
  PictureSink picture;
  {
    std::vector<raster::SheetPixels> sheets(1);
    raster::Request request;
    request.tileSize = TILE;
    formats::MapView view;
    view.width = SIDE;
    view.height = SIDE;
    view.layers = LAYERS;
    for (int y = 0; y < SIDE; y++) view.rows.push_back(editor->document().grid()[(size_t)y].data());
    // The sheet as the screenshot reads it, through a screenshot of memory.
    CountingSink unused;
    std::string error;
    ALLEGRO_BITMAP* sheet = shell().view.tileSheets[0];
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    sheets[0].width = al_get_bitmap_width(sheet);
    sheets[0].height = al_get_bitmap_height(sheet);
    for (int y = 0; y < sheets[0].height; y++) {
      const uint8_t* src = (const uint8_t*)region->data + (ptrdiff_t)y * region->pitch;
      sheets[0].rgba.insert(sheets[0].rgba.end(), src, src + sheets[0].width * 4);
    }
    al_unlock_bitmap(sheet);
    raster::render(view, sheets, request, picture, error);
  }
  double refBest = 1e30;
  for (int r = 0; r < reps; r++) {
    CountingSink sink;
    const auto t0 = std::chrono::steady_clock::now();
    PngRowSink png(sink);
    png.start(picture.width, picture.height);
    png.rows(picture.rgba.data(), picture.height);
    png.finish();
    refBest = std::min(refBest, seconds_since(t0));
  }
  std::printf("screenshot %.2f s, libpng from memory %.2f s: ratio %.2f (best of %d)\n", shotBest,
              refBest, shotBest / refBest, reps);
  return 0;
}
