// The shell procedures the event loop shares with the menu commands.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "shell/event_loop.h"
#include "shell/file_commands.h"
#include "shell/menu_ids.h"
#include "shell/menus.h"
#include "shell/panels.h"
#include "shell/shell.h"
#include "shell/shortcuts.h"
#include "shell/window_actions.h"
#include "support/fake_clock.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Combobox.h"
#include "ui/widgets/A_Scrollpane.h"
#include "ui/widgets/A_Splitter.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
    dialogs::set_responder(&responder);
    dialogs::clear_shown();
    editor = new A_Leveleditor(state().view, nullptr);
    state().widgets.levelEditor = editor;
  }
  void TearDown() override {
    delete editor;
    dialogs::set_responder(nullptr);
    loom::shutdown();
  }
  Shell& state() { return globals.state(); }
  dialogs::ScriptedResponder responder;
  A_Leveleditor* editor = nullptr;
  ShellGlobalsGuard globals;
};

TEST_F(ShellTest, ExitWithoutChangesAsksNothing) {
  EXPECT_TRUE(confirm_exit(editor));
  EXPECT_TRUE(dialogs::shown().empty());
}

TEST_F(ShellTest, ExitWithChangesAsksAndOnlyYesConfirms) {
  LevelEditorTestAccess{*editor}.dirty();
  struct Case {
    int answer;
    bool exits;
  };
  for (Case c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
    dialogs::clear_shown();
    responder.answers = {c.answer};
    EXPECT_EQ(confirm_exit(editor), c.exits) << c.answer;
    ASSERT_EQ(dialogs::shown().size(), 1u);
    const dialogs::Shown& box = dialogs::shown()[0];
    EXPECT_EQ(box.title, "Confirm Exit");
    EXPECT_EQ(box.heading, "The map has changed!");
    EXPECT_EQ(box.text, "Really exit?");
    EXPECT_EQ(box.flags, ALLEGRO_MESSAGEBOX_YES_NO);
  }
}

