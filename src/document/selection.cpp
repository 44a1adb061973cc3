// The selection and the clipboard: selecting cells, select all, none and
// invert, copy, cut, paste, the floating clipboard and its drop, delete, and
// groups made from the selection's box. The selected cells are a mask kept
// beside the map, so selecting writes no map row; a copy of whole selected
// rows of every layer shares those rows with the map.
#include <algorithm>
#include <climits>

#include "document/map_document.h"
#include "document/tool.h"

namespace {

// The smallest box around the cells added to it; empty (minimum above
// maximum) until the first one.
struct CellBox {
  // The minimums start at INT_MAX and the maximums at INT_MIN, so the first cell added sets all
  // four sides. Both ends are inclusive.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  void add(int col, int row) {
    minX = std::min(minX, col);
    maxX = std::max(maxX, col);
    minY = std::min(minY, row);
    maxY = std::max(maxY, row);
  }
  // With no cell added this stores the inverted box, which get_marquee() and group_selection()
  // recognise as empty.
  void storeIn(MapDocument::Marquee& m) const {
    m.markMinX = minX;
    m.markMinY = minY;
    m.markMaxX = maxX;
    m.markMaxY = maxY;
  }
};

}  // namespace

// Sizes the mask and both count vectors to the current map; setMark() indexes the counts by cell,
// so they must match the map before a cell is marked. A map without rows gets no column counts
// either.
void MapDocument::resetSelection() {
  const size_t rows = (size_t)getHeight(), cols = rows ? (size_t)getWidth() : 0;
  marquee.selected.reset(rows);
  marquee.markedCount = 0;
  marquee.markedPerRow.assign(rows, 0);
  marquee.markedPerColumn.assign(cols, 0);
  marquee.markMinX = marquee.markMinY = INT_MAX;
  marquee.markMaxX = marquee.markMaxY = INT_MIN;
}

// The one place where a single cell's mark and its counts change together. Returns false, counting
// nothing, for a cell outside the map or already in the wanted state, so marking a cell twice
// counts it once. The box is left to the caller.
bool MapDocument::setMark(int col, int row, bool on) {
  if (!insideMap(col, row) || !marquee.selected.set(col, row, on)) return false;
  const int step = on ? 1 : -1;
  marquee.markedCount += step;
  marquee.markedPerColumn[(size_t)col] += step;
  marquee.markedPerRow[(size_t)row] += step;
  return true;
}

// In a map with no cells the two counts are both 0, so select all is disabled.
void MapDocument::selectionMenus() {
  selection_menu_items(marquee.markedCount != 0 || marquee.marqueeFloating);
  if ((long long)marquee.markedCount == (long long)getWidth() * getHeight())
    menu(DocumentMenuItem::selectAll, false);
  else
    menu(DocumentMenuItem::selectAll, true);
}

void MapDocument::sel(int col, int row) {
  setMark(col, row, true);
  selection_menu_items(true);
  if ((long long)marquee.markedCount == (long long)getWidth() * getHeight())
    menu(DocumentMenuItem::selectAll, false);
}

// Leaves the box as it was, even when the cell lay on its edge; unmark() or boundsFromCounters()
// is what shrinks it.
void MapDocument::unsel(int col, int row) {
  setMark(col, row, false);
  menu(DocumentMenuItem::selectAll, true);
  if (marquee.markedCount == 0) selection_menu_items(false);
}

// Deselecting every cell is the same as starting from a fresh mask: no cell
// is visited and no row is written.
void MapDocument::selectNone() {
  selection_menu_items(false);
  menu(DocumentMenuItem::selectAll, true);
  // The box outlives the marks. selectAll() sets it before calling here, and after a cut paste()
  // reads its corner to put the clipboard back where the cells were.
  const int32_t minX = marquee.markMinX, minY = marquee.markMinY;
  const int32_t maxX = marquee.markMaxX, maxY = marquee.markMaxY;
  resetSelection();
  marquee.markMinX = minX;
  marquee.markMinY = minY;
  marquee.markMaxX = maxX;
  marquee.markMaxY = maxY;
}

