// Structure edits of the map: inserting and deleting rows, columns and layers.
// Every edit keeps the grid rectangular and the selection mask, its counters
// and bounding box, groups, the layers' names, visibility and opacity and the show-solids switches
// in step. A row edit shares every other row with the undo snapshot; a column or layer edit has to
// build every row anew, and builds each one in a single pass.
#include <algorithm>
#include <cstdio>
#include <string>

#include "document/map_document.h"

namespace {

using Row = MapDocument::Row;
using Tile = MapDocument::Tile;

std::string limit_text(const char* format, int limit) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, limit);
  return buffer;
}

// `src` with an empty cell before column `at` (at = width: appended).
Row with_cell(const Row& src, size_t at) {
  const size_t layers = src.layers();
  Row out;
  out.resetForOverwrite(src.size() + 1, layers);
  const Tile* from = src.data();
  Tile* to = out.data();
  std::copy(from, from + at * layers, to);
  std::fill(to + at * layers, to + (at + 1) * layers, Tile());
  std::copy(from + at * layers, from + src.size() * layers, to + (at + 1) * layers);
  for (size_t col = 0; col < src.size(); col++)
    if (src.isHole(col)) out.setHole(col < at ? col : col + 1, true);
  return out;
}

// `src` without column `at`.
Row without_cell(const Row& src, size_t at) {
  const size_t layers = src.layers();
  Row out;
  out.resetForOverwrite(src.size() - 1, layers);
  const Tile* from = src.data();
  Tile* to = out.data();
  std::copy(from, from + at * layers, to);
  std::copy(from + (at + 1) * layers, from + src.size() * layers, to + at * layers);
  for (size_t col = 0; col < src.size(); col++)
    if (col != at && src.isHole(col)) out.setHole(col < at ? col : col - 1, true);
  return out;
}

// `src` with an empty record before layer `at` in every cell; holes stay
// holes. With `moveFlags` (a layer inserted at 0) the flags byte stays on
// layer 0: the new record takes it and the old layer-0 record loses it.
Row with_layer(const Row& src, size_t at, bool moveFlags) {
  const size_t layers = src.layers();
  Row out;
  out.resetForOverwrite(src.size(), layers + 1);
  const Tile* from = src.data();
  Tile* to = out.data();
  for (size_t col = 0; col < src.size(); col++) {
    const Tile* cell = from + col * layers;
    Tile* dest = to + col * (layers + 1);
    std::copy(cell, cell + at, dest);
    dest[at] = Tile();
    std::copy(cell + at, cell + layers, dest + at + 1);
    if (moveFlags && layers > 0) {
      dest[0].flags = dest[1].flags;
      dest[1].flags = 0;
    }
    if (src.isHole(col)) out.setHole(col, true);
  }
  return out;
}

// `src` without layer `at` in every cell; with `moveFlags` (layer 0 goes)
// layer 1 takes over the flags byte of layer 0.
Row without_layer(const Row& src, size_t at, bool moveFlags) {
  const size_t layers = src.layers();
  Row out;
  out.resetForOverwrite(src.size(), layers - 1);
  const Tile* from = src.data();
  Tile* to = out.data();
  for (size_t col = 0; col < src.size(); col++) {
    const Tile* cell = from + col * layers;
    Tile* dest = to + col * (layers - 1);
    std::copy(cell, cell + at, dest);
    std::copy(cell + at + 1, cell + layers, dest + at);
    if (moveFlags && layers > 1) dest[0].flags = cell[0].flags;
    if (src.isHole(col)) out.setHole(col, true);
  }
  return out;
}

template <typename T>
void insert_at(std::vector<T>& list, int position, T value) {
  if (position < 0 || (size_t)position > list.size()) {
    list.push_back(value);
  } else {
    list.insert(list.begin() + position, value);
  }
}

template <typename T>
void erase_at(std::vector<T>& list, int position) {
  if (position >= 0 && (size_t)position < list.size()) list.erase(list.begin() + position);
}

