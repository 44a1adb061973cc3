/*
 * Checks the map model behind A_Leveleditor: construction and new_level, layer choice and
 * visibility, the tile lookup that mixes the map with a floating clipboard, renumbering after tile
 * sheets load, and the size given to a scroll pane. The fixture builds a new editor for each test
 * on the global shell().view, and LevelEditorTestAccess lets tests set up clipboard, moved cells
 * and tool directly. Because the view is global, tests that change its settings put the old values
 * back straight after the call that needs them. Grid cells are indexed row first, [y][x][layer],
 * while getTile and at take x, y, layer.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell/shell.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/A_Leveleditor.h"
#include "view/menu_ids.h"
#include "view/menu_state.h"

using Tile = A_Leveleditor::Tile;

namespace {

bool same(const Tile& a, const Tile& b) {
  return a.number == b.number && a.sheet == b.sheet && a.solid == b.solid && a.sheetX == b.sheetX &&
         a.sheetY == b.sheetY && a.flags == b.flags;
}

// Sets three fields only. The sheet position and flags keep Tile's defaults, and the construction
// test pins the default position at 255, 255.
Tile tile(int number, int sheet, int solid) {
  Tile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  t.solid = (uint8_t)solid;
  return t;
}

// Keeps order and duplicates, so a comparison with an expected list also checks the order in which
// items were queued.
std::vector<int> ids(const std::vector<EnableDisableMenuItem>& list) {
  std::vector<int> out;
  for (const auto& e : list) out.push_back(e.id);
  return out;
}

class LevelModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
  void SetUp() override {
    // Both lists must be emptied before the editor is built, because the construction test reads
    // what the constructor queues in them.
    shell().view.menus.enable_menu_items.clear();
    shell().view.menus.disable_menu_items.clear();
    editor = new A_Leveleditor(shell().view, shell().view.startLayers, nullptr);
  }
  void TearDown() override { delete editor; }
  LevelEditorTestAccess access() { return LevelEditorTestAccess{*editor}; }
  A_Leveleditor* editor = nullptr;
  // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
  // editor's whole life.
  ShellGlobalsGuard globals;
};

TEST_F(LevelModel, ConstructionGivesAnEmptyTwentyByTwentyMapOfFourLayers) {
  // The size checks are ASSERTs because the loops below index a full 20 x 20 grid and would run
  // out of range on a smaller one.
  ASSERT_EQ(editor->getWidth(), 20);
  ASSERT_EQ(editor->getHeight(), 20);
  ASSERT_EQ(editor->getNumLayers(), 4);
  EXPECT_EQ(editor->getLayers(), 4);
  const Tile empty = editor->createEmptyCell()[0];
  EXPECT_TRUE(same(empty, tile(-1, -1, 0)) && empty.sheetX == 255 && empty.sheetY == 255);
  const A_Leveleditor::Grid& cells = editor->grid();
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) {
      ASSERT_EQ(cells[y][x].size(), 4u) << x << "," << y;
      for (const Tile& t : cells[y][x]) EXPECT_TRUE(same(t, empty)) << x << "," << y;
    }
  for (int l = 0; l < 4; l++) EXPECT_TRUE(editor->isVisible(l)) << l;
  EXPECT_TRUE(editor->getGroups().empty());
  EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_NONE);
  EXPECT_FALSE(editor->getChanged());
  EXPECT_EQ(editor->getLastSaveName(), "");
  EXPECT_EQ(editor->getOperatingFilename(), "");
  EXPECT_EQ(editor->getLayer(), 0);
  EXPECT_EQ(editor->getTool(), "Pencil");
  EXPECT_FALSE(editor->is_marquee_marked() || editor->is_marquee_floating());
  EXPECT_FALSE(editor->getRecording());

  // No history, selection or clipboard: only Select All is offered.
  EXPECT_EQ(ids(shell().view.menus.enable_menu_items), std::vector<int>{EDIT_SELECT_ALL_ID});
  EXPECT_EQ(
      ids(shell().view.menus.disable_menu_items),
      (std::vector<int>{EDIT_UNDO_ID, EDIT_REDO_ID, EDIT_COPY_ID, EDIT_COPY_ALL_ID, EDIT_CUT_ID,
                        EDIT_CUT_ALL_ID, EDIT_DELETE_ID, EDIT_DELETE_ALL_ID, EDIT_SELECT_NONE_ID}));
}

TEST_F(LevelModel, NewLevelReplacesTheMapWithStartLayersAndResetsItsState) {
  // The changed mark, save name and layer 3 are set first so that the reset has something to undo;
  // layer 3 would not even exist in the two-layer map made below.
  access().dirty();
  editor->setLastSaveName("/tmp/x.wm2");
  editor->setLayer(3);
  const int saved = shell().view.startLayers;
  shell().view.startLayers = 2;
  editor->new_level(1, 1);
  shell().view.startLayers = saved;

  EXPECT_EQ(editor->getWidth(), 1);
  EXPECT_EQ(editor->getHeight(), 1);
  EXPECT_EQ(editor->getNumLayers(), 2);
  EXPECT_EQ(access().cells()[0][0].size(), 2u);
  EXPECT_EQ(access().markedPerRow(), std::vector<int32_t>{0});
  EXPECT_EQ(access().markedPerColumn(), std::vector<int32_t>{0});
  EXPECT_TRUE(editor->isVisible(0) && editor->isVisible(1));
  EXPECT_EQ(editor->getLayer(), 0);
  EXPECT_FALSE(editor->getChanged());
  EXPECT_EQ(editor->get_level_type(), formats::LAYOUT_NONE);
  EXPECT_TRUE(editor->getGroups().empty());
  EXPECT_EQ(editor->getLastSaveName(), "");
  EXPECT_FALSE(access().clipboardFull());
  EXPECT_FALSE(editor->is_marquee_marked());
}

TEST_F(LevelModel, SetLayerClampsAndForgetsMovedCellsOnlyOnAChange) {
  // Four layers make 0 to 3 valid, so -5 becomes 0 and 99 becomes 3. The last case leaves layer 2
  // current, which the moved-cells check below relies on.
  const std::pair<int, int> cases[] = {{-5, 0}, {99, 3}, {2, 2}};
  for (auto [asked, expected] : cases) {
    editor->setLayer(asked);
    EXPECT_EQ(editor->getLayer(), expected) << asked;
    EXPECT_EQ(editor->getCurrentLayer(), expected) << asked;
  }
  access().movedCells() = {{1, 1}, {2, 1}};
  editor->setLayer(2);
  EXPECT_EQ(access().movedCells().size(), 2u);
  editor->setLayer(7);  // clamps to 3: a different layer
  EXPECT_TRUE(access().movedCells().empty());
}

struct Shown {
  int number, sheet;
  bool solid;
};

Shown shown(A_Leveleditor* e, int x, int y, int layer) {
  Shown s{0, 0, false};
  bool moved = false;
  EXPECT_TRUE(e->getTile(x, y, layer, &s.number, &s.sheet, &s.solid, &moved));
  return s;
}

TEST_F(LevelModel, GetTileShowsAFloatingSingleLayerClipboardOnTheCurrentLayer) {
  auto a = access();
  // Held by value, yet writes through it reach the editor's map, as the map tiles expected from
  // getTile below show.
  auto cells = a.cells();
  cells[2][2][1] = tile(7, 0, 0);
  cells[2][2][0] = tile(3, 0, 0);
  // Row 2, column 3, so this is the map tile at x 3, y 2, under the clipboard's empty record.
  cells[2][3][1] = tile(4, 0, 0);
  cells[3][2][1] = tile(6, 2, 1);
  editor->setLayer(1);
  // 2 x 2 clipboard at (2, 2): a tile, an empty record carrying a solid flag,
  // a hole, and another tile.
  a.clipboard() = {{{tile(9, 1, 1)}, {tile(-1, -1, 1)}}, {{}, {tile(5, 1, 0)}}};
  // The last argument is false for a clipboard of one layer, which follows the current layer set
  // above; the next test passes true to match clipboard layers to map layers by index.
  a.floatAt(2, 2, false);

  struct Case {
    int x, y, layer;
    Shown want;
  } cases[] = {
      {2, 2, 1, {9, 1, true}},   // clipboard tile on the current layer
      {2, 2, 0, {3, 0, false}},  // another layer shows the map
      {3, 2, 1, {4, 0, true}},   // empty record: map's tile, clipboard's solid
      {2, 3, 1, {6, 2, true}},   // hole: the map's own record
      {3, 3, 1, {5, 1, false}}, {4, 2, 1, {-1, -1, false}},  // beside the clipboard
  };
  for (const Case& c : cases) {
    Shown s = shown(editor, c.x, c.y, c.layer);
    EXPECT_EQ(s.number, c.want.number) << c.x << "," << c.y << " layer " << c.layer;
    EXPECT_EQ(s.sheet, c.want.sheet) << c.x << "," << c.y << " layer " << c.layer;
    EXPECT_EQ(s.solid, c.want.solid) << c.x << "," << c.y << " layer " << c.layer;
  }

  // Starts true so that the check proves getTile writes false. The null pointers show that a
  // caller may leave out results it does not want.
  bool moved = true;
  EXPECT_TRUE(editor->getTile(2, 2, 1, nullptr, nullptr, nullptr, &moved));
  EXPECT_FALSE(moved);
}

TEST_F(LevelModel, GetTileWithAllLayersClipboardUsesTheLayerIndex) {
  auto a = access();
  a.cells()[0][0][3] = tile(8, 0, 0);
  a.clipboard() = {{{tile(1, 0, 0), tile(2, 0, 1)}}};  // one cell, two layers
  a.floatAt(0, 0, true);
  EXPECT_EQ(shown(editor, 0, 0, 0).number, 1);
  EXPECT_EQ(shown(editor, 0, 0, 1).number, 2);  // not the current layer, still covered
  EXPECT_TRUE(shown(editor, 0, 0, 1).solid);
  EXPECT_EQ(shown(editor, 0, 0, 3).number, 8);  // layer beyond the clipboard cell
}

TEST_F(LevelModel, GetTileMarksMovedCellsOfTheMoverDestination) {
  auto a = access();
  a.movedCells() = {{1, 1}};
  editor->setMoverDestLayer(2);
  // A cell counts as moved only when three things hold: it is in movedCells, the layer asked for
  // is the mover's destination, and this tool is set. Each later call breaks just one of them:
  // layer 1, then cell (0, 1), then tool 0.
  a.setTool(5);
  bool moved = false;
  editor->getTile(1, 1, 2, nullptr, nullptr, nullptr, &moved);
  EXPECT_TRUE(moved);
  editor->getTile(1, 1, 1, nullptr, nullptr, nullptr, &moved);
  EXPECT_FALSE(moved);
  editor->getTile(0, 1, 2, nullptr, nullptr, nullptr, &moved);
  EXPECT_FALSE(moved);
  a.setTool(0);
  editor->getTile(1, 1, 2, nullptr, nullptr, nullptr, &moved);
  EXPECT_FALSE(moved);
}

TEST_F(LevelModel, TilesLoadedRecomputesNumbersFromTheFirstSheetsWidth) {
  auto cells = access().cells();
  Tile placed = tile(5, 0, 0);
  placed.sheetX = 2;
  placed.sheetY = 1;
  cells[0][0][0] = placed;
  // Its sheet position stays at the default 255, 255, and its number is expected to survive the
  // recomputation.
  cells[0][1][0] = tile(-777, 0, 0);

  editor->tilesLoaded();  // no sheet loaded: nothing changes
  EXPECT_EQ(editor->at(0, 0, 0).number, 5);

  // A memory bitmap can be created without a display.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* sheet = al_create_bitmap(160, 32);
  ASSERT_NE(sheet, nullptr);
  const auto savedSheets = shell().view.tileSheets;
  const int savedTileSize = shell().view.tileSize;
  shell().view.tileSheets = {sheet};
  shell().view.tileSize = 16;
  // This copy shares its rows with the editor's grid until one side is written, which lets the
  // checks below see which rows tilesLoaded touched.
  const A_Leveleditor::Grid before = editor->grid();
  editor->tilesLoaded();
  // The global list gets its old sheets back before the bitmap is destroyed, so it never holds a
  // dangling pointer.
  shell().view.tileSheets = savedSheets;
  shell().view.tileSize = savedTileSize;
  al_destroy_bitmap(sheet);

  // A sheet 160 wide with tiles of 16 has 10 tiles per row, so position (2, 1) gives 1 * 10 + 2 =
  // 12 in place of the old 5.
  EXPECT_EQ(editor->at(0, 0, 0).number, 12);
  EXPECT_EQ(editor->at(1, 0, 0).number, -777);
  EXPECT_EQ(editor->at(2, 0, 0).number, -1);
  // Only the row whose number changed is copied; the copy taken before keeps
  // the old number.
  EXPECT_FALSE(editor->grid().sharesRow(0, before));
  EXPECT_EQ(before[0][0][0].number, 5);
  // Writing back an unchanged number would already unshare a row, so this fails if tilesLoaded
  // writes to cells it does not need to change.
  for (size_t y = 1; y < 20; y++) EXPECT_TRUE(editor->grid().sharesRow(y, before)) << y;
}

TEST_F(LevelModel, ToggleLayerVisibilityTwiceRestoresItWithoutMarkingChanged) {
  editor->toggleLayerVisibility(2);
  EXPECT_FALSE(editor->isVisible(2));
  EXPECT_TRUE(editor->isVisible(1));
  editor->toggleLayerVisibility(2);
  EXPECT_TRUE(editor->isVisible(2));
  EXPECT_FALSE(editor->getChanged());
}

TEST_F(LevelModel, SetLastSaveNameKeepsThePathAndShowsTheFileName) {
  editor->setLastSaveName("/a/b/map.wm2");
  EXPECT_EQ(editor->getLastSaveName(), "/a/b/map.wm2");
  EXPECT_EQ(editor->getOperatingFilename(), "map.wm2");
}

TEST_F(LevelModel, ResizeScrollpaneGivesTheEnclosingPaneTheMapsDisplaySize) {
  editor->resizeScrollpane();  // not in a pane: nothing happens

  A_Scrollpane pane(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  // The pane now owns the pointer that TearDown will also delete. Nothing between here and the
  // release at the end may leave the test early, so the checks are EXPECTs, not ASSERTs.
  pane.addScrollable(std::unique_ptr<A_Canvas>(editor));
  // Width and height differ so that swapped axes would show: 30 columns set the scroll width and
  // 12 rows the height, each times the scaled tile size.
  editor->new_level(30, 12);
  editor->resizeScrollpane();
  int w = 0, h = 0;
  pane.getScrollSize(&w, &h);
  const int span = shell().view.tileSize * shell().view.scale;
  EXPECT_EQ(w, 30 * span);
  EXPECT_EQ(h, 12 * span);
  pane.takeContent().release();  // the fixture owns the map view
}

}  // namespace
