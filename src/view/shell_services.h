// Services of the shell that the map view calls but whose home lies above
// it. The shell fills them in at start-up (in its ViewContext), each bound to
// the shell state it acts on; each may stay empty (tests), and then the call
// does nothing.
#pragma once

#include <functional>
#include <string>

#include "document/document_listener.h"

struct ShellServices {
  // Brings the window title up to date with the map's file name.
  std::function<void()> setTitle;
  // Drops the input that queued up while a native dialog had the focus.
  std::function<void()> flushInput;
  // Puts a map just opened or saved at the front of the recent list and
  // rebuilds the Open Recent submenu.
  std::function<void(const std::string& path)> addToRecent;
  // File > Save (false) or Save As (true): the shell's choosing and naming
  // flow, which reports its own failures.
  std::function<void(bool saveAs)> save;
  // The map is a new empty one: the file choosers start afresh.
  std::function<void()> mapReset;
  // Passes on what the document reports about the commands it offers: the
  // shell turns it into the states of its menu items.
  std::function<void(DocumentMenuItem item, bool enabled)> menuItemChanged;
};
