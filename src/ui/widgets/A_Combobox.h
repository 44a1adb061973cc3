// A drop-down list: closed, a 28-pixel box showing the selected entry; opened
// by a click, a list of a scroll-up row, up to maxShow entry rows and a
// scroll-down row, each 28 pixels tall. The list does not float: the combobox
// must be the content of the first pane of an A_Splitter, and it grows that
// pane to the open list's height (the panes below shrink) and shrinks it back
// to 28 pixels when it closes.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/loom/loom2.h"

class A_Combobox : public loom::LOOMWidget {
 public:
  static constexpr int ROW_HEIGHT = 28;

  // hover codes besides an entry index (>= 0)
  static constexpr int HOVER_SCROLL_UP = -1;
  static constexpr int HOVER_SCROLL_DOWN = -2;
  static constexpr int HOVER_BOX = -3;
  static constexpr int HOVER_NONE = -4;

  // A negative maxShow means 5.
  A_Combobox(int maxShow, ALLEGRO_COLOR fillColor, ALLEGRO_COLOR textColor,
             ALLEGRO_COLOR highlightColor);

  void addValue(const std::string& value);
  // Removes every entry; the selection and the scroll position are kept.
  void clearValues();
  // Replaces the entries with `values`; the selection is kept as it was, so
  // the caller sets a valid one afterwards.
  void setValues(std::vector<std::string> values);
  int getSize();
  // Number of entry rows of the open list: min(entries, maxShow).
  int getShow();
  int getSelected();
  // Neither calls the callback nor redraws.
  void setSelected(int s);
  // Called with the new selection when the user picks an entry.
  void set_callback(std::function<void(int)> cb);
  // Closes the list whether or not it is open and gives the pane back its
  // 28 pixels.
  void close_combo();
  // What the open list has at a display position: an entry row's position
  // among the visible rows (0 .. show-1), HOVER_SCROLL_UP, HOVER_SCROLL_DOWN,
  // or HOVER_NONE outside the list.
  int getIndex(int absX, int absY);

  bool isOpen() { return open; }
  int getTop() { return top; }
  int getHover() { return hover; }
  int getMaxShow() { return maxShow; }
  const std::vector<std::string>& getValues() { return values; }

  // Draws over its pane's clip, so an open list is never cut.
  void draw(int ax, int ay) override;
  void mouseMove(const loom::MouseEvent& e) override;
  // Button 1 only. One press can arrive several times through nested
  // splitters; only its first delivery is acted on, whichever coordinates it
  // carries, however late the others come and however soon the next press.
  void mouseDown(const loom::MouseEvent& e) override;

 protected:
  // Closes the list and shrinks the owning splitter's first pane to 28.
  void closeList();
  // Sets the owning splitter's first pane length and lays the window out again.
  void setPaneLength(int len);

  std::vector<std::string> values;
  int maxShow;
  ALLEGRO_COLOR fillColor;
  ALLEGRO_COLOR textColor;
  ALLEGRO_COLOR highlightColor;
  bool open = false;
  int hover = HOVER_NONE;
  int top = 0;
  int selected = 0;
  std::function<void(int)> callback;
  // The router's serial of the last press acted on (0: none yet).
  unsigned long long handledPress = 0;
};
