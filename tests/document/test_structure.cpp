// Structure edits of the document: rows, columns and layers inserted and
// deleted at the first, a middle and the last position and appended; the
// groups they move or stretch; the selection counters and the layer list kept
// in step; the limits; undo and redo; and the rows shared with the snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "document/tool.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

using Group = MapDocument::Group;

// Fixture of the structure tests. Layer 0 numbers its cells by position, so a line that moved
// wrongly or was copied from the wrong place shows up as a wrong number. The tests edit through
// editor, read internal state through access() and read what the document reported from told.
class Structure : public DocumentTest {
 protected:
  // A fresh 20 x 20 map of 4 layers with the Pencil on layer 0; the cases of
  // a table call it again between cases.
  void SetUp() override {
    // Has to come before new_level, which takes the new map's layer count from this setting.
    document.settings().startLayers = 4;
    DocumentTestAccess{document}.setLayoutRules(true, true);
    editor->new_level(20, 20);
    document.drawSolids().assign(4, true);
    editor->setTool(TOOL_PENCIL);
    // Every cell of layer 0 names its own position: number = col + 100 * row
    // is too large for a sheet, so the records are written directly.
    for (int row = 0; row < editor->getHeight(); row++)
      for (int col = 0; col < editor->getWidth(); col++) mark(col, row, 0, col + 100 * row);
    // Drops whatever the setup itself reported, so the message counts and menu states a test reads
    // come from its own edits.
    told = RecordingListener();
  }
  // The empty override lets the table tests call TearDown and SetUp between cases without running
  // any base class teardown. SetUp does not touch undoneInfo_, so a value stored there lasts into
  // the next case.
  void TearDown() override {}

  // Writes straight into the grid, so it takes no undo snapshot and does not mark the map as
  // changed. The largest number SetUp passes is 19 + 100 * 19 = 1919, which fits the 16-bit field.
  void mark(int col, int row, int layer, int number) {
    access().cells()[(size_t)row][(size_t)col][(size_t)layer].number = (int16_t)number;
  }
  int number(int col, int row, int layer = 0) { return cell(col, row, layer).number; }

  // Adds cell (col, row) to the selection as a Shift+click of the Marquee
  // does.
  void select(int col, int row) {
    // The Marquee stays the active tool afterwards, and since Shift is held, repeated calls build
    // up one selection.
    editor->setTool(TOOL_MARQUEE);
    clickWith(col, row, shift());
  }
  bool selected(int col, int row) { return editor->isSelected(col, row); }

  bool enabled(DocumentMenuItem item) { return told.enabled(item); }
  bool disabled(DocumentMenuItem item) { return told.disabled(item); }

  // The only message given since the last check, as its text.
  std::string message() {
    std::string text;
    if (told.messages.size() == 1) {
      const RecordingListener::Message& box = told.messages[0];
      EXPECT_EQ(box.title, "Error");
      EXPECT_EQ(box.heading, "Invalid input!");
      text = box.text;
    } else {
      // With no message or several, the count becomes the text, for example "0 boxes", so the
      // caller's comparison fails and shows how many there were.
      text = std::to_string(told.messages.size()) + " boxes";
    }
    // Without this the next check in a loop would count this message again and see two boxes.
    told.messages.clear();
    return text;
  }