void MapDocument::selectAll() {
  if (tool != TOOL_MARQUEE && tool != TOOL_MAGIC_WAND) tool = TOOL_MARQUEE;
  // Either branch pushes one undo state: settling a floating clipboard does so inside
  // anchor_marquee().
  if (marquee.marqueeFloating)
    marquee_float_to_selection();
  else
    push_undo(true);
  listener_->selectionStarted();
  const int cols = getWidth(), rows = getHeight();
  // Inclusive ends: a map 10 columns wide gives 0 to 9, and one with no columns gives 0 to -1, an
  // empty box.
  marquee.markMinX = marquee.markMinY = 0;
  marquee.markMaxX = cols - 1;
  marquee.markMaxY = rows - 1;
  selectNone();
  marquee.markSnapshot = marquee.selected;
  // Every row is the same full row of marks, stored once.
  if (rows > 0 && cols > 0) marquee.selected.fillRows((size_t)rows, (size_t)cols);
  marquee.markedCount = cols * rows;
  marquee.markedPerRow.assign((size_t)rows, cols);
  marquee.markedPerColumn.assign((size_t)cols, rows);
  marquee.marqueeMarked = true;
  selection_menu_items(true);
  menu(DocumentMenuItem::selectAll, false);
}

void MapDocument::invertSelection() {
  // With nothing marked or floating, the inverse is the whole map, which selectAll() builds
  // without visiting the cells.
  if (!marquee.marqueeFloating && !marquee.marqueeMarked) {
    selectAll();
    return;
  }
  if (marquee.marqueeFloating)
    marquee_float_to_selection();
  else
    push_undo(true);
  // This copy keeps the old rows alive while selectNone() gives the mask fresh ones; the loop
  // below reads the old marks and sets the new.
  const SelectionMask before = marquee.selected;
  selectNone();
  marquee.markSnapshot = marquee.selected;
  const int cols = getWidth(), rows = getHeight();
  for (int row = 0; row < rows; row++)
    for (int col = 0; col < cols; col++)
      if (!before.get(col, row)) setMark(col, row, true);
  // selectNone() kept the box of the old selection, so it has to be rebuilt from the new counts.
  // If the whole map was selected before, the result is an empty box.
  boundsFromCounters();
  selectionMenus();
}

// Recomputes the box as if `cell` were not selected. Neither the mark nor the counts change here,
// and rows whose count is 0 are skipped without reading their cells.
void MapDocument::unmark(std::pair<int, int> cell) {
  CellBox box;
  const int cols = getWidth(), rows = getHeight();
  for (int row = 0; row < rows; row++) {
    if (marquee.markedPerRow[(size_t)row] == 0) continue;
    for (int col = 0; col < cols; col++) {
      if (!marquee.selected.get(col, row) || std::make_pair(col, row) == cell) continue;
      box.add(col, row);
    }
  }
  box.storeIn(marquee);
}

