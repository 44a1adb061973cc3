/*
 * Keeps the map's tiles drawn in square bitmaps, the chunks, and shows a window of the map by
 * copying from them. A frame runs through draw(): sync() compares the document with what the last
 * frame saw and adds differing cells to the chunks' dirty lists, rebuild() redraws dirty cells,
 * and the chunks are copied to the target. What has no bitmap, or no time left in the budget, is
 * drawn directly by draw_map_tiles(). cellsChanged() and invalidateAll() only leave notes that the
 * next sync() uses up.
 */
#include "view/tile_cache.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isEmpty(const CellRect& r) { return r.cols <= 0 || r.rows <= 0; }

// Rectangles are half open, so columns 0 to 3 and columns 4 to 7 share nothing and give the empty
// rectangle.
CellRect intersect(const CellRect& a, const CellRect& b) {
  const int c0 = std::max(a.col, b.col), r0 = std::max(a.row, b.row);
  const int c1 = std::min(a.col + a.cols, b.col + b.cols);
  const int r1 = std::min(a.row + a.rows, b.row + b.rows);
  if (c1 <= c0 || r1 <= r0) return CellRect{};
  return CellRect{c0, r0, c1 - c0, r1 - r0};
}

// An empty rectangle is passed over, since its corner would otherwise stretch the result: an empty
// one at (0, 0) united with the single cell (5, 5) stays that one cell. This lets pending_ and
// collapse() start from nothing.
CellRect unite(const CellRect& a, const CellRect& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  const int c0 = std::min(a.col, b.col), r0 = std::min(a.row, b.row);
  const int c1 = std::max(a.col + a.cols, b.col + b.cols);
  const int r1 = std::max(a.row + a.rows, b.row + b.rows);
  return CellRect{c0, r0, c1 - c0, r1 - r0};
}

// Adds to `out` the cells of `dirty` that are not in `done`, as at most four
// rectangles: the bands above and below `done`, and left and right of it.
void subtract(const CellRect& dirty, const CellRect& done, std::vector<CellRect>& out) {
  const CellRect d = intersect(dirty, done);
  if (isEmpty(d)) {
    out.push_back(dirty);
    return;
  }
  const int dc1 = dirty.col + dirty.cols, dr1 = dirty.row + dirty.rows;
  const int c1 = d.col + d.cols, r1 = d.row + d.rows;
  // With dirty columns and rows 0 to 9 and done columns 2 to 5, rows 3 to 7, the pieces are 10 x 3
  // above, 10 x 2 below, 2 x 5 left and 4 x 5 right: 80 cells, the 100 less the 20 done. The side
  // pieces span only the rows of the overlap, so no cell is listed twice.
  const CellRect pieces[] = {{dirty.col, dirty.row, dirty.cols, d.row - dirty.row},
                             {dirty.col, r1, dirty.cols, dr1 - r1},
                             {dirty.col, d.row, d.col - dirty.col, d.rows},
                             {c1, d.row, dc1 - c1, d.rows}};
  for (const CellRect& piece : pieces)
    if (!isEmpty(piece)) out.push_back(piece);
}

bool contains(const CellRect& outer, const CellRect& inner) {
  return inner.col >= outer.col && inner.row >= outer.row &&
         inner.col + inner.cols <= outer.col + outer.cols &&
         inner.row + inner.rows <= outer.row + outer.rows;
}

// Keeps at most a few rectangles apart: many small reports are redrawn as the
// rectangle that holds them.
void collapse(std::vector<CellRect>& dirty) {
  // The union may take in clean cells; that costs extra drawing but leaves the picture the same.
  if (dirty.size() <= TileCache::MAX_DIRTY_RECTS) return;
  CellRect all;
  for (const CellRect& d : dirty) all = unite(all, d);
  dirty.assign(1, all);
}

