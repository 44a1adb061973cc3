/*
 * Answers a tool bar's questions slot by slot: each call looks up the slot's binding in the key
 * table, then derives the button's mark from the map document, runs the binding's command on the
 * shell, or picks an icon from the shell's art. No result is kept between calls, so the host has
 * no state to update when the tool, layer or recording changes. The tooltips are the exception:
 * they are built once, when the bar is made.
 */
#include "shell/toolbar_host.h"

#include <memory>
#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/shell.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"
#include "view/key_bindings.h"
#include "view/map_painter.h"

namespace {

using key_bindings::Command;

// The tool bar's slots are the bindings that name one; a slot runs its
// binding's command as the key would, with no modifiers held.
class ShellToolbarHost : public ToolbarHost {
 public:
  explicit ShellToolbarHost(Shell& state) : state_(state) {}

  Mark mark(int slot) override {
    const key_bindings::Binding* b = key_bindings::forSlot(slot);
    A_Leveleditor* const map = state_.widgets.levelEditor;
    // An unbound slot and a missing map view both give no mark, so the bar may ask before the
    // level editor exists.
    if (!b || !map) return Mark::none;
    // A result of 0 or more is a tool number and decides the mark at once; a negative one means
    // the command is no tool and goes on to the switch.
    const int tool = key_bindings::toolOf(b->command);
    if (tool >= 0) return map->document().getToolNum() == tool ? Mark::current : Mark::none;
    switch (b->command) {
      case Command::record:
        return map->document().getRecording() ? Mark::recording : Mark::none;
      // This toggle and the next report on the current layer, so their marks can change when
      // another layer is selected.
      case Command::toggleLayer:
        return map->document().isVisible(map->document().getCurrentLayer()) ? Mark::shown
                                                                            : Mark::none;
      case Command::toggleSolids:
        return map->document().showsSolids(map->document().getCurrentLayer()) ? Mark::shown
                                                                              : Mark::none;
      default:
        return Mark::none;
    }
  }
  void activate(int slot) override {
    if (const key_bindings::Binding* b = key_bindings::forSlot(slot))
      run_command(state_, {b->command, b->arg});
  }
  ALLEGRO_BITMAP* icon(int slot) override {
    const key_bindings::Binding* b = key_bindings::forSlot(slot);
    if (!b) return nullptr;
    switch (b->command) {
      case Command::toolPencil:
        return state_.art.pencil_icon;
      case Command::toolFill:
        return state_.art.fill_icon;
      case Command::toolClone:
        return state_.art.clone_icon;
      case Command::toolClear:
        return state_.art.clear_icon;
      case Command::toolSolids:
        return state_.art.solids_icon;
      case Command::toolMarquee:
        return state_.art.marquee_icon;
      case Command::toolMagicWand:
        return state_.art.magic_wand_icon;
      case Command::toolLayerMover:
        return state_.art.mover_icon;
      case Command::toolMacro:
        return state_.art.macro_icon;
      case Command::record:
        return state_.art.record_icon;
      case Command::toggleLayer:
        return state_.art.toggle_layer_icon;
      case Command::toggleSolids:
        return state_.art.toggle_solids_icon;
      case Command::screenshot:
        return state_.art.screenshot_icon;
      case Command::toolLine:
        return state_.art.line_icon;
      case Command::toolRectangle:
        return state_.art.rectangle_icon;
      case Command::toolFilledRectangle:
        return state_.art.filled_rectangle_icon;
      case Command::toolEllipse:
        return state_.art.ellipse_icon;
      case Command::toolFilledEllipse:
        return state_.art.filled_ellipse_icon;
      // Bound commands without a picture end here and give null, as an unbound slot does.
      default:
        return nullptr;
    }
  }
  ALLEGRO_FONT* tooltipFont() override { return state_.art.help_font; }

 private:
  Shell& state_;
};

}  // namespace

std::vector<std::string> toolbar_tooltips() {
  // Sized up front so that index and slot number stay equal: a slot without a binding keeps an
  // empty string instead of shifting the later ones.
  std::vector<std::string> out((size_t)key_bindings::slotCount());
  for (size_t i = 0; i < out.size(); i++) {
    if (const key_bindings::Binding* b = key_bindings::forSlot((int)i))
      out[i] = key_bindings::tooltip(*b);
  }
  return out;
}

A_Toolbar* make_toolbar(Shell& state) {
  // The host must be stored before the bar is built, since the bar gets its raw pointer. Storing
  // it destroys any earlier host, so a bar from a previous call must be gone by then.
  state.widgets.toolbarHost = std::make_unique<ShellToolbarHost>(state);
  return new A_Toolbar(state.widgets.toolbarHost.get(), toolbar_tooltips());
}