  // Undo gives back `before` exactly (grid, groups, layer), redo gives back
  // `after`.
  void expectUndoRedo(const MapDocument::Grid& before, const std::vector<Group>& beforeGroups,
                      int beforeLayer, const std::string& what) {
    // The edited state is captured here, before the undo, so the helper has to be called while the
    // edit is still the latest undo step.
    const MapDocument::Grid after = editor->grid();
    const std::vector<Group> afterGroups = editor->getGroups();
    const int afterLayer = editor->getCurrentLayer();
    const std::vector<formats::LayerInfo> afterInfo = editor->layerInfo();
    const std::vector<formats::LayerInfo> beforeInfo = undoneInfo_;
    editor->doUndo();
    // An empty undoneInfo_ means the test did not ask for this check; only the layer table fills
    // it.
    if (!beforeInfo.empty()) {
      EXPECT_EQ(editor->layerInfo(), beforeInfo) << what << " undo";
    }
    EXPECT_EQ(firstDifference(editor->grid(), before), "") << what << " undo";
    EXPECT_EQ(editor->getGroups(), beforeGroups) << what;
    EXPECT_EQ(editor->getCurrentLayer(), beforeLayer) << what;
    // The expected layer count is read from the first cell of the old grid, so before needs at
    // least one row and one column.
    EXPECT_EQ(editor->getNumLayers(), (int)before[0][0].size()) << what;
    // The selection counters hold one entry per row and per column, so undo must bring their sizes
    // back together with the grid, even when nothing is selected.
    EXPECT_EQ(access().markedPerRow().size(), before.size()) << what;
    EXPECT_EQ(access().markedPerColumn().size(), before[0].size()) << what;
    // The document is left in the redone state, so checks after this helper see the edited map.
    editor->doRedo();
    EXPECT_EQ(firstDifference(editor->grid(), after), "") << what << " redo";
    EXPECT_EQ(editor->getGroups(), afterGroups) << what;
    EXPECT_EQ(editor->getCurrentLayer(), afterLayer) << what;
    EXPECT_EQ(editor->layerInfo(), afterInfo) << what << " redo";
  }
  // The layer facts that an undo must bring back, when a test checks them.
  std::vector<formats::LayerInfo> undoneInfo_;
};

// The rectangle starts at (col, row) and spans w columns and h rows: group(1, 2, 2, 3) covers
// columns 1 to 2 and rows 2 to 4. The first two fields are the same for every test group.
Group group(int col, int row, int w, int h) { return Group{1, 0, col, row, w, h}; }

TEST_F(Structure, InsertRowMovesTheRowsBelowAndMovesOrStretchesGroups) {
  struct Case {
    int at;              // argument
    int newRow;          // where the empty row lands
    int groupY, groupH;  // a group of rows 2 to 4 afterwards
  };
  // An insertion at or above the group's first row moves it: at 2, rows 2 to 4 become 3 to 5. At 3
  // or 4 the new row falls inside and the height grows to 4. From 5 on the group stays as it was.
  // Both -1 and the height, 20, append.
  const Case cases[] = {{0, 0, 3, 3}, {2, 2, 3, 3},   {3, 3, 2, 4},   {4, 4, 2, 4},
                        {5, 5, 2, 3}, {19, 19, 2, 3}, {-1, 20, 2, 3}, {20, 20, 2, 3}};
  for (const Case& c : cases) {
    // getGroups returns a reference to the document's own list, so this assignment sets up the
    // groups directly and without an undo step.
    editor->getGroups() = {group(1, 2, 2, 3)};
    const MapDocument::Grid before = editor->grid();
    const std::vector<Group> groupsBefore = editor->getGroups();
    editor->insertRow(c.at);
    const std::string what = "insertRow(" + std::to_string(c.at) + ")";
    ASSERT_EQ(editor->getHeight(), 21) << what;
    EXPECT_EQ(editor->getWidth(), 20) << what;
    for (int row = 0; row < 21; row++) {
      // Maps a row of the edited map to its old index. After an insertion at 3, row 5 holds old
      // row 4, so column 7 must read 407.
      const int source = row < c.newRow ? row : row - 1;
      EXPECT_EQ(number(7, row), row == c.newRow ? -1 : 7 + 100 * source) << what << " row " << row;
      // Every old row is the very row the undo snapshot holds: nothing copied.
      if (row != c.newRow) {
        // Compares addresses, not contents, to prove that the row is shared. It has to run before
        // expectUndoRedo, while the newest snapshot is still the one this insertion took.
        EXPECT_EQ(&editor->grid()[(size_t)row],
                  &access().undoHistory().back().cells[(size_t)source])
            << what << " row " << row;
      }
    }
    EXPECT_EQ(editor->getGroups()[0].y, c.groupY) << what;
    EXPECT_EQ(editor->getGroups()[0].height, c.groupH) << what;
    EXPECT_EQ(access().markedPerRow().size(), 21u) << what;
    EXPECT_TRUE(editor->getChanged()) << what;
    expectUndoRedo(before, groupsBefore, 0, what);
    // Gives the next case a fresh 20 x 20 map; otherwise it would start from the 21 rows that the
    // redo left.
    TearDown();
    SetUp();
  }
}

