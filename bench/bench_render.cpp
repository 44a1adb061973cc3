// Map view drawing benchmark: the map view painting itself over a
// 1280 x 800 window (a 616 x 646 view) on a 256 x 256 map of 16 layers whose
// every record is a tile, at scales 1, 3 and 10, against a reference loop in
// the same run that draws exactly the same visible tiles as held sub-bitmap
// blits and does nothing else; and the same view over a 20 x 20 map, whose
// cost should match the big map's (the cost follows the view, not the map).
//
// The map view draws through its cache of drawn chunks: LevelDraw is a frame
// with the chunks in place, Direct the same frame with the cache off, Edit a
// frame after a one-cell edit in the view (pencil, alternating two tiles),
// FirstFrame the first frame after the map was opened (no chunks), and Scroll
// a frame while scrolling diagonally across the whole map, a few cells a
// frame (its slowest frame is the counter worst_ms). Preview is LevelDraw's
// frame with the pointer's cell box and the Pencil's preview of a 16 x 16
// palette block under the pointer in the middle of the view, PreviewTurned the same block rotated a
// quarter (every tile drawn transposed); their cost over LevelDraw is printed
// against its bound, 1 ms or 5 % of the frame, whichever is larger. The
// chunks' peak memory is printed at the end.
//
// ORVEL_BENCH_FLIPS=1 turns the tiles; ORVEL_BENCH_TILESETS=own puts the
// maps on their own tilesets (read from a TMX file, as another editor's map
// comes), of cell-sized tiles; ORVEL_BENCH_TILESETS=oversized adds a second
// tileset of 16 x 32 tiles, drawn from their cell's bottom-left over the
// cell above, for one cell in four. Compare such a run with a plain one
// (bench/run_render_bench.sh does both, alternating).
//
// Meaningful only with a display (software OpenGL under Xvfb, see
// bench/run_render_bench.sh); without DISPLAY it draws into a memory bitmap.
// Prints the medians and the ratios after the benchmark table.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "document/tool.h"
#include "shell/shell.h"
#include "tests/support/level_access.h"
#include "ui/loom/loom2.h"
#include "view/A_Leveleditor.h"

