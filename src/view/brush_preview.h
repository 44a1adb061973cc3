// What a press would do, drawn over the map view each frame and never into
// the map, its chunk cache or any picture of it: the brush's tiles (with
// their flips) translucent over the cells the Pencil would cover, the tile
// Clone would put, the cells Clear and Solids would change outlined, and the
// rubber band of a stamp being picked, the cells a shape being dragged would
// paint. Nothing when a press would do nothing
// (the pointer off the map or the view, no sheet, a tool that paints no
// cell under the pointer). Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <vector>

#include "document/brush.h"
#include "document/document_listener.h"
#include "map/sheet_geometry.h"

class MapDocument;

// Where the view's cells are on the target: cell (col, row) of the map has
// its top-left pixel at (originX + col * S, originY + row * S), S = tileSize
// x scale; the map has mapW x mapH cells, and only those of `shown` (the
// cells the view shows) are drawn.
// A map on its own tilesets places each tile by its sheet's geometry (`own`,
// the document's mapSheets(); null on the tiles folder's sheets).
struct PreviewPlace {
  int originX = 0, originY = 0;
  int tileSize = 0, scale = 1;
  int mapW = 0, mapH = 0;
  CellRect shown;
  const std::vector<formats::MapSheet>* own = nullptr;
};

// The brush's tiles, translucent, its top-left cell at map cell (col, row),
// and a thin outline around the cells it covers; holes and cells the view
// does not show are left out.
void draw_brush_cells(const Brush& brush, int col, int row,
                      const std::vector<ALLEGRO_BITMAP*>& sheets, const PreviewPlace& at);
// Any set of cells, each with its tile, translucent as the brush's, and each
// cell's box outlined faintly so that a cell whose tile resembles what lies
// under it still shows (for a shape being dragged); cells the view does not
// show are left out.
void draw_preview_cells(const std::vector<PreviewCell>& cells,
                        const std::vector<ALLEGRO_BITMAP*>& sheets, const PreviewPlace& at);
// The outline of the cells of `rect` that the view shows, `inset` pixels
// inside their edge.
void draw_cell_outline(const CellRect& rect, const PreviewPlace& at, int inset = 0);

// The swatch: the brush as it will be painted, in a framed box whose
// top-right corner is at (right, top), at the view's `scale` but at most `box`
// pixels across (a large brush is drawn smaller). Nothing for a brush without
// cells.
void draw_brush_swatch(const Brush& brush, const std::vector<ALLEGRO_BITMAP*>& sheets, int tileSize,
                       int scale, int right, int top, int box,
                       const std::vector<formats::MapSheet>* own = nullptr);

// The preview of a press of the document's tool at cell (col, row), the cell
// under the pointer (col < 0: the pointer is not over the view).
void draw_press_preview(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                        const PreviewPlace& at, int col, int row);
