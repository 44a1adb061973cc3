// The tile-size and new-map panels: typing, confirming and cancelling by key
// and by button, the messages, applying at most once; and their hosting in
// the shell: one panel of each kind, the close requests, File > New with its
// question, and the new map the panel makes.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/event_loop.h"
#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "shell/panels.h"
#include "shell/shell.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Titlebar.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/size_panels.h"
#include "view/A_Leveleditor.h"

namespace {

// The font and the queue are made once in SetUpTestSuite and shared by the tests, so what one test
// leaves in the queue would be seen by the next; SetUp flushes it for that reason.
ALLEGRO_FONT* builtin = nullptr;
ALLEGRO_EVENT_QUEUE* events = nullptr;

// Feeds key and mouse events straight into a panel's handle_event and reads the panel's close
// requests from the queue, so no event loop has to run. A panel made on the stack lives on after
// asking to be closed, which lets the tests send it further events.
class Panels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
    builtin = al_create_builtin_font();
    // The toolkit's event source has to be initialised before it can be registered with the queue;
    // without the registration closeRequests() would find nothing.
    al_init_user_event_source(loom::userEventSource());
    events = al_create_event_queue();
    al_register_event_source(events, loom::userEventSource());
  }

  void SetUp() override {
    loom::setScreenSize(1280, 800);
    loom::init(nullptr);
    loom::setNewWidgetParent(nullptr);
    // The shell's panels get the font the tests measure with, so positions worked out from lh and
    // buttonCentre() fit them.
    state.art.font = builtin;
    dialogs::set_responder(&responder);
    dialogs::clear_shown();
    // A test may end with unread close requests, as the new-map panel's test does; flushing keeps
    // them out of the next test's closeRequests().
    al_flush_event_queue(events);
  }
  void TearDown() override {
    // Panels the shell still hosts go while the toolkit is up. The responder is reset below
    // because it is a member and dies with the test.
    maybe_remove_input_getters(state.panels);
    loom::shutdown();
    dialogs::set_responder(nullptr);
  }

  static void key(InputGetter& panel, int keycode) {
    ALLEGRO_EVENT e{};
    e.type = ALLEGRO_EVENT_KEY_DOWN;
    e.keyboard.keycode = keycode;
    panel.handle_event(&e);
  }
  // Sends a press of the left button and no release, so the panel has to act on the press alone.
  static void click(InputGetter& panel, int x, int y) {
    ALLEGRO_EVENT e{};
    e.type = ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.button = 1;
    panel.handle_event(&e);
  }
  // The widgets named by the close requests queued so far.
  static std::vector<void*> closeRequests() {
    std::vector<void*> out;
    ALLEGRO_EVENT e;
    // Reading empties the queue: a second call returns just the requests made since the first, and
    // events of other types are dropped.
    while (al_get_next_event(events, &e))
      if (e.type == LOOM_EVENT_TYPE) out.push_back((void*)e.user.data2);
    return out;
  }
  // Centre of the OK (or Cancel) button of a panel at (0, 0) whose buttons
  // start at `top`.
  static void buttonCentre(bool ok, int top, int* x, int* y) {
    const int wo = al_get_text_width(builtin, "OK"), wc = al_get_text_width(builtin, "Cancel");
    // The two captions and a gap of 20 are centred in the width of 240. At the builtin font's 8
    // pixels a letter "OK" is 16 and "Cancel" 48 wide, so bx = 120 - 42 = 78, the centre of OK is
    // x = 86 and that of Cancel 138.
    const int bx = 240 / 2 - (wo + wc + 20) / 2;
    *x = ok ? bx + wo / 2 : bx + wo + 20 + wc / 2;
    *y = top + 5;
  }

  // Declared before state, which is bound to the Shell it hands out: members are initialised in
  // the order of their declaration.
  ShellGlobalsGuard globals;
  Shell& state = globals.state();
  dialogs::ScriptedResponder responder;
  const int lh = 8;  // the builtin font's line height
};

