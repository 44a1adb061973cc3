// The shell's side of the tool bar: its slots from the key table, and what
// the buttons read and do, in terms of the map view and the shell's state.
#pragma once

#include <string>
#include <vector>

class A_Toolbar;
struct Shell;

// The tool bar's slots, made from the key table: one tooltip per slot
// ("Pencil (P)" ...), in slot order.
std::vector<std::string> toolbar_tooltips();

// Creates the tool bar wired to `state`'s map view (`levelEditor`), solids
// switches, screenshot command, icons and help font; its slots are the key
// table's tool bar bindings. What the buttons read and do is `state`'s
// toolbarHost, which the bar needs for as long as it lives.
A_Toolbar* make_toolbar(Shell& state);
