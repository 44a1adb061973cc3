// Owning holders for Allegro handles: a widget or model that owns a handle
// keeps it in one of these, so that it is destroyed exactly once.
#pragma once

#include <allegro5/allegro.h>

#include <memory>

namespace loom {

struct PathDeleter {
  void operator()(ALLEGRO_PATH* p) const { al_destroy_path(p); }
};
using PathPtr = std::unique_ptr<ALLEGRO_PATH, PathDeleter>;

struct BitmapDeleter {
  void operator()(ALLEGRO_BITMAP* b) const { al_destroy_bitmap(b); }
};
using BitmapPtr = std::unique_ptr<ALLEGRO_BITMAP, BitmapDeleter>;

}  // namespace loom
