// Recovery file benchmark on a 256 x 256 map of 16 layers, every record a
// tile (8 MB of records):
// - Steady work, in real time (60 s unless ORVEL_BENCH_SECONDS says
//   otherwise): a pencil cell every 20 ms, a fill of 1,024 cells every 5 s,
//   an undo and a redo every 10 s, a row deleted and one inserted every 15 s
//   (the map is at its 256 rows), a 64 x 64 block of every layer pasted
//   every 20 s (floating for 2 s, then dropped). After each edit the
//   window's thread does what the event loop does (recovery_tick's share:
//   snapshot, post, collect). It reports that share per edit, the time each
//   edit's state took to be on the disk (fdatasync'd), the bytes written to
//   the folder per second, and the snapshots and frames written. The same
//   schedule run without recovery gives each edit's own time, so the extra
//   copies the journal's shared rows cause are counted too.
// - Write: one whole snapshot as a fold writes it (encode with its
//   checksum, a temporary file, fsync, rename).
// - FwriteFsync: fwrite + fflush + fsync of the same number of bytes to a
//   file, the floor of any write that survives a power cut.
// - Encode: the encoding and its checksum alone, the blocks thrown away.
// Afterwards it prints the ratios and the peak memory the first write (a
// snapshot) takes beyond the map, counted by this program's operator new,
// against the map's records.
// Files live in a scratch folder under TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "document/map_document.h"
#include "document/recovery_file.h"
#include "document/tool.h"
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

// The region the fills flood: 32 x 32 cells of layer 15 of one tile of
// sheet 1, ringed by another tile of sheet 1 (no other cell uses sheet 1).
constexpr int FILL_X = 100, FILL_Y = 100, FILL_SIDE = 32, FILL_LAYER = 15;

void makeMap() {
  DocumentSettings settings;
  settings.newMapSize = 1;
  settings.sheetCount = 2;
  settings.sheet0Loaded = true;
  settings.sheet0Columns = 16;
  settings.sheet0Rows = 16;
  settings.blank.assign(16, 16, 2, false);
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
  for (int y = FILL_Y - 1; y <= FILL_Y + FILL_SIDE; y++)
    for (int x = FILL_X - 1; x <= FILL_X + FILL_SIDE; x++) {
      const bool inside =
          x >= FILL_X && y >= FILL_Y && x < FILL_X + FILL_SIDE && y < FILL_Y + FILL_SIDE;
      formats::MapTile& t = r.map.at(x, y, FILL_LAYER);
      t.sheet = 1;
      t.sheetX = inside ? 1 : 3;
      t.sheetY = 0;
      t.number = t.sheetX;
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

// The peak of memory taken by the first write of the map (a snapshot),
// from the window's thread's snapshot to the end of the journal's work,
// beyond what was held before.
long long peakOfASnapshot() {
  const std::string path = scratch + "/peak.orvrec";
  recovery_store::Journal journal(path);
  journal.post(snapshot());  // starts the thread, not counted
  journal.finish();
  journal.close();
  const long long before = liveBytes.load();
  peakBytes = before;
  journal.post(snapshot());
  journal.finish();
  return peakBytes.load() - before;
}

// ---- Steady work ----

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// One edit of the schedule: what it does and when, in seconds from the start.
struct Edit {
  double at;
  int kind;  // 0 cell, 1 fill, 2 undo, 3 redo, 4 row, 5 paste, 6 drop
};

std::vector<Edit> schedule(double length) {
  std::vector<Edit> edits;
  for (int i = 1; i * 0.02 < length; i++) edits.push_back({i * 0.02, 0});
  for (int i = 1; i * 5.0 < length; i++) edits.push_back({i * 5.0 + 0.005, 1});
  for (int i = 1; i * 10.0 < length; i++) {
    edits.push_back({i * 10.0 + 0.007, 2});
    edits.push_back({i * 10.0 + 0.027, 3});
  }
  for (int i = 1; i * 15.0 < length; i++) edits.push_back({i * 15.0 + 0.009, 4});
  for (int i = 0; i * 20.0 + 1 < length; i++) {
    edits.push_back({i * 20.0 + 1.011, 5});
    edits.push_back({i * 20.0 + 3.013, 6});
  }
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.at < b.at; });
  return edits;
}

void apply(MapDocument& d, const Edit& e, int n) {
  const Modifiers none{};
  switch (e.kind) {
    case 0:
      d.use_tool(TOOL_PENCIL, n * 37 % 256, n * 11 % 256, n % 16, n % 200, 0, n % 16, n / 16 % 12,
                 1, 1, none);
      break;
    case 1:
      d.setSheet(1);
      d.use_tool(TOOL_FILL, FILL_X + 5, FILL_Y + 5, FILL_LAYER, 0, 1, n % 2 ? 1 : 2, 0, 1, 1, none);
      d.setSheet(0);
      break;
    case 2:
      d.doUndo();
      break;
    case 3:
      d.doRedo();
      break;
    case 4:
      d.deleteRow(d.getHeight() - 1);
      d.insertRow(n * 13 % 255);
      break;
    case 5: {
      const int x = n * 29 % 192, y = n * 17 % 192;
      d.setTool(TOOL_MARQUEE);
      d.pointerDown(x, y, 1, none);
      d.pointerMove(x + 63, y + 63, none);
      d.pointerUp();
      d.copy_cut(false, true);
      d.pasteAt((x + 70) % 192, (y + 40) % 192);
      d.setTool(TOOL_PENCIL);
      break;
    }
    default:
      d.anchor_marquee(true);
  }
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, (size_t)(p * (double)v.size()))];
}
double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / (double)v.size();
}

