// Macro recording and replay through the map view's keys and pointer.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/paint_fixture.h"

using namespace paint_test;

namespace {

// Records brush strokes as steps and plays them back at another place, driven by the R and M keys
// and by strokes on the map. R starts and stops a recording, and M makes the following strokes
// replay it. Steps hold offsets from the first painted cell together with layer, tile and tool, so
// the tests compare these fields and then the painted cells.
class Macro : public PaintTest {};

TEST_F(Macro, ReplayPaintsTheRecordedLayerAtTheClickedCellAndUndoesInOneStep) {
  editor->setLayer(1);
  chooseTile(7);
  editor->keyDown(ALLEGRO_KEY_R);
  EXPECT_TRUE(editor->getRecording());
  stroke({{5, 5}, {6, 5}});
  editor->keyDown(ALLEGRO_KEY_R);
  EXPECT_FALSE(editor->getRecording());
  // The second cell (6,5) lies one column right of the first, (5,5), so it is stored as column 1,
  // row 0, with layer 1, tile 7 and tool 0.
  ASSERT_EQ(access().macro().size(), 2u);
  const A_Leveleditor::MacroStep& second = access().macro()[1];
  EXPECT_EQ(std::vector<int>({second.col, second.row, second.layer, second.tile, second.tool}),
            std::vector<int>({1, 0, 1, 7, 0}));

  // Moving to another layer shows that the replay paints the recorded layer 1 and leaves the
  // current one empty.
  editor->setLayer(0);
  editor->keyDown(ALLEGRO_KEY_M);
  stroke({{10, 2}});
  for (int x : {10, 11}) {
    EXPECT_EQ(cell(x, 2, 1).number, 7) << x;
    EXPECT_EQ(cell(x, 2, 0).number, -1) << x;
  }
  EXPECT_EQ(cell(12, 2, 1).number, -1);
  // One undo takes back both replayed cells; the cells painted while recording stay.
  editor->doUndo();
  EXPECT_EQ(cell(10, 2, 1).number, -1);
  EXPECT_EQ(cell(5, 5, 1).number, 7);
}

TEST_F(Macro, ReplayNearTheEdgeSkipsStepsOutsideTheMapOrOnMissingLayers) {
  chooseTile(3);
  editor->keyDown(ALLEGRO_KEY_R);
  stroke({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
  editor->setLayer(3);
  // Recorded on layer 3 at offset (0,2) from the first step, since layer changes do not restart
  // the recording.
  stroke({{0, 2}});
  editor->keyDown(ALLEGRO_KEY_R);

  editor->new_level(20, 20);  // the macro outlives the map
  editor->keyDown(ALLEGRO_KEY_M);
  // From (18,18) the offsets (0,0) and (1,0) fit. (2,0) and (2,1) would need column 20, and (0,2)
  // would need row 20, both outside a 20 x 20 map.
  stroke({{18, 18}});
  EXPECT_EQ(cell(18, 18).number, 3);
  EXPECT_EQ(cell(19, 18).number, 3);
  EXPECT_EQ(cell(19, 19).number, -1);  // (20, 19) lies outside
  EXPECT_EQ(cell(18, 19, 0).number, -1);

  // Layer 3 gone: its step is skipped, the others still play.
  A_Leveleditor::Grid narrow;
  narrow.assign(20, A_Leveleditor::Row(20, 2));
  access().setGrid(narrow, 2);
  stroke({{0, 0}});
  EXPECT_EQ(cell(0, 0).number, 3);
  EXPECT_EQ(cell(2, 1).number, 3);
  EXPECT_EQ(editor->getNumLayers(), 2);
}

TEST_F(Macro, RecordingKeepsBlockTilesNeverRecordsReplaysAndRestartsEmpty) {
  choose(4, 1, 2, 1);  // tiles 14 and 15
  editor->keyDown(ALLEGRO_KEY_R);
  stroke({{3, 3}});
  std::vector<int> tiles;
  for (const auto& step : access().macro()) tiles.push_back(step.tile);
  EXPECT_EQ(tiles, std::vector<int>({14, 15}));
  EXPECT_EQ(access().macro()[1].col, 1);

  editor->keyDown(ALLEGRO_KEY_M);  // still recording: a replay adds nothing
  stroke({{8, 8}});
  EXPECT_EQ(access().macro().size(), 2u);
  EXPECT_EQ(cell(9, 8).number, 15);

  editor->keyDown(ALLEGRO_KEY_R);  // stop: the steps stay
  EXPECT_EQ(access().macro().size(), 2u);
  editor->doUndo();  // undo leaves the macro alone
  EXPECT_EQ(access().macro().size(), 2u);
  editor->keyDown(ALLEGRO_KEY_R);  // a new recording starts empty
  EXPECT_TRUE(access().macro().empty());
  editor->keyDown(ALLEGRO_KEY_R);
  stroke({{1, 1}});  // replaying an empty macro changes nothing
  EXPECT_FALSE(cell(1, 1).number >= 0);
}

TEST_F(Macro, ReplayReadsTheModifierKeysLive) {
  auto cells = access().cells();
  // Puts tiles 1 to 4 on the four layers of two neighbouring cells, one for each replay below.
  for (int l = 0; l < 4; l++) cells[5][5][l] = cells[5][6][l] = tile(l + 1);
  editor->keyDown(ALLEGRO_KEY_C);
  editor->keyDown(ALLEGRO_KEY_R);
  stroke({{0, 0}});  // recorded without Shift
  editor->keyDown(ALLEGRO_KEY_R);
  editor->keyDown(ALLEGRO_KEY_M);
  // Without Shift the replay clears layer 0 alone, so layer 1 still holds its tile 2.
  stroke({{5, 5}});
  EXPECT_EQ(cell(5, 5, 0).number, -1);
  EXPECT_EQ(cell(5, 5, 1).number, 2);
  // The same macro now clears all four layers, because Shift is read while replaying and is not
  // part of a step.
  key(ALLEGRO_KEY_RSHIFT, true);
  stroke({{6, 5}});
  key(ALLEGRO_KEY_RSHIFT, false);
  for (int l = 0; l < 4; l++) EXPECT_EQ(cell(6, 5, l).number, -1) << l;
}

}  // namespace