// Keeps the list free of nested rectangles: one already covered is not added, and those the new
// one covers are removed. Rectangles that overlap only in part both stay.
void addDirty(std::vector<CellRect>& dirty, const CellRect& rect) {
  if (isEmpty(rect)) return;
  for (const CellRect& d : dirty)
    if (contains(d, rect)) return;
  dirty.erase(std::remove_if(dirty.begin(), dirty.end(),
                             [&](const CellRect& d) { return contains(rect, d); }),
              dirty.end());
  dirty.push_back(rect);
  collapse(dirty);
}

bool touches(const std::vector<CellRect>& rects, const CellRect& area) {
  for (const CellRect& r : rects)
    if (!isEmpty(intersect(r, area))) return true;
  return false;
}

// Rows are compared by sharesRow() alone, not cell by cell. A false result costs no more than a
// redraw of the clipboard's cells.
bool sameClipboard(const MapDocument::Grid& a, const MapDocument::Grid& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!a.sharesRow(i, b)) return false;
  return true;
}

}  // namespace

// Covers what decides the chunks' pixels apart from the cells and the floating clipboard. Sheets
// are compared as pointers, so a new bitmap at an old address is told apart only by
// sheetsGeneration.
bool TileCache::Look::operator==(const Look& o) const {
  return tileSize == o.tileSize && scale == o.scale && layers == o.layers && width == o.width &&
         height == o.height && sheetsGeneration == o.sheetsGeneration && sheets == o.sheets &&
         visibility == o.visibility && opacity == o.opacity && reach == o.reach;
}

TileCache::~TileCache() { clear(); }

void TileCache::clear() {
  dropChunks();
  look_ = Look{};  // the next frame lays the chunks out again
  everything_ = true;
}

// Every bitmap goes through release() before the list is emptied, so that bytes_ stays right. With
// cellPixels_ at 0 the next layout() for a real cell size works out chunkCells_ again.
void TileCache::dropChunks() {
  for (Chunk& c : chunks_) release(c);
  chunks_.clear();
  chunksX_ = chunksY_ = 0;
  cellPixels_ = 0;
}

void TileCache::release(Chunk& chunk) {
  if (!chunk.bmp) return;
  // The size has to be read before the bitmap is destroyed. It equals what allocate() added, as
  // chunks are created at full edge length.
  bytes_ -= (size_t)al_get_bitmap_width(chunk.bmp) * (size_t)al_get_bitmap_height(chunk.bmp) * 4;
  al_destroy_bitmap(chunk.bmp);
  chunk.bmp = nullptr;
  chunk.dirty.clear();
}

// Reports between two frames grow into one box: cells (1, 1) and (8, 9) give 8 columns by 9 rows.
// The box may be generous because diffRows() looks for the real changes inside it.
void TileCache::cellsChanged(const CellRect& rect) { pending_ = unite(pending_, rect); }

void TileCache::invalidateAll() { everything_ = true; }

// The cells of a chunk that exist on the map: with C = 16 and a map 40 columns wide, chunk column
// 2 holds columns 32 to 39. The size comes from look_, so look_ must already describe the map
// being drawn.
CellRect TileCache::chunkCells(int cx, int cy) const {
  const int C = chunkCells_;
  return intersect(CellRect{cx * C, cy * C, C, C}, CellRect{0, 0, look_.width, look_.height});
}

void TileCache::layout(int width, int height, int cellPixels) {
  if (cellPixels != cellPixels_) {
    dropChunks();
    cellPixels_ = cellPixels;
    // Whole cells along a chunk's edge, rounded down; a cell larger than CHUNK_PIXELS gets a chunk
    // of its own.
    chunkCells_ = std::max(1, CHUNK_PIXELS / std::max(cellPixels, 1));
  }
  const int C = chunkCells_;
  // Rounded up so that a partly filled chunk counts: 33 columns at C = 16 need (33 + 15) / 16 = 3
  // chunks.
  const int nx = (width + C - 1) / C, ny = (height + C - 1) / C;
  if (nx == chunksX_ && ny == chunksY_) return;
  // A chunk keeps its place in the grid though its index in the list changes with nx. Swapping
  // hands the bitmap over without a copy, and chunks outside the new grid are released so that
  // their bytes are no longer counted.
  std::vector<Chunk> next((size_t)nx * (size_t)ny);
  for (int cy = 0; cy < chunksY_; cy++)
    for (int cx = 0; cx < chunksX_; cx++) {
      Chunk& old = chunkAt(cx, cy);
      if (cx < nx && cy < ny)
        std::swap(next[(size_t)cy * (size_t)nx + (size_t)cx], old);
      else
        release(old);
    }
  chunks_ = std::move(next);
  chunksX_ = nx;
  chunksY_ = ny;
}

