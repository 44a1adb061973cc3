// The selection and the clipboard: selecting cells, select all, none and
// invert, copy, cut, paste, the floating clipboard and its drop, delete, and
// groups made from the selection's box. The selected cells are a mask kept
// beside the map, so selecting writes no map row; a copy of whole selected
// rows of every layer shares those rows with the map.
#include <allegro5/allegro.h>

#include <algorithm>
#include <climits>

#include "level/A_Leveleditor.h"
#include "level/editor_state.h"
#include "level/menu_state.h"
#include "level/tool.h"
#include "loom/general.h"
#include "widgets/A_Scrollpane.h"

namespace {

// The smallest box around the cells added to it; empty (minimum above
// maximum) until the first one.
struct CellBox {
  // The inverted limits let the first add win every comparison: adding column 4, row 2 to an empty
  // box makes all four sides 4, 2, 4, 2. A box that got no cell stays inverted, which get_marquee
  // reads as an empty rectangle and group_selection refuses.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  void add(int col, int row) {
    minX = std::min(minX, col);
    maxX = std::max(maxX, col);
    minY = std::min(minY, row);
    maxY = std::max(maxY, row);
  }
  void storeIn(A_Leveleditor::Marquee& m) const {
    m.markMinX = minX;
    m.markMinY = minY;
    m.markMaxX = maxX;
    m.markMaxY = maxY;
  }
};

}  // namespace

// Sizes the counters to the current map, so code indexing them by row or column needs this to have
// run for the map's present size. A map without rows gets no column counters either.
void A_Leveleditor::resetSelection() {
  const size_t height = (size_t)getHeight(), width = height ? (size_t)getWidth() : 0;
  marquee.selected.reset(height);
  marquee.markedCount = 0;
  marquee.markedPerRow.assign(height, 0);
  marquee.markedPerColumn.assign(width, 0);
  marquee.markMinX = marquee.markMinY = INT_MAX;
  marquee.markMaxX = marquee.markMaxY = INT_MIN;
}

// Keeps the mask and its three counters in step for one cell. The counters move when the mask's
// set returns true, and the result tells the caller so; a cell outside the map gives false. The
// box is not touched: callers widen or rebuild it themselves.
bool A_Leveleditor::setMark(int col, int row, bool on) {
  if (!insideMap(col, row) || !marquee.selected.set(col, row, on)) return false;
  const int step = on ? 1 : -1;
  marquee.markedCount += step;
  marquee.markedPerColumn[(size_t)col] += step;
  marquee.markedPerRow[(size_t)row] += step;
  return true;
}

// A floating clipboard counts as a selection here even with no cell marked. The cell product is
// taken in long long so that a large map cannot overflow int.
void A_Leveleditor::selectionMenus() {
  selection_menu_items(marquee.markedCount != 0 || marquee.marqueeFloating);
  if ((long long)marquee.markedCount == (long long)getWidth() * getHeight())
    disable_select_all_menu_item();
  else
    enable_select_all_menu_item();
}

// Leaves the box as it was; add_sub_magic widens it after this call.
void A_Leveleditor::sel(int col, int row) {
  setMark(col, row, true);
  selection_menu_items(true);
  if ((long long)marquee.markedCount == (long long)getWidth() * getHeight())
    disable_select_all_menu_item();
}

// The box is not shrunk here, since that needs a look at the remaining marks; unmark and
// boundsFromCounters do that work.
void A_Leveleditor::unsel(int col, int row) {
  setMark(col, row, false);
  enable_select_all_menu_item();
  if (marquee.markedCount == 0) selection_menu_items(false);
}

// Deselecting every cell is the same as starting from a fresh mask: no cell
// is visited and no row is written.
void A_Leveleditor::selectNone() {
  selection_menu_items(false);
  enable_select_all_menu_item();
  // The box outlives the marks. selectAll sets it before calling this, and a paste after a cut
  // reads it to find the corner the cells came from. Code that needs an empty or new box must
  // store one afterwards.
  const int32_t minX = marquee.markMinX, minY = marquee.markMinY;
  const int32_t maxX = marquee.markMaxX, maxY = marquee.markMaxY;
  resetSelection();
  marquee.markMinX = minX;
  marquee.markMinY = minY;
  marquee.markMaxX = maxX;
  marquee.markMaxY = maxY;
}

