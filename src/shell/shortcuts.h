// The keys that work anywhere in the main window, whichever widget has the
// focus: screenshot, solids display, help, scale, open, new map and the
// F-keys that pick or show and hide a layer. The event loop offers every key
// event here before the toolkit sees it (unless an input panel is open).
#pragma once

#include <allegro5/allegro.h>

#include "shell/commands.h"

// What a key event did as a shortcut. `none` and `handled` events go on to
// the rest of the turn and the toolkit; a `drop`ped one (an F-key naming a
// layer the map does not have) must reach neither.
using Shortcut = CommandOutcome;

// Runs the shortcut of a key-down, key-char or key-up `event`, if the key
// table has a global binding for it. Enter, Ctrl+T, Ctrl+H and the digits act
// on key down, Ctrl+O and Ctrl+N on the character (so they repeat), F1 to F12
// on release: F(L+1) makes layer L current and the layer drop-down follows,
// or toggles the layer's visibility when it already is current. The command
// acts on `state`.
Shortcut global_shortcut(Shell& state, const ALLEGRO_EVENT& event);
