// Keys of the map view: tool choice, undo and redo, macro recording. The tool
// bar sends the same key codes. Keys with Ctrl that name other commands (save,
// copy, cut, paste) never fall through to the tool of the same letter.
#include <allegro5/allegro.h>

#include "app/shell.h"
#include "level/A_Leveleditor.h"
#include "level/tool.h"
#include "loom/loom2.h"
#include "widgets/A_Combobox.h"

void A_Leveleditor::keyDown(int keycode) {
  const bool wasMover = tool == TOOL_LAYER_MOVER;
  const bool ctrl = loom::isKeyDown(ALLEGRO_KEY_LCTRL) || loom::isKeyDown(ALLEGRO_KEY_RCTRL);
  if (structureKey(keycode)) return;
  switch (keycode) {
    case ALLEGRO_KEY_S:
      if (!ctrl) tool = TOOL_SOLIDS;
      break;
    case ALLEGRO_KEY_Z:
      if (ctrl) {
        doUndo();
        if (layerCombo) layerCombo->close_combo();
      }
      break;
    case ALLEGRO_KEY_Y:
      if (ctrl) {
        doRedo();
        if (layerCombo) layerCombo->close_combo();
      }
      break;
    case ALLEGRO_KEY_R:
      record();
      break;
    case ALLEGRO_KEY_C:
      if (!ctrl) tool = TOOL_CLEAR;
      break;
    case ALLEGRO_KEY_P:
      tool = TOOL_PENCIL;
      break;
    case ALLEGRO_KEY_Q:
      tool = TOOL_MARQUEE;
      break;
    case ALLEGRO_KEY_W:
      tool = TOOL_MAGIC_WAND;
      break;
    case ALLEGRO_KEY_M:
      tool = TOOL_MACRO;
      break;
    case ALLEGRO_KEY_F:
      tool = TOOL_FILL;
      break;
    case ALLEGRO_KEY_K:
      tool = TOOL_CLONE;
      break;
    case ALLEGRO_KEY_V:
      if (!ctrl) {
        tool = TOOL_LAYER_MOVER;
        moverSourceLayer = currentLayer;
        moverDestLayer = -1;
        movedCells.clear();
      }
      break;
    default:
      break;
  }
  if (wasMover && tool != TOOL_LAYER_MOVER) movedCells.clear();
}
