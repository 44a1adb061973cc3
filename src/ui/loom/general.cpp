#include "ui/loom/general.h"

#include "ui/loom/loom2.h"

namespace General {
int areaSize = 20;
int tileSize = 16;
int startLayers = 4;
bool can_add_and_delete_layers = true;
int scale = 3;
}  // namespace General

void pushEvent(int /*kind*/, void* object) {
  ALLEGRO_EVENT ev = {};
  ev.user.type = LOOM_EVENT_TYPE;
  ev.user.data1 = loom::LOOM_EVENT_OBJECT;
  ev.user.data2 = (intptr_t)object;
  al_emit_user_event(loom::userEventSource(), &ev, nullptr);
}
