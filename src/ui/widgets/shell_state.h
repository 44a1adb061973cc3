// The few pieces of shell state the widgets read. They are defined on this
// layer (shell_state.cpp) and filled in by the shell at start-up; widgets only
// read them, so they include this header and never the shell's.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

extern ALLEGRO_DISPLAY* display;            // the main window; null before it exists
extern bool reverse_scroll;                 // the wheel scrolls the other way round
extern ALLEGRO_FONT* help_font;             // the font of the quick-reference table
extern ALLEGRO_MOUSE_CURSOR* mouse_cursor;  // the splitters' resize cursor
