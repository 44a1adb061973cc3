// Shared set-up of the render tests: Allegro without a display, a memory
// bitmap as the target, the map view and the palette with the view context,
// drop-downs and markers they draw with, and small helpers to build sheets,
// fill cells and read pixels back.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "support/level_access.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/map_painter.h"
#include "view/view_context.h"

namespace render_test {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Rgba& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

const Rgba PAPER{10, 20, 30, 255};  // the target before drawing
const Rgba GREEN{0, 255, 0, 255};
const Rgba MAGENTA{255, 0, 255, 255};
const Rgba GOLD{255, 216, 0, 255};
const Rgba BLACK{0, 0, 0, 255};
const Rgba WHITE{255, 255, 255, 255};
const Rgba CYAN{0, 255, 255, 255};
const Rgba CORNER{1, 2, 3, 255};  // top-left pixel of every generated tile

inline ALLEGRO_COLOR colour(const Rgba& c) { return al_map_rgba(c.r, c.g, c.b, c.a); }

// The fill colour of tile n of generated sheet s.
inline Rgba tileColour(int sheet, int n) { return {40 + 60 * sheet, 10 + 7 * n, 200 - 5 * n, 255}; }

// A cols x rows sheet of t-pixel tiles: tile n is tileColour(sheet, n) with
// its top-left pixel CORNER, so position and scale both show.
inline ALLEGRO_BITMAP* makeSheet(int sheet, int cols, int rows, int t) {
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  ALLEGRO_BITMAP* bmp = al_create_bitmap(cols * t, rows * t);
  al_set_target_bitmap(bmp);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      al_draw_filled_rectangle((float)(c * t), (float)(r * t), (float)((c + 1) * t),
                               (float)((r + 1) * t), colour(tileColour(sheet, r * cols + c)));
      al_put_pixel(c * t, r * t, colour(CORNER));
    }
  al_set_target_bitmap(old);
  return bmp;
}

// Row y of a map grid for writing, whichever way the grid (or a writer over
// it) hands out writable rows: through editRow when copies share rows, else
// directly.
template <typename G>
auto rowToWrite(G&& grid, size_t y, int) -> decltype(grid.editRow(y)) {
  return grid.editRow(y);
}
template <typename G>
auto rowToWrite(G&& grid, size_t y, long) -> decltype((grid[y])) {
  return grid[y];
}

inline ALLEGRO_BITMAP* decodePng(const unsigned char* data, unsigned int len) {
  ALLEGRO_FILE* f = al_open_memfile(const_cast<unsigned char*>(data), len, "r");
  if (!f) return nullptr;
  ALLEGRO_BITMAP* b = al_load_bitmap_f(f, ".png");
  al_fclose(f);
  return b;
}

class RenderTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_image_addon());
  }

  void SetUp() override {
    view.setTileSize(16);
    view.scale = 1;
    view.documentSettings.startLayers = 4;
    loom::init(nullptr);
    loom::setScreenSize(W, H);
    markers.solid = decodePng(solid_png, solid_png_len);
    markers.mover = decodePng(moved_tile_png, moved_tile_png_len);
    ASSERT_TRUE(markers.solid && markers.mover);
    view.layerCombo = new A_Combobox(-1, colour(CYAN), colour(BLACK), colour(CYAN));
    sheetCombo = new A_Combobox(-1, colour(CYAN), colour(BLACK), colour(CYAN));
    palette = new A_Tileselector(view, sheetCombo);
    editor = new A_Leveleditor(view, palette);
    editor->painter().setMarkers(markers);
    view.layerCombo->setValues(editor->document().layerTitles());
    view.layerCombo->setSelected(0);
    sheetCombo->setSelected(0);
    editor->document().drawSolids().assign(4, true);
    view.mouse_x = view.mouse_y = -1;
    target = al_create_bitmap(W, H);
    al_set_target_bitmap(target);
    al_clear_to_color(colour(PAPER));
  }

  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
    for (ALLEGRO_BITMAP* b : view.tileSheets) al_destroy_bitmap(b);
    delete editor;
    delete palette;
    delete view.layerCombo;
    delete sheetCombo;
    al_destroy_bitmap(markers.solid);
    al_destroy_bitmap(markers.mover);
    loom::shutdown();
  }

  // A new empty map of w x h cells with `layers` layers; the drop-down and
  // the switches follow, as the shell keeps them.
  void newMap(int w, int h, int layers = 4) {
    view.documentSettings.startLayers = layers;
    editor->document().new_level(w, h);
    view.layerCombo->setValues(editor->document().layerTitles());
    editor->document().drawSolids().assign((size_t)layers, true);
  }

  void put(int x, int y, int layer, int number, int sheet = 0, bool solid = false) {
    MapDocument::Tile& record =
        rowToWrite(access().cells(), (size_t)y, 0)[(size_t)x][(size_t)layer];
    record.number = (int16_t)number;
    record.sheet = (int16_t)sheet;
    record.solid = solid ? 1 : 0;
  }

  void select(int x, int y) {
    editor->document().sel(x, y);
    access().setMarked(true);
  }

  LevelEditorTestAccess access() { return LevelEditorTestAccess{*editor}; }

  // The pixel of the target at (x, y).

  // Draws the map view as its scroll pane would: clip set to the view.
  void drawMap(int offsetX, int offsetY, int screenX, int screenY, int viewW, int viewH) {
    al_set_clipping_rectangle(screenX, screenY, viewW, viewH);
    editor->paint(CanvasArea{offsetX, offsetY, screenX, screenY, viewW, viewH});
    al_reset_clipping_rectangle();
  }

  Rgba px(int x, int y) {
    unsigned char r, g, b, a;
    al_unmap_rgba(al_get_pixel(target, x, y), &r, &g, &b, &a);
    return {r, g, b, a};
  }

  // Every pixel of the rectangle [x0, x0 + w) x [y0, y0 + h) is c; a failure
  // names the first pixel that differs.
  ::testing::AssertionResult filled(int x0, int y0, int w, int h, const Rgba& c) {
    for (int y = y0; y < y0 + h; y++)
      for (int x = x0; x < x0 + w; x++)
        if (px(x, y) != c)
          return ::testing::AssertionFailure()
                 << "pixel (" << x << "," << y << ") is " << px(x, y) << ", expected " << c;
    return ::testing::AssertionSuccess();
  }

  static constexpr int W = 320;
  static constexpr int H = 300;
  ALLEGRO_BITMAP* target = nullptr;
  // What the map view and the palette share with their owner.
  ViewContext view;
  MarkerArt markers;
  A_Combobox* sheetCombo = nullptr;  // the palette shows the sheet selected here
  A_Tileselector* palette = nullptr;
  A_Leveleditor* editor = nullptr;
};

}  // namespace render_test
