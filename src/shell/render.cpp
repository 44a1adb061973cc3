#include "shell/render.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "document/tool.h"
#include "shell/shell.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/sheets.h"

namespace {

// The palette's and the pointer's box: a black outline on the box's edge, a
// gold one inside it and a black one inside that, one pixel each.
void draw_cell_box(float left, float top, float right, float bottom) {
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
  const ALLEGRO_COLOR gold = al_map_rgb(255, 216, 0);
  al_draw_rectangle(left + 0.5f, top + 0.5f, right - 0.5f, bottom - 0.5f, black, 1);
  al_draw_rectangle(left + 1.5f, top + 1.5f, right - 1.5f, bottom - 1.5f, gold, 1);
  al_draw_rectangle(left + 2.5f, top + 2.5f, right - 2.5f, bottom - 2.5f, black, 1);
}

// A marker image centred in the cell whose top-left display pixel is
// (cx, cy), magnified k times and by the display scale. k = 0 draws nothing.
void draw_marker(ALLEGRO_BITMAP* bmp, int cx, int cy, int k) {
  if (!bmp || k <= 0) return;
  const int t = shell().view.tileSize, scale = shell().view.scale;
  const int bw = al_get_bitmap_width(bmp), bh = al_get_bitmap_height(bmp);
  al_draw_scaled_bitmap(bmp, 0, 0, (float)bw, (float)bh, cx + (t / 2.0f - bw * k / 2.0f) * scale,
                        cy + (t / 2.0f - bh * k / 2.0f) * scale, (float)(bw * k * scale),
                        (float)(bh * k * scale), 0);
}

// The cells of the map that the view shows: columns [col0, col0 + cols) and
// rows [row0, row0 + rows), the first drawn at display position (x0, y0).
struct CellWindow {
  int col0 = 0, row0 = 0, cols = 0, rows = 0;
  int x0 = 0, y0 = 0;
};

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

CellWindow visible_cells(int offsetX, int offsetY, int screenX, int screenY, int viewWidth,
                         int viewHeight, int S, int mapW, int mapH) {
  CellWindow w;
  visible_run(offsetX, screenX, viewWidth, S, mapW, &w.col0, &w.x0, &w.cols);
  visible_run(offsetY, screenY, viewHeight, S, mapH, &w.row0, &w.y0, &w.rows);
  return w;
}

// The solid and layer-mover markers of the visible cells, drawn over their
// tiles in one held batch. Every marker stays inside its cell, so drawing
// them after all the tiles gives each pixel what a cell-by-cell walk gives.
void draw_markers(A_Leveleditor& map, const CellWindow& w, int firstLayer, int endLayer) {
  const int t = shell().view.tileSize;
  const int S = t * shell().view.scale;
  const int k = t / 12;
  const size_t nCells = (size_t)w.cols * (size_t)w.rows;
  const ShellArt& art = shell().art;
  if (nCells == 0 || k <= 0) return;

  // Which layers' solid flags make a cell count as solid.
  const int nLayers = map.getLayers();
  const int nSheets = (int)shell().view.tileSheets.size();
  const bool perLayerSolids = map.solids_per_layer();
  const int selectedLayer =
      shell().view.layerCombo ? shell().view.layerCombo->getSelected() : map.getCurrentLayer();
  const int solidLayers =
      std::min(shell().view.layerCombo ? shell().view.layerCombo->getSize() : nLayers, nLayers);
  const size_t solidsSwitch = (size_t)get_solids_layer(map.getCurrentLayer());
  const bool showSolids = art.solid_bmp && solidsSwitch < shell().view.draw_solids.size() &&
                          shell().view.draw_solids[solidsSwitch];
  const bool showMoved = art.moved_tile_bmp && map.getToolNum() == TOOL_LAYER_MOVER;
  if (!showSolids && !showMoved) return;

  std::vector<uint8_t> solidCell(nCells, 0), movedCell(nCells, 0);
  for (int layer = firstLayer; layer < endLayer; layer++) {
    const bool solidCounts = perLayerSolids ? layer == selectedLayer : layer < solidLayers;
    size_t i = 0;
    for (int r = 0; r < w.rows; r++) {
      for (int c = 0; c < w.cols; c++, i++) {
        int tile = -1, sheet = -1;
        bool solid = false, moved = false;
        map.getTile(w.col0 + c, w.row0 + r, layer, &tile, &sheet, &solid, &moved);
        if (solid && solidCounts) solidCell[i] = 1;
        if (moved && tile >= 0 && sheet >= 0 && sheet < nSheets) movedCell[i] = 1;
      }
    }
  }
  al_hold_bitmap_drawing(true);
  if (showSolids) {
    for (size_t i = 0; i < nCells; i++)
      if (solidCell[i])
        draw_marker(art.solid_bmp, w.x0 + (int)(i % (size_t)w.cols) * S,
                    w.y0 + (int)(i / (size_t)w.cols) * S, k);
  }
  if (showMoved) {
    for (size_t i = 0; i < nCells; i++)
      if (movedCell[i])
        draw_marker(art.moved_tile_bmp, w.x0 + (int)(i % (size_t)w.cols) * S,
                    w.y0 + (int)(i / (size_t)w.cols) * S, k);
  }
  al_hold_bitmap_drawing(false);
}

// The marching ants: 4-pixel black and white strokes along the outline of
// the selection (or of the floating clipboard), shifted by one pixel every
// quarter second. Strokes not wholly inside the map's visible area
// [screenX, screenX + clipW] x [screenY, screenY + clipH] are dropped.
void draw_selection_outline(A_Leveleditor& map, int offsetX, int offsetY, int screenX, int screenY,
                            int clipW, int clipH, int S) {
  const bool floating = map.is_marquee_floating();
  if (!map.is_marquee_marked() && !floating) return;

  const float t = (float)std::fmod(loom::now(), 2.0);
  const float u = t >= 1 ? t - 1 : t;
  int phase = (int)(u * 4);
  if (phase == 4) phase = 0;

  const std::vector<A_Leveleditor::Segment> segments =
      floating ? map.get_floating_bounds(screenX, screenY, offsetX, offsetY)
               : map.get_marked_bounds(screenX, screenY, offsetX, offsetY);
  if (segments.empty()) return;

  const float left = (float)screenX, top = (float)screenY;
  const float right = (float)screenX + clipW, bottom = (float)screenY + clipH;
  auto inside = [&](float x, float y) {
    return x >= left && x <= right && y >= top && y <= bottom;
  };
  const int n = S / 4 + (phase != 0 ? 1 : 0);
  // Strokes run at most this far from a segment's start.
  const float reach = (float)std::max(S, 4);
  const ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);

