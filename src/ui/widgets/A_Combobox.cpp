/*
 * Switches between a one-row box and a list that takes real room in the window: a press opens it
 * by enlarging the owning splitter pane, and a pick or a press outside the list shrinks that pane
 * again. top is the first visible entry, and getIndex turns a display position into a visible row,
 * so presses and hover add top to reach an entry. Drawing checks an index against the current
 * entries before reading one.
 */
#include "ui/widgets/A_Combobox.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <utility>

#include "ui/widgets/A_Splitter.h"

A_Combobox::A_Combobox(int maxShow, ALLEGRO_COLOR fillColor, ALLEGRO_COLOR textColor,
                       ALLEGRO_COLOR highlightColor)
    : maxShow(maxShow < 0 ? 5 : maxShow),
      fillColor(fillColor),
      textColor(textColor),
      highlightColor(highlightColor) {
  x = 0;
  y = 0;
}

void A_Combobox::addValue(const std::string& value) { values.push_back(value); }

void A_Combobox::clearValues() { values.clear(); }

void A_Combobox::setValues(std::vector<std::string> newValues) { values = std::move(newValues); }

int A_Combobox::getSize() { return (int)values.size(); }

int A_Combobox::getShow() { return std::min(getSize(), maxShow); }

int A_Combobox::getSelected() { return selected; }

void A_Combobox::setSelected(int s) { selected = s; }

void A_Combobox::set_callback(std::function<void(int)> cb) { callback = std::move(cb); }

void A_Combobox::close_combo() { closeList(); }

// hover is cleared too, since an entry index means nothing to the closed box; the next mouse move
// sets it again.
void A_Combobox::closeList() {
  open = false;
  hover = HOVER_NONE;
  height = ROW_HEIGHT;
  setPaneLength(ROW_HEIGHT);
}

void A_Combobox::setPaneLength(int len) {
  // The casts give null when the combobox is not in a splitter pane; then no length is set and
  // only the layout runs again.
  auto* pane = dynamic_cast<A_Splitter_Panel*>(parent);
  auto* splitter = pane ? dynamic_cast<A_Splitter*>(pane->getOwner()) : nullptr;
  if (splitter) splitter->setSplitSize(len, -1);
  loom::resize(nullptr);
}

int A_Combobox::getIndex(int absX, int absY) {
  int ax = 0, ay = 0;
  loom::determineAbsolutePosition(this, &ax, &ay);
  int lx = absX - ax;
  int ly = absY - ay;
  int show = getShow();
  // lx may equal width because the rows are drawn one pixel past it. With 5 entry rows the list
  // ends at (5 + 2) * 28 = 196.
  if (lx < 0 || ly < 0 || lx > width || ly >= (show + 2) * ROW_HEIGHT) return HOVER_NONE;
  int row = ly / ROW_HEIGHT;
  if (row == 0) return HOVER_SCROLL_UP;
  if (row == show + 1) return HOVER_SCROLL_DOWN;
  // Row 0 scrolls up, so entry rows are shifted by one: ly 60 gives row 2 and result 1, which is
  // entry 4 when top is 3.
  return row - 1;
}

void A_Combobox::mouseDown(const loom::MouseEvent& e) {
  if (e.button != 1) return;
  // The press is told by its serial, not by the time since the last one: on a
  // busy machine the later deliveries of one press can come long after the
  // first, and the editor can work through two queued presses in a moment.
  // A press that did not come through the router (serial 0) is acted on.
  if (e.serial != 0 && e.serial == handledPress) return;
  handledPress = e.serial;

  int n = getSize();
  int show = getShow();
  if (!open) {
    // A splitter gives the pane that is not under the pointer -1 as relX, so such a press must not
    // open the list.
    if (e.relX < 0) return;
    loom::LOOMWidget* topLevel = loom::getTopLevelParent(this);
    if (topLevel) topLevel->raise();
    height = (show + 2) * ROW_HEIGHT;
    setPaneLength((int)height);
    open = true;
    // Centres the selection where it can and stops at both ends. With 10 entries and 5 rows,
    // selection 4 gives top 2, selection 8 gives 5 and selection 1 gives 0.
    int h = show / 2;
    top = selected + h >= n ? n - show : std::max(0, selected - h);
    hover = HOVER_SCROLL_UP;
    return;
  }

  // Absolute coordinates are used here because a press outside the pane arrives with relative ones
  // of -1 and still has to close the list.
  int i = getIndex(e.absX, e.absY);
  if (i == HOVER_SCROLL_UP) {
    if (top > 0) top--;
  } else if (i == HOVER_SCROLL_DOWN) {
    if (top < n - show) top++;
  } else if (i >= 0) {
    // The selection is stored before the callback runs, so getSelected already agrees with its
    // argument; the list is still open at that point.
    selected = top + i;
    if (callback) callback(selected);
    closeList();
  } else {
    closeList();
  }
}

