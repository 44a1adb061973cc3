// Map file benchmark: the map view's load and save of a 1024 x 1024 map of 8
// layers in the dune layout (48 MB) and of a 256 x 256 map of 16 layers in
// the wm2 layout (4.3 MB), every record a tile, against plain stdio in the
// same run: fread of the same file into memory (load) and fwrite of the same
// number of bytes (save). A save also flushes the new file to the device
// before it replaces the old one; the "FwriteFsync" reference shows what that
// flush alone costs. Decode and Encode time the codec alone, in memory.
// "FreadFill" is the floor of any load into the editor's 8-byte records: the
// fread of the file plus filling as many records in memory that is already
// mapped, with no decoding at all.
// Files live in a scratch folder under TMPDIR (or /tmp).
// Prints the medians, minima and ratios after the benchmark table.
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

constexpr int TILE = 16, SHEET_TILES = 16;

struct Case {
  const char* label;  // benchmark argument names this case
  const char* file;   // the file name chooses the layout
  int layout, size, layers;
  std::string path;
  size_t bytes = 0;
  A_Leveleditor* editor = nullptr;
};
Case cases[] = {
    {"dune1024x8", "area", formats::LAYOUT_DUNE, 1024, 8},
    {"wm2_256x16", "map.wm2", formats::LAYOUT_WM2, 256, 16},
};
std::string scratch;
dialogs::ScriptedResponder responder;

