// Services of the shell that the map view calls but whose home lies above
// it. The shell fills them in at start-up; each may stay null (tests), and
// then the call does nothing.
#pragma once

struct ShellServices {
  // Brings the window title up to date with the map's file name.
  void (*setTitle)() = nullptr;
  // Drops the input that queued up while a native dialog had the focus.
  void (*flushInput)() = nullptr;
};

extern ShellServices shellServices;
