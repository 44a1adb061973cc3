// Undo and redo of the document: the 32-step depth, what a snapshot restores,
// the menus that follow it, the rows a snapshot shares with the live map, and
// a long random run checked step by step against a reference that keeps
// naive full copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "document/tool.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

// Base fixture of all the undo tests. Its two helpers ask what the menus were last told, not the
// document's own state, so they show that an undo or redo also reached the menus.
class Undo : public DocumentTest {
 protected:
  bool enabled(DocumentMenuItem item) { return told.enabled(item); }
  bool disabled(DocumentMenuItem item) { return told.disabled(item); }
};

// Each stroke saves the state before it, so the 33rd save pushes out the oldest one, the blank
// map. 32 undos therefore end at the state after stroke 0, which can no longer be undone.
TEST_F(Undo, ThirtyThreeStrokesKeepThirtyTwoUndosAndTheLastOneDoesNothing) {
  for (int i = 0; i < 33; i++) {
    // Strokes 0 to 19 fill row 0 and 20 to 32 go on in row 1, so each has its own cell. The last,
    // i = 32, puts tile 2 at (12, 1).
    chooseTile(i % 30);
    stroke({{i % 20, i / 20}});
  }
  EXPECT_EQ(access().undoHistory().size(), 32u);
  for (int i = 0; i < 32; i++) editor->doUndo();
  EXPECT_TRUE(disabled(DocumentMenuItem::undo));
  const std::vector<Tile> afterFirst = records(editor->grid());
  editor->doUndo();  // the 33rd undo
  EXPECT_EQ(access().redoHistory().size(), 32u);
  const std::vector<Tile> now = records(editor->grid());
  for (size_t i = 0; i < now.size(); i++) ASSERT_TRUE(same(now[i], afterFirst[i])) << i;
  EXPECT_EQ(cell(0, 0).number, 0);  // the first stroke stays
  EXPECT_EQ(cell(1, 0).number, -1);
  // The oldest state still kept was saved after the first stroke, when the map already counted as
  // changed.
  EXPECT_TRUE(editor->getChanged());

  for (int i = 0; i < 32; i++) editor->doRedo();
  EXPECT_EQ(cell(12, 1).number, 32 % 30);  // back to the 33rd stroke
  EXPECT_TRUE(disabled(DocumentMenuItem::redo) && enabled(DocumentMenuItem::undo));
}

// Only insertLayer saves a snapshot here. The later edits to layer, visibility, solids and
// selection save none, yet one undo reverts them all, because a snapshot restores the whole state
// and not a single edit.
TEST_F(Undo, RestoresLayersVisibilitySolidsSwitchesSelectionAndLayerListButKeepsTheTool) {
  editor->setLayer(2);
  access().setMarked(true);
  editor->insertLayer(-1);
  ASSERT_EQ(editor->getNumLayers(), 5);
  editor->setLayer(4);
  editor->toggleLayerVisibility(1);
  document.drawSolids().assign(5, false);
  access().setMarked(false);
  editor->setTool(TOOL_MARQUEE);

  editor->doUndo();
  EXPECT_EQ(editor->getNumLayers(), 4);
  EXPECT_EQ(editor->grid()[7][7].size(), 4u);
  EXPECT_EQ(told.layerCount, 4);
  EXPECT_EQ(told.layerCurrent, 2);
  EXPECT_EQ(editor->getCurrentLayer(), 2);
  EXPECT_TRUE(editor->isVisible(1));
  EXPECT_EQ(document.drawSolids(), std::vector<bool>(4, true));
  EXPECT_TRUE(editor->is_marquee_marked());
  EXPECT_EQ(editor->getToolNum(), TOOL_MARQUEE);

  editor->setTool(TOOL_PENCIL);
  // The undo saved the live state for redo before replacing it, so the redo brings back layer 4,
  // the hidden layer 1 and the five cleared switches, though none of these was saved when it was
  // made.
  editor->doRedo();
  EXPECT_EQ(editor->getNumLayers(), 5);
  EXPECT_EQ(told.layerCount, 5);
  EXPECT_EQ(told.layerCurrent, 4);
  EXPECT_FALSE(editor->isVisible(1));
  EXPECT_EQ(document.drawSolids(), std::vector<bool>(5, false));
  EXPECT_EQ(editor->getToolNum(), TOOL_PENCIL);
}