namespace {

constexpr int WINDOW_W = 1280, WINDOW_H = 800;
// Where the map view sits in a 1280 x 800 window (below the tool-bar strip
// and the layer drop-down, left of the divider, inside the scroll bars).
constexpr int VIEW_X = 0, VIEW_Y = 79, VIEW_W = 616, VIEW_H = 646;
constexpr int OFFSET = 100;  // scroll offset in content pixels, both ways
constexpr int TILE = 16, LAYERS = 16, SHEET_TILES = 16;  // 16 x 16 tiles a sheet

ALLEGRO_BITMAP* target = nullptr;
ALLEGRO_BITMAP* sheet = nullptr;
ALLEGRO_BITMAP* tallSheet = nullptr;  // 16 x 8 tiles of 16 x 32 (ORVEL_BENCH_TILESETS=oversized)
std::vector<ALLEGRO_BITMAP*> tileBitmaps;  // sub-bitmaps of the sheet, one per tile

struct BenchMap {
  int size = 0;
  A_Leveleditor* editor = nullptr;
  std::vector<int> tiles;  // [layer][row][col], for the reference loop
  int at(int layer, int row, int col) const {
    return tiles[((size_t)layer * size + row) * size + col];
  }
};
BenchMap bigMap, smallMap;

int tileFor(int x, int y, int layer) {
  return (x * 7 + y * 13 + layer * 29) % (SHEET_TILES * SHEET_TILES);
}

// Row y of a map grid for writing, whichever way the grid (or a writer over
// it) hands out writable rows: through editRow when copies share rows, else
// directly.
template <typename G>
auto rowToWrite(G&& grid, size_t y, int) -> decltype(grid.editRow(y)) {
  return grid.editRow(y);
}
template <typename G>
auto rowToWrite(G&& grid, size_t y, long) -> decltype((grid[y])) {
  return grid[y];
}

// ORVEL_BENCH_FLIPS=1 turns the map's tiles every way (seven in eight of
// them flipped, half of those diagonally, as TMX maps bring them), for the
// comparison of a frame with flipped tiles against the same map unturned.
const bool benchFlips = std::getenv("ORVEL_BENCH_FLIPS") != nullptr;

// ORVEL_BENCH_TILESETS: "own" or "oversized" (see the top), else empty.
const std::string benchTilesets =
    std::getenv("ORVEL_BENCH_TILESETS") ? std::getenv("ORVEL_BENCH_TILESETS") : "";
const bool ownTilesets = benchTilesets == "own" || benchTilesets == "oversized";
const bool oversized = benchTilesets == "oversized";
constexpr int TALL_ROWS = 8;  // of the 16 x 32 tileset, in a 256 x 256 image

uint8_t flipFor(int x, int y, int layer) {
  return benchFlips ? (uint8_t)((x + 3 * y + layer) % 8) : 0;
}

// Writes the map as a TMX file on its own tilesets ("a" of the sheet's
// 16-pixel tiles, and with oversized the tall "b") and opens it, as the
// editor opens another editor's map.
void openOwnTilesetMap(BenchMap& m, int size) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / "orvel_bench_render").string();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/m" + std::to_string(size) + ".tmx";
  {
    std::ofstream f(path);
    f << "<map orientation=\"orthogonal\" width=\"" << size << "\" height=\"" << size
      << "\" tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" name=\"a\" "
         "tilewidth=\"16\" tileheight=\"16\"><image source=\"a.png\"/></tileset>";
    if (oversized)
      f << "<tileset firstgid=\"257\" name=\"b\" tilewidth=\"16\" tileheight=\"32\">"
           "<image source=\"b.png\"/></tileset>";
    for (int layer = 0; layer < LAYERS; layer++) {
      f << "<layer name=\"L" << layer << "\" width=\"" << size << "\" height=\"" << size
        << "\"><data encoding=\"csv\">";
      for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
          const int n = tileFor(x, y, layer);
          const bool tall = oversized && (x + 2 * y + layer) % 4 == 0;
          const uint32_t gid = (uint32_t)(tall ? 257 + n % (SHEET_TILES * TALL_ROWS) : 1 + n) |
                               (uint32_t)flipFor(x, y, layer) << 29;
          f << gid << (x + 1 < size || y + 1 < size ? "," : "");
        }
      f << "</data></layer>";
    }
    f << "</map>";
  }
  shell().view.documentSettings.openImage = [](const std::string& image, int32_t& w, int32_t& h) {
    w = h = SHEET_TILES * TILE;
    return image.size() >= 5 &&
           (image.substr(image.size() - 5) == "a.png" || image.substr(image.size() - 5) == "b.png");
  };
  m.editor = new A_Leveleditor(shell().view, nullptr);
  if (!m.editor->document().load(path) || !m.editor->document().onOwnSheets()) {
    std::fprintf(stderr, "the map %s did not open on its own tilesets\n", path.c_str());
    std::exit(1);
  }
  std::filesystem::remove_all(folder);
}

void buildMap(BenchMap& m, int size) {
  shell().view.documentSettings.startLayers = LAYERS;
  m.size = size;
  if (ownTilesets) {
    openOwnTilesetMap(m, size);
  } else {
    m.editor = new A_Leveleditor(shell().view, nullptr);
    m.editor->document().new_level(size, size);
  }
  LevelEditorTestAccess access{*m.editor};
  m.tiles.resize((size_t)LAYERS * size * size);
  for (int layer = 0; layer < LAYERS; layer++)
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) {
        const int n = tileFor(x, y, layer);
        m.tiles[((size_t)layer * size + y) * size + x] = n;
        if (ownTilesets) continue;
        MapDocument::Tile& record =
            rowToWrite(access.cells(), (size_t)y, 0)[(size_t)x][(size_t)layer];
        record.number = (int16_t)n;
        record.sheet = 0;
        record.sheetX = (uint8_t)(n % SHEET_TILES);
        record.sheetY = (uint8_t)(n / SHEET_TILES);
        record.flip = flipFor(x, y, layer);
      }
}