// Clips to look_'s size and indexes the chunk grid, so both must agree when this is called.
void TileCache::markDirty(const CellRect& rect) {
  // A cell's tiles may cover cells around it.
  const TileReach& k = look_.reach;
  const CellRect grown{rect.col - k.left, rect.row - k.up, rect.cols + k.left + k.right,
                       rect.rows + k.up + k.down};
  const CellRect r = intersect(grown, CellRect{0, 0, look_.width, look_.height});
  if (isEmpty(r)) return;
  const int C = chunkCells_;
  // The last cell, not the end, is divided: columns 0 to 15 at C = 16 end in chunk 15 / 16 = 0 and
  // leave chunk 1 alone.
  for (int cy = r.row / C; cy <= (r.row + r.rows - 1) / C; cy++)
    for (int cx = r.col / C; cx <= (r.col + r.cols - 1) / C; cx++) {
      Chunk& chunk = chunkAt(cx, cy);
      // A chunk without a bitmap needs no entry, because it is marked dirty as a whole once it
      // gets one.
      if (chunk.bmp) addDirty(chunk.dirty, intersect(r, chunkCells(cx, cy)));
    }
}

// Finds the cells of `rect` that differ from shown_, the grid as of the last frame. Rows still
// shared with shown_ are skipped without reading their cells; in the others the span from the
// first to the last differing column is marked.
void TileCache::diffRows(const MapDocument& doc, const CellRect& rect) {
  const MapDocument::Grid& grid = doc.grid();
  const CellRect r = intersect(rect, CellRect{0, 0, look_.width, look_.height});
  if (isEmpty(r)) return;
  const size_t layers = (size_t)look_.layers;
  std::vector<size_t> shownLayers;
  for (size_t l = 0; l < layers; l++)
    if (look_.visibility[l]) shownLayers.push_back(l);
  for (int row = r.row; row < r.row + r.rows; row++) {
    const bool known = (size_t)row < shown_.size();
    if (known && grid.sharesRow((size_t)row, shown_)) continue;
    const MapDocument::Row& now = grid[(size_t)row];
    const MapDocument::Row* before = known ? &shown_[(size_t)row] : nullptr;
    // Tiles are addressed as col * layers + layer, so rows with different layer counts would not
    // line up and are taken as changed throughout.
    const bool comparable = before && before->layers() == layers && now.layers() == layers;
    int first = -1, last = -1;
    for (int col = r.col; col < r.col + r.cols; col++) {
      bool differs = !comparable || (size_t)col >= before->size();
      if (!differs) {
        const MapDocument::Tile* a = now.data() + (size_t)col * layers;
        const MapDocument::Tile* b = before->data() + (size_t)col * layers;
        // Tiles on hidden layers are not drawn, so a difference there calls for no redraw.
        for (size_t l : shownLayers)
          if (a[l].number != b[l].number || a[l].sheet != b[l].sheet || a[l].flip != b[l].flip) {
            differs = true;
            break;
          }
      }
      if (!differs) continue;
      if (first < 0) first = col;
      last = col;
    }
    // Differences in columns 3 and 9 mark the seven cells 3 to 9, one rectangle for the row.
    if (first >= 0) markDirty(CellRect{first, row, last - first + 1, 1});
  }
}

