// The painting tools driven through the document's pointer operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/tool.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

class Tools : public DocumentTest {};

// A map on its own tilesets: sheet 0 of 3 x 2 tiles of 16, sheet 1 of 2 x 3
// tiles of 32 (its tile (1, 2) fully transparent). The palette's blocks are
// counted in each sheet's own grid.
TEST_F(Tools, OnAMapsOwnSheetsEveryToolCountsTilesInThatSheetsGrid) {
  const std::string folder = ::testing::TempDir() + "orvel_own_tools";
  std::filesystem::create_directories(folder);
  const std::string map = folder + "/m.tmx";
  std::string zeros;
  for (int i = 0; i < 6 * 4; i++) zeros += i ? ",0" : "0";
  std::ofstream(map)
      << "<map orientation=\"orthogonal\" width=\"6\" height=\"4\" tilewidth=\"16\" "
         "tileheight=\"16\"><tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" "
         "tileheight=\"16\"><image source=\"a.png\"/></tileset><tileset firstgid=\"7\" "
         "name=\"b\" tilewidth=\"32\" tileheight=\"32\"><image "
         "source=\"b.png\"/></tileset><layer name=\"L\" width=\"6\" height=\"4\">"
         "<data encoding=\"csv\">"
      << zeros << "</data></layer></map>";
  DocumentSettings& s = document.settings();
  s.openImage = [](const std::string& path, int32_t& w, int32_t& h) {
    const bool b = path.back() == 'g' && path[path.size() - 5] == 'b';
    w = b ? 64 : 48;
    h = b ? 96 : 32;
    return true;
  };
  ASSERT_TRUE(document.load(map));
  ASSERT_TRUE(document.onOwnSheets());
  s.sheetCount = 2;
  s.blank.assignGrids({{3, 2}, {2, 3}}, false);
  s.blank.set(1, 2, 1, true);
  EXPECT_EQ(document.sheetColumns(0), 3);
  EXPECT_EQ(document.sheetColumns(1), 2);
  EXPECT_EQ(document.sheetRows(1), 3);
  auto chooseOn = [&](int sheet, int x, int y, int w, int h) {
    document.setPaletteSelection(PaletteSelection{x, y, w, h});
    document.setTile(x + y * document.sheetColumns(sheet));
    document.setSheet(sheet);
  };
  auto at = [&](int x, int y) {
    const Tile& t = cell(x, y);
    return t.number < 0 ? std::string(".")
                        : std::to_string(t.number) + ":" + std::to_string(t.sheet);
  };
  // The pencil: tile (1, 1) of sheet 1 is its tile 3.
  editor->setTool(TOOL_PENCIL);
  chooseOn(1, 1, 1, 1, 1);
  stroke({{0, 0}});
  EXPECT_EQ(at(0, 0), "3:1");
  EXPECT_EQ(cell(0, 0).sheetX, 1);
  EXPECT_EQ(cell(0, 0).sheetY, 1);
  // A block of 2 x 2 from (0, 1): tiles 2, 3, 4 and 5, the transparent 5
  // left out.
  chooseOn(1, 0, 1, 2, 2);
  stroke({{2, 0}});
  EXPECT_EQ(at(2, 0) + " " + at(3, 0) + " " + at(2, 1) + " " + at(3, 1), "2:1 3:1 4:1 .");
  // Sheet 0 is three tiles wide.
  chooseOn(0, 2, 1, 1, 1);
  stroke({{5, 3}});
  EXPECT_EQ(at(5, 3), "5:0");
  // The fill lays the block's pattern from its own grid.
  editor->setTool(TOOL_FILL);
  chooseOn(0, 1, 0, 2, 1);
  stroke({{0, 3}});
  EXPECT_EQ(at(0, 3) + " " + at(1, 3) + " " + at(2, 3), "1:0 2:0 1:0");
}

