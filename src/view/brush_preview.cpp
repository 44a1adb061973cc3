#include "view/brush_preview.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>

#include "document/map_document.h"
#include "document/tool.h"
#include "view/cell_box.h"
#include "view/map_tiles.h"

namespace {

// The preview's tiles are drawn at this alpha of 255: the map under them
// shows through, and the tiles are still plain to see.
constexpr int PREVIEW_ALPHA = 160;

// The part of `rect` the view shows, in display pixels; false when none is.
bool on_map(const CellRect& rect, const PreviewPlace& at, float* x1, float* y1, float* x2,
            float* y2) {
  const CellRect& v = at.shown;
  const int c1 = std::max(rect.col, v.col), r1 = std::max(rect.row, v.row);
  const int c2 = std::min(rect.col + rect.cols, v.col + v.cols),
            r2 = std::min(rect.row + rect.rows, v.row + v.rows);
  if (c2 <= c1 || r2 <= r1) return false;
  const int S = at.tileSize * at.scale;
  *x1 = (float)(at.originX + c1 * S);
  *y1 = (float)(at.originY + r1 * S);
  *x2 = (float)(at.originX + c2 * S);
  *y2 = (float)(at.originY + r2 * S);
  return true;
}

// One tile of a brush or shape in the cell whose top-left pixel is (x, y),
// S = t x scale pixels across, placed as the map view places it (on a map's
// own sheets by the sheet's geometry: from the cell's bottom-left, at its own
// size); nothing for a hole or a tile its sheet lacks.
void draw_cell_tile(const BrushCell& cell, const std::vector<ALLEGRO_BITMAP*>& sheets,
                    const std::vector<formats::MapSheet>* own, int t, int scale, ALLEGRO_COLOR tint,
                    int x, int y) {
  if (cell.hole() || cell.sheet >= (int)sheets.size() || !sheets[(size_t)cell.sheet]) return;
  ALLEGRO_BITMAP* bmp = sheets[(size_t)cell.sheet];
  if (own) {
    if ((size_t)cell.sheet >= own->size()) return;
    const formats::SheetGeometry& g = (*own)[(size_t)cell.sheet].geometry;
    formats::TileRect src;
    if (!g.tile(cell.number, &src)) return;
    const int turnedH = cell.flip & formats::TILE_FLIP_DIAGONAL ? src.w : src.h;
    draw_tile(bmp, tint, src.x, src.y, src.w, src.h, x + g.drawX() * scale,
              y + g.drawY(t, turnedH) * scale, scale, cell.flip);
    return;
  }
  // The tile's place on its sheet as the map view finds it.
  const int cols = al_get_bitmap_width(bmp) / t;
  if (cols <= 0 || cell.number / cols * t >= al_get_bitmap_height(bmp)) return;
  draw_tile(bmp, tint, cell.number % cols * t, cell.number / cols * t, t, t, x, y, scale,
            cell.flip);
}

// The brush's tiles, tinted by `tint`, its top-left cell at (x, y), cells
// [j0, j1) x [i0, i1) of it, each S = tileSize x scale pixels.
void draw_brush_tiles(const Brush& brush, const std::vector<ALLEGRO_BITMAP*>& sheets,
                      const std::vector<formats::MapSheet>* own, int t, int scale,
                      ALLEGRO_COLOR tint, int x, int y, int j0, int i0, int j1, int i1) {
  const int S = t * scale;
  const bool wasHeld = al_is_bitmap_drawing_held();
  al_hold_bitmap_drawing(true);
  for (int i = i0; i < i1; i++)
    for (int j = j0; j < j1; j++)
      draw_cell_tile(brush.at(j, i), sheets, own, t, scale, tint, x + j * S, y + i * S);
  if (!wasHeld) al_hold_bitmap_drawing(false);
}

ALLEGRO_COLOR previewTint() {
  return al_map_rgba(PREVIEW_ALPHA, PREVIEW_ALPHA, PREVIEW_ALPHA, PREVIEW_ALPHA);
}

}  // namespace

void draw_brush_swatch(const Brush& brush, const std::vector<ALLEGRO_BITMAP*>& sheets, int tileSize,
                       int scale, int right, int top, int box,
                       const std::vector<formats::MapSheet>* own) {
  const int t = tileSize;
  if (brush.empty() || t <= 0 || box <= 0) return;
  const int span = std::max(brush.width(), brush.height()) * t;
  const float f = std::min((float)std::max(scale, 1), (float)box / (float)span);
  const float w = brush.width() * t * f, h = brush.height() * t * f;
  const float x = (float)right - w - 3, y = (float)top + 3;
  al_draw_filled_rectangle(x - 3, y - 3, x + w + 3, y + h + 3, al_map_rgb(40, 40, 40));
  al_draw_rectangle(x - 2.5f, y - 2.5f, x + w + 2.5f, y + h + 2.5f, al_map_rgb(255, 216, 0), 1);
  ALLEGRO_TRANSFORM before, fit;
  al_copy_transform(&before, al_get_current_transform());
  al_identity_transform(&fit);
  al_scale_transform(&fit, f, f);
  al_translate_transform(&fit, x, y);
  al_compose_transform(&fit, &before);
  al_use_transform(&fit);
  draw_brush_tiles(brush, sheets, own, t, 1, al_map_rgb(255, 255, 255), 0, 0, 0, 0, brush.width(),
                   brush.height());
  al_use_transform(&before);
}