void buildSheet() {
  sheet = al_create_bitmap(SHEET_TILES * TILE, SHEET_TILES * TILE);
  al_set_target_bitmap(sheet);
  for (int n = 0; n < SHEET_TILES * SHEET_TILES; n++) {
    const float x = (float)(n % SHEET_TILES * TILE), y = (float)(n / SHEET_TILES * TILE);
    al_draw_filled_rectangle(x, y, x + TILE, y + TILE, al_map_rgb(n, 255 - n, (n * 37) & 255));
    al_draw_filled_rectangle(x + 3, y + 3, x + 9, y + 7, al_map_rgb((n * 91) & 255, n / 2, 40));
  }
  for (int n = 0; n < SHEET_TILES * SHEET_TILES; n++)
    tileBitmaps.push_back(
        al_create_sub_bitmap(sheet, n % SHEET_TILES * TILE, n / SHEET_TILES * TILE, TILE, TILE));
  shell().view.tileSheets = {sheet};
  tellDocumentSheets(shell().view);
  shell().view.documentSettings.blank.assign(SHEET_TILES, SHEET_TILES, 1,
                                             false);  // every tile can be painted
}

// After the maps are open on their own tilesets: their sheets' images (the
// tall one a copy of the sheet, 16 x 32 pixels a tile), every tile paintable.
void useOwnSheets() {
  if (!ownTilesets) return;
  shell().view.tileSheets = {sheet};
  std::vector<std::pair<int, int>> grids = {{SHEET_TILES, SHEET_TILES}};
  if (oversized) {
    tallSheet = al_clone_bitmap(sheet);
    shell().view.tileSheets.push_back(tallSheet);
    grids.push_back({SHEET_TILES, TALL_ROWS});
  }
  shell().view.sheetsGeneration++;
  shell().view.documentSettings.blank.assignGrids(grids, false);
}

// Waits until everything drawn so far has reached the target: reading one
// pixel back cannot happen before the renderer is done.
void finish() {
  ALLEGRO_LOCKED_REGION* r = al_lock_bitmap_region(target, VIEW_X, VIEW_Y, 1, 1,
                                                   ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  benchmark::DoNotOptimize(r);
  al_unlock_bitmap(target);
}

void prepare(BenchMap& m, int scale) {
  shell().view.setTileSize(TILE);
  shell().view.scale = scale;
  shell().widgets.levelEditor = m.editor;
  shell().widgets.levelEditor->document().drawSolids().assign(LAYERS, true);
  shell().view.mouse_x = shell().view.mouse_y = -1;
  al_set_target_bitmap(target);
  al_set_clipping_rectangle(VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
}

void frame(int offsetX = OFFSET, int offsetY = OFFSET) {
  shell().widgets.levelEditor->paint(CanvasArea{offsetX, offsetY, VIEW_X, VIEW_Y, VIEW_W, VIEW_H});
  finish();
}

size_t peakCacheBytes = 0;
void notePeak(BenchMap& m) {
  peakCacheBytes = std::max(peakCacheBytes, m.editor->painter().tileCache().peakBytes());
}

// The chunks of the view and around it are in place (another run may have
// dropped them) before the first measured frame.
void warm(BenchMap& m) {
  m.editor->painter().tileCache().setTimeBudget(-1);
  frame();
  m.editor->painter().tileCache().setTimeBudget(TileCache::DEFAULT_TIME_BUDGET);
}

void BM_LevelDraw(benchmark::State& state) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  prepare(m, (int)state.range(1));
  warm(m);
  for (auto _ : state) frame();
  // The work of a frame: the same for a small map and a big one.
  state.counters["chunks"] = m.editor->painter().tileCache().lastFrame().chunksCopied;
  notePeak(m);
}

void BM_Direct(benchmark::State& state) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  prepare(m, (int)state.range(1));
  m.editor->painter().setTileCacheEnabled(false);
  for (auto _ : state) frame();
  m.editor->painter().setTileCacheEnabled(true);
}

