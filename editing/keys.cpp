// Keys of the map view: tool choice, undo and redo, macro recording. The tool
// bar sends the same key codes. Keys with Ctrl that name other commands (save,
// copy, cut, paste) never fall through to the tool of the same letter.
#include <allegro5/allegro.h>

#include "app/shell.h"
#include "level/A_Leveleditor.h"
#include "loom/loom2.h"
#include "widgets/A_Combobox.h"

void A_Leveleditor::keyDown(int keycode) {
  const bool wasMover = tool == 5;
  const bool ctrl = loom::isKeyDown(ALLEGRO_KEY_LCTRL) || loom::isKeyDown(ALLEGRO_KEY_RCTRL);
  switch (keycode) {
    case ALLEGRO_KEY_S:
      if (!ctrl) tool = 2;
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
      if (!ctrl) tool = 1;
      break;
    case ALLEGRO_KEY_P:
      tool = 0;
      break;
    case ALLEGRO_KEY_Q:
      tool = 7;
      break;
    case ALLEGRO_KEY_W:
      tool = 8;
      break;
    case ALLEGRO_KEY_M:
      tool = 3;
      break;
    case ALLEGRO_KEY_F:
      tool = 6;
      break;
    case ALLEGRO_KEY_K:
      tool = 4;
      break;
    case ALLEGRO_KEY_V:
      if (!ctrl) {
        tool = 5;
        moverSourceLayer = currentLayer;
        moverDestLayer = -1;
        movedCells.clear();
      }
      break;
    default:
      break;
  }
  if (wasMover && tool != 5) movedCells.clear();
}
