/*
 * Reads a tile size from text and works out sheet 0's tile grid from its bitmap at each call,
 * while tellDocumentSheets() stores a copy of such values in the document's settings.
 */
#include "view/sheets.h"

#include <cerrno>
#include <cstdlib>

int parse_tile_size(const char* text) {
  if (!text) return -1;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // The range is tested on the long, before the cast, so a number too big for int cannot wrap into
  // a valid size.
  if (end == text || errno == ERANGE || !tile_size_in_range(n)) return -1;
  return (int)n;
}

namespace {

// The tile size test also keeps the callers from dividing by zero.
bool haveSheet0(const ViewContext& c) {
  return !c.tileSheets.empty() && c.tileSheets[0] && c.tileSize() >= 1;
}

}  // namespace

int sheet0TilesPerRow(const ViewContext& c) {
  return haveSheet0(c) ? al_get_bitmap_width(c.tileSheets[0]) / c.tileSize() : 0;
}

void tellDocumentSheets(ViewContext& view) {
  DocumentSettings& s = view.documentSettings;
  s.sheetCount = (int)view.tileSheets.size();
  s.sheet0Loaded = !view.tileSheets.empty() && view.tileSheets[0] != nullptr;
  s.sheet0Columns = sheet0TilesPerRow(view);
  s.sheet0Rows = sheet0TilesPerColumn(view);
  // The tiles folder's files stay what a TMX or TMJ map is matched against
  // while a map's own sheets are shown.
  if (view.document && view.document->onOwnSheets()) return;
  s.sheetFiles.clear();
  // A sheet that is not loaded still gets an entry, so index i means the same sheet in sheetFiles
  // and in tileSheets.
  for (size_t i = 0; i < view.tileSheets.size(); i++) {
    tiled::SheetFile file;
    if (i < view.tileSheetNames.size()) file.name = view.tileSheetNames[i];
    if (i < view.tileSheetPaths.size()) file.path = view.tileSheetPaths[i];
    if (ALLEGRO_BITMAP* sheet = view.tileSheets[i]) {
      file.width = al_get_bitmap_width(sheet);
      file.height = al_get_bitmap_height(sheet);
    }
    s.sheetFiles.push_back(file);
  }
}

int sheet0TilesPerColumn(const ViewContext& c) {
  return haveSheet0(c) ? al_get_bitmap_height(c.tileSheets[0]) / c.tileSize() : 0;
}