// Each case starts from "16" with the caret behind it. A digit goes in at the caret: after LEFT
// the 9 lands between 1 and 6, giving "196" with the caret at 2. LEFT stops at 0, so three of them
// and a 2 give "216" with the caret at 1.
TEST_F(Panels, TypingKeepsThreeDigitsAtMostAndMovesTheCaret) {
  struct Case {
    std::vector<int> keys;
    std::string text;
    int cursor;
  };
  const Case cases[] = {
      {{}, "16", 2},
      {{ALLEGRO_KEY_4}, "164", 3},
      {{ALLEGRO_KEY_4, ALLEGRO_KEY_5}, "164", 3},  // a fourth digit is ignored
      {{ALLEGRO_KEY_PAD_7}, "167", 3},
      {{ALLEGRO_KEY_A, ALLEGRO_KEY_SPACE, ALLEGRO_KEY_MINUS}, "16", 2},
      {{ALLEGRO_KEY_LEFT, ALLEGRO_KEY_9}, "196", 2},
      {{ALLEGRO_KEY_LEFT, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_2}, "216", 1},
      {{ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_RIGHT}, "16", 2},
      {{ALLEGRO_KEY_BACKSPACE}, "1", 1},
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE}, "", 0},
      {{ALLEGRO_KEY_LEFT, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_BACKSPACE}, "16", 0},
      {{ALLEGRO_KEY_DELETE}, "16", 2},  // at the end: nothing
      {{ALLEGRO_KEY_LEFT, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_DELETE}, "6", 0},
  };
  for (const Case& c : cases) {
    TileSizeGetter panel(builtin, 16);
    for (int k : c.keys) key(panel, k);
    EXPECT_EQ(panel.getText(), c.text) << c.text;
    EXPECT_EQ(panel.getCursor(), c.cursor) << c.text;
  }
  // One check after the loop covers all cases, since the queue is not read in between.
  EXPECT_TRUE(closeRequests().empty());
}

// The panel is done after its first Enter or Escape, whether the size is applied, declined or
// refused: each case expects the callback at most once and exactly one close request.
TEST_F(Panels, TileSizeEnterAppliesAValidNewSizeOnceAfterTheWarning) {
  struct Case {
    std::vector<int> keys;
    // 1 is Yes and 2 is No. With an empty list a warning that is shown gets no Yes.
    std::vector<int> answers;  // to the warning
    int applied;               // 0: nothing applied
    std::string shown;         // heading of the box shown, "" none
  };
  const std::string limits = "Tiles must be between 1 and 256 pixels.";
  const Case cases[] = {
      {{ALLEGRO_KEY_ENTER}, {}, 0, ""},  // the current size asks nothing
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_3, ALLEGRO_KEY_2,
        ALLEGRO_KEY_PAD_ENTER},
       {1},
       32,
       "Tile size changes can alter the level structure."},
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_8, ALLEGRO_KEY_ENTER},
       {2},
       0,
       "Tile size changes can alter the level structure."},
      {{ALLEGRO_KEY_4, ALLEGRO_KEY_ENTER},  // 164 is a size; a closed box is no Yes
       {},
       0,
       "Tile size changes can alter the level structure."},
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_9, ALLEGRO_KEY_9, ALLEGRO_KEY_9,
        ALLEGRO_KEY_ENTER},
       {},
       0,
       limits},
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_ENTER}, {}, 0, limits},
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_0, ALLEGRO_KEY_ENTER},
       {},
       0,
       limits},
      {{ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_3, ALLEGRO_KEY_ESCAPE}, {}, 0, ""},
  };
  for (const Case& c : cases) {
    // The value alone would not show a size applied twice, so the runs are counted too.
    int applied = 0, calls = 0;
    TileSizeGetter panel(builtin, 16, [&](int v) {
      applied = v;
      calls++;
    });
    responder.answers = c.answers;
    dialogs::clear_shown();
    for (int k : c.keys) key(panel, k);
    // The close is queued; keys that reach the panel meanwhile do nothing.
    key(panel, ALLEGRO_KEY_ENTER);
    // In the Escape case the text had become "13", a valid new size, so an Enter that got through
    // would bring up the warning and fail the check for no box.
    key(panel, ALLEGRO_KEY_5);
    EXPECT_EQ(applied, c.applied) << c.shown;
    EXPECT_LE(calls, 1);
    if (c.shown.empty()) {
      EXPECT_TRUE(dialogs::shown().empty());
    } else {
      ASSERT_EQ(dialogs::shown().size(), 1u) << c.shown;
      const dialogs::Shown& box = dialogs::shown()[0];
      EXPECT_EQ(box.heading, c.shown);
      if (c.shown == limits) {
        EXPECT_EQ(box.title, "Invalid Input");
        EXPECT_EQ(box.text, "");
        EXPECT_EQ(box.flags, 0);
      } else {
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, "Continue?");
        EXPECT_EQ(box.flags, ALLEGRO_MESSAGEBOX_YES_NO);
      }
    }
    // Also empties the queue for the next case.
    EXPECT_EQ(closeRequests(), std::vector<void*>{&panel}) << c.shown;
  }
}

