// Crash recovery in the shell: while the map has unsaved changes, this
// editor keeps them in its recovery file (each edit handed to a thread of
// its own in the turn that made it, the file removed as soon as nothing is
// unsaved), and at start-up it offers back what editors that are gone left
// behind. The files
// and the writer are shell/recovery_store.h; the file's contents are the
// document's (document/recovery_file.h).
#pragma once

struct Shell;
struct ShellRecovery;

// Sets `state`'s recovery up for this run (the folder, this editor's lock, the timer)
// and then asks, for each recovery file of an editor that no longer runs,
// newest first, whether to recover it; the first one answered Yes is opened
// and the asking stops (the files not asked about are offered at the next
// start). A damaged file is reported and set aside. With `tilesFixed` (the
// tile folder was given for this run) the recovered map keeps the run's tile
// folder; otherwise it comes with its own. True when a map was recovered.
// A folder that cannot be used turns recovery off for the run, with one line
// on stderr.
bool recovery_start(Shell& state, bool tilesFixed);

// After every turn of the event loop: hands `state`'s map to the journal when it
// changed (an edit, or a floating block moved), frees what the journal is
// done with, and removes the file once the map has nothing unsaved (saved,
// discarded, replaced, undone to its saved state).
void recovery_tick(Shell& state);

// At a normal end of the program (nothing unsaved, or the user chose to
// discard it): waits for a write in hand, removes this editor's file and
// lets go of its lock.
void recovery_shutdown(ShellRecovery& r);
