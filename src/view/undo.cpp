// Undo and redo: whole-state snapshots of the map view. A snapshot holds the
// grid, the groups, the selection and clipboard, the show-solids switches,
// the layer visibility, the changed flag, the current layer and the selection
// counters. The grids inside a snapshot share their unchanged rows with the
// live map, so a snapshot costs the rows written after it, not a whole map.
#include <utility>

#include "ui/widgets/A_Combobox.h"
#include "view/A_Leveleditor.h"
#include "view/editor_state.h"
#include "view/menu_state.h"

A_Leveleditor::Snapshot A_Leveleditor::takeSnapshot() {
  Snapshot s;
  s.cells = cells;
  s.groups = groups;
  s.marquee = marquee;
  s.drawSolids = draw_solids;
  s.visibility = visibility;
  s.changed = changed;
  s.currentLayer = currentLayer;
  s.tool = tool;
  return s;
}

// Puts back the cells, groups, selection, solids and visibility switches, the
// changed flag and the layer, keeping the current tool, and brings the
// layer drop-down and the selection and clipboard menu items in line.
void A_Leveleditor::restoreSnapshot(Snapshot& from) {
  const int keptTool = tool;
  cells = std::move(from.cells);
  numLayers = (cells.empty() || cells[0].empty()) ? 0 : (int32_t)cells[0][0].size();
  if (layerCombo) layerCombo->setNumItems(numLayers);
  groups = std::move(from.groups);
  marquee = std::move(from.marquee);
  draw_solids = std::move(from.drawSolids);
  visibility = std::move(from.visibility);
  changed = from.changed;
  currentLayer = from.currentLayer;
  if (layerCombo) layerCombo->setSelected(currentLayer);
  layer_menu_items();

  if (marquee.clipboardFull)
    enable_paste_menu_item();
  else
    disable_paste_menu_item();
  selection_menu_items(marquee.markedCount != 0);
  if ((long long)marquee.markedCount == (long long)getWidth() * getHeight())
    disable_select_all_menu_item();
  else
    enable_select_all_menu_item();

  tool = keptTool;
}

void A_Leveleditor::selection_menu_items(bool enable) {
  void (*const items[][2])() = {
      {enable_copy_menu_item, disable_copy_menu_item},
      {enable_copy_all_menu_item, disable_copy_all_menu_item},
      {enable_cut_menu_item, disable_cut_menu_item},
      {enable_cut_all_menu_item, disable_cut_all_menu_item},
      {enable_delete_menu_item, disable_delete_menu_item},
      {enable_delete_all_menu_item, disable_delete_all_menu_item},
      {enable_select_none_menu_item, disable_select_none_menu_item},
  };
  for (auto& pair : items) pair[enable ? 0 : 1]();
}

void A_Leveleditor::push_undo(bool clearRedo) {
  if (clearRedo) empty_redoes();
  undoHistory.push_back(takeSnapshot());
  if (undoHistory.size() > MAX_UNDO) undoHistory.pop_front();
  enable_undo_menu_item();
}

void A_Leveleditor::push_redo() {
  redoHistory.push_back(takeSnapshot());
  if (redoHistory.size() > MAX_UNDO) redoHistory.pop_front();
  enable_redo_menu_item();
}

void A_Leveleditor::doUndo() {
  if (undoHistory.empty()) return;
  push_redo();
  Snapshot newest = std::move(undoHistory.back());
  undoHistory.pop_back();
  restoreSnapshot(newest);
  enable_redo_menu_item();
  if (undoHistory.empty()) disable_undo_menu_item();
}

void A_Leveleditor::doRedo() {
  if (redoHistory.empty()) return;
  push_undo(false);
  Snapshot newest = std::move(redoHistory.back());
  redoHistory.pop_back();
  restoreSnapshot(newest);
  enable_undo_menu_item();
  if (redoHistory.empty()) disable_redo_menu_item();
}

void A_Leveleditor::empty_undoes() {
  disable_undo_menu_item();
  undoHistory.clear();
}

void A_Leveleditor::empty_redoes() {
  disable_redo_menu_item();
  redoHistory.clear();
}

void A_Leveleditor::clear_undoes_redoes() {
  empty_undoes();
  empty_redoes();
}
