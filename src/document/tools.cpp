// The painting tools of the map view and its pointer handlers: Pencil (the
// brush, the right-button pick and the stamp drag), Clear, Solids, Macro,
// Clone, Layer Mover and Fill, and the presses and drags of the Marquee and
// the Magic Wand (which select, or drag the floating clipboard). A press
// takes one undo snapshot, so a whole drag is undone in one step; every cell
// change of a painting tool goes through use_tool.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/map_document.h"
#include "document/tool.h"

// Writes one cell's tile fields and leaves its solid flag alone, so painting or clearing a cell
// does not change whether it is solid. An unchanged cell returns before editTile is reached, which
// lets its row stay shared with the undo snapshots.
void MapDocument::putTile(int col, int row, int layer, int number, int sheet, int sheetX,
                          int sheetY, uint8_t flip) {
  const Tile& now = at(col, row, layer);
  if (now.number == number && now.sheet == sheet && now.sheetX == sheetX && now.sheetY == sheetY &&
      now.flip == flip)
    return;
  Tile& record = editTile(col, row, layer);
  record.number = (int16_t)number;
  record.sheet = (int16_t)sheet;
  // The sheet position is kept in 8 bits, so column 300 would be stored as 44. The tile number has
  // 16 bits, which is why a pick from a map's own sheet works from the number instead.
  record.sheetX = (uint8_t)sheetX;
  record.sheetY = (uint8_t)sheetY;
  record.flip = flip;
}

void MapDocument::recordStep(int col, int row, int layer, int tile, int sheet, int stepTool,
                             int selX, int selY, int selW, int selH, uint8_t flip,
                             std::shared_ptr<const Brush> pattern) {
  if (!recording) return;
  // An origin of -1 means that no step has been recorded yet. The first step becomes the origin
  // and later ones are stored relative to it: after a first step at (5,3), one at (7,2) is stored
  // as (2,-1).
  if (macroOriginX == -1) {
    macroOriginX = col;
    macroOriginY = row;
  }
  macro.push_back({col - macroOriginX, row - macroOriginY, layer, tile, sheet, stepTool, selX, selY,
                   selW, selH, flip, std::move(pattern)});
}

void MapDocument::setPaletteSelection(const PaletteSelection& selection) {
  palette_ = selection;
  dropStamp();
  // dropStamp resets the turn only when there was a stamp to drop, so a turned palette brush needs
  // this reset of its own.
  brushTurn_ = formats::TILE_FLIP_NONE;
}

// Builds the brush afresh from the stamp, if there is one, or else from the palette block. The
// turn is applied to the result and never to stamp_, so repeated calls do not turn it further.
Brush MapDocument::brush() const {
  const Brush base = hasStamp_
                         ? stamp_
                         : Brush::fromPalette(palette_, currentSheet, sheetColumns(currentSheet),
                                              sheetRows(currentSheet));
  return brushTurn_ == formats::TILE_FLIP_NONE ? base : base.oriented(brushTurn_);
}

Brush MapDocument::cloneBrush() const {
  const int cols = sheetColumns(currentSheet);
  // A sheet without columns has to be refused before the division below. With 8 columns, tile 19
  // gives column 3, row 2.
  if (cols < 1 || currentTile < 0 || currentSheet < 0) return Brush();
  return Brush::fromPalette(PaletteSelection{currentTile % cols, currentTile / cols, 1, 1},
                            currentSheet, cols, sheetRows(currentSheet));
}

void MapDocument::turnBrush(BrushTurn turn) { brushTurn_ = turnFlip(turn, brushTurn_); }

// Ends a running stamp drag in any case, but reports true only when a finished stamp was
// discarded. Without a stamp the brush turn is kept.
bool MapDocument::dropStamp() {
  stampDragging_ = false;
  if (!hasStamp_) return false;
  hasStamp_ = false;
  stamp_ = Brush();
  brushTurn_ = formats::TILE_FLIP_NONE;
  return true;
}