TEST_F(Structure, InsertColumnMovesTheColumnsRightAndMovesOrStretchesGroups) {
  struct Case {
    int at, newCol, groupX, groupW;  // group of columns 2 to 4 afterwards
  };
  const Case cases[] = {{0, 0, 3, 3}, {2, 2, 3, 3},   {3, 3, 2, 4},  {4, 4, 2, 4},
                        {5, 5, 2, 3}, {19, 19, 2, 3}, {-1, 20, 2, 3}};
  for (const Case& c : cases) {
    editor->getGroups() = {group(2, 1, 3, 2)};
    mark(4, 6, 3, 77);  // a record on another layer travels with its cell
    const MapDocument::Grid before = editor->grid();
    const std::vector<Group> groupsBefore = editor->getGroups();
    editor->insertColumn(c.at);
    const std::string what = "insertColumn(" + std::to_string(c.at) + ")";
    ASSERT_EQ(editor->getWidth(), 21) << what;
    // An inserted column changes the length of every row, so all of them are checked, and the
    // assertion stops the test before a short row could be indexed below.
    for (int row = 0; row < 20; row++) ASSERT_EQ(editor->grid()[(size_t)row].size(), 21u) << what;
    for (int col = 0; col < 21; col++) {
      // After an insertion at 3, column 5 holds old column 4, so row 6 must read 604 there.
      const int source = col < c.newCol ? col : col - 1;
      EXPECT_EQ(number(col, 6), col == c.newCol ? -1 : source + 600) << what << " col " << col;
    }
    // The record at column 4 moves to column 5 when the new column lands at 4 or before it, and
    // stays put otherwise.
    EXPECT_EQ(number(4 < c.newCol ? 4 : 5, 6, 3), 77) << what;
    EXPECT_EQ(editor->getGroups()[0].x, c.groupX) << what;
    EXPECT_EQ(editor->getGroups()[0].width, c.groupW) << what;
    EXPECT_EQ(access().markedPerColumn().size(), 21u) << what;
    expectUndoRedo(before, groupsBefore, 0, what);
    TearDown();
    SetUp();
  }
}

TEST_F(Structure, DeleteRowMovesTheRowsUpShrinksGroupsAndDropsAGroupLeftWithoutRows) {
  struct Case {
    int at;
    int groupY, groupH;    // a group of rows 2 to 4 afterwards
    bool oneRowGroupKept;  // a group of row 1 only
  };
  // Deleting above the group moves it up; deleting one of its rows takes one from the height and
  // keeps the top. With row 2 gone, old rows 3 and 4 sit at 2 and 3, so y is 2 and the height 2.
  // Deleting row 1 leaves the one-row group with no rows, and it goes from the list.
  const Case cases[] = {{0, 1, 3, true}, {1, 1, 3, false}, {2, 2, 2, true},
                        {4, 2, 2, true}, {5, 2, 3, true},  {19, 2, 3, true}};
  for (const Case& c : cases) {
    // The one-row group comes second, so index 0 is the tall group whether or not the other one is
    // dropped.
    editor->getGroups() = {group(0, 2, 4, 3), group(0, 1, 4, 1)};
    const MapDocument::Grid before = editor->grid();
    const std::vector<Group> groupsBefore = editor->getGroups();
    editor->deleteRow(c.at);
    const std::string what = "deleteRow(" + std::to_string(c.at) + ")";
    ASSERT_EQ(editor->getHeight(), 19) << what;
    // Rows from the deleted one on show their old lower neighbour: after deleteRow(2), row 2 reads
    // 303 in column 3.
    for (int row = 0; row < 19; row++)
      EXPECT_EQ(number(3, row), 3 + 100 * (row < c.at ? row : row + 1)) << what;
    EXPECT_EQ(editor->getGroups()[0].y, c.groupY) << what;
    EXPECT_EQ(editor->getGroups()[0].height, c.groupH) << what;
    EXPECT_EQ(editor->getGroups().size(), c.oneRowGroupKept ? 2u : 1u) << what;
    EXPECT_EQ(access().markedPerRow().size(), 19u) << what;
    EXPECT_TRUE(editor->getChanged());
    expectUndoRedo(before, groupsBefore, 0, what);
    TearDown();
    SetUp();
  }
}

