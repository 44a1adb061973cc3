// Behaviour of the floating-panel frame, the title bar, the label and the
// blank filler: layout, drag and close requests, line splitting, and the
// pixels they draw into memory bitmaps.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Blank.h"
#include "ui/widgets/A_Frame.h"
#include "ui/widgets/A_Label.h"
#include "ui/widgets/A_Titlebar.h"

namespace {

const int SCREEN_W = 640;
const int SCREEN_H = 480;

ALLEGRO_COLOR rgb(int r, int g, int b) { return al_map_rgb(r, g, b); }

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

const Rgb WHITE{255, 255, 255};
const Rgb BLACK{0, 0, 0};
const Rgb GREY{238, 238, 238};
const Rgb BACKDROP{100, 100, 100};

Rgb px(ALLEGRO_BITMAP* b, int x, int y) {
  unsigned char r, g, bl;
  al_unmap_rgb(al_get_pixel(b, x, y), &r, &g, &bl);
  return {r, g, bl};
}

// Top-left corner of the pixels of one colour (leftmost column, topmost row),
// or (-1, -1) when there are none.
void cornerOf(ALLEGRO_BITMAP* b, Rgb c, int* cx, int* cy) {
  *cx = *cy = -1;
  for (int y = 0; y < al_get_bitmap_height(b); y++)
    for (int x = 0; x < al_get_bitmap_width(b); x++)
      if (px(b, x, y) == c) {
        if (*cy < 0) *cy = y;
        if (*cx < 0 || x < *cx) *cx = x;
      }
}

// A widget that records the translations it is asked for.
class Probe : public loom::LOOMWidget {
 public:
  void translate(int dx, int dy) override {
    movedX += dx;
    movedY += dy;
  }
  int movedX = 0, movedY = 0;
};

// Allegro without a display, the toolkit initialised on no display with a
// fixed screen size, the builtin 8x8 font as the toolkit and help font, and
// the GUI user event source registered on a queue the tests read.
class FrameWidgets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
    builtin = al_create_builtin_font();
    ASSERT_NE(builtin, nullptr);
    al_init_user_event_source(loom::userEventSource());
    queue = al_create_event_queue();
    al_register_event_source(queue, loom::userEventSource());
  }

  void SetUp() override {
    loom::setScreenSize(SCREEN_W, SCREEN_H);
    loom::init(nullptr);
    loom::setNewWidgetParent(nullptr);
    loom::setFont(builtin);
    state.art.help_font = builtin;
    al_flush_event_queue(queue);
  }

  void TearDown() override {
    loom::shutdown();
    for (ALLEGRO_BITMAP* b : bitmaps) al_destroy_bitmap(b);
    bitmaps.clear();
  }

  // A memory bitmap filled with the backdrop colour, set as the target, with
  // the clip covering the whole screen as the toolkit leaves it.
  ALLEGRO_BITMAP* canvas(int w, int h) {
    ALLEGRO_BITMAP* b = al_create_bitmap(w, h);
    bitmaps.push_back(b);
    al_set_target_bitmap(b);
    loom::clearClip();
    al_clear_to_color(rgb(BACKDROP.r, BACKDROP.g, BACKDROP.b));
    return b;
  }

  // The GUI user events waiting on the queue, as their data2 objects.
  std::vector<void*> closeRequests() {
    std::vector<void*> out;
    ALLEGRO_EVENT ev;
    while (al_get_next_event(queue, &ev)) {
      EXPECT_EQ(ev.type, (unsigned)LOOM_EVENT_TYPE);
      EXPECT_EQ(ev.user.data1, loom::LOOM_EVENT_OBJECT);
      out.push_back((void*)ev.user.data2);
    }
    return out;
  }

  static ALLEGRO_FONT* builtin;
  static ALLEGRO_EVENT_QUEUE* queue;
  std::vector<ALLEGRO_BITMAP*> bitmaps;
  ShellGlobalsGuard globals;
  Shell& state = globals.state();
};

ALLEGRO_FONT* FrameWidgets::builtin = nullptr;
ALLEGRO_EVENT_QUEUE* FrameWidgets::queue = nullptr;

// ---- Frame: geometry and child placement ----