// The drag may run in any direction and both end cells count: from (5,2) to (3,2) gives column 3,
// row 2, 3 columns and 1 row. Without a drag the result is a default CellRect.
CellRect MapDocument::stampDrag() const {
  if (!stampDragging_) return CellRect{};
  const int col = std::min(stampFromCol, stampToCol), row = std::min(stampFromRow, stampToRow);
  return CellRect{col, row, std::abs(stampToCol - stampFromCol) + 1,
                  std::abs(stampToRow - stampFromRow) + 1};
}

// Searches from the highest layer down, passing over hidden layers and cells without a tile. The
// result points into the live grid, so read it before changing cells; it is null when nothing is
// visible there.
const MapDocument::Tile* MapDocument::topmostVisible(int col, int row) const {
  for (int layer = numLayers - 1; layer >= 0; layer--) {
    const Tile& record = at(col, row, layer);
    if (layerInfo_[(size_t)layer].visible && record.number >= 0) return &record;
  }
  return nullptr;
}

// Flattens the visible layers into one brush, each cell taken from its own topmost tile. The
// rectangle must lie inside the map, which the checked press and the clamped drag ensure. Cells
// without a usable tile stay as the Brush constructor made them.
Brush MapDocument::pickStamp(const CellRect& rect) const {
  Brush stamp(rect.cols, rect.rows);
  for (int row = 0; row < rect.rows; row++) {
    for (int col = 0; col < rect.cols; col++) {
      const Tile* record = topmostVisible(rect.col + col, rect.row + row);
      if (!record || record->sheet < 0) continue;
      stamp.at(col, row) =
          BrushCell{record->number, record->sheet, record->sheetX, record->sheetY, record->flip};
    }
  }
  return stamp;
}

void MapDocument::pointerDown(int col, int row, int button, Modifiers mods) {
  // Kept for the whole drag, because pointerMove is not told which button is down and passes this
  // on to placeTile.
  rightButton = button == 2;
  if (is_shape_tool(tool)) {
    shapePress(col, row, button, mods);
    return;
  }
  if (settings_->sheetCount < 1) return;
  if (button != 1 && button != 2) return;
  if (button == 2 && tool != TOOL_MAGIC_WAND && tool != TOOL_FILL && tool != TOOL_PENCIL) return;
  if (col < 0) return;

  if (tool == TOOL_MARQUEE || tool == TOOL_MAGIC_WAND) {
    if (!insideMap(col, row)) return;
    const bool modified = mods.shift() || mods.alt();
    // With Shift or Alt held, a press does not pick up the floating clipboard; it goes on to
    // change the selection instead.
    if (marquee.marqueeFloating && !modified) {
      const Grid& clip = marquee.clipboard;
      const int i = row - marquee.floatY, j = col - marquee.floatX;
      // The signs are tested before the casts, since a negative offset would turn into a huge
      // size_t. The row test also guarantees that clip[0] exists. A press on an empty clipboard
      // cell counts as a press beside the clipboard.
      if (i >= 0 && j >= 0 && (size_t)i < clip.size() && (size_t)j < clip[0].size() &&
          !clip[(size_t)i][(size_t)j].empty()) {
        // The snapshot copies the marquee state, so it must be taken before draggingFloat is set;
        // otherwise an undo would bring back a drag in progress.
        push_undo(true);
        marquee.draggingFloat = true;
        marquee.dragX = col;
        marquee.dragY = row;
      } else {
        anchor_marquee(false);
      }
    }
    if (marquee.draggingFloat) {
      buttonHeld = true;
      marquee.marqueeMarked = true;
    } else if (tool == TOOL_MARQUEE) {
      marqueePress(col, row, mods);
    } else {
      wandPress(col, row, button == 2, mods);
    }
    return;
  }

  // A pick changes no cell, so this branch returns before the undo snapshot and leaves buttonHeld
  // unset. That also keeps the redo history intact on release.
  if (tool == TOOL_PENCIL && button == 2) {
    if (!insideMap(col, row)) return;
    // The press picks the cell's tile at once; a drag from here to another
    // cell takes the rectangle as the stamp when it is released.
    stampDragging_ = true;
    stampFromCol = stampToCol = col;
    stampFromRow = stampToRow = row;
    if (const Tile* record = topmostVisible(col, row)) {
      palette_ = PaletteSelection{record->sheetX, record->sheetY, 1, 1};
      // A map's own sheet counts its tiles in its own grid, which may be
      // wider than a sheet position holds.
      const int columns = sheetColumns(record->sheet);
      // With 280 columns, tile 300 is picked as column 20, row 1.
      if (onOwnSheets() && columns > 0)
        palette_ = PaletteSelection{record->number % columns, record->number / columns, 1, 1};
      listener_->paletteChanged(palette_);
      pickedSheet = record->sheet;
    }
    return;
  }

  push_undo(true);
  // Fixes the pair of map cell and palette cell that the stroke starts from. strokeCell derives
  // each later source tile from its distance to this anchor.
  if (tool == TOOL_CLONE) {
    cloneAnchorX = hoverX;
    cloneAnchorY = hoverY;
    clonePaletteX = palette_.x;
    clonePaletteY = palette_.y;
  }
  // Forgets the last toggled cell, so that a new press on that same cell toggles it again.
  if (tool == TOOL_SOLIDS) lastSolidX = lastSolidY = -1;
  strokeCol = col;
  strokeRow = row;
  // A block brush is placed whole at the pointer. The position is remembered so that moves within
  // the same cell do not place it again.
  if (tool == TOOL_PENCIL && brushIsBlock()) {
    bigPencilX = col;
    bigPencilY = row;
    do_big_pencil(col, row, mods);
    return;
  }
  placeTile(col, row, rightButton, mods);
  buttonHeld = true;
}

