
/*
 * Builds and resets the document, answers what a view asks about cells, layers and sheets, and
 * keeps tile numbers in step with the loaded sheet. Both constructors run start, which goes
 * through new_level to size, and the listener hears of the result last. Row lengths and layerInfo_
 * follow numLayers, so it has to be set before the grid is built. getTile looks through the
 * floating clipboard, whereas tilesLoaded works on the stored records.
 */
#include "document/map_document.h"

#include <algorithm>
#include <utility>

#include "document/tool.h"

// settings_ keeps its default, the address of ownSettings_, so start reads the values moved in
// here.
MapDocument::MapDocument(DocumentSettings settings, DocumentListener* listener)
    : ownSettings_(std::move(settings)) {
  start(listener);
}

MapDocument::MapDocument(DocumentSettings* outside, DocumentListener* listener)
    : settings_(outside) {
  start(listener);
}

void MapDocument::start(DocumentListener* listener) {
  // The listener comes first because new_level already sends it menu requests and mapReset.
  setListener(listener);
  tileSize_ = settings_->startTileSize;
  new_level(settings_->newMapSize, settings_->newMapSize);
  // Has to follow new_level, which gives numLayers its value.
  drawSolids_.assign((size_t)numLayers, true);
}

void MapDocument::toggleDrawSolids(int layer) {
  // Toggling layer 3 flips entry 0 unless the layout keeps solids per layer; then it flips entry
  // 3.
  const size_t i = (size_t)get_solids_layer(layer);
  if (i < drawSolids_.size()) drawSolids_[i] = !drawSolids_[i];
}

void MapDocument::new_level(int cols, int rows) {
  currentLayer = 0;
  numLayers = settings_->startLayers;
  clear_undoes_redoes();
  size(cols, rows);
  lastSaveName.clear();
  operatingFilename.clear();
  marquee.clipboardFull = false;
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  changed = false;
  // Goes up even though the new map counts as unchanged, so that a holder of a copy sees that its
  // copy is stale.
  revision_++;
  marquee.markedCount = 0;
  level_type = formats::LAYOUT_NONE;
  imported_ = false;
  readBack_.reset();
  setMapSheets({});
  layoutFile_.clear();
  groups.clear();
  selection_menu_items(false);
  menu(DocumentMenuItem::selectAll, true);
  listener_->mapReset();
}

void MapDocument::size(int cols, int rows) {
  cells.clear();
  layerInfo_.clear();
  marquee.markedPerRow.clear();
  marquee.markedPerColumn.clear();
  clear_undoes_redoes();
  marquee.markedCount = 0;
  cells.assign((size_t)std::max(rows, 0), createRow(cols));
  resetSelection();
  layerInfo_.assign((size_t)std::max((int)numLayers, 0), formats::LayerInfo());
}

MapDocument::Row MapDocument::createRow(int cols) {
  return Row((size_t)std::max(cols, 0), (size_t)std::max((int)numLayers, 0));
}

MapDocument::Cell MapDocument::createEmptyCell() {
  return Cell((size_t)std::max((int)numLayers, 0), Tile());
}

bool MapDocument::getTile(int col, int row, int layer, int* number, int* sheet, bool* solid,
                          bool* moved, uint8_t* flip) const {
  const Tile* shown = &cells[row][col][layer];
  Tile blend;
  const Marquee& m = marquee;
  // The clipboard's first row gives its width: floatX = 5 and 3 columns cover columns 5 to 7.
  bool covered = m.marqueeFloating && (layer == currentLayer || m.clipboardAllLayers) &&
                 !m.clipboard.empty() && col >= m.floatX &&
                 col < m.floatX + (int)m.clipboard[0].size() && row >= m.floatY &&
                 row < m.floatY + (int)m.clipboard.size();
  if (covered) {
    const Row::ConstCellRef floating = m.clipboard[row - m.floatY][col - m.floatX];
    size_t index = m.clipboardAllLayers ? (size_t)layer : 0;
    // A hole has no records, so the map's own tile shows through it.
    if (index < floating.size()) {
      const Tile& record = floating[index];
      if (record.number >= 0) {
        shown = &record;
      } else {
        // An empty clipboard tile lends only its solid flag: over map tile 12 the result is tile
        // 12 with the clipboard's flag. blend is declared outside this block because shown points
        // to it until the outputs are filled.
        blend = *shown;
        blend.solid = record.solid;
        shown = &blend;
      }
    }
  }
  if (number) *number = shown->number;
  if (sheet) *sheet = shown->sheet;
  if (solid) *solid = shown->solid != 0;
  if (flip) *flip = shown->flip;
  *moved =
      tool == TOOL_LAYER_MOVER && layer == moverDestLayer &&
      std::find(movedCells.begin(), movedCells.end(), std::make_pair(col, row)) != movedCells.end();
  return true;
}

