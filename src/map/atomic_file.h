// Whole-file reads, and whole-file replacement that a crash, a power cut or a
// full disk cannot turn into a half-written file. POSIX only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/map_data.h"

namespace atomic_file {

// How replace() writes: the contract of ::write. Null is ::write itself;
// tests pass one that fails.
using WriteFn = ssize_t (*)(int fd, const void* buffer, size_t count);

// Reads the regular file `path` whole into `out`. Returns false, leaving `out`
// untouched, when the path cannot be opened, names no regular file (a folder,
// a device, a pipe; a pipe is never waited on) or a read fails.
bool read(const std::string& path, std::vector<uint8_t>& out);
// Reads at most the first `limit` bytes of the regular file `path` into
// `out`, on the terms of read(); a shorter file gives all of its bytes.
bool readStart(const std::string& path, size_t limit, std::vector<uint8_t>& out);

// Replaces the file `path` with the `size` bytes at `data`. The bytes go to a
// new file created exclusively in the target's folder, which is written in
// full, flushed to the device and closed; only then is it renamed over the
// target, so the path names the old file whole or the new one whole. A
// symbolic link is written through (the file it names is replaced); an
// existing target's permission bits carry over. On any failure the temporary
// file is removed, the target is left as it was and false is returned.
bool replace(const std::string& path, const uint8_t* data, size_t size, WriteFn write = nullptr);
// The same with the new contents streamed: `produce` writes them into the
// sink it is given and returns true, or false to abandon the save (the
// target stays as it was). A write that fails makes the sink refuse every
// later block and the save fail. An exception thrown by `produce` (such as
// std::bad_alloc) passes on to the caller after the temporary file has been
// closed and removed; the target stays as it was then too.
bool replace(const std::string& path, const std::function<bool(formats::ByteSink&)>& produce,
             WriteFn write = nullptr);
inline bool replace(const std::string& path, const std::vector<uint8_t>& bytes) {
  return replace(path, bytes.data(), bytes.size());
}

}  // namespace atomic_file
