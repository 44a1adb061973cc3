// A long random run of selection, clipboard, fill and paint operations on a
// small map, driven through the document's commands and pointer operations
// as the map view's keys run them, compared after every step with a plain
// reference that keeps full copies of everything and applies the documented
// rules directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "document/tool.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

using ClipCell = std::vector<Tile>;  // empty: a hole

// One whole state of the reference, held by value so that a plain copy is a complete undo
// snapshot. The clipboard, the floating position, the changed flag and the current layer are in it
// too, so undo and redo bring those back along with the cells.
struct RefState {
  // With W = 8 and L = 3, layer 1 of cell (2, 1) is at (1 * 8 + 2) * 3 + 1 = 31.
  std::vector<Tile> cells;  // (y * W + x) * L + layer
  std::vector<char> sel;    // y * W + x
  // marked does not promise a selected cell: deleting clears sel and leaves marked set. marked and
  // floating are both set once a floating clipboard has been dragged.
  bool marked = false, floating = false, clipFull = false, clipAll = false;
  // Rows of the copied box. A cell that is not a hole holds one tile for a single-layer copy, or L
  // tiles in layer order when clipAll is set.
  std::vector<std::vector<ClipCell>> clip;
  // Map cell of the clipboard's top-left corner. A drag can take it off the map, even below zero.
  int fx = 0, fy = 0;
  // Inclusive bounds; min above max means an empty box. They are kept apart from sel and may be
  // wider than the cells now selected.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  bool changed = false;
  int layer = 0;
};

// The reference model: each operation edits s directly and pushes a full copy first wherever the
// operation is an undo step.
struct Ref {
  int W, H, L;
  RefState s;
  std::deque<RefState> undo, redo;

  Tile& at(int x, int y, int l) { return s.cells[(size_t)((y * W + x) * L + l)]; }
  char& sel(int x, int y) { return s.sel[(size_t)(y * W + x)]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  // Call before changing s, since the copy must hold the state to return to. A new edit drops the
  // redo steps; doRedo passes false because the remaining ones must survive.
  void pushUndo(bool clearRedo = true) {
    if (clearRedo) redo.clear();
    undo.push_back(s);
    // The 33rd step pushes out the oldest, so undo reaches back 32 steps at most.
    if (undo.size() > 32) undo.pop_front();
  }
  void doUndo() {
    if (undo.empty()) return;
    redo.push_back(s);
    if (redo.size() > 32) redo.pop_front();
    s = undo.back();
    undo.pop_back();
  }
  void doRedo() {
    if (redo.empty()) return;
    // The current state has to be saved before the next line overwrites it.
    pushUndo(false);
    s = redo.back();
    redo.pop_back();
  }
  // Recomputes the bounds from sel, so they can shrink. With nothing selected the empty markers
  // stay and box() gives four zeros.
  void tightBox() {
    s.minX = s.minY = INT_MAX;
    s.maxX = s.maxY = INT_MIN;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++)
        if (sel(x, y)) widen(x, y);
  }
  // Only grows the bounds. A Shift wand relies on this: it extends the existing box, even where
  // that box is wider than the selected cells.
  void widen(int x, int y) {
    s.minX = std::min(s.minX, x);
    s.minY = std::min(s.minY, y);
    s.maxX = std::max(s.maxX, x);
    s.maxY = std::max(s.maxY, y);
  }
  // Turns the inclusive bounds into a half-open box clamped to the map: minX = 2 and maxX = 4 give
  // x1 = 2 and x2 = 5.
  void box(int* x1, int* y1, int* x2, int* y2) {
    *x1 = *y1 = *x2 = *y2 = 0;
    if (s.minX > s.maxX || s.minY > s.maxY) return;
    *x1 = std::max(0, s.minX);
    *y1 = std::max(0, s.minY);
    *x2 = std::max(*x1, std::min(W, s.maxX + 1));
    *y2 = std::max(*y1, std::min(H, s.maxY + 1));
  }
  // Leaves the bounds and marked as they are; callers that start a new selection set those
  // themselves.
  void clearSel() { std::fill(s.sel.begin(), s.sel.end(), 0); }

