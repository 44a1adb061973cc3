// The map view: the widget that shows the map document (src/document) and
// turns the pointer and keys into its operations. It draws itself through its
// painter (view/map_painter.h) when its scroll pane draws it. It owns the
// document, which reads the settings the shell keeps in the ViewContext and
// the palette's selection as the palette tells it, and turns what the
// document tells into the layer drop-down, menu requests, message boxes, the
// palette's selection and the scroll pane's size.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/map_document.h"
#include "ui/loom/handles.h"
#include "ui/widgets/A_Canvas.h"
#include "view/map_painter.h"
#include "view/outline.h"
#include "view/view_context.h"

class A_Tileselector;
namespace key_bindings {
struct Invocation;
}

class A_Leveleditor : public A_Canvas, private DocumentListener {
 public:
  using Tile = MapDocument::Tile;
  using Group = MapDocument::Group;
  using MacroStep = MapDocument::MacroStep;
  using Cell = MapDocument::Cell;
  using Row = MapDocument::Row;
  using Grid = MapDocument::Grid;
  using Marquee = MapDocument::Marquee;
  using Snapshot = MapDocument::Snapshot;
  using FloodRun = MapDocument::FloodRun;

  static constexpr int MAX_ROWS = MapDocument::MAX_ROWS;
  static constexpr int MAX_COLUMNS = MapDocument::MAX_COLUMNS;
  static constexpr int MAX_LAYERS = MapDocument::MAX_LAYERS;
  static constexpr size_t MAX_UNDO = MapDocument::MAX_UNDO;

  // Keeps `context` and `selector` (not owned; both must outlive it), makes
  // its document context.document for its lifetime and starts with
  // new_level(newMapSize, newMapSize) of context.documentSettings.
  A_Leveleditor(ViewContext& context, int layers, A_Tileselector* selector);
  ~A_Leveleditor() override;

  // The document shown.
  MapDocument& document() { return doc_; }
  const MapDocument& document() const { return doc_; }

  // ---- The map (see MapDocument) ----
  void new_level(int cols, int rows);
  void size(int cols, int rows) {
    edit([&](MapDocument& d) { d.size(cols, rows); });
  }
  Row createRow(int cols) { return doc_.createRow(cols); }
  Cell createEmptyCell() { return doc_.createEmptyCell(); }
  bool getTile(int col, int row, int layer, int* number, int* sheet, bool* solid, bool* moved) {
    return doc_.getTile(col, row, layer, number, sheet, solid, moved);
  }
  const Tile& at(int col, int row, int layer) const { return doc_.at(col, row, layer); }
  const Grid& grid() const { return doc_.grid(); }
  // Columns and rows of the map (these hide the widget's pixel size, which
  // is LOOMWidget::getWidth() and getHeight()).
  int getWidth() { return doc_.getWidth(); }
  int getHeight() { return doc_.getHeight(); }
  int getLayers() { return doc_.getNumLayers(); }
  int getNumLayers() { return doc_.getNumLayers(); }
  int getLayer() { return doc_.getCurrentLayer(); }
  int getCurrentLayer() { return doc_.getCurrentLayer(); }
  std::vector<Group>& getGroups() { return doc_.getGroups(); }
  bool isVisible(int layer) { return doc_.isVisible(layer); }
  bool getChanged() { return doc_.getChanged(); }
  formats::Layout get_level_type() { return doc_.layout(); }
  bool solids_per_layer() const { return doc_.solids_per_layer(); }
  std::string getLastSaveName() { return doc_.getLastSaveName(); }
  std::string getOperatingFilename() { return doc_.getOperatingFilename(); }
  int getToolNum() { return doc_.getToolNum(); }
  // The current tool's name ("Pencil" ... "Magic Wand"), "?" for any other
  // value.
  std::string getTool();
  bool is_marquee_marked() { return doc_.is_marquee_marked(); }
  bool is_marquee_floating() { return doc_.is_marquee_floating(); }
  // The map cell (column, row) under the floating clipboard's top-left cell;
  // either pointer may be null.
  void get_marquee_float_xy(int* col, int* row) {
    if (col) *col = doc_.floatCol();
    if (row) *row = doc_.floatRow();
  }
  // One outline segment ((x1, y1), (x2, y2)) in map content pixels.
  using Segment = OutlineSegment;
  // The outline of the selected cells, or of the floating clipboard, for the
  // renderer. The screen and offset arguments do not change the result.
  std::vector<Segment> get_marked_bounds(int screenX, int screenY, int offsetX, int offsetY);
  std::vector<Segment> get_floating_bounds(int screenX, int screenY, int offsetX, int offsetY);
  bool getRecording() { return doc_.getRecording(); }

