// The application's GUI user event.
#pragma once

#include <allegro5/allegro.h>

// The application's user event source; the shell initialises it with
// al_init_user_event_source and registers it with its queue.
extern ALLEGRO_EVENT_SOURCE evtsrc;

// Type of the GUI user event.
#define LOOM_EVENT_TYPE ALLEGRO_GET_EVENT_TYPE('L', 'O', 'O', 'M')

// Emits a GUI user event with data1 = LOOM_EVENT_OBJECT and data2 = object on
// evtsrc; the event loop handles it in a later turn. `kind` is always
// LOOM_EVENT_OBJECT.
void pushEvent(int kind, void* object);
