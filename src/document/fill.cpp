// Flood fill and magic wand. Both spread through one flood routine: an
// explicit LIFO of points (no recursion, so a region as large as the map needs
// no deep call stack) and one neighbour rule (left, right, below, above). The
// fill remembers the cells it processed in a mark array of its own run; the
// wand uses the selection itself as its mark. Cells are compared on the
// current layer or, for the right button, on the highest visible tile.
#include <algorithm>

#include "document/map_document.h"
#include "document/tool.h"

namespace {

using CellPos = MapDocument::CellPos;

// Pushes the neighbours of (col, row) that lie inside the cols x rows map
// and that `wanted` accepts, in the order left, right, below, above (so the
// cell above is processed next).
template <typename Wanted>
void pushNeighbours(int col, int row, int cols, int rows, MapDocument::FloodRun& run,
                    Wanted wanted) {
  const int around[4][2] = {{col - 1, row}, {col + 1, row}, {col, row + 1}, {col, row - 1}};
  for (const auto& n : around) {
    if (n[0] < 0 || n[1] < 0 || n[0] >= cols || n[1] >= rows) continue;
    if (wanted(n[0], n[1])) run.points.push_back(CellPos{n[0], n[1]});
  }
}

// The flood routine: seeds the run with (col, row) and calls `step` for every
// point popped until the run is empty.
template <typename Step>
void flood(MapDocument::FloodRun& run, int col, int row, Step step) {
  run.points.push_back(CellPos{col, row});
  while (!run.points.empty()) {
    const CellPos p = run.points.back();
    run.points.pop_back();
    step(p.col, p.row);
  }
}

// Offset of `v` inside a block of `size` laid from `start`, never negative.
int patternOffset(int v, int start, int size) {
  int r = (v - start) % size;
  return r < 0 ? r + size : r;
}

}  // namespace

// The tiles of `pattern` laid from its top-left: for each offset (ox, oy) of
// the block the tile with its flip, and whether it may be written (not a hole,
// inside its sheet's grid and not fully transparent).
void MapDocument::buildPattern(FloodRun& run, const Brush& pattern) const {
  const int w = pattern.width(), h = pattern.height();
  run.patternWidth = w;
  run.patternHeight = h;
  run.pattern.assign((size_t)w * (size_t)h, Tile());
  run.patternAllowed.assign(run.pattern.size(), 0);
  for (int oy = 0; oy < h; oy++) {
    for (int ox = 0; ox < w; ox++) {
      const BrushCell& cell = pattern.at(ox, oy);
      const size_t i = (size_t)oy * (size_t)w + (size_t)ox;
      if (cell.hole()) continue;
      const int sheetCols = sheetColumns(cell.sheet), sheetRows = this->sheetRows(cell.sheet);
      const int tx = cell.sheetX, ty = cell.sheetY;
      Tile& t = run.pattern[i];
      t.number = (int16_t)cell.number;
      t.sheet = (int16_t)cell.sheet;
      t.sheetX = (uint8_t)tx;
      t.sheetY = (uint8_t)ty;
      t.flip = cell.flip;
      run.patternAllowed[i] =
          tx >= 0 && tx < sheetCols && ty >= 0 && ty < sheetRows && paintable(tx, ty, cell.sheet);
    }
  }
}

const MapDocument::Tile* MapDocument::patternTile(const FloodRun& run, int col, int row,
                                                  int startCol, int startRow) const {
  if (run.pattern.empty()) return nullptr;
  // One tile needs no remainders: a fill of a large region asks for every
  // cell.
  const size_t i =
      run.pattern.size() == 1
          ? 0
          : (size_t)patternOffset(row, startRow, run.patternHeight) * (size_t)run.patternWidth +
                (size_t)patternOffset(col, startCol, run.patternWidth);
  return i < run.pattern.size() && run.patternAllowed[i] ? &run.pattern[i] : nullptr;
}

