#include "shell/file_commands.h"

#include <allegro5/allegro_native_dialog.h>

#include <string>

#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

bool may_replace_map() {
  if (!shell().widgets.levelEditor->getChanged()) return true;
  const int answer = dialogs::message_box("Warning", "The map has changed!",
                                          "Really load a new map?", ALLEGRO_MESSAGEBOX_YES_NO);
  return answer == 1;
}

void do_open() {
  if (!shell().widgets.levelEditor || !may_replace_map()) return;
  if (shell().widgets.levelEditor->load()) refresh_after_new_map(shell());
}

void open_recent(size_t index) {
  if (!shell().widgets.levelEditor || index >= shell().recent_files.size()) return;
  if (!may_replace_map()) return;
  // A copy: a successful load moves the entry to the front of the list.
  const std::string path = shell().recent_files[index];
  A_Leveleditor* const map = shell().widgets.levelEditor;
  if (map->load(path)) map->setLastSaveName(path);
  refresh_after_new_map(shell());
}

void do_save(bool saveAs) {
  if (!shell().widgets.levelEditor) return;
  shell().widgets.levelEditor->save(saveAs);
  setTitle(shell());
}