  // ---- Selection and clipboard ----
  bool isSelected(int col, int row) const { return doc_.isSelected(col, row); }
  int getMarkedCount() const { return doc_.getMarkedCount(); }
  void sel(int col, int row) {
    edit([&](MapDocument& d) { d.sel(col, row); });
  }
  void unsel(int col, int row) {
    edit([&](MapDocument& d) { d.unsel(col, row); });
  }
  void selectNone() {
    edit([&](MapDocument& d) { d.selectNone(); });
  }
  void selectAll() {
    edit([&](MapDocument& d) { d.selectAll(); });
  }
  void invertSelection() {
    edit([&](MapDocument& d) { d.invertSelection(); });
  }
  void unmark(std::pair<int, int> cell) {
    edit([&](MapDocument& d) { d.unmark(cell); });
  }
  void add_sub_magic(std::pair<int, int> cell, bool subtract) {
    edit([&](MapDocument& d) { d.add_sub_magic(cell, subtract); });
  }
  void get_marquee(int* col1, int* row1, int* col2, int* row2) {
    doc_.get_marquee(col1, row1, col2, row2);
  }
  bool anchor_marquee(bool onlyIfFloating) {
    return edit([&](MapDocument& d) { return d.anchor_marquee(onlyIfFloating); });
  }
  void marquee_float_to_selection() {
    edit([&](MapDocument& d) { d.marquee_float_to_selection(); });
  }
  void delete_marquee(bool allLayers, bool pushUndo) {
    edit([&](MapDocument& d) { d.delete_marquee(allLayers, pushUndo); });
  }
  // Copies the selection (ALLEGRO_KEY_X: and cuts it) into the clipboard.
  void copy_cut(int key, bool allLayers);
  // Floats the clipboard over the map: where the selection was when the view
  // has not scrolled since it was made, else in the middle of the view.
  void paste();
  void group_selection(bool remove) {
    edit([&](MapDocument& d) { d.group_selection(remove); });
  }

  void setLayer(int layer) {
    edit([&](MapDocument& d) { d.setLayer(layer); });
  }
  void setTile(int number) { doc_.setTile(number); }
  void setSheet(int sheet) { doc_.setSheet(sheet); }
  void set_group_type(int type) { doc_.set_group_type(type); }
  int get_group_type() { return doc_.get_group_type(); }
  void setMoverDestLayer(int layer) { doc_.setMoverDestLayer(layer); }
  void toggleLayerVisibility(int layer) { doc_.toggleLayerVisibility(layer); }
  // Names the map after the file it was read from or saved to; a map read
  // from TMX or TMJ is named without the file's extension.
  void setLastSaveName(const std::string& name);

  // ---- Map files ----
  // The layout for a file name (by its name with file-name rules on, else by
  // the command line), setting the layout's rules and tile size as a side
  // effect.
  formats::Layout get_level_type(const std::string& name) {
    return edit([&](MapDocument& d) { return d.layoutForName(name); });
  }
  // Shows the open ("Load Area") or save ("Save Area") chooser; "" when
  // nothing was chosen.
  std::string getLoadSavePath(bool load);
  // File > Open: chooser, then load(path). False only when nothing was chosen.
  bool load();
  // Reads `name` into the map; on failure the map is the empty 20 x 20 map
  // and a "Load Error" box was shown. Does not set the map's names.
  bool load(const std::string& name) {
    return edit([&](MapDocument& d) { return d.load(name); });
  }
  void load_error(const std::string& heading, const std::string& text) {
    edit([&](MapDocument& d) { d.load_error(heading, text); });
  }
  // File > Save (false) and Save As (true); true when the file was written.
  bool save(bool saveAs);
  // Writes the map to `name` (see MapDocument::save).
  bool save(const std::string& name, formats::Layout type) {
    return edit([&](MapDocument& d) { return d.save(name, type); });
  }
  void adoptRecovered(recovery::Recovered& from) {
    edit([&](MapDocument& d) { d.adoptRecovered(from); });
  }
  void tilesLoaded() {
    edit([&](MapDocument& d) { d.tilesLoaded(); });
  }
  // Gives the enclosing scroll pane, if any, the map's size in display pixels.
  void resizeScrollpane();
  // Called whenever a load or a save has changed the context's tileSize (a
  // declined save that restores it does not count), once the map to show is
  // in place and before anything is written, and again when a save that
  // could not write its file puts the old tile size back; the shell rebuilds
  // what derives from the tile size there. Null: nothing is called.
  void setTileSizeListener(std::function<void()> listener) {
    tileSizeListener = std::move(listener);
  }

  // ---- Drawing ----
  // Draws the map into `area` (see MapPainter::paint).
  void paint(const CanvasArea& area) override { painter_.paint(doc_, ctx_, area); }
  // What draws the map: its markers, its backgrounds switch, its chunk cache.
  MapPainter& painter() { return painter_; }

