// The status line's text for the states a user meets.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "document/tool.h"
#include "shell/shell.h"
#include "shell/status_line.h"
#include "support/level_access.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Label.h"
#include "view/A_Leveleditor.h"

namespace {

std::string status(const StatusInputs& in) {
  char buf[256];
  format_status(in, buf, sizeof buf);
  return buf;
}

// The modifier, selection, recording and group fields keep their defaults; the cases rely on those
// being off and switch on what they need.
StatusInputs base(int tool) {
  StatusInputs in;
  in.tool = tool;
  in.width = 20;
  in.height = 15;
  in.levelX = 9;
  in.levelY = 12;
  in.mouseX = 100;
  in.mouseY = 61;
  in.scale = 3;
  in.tileX = 2;
  in.tileY = 1;
  in.tileNumber = 18;
  return in;
}

// Follows from base(): the level and pixel positions are divided by the scale of 3 and rounded
// down, so 9,12 gives 3,4 and 100,61 gives 33,20. Size and tile are not scaled.
const char* const kTail = "     Size: 20x15     Level: 3,4     Pixel: 33,20     Tile: 2,1,#18";

// What a modifier means depends on the tool. Shift is Add for the marquee and the wand when there
// is a selection that does not float, but All Layers for Clear; Alt is Subtract for those two with
// a selection, but Clear for Fill. Several prefixes keep a fixed order: Recording, then Add, then
// Non-contiguous.
TEST(StatusLine, PrefixesFollowToolAndModifiers) {
  struct Case {
    const char* what;
    StatusInputs in;
    const char* prefix;
  };
  // The change is made to a copy of base(), so the cases do not affect one another.
  auto with = [](int tool, auto change) {
    StatusInputs in = base(tool);
    change(in);
    return in;
  };
  const Case cases[] = {
      {"pencil", base(TOOL_PENCIL), "Tool: Pencil"},
      {"clear", base(TOOL_CLEAR), "Tool: Clear"},
      {"solids", base(TOOL_SOLIDS), "Tool: Solids"},
      {"macro", base(TOOL_MACRO), "Tool: Macro"},
      {"clone", base(TOOL_CLONE), "Tool: Clone"},
      {"mover", base(TOOL_LAYER_MOVER), "Tool: Layer Mover"},
      {"fill", base(TOOL_FILL), "Tool: Fill"},
      {"marquee", base(TOOL_MARQUEE), "Tool: Marquee"},
      {"wand", base(TOOL_MAGIC_WAND), "Tool: Magic Wand"},
      {"recording", with(TOOL_PENCIL, [](StatusInputs& s) { s.recording = true; }),
       "(Recording) Tool: Pencil"},
      {"add", with(TOOL_MARQUEE, [](StatusInputs& s) { s.marked = s.shift = true; }),
       "(Add) Tool: Marquee"},
      {"add wins over subtract",
       with(TOOL_MARQUEE, [](StatusInputs& s) { s.marked = s.shift = s.alt = true; }),
       "(Add) Tool: Marquee"},
      {"subtract", with(TOOL_MAGIC_WAND, [](StatusInputs& s) { s.marked = s.alt = true; }),
       "(Subtract) Tool: Magic Wand"},
      {"no add without a selection", with(TOOL_MARQUEE, [](StatusInputs& s) { s.shift = true; }),
       "Tool: Marquee"},
      {"no add while floating",
       with(TOOL_MARQUEE, [](StatusInputs& s) { s.marked = s.floating = s.shift = true; }),
       "Tool: Marquee"},
      {"wand non-contiguous", with(TOOL_MAGIC_WAND, [](StatusInputs& s) { s.ctrl = true; }),
       "(Non-contiguous) Tool: Magic Wand"},
      {"ctrl means nothing to the marquee",
       with(TOOL_MARQUEE, [](StatusInputs& s) { s.ctrl = true; }), "Tool: Marquee"},
      {"all layers", with(TOOL_CLEAR, [](StatusInputs& s) { s.shift = true; }),
       "(All Layers) Tool: Clear"},
      {"fill clear non-contiguous", with(TOOL_FILL, [](StatusInputs& s) { s.alt = s.ctrl = true; }),
       "(Clear) (Non-contiguous) Tool: Fill"},
      {"recording and wand",
       with(TOOL_MAGIC_WAND,
            [](StatusInputs& s) { s.recording = s.marked = s.shift = s.ctrl = true; }),
       "(Recording) (Add) (Non-contiguous) Tool: Magic Wand"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status(c.in), std::string(c.prefix) + kTail) << c.what;
  }
}

// Integer division rounds toward zero: -1 / 3 is 0, so outside the map the line reads 0,0 at scale
// 3 and -1,-1 at scale 1.
TEST(StatusLine, PointerOutsideTheMapAtScaleOneAndThree) {
  StatusInputs in = base(TOOL_PENCIL);
  in.levelX = in.levelY = in.mouseX = in.mouseY = -1;
  in.scale = 3;
  EXPECT_NE(status(in).find("     Level: 0,0     Pixel: 0,0     "), std::string::npos);
  in.scale = 1;
  EXPECT_NE(status(in).find("     Level: -1,-1     Pixel: -1,-1     "), std::string::npos);
}

TEST(StatusLine, LongestTextFitsAndShortBufferIsTerminated) {
  StatusInputs in = base(TOOL_MAGIC_WAND);
  in.recording = in.marked = in.shift = in.ctrl = true;
  in.width = in.height = in.levelX = in.levelY = in.mouseX = in.mouseY = -2147483647;
  in.tileX = in.tileY = in.tileNumber = -2147483647;
  in.scale = 1;
  in.hasGroup = true;
  in.groupType = -1;
  char buf[256];
  const size_t len = format_status(in, buf, sizeof buf);
  // A text that is cut returns the buffer size less one, as the short buffer below shows with 7 of
  // 8. Staying under 255 therefore proves that the longest text was not cut.
  EXPECT_LT(len, sizeof buf - 1);
  EXPECT_NE(std::string(buf).find("Group: 0xffffffff"), std::string::npos);
  char small[8];
  EXPECT_EQ(format_status(in, small, sizeof small), 7u);
  EXPECT_STREQ(small, "(Record");
}

// Drives update_status_line with a real editor and label plugged into the shell's state. At scale
// 1 the positions in the text are the unscaled ones.
class StatusLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
    editor = new A_Leveleditor(state().view, nullptr);
    state().widgets.levelEditor = editor;
    label = new A_Label("Status", al_map_rgb(0, 0, 0));
    state().widgets.statusLabel = label;
    state().view.scale = 1;
  }
  void TearDown() override {
    // The editor and the label go before the toolkit is shut down, the reverse of the order in
    // SetUp.
    delete editor;
    delete label;
    loom::shutdown();
  }
  Shell& state() { return globals.state(); }
  A_Leveleditor* editor = nullptr;
  A_Label* label = nullptr;
  ShellGlobalsGuard globals;
};