TEST_F(FrameWidgets, FramePlacesItsChildAtItsCornerAndKeepsItsSizeOnResize) {
  auto* frame = new A_Frame(rgb(255, 216, 0), 300, 200, nullptr);
  frame->setPosition(100, 50);
  auto* content = new Probe();
  content->setX(7);
  content->setY(9);
  loom::addWidget(frame);
  loom::setNewWidgetParent(frame);
  loom::addWidget(content);
  loom::setNewWidgetParent(nullptr);

  int cx = -1, cy = -1;
  loom::determineAbsolutePosition(content, &cx, &cy);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 50);

  loom::resize(nullptr);
  EXPECT_EQ(frame->getWidth(), 300);
  EXPECT_EQ(frame->getHeight(), 200);
  EXPECT_EQ(content->getWidth(), 300);
  EXPECT_EQ(content->getHeight(), 200);

  frame->translate(-30, 12);
  EXPECT_EQ(frame->getX(), 70);
  EXPECT_EQ(frame->getY(), 62);
  EXPECT_EQ(content->movedX, -30);
  EXPECT_EQ(content->movedY, 12);
  loom::determineAbsolutePosition(content, &cx, &cy);
  EXPECT_EQ(cx, 70);
  EXPECT_EQ(cy, 62);
}

TEST_F(FrameWidgets, FrameAnswersForDeeperWidgetsThroughItsChild) {
  auto* outer = new A_Frame(rgb(0, 0, 0), 200, 100, nullptr);
  outer->setPosition(40, 30);
  auto* inner = new A_Frame(rgb(0, 0, 0), 50, 50, nullptr);
  inner->setPosition(500, 400);
  auto* leaf = new Probe();
  loom::addWidget(outer);
  loom::setNewWidgetParent(outer);
  loom::addWidget(inner);
  loom::setNewWidgetParent(inner);
  loom::addWidget(leaf);
  loom::setNewWidgetParent(nullptr);

  int ax = -1, ay = -1;
  EXPECT_TRUE(outer->getAbsoluteChildPosition(leaf, &ax, &ay));
  EXPECT_EQ(ax, 40);
  EXPECT_EQ(ay, 30);

  Probe stranger;
  EXPECT_FALSE(outer->getAbsoluteChildPosition(&stranger, &ax, &ay));
  A_Frame lonely(rgb(0, 0, 0), 10, 10, nullptr);
  EXPECT_FALSE(lonely.getAbsoluteChildPosition(leaf, &ax, &ay));
}

// ---- Frame: the ruled table ----

// What one table row shows, read from the pixels around it.
struct RowLook {
  bool top, sides, shaded, bottom;
};

RowLook lookAtRow(ALLEGRO_BITMAP* b, int fx, int fy, int w, int lh, int row) {
  const int yy = fy + 28 + row * lh;
  const int mid = fx + w / 2;
  const int midRow = yy + lh / 2;
  auto blackNear = [&](int cx, int cy) {
    for (int x = cx - 1; x <= cx + 1; x++)
      if (px(b, x, cy) == BLACK) return true;
    return false;
  };
  RowLook look{};
  look.top = px(b, mid, yy - 2) == BLACK || px(b, mid, yy - 1) == BLACK;
  look.sides = blackNear(fx + 24, midRow) && blackNear(fx + w - 26, midRow);
  look.shaded = px(b, mid, midRow) == GREY;
  look.bottom = px(b, mid, yy + lh) == GREY && px(b, mid, yy + lh + 1) == BLACK;
  return look;
}