TEST_F(Panels, NewMapPanelSwitchesFieldsAndValidatesBothSizes) {
  std::vector<std::pair<int, int>> applied;
  LevelSizeGetter panel(builtin, 20, [&](int w, int h) { applied.push_back({w, h}); });
  EXPECT_EQ(panel.getHeight(), 3 * lh + 98);
  EXPECT_EQ(panel.getWidthText(), "20");
  EXPECT_EQ(panel.getCursor(), 2);
  key(panel, ALLEGRO_KEY_LEFT);
  key(panel, ALLEGRO_KEY_TAB);
  EXPECT_EQ(panel.getActiveField(), 1);
  EXPECT_EQ(panel.getCursor(), 2);  // caret at the end of the other field
  key(panel, ALLEGRO_KEY_BACKSPACE);
  key(panel, ALLEGRO_KEY_BACKSPACE);
  key(panel, ALLEGRO_KEY_0);
  EXPECT_EQ(panel.validate(), "Maps must be between 1x1 and 256x256.");
  key(panel, ALLEGRO_KEY_BACKSPACE);
  // The field is empty now, which is refused with the same message as the 0 before.
  EXPECT_EQ(panel.validate(), "Maps must be between 1x1 and 256x256.");
  key(panel, ALLEGRO_KEY_7);
  // The LEFT above had put the width's caret at 1. Coming back sets it to the end, so the next key
  // gives "201" where a remembered caret would give "210".
  key(panel, ALLEGRO_KEY_TAB);
  key(panel, ALLEGRO_KEY_1);  // width 201
  EXPECT_EQ(panel.getWidthText(), "201");
  EXPECT_EQ(panel.validate(), "");
  key(panel, ALLEGRO_KEY_ENTER);
  key(panel, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(applied, (std::vector<std::pair<int, int>>{{201, 7}}));
  EXPECT_TRUE(dialogs::shown().empty());

  LevelSizeGetter big(builtin, 20, [&](int w, int h) { applied.push_back({w, h}); });
  for (int k : {ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_9, ALLEGRO_KEY_9,
                ALLEGRO_KEY_9, ALLEGRO_KEY_ENTER})
    key(big, k);
  // 999 is above 256, so the callback does not run; the one pair is the first panel's.
  EXPECT_EQ(applied.size(), 1u);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].heading, "Maps must be between 1x1 and 256x256.");
}

// With lh = 8 the width box is pressed at y = 16, the height box at 34, and the new-map panel's
// buttons start at 54 and are pressed at 59.
TEST_F(Panels, ButtonsActLikeEnterAndEscapeAndFieldBoxesTakeTheCaret) {
  int applied = 0;
  int x = 0, y = 0;
  {
    LevelSizeGetter panel(builtin, 20, [&](int, int) { applied++; });
    click(panel, 20, 18);        // the "Width:" label: nothing
    click(panel, 150, lh + 26);  // the height box
    EXPECT_EQ(panel.getActiveField(), 1);
    EXPECT_EQ(panel.getCursor(), 2);
    click(panel, 150, 16);  // the width box
    EXPECT_EQ(panel.getActiveField(), 0);
    buttonCentre(false, 2 * lh + 38, &x, &y);
    click(panel, x, y);  // Cancel
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(closeRequests(), std::vector<void*>{&panel});
  }
  {
    LevelSizeGetter panel(builtin, 20, [&](int, int) { applied++; });
    buttonCentre(true, 2 * lh + 38, &x, &y);
    // y = 3 * 8 + 52 = 76 is 22 pixels below the buttons' top, with x still at the centre of OK,
    // so this tests the vertical bound alone.
    click(panel, x, 3 * lh + 52);  // just below OK: nothing
    EXPECT_TRUE(closeRequests().empty());
    click(panel, x, y);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(closeRequests(), std::vector<void*>{&panel});
  }
  {
    int size = 0;
    TileSizeGetter panel(builtin, 16, [&](int v) { size = v; });
    EXPECT_EQ(panel.getHeight(), (lh + 44) * 2);
    // "16" becomes "1", the least size allowed. The button brings up the same warning as Enter,
    // hence the scripted Yes.
    key(panel, ALLEGRO_KEY_BACKSPACE);
    responder.answers = {1};
    buttonCentre(true, lh + 28, &x, &y);
    click(panel, x, y);
    EXPECT_EQ(size, 1);
  }
}

