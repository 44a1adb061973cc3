#include "view/map_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "document/map_document.h"
#include "document/tool.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "view/brush_preview.h"
#include "view/cell_box.h"
#include "view/map_tiles.h"
#include "view/outline.h"

namespace {

// A marker image centred in the cell whose top-left display pixel is
// (cx, cy), magnified k times and by the display scale. k = 0 draws nothing.
void draw_marker(ALLEGRO_BITMAP* bmp, int cx, int cy, int k, int t, int scale) {
  if (!bmp || k <= 0) return;
  const int bw = al_get_bitmap_width(bmp), bh = al_get_bitmap_height(bmp);
  al_draw_scaled_bitmap(bmp, 0, 0, (float)bw, (float)bh, cx + (t / 2.0f - bw * k / 2.0f) * scale,
                        cy + (t / 2.0f - bh * k / 2.0f) * scale, (float)(bw * k * scale),
                        (float)(bh * k * scale), 0);
}

// One axis of the window: of the view / S + 2 cells from the first visible
// one, the run inside the map [0, mapCells) whose display span starts before
// the view's far edge (the rest could not show through the view's clip).
// Sets the run's first cell, its display position and its length.
void visible_run(int offset, int screen, int view, int S, int mapCells, int* first, int* pos,
                 int* count) {
  const int firstCell = offset / S, start = screen - offset % S, n = view / S + 2;
  int i0 = -1, i1 = -1;
  for (int i = 0; i < n; i++) {
    const int cell = firstCell + i;
    if (cell < 0 || cell >= mapCells || start + i * S >= screen + view) continue;
    if (i0 < 0) i0 = i;
    i1 = i;
  }
  *first = firstCell + std::max(i0, 0);
  *pos = start + std::max(i0, 0) * S;
  *count = i0 < 0 ? 0 : i1 - i0 + 1;
}

// The cells of the map that the view shows.
CellBlock visible_cells(const CanvasArea& a, int S, int mapW, int mapH) {
  CellBlock w;
  visible_run(a.offsetX, a.screenX, a.viewWidth, S, mapW, &w.col, &w.x, &w.cols);
  visible_run(a.offsetY, a.screenY, a.viewHeight, S, mapH, &w.row, &w.y, &w.rows);
  return w;
}

// The solid and layer-mover markers of the visible cells, drawn over their
// tiles in one held batch. Every marker stays inside its cell, so drawing
// them after all the tiles gives each pixel what a cell-by-cell walk gives.
void draw_markers(const MapDocument& doc, const ViewContext& ctx, const MarkerArt& art,
                  const CellBlock& w) {
  const int t = doc.tileSize();
  const int S = t * ctx.scale;
  const int k = t / 12;
  const size_t nCells = (size_t)w.cols * (size_t)w.rows;
  if (nCells == 0 || k <= 0) return;

  // Which layers' solid flags make a cell count as solid.
  const int nLayers = doc.getNumLayers();
  const int nSheets = (int)ctx.tileSheets.size();
  const bool perLayerSolids = doc.solids_per_layer();
  const int selectedLayer = ctx.layerCombo ? ctx.layerCombo->getSelected() : doc.getCurrentLayer();
  const int solidLayers = std::min(ctx.layerCombo ? ctx.layerCombo->getSize() : nLayers, nLayers);
  const bool showSolids = art.solid && doc.showsSolids(doc.getCurrentLayer());
  const bool showMoved = art.mover && doc.getToolNum() == TOOL_LAYER_MOVER;
  if (!showSolids && !showMoved) return;

  std::vector<uint8_t> solidCell(nCells, 0), movedCell(nCells, 0);
  for (int layer = 0; layer < nLayers; layer++) {
    const bool solidCounts = perLayerSolids ? layer == selectedLayer : layer < solidLayers;
    size_t i = 0;
    for (int r = 0; r < w.rows; r++) {
      for (int c = 0; c < w.cols; c++, i++) {
        int tile = -1, sheet = -1;
        bool solid = false, moved = false;
        doc.getTile(w.col + c, w.row + r, layer, &tile, &sheet, &solid, &moved);
        if (solid && solidCounts) solidCell[i] = 1;
        if (moved && tile >= 0 && sheet >= 0 && sheet < nSheets) movedCell[i] = 1;
      }
    }
  }
  al_hold_bitmap_drawing(true);
  if (showSolids) {
    for (size_t i = 0; i < nCells; i++)
      if (solidCell[i])
        draw_marker(art.solid, w.x + (int)(i % (size_t)w.cols) * S,
                    w.y + (int)(i / (size_t)w.cols) * S, k, t, ctx.scale);
  }
  if (showMoved) {
    for (size_t i = 0; i < nCells; i++)
      if (movedCell[i])
        draw_marker(art.mover, w.x + (int)(i % (size_t)w.cols) * S,
                    w.y + (int)(i / (size_t)w.cols) * S, k, t, ctx.scale);
  }
  al_hold_bitmap_drawing(false);
}

// The marching ants: 4-pixel black and white strokes along the outline of
// the selection (or of the floating clipboard), shifted by one pixel every
// quarter second, batched into `vertices`. Strokes not wholly inside the
// map's visible area [screenX, screenX + clipW] x [screenY, screenY + clipH]
// are dropped.
void draw_selection_outline(const MapDocument& doc, const CanvasArea& a, int clipW, int clipH,
                            int S, std::vector<ALLEGRO_VERTEX>& vertices) {
  const bool floating = doc.is_marquee_floating();
  if (!doc.is_marquee_marked() && !floating) return;

  const float t = (float)std::fmod(loom::now(), 2.0);
  const float u = t >= 1 ? t - 1 : t;
  int phase = (int)(u * 4);
  if (phase == 4) phase = 0;

  const std::vector<OutlineSegment> segments =
      floating ? floating_outline(doc, (float)S) : marked_outline(doc, (float)S);
  if (segments.empty()) return;

  const float left = (float)a.screenX, top = (float)a.screenY;
  const float right = (float)a.screenX + clipW, bottom = (float)a.screenY + clipH;
  auto inside = [&](float x, float y) {
    return x >= left && x <= right && y >= top && y <= bottom;
  };
  const int n = S / 4 + (phase != 0 ? 1 : 0);
  // Strokes run at most this far from a segment's start.
  const float reach = (float)std::max(S, 4);
  const ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);

