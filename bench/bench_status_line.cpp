// Status line benchmark: rebuilding the status line after an event (reading
// the map view's state and the key state, looking for the group under the
// selection, formatting, and rewriting the label because the pointer moved)
// against formatting the same numbers with one snprintf. A map of 64 groups,
// none under the selection, makes the group search walk the whole list.
// Prints the ratio of the two times. It measures; it never fails.
//
// Usage: bench_status_line [benchmark flags]
#include <allegro5/allegro.h>

#include <cstdio>

#include "bench_support.h"
#include "shell/shell.h"
#include "shell/status_line.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Label.h"
#include "view/A_Leveleditor.h"

namespace {

// A batch of events per timed iteration, so that the clock's own cost
// does not swamp a sub-microsecond operation.
const int EVENTS = 1000;

void BM_StatusRebuild(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < EVENTS; i++) {
      shell().view.mouse_x = 100 + (i & 255);  // the pointer moves: the text changes every event
      shell().flags.levelX = shell().view.mouse_x / 16;
      update_status_line(shell(), 3, 2, 35, {});
    }
  }
}

void BM_OneSnprintf(benchmark::State& state) {
  char buf[256];
  for (auto _ : state) {
    for (int i = 0; i < EVENTS; i++) {
      const int mx = 100 + (i & 255);
      std::snprintf(buf, sizeof buf, "%s%d%d%d%d%d%d%d%d%d%d", "Pencil", 64, 48, mx / 16 / 3, 5,
                    mx / 3, 20, 3, 2, 35, 0);
      benchmark::DoNotOptimize(buf);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The shell state the measured code reads, as start-up makes it.
  Shell state;
  ShellScope current(state);
  if (!al_init()) return 1;
  loom::init(nullptr);
  shell().view.scale = 3;
  shell().widgets.levelEditor = new A_Leveleditor(shell().view, nullptr);
  shell().widgets.levelEditor->document().size(64, 48);
  for (int g = 0; g < 64; g++)
    shell().widgets.levelEditor->document().getGroups().push_back({1, 0, g, g, 2, 2});
  shell().widgets.statusLabel = new A_Label("Status", al_map_rgb(0, 0, 0));
  shell().view.mouse_y = 61;
  shell().flags.levelY = 5;

  bench_support::repeated(benchmark::RegisterBenchmark("status_rebuild_x1000", BM_StatusRebuild),
                          15);
  bench_support::repeated(benchmark::RegisterBenchmark("one_snprintf_x1000", BM_OneSnprintf), 15);
  benchmark::Initialize(&argc, argv);
  bench_support::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const std::string a = "status_rebuild_x1000/", b = "one_snprintf_x1000/";
  if (collector.medians.count(a) && collector.medians.count(b)) {
    std::printf(
        "\nstatus rebuild / one snprintf: median %.4f / %.4f ms = %.2f, minimum %.4f / "
        "%.4f ms = %.2f\n",
        collector.medians[a], collector.medians[b], collector.medians[a] / collector.medians[b],
        collector.minima[a], collector.minima[b], collector.minima[a] / collector.minima[b]);
  }
  return 0;
}