TEST_F(Tools, PencilStrokePaintsEveryCellPassedAndOneUndoRestoresTheRow) {
  editor->setLayer(1);
  chooseTile(13);
  const std::vector<Tile> before = records(editor->grid());
  stroke({{2, 5}, {3, 5}, {3, 5}, {4, 5}, {5, 5}});
  for (int x = 2; x <= 5; x++) {
    EXPECT_TRUE(same(cell(x, 5, 1), tile(13))) << x;
    EXPECT_EQ(cell(x, 5, 1).sheetX, 3);
    EXPECT_EQ(cell(x, 5, 1).sheetY, 1);
    EXPECT_EQ(cell(x, 5, 0).number, -1) << x;
  }
  EXPECT_EQ(cell(6, 5, 1).number, -1);
  EXPECT_TRUE(editor->getChanged());
  EXPECT_EQ(access().undoHistory().size(), 1u);

  editor->doUndo();
  const std::vector<Tile> after = records(editor->grid());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); i++) ASSERT_TRUE(same(after[i], before[i])) << i;
  EXPECT_FALSE(editor->getChanged());
}

TEST_F(Tools, PencilKeepsTheSolidFlagAndNeverPaintsATransparentTile) {
  access().cells()[1][1][0] = tile(4, 0, 1);
  chooseTile(7);
  stroke({{1, 1}});
  EXPECT_TRUE(same(cell(1, 1), tile(7, 0, 1)));

  editor->new_level(20, 20);
  chooseTile(BLANK_TILE);
  stroke({{3, 3}, {4, 3}});
  EXPECT_EQ(cell(3, 3).number, -1);
  EXPECT_EQ(cell(4, 3).number, -1);
  EXPECT_FALSE(editor->getChanged());
}

TEST_F(Tools, BlockBrushAtTheRightEdgeStampsOnlyInsideTheMapAndOnlyOnEnteringACell) {
  choose(2, 1, 3, 2);  // tiles 12 13 14 / 22 23 24
  press(18, 4);        // two columns from the right edge of the 20-wide map
  const int want[2][2] = {{12, 13}, {22, 23}};
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++)
      EXPECT_TRUE(same(cell(18 + j, 4 + i), tile(want[i][j]))) << j << "," << i;

  // Moving inside the same cell stamps no new block: a cell of the block
  // emptied meanwhile stays empty.
  access().cells()[5][19][0] = Tile();
  move(18, 4);
  EXPECT_EQ(cell(19, 5).number, -1);
  move(17, 4);  // a new cell: the block is stamped there
  EXPECT_EQ(cell(19, 5).number, 24);
  EXPECT_EQ(cell(17, 5).number, 22);
  release();
  EXPECT_EQ(access().undoHistory().size(), 1u);
}

TEST_F(Tools, BlockReachingPastTheSheetsLastColumnPaintsNothingThere) {
  choose(8, 0, 3, 1);  // columns 8, 9 and one beyond the 10-column sheet
  stroke({{0, 0}});
  EXPECT_EQ(cell(0, 0).number, 8);
  EXPECT_EQ(cell(1, 0).number, 9);
  EXPECT_EQ(cell(2, 0).number, -1);  // not tile 10, the first of the next row
}

TEST_F(Tools, ClearEmptiesTheCurrentLayerOrWithShiftEveryLayerKeepingSolids) {
  struct Case {
    bool shift;
    std::vector<int> emptied;
  } cases[] = {{false, {2}}, {true, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    editor->new_level(20, 20);
    auto cells = access().cells();
    for (int x = 0; x < 2; x++)
      for (int l = 0; l < 4; l++) cells[0][x][l] = tile(l + 1, 0, l % 2 == 0);
    editor->setLayer(2);
    editor->setTool(TOOL_CLEAR);
    held = c.shift ? shift() : Modifiers();
    stroke({{0, 0}, {1, 0}});
    held = Modifiers();
    for (int x = 0; x < 2; x++)
      for (int l = 0; l < 4; l++) {
        const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), l) != c.emptied.end();
        EXPECT_EQ(cell(x, 0, l).number, emptied ? -1 : l + 1) << c.shift << " " << x << "/" << l;
        EXPECT_EQ(cell(x, 0, l).sheet, emptied ? -1 : 0);
        EXPECT_EQ(cell(x, 0, l).sheetX, emptied ? 255 : l + 1);
        EXPECT_EQ(cell(x, 0, l).solid, l % 2 == 0) << "solid kept";
      }
    EXPECT_TRUE(editor->getChanged());
  }
}

