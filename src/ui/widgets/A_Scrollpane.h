// A window onto content larger than itself: a vertical scroll bar on the right
// and a horizontal one at the bottom, each 20 pixels thick, around a view of
// (width - 20) x (height - 20). The content is one scrollable canvas, owned by
// the pane and held as its child (attached only by addScrollable, never in the
// widget list), drawn with the pane's clip and told the scroll offset.
//
// The scroll position is kept as a ratio per axis, 0 at the start and 1 at the
// end, so it survives changes of the content size; offsets are recomputed from
// it on every query. The pane scrolls by thumb drags, by clicks beside a thumb
// (one page less one tile), by the wheel, by Space-drag panning and by edge
// scrolling while a press that began on the content is held.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <memory>
#include <utility>

#include "ui/loom/loom2.h"
#include "ui/widgets/A_Canvas.h"

class A_Scrollpane : public loom::LOOMWidget {
 public:
  // Tracks are drawn in backgroundColor, thumbs in barColor.
  A_Scrollpane(ALLEGRO_COLOR backgroundColor, ALLEGRO_COLOR barColor);

  // Makes `content` the pane's content, owned by the pane (the old content is
  // deleted). Null is refused and leaves the pane unchanged.
  void addScrollable(std::unique_ptr<A_Canvas> content);
  // Gives the content back to the caller and leaves the pane without one.
  std::unique_ptr<A_Canvas> takeContent();
  // Size of the content in pixels. A null out-pointer is skipped.
  void setScrollSize(int w, int h);
  void getScrollSize(int* w, int* h);
  int getSizeX();
  int getSizeY();
  // Scroll offset of the view inside the content, in content pixels; never
  // negative, 0 when the content fits in the view.
  int getOffsetX();
  int getOffsetY();
  // Thumb length for a track showing `visible` of `total` pixels; 0 means no
  // thumb (content fits, or nothing visible).
  int getBarLength(int visible, int total);
  // Distance a thumb of length len can travel along a bar of the pane's size.
  int getTotalLength(int size, int len);

  // Writes the pane's own absolute position for its content; otherwise asks
  // the content (false without one).
  bool getAbsoluteChildPosition(loom::LOOMWidget* w, int* ax, int* ay) override;
  // Bars, then the content with the clip set to the view.
  void draw(int ax, int ay) override;
  // Tracks and thumbs only.
  void draw_self(int ax, int ay);
  // A press on a bar pages or starts a thumb drag; with Space held, on the
  // view, it starts panning; otherwise it goes to the content, in content
  // coordinates.
  void mouseDown(const loom::MouseEvent& e) override;
  void mouseMove(const loom::MouseEvent& e) override;
  void mouseUp(const loom::MouseEvent& e) override;
  void mouseScroll(const loom::MouseEvent& e) override;
  ~A_Scrollpane() override;

  // A click on a track beside its thumb scrolls by step() content pixels,
  // asked at each click (the shell makes it one map cell at the display
  // scale); 48 while none is set.
  void setTrackStep(std::function<int()> step) { trackStep = std::move(step); }

  // Moves the view by (dx, dy) content pixels, clamped to the content.
  virtual void scrollBy(int dx, int dy);

  // Which way the wheel scrolls: true (the default) moves the view down for
  // a wheel turned towards the user.
  void setReverseWheel(bool reverse) { reverseWheel = reverse; }

 protected:
  bool reverseWheel = true;
  int scrollWidth = 0;
  int scrollHeight = 0;
  float offsetRatioY = 0;
  float offsetRatioX = 0;
  ALLEGRO_COLOR backgroundColor;
  ALLEGRO_COLOR barColor;
  bool draggingHorizontalBar = false;
  bool draggingVerticalBar = false;
  int dragStart = 0;
  float dragStartRatio = 0;
  bool contentPressed = false;
  int edgeExcessX = 0;
  int edgeExcessY = 0;
  bool panning = false;
  float panStartRatioX = 0;
  float panStartRatioY = 0;
  int panStartX = 0;
  int panStartY = 0;

 private:
  std::unique_ptr<A_Canvas> content_;
  struct Thumb {
    int len = 0;     // 0: no thumb
    int travel = 0;  // distance the thumb's start can move along its track
    int pos = 0;     // thumb start along its track for the current ratio
  };
  // Content pixels the view can move along each axis; negative when the
  // content is smaller than the view.
  float spanX();
  float spanY();
  Thumb verticalThumb();
  Thumb horizontalThumb();
  std::function<int()> trackStep;
};
