// Structure edit benchmark, on maps of 16 layers with a tile in every record.
//
// Memory: a 224 x 256 map takes 32 row insertions (to 256 rows), each with
// its undo snapshot. Prints the map's own resident memory and the peak over
// the insertions above the same baseline, and their ratio (target <= 1.5): a
// row insertion shares every other row with its snapshot.
//
// Time: one column insertion (the costly direction: every row is rebuilt)
// into a map of 256 rows and 255 columns (the widest map that still takes a
// column) against one memcpy of the same map's records in the same run,
// into a buffer written before, and the ratio (target <= 3); also the same
// copy into memory just obtained. The allocator keeps freed memory as the
// program does at start-up. It measures; it never fails.
//
// Usage: bench_structure [SAMPLES]
#include <allegro5/allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shell/platform.h"
#include "shell/shell.h"
#include "tests/support/level_access.h"
#include "view/A_Leveleditor.h"

namespace {

const int LAYERS = 16;

using bench_support::statusKiB;

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A map of rows x cols x LAYERS with every record holding a tile.
A_Leveleditor* fullMap(int rows, int cols) {
  shell().view.documentSettings.newMapSize = std::max(rows, cols);
  auto* editor = new A_Leveleditor(shell().view, nullptr);
  MapDocument::Grid grid;
  for (int y = 0; y < rows; y++) {
    MapDocument::Row row((size_t)cols, LAYERS);
    for (int x = 0; x < cols; x++)
      for (int l = 0; l < LAYERS; l++) {
        MapDocument::Tile& t = row[(size_t)x][(size_t)l];
        t.number = (int16_t)((x + y + l) % 256);
        t.sheet = 0;
        t.sheetX = (uint8_t)(t.number % 16);
        t.sheetY = (uint8_t)(t.number / 16);
      }
    grid.push_back(std::move(row));
  }
  LevelEditorTestAccess{*editor}.setGrid(std::move(grid), LAYERS);
  LevelEditorTestAccess{*editor}.markedPerRow().assign((size_t)rows, 0);
  LevelEditorTestAccess{*editor}.markedPerColumn().assign((size_t)cols, 0);
  editor->document().drawSolids().assign(LAYERS, true);
  return editor;
}

}  // namespace

int main(int argc, char** argv) {
  Shell state;  // what the map view shares with the shell lives here
  ShellScope current(state);
  const int samples = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
  if (!al_init()) {
    std::fprintf(stderr, "al_init failed\n");
    return 1;
  }
  shell().view.documentSettings.startLayers = LAYERS;
  // As the program does at start-up; without it every insertion pays a page
  // fault per page of fresh row memory. ORVEL_BENCH_RETURN_MEMORY=1 leaves
  // the allocator's default to show that cost.
  if (!std::getenv("ORVEL_BENCH_RETURN_MEMORY")) platform::keep_freed_memory();

  // ---- Memory of 32 row insertions with their snapshots ----
  const long baseKiB = statusKiB("VmRSS");
  A_Leveleditor* editor = fullMap(224, 256);
  const long builtKiB = statusKiB("VmRSS");
  for (int i = 0; i < 32; i++)
    editor->document().insertRow((i * 7) % editor->document().getHeight());
  const long peakKiB = statusKiB("VmHWM");
  const long mapKiB = builtKiB - baseKiB;
  std::printf("32 row insertions, 224 -> %d rows x %d columns x %d layers\n",
              editor->document().getHeight(), editor->document().getWidth(), LAYERS);
  std::printf("  map's own memory:          %8ld KiB\n", mapKiB);
  std::printf("  peak above the same base:  %8ld KiB  (ratio %.2f, target <= 1.5)\n",
              peakKiB - baseKiB, (double)(peakKiB - baseKiB) / (double)mapKiB);
  delete editor;

  // ---- Time of one column insertion against one memcpy of the records ----
  editor = fullMap(256, 255);
  const size_t bytes = 256u * 255u * LAYERS * sizeof(MapDocument::Tile);
  std::vector<unsigned char> target(bytes, 1);
  std::vector<double> insert, copy, freshCopy;
  for (int i = 0; i < samples; i++) {
    const auto start = std::chrono::steady_clock::now();
    editor->document().insertColumn(127);
    insert.push_back(seconds(std::chrono::steady_clock::now() - start));
    editor->document().doUndo();  // back to 255 columns; the redo history keeps the wider map

    const auto copyStart = std::chrono::steady_clock::now();
    size_t at = 0;
    for (const MapDocument::Row& row : editor->document().grid()) {
      const size_t n = row.size() * row.layers() * sizeof(MapDocument::Tile);
      std::memcpy(target.data() + at, row.data(), n);
      at += n;
    }
    copy.push_back(seconds(std::chrono::steady_clock::now() - copyStart));

    // The same copy into memory just obtained, as an insertion must use:
    // the snapshot keeps the old rows.
    const auto freshStart = std::chrono::steady_clock::now();
    {
      std::unique_ptr<unsigned char[]> fresh(new unsigned char[bytes]);
      at = 0;
      for (const MapDocument::Row& row : editor->document().grid()) {
        const size_t n = row.size() * row.layers() * sizeof(MapDocument::Tile);
        std::memcpy(fresh.get() + at, row.data(), n);
        at += n;
      }
      target[at % bytes] = fresh[bytes / 3];
    }
    freshCopy.push_back(seconds(std::chrono::steady_clock::now() - freshStart));
  }
  const double insertMedian = median(insert), copyMedian = median(copy);
  std::printf("column insertion, 256 rows x 255 columns x %d layers (%zu KiB of records)\n", LAYERS,
              bytes / 1024);
  std::printf("  insertColumn:              %8.3f ms (median of %d)\n", insertMedian * 1e3,
              samples);
  std::printf("  memcpy of the records:     %8.3f ms (median of %d)\n", copyMedian * 1e3, samples);
  std::printf("  insert / memcpy:           %8.2f  (target <= 3)\n", insertMedian / copyMedian);
  const double freshMedian = median(freshCopy);
  std::printf("  memcpy into new memory:    %8.3f ms (median of %d)\n", freshMedian * 1e3, samples);
  std::printf("  insert / that memcpy:      %8.2f\n", insertMedian / freshMedian);
  std::printf("  (byte %u keeps the copy)\n", (unsigned)target[bytes / 2]);
  delete editor;
  return 0;
}
