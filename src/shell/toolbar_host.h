// The shell's side of the tool bar: what the buttons read and do, in terms
// of the map view and the shell's state.
#pragma once

class A_Toolbar;

// Creates the tool bar wired to the map view (`levelEditor`), the solids
// switches, the screenshot command, the icons and the help font.
A_Toolbar* make_toolbar();

// Inverts the draw_solids entry that governs the current layer (Ctrl+T and
// the tool bar's solids button).
void toggle_current_solids();
