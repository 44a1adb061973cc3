// The selection outline: the segments around selected cells and around a
// floating clipboard with holes, and the marching ants drawn from them into
// a memory bitmap (their phase, strokes dropped beyond the map, the reused
// vertex buffer). Memory bitmaps put a line at integer coordinate c on pixel
// row or column c - 1.
#include <string>
#include <vector>

#include "render_fixture.h"
#include "support/fake_clock.h"
#include "view/outline.h"

namespace render_test {
namespace {

using Segment = OutlineSegment;
using SelectionOutline = RenderTest;

Segment seg(float x1, float y1, float x2, float y2) { return {{x1, y1}, {x2, y2}}; }

TEST_F(SelectionOutline, MarkedCellsGiveTheirOpenEdgesTopLeftInsideRightBottomOnTheNextCell) {
  view.setTileSize(8);
  view.scale = 2;  // S = 16
  newMap(4, 4);
  // An L of three cells and a lone cell in the map's last row and column.
  for (auto [x, y] : {std::pair{1, 1}, {1, 2}, {2, 2}, {3, 3}}) select(x, y);
  const std::vector<Segment> expected = {
      seg(16, 17, 32, 17), seg(17, 16, 17, 32), seg(32, 16, 32, 32),                       // (1, 1)
      seg(17, 32, 17, 48), seg(16, 48, 32, 48),                                            // (1, 2)
      seg(32, 33, 48, 33), seg(48, 32, 48, 48), seg(32, 48, 48, 48),                       // (2, 2)
      seg(48, 49, 64, 49), seg(49, 48, 49, 64), seg(64, 48, 64, 64), seg(48, 64, 64, 64),  // (3, 3)
  };
  EXPECT_EQ(marked_outline(editor->document(), 16), expected);
}

TEST_F(SelectionOutline, FloatingBoundsFollowTheClipboardItsHolesAndItsPosition) {
  view.setTileSize(8);
  view.scale = 2;  // S = 16
  select(0, 0);    // the map's own selection plays no part
  const MapDocument::Cell tile(1), hole;
  access().clipboard() = {{tile, hole}, {tile, tile}};
  access().floatAt(5, 2, false);
  const std::vector<Segment> expected = {
      seg(80, 33, 96, 33),  seg(81, 32, 81, 48),   seg(96, 32, 96, 48),   // map cell (5, 2)
      seg(81, 48, 81, 64),  seg(80, 64, 96, 64),                          // (5, 3)
      seg(96, 49, 112, 49), seg(112, 48, 112, 64), seg(96, 64, 112, 64),  // (6, 3)
  };
  EXPECT_EQ(floating_outline(editor->document(), 16), expected);
}

TEST_F(SelectionOutline, AntsCreepOnePixelEveryQuarterSecond) {
  FakeClock clock;
  struct Case {
    int tileSize;
    double time;
    const char* row;  // the top edge of the first selected cell; '.' not drawn
  };
  const Case cases[] = {
      {16, 0.1, "WWWWBBBBWWWWBBBB"},
      {16, 0.3, "BWWWWBBBBWWWWBBB"},
      {16, 0.6, "BBWWWWBBBBWWWWBB"},
      {16, 0.8, "BBBWWWWBBBBWWWWB"},
      {16, 1.1, "BBBBWWWWBBBBWWWW"},
      {16, 1.3, "WBBBBWWWWBBBBWWW"},
      {16, 2.1, "WWWWBBBBWWWWBBBB"},
      // A cell span that is not a multiple of 4 leaves the end of the edge bare.
      {10, 0.1, "WWWWBBBB.."},
      {10, 1.6, "WWBBBBWW.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tile size " << c.tileSize << " at " << c.time << " s");
    view.setTileSize(c.tileSize);
    clock.set(c.time);
    newMap(6, 6);
    select(1, 1);
    select(2, 1);
    al_clear_to_color(colour(PAPER));
    drawMap(0, 0, 0, 0, W, H);
    const int S = c.tileSize;
    std::string row;
    for (int x = S; x < 2 * S; x++) {
      const Rgba p = px(x, S);
      row += p == WHITE ? 'W' : p == BLACK ? 'B' : p == GREEN ? '.' : '?';
    }
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(SelectionOutline, NoStrokeIsDrawnBeyondTheMap) {
  FakeClock clock(0.3);
  newMap(2, 2);  // 32 x 32 pixels in a 100 x 100 view
  const MapDocument::Cell tile(4);
  access().clipboard() = {{tile, tile}, {tile, tile}};
  access().floatAt(1, 1, true);  // half of it hangs over the map's edges
  drawMap(0, 0, 0, 0, 100, 100);
  EXPECT_TRUE(filled(32, 0, 68, 100, MAGENTA));
  EXPECT_TRUE(filled(0, 32, 32, 68, MAGENTA));
  // The floating cells' left and top edges inside the map are drawn.
  std::string left;
  for (int y = 16; y < 32; y++) left += px(16, y) == WHITE ? 'W' : px(16, y) == BLACK ? 'B' : '?';
  EXPECT_EQ(left, "BWWWWBBBBWWWWBBB");
}

TEST_F(SelectionOutline, VertexBufferHoldsTheVisibleStrokesAndNeverShrinks) {
  view.scale = 10;  // S = 160: a 320 x 300 view shows four cells
  newMap(64, 64);
  for (int y = 0; y < 64; y++)
    for (int x = (y % 2); x < 64; x += 2) select(x, y);
  drawMap(0, 0, 0, 0, W, H);
  const Rgba edge = px(159, 10);  // right edge of cell (0, 0)
  EXPECT_TRUE(edge == WHITE || edge == BLACK) << edge;
  const size_t grown = editor->painter().outlineCapacity();
  EXPECT_GT(grown, 0u);
  // 8192 segments of 41 strokes would need 671744 vertices if none were
  // dropped; the visible ones need a few hundred.
  EXPECT_LT(grown, 4096u);

  newMap(64, 64);
  select(0, 0);
  drawMap(0, 0, 0, 0, W, H);
  EXPECT_EQ(editor->painter().outlineCapacity(), grown);
}

}  // namespace
}  // namespace render_test