TEST_F(FrameWidgets, FrameRulesTheTableInGroupsFollowingTheLabelLines) {
  A_Label label("\none\ntwo\nthree\n\nfour\n\n", rgb(0, 0, 0));
  ASSERT_EQ(label.getLines().size(), 7u);
  const int lh = al_get_font_line_height(builtin);
  const int fx = 10, fy = 10, w = 120, h = 28 + 7 * lh + lh;  // exactly seven rows
  A_Frame frame(rgb(255, 216, 0), w, h, &label);
  ALLEGRO_BITMAP* b = canvas(fx + w + 20, fy + h + 20);
  frame.draw(fx, fy);

  const RowLook expected[7] = {
      {false, false, false, false},  // empty first line
      {true, true, false, false},    // a group opens
      {false, true, true, false},    // its second row is shaded
      {false, true, false, true},    // the group closes
      {false, false, false, false},  // gap
      {true, true, false, true},     // a one-row group
      {false, false, false, false},  // empty last line
  };
  for (int row = 0; row < 7; row++) {
    RowLook got = lookAtRow(b, fx, fy, w, lh, row);
    EXPECT_EQ(got.top, expected[row].top) << "row " << row;
    EXPECT_EQ(got.sides, expected[row].sides) << "row " << row;
    EXPECT_EQ(got.shaded, expected[row].shaded) << "row " << row;
    EXPECT_EQ(got.bottom, expected[row].bottom) << "row " << row;
  }
  // No eighth row: the one below the last ends outside the frame.
  RowLook after = lookAtRow(b, fx, fy, w, lh, 7);
  EXPECT_FALSE(after.sides);
  // Body, shadow beyond its lower right corner, backdrop beyond the shadow.
  EXPECT_EQ(px(b, fx + 3, fy + 20), WHITE);
  Rgb shadow = px(b, fx + w + 2, fy + h + 2);
  EXPECT_LT(shadow.r, BACKDROP.r);
  EXPECT_EQ(px(b, fx + w + 6, fy + h + 6), BACKDROP);
}

TEST_F(FrameWidgets, FrameWithoutLabelShadesEveryOtherRowWithTheHelpFont) {
  const int lh = al_get_font_line_height(state.art.help_font);
  const int fx = 0, fy = 0, w = 100, h = 28 + 4 * lh + lh;  // four rows
  A_Frame frame(rgb(255, 216, 0), w, h, nullptr, state.art.help_font);
  ALLEGRO_BITMAP* b = canvas(w + 10, h + 10);
  frame.draw(fx, fy);
  for (int row = 0; row < 4; row++) {
    RowLook got = lookAtRow(b, fx, fy, w, lh, row);
    EXPECT_FALSE(got.top) << "row " << row;
    EXPECT_TRUE(got.sides) << "row " << row;
    EXPECT_EQ(got.shaded, row % 2 == 1) << "row " << row;
    EXPECT_FALSE(got.bottom) << "row " << row;
  }
  EXPECT_FALSE(lookAtRow(b, fx, fy, w, lh, 4).sides);
}

TEST_F(FrameWidgets, FrameWithoutAnyFontDrawsBodyButNoRows) {
  state.art.help_font = nullptr;
  A_Frame frame(rgb(255, 216, 0), 80, 120, nullptr);
  ALLEGRO_BITMAP* b = canvas(100, 140);
  frame.draw(0, 0);
  for (int y = 28; y < 110; y++) EXPECT_EQ(px(b, 24, y), WHITE) << "y " << y;
}

// ---- Title bar: close requests and dragging ----

struct PressCase {
  int style, relX, relY, button;
  bool closes, drags;
};

TEST_F(FrameWidgets, TitlebarPressClosesInTheBoxAndDragsElsewhere) {
  const int W = 200;
  const PressCase cases[] = {
      {1, W - 24, 5, 1, true, false},   // close box, top-left corner
      {1, W - 7, 22, 1, true, false},   // close box, bottom-right corner
      {0, W - 24, 5, 1, false, true},   // no close box on this bar
      {1, W - 24, 23, 1, false, true},  // just below the box
      {1, W - 6, 10, 1, false, true},   // just right of the box
      {1, W - 25, 10, 1, false, true},  // just left of the box
      {1, 10, 10, 2, false, false},     // right button
      {1, -1, -1, 1, false, false},     // pressed elsewhere
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << c.relX << "," << c.relY
                                    << " button " << c.button);
    A_Frame panel(rgb(0, 0, 0), 300, 200, nullptr);
    panel.setPosition(100, 100);
    A_Titlebar bar(&panel, "Panel", rgb(0, 0, 0), c.style);
    bar.setWidth(W);
    bar.setHeight(28);
    bar.mouseDown({c.relX, c.relY, 150, 110, c.button});
    bar.mouseMove({-1, -1, 160, 115});
    std::vector<void*> events = closeRequests();
    EXPECT_EQ(events.size(), c.closes ? 1u : 0u);
    if (c.closes && !events.empty()) {
      EXPECT_EQ(events[0], &bar);
    }
    EXPECT_EQ(panel.getX(), c.drags ? 110 : 100);
    EXPECT_EQ(panel.getY(), c.drags ? 105 : 100);
  }
}