void A_Combobox::mouseMove(const loom::MouseEvent& e) {
  if (!open) {
    hover = e.relX >= 0 ? HOVER_BOX : HOVER_NONE;
    return;
  }
  int i = getIndex(e.absX, e.absY);
  hover = i < 0 ? i : top + i;
}

void A_Combobox::draw(int ax, int ay) {
  int cx, cy, cw, ch;
  loom::getClip(&cx, &cy, &cw, &ch);
  int sw = 0, sh = 0;
  loom::getScreenSize(&sw, &sh);
  // An open list may reach beyond the clip in force, so the clip is widened here and put back at
  // the end for whatever draws next.
  loom::setClip(0, 0, sw + 2, sh);

  ALLEGRO_FONT* font = loom::getFont();
  const ALLEGRO_COLOR rowHover = al_map_rgb(0, 39, 255);
  const ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
  const float fx = ax, fy = ay;
  const float right = fx + width + 1;
  const float mid = fx + width / 2;
  const int n = getSize();
  const int show = getShow();

  if (open) {
    al_draw_filled_rectangle(fx, fy, right, fy + ROW_HEIGHT,
                             hover == HOVER_SCROLL_UP ? rowHover : fillColor);
    al_draw_filled_triangle(mid, fy + 5, mid - 9, fy + 23, mid + 9, fy + 23,
                            top == 0 ? highlightColor : textColor);

    float yy = fy + (show + 1) * ROW_HEIGHT;
    al_draw_filled_rectangle(fx, yy, right, yy + ROW_HEIGHT,
                             hover == HOVER_SCROLL_DOWN ? rowHover : fillColor);
    // The arrow takes highlightColor once the last entry shows, the same limit at which mouseDown
    // stops raising top: with 10 entries and 5 rows, top 5.
    al_draw_filled_triangle(mid, yy + 23, mid - 9, yy + 5, mid + 9, yy + 5,
                            top + show < n ? textColor : highlightColor);

    for (int i = 0; i < show; i++) {
      yy = fy + ROW_HEIGHT + ROW_HEIGHT * i;
      int e = top + i;
      bool hovered = hover == e;
      al_draw_filled_rectangle(fx, yy, right, yy + ROW_HEIGHT,
                               hovered ? highlightColor : fillColor);
      // The entries may have been replaced while the list was open.
      if (!font || e < 0 || e >= n) continue;
      std::string text = e == selected ? "*" + values[e] : values[e];
      al_draw_text(font, hovered ? white : textColor, fx + 4, yy + 4, 0, text.c_str());
    }
  } else {
    al_draw_filled_rectangle(fx, fy, right, fy + ROW_HEIGHT,
                             hover == HOVER_BOX ? highlightColor : fillColor);
    float arrowX = (int)(fx + width - 15);
    al_draw_filled_triangle(arrowX, fy + 2, arrowX - 9, fy + 11, arrowX + 9, fy + 11, textColor);
    al_draw_filled_triangle(arrowX - 9, fy + 16, arrowX + 9, fy + 16, arrowX, fy + 25, textColor);
    // A selection outside the entries shows no text.
    if (font && selected >= 0 && selected < n)
      al_draw_text(font, textColor, fx + 4, fy + 4, 0, values[selected].c_str());
  }

  loom::setClip(cx, cy, cw, ch);
}
