// A sheet's grid of tiles and where its tiles are drawn: cutting a tileset's
// image (margin, spacing, a partial last column or row, tiles larger than the
// image), the tiles folder's sheets, and the picture renderer placing tiles
// larger than a cell from the cell's bottom-left, shifted, across bands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_helpers.h"
#include "map/map_data.h"
#include "map/sheet_geometry.h"
#include "map/tile_raster.h"

namespace {

using formats::SheetGeometry;

TEST(SheetGeometry, ATilesetsImageIsCutIntoWholeTilesByItsMarginAndSpacing) {
  struct Case {
    const char* name;
    int w, h, tw, th, margin, spacing;
    int columns, rows;
    int64_t number;  // a tile and its top-left pixel
    int x, y;
  };
  const Case cases[] = {
      {"edge to edge", 64, 48, 16, 16, 0, 0, 4, 3, 5, 16, 16},
      {"margin and spacing", 71, 54, 16, 16, 2, 1, 4, 3, 6, 36, 19},
      {"a partial last column and row are not tiles", 68, 50, 16, 16, 2, 1, 3, 2, 4, 19, 19},
      {"spacing only", 50, 16, 16, 16, 0, 1, 3, 1, 2, 34, 0},
      {"tiles taller than wide", 48, 64, 16, 32, 0, 0, 3, 2, 4, 16, 32},
      {"a tile larger than the image", 10, 10, 16, 16, 0, 0, 0, 0, -1, 0, 0},
      {"a margin that leaves nothing", 40, 40, 16, 16, 30, 0, 0, 0, -1, 0, 0},
      {"no margin after the last tile", 40, 40, 16, 16, 20, 0, 1, 1, 0, 20, 20},
  };
  for (const Case& c : cases) {
    const SheetGeometry g = SheetGeometry::tileset(c.w, c.h, c.tw, c.th, c.margin, c.spacing);
    EXPECT_EQ(g.columns, c.columns) << c.name;
    EXPECT_EQ(g.rows, c.rows) << c.name;
    int32_t x = -1, y = -1;
    if (c.number >= 0) {
      ASSERT_TRUE(g.source(c.number, &x, &y)) << c.name;
      EXPECT_EQ(x, c.x) << c.name;
      EXPECT_EQ(y, c.y) << c.name;
      // The last tile lies wholly inside the image.
      ASSERT_TRUE(g.source(g.count() - 1, &x, &y)) << c.name;
      EXPECT_LE(x + c.tw, c.w) << c.name;
      EXPECT_LE(y + c.th, c.h) << c.name;
    }
    EXPECT_FALSE(g.source(g.count(), &x, &y)) << c.name;
    EXPECT_FALSE(g.source(-1, &x, &y)) << c.name;
  }
}

TEST(SheetGeometry, ATileIsPlacedFromItsCellsBottomLeftByItsOffset) {
  SheetGeometry g = SheetGeometry::tileset(64, 64, 32, 48, 0, 0);
  EXPECT_EQ(g.drawX(), 0);
  EXPECT_EQ(g.drawY(16), -32);  // two cells above the cell's top
  EXPECT_FALSE(g.fillsCell(16));
  g.offsetX = -5;
  g.offsetY = 3;
  EXPECT_EQ(g.drawX(), -5);
  EXPECT_EQ(g.drawY(16), -29);
  // 32 x 48 pixels from (-5, -29) in 16-pixel cells: a cell to the left, two
  // up, and one down (its last 3 rows); turned (48 x 32 from (-5, -13)), two
  // cells to the right.
  const formats::CellReach reach = g.reach(16);
  EXPECT_EQ(reach.left, 1);
  EXPECT_EQ(reach.right, 2);
  EXPECT_EQ(reach.up, 2);
  EXPECT_EQ(reach.down, 1);
  // The tiles folder's sheets: tiles of the grid's size, a partial last row
  // counted.
  const SheetGeometry folder = SheetGeometry::folderSheet(64, 40, 16);
  EXPECT_EQ(folder.columns, 4);
  EXPECT_EQ(folder.rows, 3);
  EXPECT_TRUE(folder.fillsCell(16));
}

TEST(SheetGeometry, CollectionsHaveARectanglePerTileAndAnimatedTilesShowTheirFirstFrame) {
  SheetGeometry g = SheetGeometry::tileset(64, 16, 16, 16, 0, 0);
  g.shownAs = {0, 3, 2};  // tile 1 is animated, its first frame tile 3
  formats::TileRect r;
  ASSERT_TRUE(g.tile(1, &r));
  EXPECT_EQ(r.x, 48);
  ASSERT_TRUE(g.tile(3, &r));  // beyond the table: itself
  EXPECT_EQ(r.x, 48);
  SheetGeometry c;
  c.columns = 2;
  c.rows = 1;
  c.rects = {{0, 0, 16, 40}, {}, {16, 0, 32, 16}};
  EXPECT_EQ(c.count(), 3);
  ASSERT_TRUE(c.tile(2, &r));
  EXPECT_EQ(r.w, 32);
  EXPECT_EQ(c.drawY(16, r.h), 0);
  EXPECT_FALSE(c.tile(1, &r));  // an id without an image
  EXPECT_EQ(c.maxWidth(), 32);
  EXPECT_EQ(c.maxHeight(), 40);
  EXPECT_EQ(c.cover(16).y, -24);
  EXPECT_FALSE(c.fillsCell(16));
}

class Collect : public raster::RowSink {
 public:
  bool start(uint32_t w, uint32_t h) override {
    width = w;
    pixels.assign((size_t)w * h * 4, 0);
    return true;
  }
  bool rows(const uint8_t* rgba, uint32_t count) override {
    std::copy(rgba, rgba + (size_t)count * width * 4, pixels.begin() + (ptrdiff_t)filled);
    filled += (size_t)count * width * 4;
    return true;
  }
  uint32_t at(int x, int y) const {
    const uint8_t* p = pixels.data() + ((size_t)y * width + (size_t)x) * 4;
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
  }
  uint32_t width = 0;
  size_t filled = 0;
  std::vector<uint8_t> pixels;
};

// A one-colour image of w x h pixels.
raster::SheetPixels solid(int w, int h, uint32_t rgba) {
  raster::SheetPixels s;
  s.width = w;
  s.height = h;
  for (int i = 0; i < w * h; i++)
    for (int k = 3; k >= 0; k--) s.rgba.push_back((uint8_t)(rgba >> (8 * k)));
  return s;
}

TEST(SheetGeometry, TheRendererDrawsTallTilesOverTheRowsAboveWhateverTheBands) {
  // A 3 x 3 map of 4-pixel cells: ground (sheet 0, 4 x 4) everywhere on
  // layer 0; on layer 1 a 4 x 8 tree (sheet 1) at (1, 2), shifted 1 right.
  formats::MapData map = formats::MapData::empty(3, 3, 2);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) map.at(c, r, 0) = formats_test::tile(0, 0, 0, 0, 0);
  map.at(1, 2, 1) = formats_test::tile(0, 1, 0, 0, 0);
  const uint32_t GROUND = 0x208020ff, TREE = 0x804020ff;
  const std::vector<raster::SheetPixels> sheets = {solid(4, 4, GROUND), solid(4, 8, TREE)};
  raster::Request request;
  request.tileSize = 4;
  request.geometry = {SheetGeometry::tileset(4, 4, 4, 4, 0, 0),
                      SheetGeometry::tileset(4, 8, 4, 8, 0, 0)};
  request.geometry[1].offsetX = 1;
  for (size_t bandBytes : {(size_t)1, (size_t)1 << 20}) {
    request.bandBytes = bandBytes;  // one row of cells a band, or all in one
    Collect picture;
    std::string error;
    ASSERT_TRUE(raster::render(formats::MapView::of(map), sheets, request, picture, error))
        << error;
    // The tree covers x 5..8, y 4..11: its own cell and the one above.
    for (int y = 0; y < 12; y++) {
      for (int x = 0; x < 12; x++) {
        const bool tree = x >= 5 && x < 9 && y >= 4;
        ASSERT_EQ(picture.at(x, y), tree ? TREE : GROUND)
            << "pixel " << x << ", " << y << " with bands of " << bandBytes << " bytes";
      }
    }
  }
}

}  // namespace
