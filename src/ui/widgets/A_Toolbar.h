// The row of 13 square buttons above the map: nine tools, macro recording,
// layer visibility, solids visibility and a screenshot. The current tool and
// the active toggles get a coloured square behind their icon; resting the
// pointer on a button for a second shows its name and shortcut. A click does
// what the button's key does, so tool bar and keyboard always agree. The
// widget knows the editor only through ToolbarHost, which the shell fills in.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "ui/loom/loom2.h"

// What the tool bar reads from and does to the editor.
class ToolbarHost {
 public:
  virtual ~ToolbarHost() = default;
  // The map view's tool number (0 Pencil ... 8 Magic Wand).
  virtual int toolNumber() = 0;
  virtual bool recording() = 0;
  virtual bool currentLayerVisible() = 0;
  // Whether solids are shown for the current layer (the entry slot 11 flips).
  virtual bool solidsShown() = 0;
  // Hands `keycode` straight to the map view's key handler (the key state of
  // the toolkit is left alone).
  virtual void sendKey(int keycode) = 0;
  virtual void toggleSolids() = 0;
  virtual void screenshot() = 0;
  // The icon of `slot` (0 ... 12) and the tooltip font; either may be null.
  virtual ALLEGRO_BITMAP* icon(int slot) = 0;
  virtual ALLEGRO_FONT* tooltipFont() = 0;
};

class A_Toolbar : public loom::LOOMWidget {
 public:
  static const int SLOTS = 13;
  static const int SLOT_SIZE = 50;
  // Seconds the pointer must rest on a button before its tooltip shows.
  static constexpr double TOOLTIP_DELAY = 1.0;

  // `host` is not owned and must outlive the tool bar.
  explicit A_Toolbar(ToolbarHost* host);

  // The slot that shows tool number `tool`, or -1.
  static int getToolIndex(int tool);
  // The tooltip text of `slot` ("Pencil (P)" ...), "" outside 0 ... 12.
  static const char* tooltip(int slot);
  // The key a click on `slot` sends to the map view, or 0 for the two
  // buttons that act otherwise (solids and screenshot).
  static int slotKey(int slot);

  // Which squares draw() puts behind the icons: the tool's slot (-1 for
  // none) and the three toggles.
  struct Marks {
    int toolSlot = -1;
    bool recording = false, layerVisible = false, solids = false;
  };
  Marks marks();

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
  int hoverIndex = -1;
  double hoverTime = 0;
  int hoverPointerY = 0;
};
