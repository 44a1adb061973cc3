// Gives a test a fresh shell state and puts back every process-wide variable
// of the layers below the shell when the test is done with it. The shell's
// own state (shell/shell.h), with the view context it shares with the map
// view and the palette (map settings, tile sheets, menu requests, shell
// services), is a new Shell object for each test, made the current one for
// the guard's lifetime, so no test sees what another left there. What the
// widgets read (ui/widgets/shell_state.h) and the scroll pane's pointer warp
// are values kept and put back. A fixture keeps
// one as a member, so the fresh state is in place before SetUp and the
// snapshot is put back after TearDown, also when a test fails halfway.
//
// It restores values, not objects: a pointer goes back to what it was, and
// whatever a test created behind it is still the test's to release. The
// toolkit's stack and its clock have their own calls (loom::shutdown,
// FakeClock), and the test seams that install a function (dialog responder,
// appliers) are put back by whoever installs them; the screenshot writer
// lives in the shell state and goes with it.
#pragma once

#include <functional>
#include <vector>

#include "shell/shell.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/shell_state.h"

class ShellGlobalsGuard {
 public:
  ShellGlobalsGuard() {
    // Handed down to the widgets; the view context (map settings, tile
    // sheets, menu requests, shell services) is part of the fresh state.
    keep(display, reverse_scroll, help_font, mouse_cursor, A_Scrollpane::warpPointer);
  }

  ~ShellGlobalsGuard() {
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
  }

  ShellGlobalsGuard(const ShellGlobalsGuard&) = delete;
  ShellGlobalsGuard& operator=(const ShellGlobalsGuard&) = delete;

  // The test's shell state.
  Shell& state() { return state_; }

 private:
  template <typename... Globals>
  void keep(Globals&... globals) {
    (restores_.push_back([&global = globals, saved = globals] { global = saved; }), ...);
  }

  Shell state_;
  ShellScope scope_{state_};
  std::vector<std::function<void()>> restores_;
};