// Runs the schedule on the map made anew; with a journal, in real time and
// with the event loop's share of recovery after each edit. Fills `editMs`
// with each edit's own time and, with a journal, `shareMs` with the
// recovery share and `latencyMs` with each edit's time to the disk.
void steady(double length, bool journaled, std::vector<double>& editMs,
            std::vector<double>& shareMs, std::vector<double>& latencyMs,
            recovery_store::Journal::Counts& counts) {
  makeMap();
  const std::vector<Edit> edits = schedule(length);
  const std::string path = scratch + "/steady.orvrec";
  std::vector<double> postedAt(edits.size() + 2, 0), durableAt(edits.size() + 2, 0);
  std::atomic<uint64_t> durableUpTo{0};
  std::unique_ptr<recovery_store::Journal> journal;
  if (journaled) {
    journal = std::make_unique<recovery_store::Journal>(path, [&](const recovery::Snapshot& s) {
      const double now = seconds(Clock::now());
      // Every post up to this one is on the disk now.
      for (uint64_t p = durableUpTo + 1; p <= s.posted && p < durableAt.size(); p++)
        durableAt[p] = now;
      if (s.posted > durableUpTo) durableUpTo = s.posted;
    });
    // The map as loaded is on the disk before the work starts: its
    // snapshot is not counted.
    journal->post(snapshot());
    journal->finish();
    counts = journal->counts();
  }
  const uint64_t firstPost = journaled ? 2 : 0;
  const Clock::time_point start = Clock::now();
  int n = 0;
  for (const Edit& e : edits) {
    if (journaled) std::this_thread::sleep_until(start + std::chrono::duration<double>(e.at));
    const Clock::time_point t0 = Clock::now();
    apply(*document, e, n++);
    const Clock::time_point t1 = Clock::now();
    editMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (!journaled) continue;
    const uint64_t posted = journal->post(snapshot());
    journal->collect();
    const Clock::time_point t2 = Clock::now();
    shareMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    if (posted < postedAt.size()) postedAt[posted] = seconds(t1);
  }
  if (!journaled) return;
  journal->finish();
  for (uint64_t p = firstPost; p < firstPost + edits.size(); p++)
    latencyMs.push_back((durableAt[p] - postedAt[p]) * 1000.0);
  const recovery_store::Journal::Counts before = counts;
  counts = journal->counts();
  counts.bytes -= before.bytes;
  counts.snapshots -= before.snapshots;
  counts.frames -= before.frames;
  journal.reset();
  std::remove(path.c_str());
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
  bench_support::repeated(benchmark::RegisterBenchmark("Write", BM_Write), reps);
  bench_support::repeated(benchmark::RegisterBenchmark("FwriteFsync", BM_FwriteFsync), reps);
  bench_support::repeated(benchmark::RegisterBenchmark("Encode", BM_Encode), reps);
  benchmark::Initialize(&argc, argv);
  bench_support::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double write = collector.medians["Write/"], plain = collector.medians["FwriteFsync/"];
  std::printf("\n256 x 256 x 16 (%zu bytes of records), medians:\n", RECORD_BYTES);
  std::printf("  a whole snapshot %.2f ms, fwrite + fsync %.2f ms: %.2fx\n", write, plain,
              plain > 0 ? write / plain : 0.0);
  const long long peak = peakOfASnapshot();
  std::printf("  peak extra memory of a snapshot: %lld bytes, %.4f of the map's records\n", peak,
              (double)peak / (double)RECORD_BYTES);

  const char* length = std::getenv("ORVEL_BENCH_SECONDS");
  const double seconds = length ? std::atof(length) : 60.0;
  std::vector<double> plainEdits, share, latency, editMs, unused;
  recovery_store::Journal::Counts counts, none;
  steady(seconds, false, plainEdits, unused, unused, none);
  steady(seconds, true, editMs, share, latency, counts);
  std::printf("\nsteady work for %.0f s (%zu edits), on the window's thread per edit:\n", seconds,
              editMs.size());
  std::printf(
      "  recovery's share (snapshot, post, collect): mean %.4f ms, p99 %.4f ms, max %.4f ms\n",
      mean(share), percentile(share, 0.99), percentile(share, 1.0));
  std::printf("  the edit itself: mean %.4f ms with the journal, %.4f ms without (%+.4f ms)\n",
              mean(editMs), mean(plainEdits), mean(editMs) - mean(plainEdits));
  std::printf("  edit to on the disk (fdatasync): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              percentile(latency, 0.5), percentile(latency, 0.99), percentile(latency, 1.0));
  std::printf(
      "  written after the first snapshot: %.3f MB/s (%llu bytes: %llu snapshots, %llu frames)\n",
      (double)counts.bytes / seconds / 1e6, (unsigned long long)counts.bytes,
      (unsigned long long)counts.snapshots, (unsigned long long)counts.frames);

  document.reset();
  for (const char* name : {"write.orvrec", "plain.bin", "peak.orvrec"})
    std::remove((scratch + "/" + name).c_str());
  ::rmdir(scratch.c_str());
  return 0;
}