// Finds the box from the per-column and per-row counts, so the cost is width plus height instead
// of their product. Column counts 0, 2, 0, 1 give columns 1 to 3: the first nonzero one fixes the
// minimum, the last the maximum.
void MapDocument::boundsFromCounters() {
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

void MapDocument::add_sub_magic(std::pair<int, int> cell, bool subtract) {
  if (subtract) {
    unsel(cell.first, cell.second);
    return;
  }
  sel(cell.first, cell.second);
  // sel() does not touch the box, so it is widened here; this suffices because adding a cell can
  // never shrink it.
  marquee.markMinX = std::min(marquee.markMinX, cell.first);
  marquee.markMinY = std::min(marquee.markMinY, cell.second);
  marquee.markMaxX = std::max(marquee.markMaxX, cell.first);
  marquee.markMaxY = std::max(marquee.markMaxY, cell.second);
}

// Turns the inclusive box into a rectangle whose end column and row are exclusive, cut to the map.
// Columns 2 to 5 in a map 4 wide give 2 and 4. The outer max keeps the end from falling below the
// start when the box lies wholly outside. Any pointer may be null.
void MapDocument::get_marquee(int* col1, int* row1, int* col2, int* row2) const {
  const Marquee& m = marquee;
  int loCol = 0, loRow = 0, hiCol = 0, hiRow = 0;  // the empty box: an empty rectangle
  if (m.markMinX <= m.markMaxX && m.markMinY <= m.markMaxY) {
    loCol = std::max(0, m.markMinX);
    loRow = std::max(0, m.markMinY);
    hiCol = std::max(loCol, std::min(getWidth(), m.markMaxX + 1));
    hiRow = std::max(loRow, std::min(getHeight(), m.markMaxY + 1));
  }
  if (col1) *col1 = loCol;
  if (row1) *row1 = loRow;
  if (col2) *col2 = hiCol;
  if (row2) *row2 = hiRow;
}

bool MapDocument::anchor_marquee(bool onlyIfFloating) {
  if (onlyIfFloating && !marquee.marqueeFloating) return false;
  // Pushed before the drop writes to the cells, and also when nothing floats, unless
  // `onlyIfFloating` returned first.
  push_undo(true);
  if (marquee.marqueeFloating) {
    dropFloating(floatingDrop(), cells, numLayers);
    markChanged();
    everythingChanged();
  }
  // The mask and box stay as they are; clearing the flag is what makes delete_marquee() and
  // copy_cut() ignore them, while paste() can still read the box.
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  marquee.draggingFloat = false;
  selection_menu_items(false);
  menu(DocumentMenuItem::selectAll, true);
  return true;
}

FloatingDrop MapDocument::floatingDrop() const {
  FloatingDrop drop;
  drop.clip = marquee.clipboard;
  drop.col = marquee.floatX;
  drop.row = marquee.floatY;
  drop.allLayers = marquee.clipboardAllLayers;
  // The layer current now, not the one the clip was copied from: changing layers while the
  // clipboard floats changes this value.
  drop.layer = currentLayer;
  drop.oneSolidsLayer = oneSolidsLayer_;
  return drop;
}

void MapDocument::marquee_float_to_selection() {
  // Must come first: it drops the clip while marqueeFloating is still set, then clears both flags,
  // which are set again below for a marked selection.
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
      // The mask was just emptied, so setMark() fails here only for cells off the map. A clip
      // floating at column -1 loses its first column from the selection, and the box starts at 0.
      if (clip[i][j].empty() || !setMark(col, row, true)) continue;
      box.add(col, row);
    }
  }
  box.storeIn(marquee);
  selectionMenus();
}

void MapDocument::delete_marquee(bool allLayers, bool pushUndo) {
  if (!marquee.marqueeMarked) return;
  if (pushUndo) push_undo(true);
  int col1, row1, col2, row2;
  get_marquee(&col1, &row1, &col2, &row2);
  const int first = allLayers ? 0 : currentLayer;
  const int last = allLayers ? numLayers - 1 : currentLayer;
  for (int row = row1; row < row2; row++) {
    if (marquee.markedPerRow[(size_t)row] == 0) continue;
    for (int col = col1; col < col2; col++) {
      if (!marquee.selected.get(col, row)) continue;
      for (int k = first; k <= last; k++) {
        putTile(col, row, k, -1, -1, 255, 255);
        // With one solids layer the solid is kept in layer 0, so deleting from any layer clears it
        // there. It is read first, so a cell without a solid is not opened for editing.
        const int solidLayer = oneSolidsLayer_ ? 0 : k;
        if (at(col, row, solidLayer).solid != 0) editTile(col, row, solidLayer).solid = 0;
      }
      markChanged();
    }
  }
  // The whole box is reported, including cells in it that were not selected; layer -1 stands for
  // all layers.
  listener_->cellsChanged(CellRect{col1, row1, col2 - col1, row2 - row1},
                          allLayers ? -1 : currentLayer);
  selectNone();
}