bool MapDocument::putPatternTile(const FloodRun& run, int col, int row, int layer, int startCol,
                                 int startRow) {
  const Tile* t = patternTile(run, col, row, startCol, startRow);
  if (!t) return false;
  putTile(col, row, layer, t->number, t->sheet, t->sheetX, t->sheetY, t->flip);
  return true;
}

int MapDocument::referenceLayer(int col, int row, int layer, int N, bool visible) const {
  if (!visible) return layer;
  for (int l = numLayers - 1; l >= 0; l--) {
    const Tile& t = at(col, row, l);
    if (layerInfo_[(size_t)l].visible && t.number >= 0 && t.sheet >= 0) return l;
  }
  return N < 0 ? 0 : -1;
}

bool MapDocument::floodMatches(int col, int row, int layer, int N, int H, int F,
                               bool visible) const {
  const int L = referenceLayer(col, row, layer, N, visible);
  if (L < 0) return false;
  const Tile& t = at(col, row, L);
  return t.number == N && t.sheet == H && t.flip == F;
}

int MapDocument::targetLayer(int col, int row, bool visible) const {
  if (!visible) return currentLayer;
  for (int l = numLayers - 1; l >= 0; l--) {
    const Tile& t = at(col, row, l);
    if (layerInfo_[(size_t)l].visible && t.number >= 0 && t.sheet >= 0) return l;
  }
  return 0;
}

void MapDocument::fill(int startCol, int startRow, int layer, int N, int H, int F, bool visible,
                       bool clear, const Brush& pattern) {
  if (!clear && pattern.empty()) return;
  const int cols = getWidth(), rows = getHeight();
  FloodRun run;
  run.visited.assign((size_t)cols * (size_t)rows, 0);
  if (!clear) buildPattern(run, pattern);
  // The current-layer comparison reads the row's records directly: it runs
  // for every neighbour of every cell of the region.
  auto matches = [&](int c, int r) {
    if (visible) return floodMatches(c, r, layer, N, H, F, true);
    const Row& records = cells[(size_t)r];
    const Tile& t = records.data()[(size_t)c * records.layers() + (size_t)layer];
    return t.number == N && t.sheet == H && t.flip == F;
  };
  auto write = [&](int c, int r) {
    if (clear)
      putTile(c, r, layer, -1, -1, 255, 255);
    else if (!putPatternTile(run, c, r, layer, startCol, startRow))
      return;
    markChanged();
  };
  // The region is decided by the tiles as they were. A cell is marked when
  // it is pushed, so it enters the stack once; it matched when pushed and
  // only its own write can change that, so only the seed is compared again.
  // The cells written are the seed's connected region whatever the order.
  run.visited[(size_t)startRow * (size_t)cols + (size_t)startCol] = 1;
  const bool seedMatches = matches(startCol, startRow);
  flood(run, startCol, startRow, [&](int col, int row) {
    pushNeighbours(col, row, cols, rows, run, [&](int c, int r) {
      uint8_t& mark = run.visited[(size_t)r * (size_t)cols + (size_t)c];
      if (mark || !matches(c, r)) return false;
      mark = 1;
      return true;
    });
    if (seedMatches || col != startCol || row != startRow) write(col, row);
  });
}

void MapDocument::fill_non_contiguous(int startCol, int startRow, int layer, int N, int H, int F,
                                      bool visible, bool clear, const Brush& pattern) {
  if (!clear && pattern.empty()) return;
  FloodRun run;
  if (!clear) buildPattern(run, pattern);
  const int cols = getWidth(), rows = getHeight();
  for (int row = 0; row < rows; row++) {
    for (int col = 0; col < cols; col++) {
      if (!floodMatches(col, row, layer, N, H, F, visible)) continue;
      if (clear) {
        putTile(col, row, layer, -1, -1, 255, 255);
        markChanged();
        continue;
      }
      if (putPatternTile(run, col, row, layer, startCol, startRow)) markChanged();
    }
  }
}

