/*
 * Holds the editor's keyboard shortcuts in one constant table and answers questions about it. An
 * input event is looked up with find, which compares scope, trigger, key and modifiers and yields
 * the binding whose command is to be run; nothing here runs a command. The same entries also
 * supply the toolbar, through forSlot, slotCount and tooltip, and the quick reference, through the
 * help texts and the table's order. A change to an entry therefore shows in key handling and in
 * the displayed texts together, except that help strings are written by hand and must be kept in
 * step with the key and modifiers.
 */
#include "view/key_bindings.h"

#include <allegro5/allegro.h>

#include <iterator>

#include "document/tool.h"

namespace key_bindings {

namespace {

constexpr unsigned SHIFT = loom::MOD_SHIFT;
constexpr unsigned CTRL = loom::MOD_CTRL;
constexpr unsigned ALT = loom::MOD_ALT;
// As `mayHold` beside empty `mods`, this lets a key work whatever Shift, Ctrl or Alt state is
// held. A modifier must not stand in both `mods` and `mayHold` of one entry: matches removes the
// `mayHold` bits first, so the required bit could never be found.
constexpr unsigned ANY = SHIFT | CTRL | ALT;

// A key of the map view, acting on the press.
constexpr Binding view(int key, unsigned mods, unsigned mayHold, Command c, const char* help,
                       const char* description, bool newGroup = false, int slot = -1,
                       const char* slotName = nullptr) {
  // The values are placed by position, so their order must follow the fields of Binding. Scope,
  // trigger and the argument 0 are fixed here, which is why a map view entry in the table cannot
  // carry an argument.
  return {key, mods, mayHold,     c,        Scope::mapView, Trigger::press,
          0,   help, description, newGroup, slot,           slotName};
}

// A shortcut of the whole window.
constexpr Binding global(int key, unsigned mods, unsigned mayHold, Trigger t, Command c, int arg,
                         const char* help = nullptr, const char* description = nullptr,
                         bool newGroup = false, int slot = -1, const char* slotName = nullptr) {
  // `arg` lets many keys share one command: F5 carries layer index 4, and the 0 key carries scale
  // 10.
  return {key, mods, mayHold,     c,        Scope::global, t,
          arg, help, description, newGroup, slot,          slotName};
}

constexpr Trigger PRESS = Trigger::press;
constexpr Trigger CHARACTER = Trigger::character;
// The layer keys use this trigger. Releasing F4 while Alt is still down does not match its layer
// entry, because that entry allows only Shift and Ctrl to be held; Alt+F4 has an entry of its own
// that acts on the press.
constexpr Trigger RELEASE = Trigger::release;
using C = Command;

// In the quick reference's order; entries without help text are not listed.
constexpr Binding kBindings[] = {
    view(
        ALLEGRO_KEY_P, 0, ANY, C::toolPencil, "P",
        "Switch to the pencil tool (RMB to pick tile, RMB drag to pick a stamp, Escape to drop it)",
        false, 0, "Pencil"),
    view(ALLEGRO_KEY_F, 0, ANY, C::toolFill, "F",
         "Switch to fill tool (Alt for clear fill, Ctrl for non-contiguous, RMB to test visible "
         "layers)",
         false, 1, "Fill"),
    view(ALLEGRO_KEY_C, 0, SHIFT | ALT, C::toolClear, "C",
         "Switch to the clear tool (Shift clears all layers)", false, 3, "Clear"),
    view(ALLEGRO_KEY_S, 0, SHIFT | ALT, C::toolSolids, "S", "Switch to the solids tool", false, 4,
         "Solids"),
    view(ALLEGRO_KEY_K, 0, ANY, C::toolClone, "K", "Switch to the clone tool", false, 2, "Clone"),
    view(ALLEGRO_KEY_V, 0, SHIFT | ALT, C::toolLayerMover, "V", "Switch to the layer mover tool",
         false, 7, "Layer Mover"),
    view(ALLEGRO_KEY_M, 0, ANY, C::toolMacro, "M", "Switch to the macro tool", false, 8, "Macro"),
    view(ALLEGRO_KEY_R, 0, ANY, C::record, "R", "Start/stop recording a macro", false, 9, "Record"),
    // The shape tools paint at the release; the quick reference gives them
    // one row.
    view(ALLEGRO_KEY_L, 0, SHIFT, C::toolLine, "L/B/E",
         "Line, rectangle, ellipse tools (Shift+B, Shift+E filled; Shift squares; Esc/RMB cancels)",
         false, 13, "Line"),
    view(ALLEGRO_KEY_B, 0, CTRL | ALT, C::toolRectangle, nullptr, nullptr, false, 14, "Rectangle"),
    view(ALLEGRO_KEY_B, SHIFT, CTRL | ALT, C::toolFilledRectangle, nullptr, nullptr, false, 15,
         "Filled Rectangle"),
    view(ALLEGRO_KEY_E, 0, CTRL | ALT, C::toolEllipse, nullptr, nullptr, false, 16, "Ellipse"),
    view(ALLEGRO_KEY_E, SHIFT, CTRL | ALT, C::toolFilledEllipse, nullptr, nullptr, false, 17,
         "Filled Ellipse"),

    // One row for the four keys.
    view(ALLEGRO_KEY_X, 0, 0, C::brushFlipHorizontally, "X/Y/Z/Shift+Z",
         "Flip the brush horizontally/vertically, rotate it 90\xc2\xb0 clockwise/anticlockwise"),
    view(ALLEGRO_KEY_Y, 0, 0, C::brushFlipVertically, nullptr, nullptr),
    view(ALLEGRO_KEY_Z, 0, 0, C::brushRotateClockwise, nullptr, nullptr),
    view(ALLEGRO_KEY_Z, SHIFT, 0, C::brushRotateAnticlockwise, nullptr, nullptr),
    view(ALLEGRO_KEY_ESCAPE, 0, 0, C::paletteBrush, nullptr, nullptr),

    view(ALLEGRO_KEY_Q, 0, ANY, C::toolMarquee, "Q",
         "Switch to the marquee tool (Shift to add, Alt to subtract)", true, 5, "Marquee"),
    view(ALLEGRO_KEY_W, 0, ANY, C::toolMagicWand, "W",
         "Switch to the magic wand tool (Shift to add, Alt to subtract, Ctrl for non-contiguous, "
         "RMB to test visible layers)",
         false, 6, "Magic Wand"),

    view(ALLEGRO_KEY_A, CTRL, SHIFT | ALT, C::selectAll, "Ctrl+A", "Select all"),
    view(ALLEGRO_KEY_D, CTRL, SHIFT | ALT, C::selectNone, "Ctrl+D", "Select none"),
    view(ALLEGRO_KEY_I, CTRL | SHIFT, ALT, C::invertSelection, "Ctrl+Shift+I", "Invert selection"),
    view(ALLEGRO_KEY_C, CTRL, SHIFT | ALT, C::copy, "Ctrl+C", "Copy (Shift for all layers)"),
    view(ALLEGRO_KEY_X, CTRL, SHIFT | ALT, C::cut, "Ctrl+X", "Cut (Shift for all layers)"),
    view(ALLEGRO_KEY_DELETE, 0, ANY, C::deleteSelection, "Delete", "Delete (Shift for all layers)"),
    view(ALLEGRO_KEY_V, CTRL, SHIFT | ALT, C::paste, "Ctrl+V", "Paste"),

    view(ALLEGRO_KEY_G, 0, SHIFT | CTRL, C::addGroup, "G", "Add a group (using marquee)", true),
    view(ALLEGRO_KEY_G, ALT, SHIFT | CTRL, C::deleteGroup, "Alt+G",
         "Delete a group (using marquee)"),

    view(ALLEGRO_KEY_T, 0, SHIFT | ALT, C::toggleLayer, "T", "Toggle current layer drawing", true,
         10, "Toggle Layer"),
    global(ALLEGRO_KEY_T, CTRL, SHIFT | ALT, PRESS, C::toggleSolids, 0, "Ctrl+T",
           "Toggle current layer solids drawing", false, 11, "Toggle Solids"),

    // F(L+1) makes layer L current, or shows or hides it when it already is.
    global(ALLEGRO_KEY_F1, 0, ANY, RELEASE, C::layer, 0,
           "F1\xe2\x86\x92"
           "F12",
           "Jump to layer/Toggle layer visibility", true),
    global(ALLEGRO_KEY_F2, 0, ANY, RELEASE, C::layer, 1),
    global(ALLEGRO_KEY_F3, 0, ANY, RELEASE, C::layer, 2),
    global(ALLEGRO_KEY_F4, 0, SHIFT | CTRL, RELEASE, C::layer, 3),
    // Alt+F4 closes the window where the window manager does not take it
    // for itself (it asks first when the map has changed).
    global(ALLEGRO_KEY_F4, ALT, SHIFT | CTRL, PRESS, C::exit, 0),
    global(ALLEGRO_KEY_F5, 0, ANY, RELEASE, C::layer, 4),
    global(ALLEGRO_KEY_F6, 0, ANY, RELEASE, C::layer, 5),
    global(ALLEGRO_KEY_F7, 0, ANY, RELEASE, C::layer, 6),
    global(ALLEGRO_KEY_F8, 0, ANY, RELEASE, C::layer, 7),
    global(ALLEGRO_KEY_F9, 0, ANY, RELEASE, C::layer, 8),
    global(ALLEGRO_KEY_F10, 0, ANY, RELEASE, C::layer, 9),
    global(ALLEGRO_KEY_F11, 0, ANY, RELEASE, C::layer, 10),
    global(ALLEGRO_KEY_F12, 0, ANY, RELEASE, C::layer, 11),
    // The digits of both rows: 1 to 9, and 0 for 10.
    global(ALLEGRO_KEY_1, 0, ANY, PRESS, C::scale, 1,
           "1\xe2\x86\x92"
           "0",
           "Set the scale factor"),
    global(ALLEGRO_KEY_2, 0, ANY, PRESS, C::scale, 2),
    global(ALLEGRO_KEY_3, 0, ANY, PRESS, C::scale, 3),
    global(ALLEGRO_KEY_4, 0, ANY, PRESS, C::scale, 4),
    global(ALLEGRO_KEY_5, 0, ANY, PRESS, C::scale, 5),
    global(ALLEGRO_KEY_6, 0, ANY, PRESS, C::scale, 6),
    global(ALLEGRO_KEY_7, 0, ANY, PRESS, C::scale, 7),
    global(ALLEGRO_KEY_8, 0, ANY, PRESS, C::scale, 8),
    global(ALLEGRO_KEY_9, 0, ANY, PRESS, C::scale, 9),
    global(ALLEGRO_KEY_0, 0, ANY, PRESS, C::scale, 10),
    global(ALLEGRO_KEY_PAD_1, 0, ANY, PRESS, C::scale, 1),
    global(ALLEGRO_KEY_PAD_2, 0, ANY, PRESS, C::scale, 2),
    global(ALLEGRO_KEY_PAD_3, 0, ANY, PRESS, C::scale, 3),
    global(ALLEGRO_KEY_PAD_4, 0, ANY, PRESS, C::scale, 4),
    global(ALLEGRO_KEY_PAD_5, 0, ANY, PRESS, C::scale, 5),
    global(ALLEGRO_KEY_PAD_6, 0, ANY, PRESS, C::scale, 6),
    global(ALLEGRO_KEY_PAD_7, 0, ANY, PRESS, C::scale, 7),
    global(ALLEGRO_KEY_PAD_8, 0, ANY, PRESS, C::scale, 8),
    global(ALLEGRO_KEY_PAD_9, 0, ANY, PRESS, C::scale, 9),
    global(ALLEGRO_KEY_PAD_0, 0, ANY, PRESS, C::scale, 10),

    view(ALLEGRO_KEY_LEFT, CTRL, SHIFT | ALT, C::insertColumn, "Ctrl+Left",
         "Insert a column at the cursor", true),
    view(ALLEGRO_KEY_RIGHT, CTRL, SHIFT | ALT, C::insertColumnAfter, "Ctrl+Right",
         "Insert a column after the cursor"),
    view(ALLEGRO_KEY_X, ALT, SHIFT, C::deleteColumn, "Alt+X", "Delete the column at the cursor"),
    view(ALLEGRO_KEY_UP, CTRL, SHIFT | ALT, C::insertRow, "Ctrl+Up", "Insert a row at the cursor"),
    view(ALLEGRO_KEY_DOWN, CTRL, SHIFT | ALT, C::insertRowAfter, "Ctrl+Down",
         "Insert a row after the cursor"),
    view(ALLEGRO_KEY_Y, ALT, SHIFT, C::deleteRow, "Alt+Y", "Delete the row at the cursor"),
    view(ALLEGRO_KEY_UP, ALT, SHIFT, C::insertLayerBefore, "Alt+Up",
         "Insert a layer before the current layer"),
    view(ALLEGRO_KEY_DOWN, ALT, SHIFT, C::insertLayerAfter, "Alt+Down",
         "Insert a layer after the current layer"),
    view(ALLEGRO_KEY_L, ALT, SHIFT | CTRL, C::deleteLayer, "Alt+L", "Delete the current layer"),

    // Ctrl+N and Ctrl+O act on the character, so they repeat while held.
    global(ALLEGRO_KEY_N, CTRL, SHIFT | ALT, CHARACTER, C::newMap, 0, "Ctrl+N", "Start a new map",
           true),
    global(ALLEGRO_KEY_O, CTRL, SHIFT | ALT, CHARACTER, C::openMap, 0, "Ctrl+O", "Open a map"),
    view(ALLEGRO_KEY_S, CTRL, ALT, C::save, "Ctrl+S", "Save the map"),
    view(ALLEGRO_KEY_S, CTRL | SHIFT, ALT, C::saveAs, "Ctrl+Shift+S",
         "Save the map with a new name"),

    view(ALLEGRO_KEY_Z, CTRL, SHIFT | ALT, C::undo, "Ctrl+Z", "Undo", true),
    view(ALLEGRO_KEY_Y, CTRL, SHIFT | ALT, C::redo, "Ctrl+Y", "Redo"),

    global(ALLEGRO_KEY_ENTER, 0, ANY, PRESS, C::screenshot, 0, "Enter",
           "Save a screenshot as PNG (Orvel-Screenshot-####.png)", true, 12, "Screenshot"),
    global(ALLEGRO_KEY_PAD_ENTER, 0, ANY, PRESS, C::screenshot, 0),
    global(ALLEGRO_KEY_H, CTRL, SHIFT | ALT, PRESS, C::quickReference, 0),
};

}  // namespace

// Relies on the declaration order of Command: everything up to and including `redo` counts. A new
// command must be declared on the proper side of `redo`, or this gives the wrong answer for it.
bool actsOnMapView(Command c) { return c <= Command::redo; }

// With end, a half-open range over the table in the quick reference's order. The table is static,
// so pointers from here, find and forSlot stay valid for the whole run.
const Binding* begin() { return std::begin(kBindings); }
const Binding* end() { return std::end(kBindings); }
size_t count() { return std::size(kBindings); }

// Required modifiers must be held, those in `mayHold` are ignored, and any other held modifier
// rules the binding out.
bool matches(const Binding& b, int key, loom::Modifiers held) {
  const unsigned chord = held.keyChord().bits;
  // For Copy, `mods` is Ctrl and `mayHold` is Shift and Alt: Ctrl+Shift+C loses Shift and leaves
  // Ctrl, a match. The Clear tool on plain C also ignores Shift and Alt, but there Ctrl remains
  // and differs from its empty `mods`, so the two entries never compete.
  return b.key == key && (chord & ~b.mayHold.bits) == b.mods.bits;
}

// Returns the first match in table order, or null when the key is not bound in that scope for that
// trigger. A new entry whose modifiers overlap an earlier one for the same key, scope and trigger
// would be hidden by it for those chords.
const Binding* find(Scope scope, Trigger trigger, int key, loom::Modifiers held) {
  for (const Binding& b : kBindings)
    if (b.scope == scope && b.trigger == trigger && matches(b, key, held)) return &b;
  return nullptr;
}

const Binding* forSlot(int slot) {
  // Entries without a button hold slot -1, so without this check asking for -1 would return the
  // first of them, the brush flip on X.
  if (slot < 0) return nullptr;
  for (const Binding& b : kBindings)
    if (b.toolbarSlot == slot) return &b;
  return nullptr;
}

// One more than the highest slot in use, not the number of entries with a button. Slots run from 0
// to 17 in this table, giving 18; the order of the entries does not matter, and a slot left unused
// in between would still be counted, with forSlot returning null for it.
int slotCount() {
  int n = 0;
  // An entry without a button has slot -1, which gives 0 here and so never raises `n`.
  for (const Binding& b : kBindings)
    if (b.toolbarSlot + 1 > n) n = b.toolbarSlot + 1;
  return n;
}

namespace {

// Names the commands whose help texts tooltip gathers; a new command that turns the brush has to
// be added here to appear there.
bool turnsTheBrush(Command c) {
  return c == Command::brushFlipHorizontally || c == Command::brushFlipVertically ||
         c == Command::brushRotateClockwise || c == Command::brushRotateAnticlockwise;
}

}  // namespace

// Builds the button's text from its name and chord. For the Pencil this gives "Pencil (P;
// X/Y/Z/Shift+Z flip and rotate the brush)". A binding without a toolbar name gives an empty
// string.
std::string tooltip(const Binding& b) {
  if (!b.toolbarName) return "";
  // The bracket opened here is closed by the final return, after the optional brush keys have been
  // added.
  std::string text = std::string(b.toolbarName) + " (" + chordText(b.key, b.mods);
  // The tools that paint the brush name the keys that turn it.
  const int tool = toolOf(b.command);
  if (tool == TOOL_PENCIL || tool == TOOL_FILL || is_shape_tool(tool)) {
    std::string keys;
    // Only entries with help text contribute, which also keeps a null pointer out of std::string.
    // At present one entry, on X, has the text for all four keys; if they had separate texts, the
    // slash would join them.
    for (const Binding& k : kBindings)
      if (turnsTheBrush(k.command) && k.help)
        keys += (keys.empty() ? "" : "/") + std::string(k.help);
    text += "; " + keys + " flip and rotate the brush";
  }
  return text + ")";
}

// Maps a command that selects a tool to that tool's TOOL_ number, and every other command to -1.
int toolOf(Command c) {
  switch (c) {
    case Command::toolPencil:
      return TOOL_PENCIL;
    case Command::toolFill:
      return TOOL_FILL;
    case Command::toolClear:
      return TOOL_CLEAR;
    case Command::toolSolids:
      return TOOL_SOLIDS;
    case Command::toolClone:
      return TOOL_CLONE;
    case Command::toolLayerMover:
      return TOOL_LAYER_MOVER;
    case Command::toolMacro:
      return TOOL_MACRO;
    case Command::toolMarquee:
      return TOOL_MARQUEE;
    case Command::toolMagicWand:
      return TOOL_MAGIC_WAND;
    case Command::toolLine:
      return TOOL_LINE;
    case Command::toolRectangle:
      return TOOL_RECTANGLE;
    case Command::toolFilledRectangle:
      return TOOL_FILLED_RECTANGLE;
    case Command::toolEllipse:
      return TOOL_ELLIPSE;
    case Command::toolFilledEllipse:
      return TOOL_FILLED_ELLIPSE;
    default:
      // Commands with a button but no tool, such as record or screenshot, end here, so tooltip has
      // to cope with -1. A new tool command also ends here until it is given a case.
      return -1;
  }
}

// Writes the modifiers in the fixed order Ctrl, Alt, Shift, whatever order a caller combined them
// in, and then the key's name. Only `mods` is shown, so modifiers that a binding merely tolerates
// do not appear in its tooltip.
std::string chordText(int key, loom::Modifiers mods) {
  std::string text;
  if (mods.ctrl()) text += "Ctrl+";
  if (mods.alt()) text += "Alt+";
  if (mods.shift()) text += "Shift+";
  switch (key) {
    case ALLEGRO_KEY_LEFT:
      return text + "Left";
    case ALLEGRO_KEY_RIGHT:
      return text + "Right";
    case ALLEGRO_KEY_UP:
      return text + "Up";
    case ALLEGRO_KEY_DOWN:
      return text + "Down";
    case ALLEGRO_KEY_DELETE:
      return text + "Delete";
    case ALLEGRO_KEY_ENTER:
      return text + "Enter";
    case ALLEGRO_KEY_ESCAPE:
      return text + "Escape";
    default:
      break;
  }
  // Allegro numbers the letters, the top-row digits and F1 to F12 each without gaps, so the
  // distance from the first key of a run gives the name: ALLEGRO_KEY_C is 2 after ALLEGRO_KEY_A,
  // hence 'A' + 2 = 'C'.
  if (key >= ALLEGRO_KEY_A && key <= ALLEGRO_KEY_Z) return text + (char)('A' + key - ALLEGRO_KEY_A);
  if (key >= ALLEGRO_KEY_0 && key <= ALLEGRO_KEY_9) return text + (char)('0' + key - ALLEGRO_KEY_0);
  if (key >= ALLEGRO_KEY_F1 && key <= ALLEGRO_KEY_F12)
    return text + "F" + std::to_string(key - ALLEGRO_KEY_F1 + 1);
  // Keys without a name above, among them those of the number pad, show as a question mark after
  // their modifiers. A binding on such a key needs a case in the switch before it is given a
  // toolbar name.
  return text + "?";
}

}  // namespace key_bindings