  // ---- Tools and pointer input ----
  // Pointer handlers: positions relative to the map's top-left corner
  // (-1, -1: the event happened elsewhere); the display position is unused.
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseDown(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;
  // The same with the pointer's cell and the held modifiers as values.
  void pointerMove(int col, int row, Modifiers mods);
  void pointerLeft();
  void pointerDown(int col, int row, int button, Modifiers mods);
  void pointerUp();
  int takePickedSheet() { return doc_.takePickedSheet(); }
  // The map view's keys: the binding of the key and its modifiers
  // (view/key_bindings.h) runs its command.
  void keyDown(const loom::KeyEvent& e) override;
  // Runs a map-view command (key_bindings::actsOnMapView): the keys, the tool
  // bar and the menu bar all run theirs here.
  void runCommand(const key_bindings::Invocation& run);
  void placeTile(int col, int row, bool right) {
    edit([&](MapDocument& d) { d.placeTile(col, row, right, heldModifiers()); });
  }
  void do_big_pencil(int col, int row) {
    edit([&](MapDocument& d) { d.do_big_pencil(col, row, heldModifiers()); });
  }
  void use_tool(int useTool, int col, int row, int layer, int tile, int sheet, int selX, int selY,
                int selW, int selH) {
    edit([&](MapDocument& d) {
      d.use_tool(useTool, col, row, layer, tile, sheet, selX, selY, selW, selH, heldModifiers());
    });
  }

  // ---- Structure edits ----
  void insertRow(int row) {
    edit([&](MapDocument& d) { d.insertRow(row); });
  }
  void insertColumn(int column) {
    edit([&](MapDocument& d) { d.insertColumn(column); });
  }
  void insertLayer(int layer) {
    edit([&](MapDocument& d) { d.insertLayer(layer); });
  }
  void deleteRow(int row) {
    edit([&](MapDocument& d) { d.deleteRow(row); });
  }
  void deleteColumn(int column) {
    edit([&](MapDocument& d) { d.deleteColumn(column); });
  }
  void deleteLayer(int layer) {
    edit([&](MapDocument& d) { d.deleteLayer(layer); });
  }
  void layer_menu_items() {
    edit([&](MapDocument& d) { d.layer_menu_items(); });
  }

  // ---- Undo, redo and macros ----
  void push_undo(bool clearRedo) {
    edit([&](MapDocument& d) { d.push_undo(clearRedo); });
  }
  void push_redo() {
    edit([&](MapDocument& d) { d.push_redo(); });
  }
  void doUndo() {
    edit([&](MapDocument& d) { d.doUndo(); });
  }
  void doRedo() {
    edit([&](MapDocument& d) { d.doRedo(); });
  }
  void empty_undoes() {
    edit([&](MapDocument& d) { d.empty_undoes(); });
  }
  void empty_redoes() {
    edit([&](MapDocument& d) { d.empty_redoes(); });
  }
  void clear_undoes_redoes() {
    edit([&](MapDocument& d) { d.clear_undoes_redoes(); });
  }
  void record() { doc_.record(); }
  void doMacro(int col, int row) {
    edit([&](MapDocument& d) { d.doMacro(col, row, heldModifiers()); });
  }

 private:
  // The modifiers held with the last pointer or key event the view was given
  // (what a direct call such as placeTile or doMacro acts with).
  Modifiers heldModifiers() const { return held_; }
  // Takes the modifiers of an event the view was given.
  void noteModifiers(loom::Modifiers mods) {
    held_ = Modifiers{mods.shift(), mods.ctrl(), mods.alt()};
  }
  // The cell under a position relative to the map: two truncating divisions.
  int cellOf(int rel) const;
  // The edge of one cell on the screen in pixels.
  float cellPixels() const { return (float)(doc_.tileSize() * ctx_.scale); }
  bool insideMap(int col, int row) {
    return col >= 0 && row >= 0 && col < getWidth() && row < getHeight();
  }
  // The row, column and layer commands at the hovered cell or the current
  // layer; true when `run` is one of them (done or not).
  bool runStructureCommand(const key_bindings::Invocation& run);

  // Runs one document operation (one place for every operation the view
  // asks of its document).
  template <typename Op>
  auto edit(Op op) -> decltype(op(std::declval<MapDocument&>())) {
    return op(doc_);
  }

  // What the document tells.
  void cellsChanged(const CellRect& rect, int layer) override;
  void mapResized() override { resizeScrollpane(); }
  void layersChanged(int count, int current) override;
  void menuItemChanged(DocumentMenuItem item, bool enabled) override;
  void message(const std::string& title, const std::string& heading,
               const std::string& text) override;
  bool confirm(const std::string& title, const std::string& heading,
               const std::string& text) override;
  void tileSizeChanged(int tileSize) override;
  void fileUsed(const std::string& path) override;
  void mapReset() override;
  void paletteChanged(const PaletteSelection& selection) override;
  void selectionStarted() override;

  // The enclosing scroll pane's offsets in display pixels; 0, 0 without one.
  void scrollOffsets(float* offX, float* offY);

  ViewContext& ctx_;
  MapDocument doc_;
  Modifiers held_;               // see heldModifiers()
  A_Tileselector* tileSelector;  // not owned
  std::function<void()> tileSizeListener;
  loom::PathPtr loadSavePath;  // the folder the file choosers start in
  // The scroll pane's offsets when the selection was started.
  float selectionScrollX = 0, selectionScrollY = 0;
  MapPainter painter_;
};
