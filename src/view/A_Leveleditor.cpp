/*
 * Pointer positions become map cells here and go to the document, whose answers come back through
 * the DocumentListener overrides and are passed on to the palette, layer drop-down, scroll pane,
 * dialogs and shell. Edits reach the painter only as invalidated cache areas. The scroll offsets
 * stored when a selection starts decide later where a paste lands. Shell services and the palette
 * are optional, so each is tested before use.
 */
#include "view/A_Leveleditor.h"

#include <allegro5/allegro_native_dialog.h>

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Tileselector.h"
#include "view/brush_preview.h"
#include "view/sheets.h"
#include "view/shell_services.h"

namespace {

// The swatch's largest side in pixels.
constexpr int SWATCH_BOX = 96;

}  // namespace

A_Leveleditor::A_Leveleditor(ViewContext& context, A_Tileselector* selector)
    : ctx_(context), doc_(&context.documentSettings, nullptr), tileSelector(selector) {
  doc_.setListener(this);
  // The listener and the context pointer are set before the first map is made, so whatever
  // new_level reports finds both in place.
  ctx_.document = &doc_;
  doc_.new_level(ctx_.documentSettings.newMapSize, ctx_.documentSettings.newMapSize);
  if (tileSelector) {
    // The palette tells its selection, which the tools paint with, when it
    // changes; a pick there also returns to the palette's brush. What the
    // palette shows because the document moved it is not a pick.
    tileSelector->setSelectionListener([this](const PaletteSelection& selection) {
      if (!echoingPalette_) doc_.setPaletteSelection(selection);
    });
    // The listener hears only later changes, so the selection the palette already has is handed
    // over once.
    PaletteSelection now;
    tileSelector->getSelected(&now.x, &now.y, &now.w, &now.h);
    doc_.setPaletteSelection(now);
    // The swatch sits in the palette's visible top-right corner.
    tileSelector->setOverlay([this](const CanvasArea& a) {
      if (a.viewWidth <= 0 || a.viewHeight <= 0 || ctx_.tileSheets.empty()) return;
      draw_brush_swatch(doc_.brush(), ctx_.tileSheets, ctx_.tileSize(), ctx_.scale,
                        a.screenX + a.viewWidth, a.screenY, SWATCH_BOX,
                        doc_.onOwnSheets() ? &doc_.mapSheets() : nullptr);
    });
  }
}

// Both callbacks capture this view and the palette outlives it, so they must be removed here.
A_Leveleditor::~A_Leveleditor() {
  if (tileSelector) {
    tileSelector->setSelectionListener(nullptr);
    tileSelector->setOverlay(nullptr);
  }
  // The context may point to another document by now; only this view's own is cleared.
  if (ctx_.document == &doc_) ctx_.document = nullptr;
}

// With tile size 16 and scale 2, position 70 gives 70 / 16 = 4, then 4 / 2 = cell 2. Truncation
// would turn -1 into cell 0, so the pointer handlers test relX first. A tile size or scale below 1
// gives -1 instead of dividing by zero.
int A_Leveleditor::cellOf(int rel) const {
  if (doc_.tileSize() < 1 || ctx_.scale < 1) return -1;
  return rel / doc_.tileSize() / ctx_.scale;
}

// ---- Pointer input ----

void A_Leveleditor::mouseMove(const loom::MouseEvent& e) {
  if (e.relX < 0) {
    doc_.pointerLeft();
    return;
  }
  doc_.pointerMove(cellOf(e.relX), cellOf(e.relY), e.modifiers);
}

void A_Leveleditor::mouseDown(const loom::MouseEvent& e) {
  // A press off the map is still passed on, as cell -1, -1.
  const bool off = e.relX < 0;
  doc_.pointerDown(off ? -1 : cellOf(e.relX), off ? -1 : cellOf(e.relY), e.button, e.modifiers);
}

void A_Leveleditor::mouseUp(const loom::MouseEvent&) { doc_.pointerUp(); }

// ---- Selection and clipboard ----

void A_Leveleditor::paste() {
  float offX, offY;
  scrollOffsets(&offX, &offY);
  // Exact float comparison works because both pairs come unchanged from scrollOffsets.
  if (offX == selectionScrollX && offY == selectionScrollY) {
    doc_.paste();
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
  // With offset 320, pane width 640 and four columns of 32 pixels, px is 320 + 320 - 64 = 576,
  // which is column 18 at tile size 16 and scale 2.
  const int px = (int)offX + paneW / 2 - (columns * S) / 2;
  const int py = (int)offY + paneH / 2 - (rows * S) / 2;
  const int col = S > 0 ? px / doc_.tileSize() / ctx_.scale : 0;
  const int row = S > 0 ? py / doc_.tileSize() / ctx_.scale : 0;
  doc_.pasteAt(col, row);
}

void A_Leveleditor::scrollOffsets(float* offX, float* offY) {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  *offX = pane ? (float)pane->getOffsetX() : 0.0f;
  *offY = pane ? (float)pane->getOffsetY() : 0.0f;
}

void A_Leveleditor::resizeScrollpane() {
  A_Scrollpane* pane = dynamic_cast<A_Scrollpane*>(getParent());
  if (!pane) return;
  int span = doc_.tileSize() * ctx_.scale;
  pane->setScrollSize(doc_.getWidth() * span, doc_.getHeight() * span);
}

// ---- What the document tells ----

void A_Leveleditor::layersChanged(int /*count*/, int current) {
  if (!ctx_.layerCombo) return;
  // The titles go in first, so that the index refers to the new list.
  ctx_.layerCombo->setValues(doc_.layerTitles());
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
  // Only Yes returns 1; a box that was closed or could not be shown counts as a refusal.
  return dialogs::message_box(title, heading, text, ALLEGRO_MESSAGEBOX_YES_NO) == 1;
}

void A_Leveleditor::tileSizeChanged(int) {
  if (tileSizeListener) tileSizeListener();
}

void A_Leveleditor::fileUsed(const std::string& path) {
  if (ctx_.shellServices.addToRecent) ctx_.shellServices.addToRecent(path);
}

void A_Leveleditor::mapReset() {
  if (ctx_.shellServices.mapReset) ctx_.shellServices.mapReset();
  // Invalidating after the shell's callback also covers chunks cached while it ran.
  painter_.tileCache().invalidateAll();
}

void A_Leveleditor::cellsChanged(const CellRect& rect, int) {
  painter_.tileCache().cellsChanged(rect);
}

void A_Leveleditor::paletteChanged(const PaletteSelection& selection) {
  if (!tileSelector) return;
  // The flag makes the selection listener ignore calls made during setSelected, so the document's
  // own selection isn't returned to it as a pick.
  echoingPalette_ = true;
  tileSelector->setSelected(selection.x, selection.y, selection.w, selection.h);
  echoingPalette_ = false;
}

// These offsets are the baseline paste() compares with.
void A_Leveleditor::selectionStarted() { scrollOffsets(&selectionScrollX, &selectionScrollY); }
