#include "view/A_Leveleditor.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include "document/tool.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Tileselector.h"
#include "view/sheets.h"
#include "view/shell_services.h"

A_Leveleditor::A_Leveleditor(ViewContext& context, int, A_Tileselector* selector)
    : ctx_(context), doc_(&context.documentSettings, nullptr), tileSelector(selector) {
  doc_.setListener(this);
  ctx_.document = &doc_;
  new_level(ctx_.documentSettings.newMapSize, ctx_.documentSettings.newMapSize);
  if (tileSelector) {
    // The palette tells its selection, which the tools paint with, when it
    // changes.
    tileSelector->setSelectionListener(
        [this](const PaletteSelection& selection) { doc_.setPaletteSelection(selection); });
    PaletteSelection now;
    tileSelector->getSelected(&now.x, &now.y, &now.w, &now.h);
    doc_.setPaletteSelection(now);
  }
}

A_Leveleditor::~A_Leveleditor() {
  if (tileSelector) tileSelector->setSelectionListener(nullptr);
  if (ctx_.document == &doc_) ctx_.document = nullptr;
}

void A_Leveleditor::new_level(int cols, int rows) {
  edit([&](MapDocument& d) { d.new_level(cols, rows); });
}

std::string A_Leveleditor::getTool() { return tool_name(doc_.getToolNum()); }

int A_Leveleditor::cellOf(int rel) const {
  if (doc_.tileSize() < 1 || ctx_.scale < 1) return -1;
  return rel / doc_.tileSize() / ctx_.scale;
}

// ---- Pointer input ----

void A_Leveleditor::mouseMove(const loom::MouseEvent& e) {
  noteModifiers(e.modifiers);
  if (e.relX < 0) {
    pointerLeft();
    return;
  }
  pointerMove(cellOf(e.relX), cellOf(e.relY), heldModifiers());
}

void A_Leveleditor::mouseDown(const loom::MouseEvent& e) {
  noteModifiers(e.modifiers);
  const bool off = e.relX < 0;
  pointerDown(off ? -1 : cellOf(e.relX), off ? -1 : cellOf(e.relY), e.button, heldModifiers());
}

void A_Leveleditor::mouseUp(const loom::MouseEvent& e) {
  noteModifiers(e.modifiers);
  pointerUp();
}

void A_Leveleditor::pointerMove(int col, int row, Modifiers mods) {
  edit([&](MapDocument& d) { d.pointerMove(col, row, mods); });
}

void A_Leveleditor::pointerLeft() { doc_.pointerLeft(); }

void A_Leveleditor::pointerDown(int col, int row, int button, Modifiers mods) {
  edit([&](MapDocument& d) { d.pointerDown(col, row, button, mods); });
}

void A_Leveleditor::pointerUp() {
  edit([&](MapDocument& d) { d.pointerUp(); });
}

// ---- Selection and clipboard ----

void A_Leveleditor::copy_cut(int key, bool allLayers) {
  edit([&](MapDocument& d) { d.copy_cut(key == ALLEGRO_KEY_X, allLayers); });
}

void A_Leveleditor::paste() {
  float offX, offY;
  scrollOffsets(&offX, &offY);
  if (offX == selectionScrollX && offY == selectionScrollY) {
    edit([&](MapDocument& d) { d.paste(); });
    return;
  }
  // The view scrolled since the selection was made: the clipboard floats in
  // the middle of what the view shows.
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  const int S = doc_.tileSize() * ctx_.scale;
  const MapDocument::Grid& clip = doc_.clipboard();
  const int rows = (int)clip.size();
  const int columns = rows ? (int)clip[0].size() : 0;
  const int paneW = pane ? pane->getWidth() : 0, paneH = pane ? pane->getHeight() : 0;
  const int px = (int)offX + paneW / 2 - (columns * S) / 2;
  const int py = (int)offY + paneH / 2 - (rows * S) / 2;
  const int col = S > 0 ? px / doc_.tileSize() / ctx_.scale : 0;
  const int row = S > 0 ? py / doc_.tileSize() / ctx_.scale : 0;
  edit([&](MapDocument& d) { d.pasteAt(col, row); });
}

void A_Leveleditor::scrollOffsets(float* offX, float* offY) {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  *offX = pane ? (float)pane->getOffsetX() : 0.0f;
  *offY = pane ? (float)pane->getOffsetY() : 0.0f;
}

// ---- Map files ----

