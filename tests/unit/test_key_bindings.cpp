// The key table walked as a whole: every binding reachable by its key, no
// key answered twice, the tool bar and the quick reference made from it, and
// the quick reference's text as the user has always read it.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "shell/quick_reference.h"
#include "shell/toolbar_host.h"
#include "view/key_bindings.h"

namespace {

namespace kb = key_bindings;
using kb::Binding;

std::vector<loom::Modifiers> allChords() {
  std::vector<loom::Modifiers> out;
  for (unsigned bits = 0; bits < 8; bits++) out.push_back(loom::Modifiers(bits));
  return out;
}

TEST(KeyBindings, EveryBindingIsFoundByItsKeyAndNoKeyIsAnsweredTwice) {
  for (const Binding* b = kb::begin(); b != kb::end(); ++b) {
    // By its own chord, and by any chord that adds modifiers it may hold.
    EXPECT_EQ(kb::find(b->scope, b->trigger, b->key, b->mods), b) << kb::chordText(b->key, b->mods);
    const loom::Modifiers widest(b->mods.bits | b->mayHold.bits);
    EXPECT_EQ(kb::find(b->scope, b->trigger, b->key, widest), b) << kb::chordText(b->key, widest);
    EXPECT_EQ(b->mods.bits & b->mayHold.bits, 0u) << kb::chordText(b->key, b->mods);
    // Space never picks a binding.
    EXPECT_EQ(
        kb::find(b->scope, b->trigger, b->key, loom::Modifiers(b->mods.bits | loom::MOD_SPACE)), b);
  }
  // Same scope, same event, same key, same modifiers: at most one binding.
  for (const Binding* a = kb::begin(); a != kb::end(); ++a)
    for (const Binding* b = a + 1; b != kb::end(); ++b) {
      if (a->scope != b->scope || a->trigger != b->trigger || a->key != b->key) continue;
      for (loom::Modifiers held : allChords())
        EXPECT_FALSE(kb::matches(*a, a->key, held) && kb::matches(*b, b->key, held))
            << kb::chordText(a->key, held) << " answers " << (a->help ? a->help : "?") << " and "
            << (b->help ? b->help : "?");
    }
}

// Every command has a key: the map view's in the map view, the others as
// window shortcuts.
TEST(KeyBindings, EveryCommandHasAKeyInItsScope) {
  for (int c = 0; c <= (int)kb::Command::scale; c++) {
    const kb::Scope scope = c <= (int)kb::Command::redo ? kb::Scope::mapView : kb::Scope::global;
    bool found = false;
    for (const Binding* b = kb::begin(); b != kb::end(); ++b)
      found = found || ((int)b->command == c && b->scope == scope);
    EXPECT_TRUE(found) << "command " << c;
  }
}

TEST(KeyBindings, MapViewKeysKeepTheirModifierRules) {
  struct Case {
    int key;
    unsigned held;
    bool bound;
    kb::Command command;
  };
  using C = kb::Command;
  const unsigned S = loom::MOD_SHIFT, Ct = loom::MOD_CTRL, A = loom::MOD_ALT;
  const Case cases[] = {
      {ALLEGRO_KEY_P, Ct, true, C::toolPencil},  // tool letters take any modifier
      {ALLEGRO_KEY_S, 0, true, C::toolSolids},
      {ALLEGRO_KEY_S, Ct, true, C::save},
      {ALLEGRO_KEY_S, Ct | S, true, C::saveAs},
      {ALLEGRO_KEY_S, Ct | A, true, C::save},
      {ALLEGRO_KEY_C, S, true, C::toolClear},
      {ALLEGRO_KEY_C, Ct | S, true, C::copy},
      {ALLEGRO_KEY_X, 0, true, C::brushFlipHorizontally},  // the brush keys take no modifier
      {ALLEGRO_KEY_X, S, false, C::brushFlipHorizontally},
      {ALLEGRO_KEY_Y, 0, true, C::brushFlipVertically},
      {ALLEGRO_KEY_Z, S, true, C::brushRotateAnticlockwise},
      {ALLEGRO_KEY_Z, Ct | S, true, C::undo},
      {ALLEGRO_KEY_ESCAPE, 0, true, C::paletteBrush},
      {ALLEGRO_KEY_X, A, true, C::deleteColumn},
      {ALLEGRO_KEY_X, Ct | A, true, C::cut},  // Ctrl+X stays cut
      {ALLEGRO_KEY_Y, A, true, C::deleteRow},
      {ALLEGRO_KEY_Y, Ct | A, true, C::redo},  // Ctrl+Y stays redo
      {ALLEGRO_KEY_UP, Ct | A, true, C::insertRow},
      {ALLEGRO_KEY_UP, A | S, true, C::insertLayerBefore},
      {ALLEGRO_KEY_UP, S, false, C::insertRow},
      {ALLEGRO_KEY_L, Ct | A, true, C::deleteLayer},
      {ALLEGRO_KEY_L, Ct, false, C::deleteLayer},
      {ALLEGRO_KEY_I, Ct, false, C::invertSelection},
      {ALLEGRO_KEY_G, Ct, true, C::addGroup},
      {ALLEGRO_KEY_G, A, true, C::deleteGroup},
      {ALLEGRO_KEY_V, Ct, true, C::paste},
      {ALLEGRO_KEY_V, A, true, C::toolLayerMover},
      {ALLEGRO_KEY_T, Ct, false, C::toggleLayer},  // Ctrl+T is the window's
      {ALLEGRO_KEY_Z, 0, true, C::brushRotateClockwise},
      {ALLEGRO_KEY_L, 0, true, C::toolLine},
      {ALLEGRO_KEY_L, S, true, C::toolLine},
      {ALLEGRO_KEY_L, A, true, C::deleteLayer},  // Alt+L stays delete layer
      {ALLEGRO_KEY_B, 0, true, C::toolRectangle},
      {ALLEGRO_KEY_B, S | Ct, true, C::toolFilledRectangle},
      {ALLEGRO_KEY_E, A, true, C::toolEllipse},
      {ALLEGRO_KEY_E, S, true, C::toolFilledEllipse},
  };
  for (const Case& c : cases) {
    const Binding* b =
        kb::find(kb::Scope::mapView, kb::Trigger::press, c.key, loom::Modifiers(c.held));
    const std::string what = kb::chordText(c.key, loom::Modifiers(c.held));
    ASSERT_EQ(b != nullptr, c.bound) << what;
    if (b) {
      EXPECT_EQ(b->command, c.command) << what;
    }
  }
}

TEST(KeyBindings, ToolBarSlotsAndQuickReferenceRowsComeFromEntries) {
  std::set<int> slots;
  for (const Binding* b = kb::begin(); b != kb::end(); ++b) {
    if (b->toolbarSlot < 0) {
      EXPECT_EQ(b->toolbarName, nullptr);
      continue;
    }
    EXPECT_TRUE(slots.insert(b->toolbarSlot).second) << "slot " << b->toolbarSlot << " twice";
    ASSERT_NE(b->toolbarName, nullptr);
    EXPECT_EQ(kb::forSlot(b->toolbarSlot), b);
  }
  // Slots 0 to n - 1 without a gap, and the shell's tool bar shows exactly them.
  ASSERT_EQ((int)slots.size(), kb::slotCount());
  const std::vector<std::string> tooltips = toolbar_tooltips();
  ASSERT_EQ((int)tooltips.size(), kb::slotCount());
  for (int i = 0; i < kb::slotCount(); i++)
    EXPECT_EQ(tooltips[(size_t)i], kb::tooltip(*kb::forSlot(i)));

  // Every listed row has both texts, and a key text that says the binding's
  // chord (the two ranges, F-keys and digits, aside); a row of several keys
  // ("X/Y") starts with its own and names only keys of the table.
  std::set<std::string> chords;
  for (const Binding* b = kb::begin(); b != kb::end(); ++b)
    chords.insert(kb::chordText(b->key, b->mods));
  for (const Binding* b = kb::begin(); b != kb::end(); ++b) {
    if (!b->help) continue;
    ASSERT_NE(b->description, nullptr);
    const std::string help = b->help;
    if (help.find("\xe2\x86\x92") != std::string::npos) continue;
    const std::string first = help.substr(0, help.find('/'));
    EXPECT_EQ(first, kb::chordText(b->key, b->mods));
    for (size_t at = 0; at != std::string::npos;) {
      const size_t slash = help.find('/', at);
      const std::string part = help.substr(at, slash == std::string::npos ? slash : slash - at);
      EXPECT_EQ(chords.count(part), 1u) << part;
      at = slash == std::string::npos ? slash : slash + 1;
    }
  }
}

// The quick reference's two columns, line by line.
TEST(KeyBindings, QuickReferenceTextIsUnchanged) {
  const char* const rows[][2] = {
      {"P",
       "Switch to the pencil tool (RMB to pick tile, RMB drag to pick a stamp, Escape to drop "
       "it)"},
      {"F",
       "Switch to fill tool (Alt for clear fill, Ctrl for non-contiguous, RMB to test visible "
       "layers)"},
      {"C", "Switch to the clear tool (Shift clears all layers)"},
      {"S", "Switch to the solids tool"},
      {"K", "Switch to the clone tool"},
      {"V", "Switch to the layer mover tool"},
      {"M", "Switch to the macro tool"},
      {"R", "Start/stop recording a macro"},
      {"L/B/E",
       "Line, rectangle, ellipse tools (Shift+B, Shift+E filled; Shift squares; Esc/RMB "
       "cancels)"},
      {"X/Y/Z/Shift+Z",
       "Flip the brush horizontally/vertically, rotate it 90\xc2\xb0 clockwise/anticlockwise"},
      {"", ""},
      {"Q", "Switch to the marquee tool (Shift to add, Alt to subtract)"},
      {"W",
       "Switch to the magic wand tool (Shift to add, Alt to subtract, Ctrl for non-contiguous, "
       "RMB to test visible layers)"},
      {"Ctrl+A", "Select all"},
      {"Ctrl+D", "Select none"},
      {"Ctrl+Shift+I", "Invert selection"},
      {"Ctrl+C", "Copy (Shift for all layers)"},
      {"Ctrl+X", "Cut (Shift for all layers)"},
      {"Delete", "Delete (Shift for all layers)"},
      {"Ctrl+V", "Paste"},
      {"", ""},
      {"G", "Add a group (using marquee)"},
      {"Alt+G", "Delete a group (using marquee)"},
      {"", ""},
      {"T", "Toggle current layer drawing"},
      {"Ctrl+T", "Toggle current layer solids drawing"},
      {"", ""},
      {"F1\xe2\x86\x92"
       "F12",
       "Jump to layer/Toggle layer visibility"},
      {"1\xe2\x86\x92"
       "0",
       "Set the scale factor"},
      {"", ""},
      {"Ctrl+Left", "Insert a column at the cursor"},
      {"Ctrl+Right", "Insert a column after the cursor"},
      {"Alt+X", "Delete the column at the cursor"},
      {"Ctrl+Up", "Insert a row at the cursor"},
      {"Ctrl+Down", "Insert a row after the cursor"},
      {"Alt+Y", "Delete the row at the cursor"},
      {"Alt+Up", "Insert a layer before the current layer"},
      {"Alt+Down", "Insert a layer after the current layer"},
      {"Alt+L", "Delete the current layer"},
      {"", ""},
      {"Ctrl+N", "Start a new map"},
      {"Ctrl+O", "Open a map"},
      {"Ctrl+S", "Save the map"},
      {"Ctrl+Shift+S", "Save the map with a new name"},
      {"", ""},
      {"Ctrl+Z", "Undo"},
      {"Ctrl+Y", "Redo"},
      {"", ""},
      {"Enter", "Save a screenshot as PNG (Orvel-Screenshot-####.png)"},
  };
  std::string keys = "\n", descriptions = "\n";
  for (const auto& row : rows) {
    keys.append(row[0]).append("\n");
    descriptions.append(row[1]).append("\n");
  }
  EXPECT_EQ(quick_reference_keys(), keys + "\n");
  EXPECT_EQ(quick_reference_descriptions(), descriptions + "\n");
}

}  // namespace
