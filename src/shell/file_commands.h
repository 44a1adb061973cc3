// The shell's file commands: File > Open (and Ctrl+O), the Open Recent
// entries, Save and Save As. Each asks before discarding unsaved changes
// where that applies, runs the map view's load or save, and brings the
// window up to date with the result.
#pragma once

#include <cstddef>

// True when the map may be replaced: it has no unsaved changes, or the user
// answered Yes to "Really load a new map?".
bool may_replace_map();

// File > Open: asks "Really load a new map?" when the map has changed, then
// the map view's chooser and load; refreshes the shell unless the chooser
// was cancelled or the question declined.
void do_open();

// Opens entry `index` of the recent list after the same question; the shell
// is refreshed after the load whether or not it succeeded (a failed load
// leaves the empty map). An index beyond the list does nothing.
void open_recent(size_t index);

// File > Save (false) and File > Save As (true), then the title follows the
// map's name.
void do_save(bool saveAs);