TEST_F(Tools, SolidsToggleOncePerEntryIntoACell) {
  editor->setTool(TOOL_SOLIDS);
  editor->setLayer(2);
  // A, A, B, A, A, B, B, A: A entered three times, B twice.
  stroke({{3, 3}, {3, 3}, {4, 3}, {3, 3}, {3, 3}, {4, 3}, {4, 3}, {3, 3}});
  EXPECT_EQ(cell(3, 3, 0).solid, 1);
  EXPECT_EQ(cell(4, 3, 0).solid, 0);
  EXPECT_EQ(cell(4, 3, 2).solid, 0);  // solids live in layer 0
  EXPECT_TRUE(editor->getChanged());

  // A new press toggles the cell it starts on even where the last press
  // ended; with per-layer solids the current layer's flag flips.
  DocumentTestAccess{document}.setLayoutRules(false, true);
  stroke({{4, 3}});
  EXPECT_EQ(cell(4, 3, 2).solid, 1);
  EXPECT_EQ(cell(4, 3, 0).solid, 0);
}

// The cells of the map at which layer 0 holds tile `number`, as text "x,y ".
std::string cellsHolding(MapDocument* ed, int number) {
  std::string out;
  for (int y = 0; y < ed->getHeight(); y++)
    for (int x = 0; x < ed->getWidth(); x++)
      if (ed->at(x, y, 0).number == number)
        out += std::to_string(x) + "," + std::to_string(y) + " ";
  return out;
}

TEST_F(Tools, FastStrokesTakeEveryCellOnTheLineBetweenPointerCells) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> path;
    std::string cells;  // row by row
  } cases[] = {
      {"a row skipped over", {{1, 2}, {6, 2}}, "1,2 2,2 3,2 4,2 5,2 6,2 "},
      {"backwards up a column", {{3, 5}, {3, 2}}, "3,2 3,3 3,4 3,5 "},
      {"a shallow slope", {{0, 0}, {4, 2}}, "0,0 1,1 2,1 3,2 4,2 "},
      {"a corner, then back", {{2, 2}, {4, 4}, {2, 4}}, "2,2 3,3 2,4 3,4 4,4 "},
      {"out past the right edge and back",
       {{17, 1}, {23, 1}, {18, 3}},
       "17,1 18,1 19,1 18,3 19,3 "},
      // (-1, -1): the pointer left the map view; the line starts afresh.
      {"out of the view and back", {{2, 1}, {-1, -1}, {6, 1}}, "2,1 6,1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->new_level(20, 20);
    chooseTile(13);
    editor->setTool(TOOL_PENCIL);
    auto drag = [&] {
      press(c.path[0].first, c.path[0].second);
      for (size_t i = 1; i < c.path.size(); i++) {
        const auto [col, row] = c.path[i];
        if (col < 0)
          editor->pointerLeft();
        else
          move(col, row);
      }
      release();
    };
    drag();
    EXPECT_EQ(cellsHolding(editor, 13), c.cells);
    EXPECT_EQ(access().undoHistory().size(), 1u);

    // Clear empties the same cells of a full layer.
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++) access().cells()[y][x][0] = tile(5);
    editor->setTool(TOOL_CLEAR);
    drag();
    EXPECT_EQ(cellsHolding(editor, -1), c.cells);
  }
}

