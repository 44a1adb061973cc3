// Shared set-up of the map document's tests: no display, no toolkit, no
// globals. A document of 20 x 20 cells and 4 layers at tile size 16 over one
// sheet of 10 x 4 tiles (tile 39, the last, fully transparent), a listener
// that records what the document tells, and helpers that drive the document
// as the map view does: pointer cells and held modifiers as values.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/map_document.h"
#include "document/tool.h"
#include "support/document_access.h"
#include "support/test_tiles.h"

namespace doc_test {

using Tile = MapDocument::Tile;
using test_tiles::BLANK_TILE;
using test_tiles::COLS;
using test_tiles::firstDifference;
using test_tiles::records;
using test_tiles::ROWS;
using test_tiles::same;
using test_tiles::tile;

// What the document told, in order where order matters.
struct RecordingListener : DocumentListener {
  struct Message {
    std::string title, heading, text;
  };
  std::map<DocumentMenuItem, bool> menus;  // the last request of each item
  std::vector<Message> messages;
  std::vector<Message> questions;
  bool answer = false;  // the answer to every question
  int layerCount = -1, layerCurrent = -1;
  std::vector<int> tileSizes;
  std::vector<std::string> filesUsed;
  std::vector<PaletteSelection> palettes;
  int resized = 0, resets = 0, selectionsStarted = 0, namesChanges = 0;
  std::vector<std::pair<CellRect, int>> changes;

  void cellsChanged(const CellRect& rect, int layer) override { changes.push_back({rect, layer}); }
  void mapResized() override { resized++; }
  void layersChanged(int count, int current) override {
    layerCount = count;
    layerCurrent = current;
  }
  void menuItemChanged(DocumentMenuItem item, bool enabled) override { menus[item] = enabled; }
  void message(const std::string& title, const std::string& heading,
               const std::string& text) override {
    messages.push_back({title, heading, text});
  }
  bool confirm(const std::string& title, const std::string& heading,
               const std::string& text) override {
    questions.push_back({title, heading, text});
    return answer;
  }
  void tileSizeChanged(int tileSize) override { tileSizes.push_back(tileSize); }
  void fileUsed(const std::string& path) override { filesUsed.push_back(path); }
  void mapReset() override { resets++; }
  void namesChanged() override { namesChanges++; }
  void paletteChanged(const PaletteSelection& selection) override { palettes.push_back(selection); }
  void selectionStarted() override { selectionsStarted++; }
  // The last request of `item`; false when there was none.
  bool enabled(DocumentMenuItem item) const {
    auto found = menus.find(item);
    return found != menus.end() && found->second;
  }
  // The last request of `item` disabled it.
  bool disabled(DocumentMenuItem item) const {
    auto found = menus.find(item);
    return found != menus.end() && !found->second;
  }
};

// The settings of the fixture's document.
inline DocumentSettings fixtureSettings() {
  DocumentSettings s;
  s.startTileSize = 16;
  s.sheetCount = 1;
  s.sheet0Loaded = true;
  s.sheet0Columns = COLS;
  s.sheet0Rows = ROWS;
  s.blank.assign(COLS, ROWS, 1, false);
  s.blank.set(BLANK_TILE % COLS, BLANK_TILE / COLS, 0, true);
  s.startLayers = 4;
  s.newMapSize = 20;
  return s;
}

class DocumentTest : public ::testing::Test {
 public:  // the tests' tables of edits reach the helpers too
  DocumentTest() : document(fixtureSettings(), &told), editor(&document) {
    document.drawSolids().assign(4, true);
    choose(0, 0);
  }

  DocumentTestAccess access() { return DocumentTestAccess{document}; }

  // Chooses a palette block and its top-left tile, as the map view does.
  void choose(int x, int y, int w = 1, int h = 1) {
    document.setPaletteSelection(PaletteSelection{x, y, w, h});
    document.setTile(x + y * COLS);
    document.setSheet(0);
  }
  void chooseTile(int number) { choose(number % COLS, number / COLS); }

  void move(int x, int y) { document.pointerMove(x, y, held); }
  void press(int x, int y, int button = 1) {
    move(x, y);
    document.pointerDown(x, y, button, held);
  }
  void release() { document.pointerUp(); }
  // Press at the first cell, move through the others, release.
  void stroke(std::initializer_list<std::pair<int, int>> path, int button = 1) {
    stroke(std::vector<std::pair<int, int>>(path), button);
  }
  void stroke(const std::vector<std::pair<int, int>>& path, int button = 1) {
    test_tiles::strokeAlong(
        path, [&](int x, int y) { press(x, y, button); }, [&](int x, int y) { move(x, y); },
        [&] { release(); });
  }
  // One click at (x, y) with `mods` held.
  void clickWith(int x, int y, Modifiers mods, int button = 1) {
    const Modifiers before = held;
    held = mods;
    stroke({{x, y}}, button);
    held = before;
  }

  const Tile& cell(int x, int y, int layer = 0) { return document.at(x, y, layer); }

  RecordingListener told;
  MapDocument document;
  MapDocument* editor;  // the document, under the name the editing tests use
  Modifiers held;       // the modifiers the pointer helpers pass
};

inline Modifiers shift() { return MOD_SHIFT; }
inline Modifiers ctrl() { return MOD_CTRL; }
inline Modifiers alt() { return MOD_ALT; }

}  // namespace doc_test