TEST_F(FrameWidgets, TitlebarEscapeAsksEveryBarInTheChainToClose) {
  A_Titlebar first(nullptr, "One", rgb(0, 0, 0), 1);
  A_Titlebar second(nullptr, "Two", rgb(0, 0, 0), 0);
  first.setChild(&second);
  first.chainKeyDown(ALLEGRO_KEY_A);
  EXPECT_TRUE(closeRequests().empty());
  first.chainKeyDown(ALLEGRO_KEY_ESCAPE);
  std::vector<void*> events = closeRequests();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], &first);
  EXPECT_EQ(events[1], &second);
}

struct StepCase {
  int x, y, w, dx, dy;
  bool moves;
};

TEST_F(FrameWidgets, TitlebarKeepsThePanelReachableInsideTheDisplay) {
  const StepCase cases[] = {
      {0, 100, 100, -68, 0, true},   // 32 pixels stay inside on the left
      {0, 100, 100, -69, 0, false},  // only 31 would
      {500, 100, 100, SCREEN_W - 33 - 500, 0, true},
      {500, 100, 100, SCREEN_W - 32 - 500, 0, false},
      {100, 10, 100, 0, -10, true},  // top edge at 0
      {100, 10, 100, 0, -11, false},
      {100, 400, 100, 0, SCREEN_H - 29 - 400, true},
      {100, 400, 100, 0, SCREEN_H - 28 - 400, false},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "panel at " << c.x << "," << c.y << " step " << c.dx << "," << c.dy);
    A_Frame panel(rgb(0, 0, 0), c.w, 100, nullptr);
    panel.setPosition(c.x, c.y);
    A_Titlebar bar(&panel, "Panel", rgb(0, 0, 0), 0);
    bar.setWidth(c.w);
    bar.setHeight(28);
    const int px0 = 300, py0 = 200;  // pointer well inside the display
    bar.mouseDown({5, 5, px0, py0, 1});
    bar.mouseMove({-1, -1, px0 + c.dx, py0 + c.dy});
    EXPECT_EQ(panel.getX(), c.moves ? c.x + c.dx : c.x);
    EXPECT_EQ(panel.getY(), c.moves ? c.y + c.dy : c.y);
  }
}

TEST_F(FrameWidgets, TitlebarDroppedStepDoesNotSnapBackUnderThePointer) {
  A_Frame panel(rgb(0, 0, 0), 100, 100, nullptr);
  panel.setPosition(500, 100);
  A_Titlebar bar(&panel, "Panel", rgb(0, 0, 0), 0);
  bar.setWidth(100);
  bar.setHeight(28);
  bar.mouseDown({10, 5, 510, 105, 1});
  bar.mouseMove({-1, -1, 630, 105});  // would put the left edge at 620
  EXPECT_EQ(panel.getX(), 500);
  bar.mouseMove({-1, -1, 530, 105});  // back by 100 from the last pointer position
  EXPECT_EQ(panel.getX(), 400);
}