  // Stamps a floating clipboard onto the map and ends the marquee. It takes an undo step even when
  // nothing floats, and it keeps sel, the bounds and the clipboard, which paste then reads.
  void anchor() {
    pushUndo();
    if (s.floating) {
      for (size_t i = 0; i < s.clip.size(); i++) {
        for (size_t j = 0; j < s.clip[i].size(); j++) {
          const ClipCell& list = s.clip[i][j];
          const int tx = s.fx + (int)j, ty = s.fy + (int)i;
          if (list.empty() || !inside(tx, ty)) continue;
          // A single-layer clipboard lands on the layer that is current now, which need not be the
          // one it was copied from.
          const int first = s.clipAll ? 0 : s.layer, last = s.clipAll ? L - 1 : s.layer;
          for (int k = first; k <= last; k++) {
            const Tile& src = list[s.clipAll ? (size_t)k : 0];
            Tile& dst = at(tx, ty, k);
            // A source tile with a negative number leaves the picture below it in place, while its
            // solid flag is still written.
            if (src.number >= 0) {
              dst.number = src.number;
              dst.sheet = src.sheet;
              dst.sheetX = src.sheetX;
              dst.sheetY = src.sheetY;
            }
            at(tx, ty, 0).solid = list[0].solid;  // one solids layer
          }
        }
      }
      s.changed = true;
    }
    s.marked = s.floating = false;
  }
  // Lands the clipboard and selects the cells it covered, leaving out holes and parts off the map.
  // The undo step comes from anchor(), so callers must not push another.
  void floatToSelection() {
    anchor();
    s.marked = true;
    clearSel();
    for (size_t i = 0; i < s.clip.size(); i++)
      for (size_t j = 0; j < s.clip[i].size(); j++)
        if (!s.clip[i][j].empty() && inside(s.fx + (int)j, s.fy + (int)i))
          sel(s.fx + (int)j, s.fy + (int)i) = 1;
    tightBox();
  }
  // Empties the selected cells on one layer or all. Pass push = false when floatToSelection() has
  // already taken the step. marked and the bounds stay, so a later paste still lands where the
  // deleted cells were.
  void deleteSel(bool all, bool push) {
    if (!s.marked) return;
    if (push) pushUndo();
    int x1, y1, x2, y2;
    box(&x1, &y1, &x2, &y2);
    for (int y = y1; y < y2; y++) {
      for (int x = x1; x < x2; x++) {
        if (!sel(x, y)) continue;
        for (int k = all ? 0 : s.layer; k <= (all ? L - 1 : s.layer); k++) {
          at(x, y, k) = Tile();
          // The solid flag lives on layer 0 and is cleared even when only a higher layer is
          // deleted.
          at(x, y, 0).solid = 0;
        }
        s.changed = true;
      }
    }
    clearSel();
  }
  void copyCut(bool cut, bool all) {
    // Remembered because floatToSelection() clears floating, and the cut at the end needs to know
    // whether an undo step was already taken.
    const bool was = s.floating;
    if (was) floatToSelection();
    if (!s.marked) return;
    s.clipAll = all;
    s.clipFull = true;
    s.clip.clear();
    int x1, y1, x2, y2;
    box(&x1, &y1, &x2, &y2);
    // Unselected cells inside the box are stored as holes, which keeps the others at their
    // relative positions. A box left over from a deletion gives a clipboard of holes only.
    for (int y = y1; y < y2; y++) {
      std::vector<ClipCell> row;
      for (int x = x1; x < x2; x++) {
        ClipCell c;
        if (sel(x, y)) {
          for (int k = all ? 0 : s.layer; k <= (all ? L - 1 : s.layer); k++) {
            Tile t = at(x, y, k);
            // Each copied tile carries layer 0's solid flag, so anchor() can take it from list[0]
            // whichever layer was copied.
            t.solid = at(x, y, 0).solid;
            c.push_back(t);
          }
        }
        row.push_back(c);
      }
      s.clip.push_back(row);
    }
    // A plain copy of a marked selection takes no undo step; a cut takes exactly one, here or in
    // floatToSelection().
    if (cut) deleteSel(all, !was);
  }
  void paste() {
    if (!s.clipFull) return;
    // Must come before fx and fy change: a clipboard still floating is stamped at its old place
    // first.
    anchor();
    int x1, y1, x2, y2;
    box(&x1, &y1, &x2, &y2);
    // The paste starts at the corner of the last selection box, or at (0, 0) when that box is
    // empty.
    s.fx = x1;
    s.fy = y1;
    s.floating = true;
    s.marked = false;
  }
  bool tileOk(int t) const { return t >= 0 && t < COLS * ROWS && t != BLANK_TILE; }
  void put(int x, int y, int t) {
    Tile& r = at(x, y, s.layer);
    r.number = (int16_t)t;
    r.sheet = 0;
    r.sheetX = (uint8_t)(t % COLS);
    r.sheetY = (uint8_t)(t / COLS);
    s.changed = true;
  }
  // Finds the whole region before painting, so newly painted cells cannot affect which cells
  // match. An unusable tile still costs an undo step but paints nothing.
  void fill(int x, int y, int t, bool every) {
    pushUndo();
    const Tile target = at(x, y, s.layer);
    auto matches = [&](int cx, int cy) {
      const Tile& r = at(cx, cy, s.layer);
      return r.number == target.number && r.sheet == target.sheet;
    };
    std::vector<char> region((size_t)(W * H), 0);
    if (every) {
      for (int cy = 0; cy < H; cy++)
        for (int cx = 0; cx < W; cx++) region[(size_t)(cy * W + cx)] = matches(cx, cy);
    } else {  // breadth first over the map as it was
      std::deque<std::pair<int, int>> q{{x, y}};
      // Cells are flagged when queued, not when taken out, so none enters the queue twice.
      region[(size_t)(y * W + x)] = 1;
      while (!q.empty()) {
        auto [cx, cy] = q.front();
        q.pop_front();
        for (auto [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
          if (!inside(nx, ny) || region[(size_t)(ny * W + nx)] || !matches(nx, ny)) continue;
          region[(size_t)(ny * W + nx)] = 1;
          q.push_back({nx, ny});
        }
      }
    }
    if (!tileOk(t)) return;
    for (int cy = 0; cy < H; cy++)
      for (int cx = 0; cx < W; cx++)
        if (region[(size_t)(cy * W + cx)]) put(cx, cy, t);
  }
};

// Applies each random operation to both the editor and the reference, then compares the two, so a
// mismatch is reported at the step where it first shows.
class SelectionRandom : public DocumentTest {
 protected:
  // A stroke with `mods` held.
  void strokeWith(Modifiers mods, std::initializer_list<std::pair<int, int>> path) {
    held = mods;
    stroke(path);
    // Released again so that a later plain stroke is not taken for a modified one.
    held = Modifiers();
  }
  // A failed ASSERT leaves only this function, which is why run() tests HasFatalFailure() after
  // the call.
  void check(Ref& ref, int step) {
    const std::vector<Tile> got = records(editor->grid());
    for (size_t i = 0; i < got.size(); i++)
      ASSERT_TRUE(same(got[i], ref.s.cells[i]))
          << "step " << step << " cell (" << (i / ref.L) % ref.W << ", " << i / ref.L / ref.W
          << ") layer " << i % ref.L;
    int count = 0;
    for (int y = 0; y < ref.H; y++)
      for (int x = 0; x < ref.W; x++) {
        ASSERT_EQ(editor->isSelected(x, y), (bool)ref.sel(x, y))
            << "step " << step << " selected (" << x << ", " << y << ")";
        count += ref.sel(x, y);
      }
    // The marquee's running totals are recounted from the reference's cells, which catches a
    // counter that drifts while the selection itself is right.
    const auto& m = access().marquee();
    ASSERT_EQ(m.markedCount, count) << "step " << step;
    for (int y = 0; y < ref.H; y++) {
      int row = 0;
      for (int x = 0; x < ref.W; x++) row += ref.sel(x, y);
      ASSERT_EQ(m.markedPerRow[(size_t)y], row) << "step " << step << " row " << y;
    }
    for (int x = 0; x < ref.W; x++) {
      int col = 0;
      for (int y = 0; y < ref.H; y++) col += ref.sel(x, y);
      ASSERT_EQ(m.markedPerColumn[(size_t)x], col) << "step " << step << " column " << x;
    }
    ASSERT_EQ(editor->is_marquee_marked(), ref.s.marked) << "step " << step;
    ASSERT_EQ(editor->is_marquee_floating(), ref.s.floating) << "step " << step;
    // The reference keeps its old position after landing, so the two are comparable only while
    // floating.
    if (ref.s.floating) {
      ASSERT_EQ(editor->floatCol(), ref.s.fx) << "step " << step;
      ASSERT_EQ(editor->floatRow(), ref.s.fy) << "step " << step;
    }
    int a[4], b[4];
    editor->get_marquee(&a[0], &a[1], &a[2], &a[3]);
    ref.box(&b[0], &b[1], &b[2], &b[3]);
    ASSERT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4)) << "step " << step;
    ASSERT_EQ(editor->getChanged(), ref.s.changed) << "step " << step;
    ASSERT_EQ(editor->getCurrentLayer(), ref.s.layer) << "step " << step;
    // The redo length is not compared; a difference there shows through later redo steps.
    ASSERT_EQ(access().undoHistory().size(), ref.undo.size()) << "step " << step;
  }

  void run(unsigned seed, int steps) {
    const int W = 8, H = 6, L = 3;
    document.settings().startLayers = L;
    editor->new_level(W, H);
    Ref ref{W, H, L, {}, {}, {}};
    ref.s.cells.assign((size_t)(W * H * L), Tile());
    ref.s.sel.assign((size_t)(W * H), 0);
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // A few tiles so that fills and wands meet regions.
    auto tileOf = [&] { return pick(0, 3) == 0 ? BLANK_TILE : pick(0, 2); };

    for (int step = 0; step < steps; step++) {
      // The limits are cumulative percentages, and a branch that needs another floating state
      // falls through. While floating, 24 to 45 also reach select all, raising it from 4 to 26
      // percent; when not floating, 72 to 79 go to delete.
      const int what = pick(0, 99);
      const bool fl = ref.s.floating;
      if (what < 14) {  // paint one cell
        const int x = pick(0, W - 1), y = pick(0, H - 1), t = tileOf();
        editor->setTool(TOOL_PENCIL);
        chooseTile(t);
        ref.pushUndo();
        if (ref.tileOk(t)) ref.put(x, y, t);
        stroke({{x, y}});
      } else if (what < 24) {  // fill, sometimes every match
        const int x = pick(0, W - 1), y = pick(0, H - 1), t = tileOf();
        const bool every = pick(0, 3) == 0;
        editor->setTool(TOOL_FILL);
        chooseTile(t);
        ref.fill(x, y, t, every);
        strokeWith(every ? ctrl() : Modifiers(), {{x, y}});
      } else if (what < 38 && !fl) {  // marquee: new, Shift adds, Alt subtracts
        const int x1 = pick(0, W - 1), y1 = pick(0, H - 1);
        int x2 = pick(0, W - 1), y2 = pick(0, H - 1);
        const int mode = (ref.s.marked || ref.s.floating) ? pick(0, 2) : 0;
        // The wrap keeps the cell on the map: x1 = 7 gives x2 = 0.
        if (mode && x2 == x1 && y2 == y1) x2 = (x1 + 1) % W;  // a drag that moves
        const Modifiers mod = mode == 1 ? shift() : mode == 2 ? alt() : Modifiers();
        editor->setTool(TOOL_MARQUEE);
        ref.pushUndo();
        if (mode == 0) ref.clearSel();
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y++)
          for (int x = std::min(x1, x2); x <= std::max(x1, x2); x++) ref.sel(x, y) = mode != 2;
        if (mode == 0 && x1 == x2 && y1 == y2) {
          ref.s.minX = ref.s.maxX = x1;
          ref.s.minY = ref.s.maxY = y1;
        } else {
          ref.tightBox();
        }
        // Stays set even if an Alt drag has just removed the last selected cell.
        ref.s.marked = true;
        strokeWith(mod, {{x1, y1}, {x2, y2}});
      } else if (what < 46 && !fl) {  // wand, new or Shift adds or Alt subtracts
        const int x = pick(0, W - 1), y = pick(0, H - 1);
        const int mode = ref.s.marked ? pick(0, 2) : 0;
        const Modifiers mod = mode == 1 ? shift() : mode == 2 ? alt() : Modifiers();
        editor->setTool(TOOL_MAGIC_WAND);
        ref.pushUndo();
        if (mode == 0) {
          ref.clearSel();
          ref.s.minX = ref.s.maxX = x;
          ref.s.minY = ref.s.maxY = y;
        }
        if (mode == 1) ref.widen(x, y);
        const Tile target = ref.at(x, y, ref.s.layer);
        std::vector<char> seen((size_t)(W * H), 0);
        // The clicked cell is queued without testing its state, so a click on an already selected
        // cell still spreads from it.
        std::deque<std::pair<int, int>> q{{x, y}};
        seen[(size_t)(y * W + x)] = 1;
        // The spread stops at cells already in the wanted state.
        while (!q.empty()) {
          auto [cx, cy] = q.front();
          q.pop_front();
          ref.sel(cx, cy) = mode != 2;
          if (mode != 2) ref.widen(cx, cy);
          for (auto [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
            if (!ref.inside(nx, ny) || seen[(size_t)(ny * W + nx)]) continue;
            const Tile& r = ref.at(nx, ny, ref.s.layer);
            if (r.number != target.number || r.sheet != target.sheet) continue;
            // In a row of four matching cells with only the second selected, a Shift click on the
            // first does not reach the third.
            if ((bool)ref.sel(nx, ny) == (mode != 2)) continue;
            seen[(size_t)(ny * W + nx)] = 1;
            q.push_back({nx, ny});
          }
        }
        if (mode == 2) ref.tightBox();
        ref.s.marked = true;
        strokeWith(mod, {{x, y}});
      } else if (what < 50) {  // select all
        editor->selectAll();
        if (ref.s.floating)
          ref.floatToSelection();
        else
          ref.pushUndo();
        std::fill(ref.s.sel.begin(), ref.s.sel.end(), 1);
        ref.s.minX = ref.s.minY = 0;
        ref.s.maxX = W - 1;
        ref.s.maxY = H - 1;
        ref.s.marked = true;
      } else if (what < 54) {  // invert
        editor->invertSelection();
        // With no marquee, sel may still hold cells from before an anchor, so everything is
        // selected instead of inverting those.
        if (!ref.s.floating && !ref.s.marked) {
          ref.pushUndo();
          std::fill(ref.s.sel.begin(), ref.s.sel.end(), 1);
          ref.s.minX = ref.s.minY = 0;
          ref.s.maxX = W - 1;
          ref.s.maxY = H - 1;
          ref.s.marked = true;
        } else {
          if (ref.s.floating)
            ref.floatToSelection();
          else
            ref.pushUndo();
          for (char& c : ref.s.sel) c = !c;
          ref.tightBox();
        }
      } else if (what < 58) {           // select none
        editor->anchor_marquee(false);  // Select None
        ref.anchor();
      } else if (what < 66) {  // copy or cut, one layer or all
        const bool cut = pick(0, 1), all = pick(0, 1);
        ref.copyCut(cut, all);
        editor->copy_cut(cut, all);
      } else if (what < 72) {  // paste
        editor->paste();
        ref.paste();
      } else if (what < 80 && fl) {  // drag the floating clipboard by a present cell
        std::vector<std::pair<int, int>> present;
        for (size_t i = 0; i < ref.s.clip.size(); i++)
          for (size_t j = 0; j < ref.s.clip[i].size(); j++)
            if (!ref.s.clip[i][j].empty() && ref.inside(ref.s.fx + (int)j, ref.s.fy + (int)i))
              present.push_back({ref.s.fx + (int)j, ref.s.fy + (int)i});
        // With all present cells off the map there is nothing to grab; neither side has changed,
        // so the comparison is skipped as well.
        if (present.empty()) continue;
        auto [px, py] = present[(size_t)pick(0, (int)present.size() - 1)];
        const int tx = pick(0, W - 1), ty = pick(0, H - 1);
        editor->setTool(TOOL_MARQUEE);
        ref.pushUndo();
        // Moves by the drag's distance: fx = 3 grabbed at column 5 and released at column 0
        // becomes -2.
        ref.s.fx += tx - px;
        ref.s.fy += ty - py;
        ref.s.marked = true;
        stroke({{px, py}, {tx, ty}});
      } else if (what < 84) {  // delete, one layer or all
        const bool all = pick(0, 1);
        // As the Delete key runs it: a floating clipboard becomes the
        // selection first, in the same undo step.
        if (editor->is_marquee_floating()) {
          editor->marquee_float_to_selection();
          editor->delete_marquee(all, false);
        } else {
          editor->delete_marquee(all, true);
        }
        // Decided from the reference's own flag, so the editor's answer cannot steer the model.
        if (ref.s.floating) {
          ref.floatToSelection();
          ref.deleteSel(all, false);
        } else {
          ref.deleteSel(all, true);
        }
      } else if (what < 92) {
        editor->doUndo();
        ref.doUndo();
      } else if (what < 97) {
        editor->doRedo();
        ref.doRedo();
      } else {
        const int l = pick(0, L - 1);
        editor->setLayer(l);
        // Switching layers is not an undo step, yet a later undo can change the layer back because
        // snapshots hold it.
        ref.s.layer = l;
      }
      check(ref, step);
      if (HasFatalFailure()) return;
    }
  }
};

// Four fixed seeds of 2000 steps each. The trace names the seed, which together with the step
// number in the message locates a failure.
TEST_F(SelectionRandom, MatchesAPlainFullCopyModelAfterEveryStep) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    run(seed, 2000);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
