// The one map the program edits and everything editing it needs: a grid of
// cells with a fixed number of layers, per-layer visibility and show-solids
// switches, groups, the names of the map's file, its layout and its changed
// flag, and the editing state (tool, pointer cell, macro, selection and
// clipboard, undo and redo) that the editing operations work on.
//
// It knows no window, toolkit or global: its settings come in as values,
// pointer positions as cells and modifier keys with each operation, and what
// it has to tell goes out through a DocumentListener.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/brush.h"
#include "document/document_listener.h"
#include "document/document_settings.h"
#include "document/floating_drop.h"
#include "document/recovery_file.h"
#include "document/selection_mask.h"
#include "document/shapes.h"
#include "document/shared_grid.h"
#include "document/tile_row.h"
#include "map/layout_rules.h"
#include "map/layouts.h"
#include "map/map_data.h"
#include "map/tiled_saveback.h"

class MapDocument {
 public:
  // One layer of one cell, copied by value (see formats::MapTile). A
  // default record is the empty record; flags live in the layer-0 record.
  using Tile = formats::MapTile;

  // A typed rectangle of cells; `type` is a bit set of the 32 group kinds.
  using Group = formats::MapGroup;

  // One recorded macro step; col, row are its cell relative to the macro's
  // origin. `flip` turns the step's tile; a fill step keeps the brush it
  // filled with as its pattern (null: the palette block selX.. of the
  // current sheet, unturned).
  struct MacroStep {
    int32_t col;
    int32_t row;
    int32_t layer;
    int32_t tile;
    int32_t sheet;
    int32_t tool;
    int32_t selX;
    int32_t selY;
    int32_t selW;
    int32_t selH;
    uint8_t flip = formats::TILE_FLIP_NONE;
    std::shared_ptr<const Brush> pattern;
  };

  // One cell's records as a value (a clipboard hole has none), for building
  // rows.
  using Cell = std::vector<Tile>;
  using Row = TileRow;
  // grid[row][column][layer]. Copies share their rows until one of them
  // writes (see SharedGrid): read with [] or at(), write only through
  // editRow or editTile, and only when the value really changes.
  using Grid = SharedGrid<Row>;

  // The selection and clipboard state as one value: the document holds one,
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

  // A cell of a flood: column and row.
  struct CellPos {
    int col;
    int row;
  };
  // One flood run: its LIFO of cells (a vector: the cells of a large region
  // reuse one allocation) and, for the fill, the cells it has reached (kept
  // here rather than in the cells, so a fill writes only the rows whose tiles
  // it changes). Made by the caller for one press.
  struct FloodRun {
    std::vector<CellPos> points;
    std::vector<uint8_t> visited;  // row * width + col, for the fill
    std::vector<Tile> pattern;     // the fill's tiles for one block of the brush, cached
    std::vector<uint8_t> patternAllowed;
    int patternWidth = 1, patternHeight = 1;
  };

  // One entry of the undo or redo history: everything an undo restores.
  struct Snapshot {
    Grid cells;
    std::vector<Group> groups;
    Marquee marquee;
    std::vector<bool> drawSolids;
    std::vector<formats::LayerInfo> layerInfo;
    bool changed = false;
    int currentLayer = 0;
    int tool = 0;
  };

  // The facts of the status line that come from the document.
  struct StatusFacts {
    int tool = 0;
    bool recording = false;
    bool marked = false;
    bool floating = false;
    int width = 0, height = 0;
    // A group whose box is exactly the selection's box, and its type.
    bool hasGroup = false;
    int32_t groupType = 0;
  };

  // Starts with new_level(settings.newMapSize, settings.newMapSize) at the
  // tile size settings.startTileSize. `listener` may be null (nothing
  // is told) and is not owned. The first form keeps its own settings; the
  // second reads those of its owner (not owned; must outlive it), who sets
  // them there when they change.
  explicit MapDocument(DocumentSettings settings, DocumentListener* listener = nullptr);
  MapDocument(DocumentSettings* outside, DocumentListener* listener);
  // One document, told to one listener: not copied.
  MapDocument(const MapDocument&) = delete;
  MapDocument& operator=(const MapDocument&) = delete;

