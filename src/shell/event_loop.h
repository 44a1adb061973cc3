// The editor's one event loop and the procedures it shares with the menu
// commands.
#pragma once

#include <allegro5/allegro.h>

// Runs until the user confirms an exit.
void run_event_loop();

// Drops input the user gave while a native dialog was open, and tells whether
// it did. A dialog blocks the loop, not the main window: a menu pick, a close
// request, a key, a button press, a pointer move or a wheel turn made behind
// it waits in the queue, and acting on it once the dialog is gone would do
// what nobody asked for at that moment. A button release passes, as it only
// ends what a press before the dialog began; window events (resize, expose,
// focus), timers and the toolkit's own events pass too. A dropped pick of a
// checkbox item gets its check mark back.
bool drop_input_made_behind_dialog(const ALLEGRO_EVENT& event);

// Applies display scale n (1 to 10): the map and palette scroll sizes and the
// Scale menu's check marks follow.
void apply_scale(int n);

// Asks before discarding unsaved changes ("Confirm Exit"); true when the
// program may end.
bool confirm_exit();

// Brings the shell up to date with a new or opened map: title, solids
// switches, layer drop-down, scroll size and position.
void refresh_after_new_map();

// Remembers that the window was asked to maximise, so the loop can resize
// the GUI when the window manager grows the window without telling Allegro.
void watch_maximize();

// Takes the drawing area's real size when the display still has another one:
// the menu bar takes its rows from the drawing area while the window is being
// created, before anything listens to the display's events, so that resize is
// never reported. The next draw lays the GUI out at the real size. Call it
// once the display's events reach the queue: any later change arrives as a
// resize event. True when it took a new size.
bool adopt_real_window_size();

// Draws the window for a message box to cover. While a maximise is being
// watched it first gives the window up to `seconds` to be marked maximised
// and settle at its new size, and lays the GUI out at that size; without a
// window manager nothing changes and it waits the whole time.
void draw_at_settled_size(double seconds);

// Renders one frame: lays the GUI out again after a resize, clears to white
// (and to black when `black`), draws the GUI and flips.
void draw(bool black);

// The window title: "Orvel", or "Orvel - " and the map's file name.
void setTitle();

// Picks the quick-reference font for the display's size.
void choose_help_font();
