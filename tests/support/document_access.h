// Test access to the map document's private state that the public interface
// cannot set up. Shared by the tests of the document, the map view and the
// shell.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "document/map_document.h"

// Writes into a grid by [row][column][layer]; each row reached is unshared
// first, so a write never reaches a snapshot. References are for immediate use
// (a later snapshot shares the row again).
struct GridWriter {
  MapDocument::Grid& grid;
  MapDocument::Row& operator[](size_t y) { return grid.editRow(y); }
  size_t size() const { return grid.size(); }
};

struct DocumentTestAccess {
  MapDocument& d;
  GridWriter cells() { return GridWriter{d.cells}; }
  MapDocument::Grid& clipboard() { return d.marquee.clipboard; }
  SelectionMask& markSnapshot() { return d.marquee.markSnapshot; }
  SelectionMask& selected() { return d.marquee.selected; }
  std::deque<MapDocument::Snapshot>& undoHistory() { return d.undoHistory; }
  std::deque<MapDocument::Snapshot>& redoHistory() { return d.redoHistory; }
  std::vector<MapDocument::MacroStep>& macro() { return d.macro; }
  void setHover(int x, int y) {
    d.hoverX = x;
    d.hoverY = y;
  }
  int moverSourceLayer() { return d.moverSourceLayer; }
  int moverDestLayer() { return d.moverDestLayer; }
  int currentTile() { return d.currentTile; }
  bool buttonHeld() { return d.buttonHeld; }
  // The rules a layout would bring, without a layout.
  void setLayoutRules(bool oneSolidsLayer, bool canAddAndDeleteLayers) {
    d.oneSolidsLayer_ = oneSolidsLayer;
    d.canAddAndDeleteLayers_ = canAddAndDeleteLayers;
  }
  // Installs a grid of `layers` layers with every layer shown, as a layer
  // insertion or deletion leaves it.
  void setGrid(MapDocument::Grid grid, int layers) {
    d.cells = std::move(grid);
    d.numLayers = layers;
    d.layerInfo_.assign((size_t)layers, formats::LayerInfo());
  }
  // Gives the layers these names, visibility and opacity, as a map read
  // from a file brings them.
  void setLayerInfo(std::vector<formats::LayerInfo> info) {
    info.resize((size_t)d.numLayers);
    d.layerInfo_ = std::move(info);
  }
  // The selection counters as a selection of `count` cells leaves them.
  void setMarkedCount(int count) { d.marquee.markedCount = count; }
  void setClipboardFull(bool full) { d.marquee.clipboardFull = full; }
  std::vector<std::pair<int, int>>& movedCells() { return d.movedCells; }
  std::vector<int32_t>& markedPerRow() { return d.marquee.markedPerRow; }
  std::vector<int32_t>& markedPerColumn() { return d.marquee.markedPerColumn; }
  void floatAt(int x, int y, bool allLayers) {
    d.marquee.clipboardFull = true;
    d.marquee.marqueeFloating = true;
    d.marquee.floatX = x;
    d.marquee.floatY = y;
    d.marquee.clipboardAllLayers = allLayers;
  }
  void setTool(int tool) { d.tool = tool; }
  void dirty() {
    d.changed = true;
    d.level_type = formats::LAYOUT_DUNE;
    d.marquee.clipboardFull = true;
    d.marquee.marqueeMarked = true;
    d.groups.push_back({1, 0, 0, 0, 2, 2});
  }
  bool clipboardFull() { return d.marquee.clipboardFull; }
  void setMarked(bool marked) { d.marquee.marqueeMarked = marked; }
  void setLevelType(formats::Layout type) { d.level_type = type; }
  MapDocument::Marquee& marquee() { return d.marquee; }
  void setRecording(bool on) { d.recording = on; }
};
