// Shared set-up of the map view's editing tests: Allegro without a display,
// one memory tile sheet of 10 x 4 tiles (tile 39, the last, fully
// transparent), a real palette, a 20 x 20 map of 4 layers at tile size 16 and
// scale 3 in a view context of the fixture's own, and helpers that drive the
// map view through its pointer handlers and the key state.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/level_access.h"
#include "support/test_tiles.h"
#include "ui/loom/loom2.h"
#include "view/A_Leveleditor.h"
#include "view/A_Tileselector.h"
#include "view/sheets.h"
#include "view/view_context.h"

namespace paint_test {

using Tile = MapDocument::Tile;
using test_tiles::BLANK_TILE;
using test_tiles::COLS;
using test_tiles::firstDifference;
using test_tiles::records;
using test_tiles::ROWS;
using test_tiles::same;
using test_tiles::tile;

class PaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
  }
  static void TearDownTestSuite() { loom::shutdown(); }

  void SetUp() override {
    context.setTileSize(16);
    context.scale = 3;
    context.documentSettings.startLayers = 4;
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    sheet = al_create_bitmap(COLS * 16, ROWS * 16);
    context.tileSheets = {sheet};
    tellDocumentSheets(context);
    context.documentSettings.blank.assign(COLS, ROWS, 1, false);
    context.documentSettings.blank.set(BLANK_TILE % COLS, BLANK_TILE / COLS, 0, true);
    loom::clearKeyState();
    palette = new A_Tileselector(context, nullptr);
    editor = new A_Leveleditor(context, palette);
    choose(0, 0);
  }

  void TearDown() override {
    delete editor;
    delete palette;
    al_destroy_bitmap(sheet);
    loom::clearKeyState();
  }

  LevelEditorTestAccess access() { return LevelEditorTestAccess{*editor}; }

  // Chooses a palette block and feeds its top-left tile to the map view, as
  // the event loop does every pass.
  void choose(int x, int y, int w = 1, int h = 1) {
    palette->setSelected(x, y, w, h);
    editor->document().setTile(x + y * COLS);
    editor->document().setSheet(0);
  }
  void chooseTile(int number) { choose(number % COLS, number / COLS); }

  // Content position of the centre of a cell at the current scale.
  int at(int cell) const { return cell * context.tileSize() * context.scale + 24; }

  // Pointer events as the map view gets them from the toolkit, with the
  // modifiers that key() holds.
  static loom::Modifiers held() {
    ALLEGRO_EVENT e{};
    e.type = ALLEGRO_EVENT_MOUSE_AXES;
    return loom::modifiersOf(e);
  }
  void move(int x, int y) { editor->mouseMove({at(x), at(y), 0, 0, 0, held()}); }
  void press(int x, int y, int button = 1) {
    move(x, y);
    editor->mouseDown({at(x), at(y), 0, 0, button, held()});
  }
  void release(int button = 1) { editor->mouseUp({0, 0, 0, 0, button, held()}); }
  // Press at the first cell, move through the others, release.
  void stroke(std::initializer_list<std::pair<int, int>> path, int button = 1) {
    stroke(std::vector<std::pair<int, int>>(path), button);
  }
  void stroke(const std::vector<std::pair<int, int>>& path, int button = 1) {
    test_tiles::strokeAlong(
        path, [&](int x, int y) { press(x, y, button); }, [&](int x, int y) { move(x, y); },
        [&] { release(button); });
  }

  void key(int keycode, bool down) {
    ALLEGRO_EVENT e{};
    e.type = down ? ALLEGRO_EVENT_KEY_DOWN : ALLEGRO_EVENT_KEY_UP;
    e.keyboard.keycode = keycode;
    loom::handleEvent(&e);
  }
  // A key press as the map view gets it from the toolkit, with the
  // modifiers that key() holds.
  void pressKey(int keycode) {
    ALLEGRO_EVENT e{};
    e.type = ALLEGRO_EVENT_KEY_DOWN;
    e.keyboard.keycode = keycode;
    editor->keyDown(loom::KeyEvent(keycode, loom::modifiersOf(e)));
  }
  // A key press as the map view gets it, with `modifier` held (0: none).
  void type(int keycode, int modifier = 0) {
    if (modifier) key(modifier, true);
    pressKey(keycode);
    if (modifier) key(modifier, false);
  }

  const Tile& cell(int x, int y, int layer = 0) { return editor->document().at(x, y, layer); }

  // What the map view shares with the shell; the fixture's own, so a test
  // needs no shell and leaves nothing behind.
  ViewContext context;
  A_Tileselector* palette = nullptr;
  A_Leveleditor* editor = nullptr;
  ALLEGRO_BITMAP* sheet = nullptr;
};

}  // namespace paint_test