void MapDocument::magic(int, int, int layer, int col, int row, int N, int H, int F, FloodRun& run,
                        bool visible, bool subtract) {
  // The selection is the wand's mark: a cell is pushed while it still needs
  // changing.
  pushNeighbours(col, row, getWidth(), getHeight(), run, [&](int c, int r) {
    return isSelected(c, r) == subtract && floodMatches(c, r, layer, N, H, F, visible);
  });
  if (!floodMatches(col, row, layer, N, H, F, visible)) return;
  if (subtract) {
    setMark(col, row, false);
    return;
  }
  setMark(col, row, true);
  marquee.markMinX = std::min(marquee.markMinX, col);
  marquee.markMinY = std::min(marquee.markMinY, row);
  marquee.markMaxX = std::max(marquee.markMaxX, col);
  marquee.markMaxY = std::max(marquee.markMaxY, row);
}

void MapDocument::magic_non_contiguous(int, int, int layer, int N, int H, int F, bool visible,
                                       bool subtract) {
  const int cols = getWidth(), rows = getHeight();
  for (int row = 0; row < rows; row++) {
    for (int col = 0; col < cols; col++) {
      if (!floodMatches(col, row, layer, N, H, F, visible)) continue;
      if (subtract) {
        setMark(col, row, false);
        continue;
      }
      setMark(col, row, true);
      marquee.markMinX = std::min(marquee.markMinX, col);
      marquee.markMinY = std::min(marquee.markMinY, row);
      marquee.markMaxX = std::max(marquee.markMaxX, col);
      marquee.markMaxY = std::max(marquee.markMaxY, row);
    }
  }
}

void MapDocument::runFill(int fillTool, int col, int row, int layer, const Brush& pattern,
                          Modifiers mods) {
  const bool visible = fillTool == TOOL_FILL_VISIBLE;
  const bool clear = mods.alt();
  const Tile& target = at(col, row, visible ? targetLayer(col, row, true) : layer);
  const int N = target.number, H = target.sheet, F = target.flip;
  if (mods.ctrl()) {
    fill_non_contiguous(col, row, layer, N, H, F, visible, clear, pattern);
  } else {
    fill(col, row, layer, N, H, F, visible, clear, pattern);
  }
  listener_->cellsChanged(CellRect{0, 0, getWidth(), getHeight()}, layer);
}

void MapDocument::wandPress(int col, int row, bool wandRight, Modifiers mods) {
  const bool shift = mods.shift();
  const bool alt = mods.alt();
  const bool selecting = marquee.marqueeMarked || marquee.marqueeFloating;
  bool add = false, subtract = false;
  if (selecting && (shift || alt)) {
    add = shift;
    subtract = !shift;
    if (marquee.marqueeFloating)
      marquee_float_to_selection();
    else
      push_undo(true);
  } else {
    push_undo(true);
    listener_->selectionStarted();
    selectNone();
  }
  const Tile& target = at(col, row, targetLayer(col, row, wandRight));
  const int H = target.sheet, N = H < 0 ? -1 : target.number, F = H < 0 ? 0 : target.flip;
  if (!add && !subtract) {
    marquee.markMinX = marquee.markMaxX = col;
    marquee.markMinY = marquee.markMaxY = row;
  } else if (add) {
    marquee.markMinX = std::min(marquee.markMinX, col);
    marquee.markMinY = std::min(marquee.markMinY, row);
    marquee.markMaxX = std::max(marquee.markMaxX, col);
    marquee.markMaxY = std::max(marquee.markMaxY, row);
  }
  if (mods.ctrl()) {
    magic_non_contiguous(col, row, currentLayer, N, H, F, wandRight, subtract);
  } else {
    FloodRun run;
    flood(run, col, row, [&](int c, int r) {
      magic(col, row, currentLayer, c, r, N, H, F, run, wandRight, subtract);
    });
  }
  // Cells removed anywhere in the box shrink it (not only the pressed one).
  if (subtract) boundsFromCounters();
  selectionMenus();
  buttonHeld = true;
  marquee.marqueeMarked = true;
}
