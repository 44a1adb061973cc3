// Macros: while recording, every cell the painting tools change is kept as a
// step relative to the first one; the Macro tool replays the steps at a cell.
#include "document/map_document.h"

void MapDocument::record() {
  if (!recording) {
    macroOriginX = -1;
    macroOriginY = -1;
    macro.clear();
  }
  recording = !recording;
}

void MapDocument::doMacro(int col, int row, Modifiers mods) {
  for (const MacroStep& step : macro) {
    const int stepCol = col + step.col, stepRow = row + step.row;
    if (!insideMap(stepCol, stepRow) || step.layer < 0 || step.layer >= numLayers) continue;
    use_tool(step.tool, stepCol, stepRow, step.layer, step.tile, step.sheet, step.selX, step.selY,
             step.selW, step.selH, mods, step.flip, step.pattern.get());
  }
}