void MapDocument::copy_cut(bool cut, bool allLayers) {
  // Remembered before the float is settled, which clears the flag. Settling has already pushed an
  // undo state, so the cut at the end pushes none of its own.
  const bool wasFloating = marquee.marqueeFloating;
  if (wasFloating) marquee_float_to_selection();
  if (!marquee.marqueeMarked) return;
  const int first = allLayers ? 0 : currentLayer;
  const int layers = allLayers ? numLayers : 1;
  marquee.clipboardAllLayers = allLayers;
  marquee.clipboardFull = true;
  menu(DocumentMenuItem::paste, true);
  marquee.clipboard.clear();
  int col1, row1, col2, row2;
  get_marquee(&col1, &row1, &col2, &row2);
  const int cols = getWidth();
  for (int row = row1; row < row2; row++) {
    // A whole selected row of every layer that a copy would reproduce record
    // for record is the map's row itself: shared, not copied.
    if (allLayers && col1 == 0 && col2 == cols && marquee.markedPerRow[(size_t)row] == cols &&
        copiesAsItIs(row)) {
      marquee.clipboard.push_back_shared(cells, (size_t)row);
      continue;
    }
    // Each clipboard row is as wide as the box, so columns keep their places: in a box over
    // columns 4 to 6 with 5 unselected, entry 1 becomes a hole.
    Row out((size_t)std::max(col2 - col1, 0), (size_t)layers);
    for (int col = col1; col < col2; col++) {
      const size_t j = (size_t)(col - col1);
      if (!marquee.selected.get(col, row)) {
        out.setHole(j, true);
        continue;
      }
      for (int k = 0; k < layers; k++) {
        const Tile& source = at(col, row, first + k);
        Tile& copy = out[j][(size_t)k];
        // Fields are copied one by one and `flags` is left out; copiesAsItIs() must agree with
        // this list, or a shared row would differ from a copied one.
        copy.number = source.number;
        copy.sheet = source.sheet;
        copy.sheetX = source.sheetX;
        copy.sheetY = source.sheetY;
        copy.flip = source.flip;
        copy.solid = oneSolidsLayer_ ? at(col, row, 0).solid : source.solid;
      }
    }
    marquee.clipboard.push_back(std::move(out));
  }
  if (cut) delete_marquee(allLayers, !wasFloating);
}

bool MapDocument::copiesAsItIs(int row) const {
  const Row& r = cells[(size_t)row];
  const size_t layers = r.layers();
  const Tile* t = r.data();
  // Records lie cell by cell with a cell's layers side by side, so `t` steps by the layer count
  // and t[0] is the cell's layer 0. With 3 layers, column 2 starts at record 6.
  for (size_t col = 0; col < r.size(); col++, t += layers) {
    for (size_t k = 0; k < layers; k++) {
      // A copy keeps no marks, and with one solids layer gives every record
      // the cell's layer-0 solid.
      if (t[k].flags != 0) return false;
      if (oneSolidsLayer_ && t[k].solid != t[0].solid) return false;
    }
  }
  return true;
}

void MapDocument::paste() {
  if (!marquee.clipboardFull) return;
  // A clipboard already floating is dropped onto the map before the new float replaces its
  // position. Anchoring keeps the box, whose top left corner is then the target; an empty box
  // gives 0, 0.
  anchor_marquee(false);
  int col = 0, row = 0;
  get_marquee(&col, &row, nullptr, nullptr);
  floatClipboard(col, row);
}

void MapDocument::pasteAt(int col, int row) {
  if (!marquee.clipboardFull) return;
  anchor_marquee(false);
  floatClipboard(col, row);
}

// Writes no map cell: the clip lands when anchor_marquee() runs. Callers anchor first, since an
// earlier float's position is overwritten here.
void MapDocument::floatClipboard(int col, int row) {
  marquee.floatX = col;
  marquee.floatY = row;
  marquee.marqueeFloating = true;
  marquee.marqueeMarked = false;
  selection_menu_items(true);
  if (tool != TOOL_MAGIC_WAND) tool = TOOL_MARQUEE;
  everythingChanged();
}

void MapDocument::group_selection(bool remove) {
  // A marked selection whose cells were all deleted or deselected has no box
  // to make a group of.
  if (marquee.markMinX > marquee.markMaxX || marquee.markMinY > marquee.markMaxY) return;
  const int gx = marquee.markMinX, gy = marquee.markMinY;
  // Both ends are inclusive, hence the 1: columns 3 to 5 make a width of 3.
  const int gw = marquee.markMaxX - marquee.markMinX + 1;
  const int gh = marquee.markMaxY - marquee.markMinY + 1;
  // A group matches by its box alone, whatever its layer or type, so one box is not given a second
  // group here; an existing one takes the new type and keeps its layer.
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
  markChanged();
}
