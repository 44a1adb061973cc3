/*
 * Carries a file command from the question about unsaved changes, through the chooser, to the
 * document's load or save. The chooser's start folder is shared state in state.files.loadSavePath,
 * which getLoadSavePath both reads and updates. Functions that reach for the document use
 * state.widgets.levelEditor unchecked, so the map view must exist; do_open and open_recent test
 * for it first.
 */
#include "shell/file_commands.h"

#include <allegro5/allegro_native_dialog.h>

#include <string>
#include <vector>

#include "document/map_document.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

std::string getLoadSavePath(Shell& state, bool load) {
  loom::PathPtr& folder = state.files.loadSavePath;
  const std::string start = folder ? al_path_cstr(folder.get(), '/') : "";
  const std::vector<std::string> chosen =
      dialogs::choose_files(start, load ? "Load Area" : "Save Area", "*.*",
                            load ? ALLEGRO_FILECHOOSER_FILE_MUST_EXIST : ALLEGRO_FILECHOOSER_SAVE);
  // Cancelling gives no entry, so "" stands for both that and an unexpected multiple choice; the
  // remembered folder is then left as it was.
  if (chosen.size() != 1) return "";
  const loom::PathPtr path(al_create_path(chosen[0].c_str()));
  if (!path) return "";
  folder.reset(al_clone_path(path.get()));
  // Dropping the file name from the clone leaves just the folder for the next start, while `path`
  // keeps the full name for the result.
  al_set_path_filename(folder.get(), nullptr);
  return al_path_cstr(path.get(), ALLEGRO_NATIVE_PATH_SEP);
}

void setLastSaveName(MapDocument& doc, const std::string& name) {
  if (!doc.imported()) {
    doc.setLastSaveName(name);
    return;
  }
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // The dot must lie in the file name and not be its first character after a slash. "maps/a.tmx"
  // has slash 4 and dot 6, so it becomes "maps/a"; "maps/.tmx" has dot 5, which is not above 5,
  // and "v1.0/area" has its dot before the slash, so both stay whole.
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  doc.setLastSaveName(hasExtension ? name.substr(0, dot) : name);
}

bool load(Shell& state, const std::string& path) {
  MapDocument& doc = state.widgets.levelEditor->document();
  const bool loaded = doc.load(path);
  // The map's own sheets (or the tiles folder's again), before anything is
  // drawn with them.
  follow_map_sheets(state);
  if (!loaded) return false;
  setLastSaveName(doc, path);
  return true;
}

bool load(Shell& state) {
  const std::string path = getLoadSavePath(state, true);
  if (path.empty()) return false;
  // The result is dropped on purpose of the return value's meaning: true says a file was chosen,
  // so do_open refreshes the window even when reading failed.
  load(state, path);
  return true;
}

bool save(Shell& state, bool saveAs) {
  MapDocument& doc = state.widgets.levelEditor->document();
  std::string name;
  // An imported map goes to the chooser even though it has a name, because that name is just a
  // suggestion until a layout file is written.
  if (!saveAs && !doc.imported() && !doc.getLastSaveName().empty()) {
    name = doc.getLastSaveName();
  } else {
    // The chooser starts at the map's name, so a map read from TMX or TMJ
    // is offered its own folder and stem.
    if (doc.imported() && !doc.getLastSaveName().empty())
      state.files.loadSavePath.reset(al_create_path(doc.getLastSaveName().c_str()));
    name = getLoadSavePath(state, false);
    if (name.empty()) return false;
  }
  return doc.saveAs(name) == MapDocument::SaveOutcome::written;
}

bool may_replace_map(const Shell& state) {
  if (!state.widgets.levelEditor->document().getChanged()) return true;
  const int answer = dialogs::message_box("Warning", "The map has changed!",
                                          "Really load a new map?", ALLEGRO_MESSAGEBOX_YES_NO);
  // Any answer other than 1, the first button, keeps the current map.
  return answer == 1;
}

void do_open(Shell& state) {
  if (!state.widgets.levelEditor || !may_replace_map(state)) return;
  if (load(state)) refresh_after_new_map(state);
}

void open_recent(Shell& state, size_t index) {
  if (!state.widgets.levelEditor || index >= state.recent_files.size()) return;
  if (!may_replace_map(state)) return;
  // A copy: a successful load moves the entry to the front of the list.
  const std::string path = state.recent_files[index];
  load(state, path);
  refresh_after_new_map(state);
}
