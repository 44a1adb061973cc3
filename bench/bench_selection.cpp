// Fill, selection and clipboard benchmark. Three figures, each against a
// reference measured in the same run; it measures, it never fails.
//  (a) A contiguous fill of a 1024 x 1024 single-layer region of one tile,
//      against a loop that floods a flat array of the same cells with an
//      explicit stack.
//  (b) On a 256 x 256 map of 16 layers with a tile in every record: select
//      all + copy + paste + drop, against copying the map's records once with
//      memcpy; and the peak memory of select all + copy over the map's own.
//  (c) 32 fills of small regions in different rows of a 1024 x 1024 map of 4
//      layers, each with its undo snapshot: peak memory over the map's own.
// Memory is the resident set from /proc/self/status; the peak is reset
// through /proc/self/clear_refs before each measured part.
//
// Usage: bench_selection [SAMPLES]
#include <allegro5/allegro.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/tool.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "tests/support/level_access.h"
#include "view/A_Leveleditor.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tile = MapDocument::Tile;

using bench_support::statusKiB;

// Makes VmHWM start again from the present resident size.
void resetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The steadier figure on a shared machine.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Runs `part` in a child process, so that memory freed by one part does not
// hide the allocations of the next from the resident-set figures.
int inChild(int (*part)(int), int samples) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int rc = part(samples);
    std::fflush(stdout);
    std::_Exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

Tile tileOf(int number) {
  Tile t;
  t.number = (int16_t)number;
  t.sheet = 0;
  t.sheetX = (uint8_t)(number % 16);
  t.sheetY = (uint8_t)(number / 16);
  return t;
}

// Every record of the map holds `number`.
void paintAll(A_Leveleditor& editor, int number) {
  LevelEditorTestAccess access{editor};
  auto cells = access.cells();
  for (size_t y = 0; y < cells.size(); y++) {
    MapDocument::Row& row = cells[y];
    Tile* r = row.data();
    for (size_t i = 0; i < row.size() * row.layers(); i++) r[i] = tileOf(number);
  }
}

// The reference flood: a flat array, an explicit stack, the same neighbour
// order; a cell written no longer matches, which ends the spread.
void referenceFlood(std::vector<int16_t>& cells, int w, int h, int sx, int sy, int16_t to) {
  const int16_t from = cells[(size_t)(sy * w + sx)];
  if (from == to) return;
  std::vector<int> stack{sy * w + sx};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    if (cells[(size_t)i] != from) continue;
    cells[(size_t)i] = to;
    const int x = i % w, y = i / w;
    if (x > 0 && cells[(size_t)(i - 1)] == from) stack.push_back(i - 1);
    if (x < w - 1 && cells[(size_t)(i + 1)] == from) stack.push_back(i + 1);
    if (y < h - 1 && cells[(size_t)(i + w)] == from) stack.push_back(i + w);
    if (y > 0 && cells[(size_t)(i - w)] == from) stack.push_back(i - w);
  }
}

int setUp() {
  if (!al_init()) {
    std::fprintf(stderr, "al_init failed\n");
    return 1;
  }
  shell().view.setTileSize(16);
  shell().view.scale = 1;
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  shell().view.tileSheets = {al_create_bitmap(16 * 16, 16 * 16)};
  tellDocumentSheets(shell().view);
  shell().view.documentSettings.blank.assign(16, 16, 1, false);
  return 0;
}

// (a) Contiguous fill of a 1024 x 1024 region against a flat flood.
int partA(int samples) {
  {
    const int side = 1024;
    shell().view.documentSettings.startLayers = 1;
    A_Leveleditor editor(shell().view, nullptr);
    editor.document().new_level(side, side);
    editor.document().setSheet(0);
    paintAll(editor, 1);
    std::vector<double> ours, reference;
    std::vector<int16_t> flat((size_t)side * side, 1);
    for (int s = 0; s < samples; s++) {
      const int number = 2 + (s % 2);  // the previous fill's tile is the next target
      Clock::time_point t0 = Clock::now();
      editor.document().use_tool(TOOL_FILL, side / 2, side / 2, 0, number, 0, number % 16,
                                 number / 16, 1, 1, Modifiers{});
      ours.push_back(seconds(Clock::now() - t0));
      t0 = Clock::now();
      referenceFlood(flat, side, side, side / 2, side / 2, (int16_t)number);
      reference.push_back(seconds(Clock::now() - t0));
      if (editor.document().at(0, 0, 0).number != number || flat[0] != number) {
        std::fprintf(stderr, "(a) a fill did not reach the corner\n");
        return 1;
      }
    }
    std::printf(
        "(a) fill 1024 x 1024: median %.1f ms, flat flood %.1f ms, ratio %.2f; minima %.1f / %.1f "
        "ms, ratio %.2f (target <= 3)\n",
        median(ours) * 1e3, median(reference) * 1e3, median(ours) / median(reference),
        minimum(ours) * 1e3, minimum(reference) * 1e3, minimum(ours) / minimum(reference));
  }

  return 0;
}

