// The map view drawn through its cache of drawn chunks gives exactly the
// pixels of drawing every tile directly: after each step of random editing
// (tools, fill, selections and floating pastes, undo and redo, row, column
// and layer edits, layer visibility, scrolling, scale, tile size, reloaded
// sheets, new maps), the two drawings of the view are compared pixel for
// pixel, under time budgets and memory bounds that force the cache to draw
// some chunks directly and to drop others.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "document/tool.h"
#include "render_fixture.h"
#include "support/document_access.h"
#include "support/fake_clock.h"
#include "view/sheets.h"

namespace render_test {
namespace {

struct Viewport {
  int offsetX = 0, offsetY = 0, screenX = 7, screenY = 5, w = 300, h = 280;
};

class TileCacheTest : public RenderTest {
 public:
  void TearDown() override {
    if (other) al_destroy_bitmap(other);
    RenderTest::TearDown();
  }

  // Both drawings of the view; the first pixel that differs, or "".
  std::string compare(const Viewport& v) {
    if (!other) other = al_create_bitmap(W, H);
    ALLEGRO_BITMAP* both[2] = {target, other};
    for (int i = 0; i < 2; i++) {
      editor->painter().setTileCacheEnabled(i == 0);
      al_set_target_bitmap(both[i]);
      al_clear_to_color(colour(PAPER));
      drawMap(v.offsetX, v.offsetY, v.screenX, v.screenY, v.w, v.h);
    }
    editor->painter().setTileCacheEnabled(true);
    al_set_target_bitmap(target);
    ALLEGRO_LOCKED_REGION* a =
        al_lock_bitmap(target, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    ALLEGRO_LOCKED_REGION* b =
        al_lock_bitmap(other, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    std::string found;
    for (int y = 0; y < H && found.empty(); y++) {
      const char* ra = (const char*)a->data + (ptrdiff_t)y * a->pitch;
      const char* rb = (const char*)b->data + (ptrdiff_t)y * b->pitch;
      if (std::memcmp(ra, rb, (size_t)W * 4) == 0) continue;
      for (int x = 0; x < W; x++)
        if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0) {
          found = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
          break;
        }
    }
    al_unlock_bitmap(target);
    al_unlock_bitmap(other);
    return found;
  }

  // Sheets of `t`-pixel tiles whose colours depend on `variant`; the old
  // ones are destroyed, as a reload does.
  void loadSheets(int variant) {
    for (ALLEGRO_BITMAP* b : view.tileSheets) al_destroy_bitmap(b);
    view.tileSheets.clear();
    for (int s = 0; s < 2; s++) {
      ALLEGRO_BITMAP* sheet = makeSheet(s + variant % 3, 4, 3, 16);
      // Some transparent pixels, so layers show through each other.
      ALLEGRO_BITMAP* old = al_get_target_bitmap();
      al_set_target_bitmap(sheet);
      for (int i = 0; i < 12; i++)
        al_draw_filled_rectangle((float)(i % 4 * 16 + 4 + variant % 5), (float)(i / 4 * 16 + 6),
                                 (float)(i % 4 * 16 + 10), (float)(i / 4 * 16 + 12),
                                 al_map_rgba(0, 0, 0, 0));
      al_set_target_bitmap(old);
      view.tileSheets.push_back(sheet);
    }
    view.sheetsGeneration++;
    tellDocumentSheets(view);
    view.documentSettings.blank.assign(8, 6, 2, false);
    // As the shell's load of a tiles folder: the map leaves its own sheets.
    editor->document().useFolderSheets();
    editor->document().tilesLoaded();
  }

  ALLEGRO_BITMAP* other = nullptr;
};

// One random step of editing or of changing what the view shows; returns
// its name for the failure message.
std::string randomStep(TileCacheTest& t, std::mt19937& rng, Viewport& v) {
  A_Leveleditor& e = *t.editor;
  auto pick = [&](int n) { return (int)(rng() % (unsigned)std::max(n, 1)); };
  const int W = e.document().getWidth(), H = e.document().getHeight();
  auto cellX = [&] { return pick(W + 2) - 1; };
  auto cellY = [&] { return pick(H + 2) - 1; };
  // Each of Shift, Ctrl and Alt held one time in four, drawn in that order.
  Modifiers mods;
  for (const ModifierBit bit : {MOD_SHIFT, MOD_CTRL, MOD_ALT})
    if (pick(4) == 0) mods.bits |= bit;
  auto stroke = [&](int tool) {
    e.document().setTool(tool);
    e.document().setLayer(pick(e.document().getNumLayers()));
    e.document().setSheet(pick(2));
    const int px = pick(4), py = pick(3);
    t.palette->setSelected(px, py, 1 + pick(2), 1 + pick(2));
    e.document().setTile(py * 4 + px);
    e.document().pointerDown(pick(W), pick(H), 1 + (pick(5) == 0), mods);
    for (int i = pick(4); i > 0; i--) e.document().pointerMove(cellX(), cellY(), mods);
    e.document().pointerUp();
  };
  switch (pick(19)) {
    case 0:
    case 1:
      stroke(TOOL_PENCIL);
      return "paint";
    case 2:
      stroke(TOOL_CLEAR);
      return "clear";
    case 3:
      stroke(TOOL_FILL);
      return "fill";
    case 4:
      stroke(TOOL_SOLIDS);
      return "solids";
    case 5: {
      e.document().setTool(TOOL_MARQUEE);
      e.document().pointerDown(pick(W), pick(H), 1, Modifiers{});
      e.document().pointerMove(pick(W), pick(H), Modifiers{});
      e.document().pointerUp();
      e.document().copy_cut(pick(2) != 0, pick(2));
      e.paste();
      // Drag the floating clipboard somewhere, and maybe drop it.
      if (e.document().is_marquee_floating()) {
        const int col = e.document().floatCol(), row = e.document().floatRow();
        e.document().pointerDown(col, row, 1, Modifiers{});
        e.document().pointerMove(col + pick(7) - 3, row + pick(7) - 3, Modifiers{});
        e.document().pointerUp();
      }
      if (pick(2)) e.document().anchor_marquee(false);
      return "copy, paste and move";
    }
    case 6:
      e.document().delete_marquee(pick(2), true);
      return "delete selection";
    case 7:
      e.document().doUndo();
      return "undo";
    case 8:
      e.document().doRedo();
      return "redo";
    case 9:
      if (pick(2))
        e.document().insertRow(pick(H + 1) - 1);
      else
        e.document().deleteRow(pick(H));
      return "row insert or delete";
    case 10:
      if (pick(2))
        e.document().insertColumn(pick(W + 1) - 1);
      else
        e.document().deleteColumn(pick(W));
      return "column insert or delete";
    case 11:
      if (pick(2))
        e.document().insertLayer(pick(e.document().getNumLayers() + 1) - 1);
      else
        e.document().deleteLayer(pick(e.document().getNumLayers()));
      t.view.layerCombo->setValues(e.document().layerTitles());
      return "layer insert or delete";
    case 12:
      e.document().toggleLayerVisibility(pick(e.document().getNumLayers()));
      return "visibility";
    case 13:
      e.document().setLayer(pick(e.document().getNumLayers()));
      return "current layer";
    case 14:
      v.offsetX = pick(W * 16 * t.view.scale);
      v.offsetY = pick(H * 16 * t.view.scale);
      v.w = 100 + pick(200);
      v.h = 80 + pick(200);
      return "scroll";
    case 15:
      t.view.scale = 1 + pick(10);
      v.offsetX = v.offsetX * t.view.scale / 4;
      return "scale " + std::to_string(t.view.scale);
    case 16: {
      const int sizes[] = {8, 12, 16, 24};
      t.view.setTileSize(sizes[pick(4)]);
      e.document().tilesLoaded();
      return "tile size " + std::to_string(t.view.tileSize());
    }
    case 17:
      if (pick(4) == 0) {
        e.painter().tileCache().clear();
        return "chunks dropped";
      }
      t.loadSheets(pick(100));
      return "sheet reload";
    default:
      if (pick(6) == 0) {
        t.newMap(8 + pick(30), 8 + pick(30), 1 + pick(6));
        return "new map";
      }
      e.document().setTool(TOOL_MAGIC_WAND);
      e.document().pointerDown(pick(W), pick(H), 1, mods);
      e.document().pointerUp();
      return "wand";
  }
}

TEST_F(TileCacheTest, CachedViewEqualsDirectDrawingAfterEveryRandomStep) {
  FakeClock clock(0.3);
  const int seeds = 12, steps = 250;
  for (int seed = 1; seed <= seeds; seed++) {
    std::mt19937 rng((unsigned)seed);
    view.scale = 1 + seed % 3;
    view.setTileSize(16);
    loadSheets(seed);
    newMap(20 + seed, 18 + 2 * seed, 4 + seed % 3);
    // Half-covering layers, as a map read from a file may have, on every
    // other map: they move with inserted and deleted layers and undo.
    if (seed % 2) {
      DocumentTestAccess{editor->document()}.setLayerInfo(
          {{}, {"half", true, 0.5}, {}, {"faint", true, 0.2}});
    }
    TileCache& cache = editor->painter().tileCache();
    // A bound of a few chunks makes the cache drop far ones on every scroll.
    cache.setMemoryBound(seed % 3 == 0 ? (size_t)3 << 18 : TileCache::DEFAULT_MEMORY_BOUND);
    // Tiles turned every way, which copies, moves and undos carry along.
    for (int y = 0; y < 18 + 2 * seed; y += 2)
      for (int x = 0; x < 20 + seed; x += 3) {
        put(x, y, (x + y) % 4, (x * 7 + y) % 12, x % 2);
        rowToWrite(access().cells(), (size_t)y, 0)[(size_t)x][(size_t)((x + y) % 4)].flip =
            (uint8_t)((x * 5 + y) % 8);
      }
    Viewport v;
    std::string history;
    for (int step = 0; step < steps; step++) {
      // No budget, none at all (every chunk drawn directly) or a tight one.
      const double budgets[] = {-1, 0, 0.0002};
      cache.setTimeBudget(budgets[rng() % 3]);
      const std::string what = randomStep(*this, rng, v);
      history += what + "; ";
      clock.advance(0.07);
      const std::string diff = compare(v);
      ASSERT_EQ(diff, "") << "seed " << seed << ", step " << step << " (" << what
                          << "): the cached view differs at " << diff << "\nsteps: " << history;
      ASSERT_LE(cache.bytes(), cache.memoryBound());
    }
  }
}

// A map on its own tilesets, one of tiles larger than a cell and shifted so
// that they reach into cells on every side: the cached view still equals the
// direct drawing after random edits, including where tiles spill over the
// edges of chunks.
TEST_F(TileCacheTest, OversizedTilesSpillingAcrossChunksAreCachedAsDrawn) {
  FakeClock clock(0.3);
  const std::string folder = ::testing::TempDir() + "orvel_oversized";
  std::filesystem::create_directories(folder);
  const std::string map = folder + "/m.tmx";
  std::string csv;
  for (int i = 0; i < 30 * 24; i++)
    csv += std::to_string(i % 7 == 0 ? 13 + i % 6 : 1 + i % 12) + (i + 1 < 30 * 24 ? "," : "");
  std::ofstream(map)
      << "<map orientation=\"orthogonal\" width=\"30\" height=\"24\" tilewidth=\"16\" "
         "tileheight=\"16\"><tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" "
         "tileheight=\"16\"><image source=\"a.png\"/></tileset><tileset firstgid=\"13\" "
         "name=\"b\" tilewidth=\"40\" tileheight=\"56\"><tileoffset x=\"-13\" "
         "y=\"21\"/><image source=\"b.png\"/></tileset><layer name=\"L\" width=\"30\" "
         "height=\"24\"><data encoding=\"csv\">"
      << csv << "</data></layer></map>";
  // The tilesets' images, made here: 4 x 3 tiles of 16 and 3 x 2 of 40 x 56.
  std::map<std::string, ALLEGRO_BITMAP*> images;
  view.documentSettings.openImage = [&](const std::string& path, int32_t& w, int32_t& h) {
    const bool big = path.back() == 'g' && path[path.size() - 5] == 'b';
    ALLEGRO_BITMAP*& b = images[path];
    if (!b) b = big ? makeSheet(3, 3, 2, 56) : makeSheet(1, 4, 3, 16);
    w = big ? 120 : al_get_bitmap_width(b);
    h = big ? 112 : al_get_bitmap_height(b);
    return true;
  };
  auto open = [&] {
    ASSERT_TRUE(editor->document().load(map));
    ASSERT_TRUE(editor->document().onOwnSheets());
    for (ALLEGRO_BITMAP* b : view.tileSheets) al_destroy_bitmap(b);
    view.tileSheets.clear();
    for (const formats::MapSheet& sheet : editor->document().mapSheets())
      view.tileSheets.push_back(al_clone_bitmap(images[sheet.image]));
    view.sheetsGeneration++;
    view.documentSettings.blank.assignGrids({{4, 3}, {3, 2}}, false);
    view.layerCombo->setValues(editor->document().layerTitles());
  };
  open();
  const TileReach reach = tile_reach(editor->document(), 16);
  EXPECT_TRUE(reach.left > 0 && reach.right > 0 && reach.up > 0 && reach.down > 0);
  TileCache& cache = editor->painter().tileCache();
  for (int seed = 1; seed <= 4; seed++) {
    std::mt19937 rng((unsigned)seed);
    view.scale = 1 + seed % 3;
    Viewport v;
    std::string history;
    for (int step = 0; step < 150; step++) {
      if (!editor->document().onOwnSheets()) open();
      const double budgets[] = {-1, 0, 0.0002};
      cache.setTimeBudget(budgets[rng() % 3]);
      const std::string what = randomStep(*this, rng, v);
      history += what + "; ";
      clock.advance(0.07);
      const std::string diff = compare(v);
      ASSERT_EQ(diff, "") << "seed " << seed << ", step " << step << " (" << what
                          << "): the cached view differs at " << diff << "\nsteps: " << history;
    }
  }
  for (auto& image : images) al_destroy_bitmap(image.second);
}

// A one-cell edit redraws that cell of one chunk, not the chunk or the view;
// an undo of it redraws the same cell, and showing or hiding a layer the
// cells that have a tile on it.
// A cell whose tile changes only its flip is drawn again: a flipped copy of
// a tile dropped onto the same tile unflipped, then undone and redone.
TEST_F(TileCacheTest, ACellThatOnlyTurnsIsDrawnAgain) {
  loadSheets(0);
  newMap(12, 10, 2);
  view.scale = 2;
  editor->painter().tileCache().setTimeBudget(-1);
  put(2, 2, 0, 5);
  put(6, 4, 0, 5);
  rowToWrite(access().cells(), 4, 0)[6][0].flip = formats::TILE_FLIP_HORIZONTAL;
  const Viewport v;
  ASSERT_EQ(compare(v), "");
  MapDocument& d = editor->document();
  d.setTool(TOOL_MARQUEE);
  d.pointerDown(6, 4, 1, Modifiers{});
  d.pointerUp();
  d.copy_cut(false, false);
  editor->paste();
  d.pointerDown(6, 4, 1, Modifiers{});
  d.pointerMove(2, 2, Modifiers{});
  d.pointerUp();
  d.anchor_marquee(false);
  ASSERT_EQ(d.at(2, 2, 0).flip, formats::TILE_FLIP_HORIZONTAL);
  for (const char* step : {"dropped", "undone", "redone"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "undone") d.doUndo();
    if (std::string(step) == "redone") d.doRedo();
    EXPECT_EQ(compare(v), "");
  }
  EXPECT_EQ(d.at(2, 2, 0).flip, formats::TILE_FLIP_HORIZONTAL);
}

TEST_F(TileCacheTest, AnEditRedrawsOnlyTheCellsThatChanged) {
  loadSheets(0);
  newMap(64, 128, 4);
  view.scale = 1;
  TileCache& cache = editor->painter().tileCache();
  cache.setTimeBudget(-1);
  const Viewport v{0, 0, 0, 0, 320, 300};
  // The cells redrawn by the frames after a change: the first shows the
  // view, the next ones (which show nothing new) prepare the chunks around it.
  auto frame = [&] {
    long total = 0;
    for (int i = 0; i < 10; i++) {
      al_set_clipping_rectangle(0, 0, v.w, v.h);
      editor->paint(CanvasArea{v.offsetX, v.offsetY, v.screenX, v.screenY, v.w, v.h});
      al_reset_clipping_rectangle();
      total += cache.lastFrame().cellsRedrawn;
      if (cache.lastFrame().cellsRedrawn == 0) break;
    }
    return total;
  };
  EXPECT_GT(frame(), 300);
  EXPECT_EQ(frame(), 0);

  editor->document().setTool(TOOL_PENCIL);
  palette->setSelected(1, 1, 1, 1);
  editor->document().setTile(5);
  editor->document().setSheet(0);
  editor->document().pointerDown(5, 6, 1, Modifiers{});
  editor->document().pointerUp();
  EXPECT_EQ(frame(), 1);
  editor->document().doUndo();
  EXPECT_EQ(frame(), 1);
  editor->document().doRedo();
  EXPECT_EQ(frame(), 1);
  // Filling an empty layer with one tile changes every cell.
  editor->document().setTool(TOOL_FILL);
  editor->document().pointerDown(0, 0, 1, Modifiers{});
  editor->document().pointerUp();
  EXPECT_GT(frame(), 300);
  // Hiding an empty layer changes nothing; a cell painted on a hidden layer
  // shows nothing until the layer is shown, which redraws the cells that
  // have a tile on it.
  editor->document().toggleLayerVisibility(3);
  EXPECT_EQ(frame(), 0);
  editor->document().setLayer(3);
  editor->document().setTool(TOOL_PENCIL);
  editor->document().pointerDown(9, 9, 1, Modifiers{});
  editor->document().pointerUp();
  EXPECT_EQ(frame(), 0);
  editor->document().toggleLayerVisibility(3);
  EXPECT_EQ(frame(), 1);
  editor->document().toggleLayerVisibility(0);
  EXPECT_GT(frame(), 300);
  // Inserting a row far below the view changes none of its cells nor of the
  // chunks around it.
  editor->document().insertRow(120);
  EXPECT_EQ(frame(), 0);
}

}  // namespace
}  // namespace render_test
