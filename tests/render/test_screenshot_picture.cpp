// The screenshot's picture against the map view's own drawing: at any view
// scale the PNG is the map drawn at scale 1, turned tiles turned, empty cells
// transparent, with no background and no pointer box; hidden layers stay out,
// half-covering ones are blended alike.
#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cli/map_picture.h"
#include "map/tile_raster.h"
#include "render_fixture.h"
#include "support/document_access.h"

using namespace render_test;

namespace {

struct MemorySink : formats::ByteSink {
  std::vector<uint8_t> bytes;
  bool write(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
};

class ScreenshotPicture : public RenderTest {
 protected:
  // The PNG of the screenshot writer, decoded.
  ALLEGRO_BITMAP* picture() {
    MemorySink sink;
    std::string error;
    EXPECT_TRUE(write_picture(editor->document(), view.tileSheets, view.tileSize(), sink, error))
        << error;
    ALLEGRO_FILE* f = al_open_memfile(sink.bytes.data(), (int64_t)sink.bytes.size(), "r");
    ALLEGRO_BITMAP* b = f ? al_load_bitmap_f(f, ".png") : nullptr;
    if (f) al_fclose(f);
    return b;
  }
  // The map view's drawing at scale 1 over a transparent bitmap, without
  // backgrounds and pointer box, as the picture must look.
  ALLEGRO_BITMAP* viewAtScale1(int w, int h) {
    const int oldScale = view.scale;
    view.scale = 1;
    ALLEGRO_BITMAP* b = al_create_bitmap(w, h);
    al_set_target_bitmap(b);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    editor->painter().setBackgrounds(false);
    editor->paint(CanvasArea{0, 0, 0, 0, w, h});
    editor->painter().setBackgrounds(true);
    al_set_target_bitmap(target);
    view.scale = oldScale;
    return b;
  }
  static Rgba at(ALLEGRO_BITMAP* b, int x, int y) {
    unsigned char r, g, bl, a;
    al_unmap_rgba(al_get_pixel(b, x, y), &r, &g, &bl, &a);
    return {r, g, bl, a};
  }
};

TEST_F(ScreenshotPicture, AtScale4ThePictureIsTheMapDrawnAtScale1) {
  newMap(5, 3, 3);
  view.scale = 4;
  view.tileSheets = {makeSheet(0, 4, 2, 16), makeSheet(1, 4, 2, 16)};
  // A hole in tile 2, which lies over another tile: the one below shows.
  al_set_target_bitmap(view.tileSheets[0]);
  al_put_pixel(2 * 16 + 5, 5, al_map_rgba(0, 0, 0, 0));
  al_set_target_bitmap(target);
  put(0, 0, 0, 1);
  // Turned a quarter clockwise: its top-left corner pixel lands top right.
  rowToWrite(access().cells(), 0, 0)[0][0].flip =
      formats::TILE_FLIP_DIAGONAL | formats::TILE_FLIP_HORIZONTAL;
  put(2, 1, 0, 5);
  put(3, 1, 0, 1, 1);  // sheet 1
  put(3, 1, 1, 2);     // covers the layer below
  put(4, 2, 2, 7);     // on a hidden layer
  editor->document().toggleLayerVisibility(2);
  view.mouse_x = view.mouse_y = 20;  // a pointer over the map draws no box

  ALLEGRO_BITMAP* shot = picture();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(al_get_bitmap_width(shot), 5 * 16);
  ASSERT_EQ(al_get_bitmap_height(shot), 3 * 16);
  EXPECT_EQ(view.scale, 4);
  ALLEGRO_BITMAP* want = viewAtScale1(5 * 16, 3 * 16);
  for (int y = 0; y < 3 * 16; y++) {
    for (int x = 0; x < 5 * 16; x++) {
      ASSERT_EQ(at(shot, x, y), at(want, x, y)) << "pixel (" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(at(shot, 15, 0), CORNER);
  EXPECT_EQ(at(shot, 40, 20), tileColour(0, 5));
  EXPECT_EQ(at(shot, 50, 20), tileColour(0, 2));
  EXPECT_EQ(at(shot, 48 + 5, 16 + 5), tileColour(1, 1));  // through the hole
  EXPECT_EQ(at(shot, 17, 1), (Rgba{0, 0, 0, 0}));         // an empty cell
  EXPECT_EQ(at(shot, 70, 40), (Rgba{0, 0, 0, 0}));        // the hidden layer's tile
  al_destroy_bitmap(shot);
  al_destroy_bitmap(want);
}

TEST_F(ScreenshotPicture, EveryLayerHiddenGivesAFullyTransparentPicture) {
  newMap(2, 2, 2);
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  put(0, 0, 0, 1);
  put(1, 1, 1, 2);
  editor->document().toggleLayerVisibility(0);
  editor->document().toggleLayerVisibility(1);
  ALLEGRO_BITMAP* shot = picture();
  ASSERT_NE(shot, nullptr);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) ASSERT_EQ(at(shot, x, y).a, 0) << x << "," << y;
  al_destroy_bitmap(shot);
}

// A layer at opacity 0.4 over a tile and over an empty cell, and one at 0 that
// shows nothing: the picture and the view (with and without its cache) blend
// them alike, within a level where half-covering pixels meet.
TEST_F(ScreenshotPicture, HalfCoveringLayersAreBlendedAlikeInTheViewAndThePicture) {
  newMap(3, 1, 3);
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  put(0, 0, 0, 1);
  put(1, 0, 0, 2);
  put(0, 0, 1, 5);
  put(2, 0, 1, 6);
  put(1, 0, 2, 7);
  DocumentTestAccess{editor->document()}.setLayerInfo({{}, {"mist", true, 0.4}, {"", true, 0}});
  ALLEGRO_BITMAP* shot = picture();
  ASSERT_NE(shot, nullptr);
  ALLEGRO_BITMAP* want = viewAtScale1(3 * 16, 16);
  const uint8_t a = raster::layerAlpha(0.4);
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 3 * 16; x++) {
      const Rgba got = at(shot, x, y), drawn = at(want, x, y);
      ASSERT_LE(std::abs(got.r - drawn.r) + std::abs(got.g - drawn.g) + std::abs(got.b - drawn.b) +
                    std::abs(got.a - drawn.a),
                3)
          << "pixel (" << x << "," << y << "): " << got << " and " << drawn;
    }
  }
  const Rgba below = tileColour(0, 1), above = tileColour(0, 5), alone = at(shot, 40, 8);
  const Rgba over = at(shot, 8, 8);
  EXPECT_EQ(over.a, 255);
  EXPECT_NEAR(over.r, (above.r * a + below.r * (255 - a)) / 255.0, 1.0);
  EXPECT_NEAR(over.b, (above.b * a + below.b * (255 - a)) / 255.0, 1.0);
  EXPECT_EQ(alone.a, a);
  EXPECT_EQ(at(shot, 24, 8), tileColour(0, 2));  // the layer at 0 shows nothing
  al_destroy_bitmap(shot);
  al_destroy_bitmap(want);
}

}  // namespace