// Moves the groups after a deleted row (or column) back by one and shrinks
// the groups that held it. A group that loses its only row or column goes
// with it rather than stay behind with no cells (undo brings it back).
void shift_groups_after_deletion(std::vector<MapDocument::Group>& groups, int index,
                                 int32_t MapDocument::Group::*start,
                                 int32_t MapDocument::Group::*extent) {
  std::vector<MapDocument::Group> kept;
  kept.reserve(groups.size());
  for (MapDocument::Group g : groups) {
    if (index < g.*start) {
      g.*start -= 1;
    } else if (index < g.*start + g.*extent) {
      g.*extent -= 1;
      if (g.*extent == 0) continue;
    }
    kept.push_back(g);
  }
  groups.swap(kept);
}

// A row or column inserted at `index` moves the groups at or after it on by
// one and stretches the groups it falls inside.
void shift_groups_after_insertion(std::vector<MapDocument::Group>& groups, int index,
                                  int32_t MapDocument::Group::*start,
                                  int32_t MapDocument::Group::*extent) {
  for (MapDocument::Group& g : groups) {
    if (index <= g.*start) {
      g.*start += 1;
    } else if (index < g.*start + g.*extent) {
      g.*extent += 1;
    }
  }
}

}  // namespace

void MapDocument::insertRow(int row) {
  const int rows = getHeight();
  if (rows > MAX_ROWS - 1) {
    structureError(limit_text("Maps cannot be more than %d rows high!", MAX_ROWS));
    return;
  }
  if (row > rows) return;
  push_undo(true);
  const int r = row < 0 ? rows : row;
  cells.insert((size_t)r, createRow(getWidth()));
  marquee.selected.insertRow((size_t)r);
  insert_at(marquee.markedPerRow, r, 0);
  if (marquee.markedCount > 0) boundsFromCounters();
  listener_->mapResized();
  shift_groups_after_insertion(groups, r, &Group::y, &Group::height);
  if (marquee.markedCount != 0) menu(DocumentMenuItem::selectAll, true);
  markChanged();
  everythingChanged();
}

void MapDocument::insertColumn(int column) {
  const int columns = getWidth();
  if (columns > MAX_COLUMNS - 1) {
    structureError(limit_text("Maps cannot be more than %d columns wide!", MAX_COLUMNS));
    return;
  }
  if (column > columns) return;
  push_undo(true);
  const int c = column < 0 ? columns : column;
  for (size_t row = 0; row < cells.size(); row++)
    cells.replace(row, with_cell(cells[row], (size_t)c));
  marquee.selected.insertColumn((size_t)c);
  insert_at(marquee.markedPerColumn, c, 0);
  if (marquee.markedCount > 0) boundsFromCounters();
  listener_->mapResized();
  shift_groups_after_insertion(groups, c, &Group::x, &Group::width);
  if (marquee.markedCount != 0) menu(DocumentMenuItem::selectAll, true);
  markChanged();
  everythingChanged();
}

void MapDocument::structureError(const std::string& text) {
  listener_->message("Error", "Invalid input!", text);
}

void MapDocument::followSelection() {
  selection_menu_items(marquee.markedCount != 0);
  selectAllMenu((long long)marquee.markedCount != (long long)getWidth() * getHeight());
}

void MapDocument::deleteRow(int row) {
  const int rows = getHeight();
  if (row < 0 || row >= rows) return;
  if (rows <= 1) {
    structureError("Cannot delete the only row!");
    return;
  }
  // The row's cells leave the selection before the snapshot, so undoing the
  // deletion brings the row back unselected.
  if ((size_t)row < marquee.markedPerRow.size() && marquee.markedPerRow[(size_t)row] != 0) {
    for (int col = 0; col < getWidth(); col++) setMark(col, row, false);
  }
  selection_menu_items(marquee.markedCount != 0);
  if (marquee.markedCount == 0 && !marquee.marqueeFloating) marquee.marqueeMarked = false;
  push_undo(true);
  cells.erase((size_t)row);
  marquee.selected.eraseRow((size_t)row);
  erase_at(marquee.markedPerRow, row);
  if (marquee.markedCount > 0 || !marquee.marqueeFloating) boundsFromCounters();
  listener_->mapResized();
  followSelection();
  shift_groups_after_deletion(groups, row, &Group::y, &Group::height);
  markChanged();
  everythingChanged();
}