  // ---- Settings and listener ----
  // What the document is told from outside, as it now is.
  DocumentSettings& settings() { return *settings_; }
  const DocumentSettings& settings() const { return *settings_; }
  void setListener(DocumentListener* listener) { listener_ = listener ? listener : &silent_; }
  // The tile edge in pixels in effect: the user's fixed size, else the one
  // the last load, save or recovery brought. setTileSize is the user fixing
  // one (it tells nobody: the caller rebuilds what derives from it).
  int tileSize() const { return tileSize_; }
  void setTileSize(int size) { tileSize_ = size; }
  // The rules of the layout the last load, save or recovery chose (a new map
  // keeps them): solids live in layer 0 only (every layout but dune), which
  // the Solids tool and copy follow; and whether the layer keys may add and
  // delete layers.
  bool oneSolidsLayer() const { return oneSolidsLayer_; }
  bool canAddAndDeleteLayers() const { return canAddAndDeleteLayers_; }
  // Show-solids switches, one per layer; entry 0 governs every layer unless
  // the layout keeps solids per layer (solids_per_layer). Part of every undo
  // snapshot; a new map or an open switches them all on.
  std::vector<bool>& drawSolids() { return drawSolids_; }
  const std::vector<bool>& drawSolids() const { return drawSolids_; }
  // The switch that governs `layer`: the layer itself when the layout keeps
  // solids per layer, else 0.
  int get_solids_layer(int layer) const { return solids_per_layer() ? layer : 0; }
  // The switch that governs `layer` is on (false beyond the switches).
  bool showsSolids(int layer) const {
    const size_t i = (size_t)get_solids_layer(layer);
    return i < drawSolids_.size() && drawSolids_[i];
  }
  // Inverts the switch that governs `layer` (nothing beyond the switches).
  void toggleDrawSolids(int layer);
  // The palette's selection, which the tools paint with; Clone and the
  // right-button pick move it (and tell the listener). A pick in the palette
  // also returns to the palette's brush, unturned.
  void setPaletteSelection(const PaletteSelection& selection);
  const PaletteSelection& paletteSelection() const { return palette_; }

  // ---- The brush ----
  // What the Pencil and the fill paint: the stamp taken from the map while
  // there is one, else the palette's block of the current sheet; turned by
  // the turns since it was taken or picked.
  Brush brush() const;
  // The one tile, unturned, that Clone puts at a press (the palette's
  // current tile); no cells without one.
  Brush cloneBrush() const;
  // Flips or rotates the brush as a whole.
  void turnBrush(BrushTurn turn);
  // A stamp taken from the map is the brush.
  bool hasStamp() const { return hasStamp_; }
  // Back to the palette's brush, unturned; false when there was no stamp.
  bool dropStamp();
  // The cells a right-button drag with the Pencil covers so far, clipped to
  // the map (cols 0 when no such drag is under way); the release takes them
  // as the stamp.
  CellRect stampDrag() const;
  // The stamp of `rect` (inside the map): the topmost visible tile of each
  // cell with its flips, a hole where no layer shows one.
  Brush pickStamp(const CellRect& rect) const;

  // ---- The map ----
  // Replaces the map with an empty one of `cols` x `rows` cells and
  // settings().startLayers layers: no history, names, groups, selection,
  // clipboard or layout; unchanged.
  void new_level(int cols, int rows);
  // Rebuilds the grid and its companion vectors with `cols` x `rows` cells of
  // the current numLayers, all empty; empties both histories. Leaves
  // numLayers and groups.
  void size(int cols, int rows);
  // A row of `cols` empty cells of numLayers records each.
  Row createRow(int cols);
  Cell createEmptyCell();

