// The application's GUI user event.
#pragma once

#include <allegro5/allegro.h>

// Type of the GUI user event.
#define LOOM_EVENT_TYPE ALLEGRO_GET_EVENT_TYPE('L', 'O', 'O', 'M')

// Emits a GUI user event with data1 = LOOM_EVENT_OBJECT and data2 = object on
// loom::userEventSource(); the event loop handles it in a later turn. `kind` is always
// LOOM_EVENT_OBJECT.
void pushEvent(int kind, void* object);
