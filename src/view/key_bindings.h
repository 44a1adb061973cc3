// The editor's commands and the one table of key bindings. Every command the
// user can run, from a key, the tool bar or the menu bar, is a Command; the
// menu bar names its items' commands in its own table (shell/menus.cpp).
// Every key the editor answers to is one entry here: its key and modifiers,
// the command it runs, where it acts (the map view or the whole window), and
// what the user reads about it (the quick reference's key text and
// description, the tool bar's slot and name). The map view's key dispatch,
// the global shortcuts, the tool bar's slots and tooltips and the quick
// reference are all made from it, so they cannot disagree.
#pragma once

#include <cstddef>
#include <string>

#include "ui/loom/loom2.h"

namespace key_bindings {

// The map view's commands come first (up to `redo`), the window's after them.
enum class Command : int {
  // Map view: tools.
  toolPencil,
  toolFill,
  toolClear,
  toolSolids,
  toolClone,
  toolLayerMover,
  toolMacro,
  toolMarquee,
  toolMagicWand,
  toolLine,
  toolRectangle,
  toolFilledRectangle,
  toolEllipse,
  toolFilledEllipse,
  record,
  // Map view: the brush the Pencil, the fill and the shape tools paint with.
  brushFlipHorizontally,
  brushFlipVertically,
  brushRotateClockwise,
  brushRotateAnticlockwise,
  paletteBrush,  // from a stamp back to the palette's brush
  // Map view: selection, clipboard and groups. Copy, cut and delete act on
  // all layers while Shift is held.
  selectAll,
  selectNone,
  invertSelection,
  copy,
  cut,
  deleteSelection,
  paste,
  addGroup,
  deleteGroup,
  // Map view: layers and structure, at the hovered cell or the current layer.
  toggleLayer,
  insertColumn,
  insertColumnAfter,
  deleteColumn,
  insertRow,
  insertRowAfter,
  deleteRow,
  insertLayerBefore,
  insertLayerAfter,
  deleteLayer,
  // Map view: file and history.
  save,
  saveAs,
  undo,
  redo,
  // Global shortcuts.
  screenshot,
  toggleSolids,
  quickReference,
  openMap,
  newMap,
  layer,  // `arg`: the layer index
  scale,  // `arg`: the scale factor
  // Commands of the menu bar alone.
  openRecent,    // `arg`: the entry of the recent list
  reloadTiles,   // the sheets of the tile folder again
  loadTiles,     // choose a new tile folder
  setTileSize,   // the tile size panel
  exit,          // after the exit question
  setGroupType,  // `arg`: the group type, one bit per checked group
};

// Whether `c` acts on the map view (run by A_Leveleditor::runCommand) rather
// than on the window.
bool actsOnMapView(Command c);

// Where a command was asked for. A command does the same from every source
// but for two differences the menu bar keeps: its layer items leave out the
// layout's rule on adding and deleting layers (their enabled state follows
// the layer count alone), and its Save items keep the input that queued up
// behind the file dialog.
enum class Source { keys, menu };

// One run of a command: the command, its argument (the layer, scale, recent
// entry or group type of the commands that take one, else 0), the modifiers
// held (Shift makes copy, cut and delete act on all layers) and the source.
struct Invocation {
  Command command;
  int arg = 0;
  loom::Modifiers mods = loom::Modifiers();
  Source source = Source::keys;
};

// Where a binding acts: keys the map view hears through the toolkit, or
// keys the event loop takes for the whole window before the toolkit.
enum class Scope { mapView, global };

// Which keyboard event a binding acts on: the press, the character (which
// repeats while the key is held) or the release.
enum class Trigger { press, character, release };

struct Binding {
  int key;                  // ALLEGRO_KEY_*
  loom::Modifiers mods;     // Shift, Ctrl, Alt that must be held
  loom::Modifiers mayHold;  // modifiers that may be held or not
  Command command;
  Scope scope;
  Trigger trigger;
  int arg;                  // the layer or scale of `layer` and `scale`, else 0
  const char* help;         // the quick reference's key text, null: not listed
  const char* description;  // the quick reference's description
  bool newGroup;            // the quick reference leaves an empty line before it
  int toolbarSlot;          // the tool bar slot that runs it, -1 for none
  const char* toolbarName;  // the slot's tooltip name ("Pencil"), or null
};

// Every binding, in the quick reference's order.
const Binding* begin();
const Binding* end();
size_t count();

// Whether `b` answers `key` pressed with `held` (only Shift, Ctrl and Alt
// count).
bool matches(const Binding& b, int key, loom::Modifiers held);

// The binding of `scope` that answers `key` with `held` on `trigger`, or
// null. At most one does (the table's test checks).
const Binding* find(Scope scope, Trigger trigger, int key, loom::Modifiers held);

// The binding on tool bar slot `slot`, or null.
const Binding* forSlot(int slot);
// Number of tool bar slots (the highest slot + 1).
int slotCount();
// The tooltip of a tool bar binding: "Name (Key)", e.g. "Clone (K)"; the
// tools that paint the brush add the keys that turn it.
std::string tooltip(const Binding& b);

// The tool number (TOOL_*) a tool command chooses, or -1.
int toolOf(Command c);

// The key with its modifiers as the quick reference writes them
// ("Ctrl+Shift+S", "Delete", "Alt+Up").
std::string chordText(int key, loom::Modifiers mods);

}  // namespace key_bindings
