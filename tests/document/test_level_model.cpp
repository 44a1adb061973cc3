// The map document's own state: a new document and a new map, the current
// layer, what a cell shows under a floating clipboard or the layer mover,
// tile numbers after the sheets change, layer visibility and the file's
// names.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "document/tool.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

// A record without a sheet position (unlike tile()).
Tile record(int number, int sheet, int solid) {
  Tile t;
  t.number = (int16_t)number;
  t.sheet = (int16_t)sheet;
  t.solid = (uint8_t)solid;
  return t;
}

class LevelModel : public DocumentTest {};

TEST_F(LevelModel, ConstructionGivesAnEmptyTwentyByTwentyMapOfFourLayers) {
  RecordingListener heard;
  MapDocument fresh(DocumentSettings{}, &heard);
  MapDocument* editor = &fresh;
  ASSERT_EQ(editor->getWidth(), 20);
  ASSERT_EQ(editor->getHeight(), 20);
  ASSERT_EQ(editor->getNumLayers(), 4);
  const Tile empty = editor->createEmptyCell()[0];
  EXPECT_TRUE(same(empty, record(-1, -1, 0)) && empty.sheetX == 255 && empty.sheetY == 255);
  const MapDocument::Grid& cells = editor->grid();
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) {
      ASSERT_EQ(cells[y][x].size(), 4u) << x << "," << y;
      for (const Tile& t : cells[y][x]) EXPECT_TRUE(same(t, empty)) << x << "," << y;
    }
  for (int l = 0; l < 4; l++) EXPECT_TRUE(editor->isVisible(l)) << l;
  EXPECT_TRUE(editor->getGroups().empty());
  EXPECT_EQ(editor->layout(), formats::LAYOUT_NONE);
  EXPECT_FALSE(editor->getChanged());
  EXPECT_EQ(editor->getLastSaveName(), "");
  EXPECT_EQ(editor->getOperatingFilename(), "");
  EXPECT_EQ(editor->getCurrentLayer(), 0);
  EXPECT_EQ(editor->getToolNum(), TOOL_PENCIL);
  EXPECT_FALSE(editor->is_marquee_marked() || editor->is_marquee_floating());
  EXPECT_FALSE(editor->getRecording());

  // No history, selection or clipboard: only Select All is offered.
  using M = DocumentMenuItem;
  EXPECT_EQ(heard.menus, (std::map<M, bool>{{M::undo, false},
                                            {M::redo, false},
                                            {M::selectAll, true},
                                            {M::selectNone, false},
                                            {M::copy, false},
                                            {M::copyAll, false},
                                            {M::cut, false},
                                            {M::cutAll, false},
                                            {M::remove, false},
                                            {M::removeAll, false}}));
}

TEST_F(LevelModel, NewLevelReplacesTheMapWithStartLayersAndResetsItsState) {
  access().dirty();
  editor->setLastSaveName("/tmp/x.wm2");
  editor->setLayer(3);
  document.settings().startLayers = 2;
  editor->new_level(1, 1);

  EXPECT_EQ(editor->getWidth(), 1);
  EXPECT_EQ(editor->getHeight(), 1);
  EXPECT_EQ(editor->getNumLayers(), 2);
  EXPECT_EQ(access().cells()[0][0].size(), 2u);
  EXPECT_EQ(access().markedPerRow(), std::vector<int32_t>{0});
  EXPECT_EQ(access().markedPerColumn(), std::vector<int32_t>{0});
  EXPECT_TRUE(editor->isVisible(0) && editor->isVisible(1));
  EXPECT_EQ(editor->getCurrentLayer(), 0);
  EXPECT_FALSE(editor->getChanged());
  EXPECT_EQ(editor->layout(), formats::LAYOUT_NONE);
  EXPECT_TRUE(editor->getGroups().empty());
  EXPECT_EQ(editor->getLastSaveName(), "");
  EXPECT_FALSE(access().clipboardFull());
  EXPECT_FALSE(editor->is_marquee_marked());
}

TEST_F(LevelModel, SetLayerClampsAndForgetsMovedCellsOnlyOnAChange) {
  const std::pair<int, int> cases[] = {{-5, 0}, {99, 3}, {2, 2}};
  for (auto [asked, expected] : cases) {
    editor->setLayer(asked);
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

Shown shown(const MapDocument* e, int x, int y, int layer) {
  Shown s{0, 0, false};
  bool moved = false;
  EXPECT_TRUE(e->getTile(x, y, layer, &s.number, &s.sheet, &s.solid, &moved));
  return s;
}

TEST_F(LevelModel, GetTileShowsAFloatingSingleLayerClipboardOnTheCurrentLayer) {
  auto a = access();
  auto cells = a.cells();
  cells[2][2][1] = record(7, 0, 0);
  cells[2][2][0] = record(3, 0, 0);
  cells[2][3][1] = record(4, 0, 0);
  cells[3][2][1] = record(6, 2, 1);
  editor->setLayer(1);
  // 2 x 2 clipboard at (2, 2): a tile, an empty record carrying a solid flag,
  // a hole, and another tile.
  a.clipboard() = {{{record(9, 1, 1)}, {record(-1, -1, 1)}}, {{}, {record(5, 1, 0)}}};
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

  bool moved = true;
  EXPECT_TRUE(editor->getTile(2, 2, 1, nullptr, nullptr, nullptr, &moved));
  EXPECT_FALSE(moved);
}

TEST_F(LevelModel, GetTileWithAllLayersClipboardUsesTheLayerIndex) {
  auto a = access();
  a.cells()[0][0][3] = record(8, 0, 0);
  a.clipboard() = {{{record(1, 0, 0), record(2, 0, 1)}}};  // one cell, two layers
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
  Tile placed = record(5, 0, 0);
  placed.sheetX = 2;
  placed.sheetY = 1;
  cells[0][0][0] = placed;
  cells[0][1][0] = record(-777, 0, 0);

  DocumentSettings& s = document.settings();
  s.sheetCount = 0;
  s.sheet0Loaded = false;
  s.sheet0Columns = s.sheet0Rows = 0;
  editor->tilesLoaded();  // no sheet loaded: nothing changes
  EXPECT_EQ(editor->at(0, 0, 0).number, 5);

  // A sheet of 160 x 32 pixels at tile size 16: 10 tiles a row.
  s.sheetCount = 1;
  s.sheet0Loaded = true;
  s.sheet0Columns = 10;
  s.sheet0Rows = 2;
  s.startTileSize = 16;
  const MapDocument::Grid before = editor->grid();
  editor->tilesLoaded();

  EXPECT_EQ(editor->at(0, 0, 0).number, 12);
  EXPECT_EQ(editor->at(1, 0, 0).number, -777);
  EXPECT_EQ(editor->at(2, 0, 0).number, -1);
  // Only the row whose number changed is copied; the copy taken before keeps
  // the old number.
  EXPECT_FALSE(editor->grid().sharesRow(0, before));
  EXPECT_EQ(before[0][0][0].number, 5);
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

}  // namespace
