#include "shell/recovery.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "map/atomic_file.h"
#include "shell/recovery_store.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/window_actions.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

// The box of a run whose recovery files cannot be written.
const char* const RECOVERY_FAILED_TITLE = "Crash Recovery";
const char* const RECOVERY_FAILED_HEADING = "Unsaved changes are not kept for crash recovery.";

// The answers of the question about a recovery file. Return picks the first
// button and Escape or closing the box keep the file, so only a click on the
// second, which says what it does, throws recovered work away.
const std::vector<std::string> RECOVER_BUTTONS = {"Recover", "Delete the Unsaved Changes"};
enum RecoverAnswer { RECOVER_CLOSED = 0, RECOVER_YES = 1, RECOVER_DELETE = 2 };

// The map's name as the questions and messages give it.
std::string map_name(const std::string& path) {
  if (path.empty()) return "a new map";
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string local_time(int64_t seconds) {
  const time_t t = (time_t)seconds;
  tm local;
  char text[64];
  if (!localtime_r(&t, &local) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local))
    return "at an unknown time";
  return std::string("on ") + text;
}

std::string absolute_folder(const std::string& folder) {
  std::error_code ignored;
  const std::filesystem::path p = std::filesystem::absolute(folder, ignored);
  return p.empty() ? folder : p.lexically_normal().string();
}

// Says once, on stderr and in a box, that recovery files cannot be written;
// again only after a write has succeeded since (recovery_tick clears the
// mark). The status line is rewritten after every event, so it cannot hold it.
void report_failure(ShellRecovery& r, const std::string& what) {
  if (r.reported_failure) return;
  r.reported_failure = true;
  std::fprintf(stderr, "Orvel: unsaved changes are not kept for crash recovery: %s\n",
               what.c_str());
  dialogs::message_box(
      RECOVERY_FAILED_TITLE, RECOVERY_FAILED_HEADING,
      "The editor works as before, but a crash would lose what is not saved: " + what + ".",
      ALLEGRO_MESSAGEBOX_WARN);
}

// Seconds on the steady clock, for the trace.
double steady_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Removes this editor's file once the write in hand (which may be about to
// put it back) has finished.
void remove_own_file(ShellRecovery& r) {
  if (r.journal) r.journal->close();
  if (r.file_may_exist) ::unlink(r.own_path.c_str());
  r.file_may_exist = false;
}

// The floating clipboard as the view shows it now.
ShellRecovery::Floating floating_of(const MapDocument& doc) {
  ShellRecovery::Floating f;
  if (!doc.is_marquee_floating()) return f;
  f.floating = true;
  f.col = doc.floatCol();
  f.row = doc.floatRow();
  f.layer = doc.getCurrentLayer();
  f.clip = doc.clipboard().empty() ? nullptr : doc.clipboard().rowId(0);
  return f;
}

// A recovery file of an editor that is gone, locked while it is decided on.
struct Candidate {
  recovery_store::Found found;
  recovery_store::Lock lock;
  recovery::Recovered map;
};

// The tile folder the recovered map was drawn from becomes this run's, when
// the run has none of its own and that folder is there.
void use_tiles_of(Shell& state, const std::string& folder) {
  if (folder.empty() || folder == absolute_folder(state.sheets.tile_load_path)) return;
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored)) return;
  state.sheets.tile_load_path = folder;
  loadTileSheets(state, folder);
  update_palette_scroll_size(state.widgets);
  if (state.widgets.sheetCombo) state.widgets.sheetCombo->setSelected(0);
  report_missing_tile_sheets(state, folder);
}

void adopt(Shell& state, Candidate& c, bool tilesFixed) {
  ShellRecovery& r = state.recovery;
  if (!tilesFixed) use_tiles_of(state, c.map.tilesFolder);
  A_Leveleditor* const map = state.widgets.levelEditor;
  map->document().adoptRecovered(c.map);
  // The file becomes this editor's own: it already holds the map.
  if (::rename(c.found.path.c_str(), r.own_path.c_str()) == 0) {
    c.lock.release(true);
    r.file_may_exist = true;
    r.seen_revision = map->document().revision();
    r.seen_floating = ShellRecovery::Floating();
  } else {
    // Written again under this editor's name before long; the old file
    // stays until then, so nothing is lost meanwhile.
    r.seen_revision = map->document().revision() - 1;
  }
  r.recovered = true;
  refresh_after_new_map(state);
}

}  // namespace