TEST_F(FrameWidgets, TitlebarDragEndsOnReleaseOrLeavingTheDisplay) {
  struct EndCase {
    const char* name;
    int leaveX, leaveY, releaseButton;
  } cases[] = {
      {"pointer left of the display", -1, 50, 0},
      {"pointer below the display", 50, SCREEN_H, 0},
      {"pointer right of the display", SCREEN_W, 50, 0},
      {"button 1 released elsewhere", -2, -2, 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Probe target;
    target.setX(100);
    target.setY(100);
    target.setWidth(100);
    A_Titlebar bar(&target, "Panel", rgb(0, 0, 0), 0);
    bar.setWidth(100);
    bar.setHeight(28);
    bar.mouseDown({5, 5, 200, 200, 1});
    if (c.releaseButton) {
      bar.mouseUp({-1, -1, 50, 50, 2});  // another button does not end it
      bar.mouseMove({-1, -1, 201, 200});
      EXPECT_EQ(target.movedX, 1);
      bar.mouseUp({-1, -1, 50, 50, c.releaseButton});
    } else {
      bar.mouseMove({-1, -1, c.leaveX, c.leaveY});
    }
    const int before = target.movedX;
    bar.mouseMove({-1, -1, 220, 200});  // back inside: the drag does not resume
    bar.mouseMove({-1, -1, 240, 200});
    EXPECT_EQ(target.movedX, before);
    EXPECT_EQ(target.movedY, 0);
  }
}

TEST_F(FrameWidgets, TitlebarDrawsBarTitleAndCloseBox) {
  ALLEGRO_BITMAP* b = canvas(220, 40);
  A_Titlebar withBox(nullptr, "X", rgb(0, 0, 255), 1);
  withBox.setWidth(200);
  withBox.setHeight(28);
  withBox.draw(0, 0);
  EXPECT_EQ(px(b, 0, 10), BACKDROP);  // one-pixel border shows what lies beneath
  EXPECT_EQ(px(b, 50, 10), (Rgb{0, 0, 255}));
  // The title follows two spaces: the builtin font's 8-pixel cells put it at 3 + 16.
  bool titleSeen = false, titleTooEarly = false;
  for (int y = 3; y < 11; y++)
    for (int x = 1; x < 40; x++)
      if (px(b, x, y) == (Rgb{255, 216, 0})) (x < 19 ? titleTooEarly : titleSeen) = true;
  EXPECT_TRUE(titleSeen);
  EXPECT_FALSE(titleTooEarly);
  EXPECT_EQ(px(b, 200 - 15, 14), (Rgb{255, 0, 39}));  // where the cross's strokes meet

  A_Titlebar noBox(nullptr, "X", rgb(0, 0, 255), 0);
  noBox.setWidth(200);
  noBox.setHeight(28);
  noBox.draw(0, 0);
  EXPECT_EQ(px(b, 200 - 15, 14), (Rgb{0, 0, 255}));
}

// ---- Label ----

TEST_F(FrameWidgets, LabelSplitsTextAtLineFeeds) {
  struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"abc", {"abc"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\na", {"", "a"}},
      {"\n\na", {"", "", "a"}},
      {"a\n\n", {"a", ""}},
      {"a\nb", {"a", "b"}},
      {"a \n b", {"a ", " b"}},
  };
  A_Label label("old\ntext\n", rgb(0, 0, 0));
  for (const SplitCase& c : cases) {
    label.setText(c.text);
    EXPECT_EQ(label.getLines(), c.lines) << "text \"" << c.text << "\"";
  }
  label.setLines("x\ny");
  EXPECT_EQ(label.getLine(0), "x");
  EXPECT_EQ(label.getLine(1), "y");
  EXPECT_EQ(label.getLine(2), "");
  EXPECT_EQ(label.getLine(-1), "");
}

TEST_F(FrameWidgets, LabelKeepsTheToolkitFontItWasBuiltWith) {
  A_Label label("a", rgb(0, 0, 0));
  loom::setFont(nullptr);
  EXPECT_EQ(label.getFont(), builtin);
}

TEST_F(FrameWidgets, LabelDrawsLinesAtInsetAndIndent) {
  const Rgb red{255, 0, 0};
  // Where the builtin font puts the first ink of "Hi" drawn at (0, 0).
  ALLEGRO_BITMAP* ref = canvas(40, 20);
  al_draw_text(builtin, rgb(255, 0, 0), 0, 0, 0, "Hi");
  int refX, refY;
  cornerOf(ref, red, &refX, &refY);
  ASSERT_GE(refX, 0);

  struct DrawCase {
    bool status;
    int indent, dx, dy;
  } cases[] = {{false, 0, 0, 0}, {false, 35, 35, 0}, {true, 0, 5, 5}, {true, 7, 12, 5}};
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " indent " << c.indent);
    ALLEGRO_BITMAP* b = canvas(120, 60);
    A_Label label("Hi", rgb(255, 0, 0));
    label.setStatus(c.status);
    label.setIndent(c.indent);
    label.setWidth(80);
    label.setHeight(30);
    label.draw(20, 10);
    int gx, gy;
    cornerOf(b, red, &gx, &gy);
    EXPECT_EQ(gx, 20 + c.dx + refX);
    EXPECT_EQ(gy, 10 + c.dy + refY);
    // The status rule runs along the top edge, from one pixel left of the label.
    EXPECT_EQ(px(b, 19, 10) == BLACK, c.status);
    EXPECT_EQ(px(b, 60, 10) == BLACK, c.status);
  }
}

