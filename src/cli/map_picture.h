// The screenshot's picture: the tiles of a document's visible layers at one
// picture pixel per tile pixel, drawn band by band by the renderer that the
// headless --render command uses, so memory stays bounded by a band.
#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "map/map_data.h"

class MapDocument;

// Writes `doc`'s visible layers with `sheets` (not owned; null entries draw
// nothing) at `tileSize` as a PNG into `out`. Empty cells are transparent; no
// background, marker or outline is drawn. False with `error` set for the user
// when no picture can be made (`error` stays empty when `out` refused bytes).
bool write_picture(const MapDocument& doc, const std::vector<ALLEGRO_BITMAP*>& sheets, int tileSize,
                   formats::ByteSink& out, std::string& error);
