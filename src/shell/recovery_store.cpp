#include "shell/recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

// The frames may grow to the size of a snapshot (and at least this) before
// a fresh snapshot takes their place: the frames of a steady hour of work
// cost no more to read than the map itself, and a snapshot is written at
// most as often as its own size in frames.
constexpr uint64_t MIN_FOLD_BYTES = (uint64_t)1 << 20;

bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= (size_t)n;
  }
  return true;
}

// Passes the snapshot's blocks on and, after each, lets the journal take
// a state posted meanwhile.
class ServicingSink : public formats::ByteSink {
 public:
  ServicingSink(formats::ByteSink& out, const std::function<void()>& service)
      : out_(out), service_(service) {}
  void expect(size_t size) override { out_.expect(size); }
  bool write(const uint8_t* data, size_t size) override {
    const bool ok = out_.write(data, size);
    if (ok) service_();
    return ok;
  }

 private:
  formats::ByteSink& out_;
  const std::function<void()>& service_;
};

}  // namespace

Journal::Journal(std::string path, Durable durable)
    : path_(std::move(path)), durable_(std::move(durable)) {}

Journal::~Journal() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  closeLive();
}

uint64_t Journal::post(std::unique_ptr<recovery::Snapshot> snapshot) {
  if (!snapshot) return 0;
  std::unique_ptr<recovery::Snapshot> replaced;
  uint64_t posted = 0;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    posted = snapshot->posted = ++posts_;
    replaced = std::move(pending_);
    pending_ = std::move(snapshot);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        // No thread to be had: this write fails (and says so once); the
        // next one tries again.
        replaced = std::move(pending_);
        failed_ = true;
      }
    }
  }
  wake_.notify_all();
  // Freed here, on the map's thread, outside the lock.
  replaced.reset();
  return posted;
}

bool Journal::collect() {
  std::vector<std::unique_ptr<recovery::Snapshot>> freed;
  bool failed = false;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    freed.swap(freed_);
    failed = std::exchange(failed_, false);
  }
  return !failed;
}

void Journal::settle() {
  std::unique_lock<std::mutex> hold(mutex_);
  wake_.wait(hold, [this] { return !thread_.joinable() || (!pending_ && !busy_); });
}

bool Journal::finish() {
  settle();
  return collect();
}

void Journal::close() {
  std::unique_ptr<recovery::Snapshot> dropped;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    dropped = std::move(pending_);
    if (thread_.joinable()) {
      closing_ = true;
      wake_.notify_all();
      wake_.wait(hold, [this] { return !closing_; });
    }
  }
  dropped.reset();
  collect();
}

Journal::Counts Journal::counts() {
  std::lock_guard<std::mutex> hold(mutex_);
  return counts_;
}

void Journal::retire(std::unique_ptr<recovery::Snapshot> snapshot) {
  if (!snapshot) return;
  std::lock_guard<std::mutex> hold(mutex_);
  freed_.push_back(std::move(snapshot));
}

void Journal::run() {
  std::unique_lock<std::mutex> hold(mutex_);
  while (true) {
    wake_.wait(hold, [this] { return stop_ || closing_ || pending_; });
    if (closing_) {
      hold.unlock();
      closeLive();
      retire(std::move(base_));
      hold.lock();
      closing_ = false;
      wake_.notify_all();
      continue;
    }
    if (!pending_) return;  // stopping with nothing left to write
    std::unique_ptr<recovery::Snapshot> snapshot = std::move(pending_);
    busy_ = true;
    hold.unlock();
    bool ok = false;
    try {
      ok = write(std::move(snapshot));
    } catch (const std::bad_alloc&) {
      // The map stays as it is; the next post starts the file anew.
      closeLive();
      retire(std::move(base_));
    }
    hold.lock();
    busy_ = false;
    if (ok) {
      counts_.writes++;
    } else {
      failed_ = true;
    }
    wake_.notify_all();
  }
}