// A pasted copy floating over the map is unsaved although no cell changed:
// each way of leaving the map asks first.
TEST_F(ShellTest, ExitNewAndOpenAskWhileASelectionFloats) {
  editor->document().selectAll();
  editor->document().copy_cut(false, false);
  editor->paste();
  ASSERT_TRUE(editor->document().is_marquee_floating());
  struct Case {
    const char* what;
    void (*leave)(Shell& state);
    const char* title;
    const char* text;
  } cases[] = {
      {"File > Exit", [](Shell& s) { confirm_exit(s.widgets.levelEditor); }, "Confirm Exit",
       "Really exit?"},
      {"File > New", [](Shell& s) { new_map(s); }, "Warning", "Really create a new map?"},
      {"File > Open", [](Shell& s) { do_open(s); }, "Warning", "Really load a new map?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs::clear_shown();
    responder.answers = {2};  // No: the map stays
    c.leave(state());
    ASSERT_EQ(dialogs::shown().size(), 1u);
    EXPECT_EQ(dialogs::shown()[0].title, c.title);
    EXPECT_EQ(dialogs::shown()[0].heading, "The map has changed!");
    EXPECT_EQ(dialogs::shown()[0].text, c.text);
    EXPECT_TRUE(editor->document().is_marquee_floating());
  }
}

// Start-up draws the window right before its first message box and not
// again for later boxes; with no box, the cancelled preparation never runs.
TEST_F(ShellTest, PreparationRunsOnceRightBeforeTheNextMessageBox) {
  std::vector<size_t> shown_when_prepared;
  dialogs::before_next_message_box([&] { shown_when_prepared.push_back(dialogs::shown().size()); });
  dialogs::choose_folder("/tmp", "Choose");
  dialogs::message_box("Load Error", "Error opening file!", "", 0);
  dialogs::message_box("Load Error", "No tile sheets found!", "", 0);
  EXPECT_EQ(shown_when_prepared, std::vector<size_t>{1});

  dialogs::before_next_message_box([&] { shown_when_prepared.push_back(99); });
  dialogs::before_next_message_box(nullptr);
  dialogs::message_box("Saved", "", "", 0);
  EXPECT_EQ(shown_when_prepared, std::vector<size_t>{1});
}

// Keeps every dialog open for two seconds of the fake clock.
struct SlowResponder : dialogs::ScriptedResponder {
  explicit SlowResponder(FakeClock& c) : clock(c) {}
  int message(const dialogs::Shown& box) override {
    clock.advance(2);
    return ScriptedResponder::message(box);
  }
  std::vector<std::string> choose(const dialogs::Shown& chooser) override {
    clock.advance(2);
    return ScriptedResponder::choose(chooser);
  }
  FakeClock& clock;
};

ALLEGRO_EVENT stamped(ALLEGRO_EVENT_TYPE type, double timestamp, int menu_id = EDIT_SELECT_ALL_ID) {
  ALLEGRO_EVENT event = {};
  event.type = type;
  if (type == ALLEGRO_EVENT_MENU_CLICK) event.user.data1 = menu_id;
  event.any.timestamp = timestamp;
  return event;
}

// A message box open from 100 to 102 and a file chooser open from 110 to
// 112: input stamped while either was open is dropped, what came before or
// after stays, and so do releases and window, timer and toolkit events.
TEST_F(ShellTest, InputMadeWhileADialogWasOpenIsDropped) {
  FakeClock clock(100);
  SlowResponder slow(clock);
  dialogs::set_responder(&slow);
  dialogs::message_box("Screenshot Saved", "A screenshot has been saved!", "(shot.png)", 0);
  clock.set(110);
  dialogs::choose_files("/tmp", "Open", "*.*", ALLEGRO_FILECHOOSER_FILE_MUST_EXIST);

  struct Case {
    ALLEGRO_EVENT_TYPE type;
    double at;
    bool dropped;
  };
  const Case cases[] = {
      {ALLEGRO_EVENT_MENU_CLICK, 99.9, false},  // chosen before the box appeared
      {ALLEGRO_EVENT_MENU_CLICK, 100, true},
      {ALLEGRO_EVENT_MENU_CLICK, 101, true},
      {ALLEGRO_EVENT_MENU_CLICK, 102, true},
      {ALLEGRO_EVENT_MENU_CLICK, 102.1, false},  // chosen after it closed
      {ALLEGRO_EVENT_MENU_CLICK, 111, true},     // behind the file chooser
      {ALLEGRO_EVENT_DISPLAY_CLOSE, 101, true},
      {ALLEGRO_EVENT_KEY_DOWN, 101, true},
      {ALLEGRO_EVENT_KEY_CHAR, 101, true},
      {ALLEGRO_EVENT_KEY_UP, 111, true},
      {ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 101, true},
      {ALLEGRO_EVENT_MOUSE_AXES, 111, true},
      {ALLEGRO_EVENT_KEY_DOWN, 105, false},
      {ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 112.5, false},
      {ALLEGRO_EVENT_MOUSE_BUTTON_UP, 101, false},
      {ALLEGRO_EVENT_DISPLAY_RESIZE, 101, false},
      {ALLEGRO_EVENT_DISPLAY_EXPOSE, 101, false},
      {ALLEGRO_EVENT_DISPLAY_SWITCH_IN, 101, false},
      {ALLEGRO_EVENT_TIMER, 101, false},
      {LOOM_EVENT_TYPE, 101, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drop_input_made_behind_dialog(state().menus.menu, stamped(c.type, c.at)), c.dropped)
        << "event " << c.type << " at " << c.at;
  }
}

// A checkbox item flips its own mark when chosen; a pick dropped behind a box
// flips it back, so the menu keeps showing the scale and groups in force.
TEST_F(ShellTest, DroppedPickOfACheckboxItemGetsItsMarkBack) {
  FakeClock clock(100);
  SlowResponder slow(clock);
  dialogs::set_responder(&slow);
  dialogs::message_box("Saved", "", "The map has been saved.", 0);  // open from 100 to 102
  state().menus.menu = build_main_menu();
  ASSERT_NE(state().menus.menu, nullptr);
  const auto flags = [this](int id) { return al_get_menu_item_flags(state().menus.menu, id); };
  const int box = ALLEGRO_MENU_ITEM_CHECKBOX, mark = ALLEGRO_MENU_ITEM_CHECKED;

  // "1x" and group 5 chosen behind the box have marked themselves.
  al_set_menu_item_flags(state().menus.menu, SCALE_1_ID, box | mark);
  al_set_menu_item_flags(state().menus.menu, GROUP_1_ID + 4, box | mark);
  EXPECT_TRUE(drop_input_made_behind_dialog(state().menus.menu,
                                            stamped(ALLEGRO_EVENT_MENU_CLICK, 101, SCALE_1_ID)));
  EXPECT_TRUE(drop_input_made_behind_dialog(
      state().menus.menu, stamped(ALLEGRO_EVENT_MENU_CLICK, 101, GROUP_1_ID + 4)));
  EXPECT_EQ(flags(SCALE_1_ID), box);
  EXPECT_EQ(flags(SCALE_1_ID + 2), box | mark) << "3x keeps its mark";
  EXPECT_EQ(flags(GROUP_1_ID + 4), box);
  // "3x" chosen behind the box has cleared its own mark.
  al_set_menu_item_flags(state().menus.menu, SCALE_1_ID + 2, box);
  EXPECT_TRUE(drop_input_made_behind_dialog(
      state().menus.menu, stamped(ALLEGRO_EVENT_MENU_CLICK, 101, SCALE_1_ID + 2)));
  EXPECT_EQ(flags(SCALE_1_ID + 2), box | mark);
  // Other items, and picks made once the box was gone, are left as they are.
  EXPECT_TRUE(drop_input_made_behind_dialog(state().menus.menu,
                                            stamped(ALLEGRO_EVENT_MENU_CLICK, 101, EDIT_UNDO_ID)));
  EXPECT_EQ(flags(EDIT_UNDO_ID), ALLEGRO_MENU_ITEM_DISABLED);
  al_set_menu_item_flags(state().menus.menu, GROUP_1_ID, box | mark);
  EXPECT_FALSE(drop_input_made_behind_dialog(state().menus.menu,
                                             stamped(ALLEGRO_EVENT_MENU_CLICK, 103, GROUP_1_ID)));
  EXPECT_EQ(flags(GROUP_1_ID), box | mark);
  al_destroy_menu(state().menus.menu);
}

TEST_F(ShellTest, ExitMenuCommandEndsTheLoopOnlyWhenConfirmed) {
  LevelEditorTestAccess{*editor}.dirty();
  responder.answers = {2, 1};
  EXPECT_FALSE(run_menu_command(state(), FILE_EXIT_ID));
  EXPECT_TRUE(run_menu_command(state(), FILE_EXIT_ID));
}

TEST_F(ShellTest, ApplyScaleResizesTheMapScrollArea) {
  A_Scrollpane* pane = new A_Scrollpane(al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  loom::addWidget(pane);
  pane->addScrollable(std::unique_ptr<A_Canvas>(editor));
  apply_scale(state(), 5);
  EXPECT_EQ(state().view.scale, 5);
  EXPECT_EQ(state().window.last_scale, 5);
  EXPECT_EQ(pane->getSizeX(), 20 * 16 * 5);
  EXPECT_EQ(pane->getSizeY(), 20 * 16 * 5);
  pane->takeContent().release();  // the fixture owns the map view
}

}  // namespace

namespace {

TEST_F(ShellTest, UndoAndRedoFromTheMenuCloseTheLayerList) {
  A_Combobox* combo =
      new A_Combobox(7, al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0));
  A_Splitter* column = new A_Splitter(0);
  loom::addWidget(column);
  column->addToFirstPane(combo);
  combo->setValues(editor->document().layerTitles());
  state().view.layerCombo = combo;
  for (int id : {EDIT_UNDO_ID, EDIT_REDO_ID}) {
    combo->mouseDown({5, 5, 5, 5, 1});  // opens the list
    ASSERT_TRUE(combo->isOpen());
    run_menu_command(state(), id);
    EXPECT_FALSE(combo->isOpen()) << id;
  }
  state().view.layerCombo = nullptr;
}

}  // namespace