void MapDocument::pointerLeft() {
  hoverX = hoverY = -1;
  // Without a last cell, a stroke that comes back in starts at its entry point instead of drawing
  // a line from where it left.
  strokeCol = strokeRow = -1;
}

void MapDocument::pointerMove(int col, int row, Modifiers mods) {
  hoverX = col;
  hoverY = row;
  if (shapeDragging) {
    shapeDrag(col, row, mods);
    return;
  }
  if (stampDragging_) {
    // The inner max keeps the upper bound at 0 or more, because std::clamp needs bounds in order
    // and a map of width 0 would give -1.
    stampToCol = std::clamp(col, 0, std::max(getWidth() - 1, 0));
    stampToRow = std::clamp(row, 0, std::max(getHeight() - 1, 0));
    return;
  }
  const bool block = tool == TOOL_PENCIL && buttonHeld && brushIsBlock();
  const bool cellTool = tool == TOOL_CLEAR || tool == TOOL_SOLIDS || tool == TOOL_CLONE ||
                        tool == TOOL_LAYER_MOVER || (tool == TOOL_PENCIL && !block);
  if (buttonHeld && cellTool) {
    // A fast pointer skips cells between its events: the stroke takes every
    // cell on the line from its last cell, the parts beyond the map left out.
    if (strokeCol >= 0 && (col != strokeCol || row != strokeRow)) {
      shapes::forEachCellAfter(strokeCol, strokeRow, col, row,
                               [&](int c, int r) { strokeCell(c, r, mods); });
    } else {
      strokeCell(col, row, mods);
    }
    strokeCol = col;
    strokeRow = row;
    return;
  }
  if (!insideMap(hoverX, hoverY)) return;
  if (!buttonHeld) return;
  if (tool == TOOL_MARQUEE || tool == TOOL_MAGIC_WAND) {
    if (marquee.draggingFloat) {
      // The clipboard moves by the distance since the last handled cell: dragX 4 and hoverX 7
      // shift it by 3. Moves outside the map return earlier without updating dragX, so the first
      // move back inside makes up the whole distance.
      marquee.floatX += hoverX - marquee.dragX;
      marquee.floatY += hoverY - marquee.dragY;
      marquee.dragX = hoverX;
      marquee.dragY = hoverY;
    } else if (tool == TOOL_MARQUEE) {
      marqueeDrag(mods);
    }
    return;
  }

  if (block) {
    if (hoverX != bigPencilX || hoverY != bigPencilY) {
      bigPencilX = hoverX;
      bigPencilY = hoverY;
      do_big_pencil(hoverX, hoverY, mods);
    }
  }
  placeTile(hoverX, hoverY, rightButton, mods);
}