std::string A_Leveleditor::getLoadSavePath(bool load) {
  const std::string start = loadSavePath ? al_path_cstr(loadSavePath.get(), '/') : "";
  const std::vector<std::string> chosen =
      dialogs::choose_files(start, load ? "Load Area" : "Save Area", "*.*",
                            load ? ALLEGRO_FILECHOOSER_FILE_MUST_EXIST : ALLEGRO_FILECHOOSER_SAVE);
  if (chosen.size() != 1) return "";
  const loom::PathPtr path(al_create_path(chosen[0].c_str()));
  if (!path) return "";
  loadSavePath.reset(al_clone_path(path.get()));
  al_set_path_filename(loadSavePath.get(), nullptr);
  return al_path_cstr(path.get(), ALLEGRO_NATIVE_PATH_SEP);
}

bool A_Leveleditor::load() {
  const std::string path = getLoadSavePath(true);
  if (path.empty()) return false;
  // Named only once it is read: a refused TMX or TMJ file keeps the map and
  // its name as they were.
  if (load(path)) setLastSaveName(path);
  return true;
}

void A_Leveleditor::setLastSaveName(const std::string& name) {
  if (!doc_.imported()) {
    doc_.setLastSaveName(name);
    return;
  }
  // A map read from TMX or TMJ keeps its folder and stem; its first save
  // chooses one of the layouts.
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  doc_.setLastSaveName(hasExtension ? name.substr(0, dot) : name);
}

bool A_Leveleditor::save(bool saveAs) {
  std::string name;
  if (!saveAs && !doc_.imported() && !doc_.getLastSaveName().empty()) {
    name = doc_.getLastSaveName();
  } else {
    // The chooser starts at the map's name, so a map read from TMX or TMJ
    // is offered its own folder and stem.
    if (doc_.imported() && !doc_.getLastSaveName().empty())
      loadSavePath.reset(al_create_path(doc_.getLastSaveName().c_str()));
    name = getLoadSavePath(false);
    if (name.empty()) return false;
  }
  return edit([&](MapDocument& d) { return d.saveAs(name); }) == MapDocument::SaveOutcome::written;
}

void A_Leveleditor::resizeScrollpane() {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  if (!pane) return;
  int span = doc_.tileSize() * ctx_.scale;
  pane->setScrollSize(getWidth() * span, getHeight() * span);
}

// ---- What the document tells ----

void A_Leveleditor::layersChanged(int count, int current) {
  if (!ctx_.layerCombo) return;
  ctx_.layerCombo->setNumItems(count);
  ctx_.layerCombo->setSelected(current);
}

void A_Leveleditor::menuItemChanged(DocumentMenuItem item, bool enabled) {
  if (ctx_.shellServices.menuItemChanged) ctx_.shellServices.menuItemChanged(item, enabled);
}

void A_Leveleditor::message(const std::string& title, const std::string& heading,
                            const std::string& text) {
  dialogs::message_box(title, heading, text, 0);
}

bool A_Leveleditor::confirm(const std::string& title, const std::string& heading,
                            const std::string& text) {
  return dialogs::message_box(title, heading, text, ALLEGRO_MESSAGEBOX_YES_NO) == 1;
}

void A_Leveleditor::tileSizeChanged(int) {
  if (tileSizeListener) tileSizeListener();
}

void A_Leveleditor::fileUsed(const std::string& path) {
  if (ctx_.shellServices.addToRecent) ctx_.shellServices.addToRecent(path);
}

void A_Leveleditor::mapReset() {
  loadSavePath.reset(al_create_path(nullptr));
  painter_.tileCache().invalidateAll();
}

void A_Leveleditor::cellsChanged(const CellRect& rect, int) {
  painter_.tileCache().cellsChanged(rect);
}

void A_Leveleditor::paletteChanged(const PaletteSelection& selection) {
  if (tileSelector) tileSelector->setSelected(selection.x, selection.y, selection.w, selection.h);
}

void A_Leveleditor::selectionStarted() { scrollOffsets(&selectionScrollX, &selectionScrollY); }

// ---- Outline ----

std::vector<A_Leveleditor::Segment> A_Leveleditor::get_marked_bounds(int, int, int, int) {
  return marked_outline(doc_, cellPixels());
}

std::vector<A_Leveleditor::Segment> A_Leveleditor::get_floating_bounds(int, int, int, int) {
  return floating_outline(doc_, cellPixels());
}