TEST_F(FrameWidgets, StatusLabelRuleIgnoresThePaneClipAndRestoresIt) {
  ALLEGRO_BITMAP* b = canvas(120, 60);
  A_Label label("", rgb(0, 0, 0));
  label.setStatus(true);
  label.setWidth(80);
  label.setHeight(30);
  loom::setClip(20, 10, 80, 30);
  label.draw(20, 10);
  int cx, cy, cw, ch;
  loom::getClip(&cx, &cy, &cw, &ch);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 10);
  EXPECT_EQ(cw, 80);
  EXPECT_EQ(ch, 30);
  EXPECT_EQ(px(b, 19, 10), BLACK);  // left of the pane
}

TEST_F(FrameWidgets, LabelLinesStackByLineHeightIncludingEmptyOnes) {
  const Rgb red{255, 0, 0};
  const int lh = al_get_font_line_height(builtin);
  ALLEGRO_BITMAP* one = canvas(60, 60);
  A_Label single("H", rgb(255, 0, 0));
  single.draw(0, 0);
  int x1, y1;
  cornerOf(one, red, &x1, &y1);

  ALLEGRO_BITMAP* three = canvas(60, 60);
  A_Label stacked("\n\nH", rgb(255, 0, 0));
  stacked.draw(0, 0);
  int x3, y3;
  cornerOf(three, red, &x3, &y3);
  EXPECT_EQ(x3, x1);
  EXPECT_EQ(y3, y1 + 2 * lh);
}

TEST_F(FrameWidgets, LabelWithoutFontDrawsNoText) {
  loom::setFont(nullptr);
  A_Label label("Hi", rgb(255, 0, 0));
  ALLEGRO_BITMAP* b = canvas(40, 20);
  label.draw(0, 0);
  int gx, gy;
  cornerOf(b, Rgb{255, 0, 0}, &gx, &gy);
  EXPECT_EQ(gx, -1);
}

// ---- Blank ----

TEST_F(FrameWidgets, BlankFillsWhiteAndDrawsItsRuleOutsideThePaneClip) {
  struct BlankCase {
    bool lineAtRight, drawLine;
    int ruleColumn;  // relative to the pane; -1 for none
  } cases[] = {
      // A one-pixel line on a pixel boundary fills the column to its left: the
      // right rule, on the pane's border x + 10, fills column 9; the left rule,
      // at x + 1, fills column 0, which the white fill leaves uncovered.
      {true, true, 9},
      {false, true, 0},
      {true, false, -1},
      {false, false, -1},
  };
  const int ax = 20, ay = 10, w = 10, h = 30;
  for (const BlankCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "A_Blank(" << c.lineAtRight << ", " << c.drawLine << ")");
    ALLEGRO_BITMAP* b = canvas(60, 60);
    A_Blank blank(c.lineAtRight, c.drawLine);
    blank.setWidth(w);
    blank.setHeight(h);
    loom::setClip(ax, ay, w, h);  // as the containing pane clips
    blank.draw(ax, ay);
    int cx, cy, cw, ch;
    loom::getClip(&cx, &cy, &cw, &ch);
    EXPECT_EQ(cx, ax);
    EXPECT_EQ(cw, w);
    loom::clearClip();

    for (int col = 0; col < w + 1; col++) {
      Rgb expect = WHITE;
      if (col == c.ruleColumn)
        expect = BLACK;
      else if (col == 0 || col == w)
        expect = BACKDROP;
      EXPECT_EQ(px(b, ax + col, ay + h / 2), expect) << "column " << col;
    }
    // The rule reaches one pixel above and below the pane, past its clip.
    if (c.ruleColumn >= 0) {
      EXPECT_EQ(px(b, ax + c.ruleColumn, ay - 1), BLACK);
      EXPECT_EQ(px(b, ax + c.ruleColumn, ay + h), BLACK);
    } else {
      EXPECT_EQ(px(b, ax + 5, ay - 1), BACKDROP);
    }
  }
}

}  // namespace
