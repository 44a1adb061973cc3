// The palette drawn into a memory bitmap: the selected sheet scaled under the
// scroll offset, the triple box around the selection cut at the sheet's edge,
// sheets cut at 256 tiles, and nothing without a sheet to show.
#include <vector>

#include "render_fixture.h"

namespace render_test {
namespace {

class Palette : public RenderTest {
 protected:
  void drawPalette(int offsetX, int offsetY, int screenX, int screenY) {
    palette->paint(CanvasArea{offsetX, offsetY, screenX, screenY, 0, 0});
  }
};

TEST_F(Palette, SelectedSheetIsDrawnScaledUnderTheScrollOffset) {
  view.scale = 2;  // 32 pixels a tile
  view.tileSheets = {makeSheet(0, 5, 4, 16), makeSheet(1, 5, 4, 16)};
  sheetCombo->setSelected(1);
  palette->setSelected(4, 3, 1, 1);  // box out of the way
  // Content (cx, cy) shows at (10 - 6 + cx, 20 - 4 + cy).
  drawPalette(6, 4, 10, 20);
  EXPECT_TRUE(filled(4, 16, 2, 2, CORNER));
  EXPECT_TRUE(filled(6, 16, 30, 32, tileColour(1, 0)));
  EXPECT_TRUE(filled(2 * 32 + 4, 32 + 16, 2, 2, CORNER));
  EXPECT_EQ(px(2 * 32 + 6, 32 + 16), tileColour(1, 7));
  EXPECT_EQ(px(5 * 32 + 4, 20), PAPER);   // right of the sheet
  EXPECT_EQ(px(20, 4 * 32 + 16), PAPER);  // below it
}

TEST_F(Palette, SelectionBoxIsThreeOutlinesCutAtTheSheetsEdge) {
  view.scale = 2;
  view.tileSheets = {makeSheet(0, 5, 4, 16)};
  const std::vector<Rgba> ring = {BLACK, GOLD, BLACK};
  struct Case {
    int x, y, w, h;
    int right, bottom;  // the box's far edges in display pixels
  };
  // The sheet is 160 x 128 at (0, 0).
  const Case cases[] = {{1, 1, 2, 1, 96, 64}, {3, 2, 5, 5, 160, 128}, {0, 0, 9, 1, 160, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    al_clear_to_color(colour(PAPER));
    palette->setSelected(c.x, c.y, c.w, c.h);
    drawPalette(0, 0, 0, 0);
    const int left = c.x * 32, top = c.y * 32;
    const int midX = (left + c.right) / 2, midY = (top + c.bottom) / 2;
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(px(left + i, midY), ring[(size_t)i]);
      EXPECT_EQ(px(c.right - 1 - i, midY), ring[(size_t)i]);
      EXPECT_EQ(px(midX, top + i), ring[(size_t)i]);
      EXPECT_EQ(px(midX, c.bottom - 1 - i), ring[(size_t)i]);
    }
    EXPECT_NE(px(left + 3, midY), BLACK);
    // Nothing beyond the sheet.
    EXPECT_TRUE(filled(160, 0, W - 160, H, PAPER));
    EXPECT_TRUE(filled(0, 128, 160, H - 128, PAPER));
  }
}

TEST_F(Palette, SelectionStartingBeyondTheSheetDrawsNoBox) {
  view.tileSheets = {makeSheet(0, 5, 4, 16)};  // 80 x 64 at scale 1
  for (auto [x, y] : {std::pair{5, 0}, {0, 4}, {7, 6}}) {
    al_clear_to_color(colour(PAPER));
    palette->setSelected(x, y, 2, 2);
    drawPalette(0, 0, 0, 0);
    EXPECT_TRUE(filled(80, 0, W - 80, H, PAPER)) << x << "," << y;
    EXPECT_TRUE(filled(0, 64, 80, H - 64, PAPER)) << x << "," << y;
    for (int ty = 0; ty < 4; ty++)
      for (int tx = 0; tx < 5; tx++)
        EXPECT_EQ(px(tx * 16 + 8, ty * 16), tileColour(0, ty * 5 + tx)) << tx << "," << ty;
  }
}

TEST_F(Palette, SheetsBeyond256TilesAreCut) {
  view.setTileSize(1);
  view.tileSheets = {makeSheet(0, 300, 260, 1)};
  palette->setSelected(250, 250, 20, 20);
  al_set_clipping_rectangle(0, 0, W, H);
  drawPalette(0, 0, 0, 0);
  EXPECT_NE(px(255, 100), PAPER);
  EXPECT_TRUE(filled(256, 0, W - 256, H, PAPER));
  EXPECT_NE(px(100, 255), PAPER);
  EXPECT_EQ(px(100, 256), PAPER);
  EXPECT_EQ(px(255, 253), BLACK);  // the box ends at tile 255
  int w = 0, h = 0;
  palette->get_ss(&w, &h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
}

TEST_F(Palette, NothingIsDrawnWithoutASheetToShow) {
  struct Case {
    int sheets, index;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{1, -1}, Case{2, 2}}) {
    for (int i = 0; i < c.sheets; i++) view.tileSheets.push_back(makeSheet(i, 2, 2, 16));
    sheetCombo->setSelected(c.index);
    drawPalette(0, 0, 0, 0);
    EXPECT_TRUE(filled(0, 0, W, H, PAPER)) << c.sheets << " sheets, index " << c.index;
    for (ALLEGRO_BITMAP* b : view.tileSheets) al_destroy_bitmap(b);
    view.tileSheets.clear();
  }
}

}  // namespace
}  // namespace render_test