TEST_F(Structure, DeleteColumnMovesTheColumnsLeftShrinksGroupsAndDropsAGroupLeftWithoutColumns) {
  struct Case {
    int at, groupX, groupW;
    bool oneColumnGroupKept;  // a group of column 1 only
  };
  const Case cases[] = {{0, 1, 3, true}, {1, 1, 3, false}, {2, 2, 2, true},
                        {4, 2, 2, true}, {5, 2, 3, true},  {19, 2, 3, true}};
  for (const Case& c : cases) {
    // The group that may disappear is again the second, which keeps index 0 valid for the checks
    // below.
    editor->getGroups() = {group(2, 0, 3, 4), group(1, 0, 1, 4)};
    const MapDocument::Grid before = editor->grid();
    const std::vector<Group> groupsBefore = editor->getGroups();
    editor->deleteColumn(c.at);
    const std::string what = "deleteColumn(" + std::to_string(c.at) + ")";
    ASSERT_EQ(editor->getWidth(), 19) << what;
    for (int row = 0; row < 20; row++) ASSERT_EQ(editor->grid()[(size_t)row].size(), 19u) << what;
    // After deleteColumn(4), column 4 holds old column 5 and reads 805 in row 8.
    for (int col = 0; col < 19; col++)
      EXPECT_EQ(number(col, 8), (col < c.at ? col : col + 1) + 800) << what;
    EXPECT_EQ(editor->getGroups()[0].x, c.groupX) << what;
    EXPECT_EQ(editor->getGroups()[0].width, c.groupW) << what;
    EXPECT_EQ(editor->getGroups().size(), c.oneColumnGroupKept ? 2u : 1u) << what;
    EXPECT_EQ(access().markedPerColumn().size(), 19u) << what;
    expectUndoRedo(before, groupsBefore, 0, what);
    TearDown();
    SetUp();
  }
}

TEST_F(Structure, RequestsOutsideTheMapChangeNothingAndTakeNoSnapshot) {
  const MapDocument::Grid before = editor->grid();
  editor->deleteRow(20);
  // A negative position means append only for insertions; a deletion ignores it.
  editor->deleteRow(-1);
  editor->deleteColumn(20);
  editor->deleteColumn(-5);
  editor->deleteLayer(4);
  editor->deleteLayer(-2);
  // The height itself, 20, would still append, so 21 is the first position refused. For the same
  // reason the layer insertion below uses 5 on a map of 4 layers.
  editor->insertRow(21);
  editor->insertColumn(21);
  editor->insertLayer(5);
  EXPECT_EQ(firstDifference(editor->grid(), before), "");
  EXPECT_TRUE(access().undoHistory().empty());
  EXPECT_FALSE(editor->getChanged());
  // Positions out of range are ignored silently, unlike the size limits, which show a message.
  EXPECT_TRUE(told.messages.empty());
}

