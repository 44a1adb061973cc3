// What the shell does to its window: the title, the display scale and the
// Scale menu's check marks, the margins that follow the maximised state, the
// size the window really has, drawing a frame, the redraw timer, and the
// refresh after a new or opened map. The commands (menus, shortcuts, file
// commands, panels) and the event loop above them call these; nothing here
// calls back up. Each takes the part of the shell state it acts on.
#pragma once

#include <allegro5/allegro_native_dialog.h>

class A_Leveleditor;
struct Shell;
struct ShellArt;
struct ShellWindow;

// Applies display scale n (1 to 10): the map and palette scroll sizes and the
// Scale menu's check marks follow.
void apply_scale(Shell& state, int n);

// Sets the check mark on the item of `scale` (1 to 10) and clears the other
// nine at once; a scale outside 1 to 10 clears all ten. Does nothing without
// a menu.
void toggleCheckboxes(ALLEGRO_MENU* menu, int scale);

// Asks before discarding unsaved changes ("Confirm Exit"); true when the
// program may end. True without a map view.
bool confirm_exit(A_Leveleditor* map);

// Brings the shell up to date with a new or opened map: title, solids
// switches, layer drop-down, scroll size and position.
void refresh_after_new_map(Shell& state);

// The window title: "Orvel", or "Orvel - " and the map's file name.
void setTitle(const Shell& state);

// Picks the quick-reference font for the display's size; nothing without a
// display.
void choose_help_font(const ShellWindow& window, ShellArt& art);

// Applies the margin M (5 while maximised, 0 otherwise) to the six margin
// splitters.
void apply_margins(Shell& state, bool maximized);

// Keeps the margins in step with the window's maximised state, which is read
// from the window manager and only changes together with the window size.
void sync_margins(Shell& state);

// Starts (or resumes) and stops the timer whose ticks keep the event loop
// drawing, and keeps `timer_ticking` in step.
void start_redraw_timer(Shell& state);
void stop_redraw_timer(Shell& state);

// Remembers that the window was asked to maximise at start-up, so that a
// message box shown then first waits for the window manager to do it (see
// draw_at_settled_size).
void watch_maximize(ShellWindow& window);

// Takes the drawing area's real size when the display still has another one:
// the menu bar takes its rows from the drawing area while the window is being
// created, before anything listens to the display's events, so that resize is
// never reported, and a resize event can trail the window manager's change
// or never come. The next draw lays the GUI out at the real size; every draw
// calls it first. True when it took a new size.
bool adopt_real_window_size(Shell& state);

// Draws the window for a message box to cover. While a maximise is being
// watched it first gives the window up to `seconds` to be marked maximised
// and settle at its new size, and lays the GUI out at that size; without a
// window manager nothing changes and it waits the whole time.
void draw_at_settled_size(Shell& state, double seconds);

// Renders one frame: takes the window's real size when the display still has
// another one (see adopt_real_window_size), lays the GUI out again after a
// resize, clears to white (and to black when `black`), draws the GUI and
// flips.
void draw(Shell& state, bool black);
