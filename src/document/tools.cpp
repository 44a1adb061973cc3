// The painting tools of the map view and its pointer handlers: Pencil (one
// tile, the palette's block, and the right-button pick), Clear, Solids, Macro,
// Clone, Layer Mover and Fill, and the presses and drags of the Marquee and
// the Magic Wand (which select, or drag the floating clipboard). A press
// takes one undo snapshot, so a whole drag is undone in one step; every cell
// change of a painting tool goes through use_tool.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/map_document.h"
#include "document/tool.h"

namespace {

// Calls visit(col, row) for every cell of the straight line from
// (fromCol, fromRow) to (toCol, toRow), the first cell left out, the last
// included, each neighbouring the one before it (sides or corners).
template <class Visit>
void forEachCellAfter(int fromCol, int fromRow, int toCol, int toRow, Visit visit) {
  const int dc = std::abs(toCol - fromCol), dr = -std::abs(toRow - fromRow);
  const int stepCol = fromCol < toCol ? 1 : -1, stepRow = fromRow < toRow ? 1 : -1;
  int err = dc + dr, col = fromCol, row = fromRow;
  while (col != toCol || row != toRow) {
    const int twice = 2 * err;
    if (twice >= dr) {
      err += dr;
      col += stepCol;
    }
    if (twice <= dc) {
      err += dc;
      row += stepRow;
    }
    visit(col, row);
  }
}

}  // namespace

void MapDocument::putTile(int col, int row, int layer, int number, int sheet, int sheetX,
                          int sheetY, uint8_t flip) {
  const Tile& now = at(col, row, layer);
  if (now.number == number && now.sheet == sheet && now.sheetX == sheetX && now.sheetY == sheetY &&
      now.flip == flip)
    return;
  Tile& record = editTile(col, row, layer);
  record.number = (int16_t)number;
  record.sheet = (int16_t)sheet;
  record.sheetX = (uint8_t)sheetX;
  record.sheetY = (uint8_t)sheetY;
  record.flip = flip;
}

void MapDocument::recordStep(int col, int row, int layer, int tile, int sheet, int stepTool,
                             int selX, int selY, int selW, int selH) {
  if (!recording) return;
  if (macroOriginX == -1) {
    macroOriginX = col;
    macroOriginY = row;
  }
  macro.push_back({col - macroOriginX, row - macroOriginY, layer, tile, sheet, stepTool, selX, selY,
                   selW, selH});
}

