// Opening a map to its first frame: the editor (`orvel -tiles DIR -load MAP`) against the
// peer's editor (`tiled MAP`), run alternately in the same X session (see
// bench/run_open_map_bench.sh), each timed the same way from outside: from
// spawn until the map is on the screen.
//
// When a map is shown is read off the screen: every opaque pixel of the
// benchmark map's tiles has one green level (bench/make_bench_map.py) that
// neither program's own window uses in bulk, so the root window is polled
// with XGetImage and those pixels counted. The map is shown at the first poll
// whose count reaches 95 % of the count the screen settles on (unchanged
// within 1 % for a second); so a map drawn in parts counts when it is
// complete. The resolution is the time of one poll, printed with the figures.
// Then the program is ended (SIGTERM, SIGKILL after 3 s) and the next run
// waits for the screen to hold none of the map's pixels.
//
// The editor is given a tile folder (-tiles), as a user's is: without one its
// start-up stops at "No tile sheets found!" before the map is opened.
//
// Usage: bench_open_map ORVEL TILES_DIR TILED MAP [RUNS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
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

constexpr unsigned SIGNATURE_GREEN = 0xA7;  // as bench/make_bench_map.py draws every tile pixel
// Fewer pixels than this (a 140 x 140 patch) are not the map: an icon may
// have a few of its green.
constexpr long MIN_MAP_PIXELS = 20000;
constexpr double SETTLED_SECONDS = 1.0, DEADLINE_SECONDS = 60;

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

void pause_ms(int ms) {
  timespec ts{0, ms * 1000000L};
  nanosleep(&ts, nullptr);
}

struct ScreenPoll {
  Display* display = nullptr;
  Window root = 0;
  int width = 0, height = 0;
  // The screen's pixels of the map's green level.
  long mapPixels() const {
    XImage* image =
        XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image) return 0;
    long n = 0;
    for (int y = 0; y < height; y++) {
      const uint32_t* row = (const uint32_t*)(image->data + (long)y * image->bytes_per_line);
      for (int x = 0; x < width; x++) n += ((row[x] >> 8) & 0xFF) == SIGNATURE_GREEN;
    }
    XDestroyImage(image);
    return n;
  }
};

pid_t spawn(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void end(pid_t pid) {
  kill(pid, SIGTERM);
  const double give_up = now() + 3;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    pause_ms(10);
  }
}

// Seconds from spawn to the map on screen, or -1 when it never settled; adds
// the time of each poll to `polls`.
double time_to_map(const ScreenPoll& screen, const std::vector<std::string>& argv,
                   std::vector<double>& polls) {
  const double start = now();
  const pid_t pid = spawn(argv);
  if (pid < 0) return -1;
  std::vector<std::pair<double, long>> seen;
  double settledSince = 0;
  long settledCount = -1;
  while (now() - start < DEADLINE_SECONDS) {
    const double before = now();
    const long n = screen.mapPixels();
    const double t = now();
    polls.push_back(t - before);
    seen.push_back({t - start, n});
    if (n >= MIN_MAP_PIXELS && settledCount > 0 &&
        std::labs(n - settledCount) * 100 <= settledCount) {
      if (t - settledSince >= SETTLED_SECONDS) break;
    } else {
      settledCount = n;
      settledSince = t;
    }
  }
  end(pid);
  if (settledCount < MIN_MAP_PIXELS || seen.empty() || seen.back().first < SETTLED_SECONDS)
    return -1;
  for (const auto& [t, n] : seen)
    if (n * 100 >= settledCount * 95) return t;
  return -1;
}

void wait_for_clear_screen(const ScreenPoll& screen) {
  const double give_up = now() + 10;
  while (screen.mapPixels() >= MIN_MAP_PIXELS && now() < give_up) pause_ms(20);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void print(const char* label, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("  %-28s median %7.3f s   min %7.3f   max %7.3f\n", label, median(v), v.front(),
              v.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s ORVEL TILES_DIR TILED MAP [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 9;
  ScreenPoll screen;
  screen.display = XOpenDisplay(nullptr);
  if (!screen.display) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  screen.root = DefaultRootWindow(screen.display);
  screen.width = DisplayWidth(screen.display, DefaultScreen(screen.display));
  screen.height = DisplayHeight(screen.display, DefaultScreen(screen.display));
  if (screen.mapPixels() >= MIN_MAP_PIXELS) {
    std::fprintf(stderr, "the screen already shows the map's green level\n");
    return 1;
  }
  const std::vector<std::string> orvel = {argv[1], "-tiles", argv[2], "-load", argv[4]};
  const std::vector<std::string> tiled = {argv[3], argv[4]};
  std::vector<double> polls, t_orvel, t_tiled;
  // One unmeasured run of each warms the file cache.
  for (int i = -1; i < runs; i++) {
    for (int which = 0; which < 2; which++) {
      const double t = time_to_map(screen, which ? orvel : tiled, polls);
      wait_for_clear_screen(screen);
      if (t < 0) {
        std::fprintf(stderr, "run %d: %s never settled on a picture of the map\n", i,
                     which ? "orvel" : "tiled");
        return 1;
      }
      if (i >= 0) (which ? t_orvel : t_tiled).push_back(t);
    }
  }
  std::printf(
      "spawn to the map on screen, %d alternating runs each (poll of the %d x %d screen: "
      "median %.1f ms):\n",
      runs, screen.width, screen.height, median(polls) * 1000);
  print("tiled MAP", t_tiled);
  print("orvel -tiles DIR -load MAP", t_orvel);
  std::printf("  ratio of medians orvel / tiled: %.2f (target: at most 1)\n",
              median(t_orvel) / median(t_tiled));
  XCloseDisplay(screen.display);
  return 0;
}