TEST_F(Panels, TheShellHostsOnePanelOfEachKindAndClosesThemOnTheirRequest) {
  add_tile_size_getter(state);
  // Kept to show that a second call leaves the first panel and its content in place instead of
  // replacing them.
  InputGetterDummy* const host = state.panels.tileSizeGetterDummy;
  TileSizeGetter* const content = state.panels.tileSizeGetterContent;
  ASSERT_NE(host, nullptr);
  add_tile_size_getter(state);
  EXPECT_EQ(state.panels.tileSizeGetterDummy, host);
  EXPECT_EQ(state.panels.tileSizeGetterContent, content);
  add_level_size_getter(state);
  ASSERT_NE(state.panels.levelSizeGetterDummy, nullptr);
  EXPECT_EQ(host->getWidth(), 240);
  EXPECT_EQ(host->getHeight(), (lh + 44) * 2);
  int ax = 0, ay = 0;
  loom::determineAbsolutePosition(state.panels.levelSizeGetterContent, &ax, &ay);
  int hx = 0, hy = 0;
  loom::determineAbsolutePosition(state.panels.levelSizeGetterDummy, &hx, &hy);
  EXPECT_EQ(ay, hy + 28);  // under the title bar

  // While a panel is open it takes every event.
  ALLEGRO_EVENT e{};
  e.type = ALLEGRO_EVENT_KEY_DOWN;
  e.keyboard.keycode = ALLEGRO_KEY_BACKSPACE;
  EXPECT_TRUE(input_panel_takes_event(state.panels, e));
  // Both panels are open, and the key reached the tile-size one.
  EXPECT_EQ(content->getText(), "1");

  // A close request from an unrelated widget does nothing; the title bar's
  // closes the panels.
  ALLEGRO_EVENT request{};
  request.type = LOOM_EVENT_TYPE;
  request.user.data1 = loom::LOOM_EVENT_OBJECT;
  request.user.data2 = (intptr_t)&e;
  EXPECT_FALSE(input_panel_close_event(state.panels, request));
  EXPECT_NE(state.panels.tileSizeGetterDummy, nullptr);
  // Only the tile-size panel's title bar is named, yet the new-map panel closes as well, and the
  // shell's pointers to both are cleared.
  request.user.data2 = (intptr_t)state.panels.tileSizeGetterTitlebar;
  EXPECT_TRUE(input_panel_close_event(state.panels, request));
  EXPECT_EQ(state.panels.tileSizeGetterDummy, nullptr);
  EXPECT_EQ(state.panels.tileSizeGetterContent, nullptr);
  EXPECT_EQ(state.panels.tileSizeGetterTitlebar, nullptr);
  EXPECT_EQ(state.panels.levelSizeGetterDummy, nullptr);
  EXPECT_FALSE(input_panel_takes_event(state.panels, e));
  // The panel is closed by now, so its old address is compared and not dereferenced.
  for (loom::LOOMWidget* w : loom::topWidgets()) EXPECT_NE(w, (loom::LOOMWidget*)host);
}

TEST_F(Panels, FileNewAsksAboutUnsavedChangesAndThePanelMakesTheMap) {
  A_Leveleditor editor(state.view, nullptr);
  state.widgets.levelEditor = &editor;
  LevelEditorTestAccess{editor}.dirty();
  struct Case {
    int answer;
    bool opens;
  };
  // Yes comes last because the panel it opens is typed into below; No (2) and a closed box (0)
  // must leave no panel.
  for (Case c : {Case{2, false}, Case{0, false}, Case{1, true}}) {
    dialogs::clear_shown();
    responder.answers = {c.answer};
    run_menu_command(state, FILE_NEW_ID);
    ASSERT_EQ(dialogs::shown().size(), 1u);
    EXPECT_EQ(dialogs::shown()[0].title, "Warning");
    EXPECT_EQ(dialogs::shown()[0].heading, "The map has changed!");
    EXPECT_EQ(dialogs::shown()[0].text, "Really create a new map?");
    EXPECT_EQ(state.panels.levelSizeGetterDummy != nullptr, c.opens) << c.answer;
  }
  // The width "20" loses both digits and becomes "5". Tab puts the caret behind the height's "20",
  // so the 3 makes it 203.
  for (int k : {ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_BACKSPACE, ALLEGRO_KEY_5, ALLEGRO_KEY_TAB,
                ALLEGRO_KEY_3, ALLEGRO_KEY_ENTER}) {
    ALLEGRO_EVENT e{};
    e.type = ALLEGRO_EVENT_KEY_DOWN;
    e.keyboard.keycode = k;
    input_panel_takes_event(state.panels, e);
  }
  EXPECT_EQ(editor.document().getWidth(), 5);
  EXPECT_EQ(editor.document().getHeight(), 203);
  // The new map counts as unchanged, which the last step of this test relies on.
  EXPECT_FALSE(editor.document().getChanged());
  EXPECT_TRUE(editor.document().getGroups().empty());
  std::vector<void*> requests = closeRequests();
  ASSERT_EQ(requests.size(), 1u);
  ALLEGRO_EVENT request{};
  request.type = LOOM_EVENT_TYPE;
  request.user.data1 = loom::LOOM_EVENT_OBJECT;
  // No event loop runs here, so the request the panel queued is handed to the shell directly.
  request.user.data2 = (intptr_t)requests[0];
  EXPECT_TRUE(input_panel_close_event(state.panels, request));
  EXPECT_EQ(state.panels.levelSizeGetterDummy, nullptr);

  // Without unsaved changes File > New asks nothing.
  dialogs::clear_shown();
  new_map(state);
  EXPECT_TRUE(dialogs::shown().empty());
  EXPECT_NE(state.panels.levelSizeGetterDummy, nullptr);
}

}  // namespace
