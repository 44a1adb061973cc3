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

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/recovery_file.h"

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

// Keeps this editor's recovery file in step with the map, on a thread of
// its own. The window's thread posts the map as it is after each edit (a
// snapshot sharing the map's rows) and never waits for the disk; the thread
// turns the difference from the state the file holds into a frame, appends
// it and flushes it to the device (fdatasync) before it takes the next one.
// A state posted while the thread is busy replaces one it has not taken yet,
// so the file skips states, never edits. From time to time (when the frames
// have grown as large as a snapshot, and when the map's columns or layers
// change, which a frame cannot say) the thread writes a fresh snapshot to a
// temporary file and renames it into place; meanwhile it goes on appending
// frames to the old file, so the file on disk is always whole and current.
//
// Every snapshot is freed on the thread that made the journal (collect()):
// the snapshot's rows are shared with the map, whose copy-on-write counts
// are read on that thread.
class Journal {
 public:
  // Told on the writing thread each time the file on disk holds the map as
  // it was posted the `posted`-th time (posts count from 1), flushed to the
  // device.
  using Durable = std::function<void(const recovery::Snapshot& state)>;
  struct Counts {
    uint64_t bytes = 0;      // written to the folder
    uint64_t snapshots = 0;  // whole snapshots written
    uint64_t frames = 0;     // frames appended
    uint64_t writes = 0;     // posts taken and written whole
  };

  explicit Journal(std::string path, Durable durable = nullptr);
  // Writes what was posted, then stops the thread.
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The map as it is now, to be written; returns the number it is posted
  // as (its `posted`).
  uint64_t post(std::unique_ptr<recovery::Snapshot> snapshot);
  // Frees the snapshots the thread is done with. False when a write failed
  // since the last call (the next post starts the file anew).
  bool collect();
  // Waits until the thread is done with everything posted, written or not.
  void settle();
  // settle(), then collect().
  bool finish();
  // Forgets what was posted and not yet taken, waits for the write in hand
  // and closes the file, which the caller may then remove: the next post
  // starts a new file with a snapshot.
  void close();
  Counts counts();

 private:
  void run();
  bool write(std::unique_ptr<recovery::Snapshot> snapshot);
  bool fold(std::unique_ptr<recovery::Snapshot> snapshot);
  bool appendLive(const std::vector<uint8_t>& bytes);
  void closeLive();
  void retire(std::unique_ptr<recovery::Snapshot> snapshot);

  const std::string path_;
  const Durable durable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_:
  std::unique_ptr<recovery::Snapshot> pending_;
  std::vector<std::unique_ptr<recovery::Snapshot>> freed_;
  bool busy_ = false;
  bool closing_ = false;
  bool stop_ = false;
  bool failed_ = false;
  Counts counts_;
  uint64_t posts_ = 0;
  std::thread thread_;
  // The thread's own:
  int fd_ = -1;                               // the file on disk, for appending
  std::unique_ptr<recovery::Snapshot> base_;  // the map the file holds
  uint64_t journalBytes_ = 0;                 // frames since its snapshot
  uint64_t snapshotBytes_ = 0;
};

}  // namespace recovery_store

// The shell's recovery state (a member of Shell).
struct ShellRecovery {
  bool enabled = false;               // the folder can be used this run
  std::string folder;                 // the recovery folder
  std::string own_path;               // this editor's recovery file
  recovery_store::Lock lock;          // held on own_path's lock file while running
  bool file_may_exist = false;        // own_path may hold a map
  bool reported_failure = false;      // the failure was told and nothing was written since
  uint64_t writes_when_reported = 0;  // the journal's count of writes at that time
  bool recovered = false;             // the map shown was recovered and not saved since
  uint64_t seen_revision = 0;         // the map's revision last posted to the journal
  // The floating clipboard as last posted: shown by the view but not an
  // edit of the map, so no revision tells of its moves.
  struct Floating {
    bool floating = false;
    int col = 0, row = 0, layer = 0;
    const void* clip = nullptr;
    bool operator==(const Floating& o) const {
      return floating == o.floating && col == o.col && row == o.row && layer == o.layer &&
             clip == o.clip;
    }
  } seen_floating;
  std::unique_ptr<recovery_store::Journal> journal;
  std::string tiles_path;      // the tile folder as the shell names it...
  std::string tiles_absolute;  // ...and as the file keeps it
  FILE* trace = nullptr;       // ORVEL_RECOVERY_TRACE: when edits were posted and reached the disk
};
