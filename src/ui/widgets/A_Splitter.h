// Two-pane layout container: the main window is a tree of splitters. A
// splitter divides its rectangle into a first and a second pane, stacked
// (orientation 0: first on top) or side by side (any other orientation: first
// on the left). A resizable splitter has a 5-pixel divider between the panes
// that the user can drag; the pointer changes to a resize cursor over it.
#pragma once

#include "ui/loom/loom2.h"

// A container that lays out panes: each pane asks its owner for its placement.
class A_Splitter_Resizable : public loom::LOOMWidget {
 public:
  ~A_Splitter_Resizable() override = default;

  // Writes the placement of `pane` (position relative to the owner, and size).
  virtual void paneResize(loom::LOOMWidget* pane, float* px, float* py, float* pwidth,
                          float* pheight) = 0;
};

// One pane of a splitter: holds a single content widget (its child) and clips
// that widget's drawing to the pane's rectangle.
class A_Splitter_Panel : public loom::LOOMWidget {
 public:
  // `owner` lays the pane out; it is not owned.
  explicit A_Splitter_Panel(A_Splitter_Resizable* owner);

  A_Splitter_Resizable* getOwner() { return owner; }

  // Takes its placement from the owner, then resizes its content.
  void resize() override;
  // Its own absolute position for its content; otherwise the content's answer.
  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override;
  void draw(int ax, int ay) override;
  void postDraw(int ax, int ay) override;
  // Mouse events go to the content unchanged.
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseDown(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;
  void mouseScroll(const loom::MouseEvent& e) override;
  // Panes are placed by their splitter, never moved on their own.
  void translate(int dx, int dy) override;

 protected:
  A_Splitter_Resizable* owner;
};

class A_Splitter : public A_Splitter_Resizable {
 public:
  // Creates both panes and registers them in the topmost GUI stack entry with
  // this splitter as their parent. The splitter does not delete its panes:
  // like every registered widget they belong to the stack entry.
  explicit A_Splitter(int orientation);

  void setResizable(bool r);
  // 5 when resizable, else 0.
  int get_div_size();
  // Sets the pane lengths; -1 means "not given". A given length is kept on
  // later resizes (fixed); with neither given the space is halved.
  void setSplitSize(int firstLen, int secondLen);
  // Sets both lengths as shares of the available length; `a` becomes the
  // ratio kept on resizes while neither length is fixed.
  void setSplitRatio(float a, float b);
  // Registers w as content of a pane. The first pane keeps an existing parent
  // of w; the second pane always becomes w's parent.
  void addToFirstPane(loom::LOOMWidget* w);
  void addToSecondPane(loom::LOOMWidget* w);

  A_Splitter_Panel* getFirstPane() { return first; }
  A_Splitter_Panel* getSecondPane() { return second; }
  int getOrientation() { return orientation; }
  bool isResizable() { return resizable; }
  float getFirstSize() { return firstSize; }
  float getSecondSize() { return secondSize; }
  float getRatio() { return ratio; }
  bool isFirstFixed() { return firstFixed; }
  bool isSecondFixed() { return secondFixed; }
  bool isDragging() { return dragging; }
  // 1 for the application's cursor, else the system cursor last set here.
  int getCursorKind() { return cursorKind; }

  void paneResize(loom::LOOMWidget* pane, float* px, float* py, float* pwidth,
                  float* pheight) override;
  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override;
  // Takes the parent's (or the screen's) size, recomputes the pane lengths
  // and lays out both panes.
  void resize() override;
  void translate(int dx, int dy) override;
  // Draws both panes, then the divider of a resizable splitter.
  void draw(int ax, int ay) override;
  // Draws itself (both panes) but not its child chain.
  void chainDraw() override;
  void postDraw(int ax, int ay) override;
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseDown(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;
  // Routes the wheel to the pane under the pointer; ignored without a parent.
  void mouseScroll(const loom::MouseEvent& e) override;
  void chainKeyDown(const loom::KeyEvent& e) override;
  void chainKeyUp(const loom::KeyEvent& e) override;
  void raise() override;
  void lower() override;
  void remove() override;

  enum class MouseKind { move, release, press, wheel };
  // Delivers a mouse event to the divider handling and to both panes; only
  // the pane under the pointer (by e.relX, e.relY) gets real coordinates (the
  // second pane's made relative to it), the others get (-1, -1). A wheel
  // event goes only to the pane under the pointer.
  void passMouseOn(MouseKind kind, const loom::MouseEvent& e);

 protected:
  // Divider handling on absolute coordinates: start, follow and end a drag,
  // and the resize cursor while hovering the divider.
  void dividerMouseMove(int absX, int absY);
  void dividerMouseDown(int absX, int absY);
  void dividerMouseUp();
  bool onDivider(int absX, int absY);
  // The splitter's length along the split axis less the divider.
  float availableLength();

  A_Splitter_Panel* first;
  A_Splitter_Panel* second;
  int orientation;
  float firstSize = 0;
  float secondSize = 0;
  bool resizable = false;
  bool dragging = false;
  int dragLast = 0;
  int cursorKind = 1;
  bool firstFixed = false;
  bool secondFixed = false;
  float ratio = 0.5f;
};