// A pencil click on a cell in the middle of the view, then the frame.
void BM_Edit(benchmark::State& state) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  const int scale = (int)state.range(1);
  prepare(m, scale);
  const int S = TILE * scale;
  const int col = (OFFSET + VIEW_W / 2) / S, row = (OFFSET + VIEW_H / 2) / S;
  MapDocument& doc = m.editor->document();
  doc.setTool(TOOL_PENCIL);
  m.editor->document().setSheet(0);
  warm(m);
  int n = 0;
  for (auto _ : state) {
    m.editor->document().setTile(n++ % 2 ? 17 : 18);
    m.editor->document().pointerDown(col, row, 1, Modifiers{});
    m.editor->document().pointerUp();
    frame();
  }
  m.editor->document().doUndo();  // leaves the map as the other runs see it
  m.editor->document().clear_undoes_redoes();
  notePeak(m);
}

// LevelDraw's frame with the preview of a 16 x 16 block (rotated a quarter
// for PreviewTurned) under the pointer in the middle of the view.
void previewFrames(benchmark::State& state, bool turned) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  const int scale = (int)state.range(1);
  prepare(m, scale);
  const int S = TILE * scale;
  MapDocument& doc = m.editor->document();
  doc.setTool(TOOL_PENCIL);
  doc.setSheet(0);
  doc.setPaletteSelection(PaletteSelection{0, 0, 16, 16});
  if (turned) doc.turnBrush(BrushTurn::rotateClockwise);
  // The block's middle at the view's, or its top-left at the view's first
  // cell when the block is larger than the view.
  const int col = std::max((OFFSET + VIEW_W / 2) / S - 8, OFFSET / S);
  const int row = std::max((OFFSET + VIEW_H / 2) / S - 8, OFFSET / S);
  shell().view.mouse_x = col * S + 1;
  shell().view.mouse_y = row * S + 1;
  warm(m);
  for (auto _ : state) frame();
  shell().view.mouse_x = shell().view.mouse_y = -1;
  doc.setPaletteSelection(PaletteSelection{});
}
void BM_Preview(benchmark::State& state) { previewFrames(state, false); }
void BM_PreviewTurned(benchmark::State& state) { previewFrames(state, true); }

// The first frame of a map just opened: no chunk is drawn yet.
void BM_FirstFrame(benchmark::State& state) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  prepare(m, (int)state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    m.editor->painter().tileCache().clear();
    // The renderer frees the dropped chunks' textures when it next flushes:
    // that belongs to the map that was closed, not to this frame.
    finish();
    state.ResumeTiming();
    frame();
  }
  notePeak(m);
}

// Scrolling diagonally from the top-left corner to the bottom-right one and
// back, 3 cells a frame.
void BM_Scroll(benchmark::State& state) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  const int scale = (int)state.range(1);
  prepare(m, scale);
  const int S = TILE * scale;
  const int span = std::max(std::min(m.size * S - VIEW_W, m.size * S - VIEW_H), 1);
  int position = 0, step = 3 * S;
  double worst = 0;
  for (auto _ : state) {
    const double start = al_get_time();
    frame(position, position);
    worst = std::max(worst, al_get_time() - start);
    if (position + step > span || position + step < 0) step = -step;
    position += step;
  }
  state.counters["worst_ms"] = worst * 1000;
  notePeak(m);
}