TEST_F(Structure, LimitsAreRefusedWithTheirMessageAndNothingChanges) {
  struct Case {
    int rows, cols, layers;
    void (*edit)(MapDocument&, int);
    const char* text;
  };
  const Case cases[] = {
      {256, 2, 1, [](MapDocument& e, int p) { e.insertRow(p); },
       "Maps cannot be more than 256 rows high!"},
      {2, 256, 1, [](MapDocument& e, int p) { e.insertColumn(p); },
       "Maps cannot be more than 256 columns wide!"},
      {2, 2, 16, [](MapDocument& e, int p) { e.insertLayer(p); },
       "Maps cannot have more than 16 layers!"},
      {1, 3, 2, [](MapDocument& e, int p) { e.deleteRow(p); }, "Cannot delete the only row!"},
      {3, 1, 2, [](MapDocument& e, int p) { e.deleteColumn(p); }, "Cannot delete the only column!"},
      {3, 3, 1, [](MapDocument& e, int p) { e.deleteLayer(p); }, "Cannot delete the only layer!"},
  };
  for (const Case& c : cases) {
    // Insertions are tried at the front and as an append, since the limit has to stop both.
    for (int at : {0, -1}) {
      document.settings().startLayers = c.layers;
      editor->new_level(c.cols, c.rows);
      // Tells deletions from insertions by the message text. Deletions get position 0 in both
      // passes, because -1 would be ignored without the message this test expects.
      const bool deletion = std::string(c.text).rfind("Cannot", 0) == 0;
      c.edit(*editor, deletion ? 0 : at);
      EXPECT_EQ(message(), c.text);
      EXPECT_EQ(editor->getHeight(), c.rows);
      EXPECT_EQ(editor->getWidth(), c.cols);
      EXPECT_EQ(editor->getNumLayers(), c.layers);
      // A refused edit must not leave a snapshot, or the next undo would appear to do nothing.
      EXPECT_TRUE(access().undoHistory().empty()) << c.text;
      EXPECT_FALSE(editor->getChanged()) << c.text;
    }
  }
  // The full-height map still gives up a row, and the one-layer map takes one.
  document.settings().startLayers = 1;
  editor->new_level(2, 256);
  editor->deleteRow(255);
  EXPECT_EQ(editor->getHeight(), 255);
  // Growing from 255 back to exactly 256 rows is allowed; only a row beyond that is refused.
  editor->insertRow(-1);
  EXPECT_EQ(editor->getHeight(), 256);
  EXPECT_TRUE(told.messages.empty());
}

