// The map view and the one map the program edits: a grid of cells with a
// fixed number of layers, per-layer visibility, groups, the names of the
// map's file, its level type and its changed flag, plus the editing state
// (tool, pointer, macro, selection and clipboard, undo and redo) that the
// editing operations work on. Drawn by the shell's callback through A_Canvas.
#pragma once

#include <allegro5/allegro.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <stack>
#include <string>
#include <utility>
#include <vector>

#include "map/layouts.h"
#include "map/map_data.h"
#include "ui/loom/handles.h"
#include "ui/widgets/A_Canvas.h"
#include "view/selection_mask.h"
#include "view/shared_grid.h"
#include "view/tile_row.h"

class A_Tileselector;
namespace key_bindings {
enum class Command : int;
}

// The map view's names for the layouts of level/formats/layouts.h.
// LEVEL_TYPE_NONE: a map neither read nor written; as the argument of a save,
// "derive the layout from the file name".
using LEVEL_TYPE = formats::Layout;
constexpr LEVEL_TYPE LEVEL_TYPE_NONE = formats::LAYOUT_NONE;
constexpr LEVEL_TYPE LEVEL_TYPE_WM2 = formats::LAYOUT_WM2;
constexpr LEVEL_TYPE LEVEL_TYPE_KELP = formats::LAYOUT_KELP;
constexpr LEVEL_TYPE LEVEL_TYPE_ROOK = formats::LAYOUT_ROOK;
constexpr LEVEL_TYPE LEVEL_TYPE_DUNE = formats::LAYOUT_DUNE;

class A_Leveleditor : public A_Canvas {
 public:
  // One layer of one cell, copied by value (see formats::MapTile). A
  // default record is the empty record; flags live in the layer-0 record.
  using _Tile = formats::MapTile;

  // A typed rectangle of cells; `type` is a bit set of the 32 group kinds.
  using Group = formats::MapGroup;

  // One recorded macro step; x, y are its column and row relative to the
  // macro's origin.
  struct _TilePlusPlus {
    int32_t x;
    int32_t y;
    int32_t layer;
    int32_t tile;
    int32_t sheet;
    int32_t tool;
    int32_t selX;
    int32_t selY;
    int32_t selW;
    int32_t selH;
  };

  // One cell's records as a value (a clipboard hole has none), for building
  // rows.
  using Cell = std::vector<_Tile>;
  using Row = TileRow;
  // grid[row][column][layer]. Copies share their rows until one of them
  // writes (see SharedGrid): read with [] or at(), write only through
  // editRow or editTile, and only when the value really changes.
  using Grid = SharedGrid<Row>;

  // The selection and clipboard state as one value: the map view holds one,
  // and every undo snapshot copies it whole, so no field can be left out of
  // an undo. `selected` marks the selected cells (kept outside the cells, so
  // selecting never copies a map row); markedPerColumn and markedPerRow count
  // the selected cells of each column and row; markedCount counts them all.
  // markSnapshot is the selection as a marquee drag found it.
  struct Marquee {
    int32_t markMinX = INT_MAX, markMinY = INT_MAX, markMaxX = INT_MIN, markMaxY = INT_MIN;
    bool marqueeMarked = false;
    bool clipboardFull = false;
    Grid clipboard;  // a cell with no records is a hole
    bool clipboardAllLayers = false;
    bool marqueeFloating = false;
    int32_t floatX = 0, floatY = 0;
    bool draggingFloat = false;
    int32_t dragX = 0, dragY = 0;
    SelectionMask markSnapshot;
    int32_t anchorX = 0, anchorY = 0, cornerX = 0, cornerY = 0;
    int32_t markedCount = 0;
    std::vector<int32_t> markedPerColumn;
    std::vector<int32_t> markedPerRow;
    SelectionMask selected;
  };

  // A point of a flood: column x, row y (truncated when used as indexes).
  struct ORV_Point {
    float x;
    float y;
  };
  static ORV_Point mkpoint(int col, int row) { return ORV_Point{(float)col, (float)row}; }
  // One flood run: its LIFO of points (a vector: the points of a large
  // region reuse one allocation) and, for the fill, the cells it has
  // reached (kept here rather than in the cells, so a fill writes only the
  // rows whose tiles it changes). Made by the caller for one press.
  struct FloodRun {
    std::stack<ORV_Point, std::vector<ORV_Point>> points;
    std::vector<uint8_t> visited;  // row * width + col; sized by the first fill step
    std::vector<_Tile> pattern;    // the fill's tiles for one palette block, cached
    std::vector<uint8_t> patternAllowed;
  };

