#include "view/sheets.h"

#include <cerrno>
#include <cstdlib>

#include "ui/loom/general.h"

std::vector<ALLEGRO_BITMAP*> tileSheets;
BlankTable blank;

int parse_tile_size(const char* text) {
  if (!text) return -1;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || !tile_size_in_range(n)) return -1;
  return (int)n;
}

namespace {

bool haveSheet0() { return !tileSheets.empty() && tileSheets[0] && General::tileSize >= 1; }

}  // namespace

int sheet0TilesPerRow() {
  return haveSheet0() ? al_get_bitmap_width(tileSheets[0]) / General::tileSize : 0;
}

int sheet0TilesPerColumn() {
  return haveSheet0() ? al_get_bitmap_height(tileSheets[0]) / General::tileSize : 0;
}
