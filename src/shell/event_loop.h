// The editor's one event loop. The window actions it shares with the
// commands live below it (shell/window_actions.h).
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

struct Shell;

// Runs until the user confirms an exit, on the shell state start-up made.
void run_event_loop(Shell& state);

// Drops input the user gave while a native dialog was open, and tells whether
// it did. A dialog blocks the loop, not the main window: a menu pick, a close
// request, a key, a button press, a pointer move or a wheel turn made behind
// it waits in the queue, and acting on it once the dialog is gone would do
// what nobody asked for at that moment. A button release passes, as it only
// ends what a press before the dialog began; window events (resize, expose,
// focus), timers and the toolkit's own events pass too. A dropped pick of a
// checkbox item of `menu` gets its check mark back.
bool drop_input_made_behind_dialog(ALLEGRO_MENU* menu, const ALLEGRO_EVENT& event);
