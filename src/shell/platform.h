// Linux stand-ins for the few operating-system services the shell needs:
// the font file, the maximised state, the real window size and the pointer
// position relative to the window.
#pragma once

#include <allegro5/allegro.h>

#include <string>

namespace platform {

// The file of the GUI's TrueType face: the face fontconfig matches for
// "Arial" (Liberation Sans on Debian), else for "sans-serif". Empty when
// fontconfig knows no scalable face at all.
std::string find_font_file();

// Asks the window manager to maximise the display's toplevel window
// (_NET_WM_STATE). Harmless without a window manager.
void request_maximize(ALLEGRO_DISPLAY* d);

// Whether the window manager reports the toplevel window maximised on both
// axes. False when that cannot be read.
bool is_maximized(ALLEGRO_DISPLAY* d);

// The real size of the display's X window; false when it cannot be read.
bool real_window_size(ALLEGRO_DISPLAY* d, int* w, int* h);

// The size of the display's toplevel window: the drawing area and the menu
// bar above it. A display created at this size gets that toplevel size back.
// False when it cannot be read.
bool toplevel_window_size(ALLEGRO_DISPLAY* d, int* w, int* h);

// Whether the pointer is above the top edge of the display's client area.
bool pointer_above_client(ALLEGRO_DISPLAY* d);

// Keeps memory the program frees for its own later use instead of handing it
// back to the system at once. Structure edits and the undo history free and
// take map-sized amounts of row memory in turn; memory fresh from the system
// costs a page fault per page, which made a column insertion on a full
// 256 x 256 x 16 map tens of times slower than copying its records.
void keep_freed_memory();

}  // namespace platform
