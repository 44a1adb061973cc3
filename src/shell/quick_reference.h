// The floating quick-reference panel that lists every key, and the choice of
// its font by window size. At most one panel exists; `quickRefFrame` is not
// null exactly while it is open. Event-loop thread only.
#pragma once

#include <allegro5/allegro_font.h>

#include <string>

struct MenuRequests;
struct QuickReferencePanel;
struct Shell;
struct ShellArt;

// The key column's and the description column's label texts, made from the
// key table; their lines pair up row by row.
std::string quick_reference_keys();
std::string quick_reference_descriptions();

// Opens `state`'s panel, centred and somewhat above the middle of its
// display, in its current help font; does nothing while it is open. Disables
// the Quick Reference menu item.
void add_help(Shell& state);

// Closes the panel `q` and destroys its widgets; enables the Quick Reference
// item of `menus` again. Nothing when the panel is not open.
void close_help(QuickReferencePanel& q, MenuRequests& menus);

// The distance between the panel's lines in `font` for `lines` lines under
// its title bar on a display dh pixels high: the font's line height when
// they fit, else as much as lets them fit, but never less than the font's
// ascent.
int help_line_spacing(ALLEGRO_FONT* font, int lines, int dh);

// Where a floating panel of w x h goes on a dw x dh display.
void floating_panel_position(int w, int h, int dw, int dh, int* x, int* y);

// The help font for a dw x dh display: the 16-pixel face from 1900 x 900, the
// 13-pixel one from 1200 x 700, else the 9-pixel one. An open panel keeps
// its font until it is built again.
ALLEGRO_FONT* help_font_for(const ShellArt& art, int dw, int dh);