  std::vector<ALLEGRO_VERTEX>& vertices = shell().flags.marquee_v;
  size_t count = 0;
  for (const A_Leveleditor::Segment& segment : segments) {
    float x1 = segment.first.first + (float)(screenX - offsetX);
    float y1 = segment.first.second + (float)(screenY - offsetY);
    float x2 = segment.second.first + (float)(screenX - offsetX);
    float y2 = segment.second.second + (float)(screenY - offsetY);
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
        ALLEGRO_VERTEX& a = vertices[count];
        ALLEGRO_VERTEX& b = vertices[count + 1];
        a.x = px;
        a.y = py;
        a.z = 0;
        a.color = colour;
        b.x = qx;
        b.y = qy;
        b.z = 0;
        b.color = colour;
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

void tileDrawCallback(int offsetX, int offsetY, int screenX, int screenY, int, int, int) {
  const ShellWidgets& w = shell().widgets;
  if (shell().view.tileSheets.empty() || !w.sheetCombo) return;
  const int index = w.sheetCombo->getSelected();
  if (index < 0 || index >= (int)shell().view.tileSheets.size() ||
      !shell().view.tileSheets[(size_t)index])
    return;
  const int t = shell().view.tileSize, scale = shell().view.scale;
  if (t <= 0) return;
  ALLEGRO_BITMAP* sheet = shell().view.tileSheets[(size_t)index];
  const int cols = std::min(al_get_bitmap_width(sheet) / t, 256);
  const int rows = std::min(al_get_bitmap_height(sheet) / t, 256);
  if (cols <= 0 || rows <= 0) return;
  al_draw_scaled_bitmap(sheet, 0, 0, (float)(cols * t), (float)(rows * t),
                        (float)(screenX - offsetX), (float)(screenY - offsetY),
                        (float)(cols * t * scale), (float)(rows * t * scale), 0);

  if (!w.tileSelector) return;
  int sx = 0, sy = 0, sw = 1, sh = 1;
  w.tileSelector->getSelected(&sx, &sy, &sw, &sh);
  sw = std::min(sw, cols - sx);
  sh = std::min(sh, rows - sy);
  // A selection that starts beyond the sheet's last column or row has no
  // part on the sheet: no box rather than one turned inside out.
  if (sw <= 0 || sh <= 0) return;
  const int S = t * scale;
  const int left = screenX + sx * S - offsetX, top = screenY + sy * S - offsetY;
  draw_cell_box((float)left, (float)top, (float)(left + sw * S), (float)(top + sh * S));
}

void levelDrawCallback(int offsetX, int offsetY, int screenX, int screenY, int viewWidth,
                       int viewHeight, int layer) {
  const ShellWidgets& w = shell().widgets;
  const ShellFlags& f = shell().flags;
  if (!w.levelEditor) return;
  A_Leveleditor& map = *w.levelEditor;
  const int scale = shell().view.scale;
  const int S = shell().view.tileSize * scale;
  if (S <= 0) return;
  const int mapH = map.getHeight();
  const int mapW = mapH > 0 ? map.getWidth() : 0;
  const int nLayers = map.getLayers();
  const int clipW = std::min(viewWidth, mapW * S - offsetX);
  const int clipH = std::min(viewHeight, mapH * S - offsetY);

  if (layer == -1 && f.draw_yellow_and_purple) {
    // Magenta over the whole view (the clip limits it), green over the map's
    // visible extent. The magenta goes only where the green will not cover
    // it, which looks the same and spares a fill of the whole view.
    const float left = (float)screenX, top = (float)screenY;
    const float right = (float)(screenX + viewWidth * scale);
    const float bottom = (float)(screenY + viewHeight * scale);
    const ALLEGRO_COLOR magenta = al_map_rgb(255, 0, 255);
    if (clipW > 0 && clipH > 0) {
      const float mapRight = (float)(screenX + clipW), mapBottom = (float)(screenY + clipH);
      al_draw_filled_rectangle(mapRight, top, right, bottom, magenta);
      al_draw_filled_rectangle(left, mapBottom, mapRight, bottom, magenta);
      al_draw_filled_rectangle(left, top, mapRight, mapBottom, al_map_rgb(0, 255, 0));
    } else {
      al_draw_filled_rectangle(left, top, right, bottom, magenta);
    }
  }

  int firstLayer = 0, endLayer = nLayers;
  if (layer != -1) {
    firstLayer = layer;
    endLayer = (layer >= 0 && layer < nLayers) ? layer + 1 : layer;
  }
  const CellWindow cells =
      visible_cells(offsetX, offsetY, screenX, screenY, viewWidth, viewHeight, S, mapW, mapH);
  map.drawTiles(CellBlock{cells.col0, cells.row0, cells.cols, cells.rows, cells.x0, cells.y0},
                firstLayer, endLayer, layer == -1 && f.draw_yellow_and_purple);
  draw_markers(map, cells, firstLayer, endLayer);

  if (f.mouse_x >= 0 && f.mouse_y >= 0 && f.draw_yellow_and_purple) {
    int ax = 0, ay = 0;
    loom::determineAbsolutePosition(w.levelEditor, &ax, &ay);
    const int x0 = f.mouse_x - f.mouse_x % S - offsetX + ax;
    const int y0 = f.mouse_y - f.mouse_y % S - offsetY + ay;
    draw_cell_box((float)x0, (float)y0, (float)(x0 + S), (float)(y0 + S));
  }

  const ALLEGRO_COLOR cyan = al_map_rgb(0, 255, 255);
  for (const A_Leveleditor::Group& g : map.getGroups()) {
    const long long x1 = screenX + (long long)g.x * S - offsetX;
    const long long y1 = screenY + (long long)g.y * S - offsetY;
    const long long x2 = screenX + ((long long)g.x + g.width) * S - offsetX;
    const long long y2 = screenY + ((long long)g.y + g.height) * S - offsetY;
    al_draw_rectangle((float)x1, (float)y1, (float)x2, (float)y2, cyan, (float)scale);
  }

  draw_selection_outline(map, offsetX, offsetY, screenX, screenY, clipW, clipH, S);
}

void get_ss(int* w, int* h) {
  const int t = std::max(shell().view.tileSize, 1);
  *w = std::min(sheet0TilesPerRow(shell().view), 256) * t * shell().view.scale;
  *h = std::min(sheet0TilesPerColumn(shell().view), 256) * t * shell().view.scale;
}

int get_solids_layer(int layer) {
  return (shell().widgets.levelEditor && shell().widgets.levelEditor->solids_per_layer()) ? layer
                                                                                          : 0;
}

void update_palette_scroll_size() {
  if (shell().view.tileSheets.empty() || !shell().widgets.tileScrollpane) return;
  int w = 0, h = 0;
  get_ss(&w, &h);
  shell().widgets.tileScrollpane->setScrollSize(w, h);
}
