/*
 * Wraps an object pointer in a user event and emits it on the toolkit's source.
 */
#include "ui/loom/general.h"

#include "ui/loom/loom2.h"

void pushEvent(int /*kind*/, void* object) {
  ALLEGRO_EVENT ev = {};
  ev.user.type = LOOM_EVENT_TYPE;
  ev.user.data1 = loom::LOOM_EVENT_OBJECT;
  ev.user.data2 = (intptr_t)object;
  al_emit_user_event(loom::userEventSource(), &ev, nullptr);
}