void MapDocument::strokeCell(int col, int row, Modifiers mods) {
  if (!insideMap(col, row)) return;
  if (tool == TOOL_CLONE) {
    const int sheetCols = sheetColumns(currentSheet), sheetRows = this->sheetRows(currentSheet);
    if (sheetCols > 0 && sheetRows > 0) {
      // C++ remainders take the sign of the dividend: walking left of the
      // palette's first column gives negative columns.
      const int paletteCol = (clonePaletteX + col - cloneAnchorX) % sheetCols;
      const int paletteRow = (clonePaletteY + row - cloneAnchorY) % sheetRows;
      palette_ = PaletteSelection{paletteCol, paletteRow, 1, 1};
      listener_->paletteChanged(palette_);
      currentTile = paletteCol + sheetCols * paletteRow;
    }
  }
  placeTile(col, row, rightButton, mods);
}

// With Shift the press adds to an existing selection, with Alt it subtracts, and otherwise it
// starts a new one. In each case markSnapshot is taken before the pressed cell changes, because
// marqueeDrag restores cells from it.
void MapDocument::marqueePress(int col, int row, Modifiers mods) {
  const bool selecting = marquee.marqueeMarked || marquee.marqueeFloating;
  if (selecting && (mods.shift() || mods.alt())) {
    const bool add = mods.shift();
    if (marquee.marqueeFloating)
      marquee_float_to_selection();
    else
      push_undo(true);
    marquee.markSnapshot = marquee.selected;
    if (add) {
      sel(col, row);
      marquee.markMinX = std::min(marquee.markMinX, col);
      marquee.markMinY = std::min(marquee.markMinY, row);
      marquee.markMaxX = std::max(marquee.markMaxX, col);
      marquee.markMaxY = std::max(marquee.markMaxY, row);
    } else {
      unsel(col, row);
      unmark({col, row});
    }
  } else {
    // Must come before selectNone, so that an undo brings back the previous selection.
    push_undo(true);
    listener_->selectionStarted();
    marquee.markMinX = marquee.markMaxX = col;
    marquee.markMinY = marquee.markMaxY = row;
    selectNone();
    marquee.markSnapshot = marquee.selected;
    sel(col, row);
  }
  marquee.anchorX = marquee.cornerX = col;
  marquee.anchorY = marquee.cornerY = row;
  buttonHeld = true;
  marquee.marqueeMarked = true;
}

// The rectangle from the anchor to the hovered cell replaces the one to the
// old corner: cells of the old one get back the state they had at the press.
void MapDocument::marqueeDrag(Modifiers mods) {
  if (hoverX == marquee.cornerX && hoverY == marquee.cornerY) return;
  const bool subtract = mods.alt();
  auto each = [this](int toCol, int toRow, auto apply) {
    for (int row = std::min(marquee.anchorY, toRow); row <= std::max(marquee.anchorY, toRow); row++)
      for (int col = std::min(marquee.anchorX, toCol); col <= std::max(marquee.anchorX, toCol);
           col++)
        apply(col, row);
  };
  // Restoring comes first, then the new rectangle is applied. If the anchor is column 2 and the
  // corner goes back from column 5 to 3, columns 2 to 5 are restored and 2 to 3 marked again, so 4
  // and 5 are as they were before the press.
  each(marquee.cornerX, marquee.cornerY, [this, subtract](int col, int row) {
    const bool before = marquee.markSnapshot.get(col, row);
    if (subtract && before) setMark(col, row, true);
    if (!subtract && !before) setMark(col, row, false);
  });
  marquee.cornerX = hoverX;
  marquee.cornerY = hoverY;
  each(hoverX, hoverY, [this, subtract](int col, int row) { setMark(col, row, !subtract); });
  boundsFromCounters();
  selectionMenus();
}