TEST_F(Undo, ANewStrokeAfterAnUndoEmptiesRedo) {
  chooseTile(3);
  stroke({{1, 1}});
  editor->doUndo();
  EXPECT_EQ(access().redoHistory().size(), 1u);
  EXPECT_TRUE(enabled(DocumentMenuItem::redo));

  chooseTile(4);
  stroke({{2, 2}});
  EXPECT_TRUE(access().redoHistory().empty());
  EXPECT_TRUE(disabled(DocumentMenuItem::redo) && !enabled(DocumentMenuItem::redo));
  // With redo emptied this call must do nothing. If the old entry had survived, tile 3 would
  // return at (1, 1) and the stroke at (2, 2) would be lost.
  editor->doRedo();
  EXPECT_EQ(cell(1, 1).number, -1);
  EXPECT_EQ(cell(2, 2).number, 4);
}

// The changed flag is part of each snapshot: the first stroke saved it as false, the second as
// true. Two undos therefore give true, then false.
TEST_F(Undo, UndoingPastTheUnchangedStateClearsTheChangedFlagAndRedoSetsItAgain) {
  chooseTile(3);
  stroke({{1, 1}});
  stroke({{2, 1}});
  editor->doUndo();
  EXPECT_EQ(cell(1, 1).number, 3);
  EXPECT_EQ(cell(2, 1).number, -1);
  EXPECT_TRUE(editor->getChanged());
  editor->doUndo();
  EXPECT_FALSE(editor->getChanged());
  EXPECT_TRUE(disabled(DocumentMenuItem::undo));
  editor->doUndo();  // empty history: nothing
  EXPECT_EQ(access().redoHistory().size(), 2u);
  editor->doRedo();
  editor->doRedo();
  EXPECT_EQ(cell(2, 1).number, 3);
  EXPECT_TRUE(editor->getChanged());
  EXPECT_EQ(access().undoHistory().size(), 2u);
}

TEST_F(Undo, MenusFollowTheRestoredSelectionAndClipboard) {
  struct Case {
    int marked;
    bool clipboard;
    bool selectionItems, paste, selectAll;
  } cases[] = {{0, false, false, false, true},
               {5, true, true, true, true},
               {400, false, true, false, false}};
  const DocumentMenuItem selectionItems[] = {
      DocumentMenuItem::copy,      DocumentMenuItem::copyAll, DocumentMenuItem::cut,
      DocumentMenuItem::cutAll,    DocumentMenuItem::remove,  DocumentMenuItem::removeAll,
      DocumentMenuItem::selectNone};
  for (const Case& c : cases) {
    access().setMarkedCount(c.marked);
    access().setClipboardFull(c.clipboard);
    editor->push_undo(true);
    // The live values are made to differ from the saved ones, so the menus come out right only if
    // they follow the restored state. In the first case, 7 marked cells and a full clipboard would
    // wrongly enable copy and paste.
    access().setMarkedCount(7);
    access().setClipboardFull(!c.clipboard);
    // Forgets what the menus were told earlier, so the checks below see only what doUndo reports.
    told.menus.clear();
    editor->doUndo();
    for (DocumentMenuItem item : selectionItems)
      EXPECT_EQ(enabled(item), c.selectionItems) << c.marked << " " << (int)item;
    EXPECT_EQ(enabled(DocumentMenuItem::paste), c.paste) << c.marked;
    EXPECT_EQ(disabled(DocumentMenuItem::paste), !c.paste) << c.marked;
    EXPECT_EQ(enabled(DocumentMenuItem::selectAll), c.selectAll) << c.marked;
    EXPECT_EQ(disabled(DocumentMenuItem::selectAll), !c.selectAll) << c.marked;
  }
}

