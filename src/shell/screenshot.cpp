/*
 * Claims the lowest free numbered name by creating its file, streams the map's picture into that
 * descriptor and tells the user the outcome in a message box. The sink remembers a failed write,
 * so the picture counts as saved only when the writer, the sink and the final close all succeed.
 * Otherwise the claimed file is removed again, which frees its number for the next attempt.
 */
#include "shell/screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/map_picture.h"
#include "shell/shell.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

// Inclusive, so 9999 names are tried; the message for a full folder spells the limit out and must
// change with it.
const int LAST_NUMBER = 9998;

// Writes into a descriptor; the first failed write makes it refuse the rest.
class FdSink : public formats::ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool write(const uint8_t* data, size_t size) override {
    while (ok_ && size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        break;
      }
      // A write may take only part of the data: when 60 of 100 bytes went out, the next turn
      // offers the remaining 40.
      data += n;
      size -= (size_t)n;
    }
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_ = true;
};

bool write_map_picture(const Shell& state, formats::ByteSink& out, std::string& error) {
  // Leaves `error` empty, so screenshot() falls back to its general message.
  if (!state.widgets.levelEditor) return false;
  return write_picture(state.widgets.levelEditor->document(), state.view.tileSheets,
                       state.view.tileSize(), out, error);
}

void tell_failure(const std::string& reason) {
  dialogs::message_box("Screenshot Error", "The screenshot could not be saved!", reason, 0);
}

}  // namespace

std::string screenshot_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  }
  return ".";
}

int claim_screenshot_file(const std::string& folder, std::string& path, std::string& error) {
  for (int i = 0; i <= LAST_NUMBER; i++) {
    char name[40];
    std::snprintf(name, sizeof name, "/Orvel-Screenshot-%04d.png", i);
    path = folder + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    // Only a taken name moves on to the next number; any other error ends the search at once.
    if (errno == EEXIST) continue;
    error = "No file can be created in " + folder + " (" + std::strerror(errno) + ").";
    path.clear();
    return -1;
  }
  error = "Every name from Orvel-Screenshot-0000.png to Orvel-Screenshot-9998.png is taken in " +
          folder + ".";
  path.clear();
  return -1;
}

void set_screenshot_writer_for_testing(Shell& state, ScreenshotWriter writer) {
  state.flags.screenshot_writer = std::move(writer);
}

void screenshot(const Shell& state) {
  std::string path, error;
  const int fd = claim_screenshot_file(screenshot_folder(), path, error);
  if (fd < 0) {
    tell_failure(error);
    return;
  }
  FdSink sink(fd);
  bool written = false;
  try {
    const ScreenshotWriter& writer = state.flags.screenshot_writer;
    written = writer ? writer(sink, error) : write_map_picture(state, sink, error);
  } catch (const std::bad_alloc&) {
    error = "There is not enough memory for the picture.";
    written = false;
  }
  written = written && sink.ok();
  // Closing can report a write error that was delayed until then, so it comes before success is
  // told.
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(path.c_str());
    tell_failure(error.empty() ? "The picture could not be written to " + path + "." : error);
    return;
  }
  dialogs::message_box("Screenshot Saved", "A screenshot has been saved!", "(" + path + ")", 0);
}
