// What the map view and the palette share with the shell that owns them: the
// settings the map's document reads, the document itself, the display scale,
// the loaded tile sheets, the layer drop-down and the shell's services. The
// shell creates one at start-up and hands it to the map view and the
// palette. Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "document/map_document.h"
#include "map/layouts.h"
#include "view/shell_services.h"

class A_Combobox;

struct ViewContext {
  // ---- The map ----
  // What the map view's document is told from outside (the tile size the
  // user fixed, the new-map size and layers, how a file's layout is chosen,
  // the sheets' grid and transparent tiles): the shell sets it here, before
  // and after the document exists, and the document reads it from here.
  DocumentSettings documentSettings;
  // The map view's document, which owns what it derives (the tile size in
  // effect, the layout's rules, the show-solids switches); set by the map
  // view for its lifetime, null before.
  MapDocument* document = nullptr;
  // The tile edge in pixels in effect: the document's, and before there is
  // one the size it will start with.
  int tileSize() const { return document ? document->tileSize() : documentSettings.startTileSize; }
  // Makes `size` the tile size in effect, as tileSize() reads it.
  void setTileSize(int size) {
    if (document)
      document->setTileSize(size);
    else
      documentSettings.startTileSize = size;
  }

  // ---- Display ----
  int scale = 3;  // integer display scale
  // The pointer over the map view in map content pixels (scroll offset
  // included), -1, -1 when it is elsewhere; kept by the event loop.
  int mouse_x = -1, mouse_y = -1;

  // ---- Tile sheets ----
  // The loaded sheets in order; sheet 0's tile grid numbers the tiles. The
  // shell loads and replaces them (shell/tilesheets.h).
  std::vector<ALLEGRO_BITMAP*> tileSheets;
  // The file name of each sheet (without its folder), in the same order; for
  // a map's own sheets, the tileset's name.
  std::vector<std::string> tileSheetNames;
  // Each sheet's file as the tiles folder's listing found it (empty for a
  // map's own sheets).
  std::vector<std::string> tileSheetPaths;
  // Counts the loads of the sheets: what was drawn from the old ones is out
  // of date even where a new sheet has the address of an old one.
  unsigned sheetsGeneration = 0;

  // ---- The shell ----
  // The layer drop-down of the main window; null before it exists (tests).
  A_Combobox* layerCombo = nullptr;
  ShellServices shellServices;
};