  // What cell (col, row) shows on `layer`, a floating clipboard taken into
  // account. Null outputs among number, sheet, solid and flip (the tile's
  // formats::TileFlip bits) are skipped; `moved` is required. Requires a cell
  // and layer inside the map. Returns true.
  bool getTile(int col, int row, int layer, int* number, int* sheet, bool* solid, bool* moved,
               uint8_t* flip = nullptr) const;
  // The stored record of column `col`, row `row`, layer `layer` (no floating
  // clipboard taken into account). Requires indexes inside the map.
  const Tile& at(int col, int row, int layer) const {
    const Row& records = cells[(size_t)row];
    return records.data()[(size_t)col * records.layers() + (size_t)layer];
  }
  const Grid& grid() const { return cells; }
  // Columns and rows of the map.
  int getWidth() const { return cells.empty() ? 0 : (int)cells[0].size(); }
  int getHeight() const { return (int)cells.size(); }
  int getNumLayers() const { return numLayers; }
  int getCurrentLayer() const { return currentLayer; }
  std::vector<Group>& getGroups() { return groups; }
  const std::vector<Group>& getGroups() const { return groups; }
  bool isVisible(int layer) const { return layerInfo_[(size_t)layer].visible; }
  // The name, visibility and opacity of each layer, bottom first.
  const std::vector<formats::LayerInfo>& layerInfo() const { return layerInfo_; }
  // What the layer drop-down calls each layer.
  std::vector<std::string> layerTitles() const;
  // The map holds something its file lacks: an edit since the last new map,
  // load or save, or a floating selection, which is part of what the map
  // shows though not of its cells (saving drops it first). Undo and redo
  // bring back the flag of the edits with the rest of the state.
  bool getChanged() const { return changed || marquee.marqueeFloating; }
  // Goes up with every change to what the map holds (an edit, an undo or
  // redo, a map read or made new), never down: whoever keeps a copy of the
  // map compares it to know whether the copy is still current.
  uint64_t revision() const { return revision_; }
  formats::Layout layout() const { return level_type; }
  // True when each layer has solid flags of its own (the map's layout says so).
  bool solids_per_layer() const {
    const formats::LayoutInfo* info = formats::findLayout(level_type);
    return info && !info->oneSolidsLayer;
  }
  const std::string& getLastSaveName() const { return lastSaveName; }
  const std::string& getOperatingFilename() const { return operatingFilename; }
  int getToolNum() const { return tool; }
  // Choosing a tool ends a shape drag unpainted.
  void setTool(int newTool) {
    tool = newTool;
    shapeDragging = false;
  }
  // The Layer Mover from the current layer, with no destination yet.
  void chooseLayerMover();
  // The Layer Mover's moved cells are forgotten (they are shown as moved
  // while the tool stays chosen).
  void forgetMovedCells() { movedCells.clear(); }
  bool is_marquee_marked() const { return marquee.marqueeMarked; }
  bool is_marquee_floating() const { return marquee.marqueeFloating; }
  int floatCol() const { return marquee.floatX; }
  int floatRow() const { return marquee.floatY; }
  const Grid& clipboard() const { return marquee.clipboard; }
  bool getRecording() const { return recording; }
  // The hovered cell (-1, -1 when the pointer is off the map view).
  int hoverCol() const { return hoverX; }
  int hoverRow() const { return hoverY; }
  StatusFacts statusFacts() const;

  // Clamps to [0, numLayers - 1]; a change of layer forgets the mover's cells.
  void setLayer(int layer);
  void setTile(int number) { currentTile = number; }
  void setSheet(int sheet) { currentSheet = sheet; }
  int getTileNum() const { return currentTile; }
  void set_group_type(int type) { group_type = type; }
  int get_group_type() const { return group_type; }
  void setMoverDestLayer(int layer) { moverDestLayer = layer; }
  // Flips whether `layer` is drawn; not an edit of the map.
  void toggleLayerVisibility(int layer);
  // Stores the map's full path and its file-name part.
  void setLastSaveName(const std::string& name);
  // Recomputes every tile number from sheetX, sheetY and the width of sheet
  // 0; does nothing while no sheet is loaded, or while the map is on its own
  // sheets. Negative numbers are kept.
  void tilesLoaded();