namespace {

ALLEGRO_EVENT keyEvent(ALLEGRO_EVENT_TYPE type, int key, unsigned modifiers = 0) {
  ALLEGRO_EVENT event = {};
  event.type = type;
  event.keyboard.keycode = key;
  event.keyboard.modifiers = modifiers;
  return event;
}

// The map view's layer, the layer drop-down's entry and each layer's
// visibility, as a shortcut leaves them.
struct LayerState {
  int current, listed;
  std::vector<bool> visible;
  bool operator==(const LayerState& o) const {
    return current == o.current && listed == o.listed && visible == o.visible;
  }
};

std::ostream& operator<<(std::ostream& os, const LayerState& s) {
  os << "layer " << s.current << ", list " << s.listed << ", shown";
  for (bool v : s.visible) os << ' ' << v;
  return os;
}

class Shortcuts : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    combo.setValues(editor->document().layerTitles());
    state().view.layerCombo = &combo;
  }
  void TearDown() override {
    loom::clearKeyState();
    ShellTest::TearDown();
  }
  LayerState layers() {
    std::vector<bool> visible;
    for (int i = 0; i < editor->document().getNumLayers(); i++)
      visible.push_back(editor->document().isVisible(i));
    return {editor->document().getCurrentLayer(), combo.getSelected(), visible};
  }
  // Ctrl as the toolkit's key state records it.
  void holdCtrl() {
    ALLEGRO_EVENT down = keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LCTRL);
    loom::handleEvent(&down);
  }
  A_Combobox combo{7, al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0), al_map_rgb(0, 0, 0)};
};