void MapDocument::pointerDown(int col, int row, int button, Modifiers mods) {
  rightButton = button == 2;
  if (settings_->sheetCount < 1) return;
  if (button != 1 && button != 2) return;
  if (button == 2 && tool != TOOL_MAGIC_WAND && tool != TOOL_FILL && tool != TOOL_PENCIL) return;
  if (col < 0) return;

  if (tool == TOOL_MARQUEE || tool == TOOL_MAGIC_WAND) {
    if (!insideMap(col, row)) return;
    const bool modified = mods.shift() || mods.alt();
    if (marquee.marqueeFloating && !modified) {
      const Grid& clip = marquee.clipboard;
      const int i = row - marquee.floatY, j = col - marquee.floatX;
      if (i >= 0 && j >= 0 && (size_t)i < clip.size() && (size_t)j < clip[0].size() &&
          !clip[(size_t)i][(size_t)j].empty()) {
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

  if (tool == TOOL_PENCIL && button == 2) {
    if (!insideMap(col, row)) return;
    for (int layer = numLayers - 1; layer >= 0; layer--) {
      const Tile& record = at(col, row, layer);
      if (layerInfo_[(size_t)layer].visible && record.number >= 0) {
        palette_ = PaletteSelection{record.sheetX, record.sheetY, 1, 1};
        // A map's own sheet counts its tiles in its own grid, which may be
        // wider than a sheet position holds.
        const int columns = sheetColumns(record.sheet);
        if (onOwnSheets() && columns > 0)
          palette_ = PaletteSelection{record.number % columns, record.number / columns, 1, 1};
        listener_->paletteChanged(palette_);
        pickedSheet = record.sheet;
        return;
      }
    }
    return;
  }

  push_undo(true);
  if (tool == TOOL_CLONE) {
    cloneAnchorX = hoverX;
    cloneAnchorY = hoverY;
    clonePaletteX = palette_.x;
    clonePaletteY = palette_.y;
  }
  if (tool == TOOL_SOLIDS) lastSolidX = lastSolidY = -1;
  strokeCol = col;
  strokeRow = row;
  if (tool == TOOL_PENCIL && (palette_.w > 1 || palette_.h > 1)) {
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
  strokeCol = strokeRow = -1;
}

void MapDocument::pointerMove(int col, int row, Modifiers mods) {
  hoverX = col;
  hoverY = row;
  const int sw = palette_.w, sh = palette_.h;
  const bool cellTool = tool == TOOL_CLEAR || tool == TOOL_SOLIDS || tool == TOOL_CLONE ||
                        tool == TOOL_LAYER_MOVER || (tool == TOOL_PENCIL && sw == 1 && sh == 1);
  if (buttonHeld && cellTool) {
    // A fast pointer skips cells between its events: the stroke takes every
    // cell on the line from its last cell, the parts beyond the map left out.
    if (strokeCol >= 0 && (col != strokeCol || row != strokeRow)) {
      forEachCellAfter(strokeCol, strokeRow, col, row,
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
      marquee.floatX += hoverX - marquee.dragX;
      marquee.floatY += hoverY - marquee.dragY;
      marquee.dragX = hoverX;
      marquee.dragY = hoverY;
    } else if (tool == TOOL_MARQUEE) {
      marqueeDrag(mods);
    }
    return;
  }

  if (tool == TOOL_PENCIL && (sw > 1 || sh > 1)) {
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
  if (buttonHeld) empty_redoes();
  buttonHeld = false;
  marquee.draggingFloat = false;
  cloneAnchorX = -1;
}

void MapDocument::placeTile(int col, int row, bool right, Modifiers mods) {
  if (!insideMap(col, row)) return;
  if (tool == TOOL_MACRO) {
    doMacro(col, row, mods);
    return;
  }
  const int t = (tool == TOOL_FILL && right) ? TOOL_FILL_VISIBLE : tool;
  const int sx = palette_.x, sy = palette_.y, sw = palette_.w, sh = palette_.h;
  use_tool(t, col, row, currentLayer, currentTile, currentSheet, sx, sy, sw, sh, mods);
  recordStep(col, row, currentLayer, currentTile, currentSheet, t, sx, sy, sw, sh);
}

void MapDocument::do_big_pencil(int col, int row, Modifiers mods) {
  const int sx = palette_.x, sy = palette_.y, sw = palette_.w, sh = palette_.h;
  const int sheetCols = sheetColumns(currentSheet);
  for (int i = 0; i < sh; i++) {
    for (int j = 0; j < sw; j++) {
      if (!insideMap(col + j, row + i)) continue;
      // A block reaching past the sheet's last column has no tile there; its
      // index would otherwise name a tile of the next sheet row.
      if (sx + j >= sheetCols) continue;
      const int t = (sx + j) + sheetCols * (sy + i);
      use_tool(tool, col + j, row + i, currentLayer, t, currentSheet, sx, sy, sw, sh, mods);
      recordStep(col + j, row + i, currentLayer, t, currentSheet, tool, sx, sy, sw, sh);
    }
  }
  buttonHeld = true;
}

void MapDocument::use_tool(int useTool, int col, int row, int layer, int tile, int sheet, int selX,
                           int selY, int selW, int selH, Modifiers mods) {
  switch (useTool) {
    case TOOL_PENCIL:
    case TOOL_CLONE: {
      const int sheetCols = sheetColumns(sheet), sheetRows = this->sheetRows(sheet);
      if (sheetCols < 1 || sheetRows < 1) return;
      const int tx = tile % sheetCols, ty = tile / sheetCols;
      if (tx < 0 || tx >= sheetCols || ty < 0 || ty >= sheetRows || !paintable(tx, ty, sheet))
        return;
      putTile(col, row, layer, tile, sheet, tx, ty);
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
      if (source.number == -1 || source.sheet == -1) return;
      movedCells.emplace_back(col, row);
      putTile(col, row, moverDestLayer, source.number, source.sheet, source.sheetX, source.sheetY,
              source.flip);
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
      runFill(useTool, col, row, layer, selX, selY, selW, selH, mods);
      return;
    default:
      // Macro, Marquee and Magic Wand change no cell here.
      return;
  }
}
