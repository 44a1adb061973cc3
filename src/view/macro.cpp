// Macros: while recording, every cell the painting tools change is kept as a
// step relative to the first one; the Macro tool replays the steps at a cell.
#include "view/A_Leveleditor.h"

void A_Leveleditor::record() {
  if (!recording) {
    macroOriginX = -1;
    macroOriginY = -1;
    macro.clear();
  }
  recording = !recording;
}

void A_Leveleditor::doMacro(int col, int row) {
  for (const _TilePlusPlus& step : macro) {
    const int stepCol = col + step.x, stepRow = row + step.y;
    if (!insideMap(stepCol, stepRow) || step.layer < 0 || step.layer >= numLayers) continue;
    use_tool(step.tool, stepCol, stepRow, step.layer, step.tile, step.sheet, step.selX, step.selY,
             step.selW, step.selH);
  }
}
