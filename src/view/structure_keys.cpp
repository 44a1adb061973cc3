// The map view's keys that change the map's shape: rows and columns at the
// hovered cell (Ctrl with an arrow inserts, Alt+Y and Alt+X delete) and
// layers around the current one (Alt+Up, Alt+Down, Alt+L).
#include <allegro5/allegro.h>

#include "ui/loom/general.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/editor_state.h"

bool A_Leveleditor::structureKey(int keycode, loom::Modifiers mods) {
  const bool ctrl = mods.ctrl();
  const bool alt = mods.alt();
  const bool hovered = insideMap(hoverX, hoverY);
  const bool layerKeys = General::can_add_and_delete_layers;
  auto closeCombo = [] {
    if (layerCombo) layerCombo->close_combo();
  };
  switch (keycode) {
    case ALLEGRO_KEY_Y:
      if (ctrl || !alt) return false;  // Ctrl+Y is redo
      if (hovered) deleteRow(hoverY);
      return true;
    case ALLEGRO_KEY_UP:
      if (ctrl) {
        if (hovered) insertRow(hoverY);
      } else if (alt && layerKeys) {
        insertLayer(currentLayer);
        closeCombo();
      }
      return ctrl || alt;
    case ALLEGRO_KEY_DOWN:
      if (ctrl) {
        if (hovered) insertRow(hoverY == getHeight() - 1 ? -1 : hoverY + 1);
      } else if (alt && layerKeys) {
        insertLayer(currentLayer == numLayers - 1 ? -1 : currentLayer + 1);
        closeCombo();
      }
      return ctrl || alt;
    case ALLEGRO_KEY_LEFT:
      if (ctrl && hovered) insertColumn(hoverX);
      return ctrl;
    case ALLEGRO_KEY_RIGHT:
      // Needs no hovered cell: with the pointer off the map (hoverX -1) the
      // column goes in at the left edge.
      if (ctrl && hoverX < getWidth()) insertColumn(hoverX == getWidth() - 1 ? -1 : hoverX + 1);
      return ctrl;
    case ALLEGRO_KEY_X:
      if (ctrl || !alt) return false;  // Ctrl+X is cut
      if (hovered) deleteColumn(hoverX);
      return true;
    case ALLEGRO_KEY_L:
      if (!alt) return false;
      if (layerKeys) {
        deleteLayer(currentLayer);
        closeCombo();
      }
      return true;
    default:
      return false;
  }
}