  size_t count = 0;
  for (const OutlineSegment& segment : segments) {
    float x1 = segment.first.first + (float)(a.screenX - a.offsetX);
    float y1 = segment.first.second + (float)(a.screenY - a.offsetY);
    float x2 = segment.second.first + (float)(a.screenX - a.offsetX);
    float y2 = segment.second.second + (float)(a.screenY - a.offsetY);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const bool horizontal = x1 != x2;
    // A segment none of whose strokes can reach the visible area.
    if (horizontal ? (y1 < top || y1 > bottom || x1 > right || x1 + reach < left)
                   : (x1 < left || x1 > right || y1 > bottom || y1 + reach < top))
      continue;
    bool isWhite = phase != 0 ? t >= 1 : t < 1;
    float px = x1, py = y1;
    for (int k = 0; k < n; k++) {
      int length = 4;
      if (phase != 0 && k == 0)
        length = phase;
      else if (phase != 0 && k == n - 1)
        length = 4 - phase;
      const float qx = horizontal ? px + length : px;
      const float qy = horizontal ? py : py + length;
      if (inside(px, py) && inside(qx, qy)) {
        if (count + 2 > vertices.size())
          vertices.resize(std::max(count + 2, std::max<size_t>(256, vertices.size() * 2)));
        const ALLEGRO_COLOR colour = isWhite ? white : black;
        ALLEGRO_VERTEX& va = vertices[count];
        ALLEGRO_VERTEX& vb = vertices[count + 1];
        va.x = px;
        va.y = py;
        va.z = 0;
        va.color = colour;
        vb.x = qx;
        vb.y = qy;
        vb.z = 0;
        vb.color = colour;
        count += 2;
      }
      px = qx;
      py = qy;
      isWhite = !isWhite;
    }
  }
  if (count > 0)
    al_draw_prim(vertices.data(), nullptr, nullptr, 0, (int)count, ALLEGRO_PRIM_LINE_LIST);
}

}  // namespace

