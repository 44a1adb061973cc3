// The one table of key bindings. Every key the editor answers to is one entry:
// its key and modifiers, the command it runs, where it acts (the map view or
// the whole window), and what the user reads about it (the quick reference's
// key text and description, the tool bar's slot and name). The map view's key
// dispatch, the global shortcuts, the tool bar's slots and tooltips and the
// quick reference are all made from it, so they cannot disagree.
#pragma once

#include <cstddef>
#include <string>

#include "ui/loom/loom2.h"

namespace key_bindings {

// The map view's commands come first (up to `redo`), the window's shortcuts
// after them (up to `scale`, the last).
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
  record,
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
// The tooltip of a tool bar binding: "Name (Key)", e.g. "Pencil (P)".
std::string tooltip(const Binding& b);

// The tool number (TOOL_*) a tool command chooses, or -1.
int toolOf(Command c);

// The key with its modifiers as the quick reference writes them
// ("Ctrl+Shift+S", "Delete", "Alt+Up").
std::string chordText(int key, loom::Modifiers mods);

}  // namespace key_bindings
