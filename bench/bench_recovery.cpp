// Recovery file benchmark on a 256 x 256 map of 16 layers, every record a
// tile (8 MB of records):
// - UiShare: what the window's thread spends on one recovery write: the
//   snapshot of the map (its rows are shared) and handing it to the writer
//   thread. The write itself runs meanwhile on the writer's thread and is
//   waited for outside the timing.
// - Write: the whole write as the writer thread does it (encode with its
//   checksum, a temporary file, fsync, rename).
// - FwriteFsync: fwrite + fflush + fsync of the same number of bytes to a
//   file, the floor of any write that survives a power cut.
// - Encode: the encoding and its checksum alone, the blocks thrown away.
// Afterwards it prints the ratios and the peak memory one write takes beyond
// the map it copies, counted by this program's operator new, against the
// map's records.
// Files live in a scratch folder under TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "document/map_document.h"
#include "document/recovery_file.h"
#include "map/atomic_file.h"
#include "shell/recovery_store.h"

namespace {
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};
}  // namespace

// The program's allocations, counted for the peak of one write. Each block
// carries its size in front of it.
void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  const long long now = liveBytes += (long long)n;
  long long peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(p) + 16;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - 16;
  liveBytes -= (long long)*reinterpret_cast<size_t*>(block);
  std::free(block);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

constexpr int SIDE = 256, LAYERS = 16;
constexpr size_t RECORD_BYTES = (size_t)SIDE * SIDE * LAYERS * sizeof(formats::MapTile);
std::string scratch;
std::unique_ptr<MapDocument> document;

void makeMap() {
  DocumentSettings settings;
  settings.newMapSize = 1;
  document = std::make_unique<MapDocument>(settings);
  recovery::Recovered r;
  r.map = formats::MapData::empty(SIDE, SIDE, LAYERS);
  for (int y = 0; y < SIDE; y++)
    for (int x = 0; x < SIDE; x++)
      for (int l = 0; l < LAYERS; l++) {
        const int n = (x * 7 + y * 13 + l * 29) % 256;
        formats::MapTile& t = r.map.at(x, y, l);
        t.number = (int16_t)n;
        t.sheet = 0;
        t.sheetX = (uint8_t)(n % 16);
        t.sheetY = (uint8_t)(n / 16);
        t.solid = (uint8_t)((x + y) % 5 == 0);
      }
  r.visibility.assign(LAYERS, true);
  r.layout = formats::LAYOUT_WM2;
  r.path = scratch + "/map.wm2";
  document->adoptRecovered(r);
}

std::unique_ptr<recovery::Snapshot> snapshot() {
  auto s = std::make_unique<recovery::Snapshot>(document->recoverySnapshot());
  s->tilesFolder = scratch;
  s->writtenAt = 1797000000;
  return s;
}

void BM_UiShare(benchmark::State& state) {
  recovery_store::Writer writer;
  const std::string path = scratch + "/ui.orvrec";
  for (auto _ : state) {
    writer.start(snapshot(), path);
    state.PauseTiming();
    writer.finish();
    state.ResumeTiming();
  }
}

void BM_Write(benchmark::State& state) {
  const std::string path = scratch + "/write.orvrec";
  const auto s = snapshot();
  for (auto _ : state) {
    const bool ok = atomic_file::replace(
        path, [&](formats::ByteSink& sink) { return recovery::write(*s, sink); });
    if (!ok) state.SkipWithError("the write failed");
  }
}

void BM_FwriteFsync(benchmark::State& state) {
  const std::vector<uint8_t> bytes = recovery::encode(*snapshot());
  const std::string path = scratch + "/plain.bin";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
  }
}

// Takes the blocks and keeps none of them.
struct Discard : formats::ByteSink {
  bool write(const uint8_t* data, size_t) override {
    benchmark::DoNotOptimize(data);
    return true;
  }
};

void BM_Encode(benchmark::State& state) {
  const auto s = snapshot();
  Discard sink;
  for (auto _ : state) recovery::write(*s, sink);
}

// The peak of memory taken during one write from the window's thread's
// snapshot to the end of the writer's work, beyond what was held before.
long long peakOfOneWrite() {
  recovery_store::Writer writer;
  const std::string path = scratch + "/peak.orvrec";
  writer.start(snapshot(), path);  // starts the thread, not counted
  writer.finish();
  const long long before = liveBytes.load();
  peakBytes = before;
  writer.start(snapshot(), path);
  writer.finish();
  return peakBytes.load() - before;
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  char folder[4096];
  std::snprintf(folder, sizeof folder, "%s/orvel_bench_recovery_XXXXXX", tmp ? tmp : "/tmp");
  if (!mkdtemp(folder)) return 1;
  scratch = folder;
  makeMap();

  const int reps = 10;
  // Each timed hand-over is followed by an untimed whole write: a fixed
  // number of them, or the benchmark would run writes until the hand-overs
  // alone add up to its minimum time.
  bench_support::repeated(benchmark::RegisterBenchmark("UiShare", BM_UiShare), reps)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(20);
  bench_support::repeated(benchmark::RegisterBenchmark("Write", BM_Write), reps);
  bench_support::repeated(benchmark::RegisterBenchmark("FwriteFsync", BM_FwriteFsync), reps);
  bench_support::repeated(benchmark::RegisterBenchmark("Encode", BM_Encode), reps);
  benchmark::Initialize(&argc, argv);
  bench_support::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double ui = collector.medians["UiShare/"], write = collector.medians["Write/"],
               plain = collector.medians["FwriteFsync/"];
  std::printf("\n256 x 256 x 16 (%zu bytes of records), medians:\n", RECORD_BYTES);
  std::printf("  window's thread per recovery write: %.3f ms\n", ui / 1000.0);
  std::printf("  whole write %.2f ms, fwrite + fsync %.2f ms: %.2fx\n", write, plain,
              plain > 0 ? write / plain : 0.0);
  const long long peak = peakOfOneWrite();
  std::printf("  peak extra memory of one write: %lld bytes, %.4f of the map's records\n", peak,
              (double)peak / (double)RECORD_BYTES);

  document.reset();
  for (const char* name : {"ui.orvrec", "write.orvrec", "plain.bin", "peak.orvrec"})
    std::remove((scratch + "/" + name).c_str());
  ::rmdir(scratch.c_str());
  return 0;
}