// A map whose every record holds a tile, written with the codec so that the
// benchmark does not depend on how the editor's grid is written to.
void makeFile(Case& c) {
  formats::MapData map = formats::MapData::empty(c.size, c.size, c.layers);
  for (int y = 0; y < c.size; y++)
    for (int x = 0; x < c.size; x++)
      for (int l = 0; l < c.layers; l++) {
        const int n = (x * 7 + y * 13 + l * 29) % (SHEET_TILES * SHEET_TILES);
        formats::MapTile& t = map.at(x, y, l);
        t.number = (int16_t)n;
        t.sheet = 0;
        t.sheetX = (uint8_t)(n % SHEET_TILES);
        t.sheetY = (uint8_t)(n / SHEET_TILES);
        t.solid = (uint8_t)((x + y) % 5 == 0);
      }
  formats::CodecContext ctx;
  ctx.tilesPerRow = SHEET_TILES;
  std::vector<uint8_t> bytes;
  formats::writeMap(c.layout, map, ctx, bytes);
  c.path = scratch + "/" + c.file;
  FILE* f = std::fopen(c.path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  c.bytes = bytes.size();
  c.editor = new A_Leveleditor(shell().view, nullptr);
}

Case& caseOf(const benchmark::State& state) { return cases[state.range(0)]; }

void BM_Load(benchmark::State& state) {
  Case& c = caseOf(state);
  for (auto _ : state) {
    if (!c.editor->document().load(c.path)) state.SkipWithError("load failed");
    dialogs::clear_shown();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.bytes);
}

void BM_Fread(benchmark::State& state) {
  Case& c = caseOf(state);
  for (auto _ : state) {
    FILE* f = std::fopen(c.path.c_str(), "rb");
    std::vector<uint8_t> buffer(c.bytes);
    size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.bytes);
}

void BM_FreadFill(benchmark::State& state) {
  Case& c = caseOf(state);
  std::vector<formats::MapTile> records((size_t)c.size * (size_t)c.size * (size_t)c.layers);
  for (auto _ : state) {
    FILE* f = std::fopen(c.path.c_str(), "rb");
    std::vector<uint8_t> buffer(c.bytes);
    size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    std::fill(records.begin(), records.end(), formats::MapTile());
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.bytes);
}

std::vector<uint8_t> fileOf(const Case& c) {
  std::vector<uint8_t> bytes(c.bytes);
  FILE* f = std::fopen(c.path.c_str(), "rb");
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

// The codec alone, from bytes in memory to map data and back: the part of a
// load or save that is neither file access nor the editor's own grid.
void BM_Decode(benchmark::State& state) {
  Case& c = caseOf(state);
  const std::vector<uint8_t> bytes = fileOf(c);
  formats::CodecContext ctx;
  ctx.tilesPerRow = SHEET_TILES;
  for (auto _ : state) {
    formats::MapData map;
    std::string error;
    formats::readMap(c.layout, bytes.data(), bytes.size(), ctx, map, error);
    benchmark::DoNotOptimize(map.cells.data());
  }
}

void BM_Encode(benchmark::State& state) {
  Case& c = caseOf(state);
  const std::vector<uint8_t> bytes = fileOf(c);
  formats::CodecContext ctx;
  ctx.tilesPerRow = SHEET_TILES;
  formats::MapData map;
  std::string error;
  formats::readMap(c.layout, bytes.data(), bytes.size(), ctx, map, error);
  for (auto _ : state) {
    std::vector<uint8_t> out;
    formats::writeMap(c.layout, map, ctx, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Save(benchmark::State& state) {
  Case& c = caseOf(state);
  c.editor->document().load(c.path);
  const std::string target = scratch + "/saved-" + c.file;
  for (auto _ : state) {
    if (!c.editor->document().save(target, (formats::Layout)c.layout))
      state.SkipWithError("save failed");
    dialogs::clear_shown();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.bytes);
}

void writeReference(benchmark::State& state, bool flush) {
  Case& c = caseOf(state);
  const std::vector<uint8_t> bytes(c.bytes, 1);
  const std::string target = scratch + "/plain-" + c.file;
  for (auto _ : state) {
    FILE* f = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (flush) {
      std::fflush(f);
      fsync(fileno(f));
    }
    std::fclose(f);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.bytes);
}
void BM_Fwrite(benchmark::State& state) { writeReference(state, false); }
void BM_FwriteFsync(benchmark::State& state) { writeReference(state, true); }

void registerAll() {
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"Fread", BM_Fread},
      {"FreadFill", BM_FreadFill},
      {"Load", BM_Load},
      {"Decode", BM_Decode},
      {"Fwrite", BM_Fwrite},
      {"Save", BM_Save},
      {"FwriteFsync", BM_FwriteFsync},
      {"Encode", BM_Encode}};
  for (int i = 0; i < (int)(sizeof(cases) / sizeof(cases[0])); i++)
    for (auto [name, fn] : runs)
      bench_support::repeated(
          benchmark::RegisterBenchmark(name, fn)->Arg(i)->ArgName(cases[i].label), 7);
}

using bench_support::Collector;

}  // namespace

int main(int argc, char** argv) {
  Shell state;  // what the map view shares with the shell lives here
  ShellScope current(state);
  if (!al_init()) return 1;
  loom::init(nullptr);
  dialogs::set_responder(&responder);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvel-bench-XXXXXX";
  if (!mkdtemp(&pattern[0])) return 1;
  scratch = pattern;
  shell().view.tileSheets = {al_create_bitmap(SHEET_TILES * TILE, SHEET_TILES * TILE)};
  tellDocumentSheets(shell().view);
  shell().view.setTileSize(TILE);
  shell().view.documentSettings.fixedTileSize = TILE;
  shell().view.documentSettings.filenameBasedLayouts = true;
  for (Case& c : cases) makeFile(c);

  benchmark::Initialize(&argc, argv);
  registerAll();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\nratios of real times:%57s%34s\n", "median", "minimum");
  auto ratio = [&](const std::string& a, const std::string& b) {
    std::map<std::string, double>& med = collector.medians;
    std::map<std::string, double>& min = collector.minima;
    if (!med.count(a) || !med.count(b) || !min.count(a) || !min.count(b)) return;
    std::printf("  %-28s / %-28s %7.1f / %7.1f ms = %.2f  %7.1f / %7.1f ms = %.2f\n", a.c_str(),
                b.c_str(), med[a], med[b], med[a] / med[b], min[a], min[b], min[a] / min[b]);
  };
  for (const Case& c : cases) {
    const std::string arg = std::string(c.label) + ":" + std::to_string(&c - cases);
    ratio("Load/" + arg, "Fread/" + arg);
    ratio("FreadFill/" + arg, "Fread/" + arg);
    ratio("Load/" + arg, "FreadFill/" + arg);
    ratio("Decode/" + arg, "Fread/" + arg);
    ratio("Save/" + arg, "Fwrite/" + arg);
    ratio("Save/" + arg, "FwriteFsync/" + arg);
    ratio("Encode/" + arg, "Fwrite/" + arg);
  }
  benchmark::Shutdown();
  for (Case& c : cases) delete c.editor;
  std::string cleanup = "rm -rf '" + scratch + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