void MapDocument::pointerUp() {
  if (shapeDragging) shapeRelease();
  if (stampDragging_) {
    const CellRect rect = stampDrag();
    stampDragging_ = false;
    // A press released on its own cell leaves just the palette pick; only a larger rectangle
    // becomes a stamp. Its turn starts at none because the cells already carry their own flips.
    if (rect.cols > 1 || rect.rows > 1) {
      stamp_ = pickStamp(rect);
      hasStamp_ = true;
      brushTurn_ = formats::TILE_FLIP_NONE;
    }
  }
  if (buttonHeld) empty_redoes();
  buttonHeld = false;
  marquee.draggingFloat = false;
  cloneAnchorX = -1;
}

// Applies the current tool at one cell and, while recording, stores the same arguments as a macro
// step. The Macro tool returns early, so no step is recorded here for it.
void MapDocument::placeTile(int col, int row, bool right, Modifiers mods) {
  if (!insideMap(col, row)) return;
  if (tool == TOOL_MACRO) {
    doMacro(col, row, mods);
    return;
  }
  // The right button turns Fill into its visible variant. The recorded step holds this resolved
  // tool, so it does not depend on the button.
  const int t = (tool == TOOL_FILL && right) ? TOOL_FILL_VISIBLE : tool;
  const int sx = palette_.x, sy = palette_.y, sw = palette_.w, sh = palette_.h;
  if (tool == TOOL_PENCIL) {
    const Brush b = brush();
    if (b.empty() || b.at(0, 0).hole()) return;
    const BrushCell& cell = b.at(0, 0);
    use_tool(t, col, row, currentLayer, cell.number, cell.sheet, sx, sy, sw, sh, mods, cell.flip);
    recordStep(col, row, currentLayer, cell.number, cell.sheet, t, sx, sy, sw, sh, cell.flip);
    return;
  }
  if (tool == TOOL_FILL) {
    // The fill borrows the pattern first, and then ownership moves into the recorded step. The
    // order matters, since the pointer is empty after the move. The step keeps this pattern even
    // if the brush changes later.
    auto pattern = std::make_shared<const Brush>(brush());
    use_tool(t, col, row, currentLayer, currentTile, currentSheet, sx, sy, sw, sh, mods,
             formats::TILE_FLIP_NONE, pattern.get());
    recordStep(col, row, currentLayer, currentTile, currentSheet, t, sx, sy, sw, sh,
               formats::TILE_FLIP_NONE, std::move(pattern));
    return;
  }
  use_tool(t, col, row, currentLayer, currentTile, currentSheet, sx, sy, sw, sh, mods);
  recordStep(col, row, currentLayer, currentTile, currentSheet, t, sx, sy, sw, sh);
}

bool MapDocument::brushIsBlock() const {
  if (hasStamp_) return stamp_.width() > 1 || stamp_.height() > 1;
  return palette_.w > 1 || palette_.h > 1;
}

// The brush's top left cell lands on the given cell: a 3 by 2 brush at (4,5) covers columns 4 to 6
// and rows 5 to 6. Holes and cells beyond the map are skipped, and each cell written is recorded
// as its own step.
void MapDocument::do_big_pencil(int col, int row, Modifiers mods) {
  const int sx = palette_.x, sy = palette_.y, sw = palette_.w, sh = palette_.h;
  const Brush b = brush();
  for (int i = 0; i < b.height(); i++) {
    for (int j = 0; j < b.width(); j++) {
      const BrushCell& cell = b.at(j, i);
      if (!insideMap(col + j, row + i) || cell.hole()) continue;
      use_tool(tool, col + j, row + i, currentLayer, cell.number, cell.sheet, sx, sy, sw, sh, mods,
               cell.flip);
      recordStep(col + j, row + i, currentLayer, cell.number, cell.sheet, tool, sx, sy, sw, sh,
                 cell.flip);
    }
  }
  // Set here because pointerDown returns right after this call, before its own assignment.
  buttonHeld = true;
}

