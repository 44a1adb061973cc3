// Gives a test a fresh shell state. The shell's state (shell/shell.h), with
// the view context it shares with the map view and the palette (map
// settings, tile sheets, menu requests, shell services), is a new Shell
// object for each test, made the current one for the guard's lifetime, so no
// test sees what another left there, also when a test fails halfway. A
// fixture keeps one as a member, so the fresh state is in place before SetUp
// and the one before is current again after TearDown.
//
// The layers below the shell keep no process-wide variables of their own
// but the toolkit's context, which has its own calls (loom::init,
// loom::shutdown, FakeClock); the test seams that install a function (dialog
// responder, appliers) are put back by whoever installs them, and the
// screenshot writer lives in the shell state and goes with it.
#pragma once

#include "shell/shell.h"

class ShellGlobalsGuard {
 public:
  ShellGlobalsGuard() = default;
  ShellGlobalsGuard(const ShellGlobalsGuard&) = delete;
  ShellGlobalsGuard& operator=(const ShellGlobalsGuard&) = delete;

  // The test's shell state.
  Shell& state() { return state_; }

 private:
  Shell state_;
  ShellScope scope_{state_};
};
