// The one dispatch of the editor's commands (view/key_bindings.h): the global
// shortcuts, the tool bar and the menu bar all run their commands here, and
// the map view's commands go on to the map view.
#pragma once

#include "view/key_bindings.h"

struct Shell;

// What running a command did. `none` and `handled` let the event that asked
// for it go on through the rest of the turn; a `drop`ped event (an F-key
// naming a layer the map does not have) must reach nothing else; `quit`
// asks the event loop to end (a confirmed exit).
enum class CommandOutcome { none, handled, drop, quit };

// Runs `run`. Map-view commands do nothing (`none`) without a map view.
CommandOutcome run_command(Shell& state, const key_bindings::Invocation& run);