void MapDocument::chooseLayerMover() {
  tool = TOOL_LAYER_MOVER;
  moverSourceLayer = currentLayer;
  // No layer is -1, so getTile reports no cell as moved until a destination is set.
  moverDestLayer = -1;
  movedCells.clear();
}

MapDocument::StatusFacts MapDocument::statusFacts() const {
  StatusFacts facts;
  facts.tool = tool;
  facts.recording = recording;
  facts.marked = marquee.marqueeMarked;
  facts.floating = marquee.marqueeFloating;
  facts.width = getWidth();
  facts.height = getHeight();
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  get_marquee(&x1, &y1, &x2, &y2);
  // An empty box (nothing selected) covers no group, not even an empty one.
  if (x2 > x1 && y2 > y1) {
    for (const Group& g : groups) {
      // The box is half-open: columns 2 to 4 give x1 = 2 and x2 = 5, which match a group at x 2 of
      // width 3. The first match wins.
      if (g.x == x1 && g.y == y1 && (int64_t)g.width == (int64_t)x2 - x1 &&
          (int64_t)g.height == (int64_t)y2 - y1) {
        facts.hasGroup = true;
        facts.groupType = g.type;
        break;
      }
    }
  }
  return facts;
}

void MapDocument::setLayer(int layer) {
  // The upper bound is applied first, so a map without layers gives 0, not -1.
  int clamped = std::max(0, std::min(layer, (int)numLayers - 1));
  if (clamped != currentLayer) movedCells.clear();
  currentLayer = clamped;
}

void MapDocument::toggleLayerVisibility(int layer) {
  layerInfo_[(size_t)layer].visible = !layerInfo_[(size_t)layer].visible;
}

std::vector<std::string> MapDocument::layerTitles() const {
  std::vector<std::string> titles;
  for (int32_t l = 0; l < numLayers; l++)
    titles.push_back(formats::layerTitle(formats::layerInfoAt(layerInfo_, l), l));
  return titles;
}

void MapDocument::setLastSaveName(const std::string& name) {
  lastSaveName = name;
  // The file-name part: what follows the last separator.
  const size_t slash = name.find_last_of('/');
  // "maps/a.map" gives "a.map"; a name that ends in a slash gives an empty part.
  operatingFilename = slash == std::string::npos ? name : name.substr(slash + 1);
  listener_->namesChanged();
}

void MapDocument::setMapSheets(std::vector<formats::MapSheet> sheets) {
  // Going from no own sheets to none leaves the generation alone, so nobody reloads images for it.
  if (sheets.empty() && mapSheets_.empty()) return;
  mapSheets_ = std::move(sheets);
  mapSheetsGeneration_++;
}

void MapDocument::useFolderSheets() { setMapSheets({}); }

int MapDocument::sheetColumns(int sheet) const {
  if (!onOwnSheets()) return settings_->sheet0Columns;
  return sheet >= 0 && (size_t)sheet < mapSheets_.size()
             ? mapSheets_[(size_t)sheet].geometry.columns
             : 0;
}

int MapDocument::sheetRows(int sheet) const {
  if (!onOwnSheets()) return settings_->sheet0Rows;
  return sheet >= 0 && (size_t)sheet < mapSheets_.size() ? mapSheets_[(size_t)sheet].geometry.rows
                                                         : 0;
}

void MapDocument::tilesLoaded() {
  const int tilesPerRow = settings_->sheet0Columns;
  if (!settings_->sheet0Loaded || tileSize_ < 1 || onOwnSheets()) return;
  bool renumbered = false;
  for (size_t row = 0; row < cells.size(); row++) {
    for (size_t col = 0; col < cells[row].size(); col++) {
      for (size_t layer = 0; layer < cells[row][col].size(); layer++) {
        const Tile& record = cells[row][col][layer];
        if (record.number < 0) continue;
        // The sheet position is what stays fixed: sheetX 3, sheetY 2 is number 23 on a sheet 10
        // tiles wide and 35 on one 16 wide.
        const int16_t number = (int16_t)(record.sheetX + record.sheetY * tilesPerRow);
        // Skipping equal numbers keeps editTile from unsharing rows that need no change.
        if (number == record.number) continue;
        editTile((int)col, (int)row, (int)layer).number = number;
        renumbered = true;
      }
    }
  }
  // One notice covers the whole map instead of one for each renumbered record.
  if (renumbered) everythingChanged();
}
