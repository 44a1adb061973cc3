// Undo and redo: whole-state snapshots of the map view. A snapshot holds the
// grid, the groups, the selection and clipboard, the show-solids switches,
// the layers' names, visibility and opacity, the changed flag, the current layer and the selection
// counters. The grids inside a snapshot share their unchanged rows with the
// live map, so a snapshot costs the rows written after it, not a whole map.
#include <utility>

#include "document/map_document.h"

MapDocument::Snapshot MapDocument::takeSnapshot() {
  Snapshot s;
  s.cells = cells;
  s.groups = groups;
  s.marquee = marquee;
  s.drawSolids = drawSolids_;
  s.layerInfo = layerInfo_;
  s.changed = changed;
  s.currentLayer = currentLayer;
  s.tool = tool;
  return s;
}

// Puts back the cells, groups, selection, solids switches, layer facts, the
// changed flag and the layer, keeping the current tool, and brings the
// layer drop-down and the selection and clipboard menu items in line.
void MapDocument::restoreSnapshot(Snapshot& from) {
  const int keptTool = tool;
  cells = std::move(from.cells);
  numLayers = (cells.empty() || cells[0].empty()) ? 0 : (int32_t)cells[0][0].size();
  groups = std::move(from.groups);
  marquee = std::move(from.marquee);
  drawSolids_ = std::move(from.drawSolids);
  layerInfo_ = std::move(from.layerInfo);
  changed = from.changed;
  revision_++;
  currentLayer = from.currentLayer;
  layersChanged();
  layer_menu_items();

  if (marquee.clipboardFull)
    menu(DocumentMenuItem::paste, true);
  else
    menu(DocumentMenuItem::paste, false);
  selection_menu_items(marquee.markedCount != 0);
  if ((long long)marquee.markedCount == (long long)getWidth() * getHeight())
    menu(DocumentMenuItem::selectAll, false);
  else
    menu(DocumentMenuItem::selectAll, true);

  tool = keptTool;
  everythingChanged();
}

void MapDocument::selection_menu_items(bool enable) {
  const DocumentMenuItem items[] = {
      DocumentMenuItem::copy,       DocumentMenuItem::copyAll, DocumentMenuItem::cut,
      DocumentMenuItem::cutAll,     DocumentMenuItem::remove,  DocumentMenuItem::removeAll,
      DocumentMenuItem::selectNone,
  };
  for (DocumentMenuItem item : items) menu(item, enable);
}

void MapDocument::push_undo(bool clearRedo) {
  if (clearRedo) empty_redoes();
  undoHistory.push_back(takeSnapshot());
  if (undoHistory.size() > MAX_UNDO) undoHistory.pop_front();
  menu(DocumentMenuItem::undo, true);
}

void MapDocument::push_redo() {
  redoHistory.push_back(takeSnapshot());
  if (redoHistory.size() > MAX_UNDO) redoHistory.pop_front();
  menu(DocumentMenuItem::redo, true);
}

void MapDocument::doUndo() {
  if (undoHistory.empty()) return;
  push_redo();
  Snapshot newest = std::move(undoHistory.back());
  undoHistory.pop_back();
  restoreSnapshot(newest);
  menu(DocumentMenuItem::redo, true);
  if (undoHistory.empty()) menu(DocumentMenuItem::undo, false);
}

void MapDocument::doRedo() {
  if (redoHistory.empty()) return;
  push_undo(false);
  Snapshot newest = std::move(redoHistory.back());
  redoHistory.pop_back();
  restoreSnapshot(newest);
  menu(DocumentMenuItem::undo, true);
  if (redoHistory.empty()) menu(DocumentMenuItem::redo, false);
}

void MapDocument::empty_undoes() {
  menu(DocumentMenuItem::undo, false);
  undoHistory.clear();
}

void MapDocument::empty_redoes() {
  menu(DocumentMenuItem::redo, false);
  redoHistory.clear();
}

void MapDocument::clear_undoes_redoes() {
  empty_undoes();
  empty_redoes();
}