void MapDocument::deleteColumn(int column) {
  const int columns = getWidth();
  if (column < 0 || column >= columns) return;
  if (columns <= 1) {
    structureError("Cannot delete the only column!");
    return;
  }
  push_undo(true);
  if ((size_t)column < marquee.markedPerColumn.size() &&
      marquee.markedPerColumn[(size_t)column] != 0) {
    for (int row = 0; row < getHeight(); row++) setMark(column, row, false);
  }
  for (size_t row = 0; row < cells.size(); row++)
    cells.replace(row, without_cell(cells[row], (size_t)column));
  marquee.selected.eraseColumn((size_t)column);
  erase_at(marquee.markedPerColumn, column);
  if (marquee.markedCount > 0 || !marquee.marqueeFloating) boundsFromCounters();
  listener_->mapResized();
  if (marquee.markedCount == 0 && !marquee.marqueeFloating) marquee.marqueeMarked = false;
  followSelection();
  shift_groups_after_deletion(groups, column, &Group::x, &Group::width);
  markChanged();
  everythingChanged();
}

void MapDocument::insertLayer(int layer) {
  if (numLayers > MAX_LAYERS - 1) {
    structureError(limit_text("Maps cannot have more than %d layers!", MAX_LAYERS));
    return;
  }
  if (layer > numLayers) return;
  push_undo(true);
  const size_t at = layer < 0 ? (size_t)numLayers : (size_t)layer;
  if (marquee.clipboardFull && marquee.clipboardAllLayers) {
    Grid& clip = marquee.clipboard;
    for (size_t row = 0; row < clip.size(); row++) {
      const Row& src = clip[row];
      clip.replace(row, with_layer(src, std::min(at, src.layers()), false));
    }
  }
  for (size_t row = 0; row < cells.size(); row++)
    cells.replace(row, with_layer(cells[row], at, at == 0));
  insert_at(layerInfo_, (int)at, formats::LayerInfo());
  if (layer >= 0 && level_type == formats::LAYOUT_DUNE) {
    insert_at(drawSolids_, layer, true);
  } else {
    drawSolids_.push_back(true);
  }
  numLayers += 1;
  currentLayer = layer < 0 ? numLayers - 1 : layer;
  movedCells.clear();
  layersChanged();
  layer_menu_items();
  markChanged();
  everythingChanged();
}

void MapDocument::deleteLayer(int layer) {
  if (numLayers <= 1) {
    structureError("Cannot delete the only layer!");
    return;
  }
  if (layer < 0 || layer >= numLayers) return;
  push_undo(true);
  if (marquee.clipboardFull && marquee.clipboardAllLayers) {
    Grid& clip = marquee.clipboard;
    for (size_t row = 0; row < clip.size(); row++) {
      const Row& src = clip[row];
      if (src.layers() > (size_t)layer) clip.replace(row, without_layer(src, (size_t)layer, false));
    }
  }
  for (size_t row = 0; row < cells.size(); row++)
    cells.replace(row, without_layer(cells[row], (size_t)layer, layer == 0));
  erase_at(layerInfo_, layer);
  if (level_type == formats::LAYOUT_DUNE) {
    erase_at(drawSolids_, layer);
  } else {
    erase_at(drawSolids_, 1);
  }
  numLayers -= 1;
  if (currentLayer >= numLayers) currentLayer = numLayers - 1;
  movedCells.clear();
  layersChanged();
  layer_menu_items();
  markChanged();
  everythingChanged();
}

void MapDocument::layer_menu_items() {
  if (numLayers > MAX_LAYERS - 1) {
    menu(DocumentMenuItem::layerBefore, false);
    menu(DocumentMenuItem::layerAfter, false);
  } else {
    menu(DocumentMenuItem::layerBefore, true);
    menu(DocumentMenuItem::layerAfter, true);
  }
  if (numLayers <= 1) {
    menu(DocumentMenuItem::layerDelete, false);
  } else {
    menu(DocumentMenuItem::layerDelete, true);
  }
}