// Writing to a row gives the live map its own copy and leaves the old one to the snapshot. A
// stroke along row 4 must therefore unshare that row alone and keep the other 19 shared.
TEST_F(Undo, ASnapshotSharesEveryRowTheStrokeDidNotTouch) {
  auto cells = access().cells();
  for (int y = 0; y < 20; y++) cells[(size_t)y][0][0] = tile(y);  // every row its own
  access().markSnapshot().reset(20);
  for (int y = 0; y < 20; y++) access().markSnapshot().set(y, y, true);  // every row its own
  chooseTile(5);
  stroke({{3, 4}, {4, 4}});
  // This refers to an entry inside the undo history, so it must not be read after the doUndo below
  // takes that entry off.
  const MapDocument::Snapshot& s = access().undoHistory().back();
  for (size_t y = 0; y < 20; y++) EXPECT_EQ(editor->grid().sharesRow(y, s.cells), y != 4) << y;
  EXPECT_EQ(s.cells[4][3][0].number, -1);  // the snapshot keeps the old row
  // Painting changes no marks, so even row 4 of the selection stays shared.
  EXPECT_TRUE(s.marquee.markSnapshot.sharesRow(4, access().markSnapshot()));

  editor->doUndo();  // the redo entry holds the painted row, the map the old one
  EXPECT_EQ(cell(3, 4).number, -1);
  EXPECT_EQ(access().redoHistory().back().cells[4][3][0].number, 5);
}

// The reference keeps every state as a plain full copy and applies the same
// edits by the tools' rules, independently of the editor's code.
struct RefState {
  std::vector<Tile> cells;  // (y * W + x) * L + layer
  std::vector<bool> visibility;
  std::vector<bool> drawSolids;
  bool changed = false;
  int layer = 0;
};

struct Reference {
  int W, H, L;
  RefState now;
  std::deque<RefState> undo, redo;

