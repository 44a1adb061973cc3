// The shell's file commands: File > Open (and Ctrl+O), the Open Recent
// entries, Save and Save As. Each asks before discarding unsaved changes
// where that applies, chooses the file, runs the map document's load or save,
// names the map after the file, and brings the window up to date with the
// result.
#pragma once

#include <cstddef>
#include <string>

class MapDocument;
struct Shell;

// Shows the open ("Load Area", `load`) or save ("Save Area") chooser,
// starting at state.files.loadSavePath; a chosen file's folder becomes the
// next start. "" when nothing was chosen.
std::string getLoadSavePath(Shell& state, bool load);

// Names `doc` after the file it was read from or saved to; a map read from
// TMX or TMJ is named without the file's extension (its folder and stem), so
// that its first save chooses one of the layouts.
void setLastSaveName(MapDocument& doc, const std::string& name);

// The chooser, then the map view's document reads the chosen file and is
// named after it once read (a refused TMX or TMJ file keeps the map and its
// name as they were). False only when nothing was chosen.
bool load(Shell& state);

// Reads `path` into the map view's document and names the map after it when
// it was read; false when it was not (see MapDocument::load).
bool load(Shell& state, const std::string& path);

// Save (false) writes under the map's name, asking for one with the chooser
// when there is none or the map was read from TMX or TMJ; Save As (true)
// always asks. True when the file was written.
bool save(Shell& state, bool saveAs);

// True when the map may be replaced: it has no unsaved changes, or the user
// answered Yes to "Really load a new map?".
bool may_replace_map(const Shell& state);

// File > Open: asks "Really load a new map?" when the map has changed, then
// the chooser and load; refreshes the shell unless the chooser was cancelled
// or the question declined.
void do_open(Shell& state);

// Opens entry `index` of the recent list after the same question; the shell
// is refreshed after the load whether or not it succeeded (a failed load
// leaves the empty map). An index beyond the list does nothing.
void open_recent(Shell& state, size_t index);
