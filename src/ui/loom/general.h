// Shared settings of the level model and the application's GUI user event.
#pragma once

#include <allegro5/allegro.h>

namespace General {
extern int areaSize;                    // width and height of a new map, 20
extern int tileSize;                    // tile edge in pixels, 16
extern int startLayers;                 // layers of a new map, 4
extern bool can_add_and_delete_layers;  // true
extern int scale;                       // integer display scale, 3
}  // namespace General

// Type of the GUI user event.
#define LOOM_EVENT_TYPE ALLEGRO_GET_EVENT_TYPE('L', 'O', 'O', 'M')

// Emits a GUI user event with data1 = LOOM_EVENT_OBJECT and data2 = object on
// loom::userEventSource(); the event loop handles it in a later turn. `kind` is always
// LOOM_EVENT_OBJECT.
void pushEvent(int kind, void* object);