TEST_F(Tools, FastSolidsStrokeTogglesEachCellOfTheLineOnceAndMacrosRecordThem) {
  editor->setTool(TOOL_SOLIDS);
  stroke({{1, 1}, {4, 1}, {4, 1}, {1, 1}});
  // Out and back over the same line: every cell entered twice but the
  // turning cell, entered once.
  for (int x = 1; x <= 4; x++) EXPECT_EQ(cell(x, 1).solid, x == 4 ? 1 : 0) << x;

  editor->setTool(TOOL_PENCIL);
  chooseTile(13);
  editor->record();  // record
  stroke({{0, 0}, {3, 0}});
  editor->record();
  editor->new_level(20, 20);
  editor->setTool(TOOL_MACRO);
  stroke({{2, 5}});
  EXPECT_EQ(cellsHolding(editor, 13), "2,5 3,5 4,5 5,5 ");
}

TEST_F(Tools, CloneAndLayerMoverTakeEveryCellOfAFastDragAndMacrosRecordThem) {
  using Cell = std::pair<int, int>;
  struct Case {
    const char* name;
    Cell from, to;
    std::vector<Cell> line;
  } cases[] = {
      {"along a row", {7, 4}, {10, 4}, {{7, 4}, {8, 4}, {9, 4}, {10, 4}}},
      {"down a column", {3, 2}, {3, 5}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
      {"a diagonal", {2, 2}, {5, 5}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
  };
  auto onLine = [](const Case& c, int x, int y) {
    return std::find(c.line.begin(), c.line.end(), Cell{x, y}) != c.line.end();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clone from palette column 2, row 1: each cell takes the tile at its
    // own offset from the press, rows wrapping at the sheet's 4.
    editor->new_level(20, 20);
    editor->setTool(TOOL_CLONE);
    choose(2, 1);
    editor->record();
    stroke(std::vector<Cell>{c.from, c.to});
    editor->record();
    auto cloned = [&](int x, int y) {
      const int dx = x - c.from.first, dy = y - c.from.second;
      return (2 + dx) % COLS + COLS * ((1 + dy) % ROWS);
    };
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        ASSERT_EQ(cell(x, y).number, onLine(c, x, y) ? cloned(x, y) : -1) << x << "," << y;
    const PaletteSelection& palette = document.paletteSelection();
    EXPECT_EQ(palette.x + COLS * palette.y, cloned(c.to.first, c.to.second))
        << "the palette follows";

    // The macro holds every cell of the line: replayed at (10, 10).
    editor->new_level(20, 20);
    editor->setTool(TOOL_MACRO);
    stroke({{10, 10}});
    for (const Cell& p : c.line) {
      const int x = 10 + p.first - c.from.first, y = 10 + p.second - c.from.second;
      EXPECT_EQ(cell(x, y).number, cloned(p.first, p.second)) << x << "," << y;
    }

    // Layer Mover from a full layer 1 to layer 2: exactly the line moves.
    editor->new_level(20, 20);
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++) access().cells()[y][x][1] = tile(5);
    editor->setLayer(1);
    editor->chooseLayerMover();
    editor->setMoverDestLayer(2);
    stroke(std::vector<Cell>{c.from, c.to});
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++) {
        ASSERT_EQ(cell(x, y, 2).number, onLine(c, x, y) ? 5 : -1) << x << "," << y;
        ASSERT_EQ(cell(x, y, 1).number, onLine(c, x, y) ? -1 : 5) << x << "," << y;
      }
    EXPECT_EQ(access().movedCells().size(), c.line.size());
    editor->setTool(TOOL_PENCIL);
  }
}