  // ---- The map's own sheets ----
  // A map read from TMX or TMJ whose tilesets are not the tiles folder's
  // sheets has them as its own sheets, one per tileset in file order, as the
  // file describes them (kept for writing the map back); empty for a map on
  // the tiles folder's sheets (a new map, a layout's map, our own export).
  const std::vector<formats::MapSheet>& mapSheets() const { return mapSheets_; }
  bool onOwnSheets() const { return !mapSheets_.empty(); }
  // Counts the changes of mapSheets(), for whoever loads their images.
  unsigned mapSheetsGeneration() const { return mapSheetsGeneration_; }
  // Puts the map on the tiles folder's sheets (Load Tiles, Reload Tiles):
  // its tiles then mean those sheets' tiles at their sheet positions.
  void useFolderSheets();
  // Whole tiles per row and per column of `sheet`'s grid, in which the
  // palette's selection and a tile's number are counted: its own for a map's
  // own sheet, sheet 0's for every sheet of the tiles folder; 0 for none.
  int sheetColumns(int sheet) const;
  int sheetRows(int sheet) const;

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
  void get_marquee(int* col1, int* row1, int* col2, int* row2) const;
  // Drops a floating clipboard into the map and ends the selection; with
  // onlyIfFloating and nothing floating, returns false and does nothing.
  bool anchor_marquee(bool onlyIfFloating);
  // Drops the floating clipboard and selects the map cells it covered.
  void marquee_float_to_selection();
  // Empties the selected cells (every layer or the current one).
  void delete_marquee(bool allLayers, bool pushUndo);
  // Copies the selection (`cut`: and empties it) into the clipboard.
  void copy_cut(bool cut, bool allLayers);
  // Floats the clipboard over the map with its top-left cell at the
  // selection's top-left cell, or at (col, row).
  void paste();
  void pasteAt(int col, int row);
  // A group of the group type over the selection's box (remove: removes the
  // first group with that box).
  void group_selection(bool remove);

  // ---- Fill and magic wand ----
  // The contiguous fill from (startCol, startRow) of the cells that show
  // tile N of sheet H turned by flip F (on `layer`, or by the visible layers).
  // The cells filled take `pattern`'s tile at their place, the pattern
  // repeating from the start cell.
  void fill(int startCol, int startRow, int layer, int N, int H, int F, bool visible, bool clear,
            const Brush& pattern);
  void fill_non_contiguous(int startCol, int startRow, int layer, int N, int H, int F, bool visible,
                           bool clear, const Brush& pattern);
  // One step of the contiguous wand at cell (col, row).
  void magic(int startCol, int startRow, int layer, int col, int row, int N, int H, int F,
             FloodRun& run, bool visible, bool subtract);
  void magic_non_contiguous(int startCol, int startRow, int layer, int N, int H, int F,
                            bool visible, bool subtract);

  // ---- Tools and pointer input ----
  // The pointer is over cell (col, row) (which may lie beyond the map); a
  // held button continues the stroke or drag its press started.
  void pointerMove(int col, int row, Modifiers mods);
  // The pointer left the map view.
  void pointerLeft();
  // A press of `button` (1 left, 2 right) at cell (col, row); col < 0: the
  // press was not on the map. A press with a painting tool takes one undo
  // snapshot and starts a stroke. A right press with the Pencil picks the
  // cell's topmost visible tile into the palette and starts a stamp drag.
  void pointerDown(int col, int row, int button, Modifiers mods);
  // The release of any button ends the stroke or drag; a stamp drag that
  // covers more than its press cell makes its rectangle the stamp, a shape
  // tool's drag paints its shape, as one undo step.
  void pointerUp();
  // Ends a shape drag without painting anything or taking an undo step;
  // false when no shape was being dragged.
  bool cancelShape();
  // The held modifiers changed while the pointer stood still: a shape drag
  // takes Shift's constraint on or off at once.
  void shapeModifiers(Modifiers mods);
  // The cells inside the map that the release of the shape drag would
  // paint, each with its tile and flip (none when no shape is being
  // dragged).
  std::vector<PreviewCell> shapePreview() const;
  // The sheet of the tile the last right-button pick took into the palette,
  // -1 when none was picked since the last call.
  int takePickedSheet() { return std::exchange(pickedSheet, -1); }
  // Applies the current tool at cell (col, row) (nothing outside the map) and
  // records the step while a macro is being recorded; `right`: the press was
  // made with the right button.
  void placeTile(int col, int row, bool right, Modifiers mods);
  // The brush is more than one cell (a stroke then stamps it cell by cell
  // of the pointer rather than tile by tile).
  bool brushIsBlock() const;
  // Stamps the whole brush with its top-left at cell (col, row), clipped to
  // the map.
  void do_big_pencil(int col, int row, Modifiers mods);
  // The one place where a tool changes cells. Cell (col, row) must be inside
  // the map and `layer` a layer of it; (selX, selY, selW, selH) is the
  // palette selection. Tiles outside the first sheet's grid, fully
  // transparent tiles and sheets without a table entry are never painted.
  // Shift makes Clear clear every layer; Alt makes Fill clear and Ctrl makes
  // it non-contiguous. The Pencil and Clone put the tile turned by `flip`;
  // the fill repeats `pattern` (null: the palette selection's block of the
  // current sheet, unturned).
  void use_tool(int useTool, int col, int row, int layer, int tile, int sheet, int selX, int selY,
                int selW, int selH, Modifiers mods, uint8_t flip = formats::TILE_FLIP_NONE,
                const Brush* pattern = nullptr);

