// Keys of the map view: tool choice, saving, layer visibility, undo and redo,
// macro recording, the selection and clipboard commands and groups. The tool
// bar sends the same key codes. Keys with Ctrl that name other commands
// (save, copy, cut, paste) never fall through to the tool of the same letter.
#include <allegro5/allegro.h>

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/editor_state.h"
#include "view/shell_services.h"
#include "view/tool.h"

void A_Leveleditor::keyDown(const loom::KeyEvent& e) {
  const int keycode = e.keycode;
  const bool wasMover = tool == TOOL_LAYER_MOVER;
  const bool ctrl = e.modifiers.ctrl();
  if (structureKey(keycode, e.modifiers)) return;
  const bool shift = e.modifiers.shift();
  const bool alt = e.modifiers.alt();
  if (ctrl && shift && keycode == ALLEGRO_KEY_I) invertSelection();
  if (ctrl && keycode == ALLEGRO_KEY_A) selectAll();
  if (ctrl && keycode == ALLEGRO_KEY_D) anchor_marquee(false);
  if (ctrl && (keycode == ALLEGRO_KEY_C || keycode == ALLEGRO_KEY_X)) {
    copy_cut(keycode, shift);
    return;
  }
  switch (keycode) {
    case ALLEGRO_KEY_S:
      if (ctrl) {
        // Save (Shift: under a new name); save() reports its own failures.
        save(shift);
        if (shellServices.setTitle) shellServices.setTitle();
        if (shellServices.flushInput) shellServices.flushInput();
      } else {
        tool = TOOL_SOLIDS;
      }
      break;
    case ALLEGRO_KEY_T:
      // Show or hide the current layer; Ctrl+T is the shell's solids switch.
      if (!ctrl) toggleLayerVisibility(currentLayer);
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
    case ALLEGRO_KEY_DELETE:
      if (is_marquee_floating()) {
        marquee_float_to_selection();
        delete_marquee(shift, false);
      } else {
        delete_marquee(shift, true);
      }
      break;
    case ALLEGRO_KEY_C:
      tool = TOOL_CLEAR;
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
    case ALLEGRO_KEY_G:
      if (is_marquee_marked()) group_selection(alt);
      break;
    case ALLEGRO_KEY_V:
      if (ctrl) {
        paste();
      } else {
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