TEST_F(Tools, RightButtonPencilPicksTheTopVisibleTileWithoutASnapshot) {
  auto cells = access().cells();
  cells[2][2][1] = tile(25, 1);  // column 5, row 2 of sheet 1
  cells[2][2][3] = tile(7);
  editor->toggleLayerVisibility(3);  // the hidden top layer is skipped
  choose(0, 0, 2, 2);
  EXPECT_EQ(editor->takePickedSheet(), -1);
  press(2, 2, 2);
  EXPECT_TRUE(document.paletteSelection() == (PaletteSelection{5, 2, 1, 1}));
  EXPECT_EQ(editor->takePickedSheet(), 1) << "the shell shows the picked tile's sheet";
  EXPECT_EQ(editor->takePickedSheet(), -1) << "once";
  EXPECT_TRUE(access().undoHistory().empty());
  EXPECT_FALSE(access().buttonHeld());
  release();

  press(9, 9, 2);  // nothing to pick: the palette and the sheet stay
  EXPECT_TRUE(document.paletteSelection() == (PaletteSelection{5, 2, 1, 1}));
  EXPECT_EQ(editor->takePickedSheet(), -1);
}

TEST_F(Tools, IgnoredPressesTakeNoSnapshotAndChangeNothing) {
  struct Case {
    int tool;
    int button;
  } cases[] = {{TOOL_CLEAR, 2},       {TOOL_SOLIDS, 2},  {TOOL_MACRO, 2}, {TOOL_CLONE, 2},
               {TOOL_LAYER_MOVER, 2}, {TOOL_MARQUEE, 2}, {TOOL_PENCIL, 3}};
  access().cells()[1][1][0] = tile(3);
  const std::vector<Tile> before = records(editor->grid());
  for (const Case& c : cases) {
    if (c.tool == TOOL_LAYER_MOVER)
      editor->chooseLayerMover();
    else
      editor->setTool(c.tool);
    editor->setMoverDestLayer(1);
    stroke({{1, 1}, {2, 1}}, c.button);
    EXPECT_TRUE(access().undoHistory().empty()) << c.tool;
    EXPECT_FALSE(editor->getChanged()) << c.tool;
  }
  const std::vector<Tile> after = records(editor->grid());
  for (size_t i = 0; i < after.size(); i++) ASSERT_TRUE(same(after[i], before[i])) << i;

  // Without a tile sheet even the left button does nothing.
  editor->setTool(TOOL_PENCIL);
  document.settings().sheetCount = 0;
  document.settings().sheet0Loaded = false;
  document.settings().sheet0Columns = document.settings().sheet0Rows = 0;
  stroke({{1, 1}});
  EXPECT_TRUE(access().undoHistory().empty());
  EXPECT_EQ(cell(1, 1).number, 3);
}

TEST_F(Tools, PressOutsideTheMapTakesASnapshotButChangesNothing) {
  editor->new_level(5, 5);
  chooseTile(3);
  stroke({{7, 2}, {8, 2}});
  EXPECT_EQ(access().undoHistory().size(), 1u);
  EXPECT_FALSE(editor->getChanged());
  for (const Tile& t : records(editor->grid())) EXPECT_EQ(t.number, -1);
}

TEST_F(Tools, CloneWalksThePaletteWithSignedRemainders) {
  struct Case {
    int paletteY;
    int wantAt3, wantAt4;  // tiles painted at (3, 3) and (4, 3)
  } cases[] = {
      {0, -1, -1},                       // columns -2, -1 on row 0: nothing
      {1, -2 + COLS * 1, -1 + COLS * 1}  // row 1: the row above's last tiles
  };
  for (const Case& c : cases) {
    editor->new_level(20, 20);
    editor->setTool(TOOL_CLONE);
    choose(0, c.paletteY);
    stroke({{5, 3}, {4, 3}, {3, 3}});
    EXPECT_EQ(cell(5, 3).number, c.paletteY * COLS) << c.paletteY;
    EXPECT_EQ(cell(4, 3).number, c.wantAt4) << c.paletteY;
    EXPECT_EQ(cell(3, 3).number, c.wantAt3) << c.paletteY;
    EXPECT_EQ(document.paletteSelection().x, -2);
    EXPECT_EQ(document.paletteSelection().y, c.paletteY);
    EXPECT_EQ(access().currentTile(), -2 + COLS * c.paletteY);
  }

  // Walking right and down follows the palette; rows wrap at the sheet's end.
  editor->new_level(20, 20);
  choose(8, 2);
  stroke({{1, 1}, {2, 1}, {3, 2}, {3, 3}});
  EXPECT_EQ(cell(1, 1).number, 28);
  EXPECT_EQ(cell(2, 1).number, 29);
  EXPECT_EQ(cell(3, 2).number, 30);  // column (8 + 2) % 10 = 0, row 3
  EXPECT_EQ(cell(3, 3).number, 0);   // row (2 + 2) % 4 = 0
}