bool Journal::appendLive(const std::vector<uint8_t>& bytes) {
  if (!write_all(fd_, bytes.data(), bytes.size()) || ::fdatasync(fd_) != 0) return false;
  journalBytes_ += bytes.size();
  std::lock_guard<std::mutex> hold(mutex_);
  counts_.bytes += bytes.size();
  counts_.frames++;
  return true;
}

void Journal::closeLive() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Journal::write(std::unique_ptr<recovery::Snapshot> snapshot) {
  recovery::settle(*snapshot);
  if (fd_ >= 0 && base_ && journalBytes_ <= std::max(snapshotBytes_, MIN_FOLD_BYTES)) {
    std::vector<uint8_t> frame;
    if (recovery::appendFrame(*base_, *snapshot, frame)) {
      if (!appendLive(frame)) {
        // The file stays as the last flush left it; a fresh one follows.
        closeLive();
        retire(std::move(snapshot));
        retire(std::move(base_));
        return false;
      }
      retire(std::exchange(base_, std::move(snapshot)));
      if (durable_) durable_(*base_);
      return true;
    }
  }
  return fold(std::move(snapshot));
}

bool Journal::fold(std::unique_ptr<recovery::Snapshot> folded) {
  // While the new file is written, the old one (when it can say this map)
  // keeps taking frames: what is on the disk stays current.
  bool live = false;
  if (fd_ >= 0 && base_) {
    std::vector<uint8_t> frame;
    live = recovery::appendFrame(*base_, *folded, frame) && appendLive(frame);
    if (live && durable_) durable_(*folded);
  }
  retire(std::move(base_));
  if (!live) closeLive();

  // The new file: the snapshot, a frame that only names its revision and
  // time, and the frames of the states taken while it was written.
  std::vector<uint8_t> frames;
  recovery::appendFrame(*folded, *folded, frames);
  std::unique_ptr<recovery::Snapshot> latest;  // the newest state taken meanwhile
  const std::function<void()> service = [&] {
    std::unique_ptr<recovery::Snapshot> next;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (closing_ || stop_) return;
      next = std::move(pending_);
    }
    if (!next) return;
    recovery::settle(*next);
    const recovery::Snapshot& before = latest ? *latest : *folded;
    std::vector<uint8_t> frame;
    if (!recovery::appendFrame(before, *next, frame)) {
      // Another change of shape: left for the next snapshot.
      std::lock_guard<std::mutex> hold(mutex_);
      if (!pending_) {
        pending_ = std::move(next);
        return;
      }
      freed_.push_back(std::move(next));
      return;
    }
    if (live) {
      live = appendLive(frame);
      if (live && durable_) durable_(*next);
      if (!live) closeLive();
    }
    frames.insert(frames.end(), frame.begin(), frame.end());
    retire(std::exchange(latest, std::move(next)));
  };
  uint64_t written = 0;
  const bool ok = atomic_file::replace(path_, [&](formats::ByteSink& sink) {
    struct Counting : formats::ByteSink {
      formats::ByteSink& out;
      uint64_t& bytes;
      Counting(formats::ByteSink& o, uint64_t& b) : out(o), bytes(b) {}
      void expect(size_t size) override { out.expect(size); }
      bool write(const uint8_t* data, size_t size) override {
        bytes += size;
        return out.write(data, size);
      }
    } counting(sink, written);
    ServicingSink servicing(counting, service);
    return recovery::write(*folded, servicing) && counting.write(frames.data(), frames.size());
  });
  {
    std::lock_guard<std::mutex> hold(mutex_);
    counts_.bytes += written;
    if (ok) counts_.snapshots++;
  }
  const uint64_t snapshotBytes = written - frames.size();
  std::unique_ptr<recovery::Snapshot> now = latest ? std::move(latest) : std::move(folded);
  retire(std::move(folded));
  if (!ok) {
    // The old file, if it kept taking frames, still holds the map.
    if (live) {
      base_ = std::move(now);
    } else {
      closeLive();
      retire(std::move(now));
    }
    return false;
  }
  closeLive();
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  snapshotBytes_ = snapshotBytes;
  journalBytes_ = frames.size();
  base_ = std::move(now);
  if (durable_) durable_(*base_);
  return fd_ >= 0;
}

}  // namespace recovery_store