void A_Leveleditor::scrollOffsets(float* x, float* y) {
  // The cast gives null when the parent is no scroll pane or there is no parent, and the view then
  // counts as unscrolled.
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  *x = pane ? (float)pane->getOffsetX() : 0.0f;
  *y = pane ? (float)pane->getOffsetY() : 0.0f;
}

void A_Leveleditor::selectAll() {
  if (tool != TOOL_MARQUEE && tool != TOOL_MAGIC_WAND) tool = TOOL_MARQUEE;
  // Dropping a float pushes its own undo step through anchor_marquee, so a step is pushed here
  // just when nothing floats. Either way the command adds one step.
  if (marquee.marqueeFloating)
    marquee_float_to_selection();
  else
    push_undo(true);
  // Remembered so that paste can tell whether the view has scrolled since.
  scrollOffsets(&selectionScrollX, &selectionScrollY);
  const int width = getWidth(), height = getHeight();
  marquee.markMinX = marquee.markMinY = 0;
  marquee.markMaxX = width - 1;
  marquee.markMaxY = height - 1;
  selectNone();
  // Taken after selectNone, so the snapshot is the cleared mask and not the marks from before the
  // command.
  marquee.markSnapshot = marquee.selected;
  // Every row is the same full row of marks, stored once.
  if (height > 0 && width > 0) marquee.selected.fillRows((size_t)height, (size_t)width);
  // fillRows bypasses setMark, so the counters are written out by hand. On a map 4 wide and 3 high
  // the count is 12, each row holds 4 and each column 3.
  marquee.markedCount = width * height;
  marquee.markedPerRow.assign((size_t)height, width);
  marquee.markedPerColumn.assign((size_t)width, height);
  marquee.marqueeMarked = true;
  selection_menu_items(true);
  disable_select_all_menu_item();
}

// With nothing selected the inverse is the whole map, which selectAll stores without visiting
// cells.
void A_Leveleditor::invertSelection() {
  if (!marquee.marqueeFloating && !marquee.marqueeMarked) {
    selectAll();
    return;
  }
  if (marquee.marqueeFloating)
    marquee_float_to_selection();
  else
    push_undo(true);
  // Copied after a float has been dropped, so its cells count as selected, and before selectNone
  // wipes the marks that the loop must test.
  const SelectionMask before = marquee.selected;
  selectNone();
  marquee.markSnapshot = marquee.selected;
  const int width = getWidth(), height = getHeight();
  for (int row = 0; row < height; row++)
    for (int col = 0; col < width; col++)
      if (!before.get(col, row)) setMark(col, row, true);
  // setMark left the box alone, and selectNone kept the old one. If the whole map was selected, no
  // mark remains and the box becomes empty.
  boundsFromCounters();
  selectionMenus();
}

// Shrinks the box to the marked cells other than the given one. The cell's own mark and the
// counters stay as they are; clearing them is a separate step.
void A_Leveleditor::unmark(std::pair<int, int> cell) {
  CellBox box;
  const int width = getWidth(), height = getHeight();
  for (int row = 0; row < height; row++) {
    if (marquee.markedPerRow[(size_t)row] == 0) continue;
    for (int col = 0; col < width; col++) {
      if (!marquee.selected.get(col, row) || std::make_pair(col, row) == cell) continue;
      box.add(col, row);
    }
  }
  box.storeIn(marquee);
}