  // For a 9 wide map with 4 layers, (2, 1) on layer 3 is (1 * 9 + 2) * 4 + 3 = 47. The order has
  // to match that of records(), since sameState compares index by index.
  Tile& at(int x, int y, int l) { return now.cells[(size_t)((y * W + x) * L + l)]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  // A new edit passes true, as the undone states no longer follow from it. doRedo passes false, or
  // it would wipe the entry it is about to restore.
  void pushUndo(bool clearRedo) {
    if (clearRedo) redo.clear();
    undo.push_back(now);
    if (undo.size() > 32) undo.pop_front();
  }
  void pushRedo() {
    redo.push_back(now);
    if (redo.size() > 32) redo.pop_front();
  }
  void doUndo() {
    if (undo.empty()) return;
    // The current state must be saved before it is overwritten, or redo could not return to it.
    pushRedo();
    now = undo.back();
    undo.pop_back();
  }
  void doRedo() {
    if (redo.empty()) return;
    pushUndo(false);
    now = redo.back();
    redo.pop_back();
  }
  void paint(int x, int y, int t) {
    // A rejected tile leaves the changed flag alone too, so a stroke wholly off the map adds an
    // undo entry but does not mark the map as changed.
    if (!inside(x, y) || t < 0 || t >= COLS * ROWS || t == BLANK_TILE) return;
    Tile& r = at(x, y, now.layer);
    r.number = (int16_t)t;
    r.sheet = 0;
    r.sheetX = (uint8_t)(t % COLS);
    r.sheetY = (uint8_t)(t / COLS);
    now.changed = true;
  }
};

bool sameState(MapDocument::Grid const& grid, const std::vector<Tile>& flat) {
  const std::vector<Tile> got = records(grid);
  // The loop indexes both lists by the length of the first, so unequal lengths have to be ruled
  // out beforehand.
  if (got.size() != flat.size()) return false;
  for (size_t i = 0; i < got.size(); i++)
    if (!same(got[i], flat[i])) return false;
  return true;
}

class UndoEquivalence : public Undo {
 protected:
  // A failed ASSERT leaves only this method, not its caller, which is why run() asks
  // HasFatalFailure() afterwards.
  void expectSame(Reference& ref, int step) {
    ASSERT_TRUE(sameState(editor->grid(), ref.now.cells)) << "step " << step;
    ASSERT_EQ(editor->getChanged(), ref.now.changed) << "step " << step;
    ASSERT_EQ(editor->getCurrentLayer(), ref.now.layer) << "step " << step;
    for (int l = 0; l < ref.L; l++)
      ASSERT_EQ(editor->isVisible(l), (bool)ref.now.visibility[(size_t)l]) << "step " << step;
    ASSERT_EQ(document.drawSolids(), ref.now.drawSolids) << "step " << step;
    ASSERT_EQ(access().undoHistory().size(), ref.undo.size()) << "step " << step;
    ASSERT_EQ(access().redoHistory().size(), ref.redo.size()) << "step " << step;
  }
  void expectSameHistories(Reference& ref, int step) {
    auto check = [&](const std::deque<MapDocument::Snapshot>& mine,
                     const std::deque<RefState>& theirs) {
      for (size_t i = 0; i < mine.size(); i++) {
        ASSERT_TRUE(sameState(mine[i].cells, theirs[i].cells)) << "step " << step << " entry " << i;
        ASSERT_EQ(mine[i].changed, theirs[i].changed) << "step " << step << " entry " << i;
        ASSERT_EQ(mine[i].currentLayer, theirs[i].layer) << "step " << step << " entry " << i;
        ASSERT_EQ(mine[i].layerInfo.size(), theirs[i].visibility.size()) << "step " << step;
        for (size_t l = 0; l < mine[i].layerInfo.size(); l++)
          ASSERT_EQ(mine[i].layerInfo[l].visible, (bool)theirs[i].visibility[l]) << "step " << step;
        ASSERT_EQ(mine[i].drawSolids, theirs[i].drawSolids) << "step " << step;
      }
    };
    check(access().undoHistory(), ref.undo);
    check(access().redoHistory(), ref.redo);
  }