  // ---- Structure edits ----
  // The largest map the structure edits make; files may hold larger ones.
  static constexpr int MAX_ROWS = 256;
  static constexpr int MAX_COLUMNS = 256;
  static constexpr int MAX_LAYERS = 16;
  // Insert an empty row, column or layer before index p, or after the last
  // one when p is negative. Each takes one undo snapshot, keeps the selection
  // counters, groups, visibility and the show-solids switches in step and
  // marks the map changed; at a limit it shows the limit message and changes
  // nothing, and a position beyond the count changes nothing.
  void insertRow(int row);
  void insertColumn(int column);
  void insertLayer(int layer);
  // Delete row, column or layer p. An index outside the map changes nothing;
  // the only row, column or layer is kept and a message says so. A group
  // whose last row or column goes is removed with it.
  void deleteRow(int row);
  void deleteColumn(int column);
  void deleteLayer(int layer);
  // Layer Before, Layer After and Layer Delete enabled or disabled as the
  // layer count allows.
  void layer_menu_items();

  // ---- Undo, redo and macros ----
  // Both histories keep the 32 newest snapshots.
  static constexpr size_t MAX_UNDO = 32;
  // Snapshot of the present state onto the undo history (emptying the redo
  // history first when `clearRedo`); enables Undo.
  void push_undo(bool clearRedo);
  // Snapshot of the present state onto the redo history; enables Redo.
  void push_redo();
  // Step back or forward one snapshot, the present state going to the other
  // history; the current tool stays. Nothing when the history is empty.
  void doUndo();
  void doRedo();
  // Copy, Copy All, Cut, Cut All, Delete, Delete All and Select None enabled
  // (a selection exists) or disabled.
  void selection_menu_items(bool enable);
  // Empty the undo history, the redo history or both, and disable their menu
  // items.
  void empty_undoes();
  void empty_redoes();
  void clear_undoes_redoes();
  // Starts a new, empty macro or stops recording (keeping its steps).
  void record();
  // Replays the macro with its origin at cell (col, row); steps that fall
  // outside the map or on a layer it does not have are skipped.
  void doMacro(int col, int row, Modifiers mods);

