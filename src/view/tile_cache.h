// A cache of drawn chunks of the map view: square blocks of cells holding the
// green map background and the tiles of every visible layer exactly as the
// map view draws them, so that a frame copies a few bitmaps instead of
// drawing every tile of every layer. The per-frame overlays (markers, pointer
// box, groups, selection outline) are drawn over it by the map painter.
//
// What a chunk shows depends on the cells' tile numbers and sheets, the
// floating clipboard, the layers' visibility and opacity, the tile sheets, the tile size
// and the scale. The cache is told which cells changed (the document's
// reports, narrowed by comparing the rows with the ones it last drew, which
// share storage with the map until written), compares the rest of that state
// before each frame, and redraws only the changed cells of a chunk.
//
// Chunks are rebuilt lazily: the visible ones first, within a time budget per
// frame; a visible chunk left dirty when the budget runs out is drawn
// directly that frame, so every frame shows the map as it is. A frame that
// drew nothing new spends what is left of the budget preparing the chunks next
// to the view (only ahead of it while it moves). The chunks'
// pixels never exceed the memory bound: the chunks farthest from the view go
// first, and a view that needs more than the bound draws the rest directly.
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>

#include <cstddef>
#include <vector>

#include "document/document_listener.h"
#include "document/map_document.h"
#include "view/map_tiles.h"

class TileCache {
 public:
  // 128 MB of chunk pixels.
  static constexpr size_t DEFAULT_MEMORY_BOUND = (size_t)128 << 20;
  // The target edge of a chunk in display pixels (a chunk is at least one
  // cell).
  static constexpr int CHUNK_PIXELS = 256;
  // Seconds a frame may spend redrawing chunks by default.
  static constexpr double DEFAULT_TIME_BUDGET = 0.008;
  // Dirty rectangles a chunk keeps apart before they are merged into one.
  static constexpr size_t MAX_DIRTY_RECTS = 8;

  TileCache() = default;
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;
  ~TileCache();

  // Cells inside `rect` may show something new.
  void cellsChanged(const CellRect& rect);
  // Forgets every chunk's pixels (they are redrawn when next shown).
  void invalidateAll();
  // Lets go of every chunk bitmap.
  void clear();

  // Draws the tiles of every layer of the cells of `window` (inside the map)
  // onto a target where those cells show the green map background, giving
  // exactly the pixels draw_map_tiles gives there.
  void draw(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
            unsigned sheetsGeneration, int tileSize, int scale, const CellBlock& window);

  // Seconds a frame may spend redrawing chunks; visible chunks not rebuilt
  // within it are drawn directly. Negative: no limit.
  void setTimeBudget(double seconds) { budget_ = seconds; }
  void setMemoryBound(size_t bytes) { bound_ = bytes; }
  size_t memoryBound() const { return bound_; }
  // Bytes of chunk pixels held now and at most so far.
  size_t bytes() const { return bytes_; }
  size_t peakBytes() const { return peakBytes_; }
  // Edge of a chunk in cells at the present cell size.
  int chunkCells() const { return chunkCells_; }
  // What the last frame did: chunk cells redrawn, visible chunks drawn
  // directly, chunks copied.
  struct FrameStats {
    long cellsRedrawn = 0;
    int chunksDirect = 0;
    int chunksCopied = 0;
  };
  const FrameStats& lastFrame() const { return stats_; }

 private:
  struct Chunk {
    ALLEGRO_BITMAP* bmp = nullptr;
    std::vector<CellRect> dirty;  // cells of the chunk (map coordinates) to redraw
    unsigned long lastUsed = 0;
  };
  // Everything other than the cells that a chunk's pixels depend on.
  struct Look {
    int tileSize = 0, scale = 0, layers = 0, width = 0, height = 0;
    unsigned sheetsGeneration = 0;
    std::vector<ALLEGRO_BITMAP*> sheets;
    std::vector<bool> visibility;
    std::vector<double> opacity;
    TileReach reach;  // how far the tiles reach beyond their cells
    bool operator==(const Look& o) const;
  };
  // The floating clipboard as the cells show it.
  struct Float {
    bool floating = false;
    int col = 0, row = 0, cols = 0, rows = 0;
    bool allLayers = false;
    int layer = 0;
    MapDocument::Grid clipboard;
  };

  void sync(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets,
            unsigned sheetsGeneration, int tileSize, int scale);
  void markDirty(const CellRect& rect);
  // The changed cells of `rect` between the rows last drawn and the map.
  void diffRows(const MapDocument& doc, const CellRect& rect);
  void layout(int width, int height, int cellPixels);
  // Marks the cells of the map that have a tile on `layer` (look_ is the
  // map's).
  void cellsWithTiles(const MapDocument& doc, int layer);
  void dropChunks();
  Chunk& chunkAt(int cx, int cy) { return chunks_[(size_t)cy * (size_t)chunksX_ + (size_t)cx]; }
  CellRect chunkCells(int cx, int cy) const;
  // Gives the chunk its bitmap, freeing far chunks if the bound needs it;
  // false when the bound leaves no room.
  bool allocate(Chunk& chunk, const CellRect& keep);
  void release(Chunk& chunk);
  // Redraws the dirty cells of the chunk at (cx, cy) inside `limit`.
  void rebuild(const MapDocument& doc, int cx, int cy, const CellRect& limit);

  std::vector<Chunk> chunks_;
  int chunksX_ = 0, chunksY_ = 0, chunkCells_ = 1, cellPixels_ = 0;
  Look look_;
  Float float_;
  MapDocument::Grid shown_;  // the rows the chunks were drawn from
  CellRect pending_;         // reported cells not yet compared with shown_
  bool everything_ = true;   // every chunk must be redrawn
  std::vector<ALLEGRO_BITMAP*> sheets_;
  int tileSize_ = 0, scale_ = 0;
  size_t bound_ = DEFAULT_MEMORY_BOUND;
  size_t bytes_ = 0, peakBytes_ = 0;
  double budget_ = DEFAULT_TIME_BUDGET;
  unsigned long frame_ = 0;
  CellRect lastWindow_;  // the cells the last frame showed
  FrameStats stats_;
};
