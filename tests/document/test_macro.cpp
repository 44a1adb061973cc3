// Macro recording and replay through the document's pointer operations.
#include <gtest/gtest.h>

#include <vector>

#include "support/document_fixture.h"

using namespace doc_test;

namespace {

// Drives the editor through whole strokes and checks both the stored steps and the cells they
// leave behind. One call to record() starts a recording and the next ends it, so calls come in
// pairs around the strokes to capture. Steps hold offsets from the start cell, plus layer, tile
// and tool, and a stroke with TOOL_MACRO plays them back from the clicked cell.
class Macro : public DocumentTest {};

TEST_F(Macro, ReplayPaintsTheRecordedLayerAtTheClickedCellAndUndoesInOneStep) {
  editor->setLayer(1);
  chooseTile(7);
  editor->record();
  EXPECT_TRUE(editor->getRecording());
  stroke({{5, 5}, {6, 5}});
  editor->record();
  EXPECT_FALSE(editor->getRecording());
  ASSERT_EQ(access().macro().size(), 2u);
  const MapDocument::MacroStep& second = access().macro()[1];
  // Column, row, layer, tile, tool: (6,5) minus the start (5,5) gives (1,0).
  EXPECT_EQ(std::vector<int>({second.col, second.row, second.layer, second.tile, second.tool}),
            std::vector<int>({1, 0, 1, 7, 0}));

  // Moves off the recorded layer, so that a replay using the current layer instead of the step's
  // own would fail below.
  editor->setLayer(0);
  editor->setTool(TOOL_MACRO);
  stroke({{10, 2}});
  for (int x : {10, 11}) {
    EXPECT_EQ(cell(x, 2, 1).number, 7) << x;
    EXPECT_EQ(cell(x, 2, 0).number, -1) << x;
  }
  EXPECT_EQ(cell(12, 2, 1).number, -1);
  editor->doUndo();
  EXPECT_EQ(cell(10, 2, 1).number, -1);
  EXPECT_EQ(cell(5, 5, 1).number, 7);
}

TEST_F(Macro, ReplayNearTheEdgeSkipsStepsOutsideTheMapOrOnMissingLayers) {
  chooseTile(3);
  editor->record();
  stroke({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
  editor->setLayer(3);
  stroke({{0, 2}});
  editor->record();

  editor->new_level(20, 20);  // the macro outlives the map
  editor->setTool(TOOL_MACRO);
  // Offsets (2,0) and (2,1) would land on column 20, one past the last column, 19.
  stroke({{18, 18}});
  EXPECT_EQ(cell(18, 18).number, 3);
  EXPECT_EQ(cell(19, 18).number, 3);
  EXPECT_EQ(cell(19, 19).number, -1);  // (20, 19) lies outside
  EXPECT_EQ(cell(18, 19, 0).number, -1);

  // Layer 3 gone: its step is skipped, the others still play.
  MapDocument::Grid narrow;
  narrow.assign(20, MapDocument::Row(20, 2));
  // Shrinks the map to two layers while the macro still holds a step for layer 3.
  access().setGrid(narrow, 2);
  stroke({{0, 0}});
  EXPECT_EQ(cell(0, 0).number, 3);
  EXPECT_EQ(cell(2, 1).number, 3);
  EXPECT_EQ(editor->getNumLayers(), 2);
}

TEST_F(Macro, RecordingKeepsBlockTilesNeverRecordsReplaysAndRestartsEmpty) {
  choose(4, 1, 2, 1);  // tiles 14 and 15
  editor->record();
  stroke({{3, 3}});
  std::vector<int> tiles;
  for (const auto& step : access().macro()) tiles.push_back(step.tile);
  EXPECT_EQ(tiles, std::vector<int>({14, 15}));
  // One press with a two-tile block stores two steps, at columns 0 and 1.
  EXPECT_EQ(access().macro()[1].col, 1);

  editor->setTool(TOOL_MACRO);  // still recording: a replay adds nothing
  stroke({{8, 8}});
  EXPECT_EQ(access().macro().size(), 2u);
  EXPECT_EQ(cell(9, 8).number, 15);

  editor->record();  // stop: the steps stay
  EXPECT_EQ(access().macro().size(), 2u);
  editor->doUndo();  // undo leaves the macro alone
  EXPECT_EQ(access().macro().size(), 2u);
  editor->record();  // a new recording starts empty
  EXPECT_TRUE(access().macro().empty());
  editor->record();
  stroke({{1, 1}});  // replaying an empty macro changes nothing
  EXPECT_FALSE(cell(1, 1).number >= 0);
}

TEST_F(Macro, ReplayUsesTheModifiersOfTheReplayingPress) {
  auto cells = access().cells();
  // Rows come first here: these are cells (5,5) and (6,5), with tiles 1 to 4 on layers 0 to 3.
  for (int l = 0; l < 4; l++) cells[5][5][l] = cells[5][6][l] = tile(l + 1);
  editor->setTool(TOOL_CLEAR);
  editor->record();
  stroke({{0, 0}});  // recorded without Shift
  editor->record();
  editor->setTool(TOOL_MACRO);
  stroke({{5, 5}});
  EXPECT_EQ(cell(5, 5, 0).number, -1);
  EXPECT_EQ(cell(5, 5, 1).number, 2);
  // Shift widens the clear from the current layer to all four, although the step was recorded
  // without it.
  held = shift();
  stroke({{6, 5}});
  held = Modifiers();
  for (int l = 0; l < 4; l++) EXPECT_EQ(cell(6, 5, l).number, -1) << l;
}

}  // namespace