// Marks, row by row, the span of cells holding a tile on `layer`. sync() calls it only when the
// map's size is unchanged, so look_.height, still the last frame's, fits the grid.
void TileCache::cellsWithTiles(const MapDocument& doc, int layer) {
  const MapDocument::Grid& grid = doc.grid();
  for (int row = 0; row < look_.height; row++) {
    const MapDocument::Row& cells = grid[(size_t)row];
    const size_t layers = cells.layers();
    if ((size_t)layer >= layers) continue;
    int first = -1, last = -1;
    for (int col = 0; col < (int)cells.size(); col++) {
      const MapDocument::Tile& t = cells.data()[(size_t)col * layers + (size_t)layer];
      if (t.number < 0 || t.sheet < 0) continue;
      if (first < 0) first = col;
      last = col;
    }
    if (first >= 0) markDirty(CellRect{first, row, last - first + 1, 1});
  }
}

// Brings the dirty lists up to date without drawing anything. The order matters: the look and the
// chunk grid first, then the floating clipboard, then the cells, because marking cells relies on a
// grid that fits the map.
void TileCache::sync(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                     unsigned sheetsGeneration, int tileSize, int scale) {
  Look look;
  look.tileSize = tileSize;
  look.scale = scale;
  look.layers = doc.getNumLayers();
  look.width = doc.getWidth();
  look.height = doc.getHeight();
  look.sheetsGeneration = sheetsGeneration;
  look.sheets = sheets;
  look.reach = tile_reach(doc, tileSize);
  look.visibility.resize((size_t)look.layers);
  for (int l = 0; l < look.layers; l++) look.visibility[(size_t)l] = doc.isVisible(l);
  for (const formats::LayerInfo& info : doc.layerInfo()) look.opacity.push_back(info.opacity);

  if (!(look == look_)) {
    // Width and height are left out here, and visibility in the next test. As the looks are known
    // to differ, at most one of the two can hold; if neither does, every chunk is redrawn.
    const bool onlySize = look.tileSize == look_.tileSize && look.scale == look_.scale &&
                          look.layers == look_.layers &&
                          look.sheetsGeneration == look_.sheetsGeneration &&
                          look.sheets == look_.sheets && look.visibility == look_.visibility &&
                          look.opacity == look_.opacity && look.reach == look_.reach;
    const bool onlyVisibility =
        look.tileSize == look_.tileSize && look.scale == look_.scale &&
        look.layers == look_.layers && look.width == look_.width && look.height == look_.height &&
        look.sheetsGeneration == look_.sheetsGeneration && look.sheets == look_.sheets &&
        look.opacity == look_.opacity && look.reach == look_.reach;
    // Rows or columns inserted or deleted: the chunks keep their place and
    // the cells that now show something else are found by comparing rows.
    if (onlySize) pending_ = CellRect{0, 0, look.width, look.height};
    // A layer shown or hidden: the cells that have a tile on it.
    if (onlyVisibility) {
      // Has to run before look_ is replaced, since the old visibility is needed to tell which
      // layers switched.
      for (int l = 0; l < look.layers; l++)
        if (look.visibility[(size_t)l] != look_.visibility[(size_t)l]) cellsWithTiles(doc, l);
      // cellsWithTiles() reads only the grid, so the clipboard's cells are marked separately.
      if (float_.floating) markDirty(CellRect{float_.col, float_.row, float_.cols, float_.rows});
    }
    if (!onlySize && !onlyVisibility) everything_ = true;
    look_ = std::move(look);
    layout(look_.width, look_.height, tileSize * scale);
  }
  sheets_ = sheets;
  tileSize_ = tileSize;
  scale_ = scale;

  // The floating clipboard covers cells of the map: where it was and where
  // it now is change when it moves, changes, or follows another layer.
  Float now;
  now.floating = doc.is_marquee_floating() && !doc.clipboard().empty();
  if (now.floating) {
    now.col = doc.floatCol();
    now.row = doc.floatRow();
    now.rows = (int)doc.clipboard().size();
    now.cols = (int)doc.clipboard()[0].size();
    now.clipboard = doc.clipboard();
    now.layer = doc.getCurrentLayer();
    // Whether the clipboard holds every layer shows in its cells' sizes; a
    // change of current layer matters only for a one-layer clipboard, so
    // both are part of what is compared.
    now.allLayers = now.cols > 0 && doc.clipboard()[0].layers() > 1;
  }
  const bool same =
      now.floating == float_.floating &&
      (!now.floating ||
       (now.col == float_.col && now.row == float_.row && now.cols == float_.cols &&
        now.rows == float_.rows && now.layer == float_.layer && now.allLayers == float_.allLayers &&
        sameClipboard(now.clipboard, float_.clipboard)));
  // Both places are marked: the cells left behind must show the map again, the new ones the
  // clipboard.
  if (!same) {
    if (float_.floating) markDirty(CellRect{float_.col, float_.row, float_.cols, float_.rows});
    if (now.floating) markDirty(CellRect{now.col, now.row, now.cols, now.rows});
    float_ = std::move(now);
  }

  if (everything_) {
    for (int cy = 0; cy < chunksY_; cy++)
      for (int cx = 0; cx < chunksX_; cx++) {
        Chunk& chunk = chunkAt(cx, cy);
        // The whole chunk replaces whatever its list held. pending_ can then be dropped, as its
        // cells are included.
        if (chunk.bmp) chunk.dirty.assign(1, chunkCells(cx, cy));
      }
    everything_ = false;
    pending_ = CellRect{};
  } else if (!isEmpty(pending_)) {
    diffRows(doc, pending_);
    pending_ = CellRect{};
  }
  // Must follow diffRows(), which compares against the old copy. Cells not yet redrawn are
  // remembered in the dirty lists, so shown_ may run ahead of the chunks. An edit to the cells has
  // to be reported before the next frame, because this line takes the grid over whether or not it
  // was compared.
  shown_ = doc.grid();
}