// The same visible tiles as held blits of per-tile sub-bitmaps, nothing else.
void BM_Reference(benchmark::State& state) {
  BenchMap& m = state.range(0) == 256 ? bigMap : smallMap;
  const int scale = (int)state.range(1);
  prepare(m, scale);
  const int S = TILE * scale;
  const int col0 = OFFSET / S, row0 = OFFSET / S;
  const int x0 = VIEW_X - OFFSET % S, y0 = VIEW_Y - OFFSET % S;
  int cols = 0, rows = 0;
  while (col0 + cols < m.size && x0 + cols * S < VIEW_X + VIEW_W) cols++;
  while (row0 + rows < m.size && y0 + rows * S < VIEW_Y + VIEW_H) rows++;
  for (auto _ : state) {
    al_hold_bitmap_drawing(true);
    for (int r = 0; r < rows; r++)
      for (int c = 0; c < cols; c++)
        for (int layer = 0; layer < LAYERS; layer++)
          al_draw_scaled_bitmap(tileBitmaps[(size_t)m.at(layer, row0 + r, col0 + c)], 0, 0, TILE,
                                TILE, (float)(x0 + c * S), (float)(y0 + r * S), (float)S, (float)S,
                                0);
    al_hold_bitmap_drawing(false);
    finish();
  }
  state.counters["tiles"] = (double)rows * cols * LAYERS;
}

void (*benchmarkOf(const std::string& kind))(benchmark::State&) {
  if (kind == "Reference") return BM_Reference;
  if (kind == "Direct") return BM_Direct;
  if (kind == "Edit") return BM_Edit;
  if (kind == "FirstFrame") return BM_FirstFrame;
  if (kind == "Scroll") return BM_Scroll;
  if (kind == "Preview") return BM_Preview;
  if (kind == "PreviewTurned") return BM_PreviewTurned;
  return BM_LevelDraw;
}

// The view's pixels, read back from the target.
std::vector<uint32_t> viewPixels() {
  std::vector<uint32_t> pixels((size_t)VIEW_W * VIEW_H);
  ALLEGRO_LOCKED_REGION* r =
      al_lock_bitmap_region(target, VIEW_X, VIEW_Y, VIEW_W, VIEW_H, ALLEGRO_PIXEL_FORMAT_ABGR_8888,
                            ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < VIEW_H; y++)
    std::memcpy(&pixels[(size_t)y * VIEW_W], (const char*)r->data + (ptrdiff_t)y * r->pitch,
                (size_t)VIEW_W * 4);
  al_unlock_bitmap(target);
  return pixels;
}

// Whether a frame drawn through the chunks shows exactly the pixels of the
// same frame drawn directly, on this target (the display's when there is
// one), at each scale, with the chunks fresh and after an edit.
void checkSamePixels() {
  for (int scale : {1, 2, 3, 10}) {
    prepare(bigMap, scale);
    bigMap.editor->painter().tileCache().setTimeBudget(-1);
    frame();
    const std::vector<uint32_t> cached = viewPixels();
    bigMap.editor->painter().setTileCacheEnabled(false);
    frame();
    const std::vector<uint32_t> direct = viewPixels();
    bigMap.editor->painter().setTileCacheEnabled(true);
    bigMap.editor->painter().tileCache().setTimeBudget(TileCache::DEFAULT_TIME_BUDGET);
    size_t differing = 0, first = cached.size();
    for (size_t i = 0; i < cached.size(); i++)
      if (cached[i] != direct[i]) {
        differing++;
        first = std::min(first, i);
      }
    std::printf("scale %2d: a cached frame %s the direct frame", scale,
                differing == 0 ? "equals" : "DIFFERS FROM");
    if (differing)
      std::printf(" in %zu pixels, first (%zu, %zu): %08x, not %08x", differing, first % VIEW_W,
                  first / VIEW_W, cached[first], direct[first]);
    const TileCache::FrameStats& st = bigMap.editor->painter().tileCache().lastFrame();
    std::printf(" [%ld cells redrawn, %d chunks copied, %d direct]\n", st.cellsRedrawn,
                st.chunksCopied, st.chunksDirect);
  }
}

