// Start-up benchmark: time from exec to the first flipped frame of the editor
// against the minimal GTK-toplevel Allegro program, run alternately in the
// same session. Needs an X display (see bench/run_startup_bench.sh).
//
// Usage: bench_startup ORVEL REFERENCE TILES_DIR [RUNS]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Runs the program once; returns nanoseconds from spawn to the first frame,
// or -1 when it printed no time.
long long time_first_frame(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const long long start = now_ns();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string text;
  char buf[64];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (text.empty()) return -1;
  return std::atoll(text.c_str()) - start;
}

double median_ms(std::vector<long long> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2] / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ORVEL REFERENCE TILES_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
  setenv("ORVEL_EXIT_AFTER_FIRST_FRAME", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  const std::vector<std::string> orvel = {argv[1], "-tiles", argv[3]};
  const std::vector<std::string> reference = {argv[2]};
  // One unmeasured run of each warms the file cache.
  time_first_frame(orvel);
  time_first_frame(reference);
  std::vector<long long> t_orvel, t_ref;
  for (int i = 0; i < runs; i++) {
    long long a = time_first_frame(reference);
    long long b = time_first_frame(orvel);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "run %d: a program printed no first-frame time\n", i);
      return 1;
    }
    t_ref.push_back(a);
    t_orvel.push_back(b);
  }
  const double ref = median_ms(t_ref), ed = median_ms(t_orvel);
  std::printf("exec to first frame, median of %d runs:\n", runs);
  std::printf("  reference (GTK-toplevel display, one flip): %8.1f ms\n", ref);
  std::printf("  orvel -tiles %s:                   %8.1f ms\n", argv[3], ed);
  std::printf("  ratio: %.2f\n", ed / ref);
  return 0;
}