bool recovery_start(Shell& state, bool tilesFixed) {
  ShellRecovery& r = state.recovery;
  r.folder = recovery_store::folder_for(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  std::string error;
  if (r.folder.empty()) {
    report_failure(r, "neither XDG_STATE_HOME nor HOME names a folder");
    return false;
  }
  if (!recovery_store::make_folder(r.folder, error)) {
    report_failure(r, error);
    return false;
  }
  // The process and the moment it started: no two editors share a name.
  timespec started;
  clock_gettime(CLOCK_REALTIME, &started);
  char name[64];
  std::snprintf(name, sizeof name, "%ld-%lld%09ld", (long)::getpid(), (long long)started.tv_sec,
                (long)started.tv_nsec);
  const std::string stem = r.folder + "/" + name;
  if (!r.lock.take(stem + recovery_store::LOCK_SUFFIX)) {
    report_failure(r, "cannot lock a file in " + r.folder);
    return false;
  }
  r.own_path = stem + recovery_store::FILE_SUFFIX;
  r.enabled = true;
  // For a harness that kills the editor: when each revision was posted and
  // when it was on the disk, on the steady clock.
  if (const char* trace = std::getenv("ORVEL_RECOVERY_TRACE"))
    if (trace[0]) r.trace = std::fopen(trace, "a");
  recovery_store::Journal::Durable durable;
  if (FILE* trace = r.trace) {
    durable = [trace](const recovery::Snapshot& state) {
      std::fprintf(trace, "durable %llu %llu %.6f\n", (unsigned long long)state.posted,
                   (unsigned long long)state.revision, steady_seconds());
      std::fflush(trace);
    };
  }
  r.journal = std::make_unique<recovery_store::Journal>(r.own_path, std::move(durable));
  if (!state.widgets.levelEditor) return false;

  recovery_store::sweep(r.folder);
  // The files of editors that are gone: locked while they are decided on,
  // so that an editor starting meanwhile does not offer them too.
  std::vector<Candidate> candidates;
  for (recovery_store::Found& found : recovery_store::list(r.folder)) {
    if (found.path == r.own_path) continue;
    Candidate c;
    if (!c.lock.take(found.lockPath)) continue;  // its editor is running
    std::vector<uint8_t> bytes;
    std::string reason;
    recovery::Refusal refusal = recovery::Refusal::none;
    try {
      if (!atomic_file::read(found.path, bytes)) continue;  // gone meanwhile
      refusal = recovery::decode(bytes.data(), bytes.size(), c.map, reason);
    } catch (const std::bad_alloc&) {
      // A map too large for the memory there is now: kept for a later start.
      std::fprintf(stderr, "Orvel: the recovery file %s is too large to be read now\n",
                   found.path.c_str());
      continue;
    }
    if (refusal != recovery::Refusal::none) {
      std::string path;
      const std::string name = recovery::peekPath(bytes.data(), bytes.size(), path)
                                   ? map_name(path)
                                   : std::string("an unknown map");
      bytes = std::vector<uint8_t>();
      const std::string aside = recovery_store::set_aside(found.path);
      std::fprintf(stderr, "Orvel: the recovery file %s is damaged: %s\n", found.path.c_str(),
                   reason.c_str());
      dialogs::message_box("Recover",
                           "The recovery file of " + name +
                               (aside.empty() ? " is damaged and was left as " + found.path
                                              : " is damaged; it was kept as " + aside) +
                               ".",
                           "", 0);
      c.lock.release(true);
      continue;
    }
    if (c.map.droppedBytes > 0)
      std::fprintf(stderr,
                   "Orvel: the recovery file %s ends in %zu bytes of an edit whose write was cut "
                   "short; the map is recovered as it was before that edit\n",
                   found.path.c_str(), c.map.droppedBytes);
    c.found = std::move(found);
    candidates.push_back(std::move(c));
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const Candidate& a, const Candidate& b) { return a.map.writtenAt > b.map.writtenAt; });

  for (Candidate& c : candidates) {
    const int answer = dialogs::choice_box(
        "Recover",
        "Unsaved changes of " + map_name(c.map.path) + ", last written " +
            local_time(c.map.writtenAt) + ".",
        "Recover the unsaved changes?", RECOVER_BUTTONS, ALLEGRO_MESSAGEBOX_QUESTION);
    if (answer == RECOVER_YES) {
      adopt(state, c, tilesFixed);
      return true;
    }
    if (answer == RECOVER_DELETE) {
      ::unlink(c.found.path.c_str());
      c.lock.release(true);
    }
    // A box closed without an answer keeps the file for the next start.
  }
  return false;
}

void recovery_tick(Shell& state) {
  ShellRecovery& r = state.recovery;
  A_Leveleditor* const map = state.widgets.levelEditor;
  if (!r.enabled || !map || !r.journal) return;
  if (!r.journal->collect()) {
    report_failure(r, "the file " + r.own_path + " could not be written");
    r.writes_when_reported = r.journal->counts().writes;
  } else if (r.reported_failure && r.journal->counts().writes != r.writes_when_reported) {
    r.reported_failure = false;  // working again: a later failure is told too
  }

  const MapDocument& doc = map->document();
  // Nothing unsaved (a floating block counts as unsaved): no file.
  if (!doc.getChanged()) {
    r.seen_revision = doc.revision();
    r.seen_floating = ShellRecovery::Floating();
    if (r.file_may_exist) remove_own_file(r);
    if (r.recovered) {
      r.recovered = false;
      setTitle(state);
    }
    return;
  }
  const ShellRecovery::Floating floating = floating_of(doc);
  if (doc.revision() == r.seen_revision && floating == r.seen_floating) return;
  r.seen_revision = doc.revision();
  r.seen_floating = floating;
  // The snapshot shares the map's rows: this thread's whole share of the
  // write. Finding the changes, encoding and writing happen on the
  // journal's thread.
  auto snapshot = std::make_unique<recovery::Snapshot>(doc.recoverySnapshot());
  snapshot->tileSize = state.view.tileSize();
  if (r.tiles_path != state.sheets.tile_load_path || r.tiles_absolute.empty()) {
    r.tiles_path = state.sheets.tile_load_path;
    r.tiles_absolute = absolute_folder(r.tiles_path);
  }
  snapshot->tilesFolder = r.tiles_absolute;
  snapshot->writtenAt = (int64_t)time(0);
  const uint64_t revision = snapshot->revision;
  const double at = r.trace ? steady_seconds() : 0;
  const uint64_t posted = r.journal->post(std::move(snapshot));
  if (r.trace) {
    std::fprintf(r.trace, "applied %llu %llu %.6f\n", (unsigned long long)posted,
                 (unsigned long long)revision, at);
    std::fflush(r.trace);
  }
  r.file_may_exist = true;
}

void recovery_shutdown(ShellRecovery& r) {
  if (!r.enabled) return;
  remove_own_file(r);
  r.journal.reset();
  r.lock.release(true);
  if (r.trace) std::fclose(r.trace);
  r.trace = nullptr;
  r.enabled = false;
}