// Gives `chunk` a bitmap, first releasing chunks outside `keep`, the farthest from its centre
// first, until the new one fits into bound_. Returns false with no bitmap when nothing more can be
// released or creation fails. The new bitmap's content is undefined, so the caller marks the whole
// chunk dirty.
bool TileCache::allocate(Chunk& chunk, const CellRect& keep) {
  const int edge = chunkCells_ * cellPixels_;
  const size_t size = (size_t)edge * (size_t)edge * 4;
  const int C = chunkCells_;
  const double midX = keep.col + keep.cols / 2.0, midY = keep.row + keep.rows / 2.0;
  while (bytes_ + size > bound_) {
    Chunk* farthest = nullptr;
    double farthestDistance = -1;
    for (int cy = 0; cy < chunksY_; cy++)
      for (int cx = 0; cx < chunksX_; cx++) {
        Chunk& c = chunkAt(cx, cy);
        // Chunks that meet `keep` are spared, since the current frame may still copy from them.
        if (!c.bmp || &c == &chunk || !isEmpty(intersect(chunkCells(cx, cy), keep))) continue;
        const double dx = (cx + 0.5) * C - midX, dy = (cy + 0.5) * C - midY;
        const double distance = dx * dx + dy * dy;
        if (distance > farthestDistance) {
          farthestDistance = distance;
          farthest = &c;
        }
      }
    if (!farthest) return false;
    release(*farthest);
  }
  const int oldFlags = al_get_new_bitmap_flags();
  // Chunks are copied pixel for pixel: never filtered.
  al_set_new_bitmap_flags(oldFlags & ~(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR | ALLEGRO_MIPMAP));
  // Created at full size even at the map's edge, so a chunk can stay in use when the map grows.
  chunk.bmp = al_create_bitmap(edge, edge);
  al_set_new_bitmap_flags(oldFlags);
  if (!chunk.bmp) return false;
  // Counted only once the bitmap exists, so a failed creation leaves the total right.
  bytes_ += size;
  peakBytes_ = std::max(peakBytes_, bytes_);
  return true;
}