// The marquee's bounds are inclusive while a group has a width and height. The group at column 2,
// row 3, 4 wide and 2 high ends at column 2 + 4 - 1 = 5 and row 3 + 2 - 1 = 4. Of two groups with
// the same rectangle the first one is shown.
TEST_F(StatusLabelTest, SelectionExactlyCoveringAGroupShowsItsType) {
  LevelEditorTestAccess access{*editor};
  editor->document().getGroups().push_back({7, 0, 1, 1, 3, 2});  // not the selection
  editor->document().getGroups().push_back({5, 0, 2, 3, 4, 2});
  editor->document().getGroups().push_back({9, 0, 2, 3, 4, 2});  // the second match is not shown
  MapDocument::Marquee& m = access.marquee();
  m.marqueeMarked = true;
  m.markMinX = 2;
  m.markMinY = 3;
  m.markMaxX = 5;
  m.markMaxY = 4;
  update_status_line(state(), 0, 0, 0, {});
  const std::string text = label->getLine(0);
  const std::string end = "     Group: 0x00000005";
  // A text shorter than the ending would make the subtraction in the next line wrap around and
  // substr throw.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;

  m.markMaxX = 6;  // one column more: no group matches
  update_status_line(state(), 0, 0, 0, {});
  EXPECT_EQ(label->getLine(0).find("Group"), std::string::npos);
}

// One group is empty and the other covers the whole 20 x 20 map; neither may be taken for a match
// when nothing is selected. Comparing the whole line shows that no group text follows the tile.
TEST_F(StatusLabelTest, NoSelectionMatchesNoGroupAndTheLabelFollowsTheMap) {
  editor->document().getGroups().push_back({1, 0, 0, 0, 0, 0});
  editor->document().getGroups().push_back({1, 0, 0, 0, 20, 20});
  LevelEditorTestAccess{*editor}.setRecording(true);
  update_status_line(state(), 3, 4, 5, {});
  EXPECT_EQ(label->getLine(0),
            "(Recording) Tool: Pencil     Size: 20x20     Level: -1,-1     Pixel: -1,-1     "
            "Tile: 3,4,#5");
}

// The modifiers come from the last input event the shell saw, not from the
// keys the toolkit believes held.
TEST_F(StatusLabelTest, ShowsTheModifiersItIsGiven) {
  editor->keyDown(ALLEGRO_KEY_F);
  update_status_line(state(), 0, 0, 0, loom::MOD_ALT | loom::MOD_CTRL);
  // rfind with position 0 can match at the start only, so a result of 0 means that the label
  // begins with this text.
  EXPECT_EQ(label->getLine(0).rfind("(Clear) (Non-contiguous) Tool: Fill", 0), 0u)
      << label->getLine(0);
  update_status_line(state(), 0, 0, 0, {});
  EXPECT_EQ(label->getLine(0).rfind("Tool: Fill", 0), 0u) << label->getLine(0);
}

}  // namespace