void MapPainter::paint(const MapDocument& doc, const ViewContext& ctx, const CanvasArea& a) {
  const int scale = ctx.scale;
  const int S = ctx.tileSize() * scale;
  if (S <= 0) return;
  const int mapH = doc.getHeight();
  const int mapW = mapH > 0 ? doc.getWidth() : 0;
  const int clipW = std::min(a.viewWidth, mapW * S - a.offsetX);
  const int clipH = std::min(a.viewHeight, mapH * S - a.offsetY);

  if (backgrounds_) {
    // Magenta over the whole view (the clip limits it), green over the map's
    // visible extent. The magenta goes only where the green will not cover
    // it, which looks the same and spares a fill of the whole view.
    const float left = (float)a.screenX, top = (float)a.screenY;
    const float right = (float)(a.screenX + a.viewWidth * scale);
    const float bottom = (float)(a.screenY + a.viewHeight * scale);
    const ALLEGRO_COLOR magenta = al_map_rgb(255, 0, 255);
    if (clipW > 0 && clipH > 0) {
      const float mapRight = (float)(a.screenX + clipW), mapBottom = (float)(a.screenY + clipH);
      al_draw_filled_rectangle(mapRight, top, right, bottom, magenta);
      al_draw_filled_rectangle(left, mapBottom, mapRight, bottom, magenta);
      al_draw_filled_rectangle(left, top, mapRight, mapBottom, al_map_rgb(0, 255, 0));
    } else {
      al_draw_filled_rectangle(left, top, right, bottom, magenta);
    }
  }

  const CellBlock cells = visible_cells(a, S, mapW, mapH);
  // The cache's chunks hold the green background under the tiles: it draws
  // only over the backgrounds; the pixels are the same either way.
  if (cacheTiles_ && backgrounds_)
    tileCache_.draw(doc, ctx.tileSheets, ctx.sheetsGeneration, ctx.tileSize(), scale, cells);
  else
    draw_map_tiles(doc, ctx.tileSheets, ctx.tileSize(), scale, cells, 0, doc.getNumLayers());
  draw_markers(doc, ctx, markers_, cells);

  // Over the tiles the cache drew, never into the cache: the preview follows
  // the pointer from frame to frame, at the cell of the pointer's box (the
  // shell's pointer, which leaves the view also while a menu holds it).
  if (backgrounds_) {
    const bool over = ctx.mouse_x >= 0 && ctx.mouse_y >= 0;
    const PreviewPlace place{a.screenX - a.offsetX,
                             a.screenY - a.offsetY,
                             ctx.tileSize(),
                             scale,
                             mapW,
                             mapH,
                             CellRect{cells.col, cells.row, cells.cols, cells.rows},
                             doc.onOwnSheets() ? &doc.mapSheets() : nullptr};
    draw_press_preview(doc, ctx.tileSheets, place, over ? ctx.mouse_x / S : -1,
                       over ? ctx.mouse_y / S : -1);
  }
  if (ctx.mouse_x >= 0 && ctx.mouse_y >= 0 && backgrounds_) {
    // The canvas's screen position is the map view's absolute position.
    const int x0 = ctx.mouse_x - ctx.mouse_x % S - a.offsetX + a.screenX;
    const int y0 = ctx.mouse_y - ctx.mouse_y % S - a.offsetY + a.screenY;
    draw_cell_box((float)x0, (float)y0, (float)(x0 + S), (float)(y0 + S));
  }

  const ALLEGRO_COLOR cyan = al_map_rgb(0, 255, 255);
  for (const MapDocument::Group& g : doc.getGroups()) {
    const long long x1 = a.screenX + (long long)g.x * S - a.offsetX;
    const long long y1 = a.screenY + (long long)g.y * S - a.offsetY;
    const long long x2 = a.screenX + ((long long)g.x + g.width) * S - a.offsetX;
    const long long y2 = a.screenY + ((long long)g.y + g.height) * S - a.offsetY;
    al_draw_rectangle((float)x1, (float)y1, (float)x2, (float)y2, cyan, (float)scale);
  }

  draw_selection_outline(doc, a, clipW, clipH, S, marquee_v_);
}
