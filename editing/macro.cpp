// Macros: while recording, every cell the painting tools change is kept as a
// step relative to the first one; the Macro tool replays the steps at a cell.
#include "level/A_Leveleditor.h"

void A_Leveleditor::record() {
  if (!recording) {
    macroOriginX = -1;
    macroOriginY = -1;
    macro.clear();
  }
  recording = !recording;
}

void A_Leveleditor::doMacro(int x, int y) {
  for (const _TilePlusPlus& step : macro) {
    const int tx = x + step.x, ty = y + step.y;
    if (!insideMap(tx, ty) || step.layer < 0 || step.layer >= numLayers) continue;
    use_tool(step.tool, tx, ty, step.layer, step.tile, step.sheet, step.selX, step.selY, step.selW,
             step.selH);
  }
}
