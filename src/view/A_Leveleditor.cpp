#include "view/A_Leveleditor.h"

#include <algorithm>

#include "ui/loom/general.h"
#include "ui/widgets/A_Scrollpane.h"
#include "view/menu_state.h"
#include "view/sheets.h"
#include "view/tool.h"

A_Leveleditor::A_Leveleditor(void (*callback)(int, int, int, int, int, int, int), int layers,
                             A_Tileselector* selector)
    : A_Canvas(callback), numLayers(layers), tileSelector(selector) {
  new_level(General::areaSize, General::areaSize);
}

A_Leveleditor::~A_Leveleditor() = default;

void A_Leveleditor::new_level(int cols, int rows) {
  currentLayer = 0;
  numLayers = General::startLayers;
  clear_undoes_redoes();
  size(cols, rows);
  loadSavePath.reset(al_create_path(nullptr));
  lastSaveName.clear();
  operatingFilename.clear();
  marquee.clipboardFull = false;
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  changed = false;
  marquee.markedCount = 0;
  level_type = LEVEL_TYPE_NONE;
  groups.clear();
  selection_menu_items(false);
  enable_select_all_menu_item();
}

void A_Leveleditor::size(int cols, int rows) {
  cells.clear();
  visibility.clear();
  marquee.markedPerRow.clear();
  marquee.markedPerColumn.clear();
  clear_undoes_redoes();
  marquee.markedCount = 0;
  cells.assign((size_t)std::max(rows, 0), createRow(cols));
  resetSelection();
  visibility.assign((size_t)std::max((int)numLayers, 0), true);
}

A_Leveleditor::Row A_Leveleditor::createRow(int cols) {
  return Row((size_t)std::max(cols, 0), (size_t)std::max((int)numLayers, 0));
}

A_Leveleditor::Cell A_Leveleditor::createEmptyTile() {
  return Cell((size_t)std::max((int)numLayers, 0), createEmpty_Tile());
}

A_Leveleditor::_Tile A_Leveleditor::createEmpty_Tile() { return _Tile(); }

bool A_Leveleditor::getTile(int col, int row, int layer, int* number, int* sheet, bool* solid,
                            bool* moved) {
  const _Tile* shown = &cells[row][col][layer];
  _Tile blend;
  const Marquee& m = marquee;
  bool covered = m.marqueeFloating && (layer == currentLayer || m.clipboardAllLayers) &&
                 !m.clipboard.empty() && col >= m.floatX &&
                 col < m.floatX + (int)m.clipboard[0].size() && row >= m.floatY &&
                 row < m.floatY + (int)m.clipboard.size();
  if (covered) {
    const Row::ConstCellRef floating = m.clipboard[row - m.floatY][col - m.floatX];
    size_t index = m.clipboardAllLayers ? (size_t)layer : 0;
    if (index < floating.size()) {
      const _Tile& record = floating[index];
      if (record.number >= 0) {
        shown = &record;
      } else {
        blend = *shown;
        blend.solid = record.solid;
        shown = &blend;
      }
    }
  }
  if (number) *number = shown->number;
  if (sheet) *sheet = shown->sheet;
  if (solid) *solid = shown->solid != 0;
  *moved =
      tool == TOOL_LAYER_MOVER && layer == moverDestLayer &&
      std::find(movedCells.begin(), movedCells.end(), std::make_pair(col, row)) != movedCells.end();
  return true;
}

int A_Leveleditor::getWidth() { return (int)cells[0].size(); }

int A_Leveleditor::getHeight() { return (int)cells.size(); }

std::string A_Leveleditor::getTool() { return tool_name(tool); }

void A_Leveleditor::setLayer(int layer) {
  int clamped = std::max(0, std::min(layer, (int)numLayers - 1));
  if (clamped != currentLayer) movedCells.clear();
  currentLayer = clamped;
}

void A_Leveleditor::toggleLayerVisibility(int layer) { visibility[layer] = !visibility[layer]; }

void A_Leveleditor::setLastSaveName(std::string name) {
  lastSaveName = name;
  operatingFilename.clear();
  ALLEGRO_PATH* path = al_create_path(name.c_str());
  if (path) {
    operatingFilename = al_get_path_filename(path);
    al_destroy_path(path);
  }
}

void A_Leveleditor::tilesLoaded() {
  const int tilesPerRow = sheet0TilesPerRow();
  if (tileSheets.empty() || !tileSheets[0] || General::tileSize < 1) return;
  for (size_t row = 0; row < cells.size(); row++) {
    for (size_t col = 0; col < cells[row].size(); col++) {
      for (size_t layer = 0; layer < cells[row][col].size(); layer++) {
        const _Tile& record = cells[row][col][layer];
        if (record.number < 0) continue;
        const int16_t number = (int16_t)(record.sheetX + record.sheetY * tilesPerRow);
        if (number != record.number) editTile((int)col, (int)row, (int)layer).number = number;
      }
    }
  }
}

void A_Leveleditor::resizeScrollpane() {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  if (!pane) return;
  int span = General::tileSize * General::scale;
  pane->setScrollSize(getWidth() * span, getHeight() * span);
}