  // One entry of the undo or redo history: everything an undo restores.
  struct Snapshot {
    Grid cells;
    std::vector<Group> groups;
    Marquee marquee;
    std::vector<bool> drawSolids;
    std::vector<bool> visibility;
    bool changed = false;
    int currentLayer = 0;
    int tool = 0;
  };

  // Builds the canvas with `callback`, keeps `selector` (not owned) and
  // starts with new_level(General::areaSize, General::areaSize).
  A_Leveleditor(void (*callback)(int, int, int, int, int, int, int), int layers,
                A_Tileselector* selector);
  ~A_Leveleditor() override;

  // Replaces the map with an empty one of `cols` x `rows` cells and
  // General::startLayers layers: no history, names, groups, selection,
  // clipboard or level type; unchanged.
  void new_level(int cols, int rows);
  // Rebuilds the grid and its companion vectors with `cols` x `rows` cells of
  // the current numLayers, all empty; empties both histories. Leaves
  // numLayers and groups.
  void size(int cols, int rows);
  // A row of `cols` empty cells of numLayers records each.
  Row createRow(int cols);
  Cell createEmptyTile();
  _Tile createEmpty_Tile();

  // What cell (col, row) shows on `layer`, a floating clipboard taken into
  // account. Null outputs among number, sheet and solid are skipped; `moved`
  // is required. Requires a cell and layer inside the map. Returns true.
  bool getTile(int col, int row, int layer, int* number, int* sheet, bool* solid, bool* moved);
  // The stored record of column `col`, row `row`, layer `layer` (no floating
  // clipboard taken into account). Requires indexes inside the map.
  const _Tile& at(int col, int row, int layer) const {
    const Row& records = cells[(size_t)row];
    return records.data()[(size_t)col * records.layers() + (size_t)layer];
  }
  // The whole grid, read-only.
  const Grid& grid() const { return cells; }
  // Columns and rows of the map (these hide the widget's pixel size, which
  // is LOOMWidget::getWidth() and getHeight()).
  int getWidth();
  int getHeight();
  int getLayers() { return numLayers; }
  int getNumLayers() { return numLayers; }
  int getLayer() { return currentLayer; }
  int getCurrentLayer() { return currentLayer; }
  std::vector<Group>& getGroups() { return groups; }
  bool isVisible(int layer) { return visibility[layer]; }
  bool getChanged() { return changed; }
  LEVEL_TYPE get_level_type() { return level_type; }
  // True when each layer has solid flags of its own (the map's layout says so).
  bool solids_per_layer() const {
    const formats::LayoutInfo* layout = formats::findLayout(level_type);
    return layout && !layout->oneSolidsLayer;
  }
  std::string getLastSaveName() { return lastSaveName; }
  std::string getOperatingFilename() { return operatingFilename; }
  int getToolNum() { return tool; }
  // The current tool's name ("Pencil" ... "Magic Wand"), "?" for any other
  // value.
  std::string getTool();
  bool is_marquee_marked() { return marquee.marqueeMarked; }
  bool is_marquee_floating() { return marquee.marqueeFloating; }
  // The map cell (column, row) under the floating clipboard's top-left cell;
  // either pointer may be null.
  void get_marquee_float_xy(int* col, int* row) {
    if (col) *col = marquee.floatX;
    if (row) *row = marquee.floatY;
  }
  // One outline segment ((x1, y1), (x2, y2)) in map content pixels.
  using Segment = std::pair<std::pair<float, float>, std::pair<float, float>>;
  // The outline of the selected cells, or of the floating clipboard, for the
  // renderer. The screen and offset arguments do not change the result.
  std::vector<Segment> get_marked_bounds(int screenX, int screenY, int offsetX, int offsetY);
  std::vector<Segment> get_floating_bounds(int screenX, int screenY, int offsetX, int offsetY);
  bool getRecording() { return recording; }

