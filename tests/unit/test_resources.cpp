// The images stored in the program decode to the sizes and kinds the shell
// expects, the two map markers hold their exact pixels, and the demo tile
// sheets fit the tile loader.

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "support/marker_art.h"

namespace {

// The tests decode PNG images compiled into the program, and two demo sheets read from disk, then
// check their pixels through Allegro. A table of embedded images drives the general check on
// header, size and transparency, while the marker tests compare each pixel with a character grid.
// Every bitmap is held by a smart pointer using this deleter, so an assertion that leaves a test
// early still frees it. Allegro and its image addon have to be started before the first decode,
// which the fixture does once for the suite.
struct BitmapDeleter {
  void operator()(ALLEGRO_BITMAP* b) const { al_destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<ALLEGRO_BITMAP, BitmapDeleter>;

class Resources : public ::testing::Test {
 protected:
  // The core library has to be up before the image addon. No display is created, so the bitmaps
  // live in ordinary memory and the tests run without a screen.
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
  }
};

// Gives null both when the memory file cannot be opened and when the image cannot be read, so
// callers assert on the result before using it.
Bitmap decode(const unsigned char* data, unsigned int len) {
  // Allegro takes a non-const pointer for both reading and writing. The cast is sound because mode
  // "r" only reads the constant array.
  ALLEGRO_FILE* f = al_open_memfile(const_cast<unsigned char*>(data), len, "r");
  if (!f) return nullptr;
  // A memory file has no name to take an extension from, so the loader is chosen by passing
  // ".png".
  Bitmap b(al_load_bitmap_f(f, ".png"));
  // The bitmap holds its own pixels once loaded, so the file can be closed before it is returned.
  al_fclose(f);
  return b;
}

struct Embedded {
  const char* name;
  const unsigned char* data;
  unsigned int len;
  int w, h;
  int colourType;  // PNG colour type: 2 = RGB, 6 = RGBA
};

std::vector<Embedded> embedded() {
  return {
      {"icon", icon_png, icon_png_len, 48, 48, 2},
      {"mouse_cursor", mouse_cursor_png, mouse_cursor_png_len, 32, 32, 6},
      {"moved_tile", moved_tile_png, moved_tile_png_len, 7, 9, 6},
      {"solid", solid_png, solid_png_len, 11, 11, 6},
      {"pencil", pencil_png, pencil_png_len, 64, 64, 6},
      {"clear", clear_png, clear_png_len, 64, 64, 6},
      {"clone", clone_png, clone_png_len, 64, 64, 6},
      {"fill", fill_png, fill_png_len, 64, 64, 6},
      {"macro", macro_png, macro_png_len, 64, 64, 6},
      {"magic_wand", magic_wand_png, magic_wand_png_len, 64, 64, 6},
      {"marquee", marquee_png, marquee_png_len, 64, 64, 6},
      {"mover", mover_png, mover_png_len, 64, 64, 6},
      {"record", record_png, record_png_len, 64, 64, 6},
      {"screenshot", screenshot_png, screenshot_png_len, 64, 64, 6},
      {"solids", solids_png, solids_png_len, 64, 64, 6},
      {"toggle_layer", toggle_layer_png, toggle_layer_png_len, 64, 64, 6},
      {"toggle_solids", toggle_solids_png, toggle_solids_png_len, 64, 64, 6},
  };
}

// Width alone tells the icons apart: the other entries are 48, 32, 7 and 11 wide. Another 64-pixel
// image added to the table would also have to pass the transparent corner checks.
bool isToolIcon(const Embedded& e) { return e.w == 64; }

unsigned char alphaAt(ALLEGRO_BITMAP* b, int x, int y) {
  unsigned char r, g, bl, a;
  al_unmap_rgba(al_get_pixel(b, x, y), &r, &g, &bl, &a);
  return a;
}

// Compares a decoded image with a grid: '.' transparent, '#' opaque black,
// 'o' opaque in the given colour. Reports every cell that differs.
void expectPixels(ALLEGRO_BITMAP* b, const std::vector<std::string>& grid, unsigned char oR,
                  unsigned char oG, unsigned char oB) {
  // A failed assertion here leaves only this helper, not the calling test. It stops the loops from
  // reading pixels outside a bitmap of the wrong size.
  ASSERT_EQ(al_get_bitmap_height(b), static_cast<int>(grid.size()));
  ASSERT_EQ(al_get_bitmap_width(b), static_cast<int>(grid[0].size()));
  // One lock around the loops spares a separate lock for each pixel read. The loops use only
  // EXPECT checks, which do not return, so the unlock is reached.
  al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < static_cast<int>(grid.size()); ++y) {
    for (int x = 0; x < static_cast<int>(grid[y].size()); ++x) {
      unsigned char r, g, bl, a;
      al_unmap_rgba(al_get_pixel(b, x, y), &r, &g, &bl, &a);
      char want = grid[y][x];
      // Only alpha counts for a transparent cell; its hidden colour may be anything.
      if (want == '.') {
        EXPECT_EQ(a, 0) << "pixel (" << x << ", " << y << ") should be transparent";
        continue;
      }
      int er = want == '#' ? 0 : oR, eg = want == '#' ? 0 : oG, eb = want == '#' ? 0 : oB;
      // All four channels go into one check, so a wrong pixel gives one message. The unary plus
      // turns each byte into an int, which prints as a number and not as a character.
      EXPECT_TRUE(a == 255 && r == er && g == eg && bl == eb)
          << "pixel (" << x << ", " << y << ") is (" << +r << ", " << +g << ", " << +bl << ", "
          << +a << "), want '" << want << "'";
    }
  }
  al_unlock_bitmap(b);
}

// An unset and an empty variable both fall back to the current directory.
std::string sourceDir() {
  const char* dir = std::getenv("ORVEL_SOURCE_DIR");
  return dir && *dir ? dir : ".";
}

}  // namespace

