// Keys of the map view: the key is looked up in the binding table and its
// command run. The menu bar and the tool bar run the same commands here. Tool choice, saving, layer
// visibility, undo and redo, macro recording, the selection and clipboard commands and groups live
// here; the commands that change the map's shape in structure_keys.cpp.
#include <allegro5/allegro.h>

#include "document/tool.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/key_bindings.h"
#include "view/shell_services.h"

using key_bindings::Command;

void A_Leveleditor::keyDown(const loom::KeyEvent& e) {
  noteModifiers(e.modifiers);
  const key_bindings::Binding* b = key_bindings::find(
      key_bindings::Scope::mapView, key_bindings::Trigger::press, e.keycode, e.modifiers);
  if (b) runCommand({b->command, b->arg, e.modifiers, key_bindings::Source::keys});
}

void A_Leveleditor::runCommand(const key_bindings::Invocation& run) {
  if (runStructureCommand(run)) return;
  const Command command = run.command;
  const bool wasMover = doc_.getToolNum() == TOOL_LAYER_MOVER;
  const bool allLayers = run.mods.shift();
  switch (command) {
    case Command::toolPencil:
    case Command::toolFill:
    case Command::toolClear:
    case Command::toolSolids:
    case Command::toolClone:
    case Command::toolMacro:
    case Command::toolMarquee:
    case Command::toolMagicWand:
      doc_.setTool(key_bindings::toolOf(command));
      break;
    case Command::toolLayerMover:
      doc_.chooseLayerMover();
      break;
    case Command::record:
      record();
      break;
    case Command::selectAll:
      selectAll();
      break;
    case Command::selectNone:
      anchor_marquee(false);
      break;
    case Command::invertSelection:
      invertSelection();
      break;
    case Command::copy:
      copy_cut(ALLEGRO_KEY_C, allLayers);
      break;
    case Command::cut:
      copy_cut(ALLEGRO_KEY_X, allLayers);
      break;
    case Command::deleteSelection:
      if (is_marquee_floating()) {
        marquee_float_to_selection();
        delete_marquee(allLayers, false);
      } else {
        delete_marquee(allLayers, true);
      }
      break;
    case Command::paste:
      paste();
      break;
    case Command::addGroup:
    case Command::deleteGroup:
      if (is_marquee_marked()) group_selection(command == Command::deleteGroup);
      break;
    case Command::toggleLayer:
      toggleLayerVisibility(doc_.getCurrentLayer());
      break;
    case Command::save:
    case Command::saveAs:
      // save() reports its own failures.
      save(command == Command::saveAs);
      if (ctx_.shellServices.setTitle) ctx_.shellServices.setTitle();
      if (run.source == key_bindings::Source::keys && ctx_.shellServices.flushInput)
        ctx_.shellServices.flushInput();
      break;
    case Command::undo:
      doUndo();
      if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
      break;
    case Command::redo:
      doRedo();
      if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
      break;
    default:
      break;
  }
  if (wasMover && doc_.getToolNum() != TOOL_LAYER_MOVER) doc_.forgetMovedCells();
}
