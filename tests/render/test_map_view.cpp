// The map view drawn into a memory bitmap: tiles at their cells under scale
// and scroll, the backgrounds around a small map, skipped cells, the solid
// and layer-mover markers with their exact pixels, the per-layer solids of
// the dune layout, the pointer's cell box, groups, and what a screenshot
// (backgrounds off) keeps.
#include <cstdlib>
#include <string>
#include <vector>

#include "document/tool.h"
#include "map/tile_raster.h"
#include "render_fixture.h"
#include "support/marker_art.h"
#include "view/brush_preview.h"
#include "view/sheets.h"

namespace render_test {
namespace {

using MapView = RenderTest;

const std::vector<std::string>& SOLID_MARKER = marker_art::SOLID;
const std::vector<std::string>& MOVER_MARKER = marker_art::MOVER;

// The image `art` magnified `size` times with its top-left at (x0, y0): '#'
// black, 'o' the given colour, '.' the background. A failure names the pixel.
::testing::AssertionResult showsImage(RenderTest& t, int x0, int y0, int size,
                                      const std::vector<std::string>& art, const Rgba& o,
                                      const Rgba& background) {
  for (int y = 0; y < (int)art.size() * size; y++)
    for (int x = 0; x < (int)art[0].size() * size; x++) {
      const char c = art[(size_t)(y / size)][(size_t)(x / size)];
      const Rgba want = c == '#' ? BLACK : c == 'o' ? o : background;
      const Rgba got = t.px(x0 + x, y0 + y);
      if (got != want)
        return ::testing::AssertionFailure()
               << "pixel (" << x0 + x << "," << y0 + y << ") is " << got << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

TEST_F(MapView, TilesLandOnTheirCellsAtScale3WithAScrollOffset) {
  view.scale = 3;  // S = 48
  view.tileSheets = {makeSheet(0, 4, 2, 16), makeSheet(1, 4, 2, 16)};
  put(2, 1, 0, 5);
  put(3, 1, 0, 1, 1);  // sheet 1
  put(3, 1, 1, 2);     // covers the layer below
  put(0, 0, 0, 6);     // partly scrolled out on the left
  put(4, 0, 0, 7);     // partly beyond the view's right edge
  // Content pixel (cx, cy) shows at (5 - 20 + cx, 7 - 10 + cy); view 200 x 150.
  drawMap(20, 10, 5, 7, 200, 150);

  // Cell (2, 1): content (96, 48) -> display (81, 45); the corner pixel is 3 x 3.
  EXPECT_TRUE(filled(81, 45, 3, 3, CORNER));
  EXPECT_TRUE(filled(84, 45, 45, 3, tileColour(0, 5)));
  EXPECT_TRUE(filled(81, 48, 48, 45, tileColour(0, 5)));
  EXPECT_EQ(px(80, 60), GREEN);
  EXPECT_EQ(px(100, 44), GREEN);
  EXPECT_EQ(px(100, 93), GREEN);
  // Cell (3, 1): layer 1's tile from sheet 0 over layer 0's from sheet 1.
  EXPECT_TRUE(filled(132, 48, 45, 45, tileColour(0, 2)));
  // Cell (0, 0): its last 28 columns and 38 rows are in the view.
  EXPECT_TRUE(filled(5, 7, 28, 38, tileColour(0, 6)));
  EXPECT_EQ(px(33, 20), GREEN);
  // Cell (4, 0) starts at display x 177 and is cut by the clip at 205.
  EXPECT_TRUE(filled(180, 7, 25, 38, tileColour(0, 7)));
  EXPECT_EQ(px(205, 20), PAPER);
}

// A tile turned each of the eight ways is drawn, directly and through the
// chunk cache, with exactly the pixels the banded renderer (and so
// --render) gives it.
TEST_F(MapView, TurnedTilesHaveThePixelsOfTheRenderer) {
  const int t = 4, scale = 2;
  raster::SheetPixels pixels;
  pixels.width = pixels.height = t;
  ALLEGRO_BITMAP* sheet = al_create_bitmap(t, t);
  al_set_target_bitmap(sheet);
  for (int i = 0; i < t * t; i++) {
    const uint8_t r = (uint8_t)(15 * i), g = (uint8_t)(200 - 9 * i), b = (uint8_t)(i % 3 * 90);
    al_put_pixel(i % t, i / t, al_map_rgb(r, g, b));
    pixels.rgba.insert(pixels.rgba.end(), {r, g, b, 255});
  }
  al_set_target_bitmap(target);
  view.tileSheets = {sheet};
  view.setTileSize(t);
  view.scale = scale;
  newMap(8, 1, 1);
  formats::MapData map = formats::MapData::empty(8, 1, 1);
  for (int f = 0; f < 8; f++) {
    put(f, 0, 0, 0);
    rowToWrite(access().cells(), 0, 0)[(size_t)f][0].flip = (uint8_t)f;
    map.at(f, 0, 0) = editor->document().at(f, 0, 0);
  }
  struct Picture : raster::RowSink {
    std::vector<uint8_t> rgba;
    bool start(uint32_t, uint32_t) override { return true; }
    bool rows(const uint8_t* p, uint32_t count) override {
      rgba.insert(rgba.end(), p, p + (size_t)count * 8 * t * scale * 4);
      return true;
    }
  } want;
  raster::Request request;
  request.tileSize = t;
  request.scale = scale;
  std::string error;
  ASSERT_TRUE(raster::render(formats::MapView::of(map), {pixels}, request, want, error)) << error;
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "through the cache" : "directly");
    editor->painter().setTileCacheEnabled(cached);
    al_clear_to_color(colour(PAPER));
    drawMap(0, 0, 0, 0, W, H);
    for (int y = 0; y < t * scale; y++)
      for (int x = 0; x < 8 * t * scale; x++) {
        const uint8_t* p = want.rgba.data() + ((size_t)y * 8 * t * scale + (size_t)x) * 4;
        ASSERT_EQ(px(x, y), (Rgba{p[0], p[1], p[2], p[3]}))
            << "pixel (" << x << "," << y << "), flip " << x / (t * scale);
      }
  }
}

TEST_F(MapView, SmallMapShowsGreenUnderEmptyCellsAndMagentaBeyond) {
  view.scale = 2;  // S = 32: the 3 x 2 map is 96 x 64
  newMap(3, 2);
  drawMap(0, 0, 10, 10, 200, 150);
  EXPECT_TRUE(filled(10, 10, 96, 64, GREEN));
  EXPECT_TRUE(filled(106, 10, 104, 150, MAGENTA));
  EXPECT_TRUE(filled(10, 74, 96, 86, MAGENTA));
  EXPECT_EQ(px(9, 20), PAPER);    // left of the view
  EXPECT_EQ(px(210, 20), PAPER);  // right of the view
  EXPECT_EQ(px(20, 160), PAPER);  // below the view
}

TEST_F(MapView, CellsWithNothingToDrawLeaveTheGreen) {
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  editor->document().toggleLayerVisibility(2);
  struct Case {
    int number, sheet, layer;
    const char* what;
  };
  const Case cases[] = {
      {-1, 0, 0, "empty record"},   {-777, 0, 0, "placeholder tile"},
      {3, -1, 0, "negative sheet"}, {3, 1, 0, "sheet not loaded"},
      {3, 0, 2, "hidden layer"},    {12, 0, 0, "tile below the sheet's last row"},
  };
  int x = 0;
  for (const Case& c : cases) put(x++, 0, c.layer, c.number, c.sheet);
  put(x, 0, 1, 3);  // a visible layer still draws
  drawMap(0, 0, 0, 0, W, H);
  x = 0;
  for (const Case& c : cases) EXPECT_TRUE(filled(16 * x++, 0, 16, 16, GREEN)) << c.what;
  EXPECT_EQ(px(16 * x + 5, 5), tileColour(0, 3));
}

TEST_F(MapView, SolidMarkerPixelsFollowTheTileSize) {
  struct Case {
    int tileSize, scale;
    int dx, dy;  // marker's top-left inside the cell
    int size;    // display pixels per marker pixel (k x scale), 0 = no marker
  };
  // Position: (tileSize / 2 - 11 k / 2) x scale, drawn from the first pixel
  // whose centre lies inside.
  const Case cases[] = {
      {16, 1, 2, 2, 1}, {16, 2, 5, 5, 2}, {24, 1, 1, 1, 2}, {8, 1, 0, 0, 0}, {8, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tile size " << c.tileSize << " scale " << c.scale);
    view.setTileSize(c.tileSize);
    view.scale = c.scale;
    al_clear_to_color(colour(PAPER));
    newMap(4, 4);
    put(1, 1, 3, -1, -1, true);
    drawMap(0, 0, 0, 0, W, H);
    const int S = c.tileSize * c.scale;
    if (c.size > 0) {
      EXPECT_TRUE(showsImage(*this, S + c.dx, S + c.dy, c.size, SOLID_MARKER, GOLD, GREEN));
    } else {
      EXPECT_TRUE(filled(S, S, S, S, GREEN));
    }
    EXPECT_TRUE(filled(2 * S, S, S, S, GREEN));  // the next cell has none
  }
}

TEST_F(MapView, MoverMarkerOnlyOnTheDestinationLayerWhileTheMoverIsActive) {
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  for (int layer = 0; layer < 4; layer++) put(1, 1, layer, layer);
  put(2, 1, 0, 0);  // a moved cell with no tile on the destination layer
  editor->document().setMoverDestLayer(2);
  access().movedCells() = {{1, 1}, {2, 1}};
  struct Case {
    int tool;
    bool hideDestination;
    bool marker;
  };
  const Case cases[] = {{5, false, true}, {5, true, true}, {0, false, false}, {7, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " hidden " << c.hideDestination);
    access().setTool(c.tool);
    if (c.hideDestination) editor->document().toggleLayerVisibility(2);
    al_clear_to_color(colour(PAPER));
    drawMap(0, 0, 0, 0, W, H);
    if (c.hideDestination) editor->document().toggleLayerVisibility(2);
    // Layer 3's tile shows beneath; the 7 x 9 marker sits at (4.5, 3.5).
    const Rgba under = tileColour(0, 3);
    if (c.marker) {
      EXPECT_TRUE(showsImage(*this, 16 + 4, 16 + 3, 1, MOVER_MARKER, WHITE, under));
    } else {
      EXPECT_TRUE(filled(17, 16, 15, 16, under));
    }
    EXPECT_TRUE(filled(33, 16, 15, 16, tileColour(0, 0)));  // cell (2, 1): no tile on layer 2
  }
}

TEST_F(MapView, SolidsFollowTheSelectedLayerOnlyInTheDuneLayout) {
  // Cell (0, 0) is solid on layer 2 only, cell (1, 0) on layer 0 only.
  put(0, 0, 2, -1, -1, true);
  put(1, 0, 0, -1, -1, true);
  struct Case {
    formats::Layout type;
    int layer;        // current layer and drop-down selection
    int switchedOff;  // draw_solids entry cleared, -1 none
    bool first, second;
  };
  const Case cases[] = {
      {formats::LAYOUT_WM2, 0, -1, true, true},   {formats::LAYOUT_WM2, 2, -1, true, true},
      {formats::LAYOUT_WM2, 2, 2, true, true},    {formats::LAYOUT_WM2, 2, 0, false, false},
      {formats::LAYOUT_DUNE, 2, -1, true, false}, {formats::LAYOUT_DUNE, 0, -1, false, true},
      {formats::LAYOUT_DUNE, 2, 2, false, false}, {formats::LAYOUT_DUNE, 2, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "type " << c.type << " layer " << c.layer << " off " << c.switchedOff);
    access().setLevelType(c.type);
    editor->document().setLayer(c.layer);
    view.layerCombo->setSelected(c.layer);
    editor->document().drawSolids().assign(4, true);
    if (c.switchedOff >= 0) editor->document().drawSolids()[(size_t)c.switchedOff] = false;
    al_clear_to_color(colour(PAPER));
    drawMap(0, 0, 0, 0, W, H);
    // The marker's centre pixel (cell + 2 + 5) is gold.
    EXPECT_EQ(px(7, 7) == GOLD, c.first);
    EXPECT_EQ(px(16 + 7, 7) == GOLD, c.second);
  }
}

TEST_F(MapView, FloatingCellsReplaceTilesAndANegativeOneKeepsTheMapTileWithItsSolidFlag) {
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  put(0, 0, 0, 1);
  put(1, 0, 0, 1);
  MapDocument::Tile shown, hole;
  shown.number = 6;
  shown.sheet = 0;
  hole.solid = 1;  // number -1
  access().clipboard() = {{{shown}, {hole}}};
  access().floatAt(0, 0, false);
  drawMap(0, 0, 0, 0, W, H);
  // Inside the floating cell's outline.
  EXPECT_TRUE(filled(1, 1, 14, 14, tileColour(0, 6)));
  EXPECT_EQ(px(16 + 1, 1), tileColour(0, 1));
  EXPECT_EQ(px(16 + 7, 7), GOLD);
}

TEST_F(MapView, PointerBoxIsThreeOutlinesAroundTheCellUnderThePointer) {
  // Content pixel (50, 20) lies in cell (3, 1): content (48, 16), shown at
  // (40, 12) with the scroll offset (8, 4).
  view.mouse_x = 50;
  view.mouse_y = 20;
  drawMap(8, 4, 0, 0, W, H);
  const std::vector<Rgba> ring = {BLACK, GOLD, BLACK, GREEN};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(px(40 + i, 20), ring[(size_t)i]);  // left side
    EXPECT_EQ(px(55 - i, 20), ring[(size_t)i]);  // right side
    EXPECT_EQ(px(47, 12 + i), ring[(size_t)i]);  // top side
    EXPECT_EQ(px(47, 27 - i), ring[(size_t)i]);  // bottom side
  }
  EXPECT_EQ(px(39, 20), GREEN);
  EXPECT_EQ(px(56, 20), GREEN);

  view.mouse_x = -1;
  al_clear_to_color(colour(PAPER));
  drawMap(8, 4, 0, 0, W, H);
  EXPECT_EQ(px(40, 20), GREEN);
}

TEST_F(MapView, GroupsAreCyanRectanglesAsThickAsTheScale) {
  view.setTileSize(8);
  view.scale = 2;  // S = 16
  editor->document().getGroups().push_back(
      {1, 3, 1, 1, 2, 1});  // on a layer other than the current
  editor->document().getGroups().push_back({2, 0, 5, 3, 1, 1});
  drawMap(0, 0, 0, 0, W, H);
  // Rectangle (16, 16)-(48, 32), 2 pixels thick across each edge.
  for (int x : {15, 16, 47, 48}) EXPECT_EQ(px(x, 24), CYAN) << x;
  for (int x : {14, 17, 46, 49}) EXPECT_EQ(px(x, 24), GREEN) << x;
  for (int y : {15, 16, 31, 32}) EXPECT_EQ(px(30, y), CYAN) << y;
  for (int y : {14, 17, 30, 33}) EXPECT_EQ(px(30, y), GREEN) << y;
  // The second group: (80, 48)-(96, 64).
  EXPECT_EQ(px(80, 56), CYAN);
  EXPECT_EQ(px(96, 56), CYAN);
}

TEST_F(MapView, WithoutBackgroundsMarkersGroupsAndOutlineStillShow) {
  // The screenshot's way of drawing: backgrounds and pointer box off.
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  put(0, 0, 0, 3, 0, true);
  editor->document().getGroups().push_back({1, 0, 2, 2, 1, 1});
  select(3, 0);
  view.mouse_x = view.mouse_y = 20;
  editor->painter().setBackgrounds(false);
  const int w = 20 * 16, h = 20 * 16;
  ALLEGRO_BITMAP* shot = al_create_bitmap(w, h);
  al_set_target_bitmap(shot);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  editor->paint(CanvasArea{0, 0, 0, 0, w, h});
  al_set_target_bitmap(target);
  al_draw_bitmap(shot, 0, 0, 0);
  al_destroy_bitmap(shot);

  EXPECT_EQ(px(7, 7), GOLD);                   // solid marker over the tile
  EXPECT_EQ(px(1, 1), tileColour(0, 3));       // the tile
  EXPECT_EQ(px(31, 40), CYAN);                 // group, one pixel thick
  EXPECT_NE(px(48 + 5, 0), PAPER);             // outline of the selected cell
  EXPECT_TRUE(filled(16, 16, 15, 15, PAPER));  // no pointer box, no green
  EXPECT_TRUE(filled(100, 100, 200, 100, PAPER));
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// A channel of `over` drawn at 160 of 255 on `under`, as the preview blends.
int blended(int over, int under) { return (160 * over + 95 * under + 127) / 255; }

// The Pencil's preview: the brush, turned, translucent over the cells it
// would cover with the map under it, drawn over the cached tiles (a frame
// after the pointer left is the map alone again); Clear's cell is outlined;
// off the map or without a sheet nothing is drawn.
TEST_F(MapView, ThePreviewShowsThePressUnderThePointerAndGoesWithIt) {
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  tellDocumentSheets(view);
  put(3, 1, 0, 6);
  MapDocument& doc = editor->document();
  doc.setSheet(0);
  doc.setPaletteSelection(PaletteSelection{1, 0, 2, 1});  // tiles 1 and 2
  doc.turnBrush(BrushTurn::rotateClockwise);              // tile 1 over tile 2
  doc.setTool(TOOL_PENCIL);
  const auto pointAt = [&](int col, int row) {  // as the shell tracks the pointer
    view.mouse_x = col < 0 ? -1 : col * 16 + 5;
    view.mouse_y = col < 0 ? -1 : row * 16 + 5;
  };
  pointAt(3, 0);
  drawMap(0, 0, 0, 0, W, H);
  const Rgba one = tileColour(0, 1), two = tileColour(0, 2), six = tileColour(0, 6);
  auto near = [](const Rgba& got, const Rgba& want) {
    return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
           std::abs(got.b - want.b) <= 1;
  };
  const Rgba overGreen{blended(one.r, 0), blended(one.g, 255), blended(one.b, 0), 255};
  const Rgba overSix{blended(two.r, six.r), blended(two.g, six.g), blended(two.b, six.b), 255};
  EXPECT_TRUE(near(px(3 * 16 + 8, 8), overGreen)) << px(3 * 16 + 8, 8);
  EXPECT_TRUE(near(px(3 * 16 + 8, 16 + 8), overSix)) << px(3 * 16 + 8, 16 + 8);
  EXPECT_EQ(px(4 * 16 + 8, 8), GREEN);  // a rotated 2 x 1 block is 1 x 2

  pointAt(-1, -1);
  drawMap(0, 0, 0, 0, W, H);
  EXPECT_EQ(px(3 * 16 + 8, 8), GREEN);
  EXPECT_EQ(px(3 * 16 + 8, 16 + 8), six);

  doc.setTool(TOOL_CLEAR);
  pointAt(3, 1);
  drawMap(0, 0, 0, 0, W, H);
  // The outline under the pointer's box (black, gold, black, then white).
  EXPECT_EQ(px(3 * 16 + 4, 16 + 8), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(px(3 * 16 + 8, 16 + 8), six);

  doc.setTool(TOOL_PENCIL);
  view.mouse_y = 200 * 16;  // below the map
  drawMap(0, 0, 0, 0, W, H);
  EXPECT_EQ(px(3 * 16 + 8, 8), GREEN);
  EXPECT_EQ(px(3 * 16 + 1, 16 + 8), six);

  // Any set of cells with their tiles, as a shape being dragged shows: the
  // cells the view does not show (here beyond its first 5 columns) left out.
  const PreviewPlace place{0, 0, 16, 1, 20, 20, CellRect{0, 0, 5, 20}};
  draw_preview_cells({{3, 0, BrushCell{1, 0, 1, 0, 0}}, {6, 0, BrushCell{1, 0, 1, 0, 0}}},
                     view.tileSheets, place);
  EXPECT_TRUE(near(px(3 * 16 + 8, 8), overGreen)) << px(3 * 16 + 8, 8);
  EXPECT_EQ(px(6 * 16 + 8, 8), GREEN);

  // A line being dragged shows its cells with the turned brush's tiles,
  // with the pointer out of the view too, and goes when it is dropped. It
  // shows what the release paints: the sheet's tiles must be paintable.
  doc.settings().blank.assign(4, 2, 1, false);
  doc.setTool(TOOL_LINE);
  doc.pointerMove(0, 3, Modifiers());
  doc.pointerDown(0, 3, 1, Modifiers());
  doc.pointerMove(2, 3, Modifiers());
  pointAt(-1, -1);
  drawMap(0, 0, 0, 0, W, H);
  for (int col = 0; col < 3; col++)
    EXPECT_TRUE(near(px(col * 16 + 8, 3 * 16 + 8), overGreen)) << col;
  EXPECT_EQ(px(3 * 16 + 8, 3 * 16 + 8), GREEN);
  EXPECT_TRUE(doc.cancelShape());
  drawMap(0, 0, 0, 0, W, H);
  EXPECT_EQ(px(1 * 16 + 8, 3 * 16 + 8), GREEN);
}

// The swatch: the brush as it will be painted, turned as a whole, framed
// with its top-right corner 3 pixels inside the given corner.
TEST_F(MapView, TheSwatchShowsTheTurnedBrush) {
  view.tileSheets = {makeSheet(0, 4, 2, 16)};
  tellDocumentSheets(view);
  MapDocument& doc = editor->document();
  doc.setSheet(0);
  doc.setPaletteSelection(PaletteSelection{1, 0, 2, 1});
  doc.turnBrush(BrushTurn::rotateClockwise);  // tile 1 over tile 2, each turned
  draw_brush_swatch(doc.brush(), view.tileSheets, 16, 1, 100, 10, 96);
  const int x = 100 - 3 - 16, y = 10 + 3;
  EXPECT_EQ(px(x + 15, y), CORNER);  // a tile's top-left pixel, now its top-right
  EXPECT_EQ(px(x, y), tileColour(0, 1));
  EXPECT_EQ(px(x + 15, y + 16), CORNER);
  EXPECT_EQ(px(x + 8, y + 24), tileColour(0, 2));
  EXPECT_EQ(px(x - 3, y + 8), GOLD);  // the frame, gold around grey
  EXPECT_EQ(px(x - 2, y + 8), (Rgba{40, 40, 40, 255}));
}

}  // namespace
}  // namespace render_test