TEST_F(Structure, InsertAndDeleteLayersKeepRecordsLayerFactsLayerListAndCurrentLayer) {
  struct Case {
    bool insert;
    int at, current;  // argument and current layer before
    int layersAfter, currentAfter;
    std::vector<int> order;  // which old layer each layer is now (-1 new)
  };
  // An inserted layer becomes the current one: inserting at 2 with layer 1 current ends on 2, and
  // appending ends on 4. After a deletion the current index stays, unless it is past the end:
  // deleting layer 3 of 4 while on it ends on layer 2.
  const Case cases[] = {
      {true, 0, 0, 5, 0, {-1, 0, 1, 2, 3}}, {true, 2, 1, 5, 2, {0, 1, -1, 2, 3}},
      {true, 4, 3, 5, 4, {0, 1, 2, 3, -1}}, {true, -1, 1, 5, 4, {0, 1, 2, 3, -1}},
      {false, 0, 0, 3, 0, {1, 2, 3}},       {false, 2, 2, 3, 2, {0, 1, 3}},
      {false, 3, 3, 3, 2, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    for (int layer = 0; layer < 4; layer++) mark(5, 5, layer, 10 + layer);
    // Layers named and half covering as a map read from a file has them.
    std::vector<formats::LayerInfo> info;
    // The opacities are 0.125, 0.25, 0.375 and 0.5. They differ per layer, so a mix-up shows, and
    // binary floating point holds them exactly, so the checks can compare with EXPECT_EQ.
    for (int layer = 0; layer < 4; layer++)
      info.push_back({"L" + std::to_string(layer), true, 0.125 * (layer + 1)});
    access().setLayerInfo(info);
    editor->setLayer(c.current);
    // Hiding just layer 2 lets the loop below check that visibility moves with its layer.
    editor->toggleLayerVisibility(2);
    const MapDocument::Grid before = editor->grid();
    // Taken after the toggle and before the edit, because expectUndoRedo compares the undone layer
    // facts with exactly this state.
    undoneInfo_ = editor->layerInfo();
    const std::string what =
        (c.insert ? "insertLayer(" : "deleteLayer(") + std::to_string(c.at) + ")";
    if (c.insert)
      editor->insertLayer(c.at);
    else
      editor->deleteLayer(c.at);
    ASSERT_EQ(editor->getNumLayers(), c.layersAfter) << what;
    EXPECT_EQ(editor->grid()[19][19].size(), (size_t)c.layersAfter) << what;
    EXPECT_EQ(editor->getCurrentLayer(), c.currentAfter) << what;
    EXPECT_EQ(told.layerCount, c.layersAfter) << what;
    EXPECT_EQ(told.layerCurrent, c.currentAfter) << what;
    EXPECT_EQ(document.drawSolids().size(), (size_t)c.layersAfter) << what;
    for (int layer = 0; layer < c.layersAfter; layer++) {
      // In the case {0, 1, -1, 2, 3}, layer 3 is old layer 2 and must hold number 12, while the
      // new layer 2 must be empty, visible, unnamed and fully opaque.
      const int old = c.order[(size_t)layer];
      EXPECT_EQ(number(5, 5, layer), old < 0 ? -1 : 10 + old) << what << " layer " << layer;
      EXPECT_EQ(editor->isVisible(layer), old != 2) << what << " layer " << layer;
      const formats::LayerInfo& got = editor->layerInfo()[(size_t)layer];
      EXPECT_EQ(got.name, old < 0 ? "" : "L" + std::to_string(old)) << what << " layer " << layer;
      EXPECT_EQ(got.opacity, old < 0 ? 1.0 : 0.125 * (old + 1)) << what << " layer " << layer;
    }
    EXPECT_TRUE(editor->getChanged()) << what;
    expectUndoRedo(before, {}, c.current, what);
    // Checked again after the undo and redo, when the last count reported must be that of the
    // edited map.
    EXPECT_EQ(told.layerCount, c.layersAfter) << what;
    TearDown();
    SetUp();
  }
}

TEST_F(Structure, LayerZeroInsertedOrDeletedKeepsTheSelectionOnLayerZero) {
  select(3, 3);
  editor->insertLayer(0);
  EXPECT_TRUE(selected(3, 3));
  // The selection stays with index 0 and does not travel with the records, so the old layer
  // carries no flags at its new index.
  EXPECT_EQ(cell(3, 3, 1).flags, 0);
  EXPECT_EQ(number(3, 3, 1), 303);  // the old layer 0 is layer 1 now
  // Removes the layer just inserted. The old records return to layer 0 and must find the selection
  // still there.
  editor->deleteLayer(0);
  EXPECT_TRUE(selected(3, 3));
  EXPECT_EQ(number(3, 3, 0), 303);
  EXPECT_EQ(editor->getNumLayers(), 4);
}

TEST_F(Structure, LayerMenuItemsFollowTheLayerCount) {
  // One below the limit of 16, so a single insertion reaches it and must switch off both insert
  // items.
  document.settings().startLayers = 15;
  editor->new_level(2, 2);
  document.drawSolids().assign(15, true);
  editor->setLayer(14);
  editor->insertLayer(-1);
  EXPECT_EQ(editor->getNumLayers(), 16);
  EXPECT_EQ(editor->getCurrentLayer(), 15);
  EXPECT_TRUE(disabled(DocumentMenuItem::layerBefore) && disabled(DocumentMenuItem::layerAfter) &&
              enabled(DocumentMenuItem::layerDelete));
  editor->doUndo();  // back to 15 layers: insertion possible again
  EXPECT_TRUE(enabled(DocumentMenuItem::layerBefore) && enabled(DocumentMenuItem::layerAfter));

  document.settings().startLayers = 2;
  editor->new_level(2, 2);
  editor->deleteLayer(0);
  EXPECT_EQ(editor->getNumLayers(), 1);
  EXPECT_TRUE(disabled(DocumentMenuItem::layerDelete) && enabled(DocumentMenuItem::layerBefore) &&
              enabled(DocumentMenuItem::layerAfter));
  // The menu item is already disabled here; the call shows that deleteLayer guards the last layer
  // by itself.
  editor->deleteLayer(0);
  EXPECT_EQ(message(), "Cannot delete the only layer!");
}

TEST_F(Structure, DeletedRowsAndColumnsLeaveTheSelectionCountsInStep) {
  // The three cells give row 4 a count of 2, row 7 a count of 1 and column 5 a count of 2.
  // Deleting column 5 must leave 1, 0 and only the cell in column 2.
  select(2, 4);
  select(5, 4);
  select(5, 7);
  told.menus.clear();       // what follows is the edit's own
  editor->deleteColumn(5);  // two selected cells go
  EXPECT_EQ(access().markedPerRow()[4], 1);
  EXPECT_EQ(access().markedPerRow()[7], 0);
  EXPECT_EQ(access().markedPerColumn().size(), 19u);
  EXPECT_EQ(access().markedPerColumn()[2], 1);
  EXPECT_TRUE(enabled(DocumentMenuItem::copy) && enabled(DocumentMenuItem::selectAll));
  editor->doUndo();  // the column comes back with its selection
  EXPECT_TRUE(selected(5, 4) && selected(5, 7));
  EXPECT_EQ(access().markedPerColumn()[5], 2);
  // Removes column 5 again, so that (2, 4) is the only selected cell when its row is deleted next.
  editor->doRedo();

  editor->deleteRow(4);  // the last selected cell goes
  EXPECT_EQ(access().markedPerColumn()[2], 0);
  EXPECT_EQ(access().markedPerRow().size(), 19u);
  for (DocumentMenuItem item :
       {DocumentMenuItem::copy, DocumentMenuItem::copyAll, DocumentMenuItem::cut,
        DocumentMenuItem::cutAll, DocumentMenuItem::remove, DocumentMenuItem::removeAll,
        DocumentMenuItem::selectNone})
    EXPECT_TRUE(disabled(item)) << (int)item;
  EXPECT_FALSE(editor->is_marquee_marked());
  editor->doUndo();  // the row comes back, unselected
  EXPECT_EQ(number(2, 4), 402);
  EXPECT_FALSE(selected(2, 4));
}

// The selection mask moves with the cells: every selected cell that stays is
// selected at its new place and no other cell is; the counters and bounding
// box describe the new mask; a mask row the edit does not change stays the
// row the undo snapshot holds; undo brings the old selection back (a deleted
// row comes back unselected).
TEST_F(Structure, StructureEditsCarryTheSelectionMask) {
  enum Kind { INSERT_ROW, DELETE_ROW, INSERT_COLUMN, DELETE_COLUMN };
  struct Case {
    Kind kind;
    int at;
    int sharedRow;  // a mask row with a selected cell left of the column edit, or -1
  };
  // Row 4 is selected at columns 2 and 5, so an insertion at 6 or a deletion at 19 leaves its mask
  // as it was and the row can stay shared. Row 7 is selected only at column 5, so a deletion at 9
  // does not change it either.
  const Case cases[] = {{INSERT_ROW, 0, -1},    {INSERT_ROW, 4, -1},    {INSERT_ROW, 5, -1},
                        {INSERT_ROW, -1, -1},   {DELETE_ROW, 4, -1},    {DELETE_ROW, 0, -1},
                        {DELETE_ROW, 12, -1},   {INSERT_COLUMN, 0, -1}, {INSERT_COLUMN, 5, -1},
                        {INSERT_COLUMN, 6, 4},  {INSERT_COLUMN, -1, 4}, {DELETE_COLUMN, 5, -1},
                        {DELETE_COLUMN, 2, -1}, {DELETE_COLUMN, 19, 4}, {DELETE_COLUMN, 9, 7}};
  const std::vector<std::pair<int, int>> marked = {{2, 4}, {5, 4}, {5, 7}, {9, 12}};
  for (const Case& c : cases) {
    for (const auto& cell : marked) select(cell.first, cell.second);
    const bool rowEdit = c.kind == INSERT_ROW || c.kind == DELETE_ROW;
    const bool insert = c.kind == INSERT_ROW || c.kind == INSERT_COLUMN;
    // Resolves the append position for the expected result only; the edit itself still receives
    // c.at.
    const int at = c.at < 0 ? 20 : c.at;
    std::vector<std::pair<int, int>> expected;
    // The cell is taken by value, so shifting it through moved leaves marked intact for the check
    // after the undo.
    for (auto cell : marked) {
      int& moved = rowEdit ? cell.second : cell.first;
      if (!insert && moved == at) continue;
      // An insertion moves cells at or after the position, a deletion only those after it.
      // Inserting row 4 turns (2, 4) into (2, 5); deleting column 5 turns (9, 12) into (8, 12) and
      // leaves (2, 4) alone.
      if (moved >= at + (insert ? 0 : 1)) moved += insert ? 1 : -1;
      expected.push_back(cell);
    }
    const std::string what = std::string(rowEdit ? "row" : "column") +
                             (insert ? " inserted at " : " deleted at ") + std::to_string(c.at);
    switch (c.kind) {
      case INSERT_ROW:
        editor->insertRow(c.at);
        break;
      case DELETE_ROW:
        editor->deleteRow(c.at);
        break;
      case INSERT_COLUMN:
        editor->insertColumn(c.at);
        break;
      case DELETE_COLUMN:
        editor->deleteColumn(c.at);
        break;
    }
    const int width = editor->getWidth(), height = editor->getHeight();
    std::vector<int> perRow((size_t)height), perColumn((size_t)width);
    // Start values that the first selected cell replaces. No case removes more than two of the
    // four cells, so the box is always filled.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (int row = 0; row < height; row++)
      for (int col = 0; col < width; col++) {
        const bool want =
            std::find(expected.begin(), expected.end(), std::make_pair(col, row)) != expected.end();
        EXPECT_EQ(selected(col, row), want) << what << " at " << col << "," << row;
        if (!want) continue;
        perRow[(size_t)row]++;
        perColumn[(size_t)col]++;
        minX = std::min(minX, col);
        maxX = std::max(maxX, col);
        minY = std::min(minY, row);
        maxY = std::max(maxY, row);
      }
    EXPECT_EQ(editor->getMarkedCount(), (int)expected.size()) << what;
    EXPECT_EQ(access().markedPerRow(), std::vector<int32_t>(perRow.begin(), perRow.end())) << what;
    EXPECT_EQ(access().markedPerColumn(), std::vector<int32_t>(perColumn.begin(), perColumn.end()))
        << what;
    const MapDocument::Marquee& m = access().marquee();
    // After deleting column 5 only (2, 4) and (8, 12) remain, so the box must shrink to 2, 4, 8,
    // 12.
    EXPECT_EQ(std::vector<int>({m.markMinX, m.markMinY, m.markMaxX, m.markMaxY}),
              std::vector<int>({minX, minY, maxX, maxY}))
        << what;
    if (c.sharedRow >= 0) {
      EXPECT_TRUE(
          m.selected.sharesRow((size_t)c.sharedRow, access().undoHistory().back().marquee.selected))
          << what;
    }
    editor->doUndo();
    // Deleting row 4 is the case with two exceptions: after the undo (2, 4) and (5, 4) are
    // unselected, while (5, 7) and (9, 12) are selected again.
    for (const auto& cell : marked)
      EXPECT_EQ(selected(cell.first, cell.second), c.kind != DELETE_ROW || cell.second != c.at)
          << what << " undone";
    TearDown();
    SetUp();
  }
}

TEST_F(Structure, AllLayersClipboardFollowsTheLayerCountAndAOneLayerClipboardDoesNot) {
  for (bool allLayers : {true, false}) {
    // A copy of all layers takes the map's 4 layers, a plain copy only one.
    const size_t depth = allLayers ? 4 : 1;
    // Cells 0 and 2 of row 0 copied with the hole between them, floating
    // where they came from.
    select(0, 0);
    select(2, 0);
    editor->copy_cut(false, allLayers);
    editor->paste();
    ASSERT_TRUE(editor->is_marquee_floating());
    ASSERT_EQ(access().clipboard()[0].layers(), depth);
    editor->insertLayer(1);
    // Read after the insertion. The all-layers clipboard must have grown to 5 layers with an empty
    // one at index 1; the hole at column 1 stays a hole, and cell 2 keeps its number on layer 0.
    const MapDocument::Row& row = access().clipboard()[0];
    EXPECT_EQ(row.layers(), allLayers ? 5u : 1u);
    EXPECT_TRUE(row.isHole(1));
    EXPECT_EQ(row[2][0].number, 2);
    if (allLayers) {
      EXPECT_EQ(row[2][1].number, -1);
    }
    // Two deletions take the map and the all-layers clipboard from 5 layers to 3. The one-layer
    // clipboard must keep its single layer, although layer 0 is what gets deleted.
    editor->deleteLayer(0);
    editor->deleteLayer(0);
    EXPECT_EQ(access().clipboard()[0].layers(), allLayers ? 3u : 1u);
    TearDown();
    SetUp();
  }
}

}  // namespace