void draw_brush_cells(const Brush& brush, int col, int row,
                      const std::vector<ALLEGRO_BITMAP*>& sheets, const PreviewPlace& at) {
  const int t = at.tileSize, S = t * at.scale;
  if (S <= 0 || brush.empty()) return;
  const ALLEGRO_COLOR tint = previewTint();
  // Only the part of the brush the view shows is visited: a large brush at a
  // large scale reaches far beyond it.
  const CellRect& v = at.shown;
  const int j0 = std::max(0, v.col - col), i0 = std::max(0, v.row - row);
  const int j1 = std::min(brush.width(), v.col + v.cols - col),
            i1 = std::min(brush.height(), v.row + v.rows - row);
  draw_brush_tiles(brush, sheets, at.own, t, at.scale, tint, at.originX + col * S,
                   at.originY + row * S, j0, i0, j1, i1);
  draw_cell_outline(CellRect{col, row, brush.width(), brush.height()}, at);
}

void draw_preview_cells(const std::vector<PreviewCell>& cells,
                        const std::vector<ALLEGRO_BITMAP*>& sheets, const PreviewPlace& at) {
  const int t = at.tileSize, S = t * at.scale;
  if (S <= 0) return;
  const CellRect& v = at.shown;
  const bool wasHeld = al_is_bitmap_drawing_held();
  al_hold_bitmap_drawing(true);
  auto shown = [&v](const PreviewCell& c) {
    return c.col >= v.col && c.row >= v.row && c.col < v.col + v.cols && c.row < v.row + v.rows;
  };
  for (const PreviewCell& c : cells)
    if (shown(c))
      draw_cell_tile(c.tile, sheets, at.own, t, at.scale, previewTint(), at.originX + c.col * S,
                     at.originY + c.row * S);
  if (!wasHeld) al_hold_bitmap_drawing(false);
  // The boxes in one batch of lines: a filled shape can cover the view.
  const ALLEGRO_COLOR edge = al_map_rgba(255, 255, 255, 160);
  std::vector<ALLEGRO_VERTEX> lines;
  lines.reserve(cells.size() * 8);
  for (const PreviewCell& c : cells) {
    if (!shown(c)) continue;
    const float x0 = (float)(at.originX + c.col * S) + 0.5f;
    const float y0 = (float)(at.originY + c.row * S) + 0.5f;
    const float x1 = x0 + (float)S - 1, y1 = y0 + (float)S - 1;
    const float corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; i++) {
      lines.push_back({corners[i][0], corners[i][1], 0, 0, 0, edge});
      lines.push_back({corners[i + 1][0], corners[i + 1][1], 0, 0, 0, edge});
    }
  }
  if (!lines.empty())
    al_draw_prim(lines.data(), nullptr, nullptr, 0, (int)lines.size(), ALLEGRO_PRIM_LINE_LIST);
}

void draw_cell_outline(const CellRect& rect, const PreviewPlace& at, int inset) {
  float x1, y1, x2, y2;
  if (!on_map(rect, at, &x1, &y1, &x2, &y2)) return;
  x1 += (float)inset;
  y1 += (float)inset;
  x2 -= (float)inset;
  y2 -= (float)inset;
  // White inside black: seen over dark and light tiles alike.
  al_draw_rectangle(x1 + 0.5f, y1 + 0.5f, x2 - 0.5f, y2 - 0.5f, al_map_rgb(0, 0, 0), 1);
  al_draw_rectangle(x1 + 1.5f, y1 + 1.5f, x2 - 1.5f, y2 - 1.5f, al_map_rgb(255, 255, 255), 1);
}

void draw_press_preview(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                        const PreviewPlace& at, int col, int row) {
  // A shape being dragged stays shown wherever the pointer goes until its
  // release or cancel.
  const std::vector<PreviewCell> shape = doc.shapePreview();
  if (!shape.empty()) {
    draw_preview_cells(shape, sheets, at);
    return;
  }
  const CellRect band = doc.stampDrag();
  if (band.cols > 0) {
    draw_cell_outline(band, at);
    return;
  }
  if (col < 0 || row < 0 || col >= at.mapW || row >= at.mapH) return;
  if (doc.settings().sheetCount < 1) return;
  switch (doc.getToolNum()) {
    case TOOL_PENCIL:
      draw_brush_cells(doc.brush(), col, row, sheets, at);
      return;
    case TOOL_CLONE:
      draw_brush_cells(doc.cloneBrush(), col, row, sheets, at);
      return;
    case TOOL_CLEAR:
    case TOOL_SOLIDS:
      // Inside the pointer's box, which is drawn over the cell's edge.
      draw_cell_outline(CellRect{col, row, 1, 1}, at, CELL_BOX_WIDTH);
      return;
    default:
      return;
  }
}
