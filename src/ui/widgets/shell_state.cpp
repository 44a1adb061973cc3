/*
 * Defines the shared shell variables with their values before start-up.
 */
#include "ui/widgets/shell_state.h"

ALLEGRO_DISPLAY* display = nullptr;
bool reverse_scroll = true;
ALLEGRO_FONT* help_font = nullptr;
ALLEGRO_MOUSE_CURSOR* mouse_cursor = nullptr;
