// What the file choosers of the shell's file commands (shell/file_commands.h)
// remember between commands.
#pragma once

#include "ui/loom/handles.h"

struct FileChoosing {
  // The folder the file choosers start in; null or empty: the chooser's
  // own start. A new empty map forgets it.
  loom::PathPtr loadSavePath;
};