void MapDocument::use_tool(int useTool, int col, int row, int layer, int tile, int sheet, int selX,
                           int selY, int selW, int selH, Modifiers mods, uint8_t flip,
                           const Brush* pattern) {
  switch (useTool) {
    case TOOL_PENCIL:
    case TOOL_CLONE: {
      const int sheetCols = sheetColumns(sheet), sheetRows = this->sheetRows(sheet);
      if (sheetCols < 1 || sheetRows < 1) return;
      const int tx = tile % sheetCols, ty = tile / sheetCols;
      // Also stops negative tile numbers: -1 % 8 is -1 in C++, which fails the first test.
      if (tx < 0 || tx >= sheetCols || ty < 0 || ty >= sheetRows || !paintable(tx, ty, sheet))
        return;
      putTile(col, row, layer, tile, sheet, tx, ty, flip);
      markChanged();
      cellChanged(col, row, layer);
      return;
    }
    case TOOL_CLEAR: {
      const bool every = mods.shift();
      for (int l = every ? 0 : layer; l < (every ? numLayers : layer + 1); l++)
        putTile(col, row, l, -1, -1, 255, 255);
      markChanged();
      cellChanged(col, row, every ? -1 : layer);
      return;
    }
    case TOOL_SOLIDS: {
      // Toggling twice would cancel out, so further events on the same cell are ignored until
      // another cell is toggled or a new press begins.
      if (col == lastSolidX && row == lastSolidY) return;
      editTile(col, row, oneSolidsLayer_ ? 0 : layer).solid ^= 1;
      lastSolidX = col;
      lastSolidY = row;
      markChanged();
      cellChanged(col, row, -1);
      return;
    }
    case TOOL_LAYER_MOVER: {
      // A layer the map no longer has (after a layer was deleted or an undo
      // changed the layer count) moves nothing.
      if (moverDestLayer < 0 || moverDestLayer >= numLayers) return;
      if (moverSourceLayer < 0 || moverSourceLayer >= numLayers) return;
      if (std::find(movedCells.begin(), movedCells.end(), std::make_pair(col, row)) !=
          movedCells.end())
        return;
      const Tile source = at(col, row, moverSourceLayer);
      // An empty source cell returns before anything is written, so it cannot erase the tile on
      // the destination layer, and it is not listed as moved.
      if (source.number == -1 || source.sheet == -1) return;
      movedCells.emplace_back(col, row);
      putTile(col, row, moverDestLayer, source.number, source.sheet, source.sheetX, source.sheetY,
              source.flip);
      // Only the tile leaves the source layer. Neither this nor putTile touches the solid flags,
      // so they stay on their layers.
      Tile& emptied = editTile(col, row, moverSourceLayer);
      emptied.number = -1;
      emptied.sheet = -1;
      emptied.flip = formats::TILE_FLIP_NONE;
      markChanged();
      cellChanged(col, row, -1);
      return;
    }
    case TOOL_FILL:
    case TOOL_FILL_VISIBLE:
      if (pattern) {
        runFill(useTool, col, row, layer, *pattern, mods);
      } else {
        // Without a pattern the fill uses the palette block passed in, with each side raised to at
        // least 1.
        const PaletteSelection block{selX, selY, std::max(selW, 1), std::max(selH, 1)};
        runFill(useTool, col, row, layer,
                Brush::fromPalette(block, currentSheet, sheetColumns(currentSheet),
                                   sheetRows(currentSheet)),
                mods);
      }
      return;
    default:
      // Macro, Marquee and Magic Wand change no cell here.
      return;
  }
}