  // ---- Selection and clipboard ----
  bool isSelected(int col, int row) const { return marquee.selected.get(col, row); }
  int getMarkedCount() const { return marquee.markedCount; }
  // Select or deselect one cell, keeping the counters and menu items in step.
  void sel(int col, int row);
  void unsel(int col, int row);
  // Deselects every cell; flags and bounding box stay.
  void selectNone();
  // Selects every cell (switching to the Marquee unless the wand is chosen).
  void selectAll();
  // Inverts the selection; without one, selects every cell.
  void invertSelection();
  // Bounding box recomputed from the selected cells, ignoring `cell`.
  void unmark(std::pair<int, int> cell);
  // The wand's step for one cell: deselect, or select and widen the box.
  void add_sub_magic(std::pair<int, int> cell, bool subtract);
  // The bounding box as a half-open rectangle of columns [col1, col2) and
  // rows [row1, row2) clipped to the map; any pointer may be null; empty
  // (col2 <= col1) without a selection.
  void get_marquee(int* col1, int* row1, int* col2, int* row2);
  // Drops a floating clipboard into the map and ends the selection; with
  // onlyIfFloating and nothing floating, returns false and does nothing.
  bool anchor_marquee(bool onlyIfFloating);
  // Drops the floating clipboard and selects the map cells it covered.
  void marquee_float_to_selection();
  // Empties the selected cells (every layer or the current one).
  void delete_marquee(bool allLayers, bool pushUndo);
  // Copies the selection (ALLEGRO_KEY_X: and cuts it) into the clipboard.
  void copy_cut(int key, bool allLayers);
  // Floats the clipboard over the map.
  void paste();
  // G: a group of the group type over the selection's box (remove: Alt+G
  // removes the first group with that box).
  void group_selection(bool remove);

  // ---- Fill and magic wand ----
  // One step of the contiguous fill at cell (col, row) of a run started at
  // (startCol, startRow).
  void fill(int startCol, int startRow, int layer, int col, int row, int N, int H, FloodRun& run,
            bool visible, bool clear, int selX, int selY, int selW, int selH);
  void fill_non_contiguous(int startCol, int startRow, int layer, int N, int H, bool visible,
                           bool clear, int selX, int selY, int selW, int selH);
  // One step of the contiguous wand at cell (col, row).
  void magic(int startCol, int startRow, int layer, int col, int row, int N, int H, FloodRun& run,
             bool visible, bool subtract);
  void magic_non_contiguous(int startCol, int startRow, int layer, int N, int H, bool visible,
                            bool subtract);

  // Clamps to [0, numLayers - 1]; a change of layer forgets the mover's cells.
  void setLayer(int layer);
  void setTile(int number) { currentTile = number; }
  void setSheet(int sheet) { currentSheet = sheet; }
  void set_group_type(int type) { group_type = type; }
  int get_group_type() { return group_type; }
  void setMoverDestLayer(int layer) { moverDestLayer = layer; }
  // Flips whether `layer` is drawn; not an edit of the map.
  void toggleLayerVisibility(int layer);
  // Stores the map's full path and its file-name part.
  void setLastSaveName(std::string name);

  // ---- Map files ----
  // The layout for a file name (by its name with file-name rules on, else by
  // the command line), setting the layout's globals as a side effect.
  LEVEL_TYPE get_level_type(const std::string& name);
  // Shows the open ("Load Area") or save ("Save Area") chooser; "" when
  // nothing was chosen.
  std::string getLoadSavePath(bool load);
  // File > Open: chooser, then load(path). False only when nothing was chosen.
  bool load();
  // Reads `name` into the map; on failure the map is the empty 20 x 20 map
  // and a "Load Error" box was shown. Does not set the map's names.
  bool load(const std::string& name);
  // Resets the map and shows the "Load Error" box.
  void load_error(const std::string& heading, const std::string& text);
  // File > Save (false) and Save As (true); true when the file was written.
  // A save that does not write (declined, or the file cannot be written)
  // leaves the map's names, layout and tile size as they were.
  bool save(bool saveAs);
  // Writes the map to `name`; LEVEL_TYPE_NONE makes the layout follow the
  // name. The file on disk is replaced only by a complete new file. False
  // when the file was not written, also when the user declined the warning
  // about a change of layout; a layout that followed the name is then put
  // back with its settings, tile size and show-solids switches.
  bool save(const std::string& name, LEVEL_TYPE type) {
    return saveTo(name, type) == SaveOutcome::written;
  }
  // Recomputes every tile number from sheetX, sheetY and the width of sheet
  // 0; does nothing while no sheet is loaded. Negative numbers are kept.
  void tilesLoaded();
  // Gives the enclosing scroll pane, if any, the map's size in display pixels.
  void resizeScrollpane();
  // Called whenever a load or a save has changed General::tileSize (a
  // declined save that restores it does not count), once the map to show is
  // in place and before anything is written, and again when a save that
  // could not write its file puts the old tile size back; the shell rebuilds
  // what derives from the tile size there. Null: nothing is called.
  void setTileSizeListener(void (*listener)()) { tileSizeListener = listener; }