TEST_F(Tools, LayerMoverMovesEachCellOnceAndOntoItselfEmptiesIt) {
  struct Case {
    int dest;
  } cases[] = {{2}, {1}};
  for (const Case& c : cases) {
    editor->new_level(20, 20);
    auto cells = access().cells();
    cells[0][0][1] = tile(5, 1, 1);
    cells[0][1][1] = tile(6, 0, 0);
    cells[0][2][2] = tile(9, 0, 0);  // no tile on the source layer: not moved
    editor->setLayer(1);
    editor->chooseLayerMover();
    EXPECT_EQ(access().moverSourceLayer(), 1);
    EXPECT_EQ(access().moverDestLayer(), -1);
    stroke({{0, 0}});  // no destination yet: nothing moves
    EXPECT_EQ(cell(0, 0, 1).number, 5);

    editor->setMoverDestLayer(c.dest);
    stroke({{0, 0}, {1, 0}, {2, 0}, {1, 0}});
    EXPECT_EQ(access().movedCells(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    const Tile& source = cell(0, 0, 1);
    EXPECT_EQ(source.number, -1);
    EXPECT_EQ(source.sheet, -1);
    EXPECT_EQ(source.sheetX, 5);  // the source keeps its column, row and solid
    EXPECT_EQ(source.solid, 1);
    if (c.dest != 1) {
      EXPECT_TRUE(same(cell(0, 0, c.dest), tile(5, 1, 0)));
      EXPECT_TRUE(same(cell(1, 0, c.dest), tile(6)));
      EXPECT_EQ(cell(2, 0, 2).number, 9);
    }
    bool moved = false;
    editor->getTile(1, 0, c.dest, nullptr, nullptr, nullptr, &moved);
    EXPECT_TRUE(moved);
  }
}

TEST_F(Tools, LayerMoverIgnoresLayersTheMapNoLongerHas) {
  access().cells()[0][0][3] = tile(5);
  editor->setLayer(3);
  editor->chooseLayerMover();
  editor->setMoverDestLayer(4);  // beyond the 4 layers
  stroke({{0, 0}});
  EXPECT_EQ(cell(0, 0, 3).number, 5);
  EXPECT_TRUE(access().movedCells().empty());
}

}  // namespace

namespace {

// The cells of layer `layer` in columns [left, left + width) and rows
// [top, top + height): '.' empty, else the tile number's last digit.
std::vector<std::string> tilesIn(MapDocument& doc, int left, int top, int width, int height,
                                 int layer = 0) {
  std::vector<std::string> rows;
  for (int r = top; r < top + height; r++) {
    std::string row;
    for (int c = left; c < left + width; c++) {
      const int n = doc.at(c, r, layer).number;
      row += n < 0 ? '.' : (char)('0' + n % 10);
    }
    rows.push_back(row);
  }
  return rows;
}

class ShapeTools : public DocumentTest {};

TEST_F(ShapeTools, ADragShowsTheShapeAndTheReleasePaintsItAsOneUndoStep) {
  editor->setTool(TOOL_RECTANGLE);
  chooseTile(13);
  press(2, 2);
  move(6, 3);
  move(5, 4);
  // Nothing painted yet: the preview holds the outline with its tiles.
  EXPECT_EQ(tilesIn(document, 1, 1, 6, 5),
            (std::vector<std::string>{"......", "......", "......", "......", "......"}));
  const std::vector<PreviewCell> preview = editor->shapePreview();
  ASSERT_EQ(preview.size(), 10u);  // a 4 x 3 border
  for (const PreviewCell& c : preview) EXPECT_EQ(c.tile, (BrushCell{13, 0, 3, 1}));
  EXPECT_TRUE(access().undoHistory().empty());
  EXPECT_FALSE(editor->getChanged());

  release();
  EXPECT_EQ(tilesIn(document, 1, 1, 6, 5),
            (std::vector<std::string>{"......", ".3333.", ".3..3.", ".3333.", "......"}));
  EXPECT_TRUE(editor->shapePreview().empty());
  EXPECT_TRUE(editor->getChanged());
  EXPECT_EQ(access().undoHistory().size(), 1u);
  editor->doUndo();
  EXPECT_EQ(tilesIn(document, 1, 1, 6, 5),
            (std::vector<std::string>{"......", "......", "......", "......", "......"}));
  EXPECT_FALSE(editor->getChanged());
}

TEST_F(ShapeTools, EscapeTheRightButtonOrAnotherToolDropTheDragUnpainted) {
  chooseTile(13);
  const MapDocument::Grid before = editor->grid();
  struct Cancel {
    const char* name;
    std::function<void(ShapeTools&)> cancel;
  };
  const Cancel cancels[] = {
      {"escape", [](ShapeTools& t) { EXPECT_TRUE(t.editor->cancelShape()); }},
      {"right button", [](ShapeTools& t) { t.document.pointerDown(4, 4, 2, t.held); }},
      {"tool change", [](ShapeTools& t) { t.editor->setTool(TOOL_LINE); }},
  };
  for (const Cancel& c : cancels) {
    editor->setTool(TOOL_FILLED_ELLIPSE);
    press(1, 1);
    move(5, 5);
    c.cancel(*this);
    EXPECT_TRUE(editor->shapePreview().empty()) << c.name;
    move(6, 6);
    release();
    EXPECT_EQ(firstDifference(editor->grid(), before), "") << c.name;
    EXPECT_TRUE(access().undoHistory().empty()) << c.name;
    EXPECT_FALSE(editor->cancelShape()) << c.name;
  }
}

TEST_F(ShapeTools, ABlockCoversTheShapeAsTheFillPatternDoesFromThePressedCell) {
  choose(2, 1, 3, 2);  // tiles 12 13 14 / 22 23 24
  editor->setTool(TOOL_FILLED_RECTANGLE);
  press(5, 4);  // the block's top-left tile falls on the pressed cell
  move(1, 1);
  release();
  // Offsets from (5, 4) modulo 3 x 2: columns 5 and 2 take the block's first
  // column, rows 4 and 2 its first row.
  std::vector<std::vector<int>> got;
  for (int r = 1; r <= 4; r++) {
    got.emplace_back();
    for (int c = 1; c <= 5; c++) got.back().push_back(cell(c, r).number);
  }
  const std::vector<std::vector<int>> want = {
      {24, 22, 23, 24, 22}, {14, 12, 13, 14, 12}, {24, 22, 23, 24, 22}, {14, 12, 13, 14, 12}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(cell(0, 1).number, -1);
  EXPECT_EQ(cell(6, 4).number, -1);
}

// Each cell's tile number and flip bits ("22/5"), for the turned brushes.
std::vector<std::string> turnedIn(MapDocument& doc, int left, int top, int width, int height) {
  std::vector<std::string> rows;
  for (int r = top; r < top + height; r++) {
    std::string row;
    for (int c = left; c < left + width; c++) {
      const MapDocument::Tile& t = doc.at(c, r, 0);
      row += (c > left ? " " : "") +
             (t.number < 0 ? std::string(".")
                           : std::to_string(t.number) + "/" + std::to_string(t.flip));
    }
    rows.push_back(row);
  }
  return rows;
}

// A quarter turn clockwise (diagonal + horizontal flip, 5) makes the 3 x 2
// block 12 13 14 / 22 23 24 the 2 x 3 block 22 12 / 23 13 / 24 14: the shape
// repeats that from the pressed cell, each record keeps its tile's turn, and
// so does each recorded step, which replays turned.
TEST_F(ShapeTools, ATurnedBlockPaintsTurnedTilesAndItsMacroStepsKeepTheirFlips) {
  choose(2, 1, 3, 2);
  editor->turnBrush(BrushTurn::rotateClockwise);
  editor->record();
  editor->setTool(TOOL_FILLED_RECTANGLE);
  press(1, 1);
  move(4, 3);
  const std::vector<PreviewCell> preview = editor->shapePreview();
  ASSERT_EQ(preview.size(), 12u);
  EXPECT_EQ(preview.front().tile, (BrushCell{22, 0, 2, 2, 5}));
  release();
  editor->record();
  const std::vector<std::string> want = {"22/5 12/5 22/5 12/5", "23/5 13/5 23/5 13/5",
                                         "24/5 14/5 24/5 14/5"};
  EXPECT_EQ(turnedIn(document, 1, 1, 4, 3), want);
  ASSERT_EQ(access().macro().size(), 12u);
  for (const MapDocument::MacroStep& step : access().macro()) EXPECT_EQ(step.flip, 5);

  chooseTile(7);  // the brush back to one unturned tile
  editor->setTool(TOOL_MACRO);
  stroke({{10, 10}});
  EXPECT_EQ(turnedIn(document, 10, 10, 4, 3), want);
}

// A stamp taken from the map is the shape's brush: tiles 1 and 2 (flipped)
// alternate along the line from its pressed cell, each with its own flip.
TEST_F(ShapeTools, AStampTakenFromTheMapCoversTheShape) {
  access().cells()[0][0][0] = tile(1);
  access().cells()[0][1][0] = tile(2);
  access().cells()[0][1][0].flip = formats::TILE_FLIP_VERTICAL;
  press(0, 0, 2);
  move(1, 0);
  release();
  ASSERT_TRUE(editor->hasStamp());
  editor->setTool(TOOL_LINE);
  press(2, 5);
  move(6, 5);
  release();
  EXPECT_EQ(turnedIn(document, 1, 5, 7, 1), (std::vector<std::string>{". 1/0 2/2 1/0 2/2 1/0 ."}));
}

TEST_F(ShapeTools, ShapesBeyondTheMapPaintOnlyTheirCellsInsideIt) {
  chooseTile(7);
  editor->setTool(TOOL_LINE);
  press(17, 19);
  move(25, 19);  // past the right edge of the 20-wide map
  release();
  EXPECT_EQ(tilesIn(document, 16, 19, 4, 1), (std::vector<std::string>{".777"}));
  EXPECT_EQ(access().undoHistory().size(), 1u);
  // Shift squares the ellipse on its longer side: 3 x 3 from the press.
  editor->setTool(TOOL_ELLIPSE);
  held = shift();
  press(0, 0);
  move(2, 1);
  held = Modifiers();
  release();
  EXPECT_EQ(tilesIn(document, 0, 0, 3, 4), (std::vector<std::string>{".7.", "7.7", ".7.", "..."}));
}

TEST_F(ShapeTools, ARecordedShapeReplaysAsPencilSteps) {
  chooseTile(13);
  editor->record();
  editor->setTool(TOOL_LINE);
  press(2, 2);
  move(4, 4);
  release();
  editor->record();
  const std::vector<MapDocument::MacroStep>& steps = access().macro();
  ASSERT_EQ(steps.size(), 3u);
  for (const MapDocument::MacroStep& s : steps) {
    EXPECT_EQ(s.tool, TOOL_PENCIL);
    EXPECT_EQ(s.tile, 13);
  }
  editor->setTool(TOOL_MACRO);
  stroke({{10, 5}});
  EXPECT_EQ(tilesIn(document, 10, 5, 3, 3), (std::vector<std::string>{"3..", ".3.", "..3"}));
}

}  // namespace
