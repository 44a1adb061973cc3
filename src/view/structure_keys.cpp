// The map view's key commands that change the map's shape: rows and columns
// at the hovered cell (Ctrl with an arrow inserts, Alt+Y and Alt+X delete)
// and layers around the current one (Alt+Up, Alt+Down, Alt+L).
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/key_bindings.h"

using key_bindings::Command;

bool A_Leveleditor::runStructureCommand(const key_bindings::Invocation& run) {
  const int hoverX = doc_.hoverCol(), hoverY = doc_.hoverRow();
  const bool hovered = insideMap(hoverX, hoverY);
  // The layout's rule binds the keys; the menu's layer items follow the
  // layer count alone.
  const bool layerKeys = doc_.canAddAndDeleteLayers() || run.source == key_bindings::Source::menu;
  const int numLayers = doc_.getNumLayers(), currentLayer = doc_.getCurrentLayer();
  auto closeCombo = [this] {
    if (ctx_.layerCombo) ctx_.layerCombo->close_combo();
  };
  switch (run.command) {
    case Command::deleteRow:
      if (hovered) doc_.deleteRow(hoverY);
      return true;
    case Command::insertRow:
      if (hovered) doc_.insertRow(hoverY);
      return true;
    case Command::insertRowAfter:
      if (hovered) doc_.insertRow(hoverY == doc_.getHeight() - 1 ? -1 : hoverY + 1);
      return true;
    case Command::insertColumn:
      if (hovered) doc_.insertColumn(hoverX);
      return true;
    case Command::insertColumnAfter:
      // Needs no hovered cell: with the pointer off the map (hoverX -1) the
      // column goes in at the left edge.
      if (hoverX < doc_.getWidth())
        doc_.insertColumn(hoverX == doc_.getWidth() - 1 ? -1 : hoverX + 1);
      return true;
    case Command::deleteColumn:
      if (hovered) doc_.deleteColumn(hoverX);
      return true;
    case Command::insertLayerBefore:
      if (layerKeys) {
        doc_.insertLayer(currentLayer);
        closeCombo();
      }
      return true;
    case Command::insertLayerAfter:
      if (layerKeys) {
        doc_.insertLayer(currentLayer == numLayers - 1 ? -1 : currentLayer + 1);
        closeCombo();
      }
      return true;
    case Command::deleteLayer:
      if (layerKeys) {
        doc_.deleteLayer(currentLayer);
        closeCombo();
      }
      return true;
    default:
      return false;
  }
}