// Finds the box from the counters, in columns plus rows steps instead of one per cell. Column
// counts 0, 2, 0, 1 give markMinX 1 and markMaxX 3: indices rise, so the last non-zero one is the
// maximum.
void A_Leveleditor::boundsFromCounters() {
  marquee.markMinX = marquee.markMinY = INT_MAX;
  marquee.markMaxX = marquee.markMaxY = INT_MIN;
  if (marquee.markedCount <= 0) return;
  const std::vector<int32_t>& cols = marquee.markedPerColumn;
  const std::vector<int32_t>& rows = marquee.markedPerRow;
  for (size_t i = 0; i < cols.size(); i++) {
    if (cols[i] == 0) continue;
    marquee.markMinX = std::min(marquee.markMinX, (int32_t)i);
    marquee.markMaxX = (int32_t)i;
  }
  for (size_t i = 0; i < rows.size(); i++) {
    if (rows[i] == 0) continue;
    marquee.markMinY = std::min(marquee.markMinY, (int32_t)i);
    marquee.markMaxY = (int32_t)i;
  }
}

void A_Leveleditor::add_sub_magic(std::pair<int, int> cell, bool subtract) {
  if (subtract) {
    unsel(cell.first, cell.second);
    return;
  }
  sel(cell.first, cell.second);
  marquee.markMinX = std::min(marquee.markMinX, cell.first);
  marquee.markMinY = std::min(marquee.markMinY, cell.second);
  marquee.markMaxX = std::max(marquee.markMaxX, cell.first);
  marquee.markMaxY = std::max(marquee.markMaxY, cell.second);
}

// Turns the inclusive box into a half-open one clipped to the map: marks in columns 2 to 4 of a
// map 10 wide give x1 = 2 and x2 = 5. The far side never falls below the near one, so loops over
// it run zero times at worst. Null pointers are skipped.
void A_Leveleditor::get_marquee(int* x1, int* y1, int* x2, int* y2) {
  const Marquee& m = marquee;
  int lx = 0, ly = 0, hx = 0, hy = 0;  // the empty box: an empty rectangle
  if (m.markMinX <= m.markMaxX && m.markMinY <= m.markMaxY) {
    lx = std::max(0, m.markMinX);
    ly = std::max(0, m.markMinY);
    hx = std::max(lx, std::min(getWidth(), m.markMaxX + 1));
    hy = std::max(ly, std::min(getHeight(), m.markMaxY + 1));
  }
  if (x1) *x1 = lx;
  if (y1) *y1 = ly;
  if (x2) *x2 = hx;
  if (y2) *y2 = hy;
}

// Writes the floating clipboard into the map and ends the selection state. With onlyIfFloating
// false it pushes an undo step even when nothing floats. The clipboard, its position and the box
// stay, and marquee_float_to_selection and paste read them afterwards.
bool A_Leveleditor::anchor_marquee(bool onlyIfFloating) {
  if (onlyIfFloating && !marquee.marqueeFloating) return false;
  push_undo(true);
  if (marquee.marqueeFloating) {
    const Grid& clip = marquee.clipboard;
    const int width = getWidth(), height = getHeight();
    const int fx = marquee.floatX, fy = marquee.floatY;
    for (size_t i = 0; i < clip.size(); i++) {
      const int ty = fy + (int)i;
      if (ty < 0 || ty >= height) continue;
      // A row of every layer dropped where it came from changes nothing.
      if (marquee.clipboardAllLayers && fx == 0 && fy == 0 && clip[i].size() == (size_t)width &&
          cells.sharesRow((size_t)ty, clip))
        continue;
      const Row& source = clip[i];
      for (size_t j = 0; j < source.size(); j++) {
        const int tx = fx + (int)j;
        if (tx < 0 || tx >= width) continue;
        const Row::ConstCellRef list = source[j];
        // An empty cell is a hole that copy_cut left for an unselected cell; the map keeps what it
        // has there.
        if (list.empty()) continue;
        // A one-layer clipboard lands on the layer current at the drop, which may differ from the
        // one it was copied from.
        const int first = marquee.clipboardAllLayers ? 0 : currentLayer;
        const int last = marquee.clipboardAllLayers ? std::min((int)list.size(), (int)numLayers) - 1
                                                    : currentLayer;
        for (int k = first; k <= last; k++) {
          const _Tile& s = list[marquee.clipboardAllLayers ? (size_t)k : 0];
          // A record without a tile does not erase the map's tile, yet its solid is still applied
          // below.
          if (s.number >= 0) putTile(tx, ty, k, s.number, s.sheet, s.sheetX, s.sheetY);
          const int solidLayer = one_solids_layer ? 0 : k;
          const uint8_t solid = one_solids_layer ? list[0].solid : s.solid;
          // With one solids layer the value lives in layer 0, whatever layer the tile went to.
          // Comparing through at first keeps editTile for records that really change.
          if (at(tx, ty, solidLayer).solid != solid) editTile(tx, ty, solidLayer).solid = solid;
        }
      }
    }
    changed = true;
  }
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  marquee.draggingFloat = false;
  selection_menu_items(false);
  enable_select_all_menu_item();
  return true;
}

