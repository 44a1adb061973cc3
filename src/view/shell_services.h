// Services of the shell that the map view calls but whose home lies above
// it. The shell fills them in at start-up (in its ViewContext); each may stay
// null (tests), and then the call does nothing.
#pragma once

#include <string>

#include "document/document_listener.h"

struct ShellServices {
  // Brings the window title up to date with the map's file name.
  void (*setTitle)() = nullptr;
  // Drops the input that queued up while a native dialog had the focus.
  void (*flushInput)() = nullptr;
  // Puts a map just opened or saved at the front of the recent list and
  // rebuilds the Open Recent submenu.
  void (*addToRecent)(const std::string& path) = nullptr;
  // File > Save (false) or Save As (true): the shell's choosing and naming
  // flow, which reports its own failures.
  void (*save)(bool saveAs) = nullptr;
  // The map is a new empty one: the file choosers start afresh.
  void (*mapReset)() = nullptr;
  // Passes on what the document reports about the commands it offers: the
  // shell turns it into the states of its menu items.
  void (*menuItemChanged)(DocumentMenuItem item, bool enabled) = nullptr;
};