TEST_F(Resources, EveryImageDecodesAtItsSizeAndKind) {
  for (const Embedded& e : embedded()) {
    SCOPED_TRACE(e.name);
    // Bytes 24 and 25 of a PNG are the bit depth and colour type of its header.
    ASSERT_GT(e.len, 33u);
    // The length check above covers the 8-byte signature and the 25-byte header chunk, so both
    // indexes are in range. The raw bytes are read because decoding converts the pixels and loses
    // the stored colour type.
    EXPECT_EQ(+e.data[24], 8);
    EXPECT_EQ(+e.data[25], e.colourType);
    Bitmap b = decode(e.data, e.len);
    ASSERT_TRUE(b);
    EXPECT_EQ(al_get_bitmap_width(b.get()), e.w);
    EXPECT_EQ(al_get_bitmap_height(b.get()), e.h);
    // Tool-bar icons sit on the coloured highlight squares: transparent corners,
    // yet something drawn.
    if (isToolIcon(e)) {
      int opaque = 0;
      for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x) opaque += alphaAt(b.get(), x, y) == 255;
      // For a 64 x 64 icon the integer division gives 4096 / 10 = 409, so at least 410 fully
      // opaque pixels are needed.
      EXPECT_GT(opaque, e.w * e.h / 10);
      EXPECT_EQ(alphaAt(b.get(), 0, 0), 0);
      EXPECT_EQ(alphaAt(b.get(), e.w - 1, e.h - 1), 0);
    }
  }
}

TEST_F(Resources, WindowIconIsOpaqueAndPointerTipIsAtHotSpot) {
  Bitmap icon = decode(icon_png, icon_png_len);
  ASSERT_TRUE(icon);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(alphaAt(icon.get(), x, y), 255) << x << ", " << y;

  // The hot spot is (0, 0), so the arrow's tip must be drawn there.
  Bitmap cursor = decode(mouse_cursor_png, mouse_cursor_png_len);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(alphaAt(cursor.get(), 0, 0), 255);
  EXPECT_EQ(alphaAt(cursor.get(), 31, 0), 0);
  EXPECT_EQ(alphaAt(cursor.get(), 31, 31), 0);
}

TEST_F(Resources, SolidMarkerHasItsExactPixels) {
  Bitmap b = decode(solid_png, solid_png_len);
  ASSERT_TRUE(b);
  expectPixels(b.get(), marker_art::SOLID, 255, 216, 0);
}

TEST_F(Resources, MoverMarkerHasItsExactPixels) {
  Bitmap b = decode(moved_tile_png, moved_tile_png_len);
  ASSERT_TRUE(b);
  expectPixels(b.get(), marker_art::MOVER, 255, 255, 255);
}

TEST_F(Resources, DemoSheetsShareOneTileGridAndHaveBlankTiles) {
  const int tile = 16;
  // -1 marks that no sheet has been measured yet; the first one sets both values and so matches
  // itself below.
  int width0 = -1, height0 = -1;
  for (const char* name : {"tiles0.png", "tiles1.png"}) {
    SCOPED_TRACE(name);
    std::string path = sourceDir() + "/assets/demo/" + name;
    Bitmap b(al_load_bitmap(path.c_str()));
    ASSERT_TRUE(b) << path;
    int w = al_get_bitmap_width(b.get()), h = al_get_bitmap_height(b.get());
    EXPECT_EQ(w % tile, 0);
    EXPECT_EQ(h % tile, 0);
    // Sheet 0 fixes the grid for every sheet of a folder.
    if (width0 < 0) {
      width0 = w;
      height0 = h;
    }
    EXPECT_EQ(w, width0);
    EXPECT_EQ(h, height0);

    al_lock_bitmap(b.get(), ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
    int blankTiles = 0, paintedTiles = 0;
    for (int ty = 0; ty < h / tile; ++ty) {
      for (int tx = 0; tx < w / tile; ++tx) {
        // Two flags are needed because a tile can be neither blank nor painted: with 255 magenta
        // pixels and one other, allMagenta is false and anyMagenta is true, so neither counter
        // grows.
        bool allMagenta = true, anyMagenta = false;
        for (int y = 0; y < tile; ++y) {
          for (int x = 0; x < tile; ++x) {
            unsigned char r, g, bl;
            al_unmap_rgb(al_get_pixel(b.get(), tx * tile + x, ty * tile + y), &r, &g, &bl);
            bool magenta = r == 255 && g == 0 && bl == 255;
            allMagenta = allMagenta && magenta;
            anyMagenta = anyMagenta || magenta;
          }
        }
        blankTiles += allMagenta;
        paintedTiles += !anyMagenta;
      }
    }
    al_unlock_bitmap(b.get());
    // Both counters restart for each sheet, so each must hold at least one wholly magenta tile and
    // one with no magenta at all.
    EXPECT_GT(blankTiles, 0);
    EXPECT_GT(paintedTiles, 0);
  }
}
