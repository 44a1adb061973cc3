// The row of square buttons above the map. The widget knows nothing of the
// editor: its slots come as data (one tooltip text each, in slot order) and
// everything a slot shows or does goes through ToolbarHost, which the shell
// fills in from the key table, so a click does what the slot's key does. A
// slot's square is coloured while the host marks it; resting the pointer on
// a button for a second shows its tooltip.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

#include "ui/loom/loom2.h"

// What the tool bar reads from and does to the editor, slot by slot.
class ToolbarHost {
 public:
  // The coloured square behind a slot's icon: the current tool (blue), a
  // recording in progress (red), something shown (green), or none.
  enum class Mark { none, current, recording, shown };

  virtual ~ToolbarHost() = default;
  virtual Mark mark(int slot) = 0;
  // A click on `slot` with any button.
  virtual void activate(int slot) = 0;
  // The icon of `slot` and the tooltip font; either may be null.
  virtual ALLEGRO_BITMAP* icon(int slot) = 0;
  virtual ALLEGRO_FONT* tooltipFont() = 0;
};

class A_Toolbar : public loom::LOOMWidget {
 public:
  static const int SLOT_SIZE = 50;
  // Seconds the pointer must rest on a button before its tooltip shows.
  static constexpr double TOOLTIP_DELAY = 1.0;

  // One slot per tooltip, left to right. `host` is not owned and must
  // outlive the tool bar.
  A_Toolbar(ToolbarHost* host, std::vector<std::string> tooltips);

  int slotCount() const { return (int)tooltips.size(); }
  // The tooltip of `slot`, "" outside the slots.
  std::string tooltip(int slot) const;
  // The square behind `slot` (none without a host or outside the slots).
  ToolbarHost::Mark mark(int slot);

  // Whether the tooltip shows at clock time `now` (seconds).
  bool tooltipShown(double now) const;
  int getHoverIndex() const { return hoverIndex; }

  void draw(int ax, int ay) override;
  void postDraw(int ax, int ay) override;
  // A press of any button on slot relX / 50 (for relX, relY >= 0) acts.
  void mouseDown(const loom::MouseEvent& e) override;
  // A move over a slot restarts the tooltip's wait; a move off the buttons,
  // or (-1, -1), clears it.
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;

 private:
  ToolbarHost* host;
  std::vector<std::string> tooltips;
  int hoverIndex = -1;
  double hoverTime = 0;
  int hoverPointerY = 0;
};