// Drops the float and selects the cells it covered. anchor_marquee clears both flags, so
// marqueeMarked must be set again after it.
void A_Leveleditor::marquee_float_to_selection() {
  anchor_marquee(false);
  marquee.marqueeFloating = false;
  marquee.marqueeMarked = true;
  selectNone();
  const Grid& clip = marquee.clipboard;
  // The box covers the map cells that were selected: a drop that overhangs
  // the map's edges selects (and later groups or copies) only cells it has.
  CellBox box;
  for (size_t i = 0; i < clip.size(); i++) {
    for (size_t j = 0; j < clip[i].size(); j++) {
      const int col = marquee.floatX + (int)j, row = marquee.floatY + (int)i;
      // setMark refuses cells off the map, which keeps them out of the box: a clipboard 3 wide
      // without holes, dropped at column -1, selects columns 0 and 1.
      if (clip[i][j].empty() || !setMark(col, row, true)) continue;
      box.add(col, row);
    }
  }
  box.storeIn(marquee);
  selectionMenus();
}

// Callers pass pushUndo false when a step was already pushed for the same command, as copy_cut
// does after dropping a float.
void A_Leveleditor::delete_marquee(bool allLayers, bool pushUndo) {
  if (!marquee.marqueeMarked) return;
  if (pushUndo) push_undo(true);
  int x1, y1, x2, y2;
  get_marquee(&x1, &y1, &x2, &y2);
  const int first = allLayers ? 0 : currentLayer;
  const int last = allLayers ? numLayers - 1 : currentLayer;
  for (int row = y1; row < y2; row++) {
    // Indexing by row is in range because get_marquee clips the box to the map.
    if (marquee.markedPerRow[(size_t)row] == 0) continue;
    for (int col = x1; col < x2; col++) {
      if (!marquee.selected.get(col, row)) continue;
      for (int k = first; k <= last; k++) {
        putTile(col, row, k, -1, -1, 255, 255);
        const int solidLayer = one_solids_layer ? 0 : k;
        if (at(col, row, solidLayer).solid != 0) editTile(col, row, solidLayer).solid = 0;
      }
      changed = true;
    }
  }
  selectNone();
}

void A_Leveleditor::copy_cut(int key, bool allLayers) {
  const bool wasFloating = marquee.marqueeFloating;
  // A float is dropped first and then copied back as an ordinary selection, so what is copied is
  // the map's content after the drop.
  if (wasFloating) marquee_float_to_selection();
  if (!marquee.marqueeMarked) return;
  const int first = allLayers ? 0 : currentLayer;
  const int layers = allLayers ? numLayers : 1;
  marquee.clipboardAllLayers = allLayers;
  marquee.clipboardFull = true;
  enable_paste_menu_item();
  marquee.clipboard.clear();
  int x1, y1, x2, y2;
  get_marquee(&x1, &y1, &x2, &y2);
  const int width = getWidth();
  for (int row = y1; row < y2; row++) {
    // A whole selected row of every layer that a copy would reproduce record
    // for record is the map's row itself: shared, not copied.
    if (allLayers && x1 == 0 && x2 == width && marquee.markedPerRow[(size_t)row] == width &&
        copiesAsItIs(row)) {
      marquee.clipboard.push_back_shared(cells, (size_t)row);
      continue;
    }
    // One row of the selection's box, with unselected cells turned into holes so that a drop
    // passes over them.
    Row out((size_t)std::max(x2 - x1, 0), (size_t)layers);
    for (int col = x1; col < x2; col++) {
      const size_t j = (size_t)(col - x1);
      if (!marquee.selected.get(col, row)) {
        out.setHole(j, true);
        continue;
      }
      for (int k = 0; k < layers; k++) {
        const _Tile& source = at(col, row, first + k);
        _Tile& copy = out[j][(size_t)k];
        copy.number = source.number;
        copy.sheet = source.sheet;
        copy.sheetX = source.sheetX;
        copy.sheetY = source.sheetY;
        // With one solids layer each copied record carries the cell's layer-0 solid, so a
        // one-layer copy still brings it along.
        copy.solid = one_solids_layer ? at(col, row, 0).solid : source.solid;
      }
    }
    marquee.clipboard.push_back(std::move(out));
  }
  if (key == ALLEGRO_KEY_X) delete_marquee(allLayers, !wasFloating);
}

