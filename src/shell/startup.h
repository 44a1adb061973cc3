// Start-up and shutdown of the editor's window.
#pragma once

// Runs the whole program: start-up, the event loop, shutdown. Returns the
// process's exit status.
int run_editor(int argc, char** argv);

// Whether a stored window position is put back: at least one coordinate is 0
// or more, and at least half the window would start on the monitor whose
// right and bottom edges are x2, y2.
bool placement_ok(int wx, int wy, int ww, int wh, int x2, int y2);
