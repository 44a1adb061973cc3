// Test access to the map view's private state that the public interface
// cannot set up. Shared by the tests of the model, the shell and editing.
#pragma once

#include <utility>
#include <vector>

#include "level/A_Leveleditor.h"

// Reaches the editor's private state that the public interface cannot set up.
struct LevelEditorTestAccess {
  A_Leveleditor& e;
  A_Leveleditor::Grid& cells() { return e.cells; }
  A_Leveleditor::Grid& clipboard() { return e.clipboard; }
  std::vector<std::pair<int, int>>& movedCells() { return e.movedCells; }
  std::vector<int32_t>& markedPerRow() { return e.markedPerRow; }
  std::vector<int32_t>& markedPerColumn() { return e.markedPerColumn; }
  void floatAt(int x, int y, bool allLayers) {
    e.clipboardFull = true;
    e.marqueeFloating = true;
    e.floatX = x;
    e.floatY = y;
    e.clipboardAllLayers = allLayers;
  }
  void setTool(int tool) { e.tool = tool; }
  void dirty() {
    e.changed = true;
    e.level_type = LEVEL_TYPE_DUNE;
    e.clipboardFull = true;
    e.marqueeMarked = true;
    e.groups.push_back({1, 0, 0, 0, 2, 2});
  }
  bool clipboardFull() { return e.clipboardFull; }
  void setMarked(bool marked) { e.marqueeMarked = marked; }
  void setLevelType(LEVEL_TYPE type) { e.level_type = type; }
};
