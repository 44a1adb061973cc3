// Test access to the map view's private state that the public interface
// cannot set up. Shared by the tests of the model, the shell and editing.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "view/A_Leveleditor.h"

// Writes into a grid by [row][column][layer]; each row reached is unshared
// first, so a write never reaches a snapshot. References are for immediate use
// (a later snapshot shares the row again).
struct GridWriter {
  A_Leveleditor::Grid& grid;
  A_Leveleditor::Row& operator[](size_t y) { return grid.editRow(y); }
  size_t size() const { return grid.size(); }
};

// Reaches the editor's private state that the public interface cannot set up.
struct LevelEditorTestAccess {
  A_Leveleditor& e;
  GridWriter cells() { return GridWriter{e.cells}; }
  A_Leveleditor::Grid& clipboard() { return e.marquee.clipboard; }
  SelectionMask& markSnapshot() { return e.marquee.markSnapshot; }
  SelectionMask& selected() { return e.marquee.selected; }
  std::deque<A_Leveleditor::Snapshot>& undoHistory() { return e.undoHistory; }
  std::deque<A_Leveleditor::Snapshot>& redoHistory() { return e.redoHistory; }
  std::vector<A_Leveleditor::_TilePlusPlus>& macro() { return e.macro; }
  void setHover(int x, int y) {
    e.hoverX = x;
    e.hoverY = y;
  }
  int moverSourceLayer() { return e.moverSourceLayer; }
  int moverDestLayer() { return e.moverDestLayer; }
  int currentTile() { return e.currentTile; }
  bool buttonHeld() { return e.buttonHeld; }
  // Installs a grid of `layers` layers with every layer shown, as a layer
  // insertion or deletion leaves it.
  void setGrid(A_Leveleditor::Grid grid, int layers) {
    e.cells = std::move(grid);
    e.numLayers = layers;
    e.visibility.assign((size_t)layers, true);
  }
  // The selection counters as a selection of `count` cells leaves them.
  void setMarkedCount(int count) { e.marquee.markedCount = count; }
  void setClipboardFull(bool full) { e.marquee.clipboardFull = full; }
  std::vector<std::pair<int, int>>& movedCells() { return e.movedCells; }
  std::vector<int32_t>& markedPerRow() { return e.marquee.markedPerRow; }
  std::vector<int32_t>& markedPerColumn() { return e.marquee.markedPerColumn; }
  void floatAt(int x, int y, bool allLayers) {
    e.marquee.clipboardFull = true;
    e.marquee.marqueeFloating = true;
    e.marquee.floatX = x;
    e.marquee.floatY = y;
    e.marquee.clipboardAllLayers = allLayers;
  }
  void setTool(int tool) { e.tool = tool; }
  void dirty() {
    e.changed = true;
    e.level_type = LEVEL_TYPE_DUNE;
    e.marquee.clipboardFull = true;
    e.marquee.marqueeMarked = true;
    e.groups.push_back({1, 0, 0, 0, 2, 2});
  }
  bool clipboardFull() { return e.marquee.clipboardFull; }
  void setMarked(bool marked) { e.marquee.marqueeMarked = marked; }
  void setLevelType(LEVEL_TYPE type) { e.level_type = type; }
  A_Leveleditor::Marquee& marquee() { return e.marquee; }
  void setRecording(bool on) { e.recording = on; }
};