  // ---- Tools and pointer input ----
  // Pointer handlers: positions relative to the map's top-left corner
  // (-1, -1: the event happened elsewhere); the display position is unused.
  // A press with a painting tool takes one undo snapshot and starts a stroke
  // that moves continue; the release ends it.
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseDown(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;
  // The sheet of the tile the last right-button pick took into the palette,
  // -1 when none was picked since the last call; the shell shows it in the
  // sheet drop-down.
  int takePickedSheet() { return std::exchange(pickedSheet, -1); }
  // The map view's keys: the binding of the key and its modifiers
  // (view/key_bindings.h) runs its command.
  void keyDown(const loom::KeyEvent& e) override;
  // Runs a map-view command of the key table as its key would, with `mods`
  // held (Shift makes copy, cut and delete act on all layers). The tool bar
  // runs its buttons' commands here.
  void runKeyCommand(key_bindings::Command command, loom::Modifiers mods);
  // Applies the current tool at cell (col, row) (nothing outside the map) and
  // records the step while a macro is being recorded; `right`: the press was
  // made with the right button.
  void placeTile(int col, int row, bool right);
  // Stamps the palette's whole block with its top-left at cell (col, row),
  // clipped to the map.
  void do_big_pencil(int col, int row);
  // The one place where a tool changes cells. Cell (col, row) must be inside
  // the map and `layer` a layer of it; (selX, selY, selW, selH) is the
  // palette selection. Tiles outside the first sheet's grid, fully
  // transparent tiles and sheets without a table entry are never painted.
  void use_tool(int useTool, int col, int row, int layer, int tile, int sheet, int selX, int selY,
                int selW, int selH);

  // ---- Structure edits ----
  // The largest map the structure edits make; files may hold larger ones.
  static const int MAX_ROWS = 256;
  static const int MAX_COLUMNS = 256;
  static const int MAX_LAYERS = 16;
  // Insert an empty row, column or layer before index p, or after the last
  // one when p is negative. Each takes one undo snapshot, keeps the selection
  // counters, groups, visibility and draw_solids in step and marks the map
  // changed; at a limit it shows the limit message and changes nothing, and
  // a position beyond the count changes nothing.
  void insertRow(int row);
  void insertColumn(int column);
  void insertLayer(int layer);
  // Delete row, column or layer p. An index outside the map changes nothing;
  // the only row, column or layer is kept and a message says so. A group
  // whose last row or column goes is removed with it.
  void deleteRow(int row);
  void deleteColumn(int column);
  void deleteLayer(int layer);
  // Requests Layer Before, Layer After and Layer Delete enabled or disabled
  // as the layer count allows.
  void layer_menu_items();

  // ---- Undo, redo and macros ----
  // Both histories keep the 32 newest snapshots.
  static const size_t MAX_UNDO = 32;
  // Snapshot of the present state onto the undo history (emptying the redo
  // history first when `clearRedo`); enables Undo.
  void push_undo(bool clearRedo);
  // Snapshot of the present state onto the redo history; enables Redo.
  void push_redo();
  // Step back or forward one snapshot, the present state going to the other
  // history; the current tool stays. Nothing when the history is empty.
  void doUndo();
  void doRedo();
  // Requests Copy, Copy All, Cut, Cut All, Delete, Delete All and Select None
  // enabled (a selection exists) or disabled.
  static void selection_menu_items(bool enable);
  // Empty the undo history, the redo history or both, and request their
  // menu items disabled.
  void empty_undoes();
  void empty_redoes();
  void clear_undoes_redoes();
  // Starts a new, empty macro or stops recording (keeping its steps).
  void record();
  // Replays the macro with its origin at cell (col, row); steps that fall
  // outside the map or on a layer it does not have are skipped.
  void doMacro(int col, int row);

 private:
  friend struct LevelEditorTestAccess;
  class GridSink;  // how a map file's reader fills the grid

  enum class SaveOutcome { written, declined, failed };
  // save(name, type), telling a declined layout warning from a failure.
  SaveOutcome saveTo(const std::string& name, LEVEL_TYPE type);

  void (*tileSizeListener)() = nullptr;
  // Calls the listener when General::tileSize is no longer `before`.
  void tileSizeChangedFrom(int before);

  // Record (col, row, layer) for writing (unshares its row); for immediate
  // use.
  _Tile& editTile(int col, int row, int layer) {
    return cells.editRow((size_t)row)[(size_t)col][(size_t)layer];
  }
  // Sets the tile fields of a record, leaving its solid and flags; writes only
  // when something differs.
  void putTile(int col, int row, int layer, int number, int sheet, int sheetX, int sheetY);
  // The palette's selection in tiles (null outputs skipped); (0, 0, 1, 1)
  // without a palette.
  void paletteSelection(int* selX, int* selY, int* selW, int* selH);
  void recordStep(int col, int row, int layer, int tile, int sheet, int stepTool, int selX,
                  int selY, int selW, int selH);
  bool insideMap(int col, int row) {
    return col >= 0 && row >= 0 && col < getWidth() && row < getHeight();
  }
  // The row, column and layer commands at the hovered cell; true when
  // `command` is one of them (done or not).
  bool runStructureCommand(key_bindings::Command command);
  // Fill and wand helpers: the layer a cell is compared on (-1: none), and
  // whether the cell matches the target (N, H).
  int referenceLayer(int col, int row, int layer, int N, bool visible);
  bool floodMatches(int col, int row, int layer, int N, int H, bool visible);
  // Where a press starts a fill or wand: the layer of the target tile.
  int targetLayer(int col, int row, bool visible);
  // Selects or deselects one cell inside the map and keeps the counters in
  // step, without menu requests; true when it changed the cell.
  bool setMark(int col, int row, bool on);
  // Menu requests that follow the selection as it now is (after a run of
  // setMark calls).
  void selectionMenus();
  // Row `row` of the map is exactly what an all-layers copy of it would hold.
  bool copiesAsItIs(int row) const;
  // No cell selected, counters sized to the map, empty bounding box.
  void resetSelection();
  // Bounding box from the per-row and per-column counters.
  void boundsFromCounters();
  // One cell of a stroke of a tool that works cell by cell (Pencil with one
  // tile, Clear, Solids, Clone, Layer Mover): Clone first moves the palette
  // by the cell's offset from the press; nothing outside the map.
  void strokeCell(int col, int row);
  void marqueePress(int col, int row);
  void wandPress(int col, int row, bool wandRight);
  void marqueeDrag();
  // Fills run (the press's whole fill at cell (col, row)).
  void runFill(int fillTool, int col, int row, int layer, int selX, int selY, int selW, int selH);
  // The enclosing scroll pane's offsets in display pixels; 0, 0 without one.
  void scrollOffsets(float* offX, float* offY);
  Snapshot takeSnapshot();
  void restoreSnapshot(Snapshot& from);

  int32_t numLayers;
  bool buttonHeld = false;
  int32_t currentLayer = 0;
  int32_t currentTile = -1;
  int32_t currentSheet = -1;
  Grid cells;
  loom::PathPtr loadSavePath;  // the folder the file choosers start in
  std::string lastSaveName;
  std::string operatingFilename;
  std::string previousSaveName;
  std::string previousOperatingFilename;

  int hoverX = -1, hoverY = -1;
  int tool = 0;
  bool recording = false;
  int macroOriginX = -1, macroOriginY = -1;
  std::vector<_TilePlusPlus> macro;
  int cloneAnchorX = -1, cloneAnchorY = -1;
  int clonePaletteX = 0, clonePaletteY = 0;

  A_Tileselector* tileSelector;  // not owned

  int moverSourceLayer = 0;
  int moverDestLayer = -1;
  std::vector<std::pair<int, int>> movedCells;  // (col, row)

  std::vector<bool> visibility;

  Marquee marquee;  // the selection and the clipboard
  float selectionScrollX = 0, selectionScrollY = 0;
  std::deque<Snapshot> undoHistory;  // newest at the back
  std::deque<Snapshot> redoHistory;

  int lastSolidX = -1, lastSolidY = -1;

  bool changed = false;
  std::vector<Group> groups;
  int32_t group_type = 0;

  int bigPencilX = -1, bigPencilY = -1;
  // The pointer's last cell in a stroke of strokeCell's tools (it may lie
  // beyond the map); -1, -1 when the stroke has none, such as after the
  // pointer left the map view.
  int strokeCol = -1, strokeRow = -1;
  int pickedSheet = -1;

  LEVEL_TYPE level_type = LEVEL_TYPE_NONE;

  bool rightButton = false;
};
