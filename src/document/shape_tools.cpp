// The shape tools (Line, Rectangle, Filled Rectangle, Ellipse, Filled
// Ellipse): a left-button drag from one corner cell to another shows the
// shape and paints it at the release, as one undo step; the right button or
// cancelShape (Escape) drops it unpainted. The brush (turned, or the stamp)
// covers the shape as the fill pattern covers a region: each cell takes the
// block's tile at its offset from the pressed cell, modulo the block, with
// its flip. While a macro is being recorded, every painted cell is recorded
// as a pencil step with its tile and flip, so the macro replays the shape as
// it was painted with the step kinds macros already have.
#include <algorithm>
#include <utility>

#include "document/map_document.h"
#include "document/tool.h"

namespace {

shapes::Kind kindOf(int tool) {
  switch (tool) {
    case TOOL_LINE:
      return shapes::Kind::line;
    case TOOL_RECTANGLE:
      return shapes::Kind::rectangle;
    case TOOL_FILLED_RECTANGLE:
      return shapes::Kind::filledRectangle;
    case TOOL_ELLIPSE:
      return shapes::Kind::ellipse;
    default:
      return shapes::Kind::filledEllipse;
  }
}

}  // namespace

void MapDocument::shapePress(int col, int row, int button, Modifiers mods) {
  if (button == 2) {
    cancelShape();
    return;
  }
  if (button != 1 || col < 0 || settings_->sheetCount < 1) return;
  shapeDragging = true;
  shapeFrom = shapeTo = {col, row};
  shapeDrag(col, row, mods);
}

void MapDocument::shapeDrag(int col, int row, Modifiers mods) {
  shapePointer = {col, row};
  shapeTo =
      mods.shift() ? shapes::constrained(kindOf(tool), shapeFrom, shapePointer) : shapePointer;
}

void MapDocument::shapeModifiers(Modifiers mods) {
  if (shapeDragging) shapeDrag(shapePointer.col, shapePointer.row, mods);
}

bool MapDocument::cancelShape() { return std::exchange(shapeDragging, false); }

std::vector<shapes::Cell> MapDocument::shapeCells() const {
  if (!shapeDragging) return {};
  return shapes::clip(shapes::cells(kindOf(tool), shapeFrom, shapeTo), getWidth(), getHeight());
}

std::vector<PreviewCell> MapDocument::shapePreview() const {
  std::vector<PreviewCell> out;
  const std::vector<shapes::Cell> shape = shapeCells();
  if (shape.empty()) return out;
  FloodRun run;
  buildPattern(run, brush());
  for (const shapes::Cell& c : shape)
    if (const Tile* t = patternTile(run, c.col, c.row, shapeFrom.col, shapeFrom.row))
      out.push_back({c.col, c.row, BrushCell{t->number, t->sheet, t->sheetX, t->sheetY, t->flip}});
  return out;
}

void MapDocument::shapeRelease() {
  const std::vector<shapes::Cell> shape = shapeCells();
  shapeDragging = false;
  push_undo(true);
  FloodRun run;
  buildPattern(run, brush());
  const int sx = palette_.x, sy = palette_.y, sw = palette_.w, sh = palette_.h;
  int left = getWidth(), top = getHeight(), right = -1, bottom = -1;
  for (const shapes::Cell& c : shape) {
    const Tile* t = patternTile(run, c.col, c.row, shapeFrom.col, shapeFrom.row);
    if (!t) continue;
    putTile(c.col, c.row, currentLayer, t->number, t->sheet, t->sheetX, t->sheetY, t->flip);
    recordStep(c.col, c.row, currentLayer, t->number, t->sheet, TOOL_PENCIL, sx, sy, sw, sh,
               t->flip);
    left = std::min(left, c.col);
    top = std::min(top, c.row);
    right = std::max(right, c.col);
    bottom = std::max(bottom, c.row);
  }
  if (right < 0) return;
  markChanged();
  listener_->cellsChanged(CellRect{left, top, right - left + 1, bottom - top + 1}, currentLayer);
}
