// Where the recovery files live and how they get there: the folder under the
// user's state folder, the lock each running editor holds on its own file,
// the listing of the files other editors left, and the thread that writes
// this editor's file. The shell's use of them is shell/recovery.h.
//
// Each running editor owns two files in the folder: NAME.orvrec, its map
// (written whole to a temporary file and renamed into place), and NAME.lock,
// on which it holds an advisory lock (flock) for as long as it runs. A
// recovery file whose lock nobody holds belongs to an editor that is gone.
#pragma once

#include <allegro5/allegro.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/recovery_file.h"
#include "document/recovery_schedule.h"
#include "ui/loom/loom2.h"

namespace recovery_store {

constexpr char FILE_SUFFIX[] = ".orvrec";
constexpr char LOCK_SUFFIX[] = ".lock";

// The recovery folder: "Quillmoor/Orvel/recovery" in $XDG_STATE_HOME when
// that is an absolute path, else in $HOME/.local/state; "" when neither is
// known. Either argument may be null.
std::string folder_for(const char* xdgStateHome, const char* home);

// Creates `folder` and the folders above it that are missing, each with
// mode 0700, and checks that files can be made in it. False with the reason
// in `error` when it cannot be used.
bool make_folder(const std::string& folder, std::string& error);

// An advisory lock on a file, held until release() or destruction.
class Lock {
 public:
  Lock() = default;
  ~Lock() { release(false); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  Lock(Lock&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
  Lock& operator=(Lock&& o) noexcept {
    if (this != &o) {
      release(false);
      fd_ = o.fd_;
      path_ = std::move(o.path_);
      o.fd_ = -1;
    }
    return *this;
  }

  // Takes the lock on `path` (creating the file) without waiting. False when
  // another process holds it or the file cannot be made.
  bool take(const std::string& path);
  bool held() const { return fd_ >= 0; }
  // Lets go; with `removeFile` the lock file goes too (while still held, so
  // no one can have taken it in between).
  void release(bool removeFile);

 private:
  int fd_ = -1;
  std::string path_;
};

// A recovery file in the folder.
struct Found {
  std::string path;
  std::string lockPath;
};
// The recovery files in `folder` (NAME.orvrec; never the temporary files of
// a write), in no particular order.
std::vector<Found> list(const std::string& folder);

// Removes what editors that are gone left in `folder` besides their
// recovery files: the temporary file of a write that was cut short, and a
// lock file without a recovery file. Anything of a running editor (whose lock
// is held) stays.
void sweep(const std::string& folder);

// Renames `path` to `path`.damaged (replacing an older one of that name);
// returns the new name, or "" when the rename failed.
std::string set_aside(const std::string& path);

// Writes recovery files on a thread of its own, one at a time. Everything
// but the thread's own work happens on the thread that made the writer,
// which also frees every snapshot: the snapshot's rows are shared with the
// map, whose copy-on-write counts are read on that thread.
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Starts writing `snapshot` to `path`. Only while idle().
  void start(std::unique_ptr<recovery::Snapshot> snapshot, const std::string& path);
  // No write is running or waiting to be collected.
  bool idle() const { return !snapshot_; }
  // When a write has finished: frees its snapshot, sets `ok` to whether the
  // file was written and returns true. False while a write runs or when none
  // was started.
  bool collect(bool& ok);
  // Waits for the write in hand, if any, and collects it; true unless that
  // write failed.
  bool finish();

 private:
  void run();

  std::unique_ptr<recovery::Snapshot> snapshot_;  // held from start() to collect()
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_:
  const recovery::Snapshot* job_ = nullptr;
  std::string path_;
  bool done_ = false;
  bool ok_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace recovery_store

// The shell's recovery state (a member of Shell).
struct ShellRecovery {
  bool enabled = false;           // the folder can be used this run
  std::string folder;             // the recovery folder
  std::string own_path;           // this editor's recovery file
  recovery_store::Lock lock;      // held on own_path's lock file while running
  bool file_may_exist = false;    // own_path may hold a map
  bool reported_failure = false;  // the failure was told and nothing was written since
  bool recovered = false;         // the map shown was recovered and not saved since
  uint64_t seen_revision = 0;     // the map's revision the schedule last heard of
  RecoverySchedule schedule{[] { return loom::now(); }};  // the toolkit's clock
  std::unique_ptr<recovery_store::Writer> writer;
  ALLEGRO_TIMER* timer = nullptr;  // ticks while a write is waiting or running
  bool timer_running = false;
};
