// Keys of the map view: tool choice, saving, layer visibility, undo and redo,
// macro recording, the selection and clipboard commands and groups. The tool
// bar sends the same key codes. Keys with Ctrl that name other commands
// (save, copy, cut, paste) never fall through to the tool of the same letter.
#include <allegro5/allegro.h>

#include "document/tool.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/shell_services.h"

void A_Leveleditor::keyPressed(int keycode, Modifiers mods) {
  const bool wasMover = doc_.getToolNum() == TOOL_LAYER_MOVER;
  const bool ctrl = mods.ctrl;
  if (structureKey(keycode, mods)) return;
  const bool shift = mods.shift;
  const bool alt = mods.alt;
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
        if (ctx_.shellServices.setTitle) ctx_.shellServices.setTitle();
        if (ctx_.shellServices.flushInput) ctx_.shellServices.flushInput();
      } else {
        doc_.setTool(TOOL_SOLIDS);
      }
      break;
    case ALLEGRO_KEY_T:
      // Show or hide the current layer; Ctrl+T is the shell's solids switch.
      if (!ctrl) toggleLayerVisibility(doc_.getCurrentLayer());
      break;
    case ALLEGRO_KEY_Z:
      if (ctrl) {
        doUndo();
        if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
      }
      break;
    case ALLEGRO_KEY_Y:
      if (ctrl) {
        doRedo();
        if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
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
      doc_.setTool(TOOL_CLEAR);
      break;
    case ALLEGRO_KEY_P:
      doc_.setTool(TOOL_PENCIL);
      break;
    case ALLEGRO_KEY_Q:
      doc_.setTool(TOOL_MARQUEE);
      break;
    case ALLEGRO_KEY_W:
      doc_.setTool(TOOL_MAGIC_WAND);
      break;
    case ALLEGRO_KEY_M:
      doc_.setTool(TOOL_MACRO);
      break;
    case ALLEGRO_KEY_F:
      doc_.setTool(TOOL_FILL);
      break;
    case ALLEGRO_KEY_K:
      doc_.setTool(TOOL_CLONE);
      break;
    case ALLEGRO_KEY_G:
      if (is_marquee_marked()) group_selection(alt);
      break;
    case ALLEGRO_KEY_V:
      if (ctrl) {
        paste();
      } else {
        doc_.chooseLayerMover();
      }
      break;
    default:
      break;
  }
  if (wasMover && doc_.getToolNum() != TOOL_LAYER_MOVER) doc_.forgetMovedCells();
}
