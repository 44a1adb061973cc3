// Undo history benchmark: a 256 x 256 map of 16 layers with a tile in every
// record; 32 single-cell pencil strokes, then 32 undos and 32 redos. Prints
// the resident memory right after the map was built and the peak over the
// strokes, undos and redos (from /proc/self/status), then the time of one
// push_undo after a single-cell edit against the time of copying the whole
// grid record by record, and the two ratios. It measures; it never fails.
//
// Usage: bench_undo [PUSH_SAMPLES]
#include <allegro5/allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "tests/support/level_access.h"
#include "view/A_Leveleditor.h"

namespace {

const int SIDE = 256, LAYERS = 16;

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The plain way to keep a snapshot: every row, cell and record copied.
std::vector<MapDocument::Row> fullCopy(const MapDocument::Grid& grid) {
  std::vector<MapDocument::Row> out;
  out.reserve(grid.size());
  for (const MapDocument::Row& row : grid) out.push_back(row);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Shell state;  // what the map view shares with the shell lives here
  ShellScope current(state);
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  if (!al_init()) {
    std::fprintf(stderr, "al_init failed\n");
    return 1;
  }
  shell().view.setTileSize(16);
  shell().view.scale = 1;
  shell().view.documentSettings.newMapSize = SIDE;
  shell().view.documentSettings.startLayers = LAYERS;
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  shell().view.tileSheets = {al_create_bitmap(16 * 16, 16 * 16)};
  tellDocumentSheets(shell().view);
  shell().view.documentSettings.blank.assign(16, 16, 1, false);

  auto* editor = new A_Leveleditor(shell().view, nullptr);
  editor->document().drawSolids().assign(LAYERS, true);
  {
    LevelEditorTestAccess access{*editor};
    auto cells = access.cells();
    for (int y = 0; y < SIDE; y++) {
      MapDocument::Row& row = cells[(size_t)y];
      for (int x = 0; x < SIDE; x++)
        for (int l = 0; l < LAYERS; l++) {
          MapDocument::Tile& t = row[(size_t)x][(size_t)l];
          t.number = (int16_t)((x + y + l) % 256);
          t.sheet = 0;
          t.sheetX = (uint8_t)(t.number % 16);
          t.sheetY = (uint8_t)(t.number / 16);
        }
    }
  }
  const long builtKiB = bench_support::statusKiB("VmRSS");

  // 32 strokes on 32 different rows, each one cell, then 32 undos, 32 redos.
  editor->document().setSheet(0);
  for (int i = 0; i < 32; i++) {
    editor->document().setTile(200 + i % 50);
    const int x = (i * 37) % SIDE, y = (i * 8) % SIDE;
    const int rx = x * shell().view.tileSize() + 1, ry = y * shell().view.tileSize() + 1;
    editor->mouseMove({rx, ry, 0, 0});
    editor->mouseDown({rx, ry, 0, 0, 1});
    editor->mouseUp({rx, ry, 0, 0, 1});
  }
  for (int i = 0; i < 32; i++) editor->document().doUndo();
  for (int i = 0; i < 32; i++) editor->document().doRedo();
  const long peakKiB = bench_support::statusKiB("VmHWM");
  const long afterKiB = bench_support::statusKiB("VmRSS");

  // One push_undo after a single-cell edit, against a whole-grid copy.
  std::vector<double> push;
  for (int i = 0; i < samples; i++) {
    editor->document().setTile(i % 200);
    editor->document().placeTile(i % SIDE, (i * 7) % SIDE, false, Modifiers{});
    const auto start = std::chrono::steady_clock::now();
    editor->document().push_undo(true);
    push.push_back(seconds(std::chrono::steady_clock::now() - start));
  }
  std::vector<double> copy;
  size_t keep = 0;
  for (int i = 0; i < 7; i++) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<MapDocument::Row> full = fullCopy(editor->document().grid());
    copy.push_back(seconds(std::chrono::steady_clock::now() - start));
    keep += full.size();
  }

  const double pushMedian = median(push), copyMedian = median(copy);
  std::printf("map: %d x %d cells, %d layers, %zu rows copied\n", SIDE, SIDE, LAYERS, keep / 7);
  std::printf("resident after build:      %8ld KiB\n", builtKiB);
  std::printf("peak over strokes/undo/redo: %6ld KiB  (ratio %.2f, target <= 3)\n", peakKiB,
              (double)peakKiB / (double)builtKiB);
  std::printf("resident after redos:      %8ld KiB\n", afterKiB);
  std::printf("push_undo, one-cell edit:  %10.2f us (median of %d)\n", pushMedian * 1e6, samples);
  std::printf("whole-grid copy:           %10.2f us (median of 7)\n", copyMedian * 1e6);
  std::printf("copy / push_undo:          %10.1f  (target >= 20)\n", copyMedian / pushMedian);

  delete editor;
  al_destroy_bitmap(shell().view.tileSheets[0]);
  shell().view.tileSheets.clear();
  return 0;
}
