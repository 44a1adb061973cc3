// The status line under the map: tool, modifiers, map size, the pointer's
// cell and pixel, the palette tile and the group that the selection covers.
// Rebuilt after every event, so building it allocates nothing and walks no
// part of the map (only the short list of groups).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/loom/loom2.h"

struct Shell;

// Everything the status text is made of.
struct StatusInputs {
  int tool = 0;  // TOOL_* (document/tool.h)
  bool recording = false;
  bool marked = false;    // a selection is marked
  bool floating = false;  // the selection floats
  bool shift = false, alt = false, ctrl = false;
  int width = 0, height = 0;     // map size in cells
  int levelX = -1, levelY = -1;  // the event loop's pointer cell values
  int mouseX = -1, mouseY = -1;  // the pointer in map content pixels
  int scale = 1;
  int tileX = 0, tileY = 0, tileNumber = 0;  // palette selection
  bool hasGroup = false;                     // a group exactly covers the selection rectangle
  int32_t groupType = 0;
};

// Writes the status text for `in` into `buf` (always terminated, cut at
// n - 1 bytes; 256 bytes always hold the whole text). Returns its length.
size_t format_status(const StatusInputs& in, char* buf, size_t n);

// Gathers the inputs from `state` and `held` (the modifiers of the last input
// event) and rewrites `state`'s status label when its text changed. Nothing
// without a map view or label.
void update_status_line(Shell& state, int tileX, int tileY, int tileNumber, loom::Modifiers held);