// Walks the row's records as one flat run, a cell's layers side by side, and stops at the first
// record that a copy would change.
bool A_Leveleditor::copiesAsItIs(int row) const {
  const Row& r = cells[(size_t)row];
  const size_t layers = r.layers();
  const _Tile* t = r.data();
  for (size_t col = 0; col < r.size(); col++, t += layers) {
    for (size_t k = 0; k < layers; k++) {
      // A copy keeps no marks, and with one solids layer gives every record
      // the cell's layer-0 solid.
      if (t[k].flags != 0) return false;
      if (one_solids_layer && t[k].solid != t[0].solid) return false;
    }
  }
  return true;
}

void A_Leveleditor::paste() {
  if (!marquee.clipboardFull) return;
  // An earlier float is dropped into the map before the new one takes its place.
  anchor_marquee(false);
  float offX, offY;
  scrollOffsets(&offX, &offY);
  // If the view has not scrolled, the paste goes to the corner of the last box; otherwise it is
  // centred in the visible pane.
  if (offX == selectionScrollX && offY == selectionScrollY) {
    get_marquee(&marquee.floatX, &marquee.floatY, nullptr, nullptr);
  } else {
    A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
    const int S = General::tileSize * General::scale;
    const int rows = (int)marquee.clipboard.size();
    const int columns = rows ? (int)marquee.clipboard[0].size() : 0;
    const int paneW = pane ? pane->getWidth() : 0, paneH = pane ? pane->getHeight() : 0;
    // With offset 320, a pane 640 wide and 4 columns of 32 pixels (tileSize 16, scale 2), px is
    // 320 + 320 - 64 = 576, which gives column 18.
    const int px = (int)offX + paneW / 2 - (columns * S) / 2;
    const int py = (int)offY + paneH / 2 - (rows * S) / 2;
    marquee.floatX = S > 0 ? px / General::tileSize / General::scale : 0;
    marquee.floatY = S > 0 ? py / General::tileSize / General::scale : 0;
  }
  marquee.marqueeFloating = true;
  marquee.marqueeMarked = false;
  selection_menu_items(true);
  if (tool != TOOL_MAGIC_WAND) tool = TOOL_MARQUEE;
}

void A_Leveleditor::group_selection(bool remove) {
  // A marked selection whose cells were all deleted or deselected has no box
  // to make a group of.
  if (marquee.markMinX > marquee.markMaxX || marquee.markMinY > marquee.markMaxY) return;
  const int gx = marquee.markMinX, gy = marquee.markMinY;
  // Both ends are inclusive: columns 3 to 5 make a width of 3.
  const int gw = marquee.markMaxX - marquee.markMinX + 1;
  const int gh = marquee.markMaxY - marquee.markMinY + 1;
  // A group matches by its box alone, not by layer, so grouping the same box again changes that
  // group's type and keeps its layer.
  auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
    return g.x == gx && g.y == gy && g.width == gw && g.height == gh;
  });
  if (remove) {
    if (same != groups.end()) groups.erase(same);
  } else if (group_type != 0) {
    if (same != groups.end()) {
      same->type = group_type;
    } else {
      Group g{};
      g.type = group_type;
      g.layer = currentLayer;
      g.x = gx;
      g.y = gy;
      g.width = gw;
      g.height = gh;
      groups.push_back(g);
    }
  }
  changed = true;
}
