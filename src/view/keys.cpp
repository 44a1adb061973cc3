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
  // Escape drops a shape being dragged; Shift squares it at once.
  if (e.keycode == ALLEGRO_KEY_ESCAPE && doc_.cancelShape()) return;
  if (e.keycode == ALLEGRO_KEY_LSHIFT || e.keycode == ALLEGRO_KEY_RSHIFT)
    doc_.shapeModifiers(e.modifiers);
  const key_bindings::Binding* b = key_bindings::find(
      key_bindings::Scope::mapView, key_bindings::Trigger::press, e.keycode, e.modifiers);
  if (b) runCommand({b->command, b->arg, e.modifiers, key_bindings::Source::keys});
}

void A_Leveleditor::keyUp(const loom::KeyEvent& e) {
  // The released Shift may still be among the event's modifiers.
  if (e.keycode == ALLEGRO_KEY_LSHIFT || e.keycode == ALLEGRO_KEY_RSHIFT)
    doc_.shapeModifiers(loom::Modifiers(e.modifiers.bits & ~loom::MOD_SHIFT));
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
    case Command::toolLine:
    case Command::toolRectangle:
    case Command::toolFilledRectangle:
    case Command::toolEllipse:
    case Command::toolFilledEllipse:
      doc_.setTool(key_bindings::toolOf(command));
      break;
    case Command::toolLayerMover:
      doc_.chooseLayerMover();
      break;
    case Command::record:
      doc_.record();
      break;
    case Command::brushFlipHorizontally:
      doc_.turnBrush(BrushTurn::flipHorizontally);
      break;
    case Command::brushFlipVertically:
      doc_.turnBrush(BrushTurn::flipVertically);
      break;
    case Command::brushRotateClockwise:
      doc_.turnBrush(BrushTurn::rotateClockwise);
      break;
    case Command::brushRotateAnticlockwise:
      doc_.turnBrush(BrushTurn::rotateAnticlockwise);
      break;
    case Command::paletteBrush:
      doc_.dropStamp();
      break;
    case Command::selectAll:
      doc_.selectAll();
      break;
    case Command::selectNone:
      doc_.anchor_marquee(false);
      break;
    case Command::invertSelection:
      doc_.invertSelection();
      break;
    case Command::copy:
      doc_.copy_cut(false, allLayers);
      break;
    case Command::cut:
      doc_.copy_cut(true, allLayers);
      break;
    case Command::deleteSelection:
      if (doc_.is_marquee_floating()) {
        doc_.marquee_float_to_selection();
        doc_.delete_marquee(allLayers, false);
      } else {
        doc_.delete_marquee(allLayers, true);
      }
      break;
    case Command::paste:
      paste();
      break;
    case Command::addGroup:
    case Command::deleteGroup:
      if (doc_.is_marquee_marked()) doc_.group_selection(command == Command::deleteGroup);
      break;
    case Command::toggleLayer:
      doc_.toggleLayerVisibility(doc_.getCurrentLayer());
      break;
    case Command::save:
    case Command::saveAs:
      // The shell's save reports its own failures.
      if (ctx_.shellServices.save) ctx_.shellServices.save(command == Command::saveAs);
      if (ctx_.shellServices.setTitle) ctx_.shellServices.setTitle();
      if (run.source == key_bindings::Source::keys && ctx_.shellServices.flushInput)
        ctx_.shellServices.flushInput();
      break;
    case Command::undo:
      doc_.doUndo();
      if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
      break;
    case Command::redo:
      doc_.doRedo();
      if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
      break;
    default:
      break;
  }
  if (wasMover && doc_.getToolNum() != TOOL_LAYER_MOVER) doc_.forgetMovedCells();
}