  // ---- Map files ----
  // The layout for a file name (by its name with file-name rules on, else by
  // the command-line layout), setting the layout's rules and, unless the
  // user fixed one, its tile size as a side effect.
  formats::Layout layoutForName(const std::string& name);
  // Reads `name` into the map; on failure the map is the empty new map and a
  // "Load Error" message was given. Does not set the map's names. With the
  // file-name rules, a file that begins with the wm2 signature is read as
  // wm2 whatever its name (formats::layoutForFile). A TMX or TMJ map
  // (".tmx", ".tmj", ".json") is read against the sheets of the
  // settings at the tile size the user fixed, else at its own (which becomes
  // the tile size); a refused one gives the "Load Error" message and leaves
  // the map, its names and its history as they were.
  bool load(const std::string& name);
  // The map came from a TMX or TMJ file and has not been saved since: it is
  // saved only through Save As, into one of the layouts.
  bool imported() const { return imported_; }
  // What the map was read from when it came from a TMX or TMJ file, kept so
  // that a save into that format writes everything else back as it was; null
  // for any other map.
  const std::shared_ptr<const tiled::ReadBack>& readBack() const { return readBack_; }
  // Resets the map and gives the "Load Error" message.
  void load_error(const std::string& heading, const std::string& text);
  enum class SaveOutcome { written, declined, failed };
  // Writes the map to `name`, which becomes its name; the layout follows
  // the name, except that a save to the map's own file (keepsLayoutFor)
  // keeps the map's layout and asks nothing. A save that does not write
  // (declined, or the file cannot be written, which gives the "Save Error"
  // message) leaves the map's names, layout and tile size as they were.
  SaveOutcome saveAs(const std::string& name);
  // Writes the map to `name`; formats::LAYOUT_NONE makes the layout follow
  // the name (or, for the map's own file, keeps it). The file on disk is
  // replaced only by a complete new file. Every save first drops a floating
  // selection where it lies, an edit that can be undone and that stays when
  // the file is then not written. False when the file was not written, also
  // when the user declined the warning about a change of layout; a layout
  // that followed the name is then put back with its rules, tile size and
  // show-solids switches.
  bool save(const std::string& name, formats::Layout type) {
    return saveTo(name, type) == SaveOutcome::written;
  }
  SaveOutcome saveTo(const std::string& name, formats::Layout type);

  // ---- Crash recovery ----
  // The map as it is now, for a recovery file: its rows are shared with the
  // map (one pointer per row), the rest is copied; a floating clipboard comes
  // along, to be dropped onto the snapshot's cells (recovery::settle). The
  // tile folder and the time are the caller's to fill in.
  recovery::Snapshot recoverySnapshot() const;
  // Replaces the map with a recovered one: its cells, groups, visibility,
  // layout (with its rules), tile size and file name, no history or
  // selection, and marked changed, as it has never been saved. Its layout
  // is the one its own file is saved in, whatever the command line says.
  void adoptRecovered(recovery::Recovered& from);
  // True when a save to `name` keeps the map's layout: `name` is the file
  // the map was read from, last written to or recovered for (by its name or
  // another path to the same file). A map read with the layout its file's
  // contents gave, or recovered in an editor started with other layout
  // options, is so saved back as it was, without the layout warning; Save
  // As to another name lets the name choose again.
  bool keepsLayoutFor(const std::string& name) const;

 private:
  friend struct DocumentTestAccess;
  // What both constructors do once the settings are in place.
  void start(DocumentListener* listener);
  class GridSink;  // how a map file's reader fills the grid
  // Reads the TMX or TMJ file `name` into `map` and its tile size, or gives
  // the "Load Error" message; the document is not touched.
  bool importText(const std::string& name, tiled::Format format, formats::MapData& map,
                  std::vector<formats::MapSheet>& sheets, int& tileSize, tiled::ReadBack& readBack);
  // What every load that put a map in place does last: a fresh selection and
  // history, the file in the recent list, layer 0 current.
  bool loaded(const std::string& name, bool imported);

  // Takes on the settings a layout choice brings (unless it brings none).
  formats::Layout applyLayoutChoice(const formats::LayoutChoice& choice);
  // Tells the listener when the tile size is no longer `before`.
  void tileSizeChangedFrom(int before);
  void menu(DocumentMenuItem item, bool enabled) { listener_->menuItemChanged(item, enabled); }
  void selectAllMenu(bool enabled) { menu(DocumentMenuItem::selectAll, enabled); }
  void layersChanged() { listener_->layersChanged(numLayers, currentLayer); }
  void cellChanged(int col, int row, int layer) {
    listener_->cellsChanged(CellRect{col, row, 1, 1}, layer);
  }
  void everythingChanged() { listener_->cellsChanged(CellRect{0, 0, getWidth(), getHeight()}, -1); }
  formats::CodecContext codecContext() const;
  // Every edit of the map ends here.
  void markChanged() {
    changed = true;
    revision_++;
  }