// One script on a four-layer map: each step's event, what the shortcut says
// about it and the layers afterwards.
TEST_F(Shortcuts, FunctionKeysPickLayersOnReleaseAndToggleTheCurrentOne) {
  const bool T = true, F = false;
  struct Step {
    ALLEGRO_EVENT_TYPE type;
    int key;
    Shortcut result;
    LayerState after;
  };
  const Step script[] = {
      {ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_F3, Shortcut::none, {0, 0, {T, T, T, T}}},
      {ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_F3, Shortcut::none, {0, 0, {T, T, T, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F3, Shortcut::handled, {2, 2, {T, T, T, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F3, Shortcut::handled, {2, 2, {T, T, F, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F4, Shortcut::handled, {3, 3, {T, T, F, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F4, Shortcut::handled, {3, 3, {T, T, F, F}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F4, Shortcut::handled, {3, 3, {T, T, F, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F5, Shortcut::drop, {3, 3, {T, T, F, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F12, Shortcut::drop, {3, 3, {T, T, F, T}}},
      {ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F1, Shortcut::handled, {0, 0, {T, T, F, T}}},
  };
  for (const Step& step : script) {
    SCOPED_TRACE(testing::Message()
                 << "F" << step.key - ALLEGRO_KEY_F1 + 1 << " event " << step.type);
    EXPECT_EQ(global_shortcut(state(), keyEvent(step.type, step.key)), step.result);
    EXPECT_EQ(layers(), step.after);
  }
}

// Every F-key names its own layer: F(L+1) picks layer L of a twelve-layer map.
TEST_F(Shortcuts, EveryFunctionKeyNamesItsLayer) {
  const int startLayers = state().view.documentSettings.startLayers;
  state().view.documentSettings.startLayers = 12;  // the map view starts with this many layers
  A_Leveleditor wide(state().view, nullptr);
  state().view.documentSettings.startLayers = startLayers;
  ASSERT_EQ(wide.document().getNumLayers(), 12);
  state().widgets.levelEditor = &wide;
  combo.setValues(wide.document().layerTitles());
  for (int layer = 11; layer >= 0; layer--) {
    EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F1 + layer)),
              Shortcut::handled);
    EXPECT_EQ(wide.document().getCurrentLayer(), layer);
    EXPECT_EQ(combo.getSelected(), layer);
  }
  state().widgets.levelEditor = editor;
}

// Ctrl+T inverts the solids switch of the current layer where each layer has
// solids of its own, and the one shared switch (entry 0) elsewhere.
TEST_F(Shortcuts, CtrlTTogglesTheSolidsSwitchOfTheLayout) {
  const bool T = true, F = false;
  struct Case {
    formats::Layout layout;
    std::vector<bool> after;
  };
  for (const Case& c :
       {Case{formats::LAYOUT_DUNE, {T, T, F, T}}, Case{formats::LAYOUT_WM2, {F, T, T, T}}}) {
    SCOPED_TRACE(c.layout);
    LevelEditorTestAccess{*editor}.setLevelType(c.layout);
    editor->document().setLayer(2);
    state().widgets.levelEditor->document().drawSolids().assign(4, true);
    EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_T)),
              Shortcut::none);
    EXPECT_EQ(state().widgets.levelEditor->document().drawSolids(), std::vector<bool>(4, true))
        << "without Ctrl";
    holdCtrl();
    EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_T)),
              Shortcut::handled);
    EXPECT_EQ(state().widgets.levelEditor->document().drawSolids(), c.after);
    loom::clearKeyState();
  }
}

// Alt+F4 that reaches the window (no window manager took it) closes it as
// the window manager would, asking first about a changed map; its release
// picks no layer. F4 alone still does.
TEST_F(Shortcuts, AltF4ClosesTheWindowAndPicksNoLayer) {
  ALLEGRO_EVENT alt = keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALT);
  loom::handleEvent(&alt);
  EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_F4)),
            Shortcut::quit);
  EXPECT_TRUE(dialogs::shown().empty());
  LevelEditorTestAccess{*editor}.dirty();
  responder.answers = {2};
  EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_F4)),
            Shortcut::handled);
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Confirm Exit");
  loom::handleEvent(&alt);  // the box forgot the keys held
  EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F4)),
            Shortcut::none);
  EXPECT_EQ(layers(), (LayerState{0, 0, {true, true, true, true}}));
  loom::clearKeyState();
  EXPECT_EQ(global_shortcut(state(), keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_F4)),
            Shortcut::handled);
  EXPECT_EQ(layers(), (LayerState{3, 3, {true, true, true, true}}));
}

// Keys that are no shortcut, or the right key on the wrong event, pass
// through untouched for the toolkit.
TEST_F(Shortcuts, OtherKeysPassThrough) {
  const int scale = state().window.last_scale;
  holdCtrl();
  const ALLEGRO_EVENT passing[] = {
      keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A),
      keyEvent(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_T, ALLEGRO_KEYMOD_CTRL),
      keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_O, ALLEGRO_KEYMOD_CTRL),
      keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_N, ALLEGRO_KEYMOD_CTRL),
      keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_1),
  };
  state().widgets.levelEditor->document().drawSolids().assign(4, true);
  for (const ALLEGRO_EVENT& event : passing) {
    EXPECT_EQ(global_shortcut(state(), event), Shortcut::none)
        << event.type << " " << event.keyboard.keycode;
  }
  EXPECT_EQ(layers(), (LayerState{0, 0, {true, true, true, true}}));
  EXPECT_EQ(state().widgets.levelEditor->document().drawSolids(), std::vector<bool>(4, true));
  EXPECT_EQ(state().window.last_scale, scale);
  EXPECT_TRUE(dialogs::shown().empty());
}

}  // namespace