// (b) Select all + copy + paste + drop on 256 x 256 x 16 against one memcpy.
int partB(int samples) {
  {
    const int side = 256, layers = 16;
    shell().view.documentSettings.startLayers = layers;
    const long before = statusKiB("VmRSS");
    auto* editor = new A_Leveleditor(shell().view, nullptr);
    editor->document().new_level(side, side);
    paintAll(*editor, 5);
    const long mapKiB = statusKiB("VmRSS") - before;
    const size_t bytes = (size_t)side * side * layers * sizeof(Tile);
    std::vector<Tile> source(bytes / sizeof(Tile), tileOf(5)), target(source.size());

    resetPeak();
    const long base = statusKiB("VmRSS");
    editor->document().selectAll();
    editor->document().copy_cut(false, true);
    const long peakSelectCopy = statusKiB("VmHWM") - base;

    std::vector<double> ours, reference;
    for (int s = 0; s < samples; s++) {
      Clock::time_point t0 = Clock::now();
      editor->document().selectAll();
      editor->document().copy_cut(false, true);
      editor->paste();
      editor->document().anchor_marquee(false);
      ours.push_back(seconds(Clock::now() - t0));
      t0 = Clock::now();
      std::memcpy(target.data(), source.data(), bytes);
      reference.push_back(seconds(Clock::now() - t0));
      if (target[bytes / sizeof(Tile) / 2].number != 5) return 1;
    }
    std::printf(
        "(b) select all + copy + paste + drop, 256 x 256 x 16: %.3f ms, memcpy of the map "
        "(%.1f MiB) %.3f ms, ratio %.2f (target <= 3)\n",
        median(ours) * 1e3, (double)bytes / (1 << 20), median(reference) * 1e3,
        median(ours) / median(reference));
    std::printf(
        "    map %ld KiB; select all + copy raised the peak by %ld KiB: %.3f x the map "
        "with it (target <= 1.2)\n",
        mapKiB, peakSelectCopy, (double)(mapKiB + peakSelectCopy) / (double)mapKiB);
    delete editor;
  }

  return 0;
}

// (c) 32 small fills in different rows of 1024 x 1024 x 4, each with its
// undo snapshot.
int partC(int) {
  {
    const int side = 1024, layers = 4;
    shell().view.documentSettings.startLayers = layers;
    const long before = statusKiB("VmRSS");
    auto* editor = new A_Leveleditor(shell().view, nullptr);
    editor->document().new_level(side, side);
    editor->document().setSheet(0);
    paintAll(*editor, 1);
    {
      LevelEditorTestAccess access{*editor};
      auto cells = access.cells();
      for (int i = 0; i < 32; i++)
        for (int x = 10; x < 20; x++) cells[(size_t)(i * 31)][(size_t)x][0] = tileOf(2);
    }
    const long mapKiB = statusKiB("VmRSS") - before;
    resetPeak();
    const long base = statusKiB("VmRSS");
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 32; i++) {
      editor->document().push_undo(true);
      editor->document().use_tool(TOOL_FILL, 12, i * 31, 0, 3, 0, 3, 0, 1, 1, Modifiers{});
    }
    const double took = seconds(Clock::now() - t0);
    const long peak = statusKiB("VmHWM") - base;
    if (editor->document().at(19, 31, 0).number != 3 ||
        editor->document().at(20, 31, 0).number != 1)
      return 1;
    std::printf(
        "(c) 32 small fills with undo, 1024 x 1024 x 4: map %ld KiB, peak raised by %ld KiB: "
        "%.3f x the map with it (target <= 1.5); %.1f ms\n",
        mapKiB, peak, (double)(mapKiB + peak) / (double)mapKiB, took * 1e3);
    delete editor;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  Shell state;  // what the map view shares with the shell lives here
  ShellScope current(state);
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (setUp() != 0) return 1;
  int failed = 0;
  for (int (*part)(int) : {partA, partB, partC}) failed |= inChild(part, samples);
  return failed;
}