  // Record (col, row, layer) for writing (unshares its row); for immediate
  // use.
  Tile& editTile(int col, int row, int layer) {
    return cells.editRow((size_t)row)[(size_t)col][(size_t)layer];
  }
  // Sets the tile fields of a record, its flip included (a tile from the
  // palette is unturned), leaving its solid and flags; writes only when
  // something differs.
  void putTile(int col, int row, int layer, int number, int sheet, int sheetX, int sheetY,
               uint8_t flip = formats::TILE_FLIP_NONE);
  void recordStep(int col, int row, int layer, int tile, int sheet, int stepTool, int selX,
                  int selY, int selW, int selH, uint8_t flip = formats::TILE_FLIP_NONE,
                  std::shared_ptr<const Brush> pattern = nullptr);
  // The record a right-button pick takes from cell (col, row): the topmost
  // visible layer's tile; null when no layer shows one.
  const Tile* topmostVisible(int col, int row) const;
  bool insideMap(int col, int row) const {
    return col >= 0 && row >= 0 && col < getWidth() && row < getHeight();
  }
  // Tile (tx, ty) of `sheet` can be painted: it has an entry in the table of
  // fully transparent tiles and is not transparent.
  bool paintable(int tx, int ty, int sheet) const {
    return settings_->blank.paintable(tx, ty, sheet);
  }
  // Fill and wand helpers: the layer a cell is compared on (-1: none), and
  // whether the cell matches the target (N, H, F): tile N of sheet H turned by
  // flip F, a turned tile being another tile.
  int referenceLayer(int col, int row, int layer, int N, bool visible) const;
  bool floodMatches(int col, int row, int layer, int N, int H, int F, bool visible) const;
  // Where a press starts a fill or wand: the layer of the target tile.
  int targetLayer(int col, int row, bool visible) const;
  // The tiles of `pattern` laid as a fill repeats it, for each of its
  // offsets, in run.pattern (and its size in run.patternWidth x
  // run.patternHeight).
  void buildPattern(FloodRun& run, const Brush& pattern) const;
  // The tile of run's pattern that the block laid from (startCol, startRow)
  // puts at (col, row), or null when that tile may not be painted.
  const Tile* patternTile(const FloodRun& run, int col, int row, int startCol, int startRow) const;
  // Writes that tile into (col, row) of `layer`; false, writing nothing,
  // when there is none.
  bool putPatternTile(const FloodRun& run, int col, int row, int layer, int startCol, int startRow);
  // Selects or deselects one cell inside the map and keeps the counters in
  // step, without menu requests; true when it changed the cell.
  bool setMark(int col, int row, bool on);
  // Menu requests that follow the selection as it now is (after a run of
  // setMark calls).
  void selectionMenus();
  // Select All follows whether every cell is selected; the clipboard items
  // follow whether any is.
  void followSelection();
  // Row `row` of the map is exactly what an all-layers copy of it would hold.
  bool copiesAsItIs(int row) const;
  // No cell selected, counters sized to the map, empty bounding box.
  void resetSelection();
  // Bounding box from the per-row and per-column counters.
  void boundsFromCounters();
  // One cell of a stroke of a tool that works cell by cell (Pencil with one
  // tile, Clear, Solids, Clone, Layer Mover): Clone first moves the palette
  // by the cell's offset from the press; nothing outside the map.
  void strokeCell(int col, int row, Modifiers mods);
  void marqueePress(int col, int row, Modifiers mods);
  void wandPress(int col, int row, bool wandRight, Modifiers mods);
  void marqueeDrag(Modifiers mods);
  // The shape tools: a press (button 1 starts a drag, button 2 cancels one),
  // a move of the drag's far corner, and the release that paints.
  void shapePress(int col, int row, int button, Modifiers mods);
  void shapeDrag(int col, int row, Modifiers mods);
  void shapeRelease();
  // The cells of the dragged shape inside the map.
  std::vector<shapes::Cell> shapeCells() const;
  // The press's whole fill at cell (col, row).
  void runFill(int fillTool, int col, int row, int layer, const Brush& pattern, Modifiers mods);
  void structureError(const std::string& text);
  // The clipboard floats with its top-left cell at (col, row).
  void floatClipboard(int col, int row);
  // The floating clipboard as it would be dropped now.
  FloatingDrop floatingDrop() const;
  Snapshot takeSnapshot();
  void restoreSnapshot(Snapshot& from);