  void run(unsigned seed, int steps) {
    const int W = 9, H = 7, L = 4;
    // The same editor serves every seed, while the reference starts with empty histories, layer 0
    // and an unchanged map. new_level has to bring the editor back to that state, or the first
    // comparison fails.
    editor->new_level(W, H);
    document.drawSolids().assign(L, true);
    Reference ref{W, H, L, {}, {}, {}};
    ref.now.cells.assign((size_t)(W * H * L), Tile());
    ref.now.visibility.assign(L, true);
    ref.now.drawSolids = document.drawSolids();

    std::mt19937 rng(seed);
    // Both ends are included, so pick(0, 99) has 100 outcomes: 60 strokes, 18 undos, 16 redos, and
    // 2 each for visibility, solids switches and current layer.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < steps; step++) {
      const int what = pick(0, 99);
      if (what < 60) {
        // A stroke: press on or past the map (never left of or above it),
        // then a short random walk.
        std::vector<std::pair<int, int>> path{{pick(0, W), pick(0, H)}};
        for (int n = pick(0, 5); n > 0; n--) {
          auto [x, y] = path.back();
          path.push_back({std::clamp(x + pick(-1, 1), 0, W), std::clamp(y + pick(-1, 1), 0, H)});
        }
        const int kind = pick(0, 9);
        bool shift = false;
        // Saved before the stroke touches the reference, and even if the stroke turns out to
        // change nothing, since the history sizes are compared after every step.
        ref.pushUndo(true);
        if (kind < 5) {  // Pencil with one tile
          editor->setTool(TOOL_PENCIL);
          const int t = pick(0, COLS * ROWS - 1);
          chooseTile(t);
          for (auto [x, y] : path) ref.paint(x, y, t);
        } else if (kind < 7) {  // Pencil with a 2 x 2 block
          editor->setTool(TOOL_PENCIL);
          const int sx = pick(0, COLS - 1), sy = pick(0, ROWS - 1);
          choose(sx, sy, 2, 2);
          int lastX = -100, lastY = -100;
          for (size_t i = 0; i < path.size(); i++) {
            auto [x, y] = path[i];
            // Only the press may lie off the map. Later points outside are skipped without
            // resetting lastX and lastY, so coming back to the same cell does not stamp the block
            // again.
            if (i > 0 && !ref.inside(x, y)) continue;
            if (x != lastX || y != lastY) {
              for (int r = 0; r < 2; r++)
                for (int c = 0; c < 2; c++)
                  if (sx + c < COLS) ref.paint(x + c, y + r, (sx + c) + COLS * (sy + r));
              lastX = x;
              lastY = y;
            }
            if (i > 0) ref.paint(x, y, sx + COLS * sy);
          }
        } else if (kind < 9) {  // Clear, sometimes on every layer
          editor->setTool(TOOL_CLEAR);
          shift = pick(0, 1) == 1;
          for (auto [x, y] : path) {
            if (!ref.inside(x, y)) continue;
            // Without shift the loop runs once: on layer 2 it goes from 2 to below 3. With shift
            // it covers 0 to L - 1. The solid flag is kept, and the map counts as changed even if
            // the cell was already empty.
            for (int l = shift ? 0 : ref.now.layer; l < (shift ? L : ref.now.layer + 1); l++) {
              Tile& r = ref.at(x, y, l);
              r.number = r.sheet = -1;
              r.sheetX = r.sheetY = 255;
            }
            ref.now.changed = true;
          }
        } else {  // Solids
          editor->setTool(TOOL_SOLIDS);
          int lastX = -1, lastY = -1;
          for (auto [x, y] : path) {
            // A cell flips once on each entry, not once per point: (2, 2), (2, 2), (3, 2), (2, 2)
            // flips (2, 2) twice and leaves it as it was. The flag is kept on layer 0 whatever the
            // current layer.
            if (!ref.inside(x, y) || (x == lastX && y == lastY)) continue;
            ref.at(x, y, 0).solid ^= 1;
            lastX = x;
            lastY = y;
            ref.now.changed = true;
          }
        }
        // The qualified name is needed because the local bool shift hides the function. The keys
        // are released after the stroke so that later steps do not inherit them.
        held = shift ? doc_test::shift() : Modifiers();
        stroke(path);
        held = Modifiers();
      } else if (what < 78) {
        ref.doUndo();
        editor->doUndo();
      } else if (what < 94) {
        ref.doRedo();
        editor->doRedo();
      } else if (what < 96) {
        const int l = pick(0, L - 1);
        editor->toggleLayerVisibility(l);
        // This and the two branches below save no undo entry on either side. The new value still
        // travels with the next snapshot, and an undo can revert it.
        ref.now.visibility[(size_t)l] = !ref.now.visibility[(size_t)l];
      } else if (what < 98) {
        const size_t l = (size_t)pick(0, L - 1);
        document.drawSolids()[l] = !document.drawSolids()[l];
        ref.now.drawSolids[l] = document.drawSolids()[l];
      } else {
        const int l = pick(0, L - 1);
        editor->setLayer(l);
        ref.now.layer = l;
      }
      expectSame(ref, step);
      // Compares the stored entries as well, up to 64 maps of 9 * 7 * 4 = 252 records. This
      // catches a stroke that writes through a shared row into an older snapshot, which the live
      // map alone would not show.
      if (step % 20 == 0) expectSameHistories(ref, step);
      if (HasFatalFailure()) return;
    }
  }
};

TEST_F(UndoEquivalence, RandomStrokesUndosAndRedosMatchNaiveFullCopies) {
  for (unsigned seed : {1u, 2u, 3u}) {
    // Adds the seed to failure messages, which otherwise give only the step, so the failing run
    // can be repeated.
    SCOPED_TRACE(seed);
    run(seed, 1500);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
