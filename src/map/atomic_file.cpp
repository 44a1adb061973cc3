#include "map/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace atomic_file {

namespace {

// Symbolic links followed before a save gives up on a loop of links.
const int kMaxLinks = 40;
// A temporary name keeps at most this much of the target's name, so that it
// stays within the file system's name limit.
const size_t kMaxBaseInTempName = 200;

// Linux releases the descriptor even when close reports EINTR: never retry.
void close_quietly(int fd) { ::close(fd); }

bool write_all(WriteFn write, int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const size_t chunk = std::min(size, (size_t)1 << 30);
    ssize_t n = write ? write(fd, data, chunk) : ::write(fd, data, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // 0 bytes written: the device takes no more
    data += n;
    size -= (size_t)n;
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a save has to replace: `path`, or the file its symbolic links
// finally name (which need not exist yet). False for a loop of links.
bool follow_links(const std::string& path, std::string& target) {
  std::string current = path;
  for (int i = 0; i < kMaxLinks; i++) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = current;
      return true;
    }
    std::string link((size_t)std::max<off_t>(st.st_size, 0) + 256, '\0');
    ssize_t n = ::readlink(current.c_str(), &link[0], link.size());
    if (n < 0 || (size_t)n >= link.size()) return false;
    link.resize((size_t)n);
    if (!link.empty() && link[0] != '/') link = folder_of(current) + "/" + link;
    current = link;
  }
  return false;
}

// Creates a new, empty file next to `target` that no other process had, and
// names it in `temp`. -1 when none could be created.
int create_temp(const std::string& target, std::string& temp) {
  const std::string stem =
      folder_of(target) + "/." + name_of(target).substr(0, kMaxBaseInTempName) + ".tmp-";
  for (int attempt = 0; attempt < 100; attempt++) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long mix = ((unsigned long)ts.tv_nsec * 2654435761u) ^
                        ((unsigned long)::getpid() << 16) ^ ((unsigned long)attempt * 40503u);
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; i++) {
      suffix += digits[mix % 36];
      mix /= 36;
    }
    temp = stem + suffix;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

// Makes the rename itself survive a power cut. A failure here does not undo
// the save: the new file is already in place.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  close_quietly(fd);
}

// Writes every block to a descriptor; after the first failed write it
// refuses the rest. Every few megabytes it asks the kernel to start writing
// what it has so far to the device, so that most of the flush before the
// rename happens while the rest is still being produced.
class FileSink : public formats::ByteSink {
 public:
  FileSink(int fd, WriteFn writer) : fd_(fd), write_(writer) {}
  bool write(const uint8_t* data, size_t size) override {
    ok_ = ok_ && write_all(write_, fd_, data, size);
    written_ += size;
#ifdef SYNC_FILE_RANGE_WRITE
    if (ok_ && written_ - started_ >= kStartEvery) {
      // Only a head start: the fsync before the rename still decides.
      ::sync_file_range(fd_, (off_t)started_, (off_t)(written_ - started_), SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
#endif
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static const size_t kStartEvery = (size_t)4 << 20;
  int fd_;
  WriteFn write_;
  bool ok_ = true;
  size_t written_ = 0;
  size_t started_ = 0;
};

// The regular file `path` open for reading, or -1 (for a pipe too, which is
// opened without waiting for a writer); `st` is its status.
int open_regular(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close_quietly(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool readStart(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
  struct stat st;
  const int fd = open_regular(path, st);
  if (fd < 0) return false;
  std::vector<uint8_t> bytes(limit);
  size_t used = 0;
  while (used < limit) {
    const ssize_t n = ::read(fd, bytes.data() + used, limit - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close_quietly(fd);
      return false;
    }
    if (n == 0) break;
    used += (size_t)n;
  }
  close_quietly(fd);
  bytes.resize(used);
  out = std::move(bytes);
  return true;
}

bool read(const std::string& path, std::vector<uint8_t>& out) {
  struct stat st;
  const int fd = open_regular(path, st);
  if (fd < 0) return false;
  std::vector<uint8_t> bytes((size_t)std::max<off_t>(st.st_size, 0));
  size_t used = 0;
  uint8_t probe[4096];
  while (true) {
    // The file may have grown since fstat: once the bytes are full, a small
    // read looks for more, so that a file of the size fstat saw is never
    // moved to a larger buffer.
    const bool full = used == bytes.size();
    ssize_t n = full ? ::read(fd, probe, sizeof probe)
                     : ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close_quietly(fd);
      return false;
    }
    if (n == 0) break;
    if (full) bytes.insert(bytes.end(), probe, probe + n);
    used += (size_t)n;
  }
  close_quietly(fd);
  bytes.resize(used);
  out = std::move(bytes);
  return true;
}

bool replace(const std::string& path, const uint8_t* data, size_t size, WriteFn write) {
  return replace(
      path, [&](formats::ByteSink& sink) { return sink.write(data, size); }, write);
}

bool replace(const std::string& path, const std::function<bool(formats::ByteSink&)>& produce,
             WriteFn write) {
  std::string target;
  if (path.empty() || !follow_links(path, target) || name_of(target).empty()) return false;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;  // a folder, a device, a pipe

  // Owns the temporary file until it has been renamed over the target: any
  // way out before that (a failure, or an exception thrown by the producer)
  // closes the descriptor and removes the file.
  struct TempFile {
    int fd = -1;
    std::string name;
    bool renamed = false;
    ~TempFile() {
      if (fd >= 0) close_quietly(fd);
      if (!renamed && !name.empty()) ::unlink(name.c_str());
    }
    // Closes the descriptor; false when the close reports an error.
    bool close() {
      const int closing = fd;
      fd = -1;
      return ::close(closing) == 0;
    }
  } temp;
  temp.fd = create_temp(target, temp.name);
  if (temp.fd < 0) {
    temp.name.clear();  // nothing was created under that name
    return false;
  }
  if (exists) {
    // Ownership carries over only for a privileged user; elsewhere that is no error.
    const bool owned = ::fchown(temp.fd, old.st_uid, old.st_gid) == 0;
    (void)owned;
    if (::fchmod(temp.fd, old.st_mode & 07777) != 0) return false;
  }
  FileSink sink(temp.fd, write);
  if (!produce(sink) || !sink.ok() || ::fsync(temp.fd) != 0) return false;
  if (!temp.close()) return false;
  if (::rename(temp.name.c_str(), target.c_str()) != 0) return false;
  temp.renamed = true;
  sync_folder(folder_of(target));
  return true;
}

}  // namespace atomic_file