// Redraws the dirty cells that lie within `limit` and keeps the rest dirty. It leaves the chunk as
// the target bitmap, so the caller has to set its own target again.
void TileCache::rebuild(const MapDocument& doc, int cx, int cy, const CellRect& limit) {
  Chunk& chunk = chunkAt(cx, cy);
  const int S = cellPixels_, C = chunkCells_;
  const CellRect cells = chunkCells(cx, cy);
  std::vector<CellRect> left;
  for (const CellRect& dirty : chunk.dirty) {
    // A dirty rectangle may reach past a map that has since lost rows or
    // columns.
    const CellRect d = intersect(dirty, cells);
    const CellRect region = intersect(d, limit);
    if (isEmpty(region)) {
      if (!isEmpty(d)) left.push_back(d);
      continue;
    }
    // Pixel position inside the chunk: with C = 16 and S = 32, column 35 in chunk column 2 starts
    // at (35 - 32) * 32 = 96.
    const int x = (region.col - cx * C) * S, y = (region.row - cy * C) * S;
    al_set_target_bitmap(chunk.bmp);
    // Clearing obeys the clip, so neighbouring cells that are still valid survive. Without the
    // clearing, translucent tiles would blend over their old picture.
    al_set_clipping_rectangle(x, y, region.cols * S, region.rows * S);
    al_clear_to_color(al_map_rgb(0, 255, 0));
    draw_map_tiles(doc, sheets_, tileSize_, scale_,
                   CellBlock{region.col, region.row, region.cols, region.rows, x, y}, 0,
                   look_.layers);
    al_reset_clipping_rectangle();
    subtract(d, region, left);
    stats_.cellsRedrawn += (long)region.cols * region.rows;
  }
  // The joined rectangle may include cells just drawn; they are then drawn once more later.
  collapse(left);
  chunk.dirty = std::move(left);
  // The renderer may queue the drawing and do it later, when the chunk is
  // first copied; reading a pixel back waits for it here, so that the frame's
  // budget measures what the drawing really cost.
  ALLEGRO_LOCKED_REGION* done =
      al_lock_bitmap_region(chunk.bmp, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  if (done) al_unlock_bitmap(chunk.bmp);
}

// Shows the cells of `window`, which must lie inside the map, in three steps: bring chunks up to
// date while the budget lasts, copy the usable ones, draw the others directly. Time left over
// prepares chunks nearby.
void TileCache::draw(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
                     unsigned sheetsGeneration, int tileSize, int scale, const CellBlock& window) {
  stats_ = FrameStats{};
  frame_++;
  const int S = tileSize * scale;
  if (S <= 0 || window.cols <= 0 || window.rows <= 0) return;
  sync(doc, sheets, sheetsGeneration, tileSize, scale);
  const double start = al_get_time();
  // A negative budget means no limit. The clock starts after sync(), whose cost is therefore not
  // counted.
  auto inBudget = [&] { return budget_ < 0 || al_get_time() - start < budget_; };

  const int C = chunkCells_;
  const CellRect seen{window.col, window.row, window.cols, window.rows};
  const int cx0 = window.col / C, cx1 = (window.col + window.cols - 1) / C;
  const int cy0 = window.row / C, cy1 = (window.row + window.rows - 1) / C;
  // The window widened to whole chunks, which protects every chunk this frame shows from being
  // released by allocate().
  const CellRect keep{cx0 * C, cy0 * C, (cx1 - cx0 + 1) * C, (cy1 - cy0 + 1) * C};
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  std::vector<uint8_t> direct((size_t)(cx1 - cx0 + 1) * (size_t)(cy1 - cy0 + 1), 0);
  size_t i = 0;
  for (int cy = cy0; cy <= cy1; cy++)
    for (int cx = cx0; cx <= cx1; cx++, i++) {
      Chunk& chunk = chunkAt(cx, cy);
      chunk.lastUsed = frame_;
      if (!chunk.bmp && inBudget()) {
        if (allocate(chunk, keep)) chunk.dirty.assign(1, chunkCells(cx, cy));
      }
      if (!chunk.bmp) {
        direct[i] = 1;
        continue;
      }
      // Dirty cells outside the window do not stop the copy; they wait in the list until they are
      // seen or there is time to spare.
      if (!touches(chunk.dirty, seen)) continue;
      if (inBudget()) {
        rebuild(doc, cx, cy, seen);
        al_set_target_bitmap(target);
      } else {
        // The bitmap exists but is out of date within the window, so it must not be copied.
        direct[i] = 1;
      }
    }

  // Rebuilding is finished by now because the target bitmap must not be changed while drawing is
  // held. Direct drawing waits until after the hold, since draw_map_tiles() handles holding and
  // clipping itself.
  al_hold_bitmap_drawing(true);
  i = 0;
  for (int cy = cy0; cy <= cy1; cy++)
    for (int cx = cx0; cx <= cx1; cx++, i++) {
      if (direct[i]) continue;
      const CellRect part = intersect(chunkCells(cx, cy), seen);
      // With S = 32, C = 16 and a window starting at column 10, chunk column 1 is copied from its
      // x = 0 to window.x + (16 - 10) * 32, 192 pixels into the window.
      al_draw_bitmap_region(chunkAt(cx, cy).bmp, (float)((part.col - cx * C) * S),
                            (float)((part.row - cy * C) * S), (float)(part.cols * S),
                            (float)(part.rows * S), (float)(window.x + (part.col - window.col) * S),
                            (float)(window.y + (part.row - window.row) * S), 0);
      stats_.chunksCopied++;
    }
  al_hold_bitmap_drawing(false);
  i = 0;
  for (int cy = cy0; cy <= cy1; cy++)
    for (int cx = cx0; cx <= cx1; cx++, i++) {
      if (!direct[i]) continue;
      const CellRect part = intersect(chunkCells(cx, cy), seen);
      const CellBlock block{part.col,
                            part.row,
                            part.cols,
                            part.rows,
                            window.x + (part.col - window.col) * S,
                            window.y + (part.row - window.row) * S};
      draw_map_tiles(doc, sheets, tileSize, scale, block, 0, look_.layers);
      stats_.chunksDirect++;
    }

  // A frame that had to draw cells of the view prepares nothing more: its
  // cost stays that of what it shows. Otherwise what is left of the budget
  // prepares the chunks around the view, a band of rows at a time so that
  // one chunk cannot overrun the budget by much; while the view moves, only
  // those on the side it moves towards.
  const int moveX = window.col - lastWindow_.col, moveY = window.row - lastWindow_.row;
  // Stored before the early return, so that the next frame measures its movement from this one.
  lastWindow_ = seen;
  if (stats_.cellsRedrawn > 0 || std::find(direct.begin(), direct.end(), 1) != direct.end()) return;
  auto ahead = [&](int cx, int cy) {
    // A resting view accepts the visible chunks too, which finishes their dirty cells outside the
    // window. In a diagonal move, being ahead on either axis is enough.
    if (moveX == 0 && moveY == 0) return true;
    return (moveX > 0 && cx > cx1) || (moveX < 0 && cx < cx0) || (moveY > 0 && cy > cy1) ||
           (moveY < 0 && cy < cy0);
  };
  for (int cy = std::max(cy0 - 1, 0); cy <= std::min(cy1 + 1, chunksY_ - 1) && inBudget(); cy++)
    for (int cx = std::max(cx0 - 1, 0); cx <= std::min(cx1 + 1, chunksX_ - 1) && inBudget(); cx++) {
      if (!ahead(cx, cy)) continue;
      Chunk& chunk = chunkAt(cx, cy);
      if (!chunk.bmp) {
        if (!allocate(chunk, keep)) continue;
        chunk.dirty.assign(1, chunkCells(cx, cy));
      }
      while (!chunk.dirty.empty() && inBudget()) {
        const CellRect d = chunk.dirty.front();
        // Takes the top rows of the first dirty rectangle: with C = 16 a band is two rows, so a
        // wholly dirty chunk takes eight passes, with the budget checked before each. At least one
        // row is taken, otherwise small chunks would make no progress.
        rebuild(doc, cx, cy, CellRect{d.col, d.row, d.cols, std::max(1, C / 8)});
      }
      // rebuild() may have left the chunk as the target, so the caller's is set again.
      al_set_target_bitmap(target);
    }
}