  DocumentSettings ownSettings_;  // the first constructor's
  DocumentSettings* settings_ = &ownSettings_;
  int tileSize_;
  bool oneSolidsLayer_ = true;
  bool canAddAndDeleteLayers_ = true;
  DocumentListener silent_;
  DocumentListener* listener_ = &silent_;
  PaletteSelection palette_;
  std::vector<bool> drawSolids_;

  int32_t numLayers = 0;
  bool buttonHeld = false;
  int32_t currentLayer = 0;
  int32_t currentTile = -1;
  int32_t currentSheet = -1;
  Grid cells;
  std::string lastSaveName;
  std::string operatingFilename;
  bool imported_ = false;
  std::vector<formats::MapSheet> mapSheets_;
  std::shared_ptr<const tiled::ReadBack> readBack_;
  std::string readBackFile_;  // the file readBack_ was read from
  // Writes the map into `name` as its TMX or TMJ source with the edits
  // (saveTo for a name of those formats).
  SaveOutcome saveBack(const std::string& name, tiled::Format format);
  unsigned mapSheetsGeneration_ = 0;
  void setMapSheets(std::vector<formats::MapSheet> sheets);
  // The file that holds the map in level_type's layout: the one it was read
  // from, last written to or recovered for; "" for none (a new map, a map
  // read from TMX or TMJ).
  std::string layoutFile_;
  // The names before saveAs set new ones, put back when it does not write.
  std::string previousSaveName;
  std::string previousOperatingFilename;

  int hoverX = -1, hoverY = -1;
  int tool = 0;
  bool recording = false;
  int macroOriginX = -1, macroOriginY = -1;
  std::vector<MacroStep> macro;
  int cloneAnchorX = -1, cloneAnchorY = -1;
  int clonePaletteX = 0, clonePaletteY = 0;

  int moverSourceLayer = 0;
  int moverDestLayer = -1;
  std::vector<std::pair<int, int>> movedCells;  // (col, row)

  // One per layer: its name, visibility and opacity. Showing or hiding a
  // layer is not an edit; the rest changes only with the map's layers.
  std::vector<formats::LayerInfo> layerInfo_;

  Marquee marquee;                   // the selection and the clipboard
  std::deque<Snapshot> undoHistory;  // newest at the back
  std::deque<Snapshot> redoHistory;

  int lastSolidX = -1, lastSolidY = -1;

  bool changed = false;
  uint64_t revision_ = 0;
  std::vector<Group> groups;
  int32_t group_type = 0;

  int bigPencilX = -1, bigPencilY = -1;
  // The pointer's last cell in a stroke of strokeCell's tools (it may lie
  // beyond the map); -1, -1 when the stroke has none, such as after the
  // pointer left the map view.
  int strokeCol = -1, strokeRow = -1;
  int pickedSheet = -1;
  // A shape drag: from the pressed cell to the far corner (Shift applied),
  // and the pointer's cell.
  bool shapeDragging = false;
  shapes::Cell shapeFrom{0, 0}, shapeTo{0, 0}, shapePointer{0, 0};

  // The brush's turns since the palette's pick or the stamp (flip bits, as
  // they turn one tile), and the stamp.
  uint8_t brushTurn_ = formats::TILE_FLIP_NONE;
  bool hasStamp_ = false;
  Brush stamp_;
  // A right-button drag with the Pencil: its press cell and the pointer's.
  bool stampDragging_ = false;
  int stampFromCol = 0, stampFromRow = 0, stampToCol = 0, stampToRow = 0;

  formats::Layout level_type = formats::LAYOUT_NONE;

  bool rightButton = false;
};
