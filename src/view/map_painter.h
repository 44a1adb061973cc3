// What the map view draws of its document each frame: the backgrounds, the
// tiles of every layer (through the chunk cache or directly), the solid and
// layer-mover markers, the pointer's cell box, the groups and the animated
// selection outline. Only the cells that meet the view are visited.
// Event-loop thread only.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <vector>

#include "ui/widgets/A_Canvas.h"
#include "view/tile_cache.h"
#include "view/view_context.h"

class MapDocument;

// The marker images drawn over cells, owned by whoever made them (the shell
// decodes them from the images stored in the program) and alive while they
// are drawn. A null image is not drawn.
struct MarkerArt {
  ALLEGRO_BITMAP* solid = nullptr;  // 11 x 11, over solid cells
  ALLEGRO_BITMAP* mover = nullptr;  // 7 x 9, over the cells the layer mover moved
};

class MapPainter {
 public:
  MapPainter() = default;
  MapPainter(const MapPainter&) = delete;
  MapPainter& operator=(const MapPainter&) = delete;

  // Draws `doc` into `area` at the context's tile size and scale, with its
  // sheets, show-solids switches, layer drop-down and pointer; the caller's
  // clip is expected to lie within the view.
  void paint(const MapDocument& doc, const ViewContext& context, const CanvasArea& area);

  void setMarkers(const MarkerArt& markers) { markers_ = markers; }
  // Off, neither the green and magenta backgrounds nor the pointer box are
  // drawn (a picture of the map over a transparent target); on by default.
  void setBackgrounds(bool on) { backgrounds_ = on; }

  // The chunk cache is on by default. Off, the tiles are drawn directly; the
  // chunks are kept (and brought up to date when it is on again).
  void setTileCacheEnabled(bool on) { cacheTiles_ = on; }
  TileCache& tileCache() { return tileCache_; }
  // Vertices the selection outline's buffer holds: it grows when a frame
  // emits more strokes than it holds and never shrinks.
  size_t outlineCapacity() const { return marquee_v_.size(); }

 private:
  MarkerArt markers_;
  bool backgrounds_ = true;
  TileCache tileCache_;
  bool cacheTiles_ = true;
  // The selection outline's vertices, reused from frame to frame.
  std::vector<ALLEGRO_VERTEX> marquee_v_;
};