void registerAll() {
  for (int scale : {1, 3, 10}) {
    std::vector<std::pair<const char*, int>> runs = {
        {"Reference", 256},  {"LevelDraw", 256}, {"Direct", 256},  {"Edit", 256},
        {"FirstFrame", 256}, {"Scroll", 256},    {"Preview", 256}, {"PreviewTurned", 256}};
    // A 20 x 20 map fills the view from scale 3 on.
    if (scale >= 3) runs.push_back({"LevelDraw", 20});
    for (auto [kind, size] : runs)
      bench_support::repeated(
          benchmark::RegisterBenchmark(kind, benchmarkOf(kind))->Args({size, scale}), 9);
  }
}

using bench_support::Collector;

}  // namespace

int main(int argc, char** argv) {
  // The shell state the measured code reads, as start-up makes it.
  Shell state;
  ShellScope current(state);
  if (!al_init() || !al_init_primitives_addon()) return 1;
  ALLEGRO_DISPLAY* display = nullptr;
  if (std::getenv("DISPLAY")) {
    display = al_create_display(WINDOW_W, WINDOW_H);
    if (!display) {
      std::fprintf(stderr, "cannot create a %d x %d display\n", WINDOW_W, WINDOW_H);
      return 1;
    }
    target = al_get_backbuffer(display);
  } else {
    std::fprintf(stderr, "no DISPLAY: drawing into a memory bitmap (figures not meaningful)\n");
    target = al_create_bitmap(WINDOW_W, WINDOW_H);
  }
  loom::init(display);
  loom::setScreenSize(WINDOW_W, WINDOW_H);
  buildSheet();
  buildMap(bigMap, 256);
  buildMap(smallMap, 20);
  useOwnSheets();
  al_set_target_bitmap(target);
  al_clear_to_color(al_map_rgb(255, 255, 255));

  benchmark::Initialize(&argc, argv);
  registerAll();
  checkSamePixels();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  auto ratio = [&](const std::string& a, const std::string& b) {
    std::map<std::string, double>& med = collector.medians;
    std::map<std::string, double>& min = collector.minima;
    if (!med.count(a) || !med.count(b) || !min.count(a) || !min.count(b)) return;
    std::printf("  %-16s / %-16s   %8.2f / %8.2f ms = %.3f   %8.2f / %8.2f ms = %.3f\n", a.c_str(),
                b.c_str(), med[a], med[b], med[a] / med[b], min[a], min[b], min[a] / min[b]);
  };
  std::printf("\nratios of real times per frame:%42s%34s\n", "median", "minimum");
  for (const char* kind : {"LevelDraw", "Direct", "Edit", "FirstFrame", "Scroll"})
    for (int scale : {1, 3, 10})
      ratio(std::string(kind) + "/256/" + std::to_string(scale),
            "Reference/256/" + std::to_string(scale));
  for (int scale : {3, 10})
    ratio("LevelDraw/20/" + std::to_string(scale), "LevelDraw/256/" + std::to_string(scale));
  std::printf("\nthe preview of a 16 x 16 block over LevelDraw's frame (medians):\n");
  for (const char* kind : {"Preview", "PreviewTurned"})
    for (int scale : {1, 3, 10}) {
      std::map<std::string, double>& med = collector.medians;
      const std::string with = std::string(kind) + "/256/" + std::to_string(scale);
      const std::string without = "LevelDraw/256/" + std::to_string(scale);
      if (!med.count(with) || !med.count(without)) continue;
      const double cost = med[with] - med[without], bound = std::max(1.0, 0.05 * med[without]);
      std::printf("  %-20s %8.3f ms - %8.3f ms = %7.3f ms (%5.1f %%), bound %.3f ms: %s\n",
                  with.c_str(), med[with], med[without], cost, 100 * cost / med[without], bound,
                  cost < bound ? "within" : "OVER");
    }
  std::printf("peak memory of the chunk cache: %.1f MB (bound %.1f MB)\n",
              (double)peakCacheBytes / (1 << 20),
              (double)bigMap.editor->painter().tileCache().memoryBound() / (1 << 20));
  benchmark::Shutdown();
  return 0;
}
