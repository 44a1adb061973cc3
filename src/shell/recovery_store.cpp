/*
 * Keeps each editor's recovery file apart from the others' by file locks, and writes this editor's
 * file in the background. A file's stem ties it to its lock file, so list() and sweep() can work
 * out the lock's name and a successful Lock::take() shows that the owner is gone. A write passes
 * from Writer::start() to run() on the worker thread, and its result comes back through collect()
 * or finish(). The mutex guards the handover, while the snapshot itself stays owned by the calling
 * side throughout.
 */
#include "shell/recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "map/atomic_file.h"

namespace recovery_store {

namespace {

bool ends_with(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The length test comes first because s.size() - n would wrap around for a shorter string.
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

std::string folder_for(const char* xdgStateHome, const char* home) {
  std::string base;
  // An empty or relative value counts as unset and falls through to the home folder.
  if (xdgStateHome && xdgStateHome[0] == '/') {
    base = xdgStateHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return std::string();
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Quillmoor/Orvel/recovery";
}

bool make_folder(const std::string& folder, std::string& error) {
  // Each missing folder on the way, from the top down.
  for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    // For "/a/b/c" the parts are "/a", "/a/b" and then the whole path, once no further slash is
    // found.
    const std::string part = at == std::string::npos ? folder : folder.substr(0, at);
    // EEXIST is also reported when a plain file has the name; the stat below catches that for the
    // last part, and for an earlier part the next mkdir fails.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create " + part + " (" + std::strerror(errno) + ")";
      return false;
    }
    if (at == std::string::npos) break;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  // Making a file in a folder needs both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write to " + folder + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool Lock::take(const std::string& path) {
  release(false);
  // Another editor may remove a lock file nobody holds between our open and
  // our flock; then the lock is on a file no one else can find, so open the
  // name again until the name and the locked file agree.
  for (int attempt = 0; attempt < 5; attempt++) {
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise hold
    // the lock on after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // flock belongs to the open file, not the process, so a second Lock in this same process is
    // refused as well. That is how sweep() leaves this editor's own lock file alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    struct stat byName, byFd;
    if (::stat(path.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 &&
        byName.st_ino == byFd.st_ino && byName.st_dev == byFd.st_dev) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    ::close(fd);
  }
  return false;
}

void Lock::release(bool removeFile) {
  if (fd_ < 0) return;
  if (removeFile) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

std::vector<Found> list(const std::string& folder) {
  std::vector<Found> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Temporary files of a write begin with a dot.
    if (name.empty() || name[0] == '.' || !ends_with(name, FILE_SUFFIX)) continue;
    const std::string stem = name.substr(0, name.size() - std::strlen(FILE_SUFFIX));
    found.push_back({folder + "/" + name, folder + "/" + stem + LOCK_SUFFIX});
  }
  ::closedir(dir);
  return found;
}

void sweep(const std::string& folder) {
  // The names are gathered first because the passes below create and delete files in the folder
  // being read.
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) names.push_back(entry->d_name);
    ::closedir(dir);
  }
  const std::string tempMark = std::string(FILE_SUFFIX) + ".tmp-";
  // Temporary files first (".STEM.orvrec.tmp-XXXXXXXX"), while their
  // editor's lock file still says whether it runs.
  for (const std::string& name : names) {
    // In ".7-9.orvrec.tmp-ab" the mark is found at 4, and the 3 characters from position 1 give
    // the stem "7-9".
    const size_t mark = name.find(tempMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos) continue;
    const std::string stem = name.substr(1, mark - 1);
    Lock lock;
    if (!lock.take(folder + "/" + stem + LOCK_SUFFIX)) continue;  // a write in hand
    ::unlink((folder + "/" + name).c_str());
    struct stat st;
    // The lock file goes only if no recovery file is left beside it. take() may itself have just
    // created it, so this clears that one up too.
    lock.release(::stat((folder + "/" + stem + FILE_SUFFIX).c_str(), &st) != 0);
  }
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.' || !ends_with(name, LOCK_SUFFIX)) continue;
    const std::string stem = name.substr(0, name.size() - std::strlen(LOCK_SUFFIX));
    struct stat st;
    // A running editor that has written nothing yet gets past this test, but then its held lock
    // makes take() fail.
    if (::stat((folder + "/" + stem + FILE_SUFFIX).c_str(), &st) == 0) continue;
    Lock lock;
    if (lock.take(folder + "/" + name)) lock.release(true);
  }
}

std::string set_aside(const std::string& path) {
  // The added ending keeps list() from offering the file again.
  const std::string aside = path + ".damaged";
  return ::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

// A write already handed over is completed first, since run() returns only between jobs; this can
// therefore block for as long as the write takes. The snapshot is freed after the join, when the
// worker can no longer read it.
Writer::~Writer() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Writer::start(std::unique_ptr<recovery::Snapshot> snapshot, const std::string& path) {
  // A call during a write, or before its result was collected, is dropped without a word.
  if (snapshot_ || !snapshot) return;
  snapshot_ = std::move(snapshot);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The worker gets a plain pointer and never frees the snapshot.
    job_ = snapshot_.get();
    path_ = path;
    done_ = false;
  }
  // The thread is made at the first write and then reused. Should the notification come before it
  // waits, nothing is lost, because run() tests job_ before sleeping.
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to be had: this write fails (and says so once); the
      // next one tries again.
      std::lock_guard<std::mutex> hold(mutex_);
      // Recorded like a finished write that failed, so that collect() reports it and the writer
      // becomes idle again.
      job_ = nullptr;
      ok_ = false;
      done_ = true;
      return;
    }
  }
  wake_.notify_all();
}

bool Writer::collect(bool& ok) {
  if (!snapshot_) return false;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!done_) return false;
    ok = ok_;
    done_ = false;
  }
  // The worker is done with the snapshot by now: it sets done_ only after its last read.
  snapshot_.reset();
  return true;
}

bool Writer::finish() {
  if (!snapshot_) return true;
  bool ok = false;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    // The worker waits on the same condition variable, which is why each wait has its own test and
    // notifications go to all.
    wake_.wait(hold, [this] { return done_; });
    ok = ok_;
    // The result is used up here, so a later collect() returns false for this write.
    done_ = false;
  }
  snapshot_.reset();
  return ok;
}

void Writer::run() {
  std::unique_lock<std::mutex> hold(mutex_);
  while (true) {
    wake_.wait(hold, [this] { return stop_ || job_; });
    if (!job_) return;  // stopping with nothing to write
    const recovery::Snapshot* job = job_;
    const std::string path = path_;
    // Released during the slow part so that collect() can look in without waiting. The job stays
    // valid because start() refuses another until this one is collected.
    hold.unlock();
    bool ok = false;
    try {
      ok = atomic_file::replace(
          path, [&](formats::ByteSink& sink) { return recovery::write(*job, sink); });
    } catch (const std::bad_alloc&) {
      ok = false;  // the map stays as it is; the next write tries again
    }
    hold.lock();
    job_ = nullptr;
    ok_ = ok;
    done_ = true;
    wake_.notify_all();
    if (stop_) return;
  }
}

}  // namespace recovery_store
