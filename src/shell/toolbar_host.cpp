#include "shell/toolbar_host.h"

#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"
#include "view/key_bindings.h"

namespace {

using key_bindings::Command;

// The tool bar's slots are the bindings that name one; a slot runs its
// binding's command as the key would, with no modifiers held.
class ShellToolbarHost : public ToolbarHost {
 public:
  Mark mark(int slot) override {
    const key_bindings::Binding* b = key_bindings::forSlot(slot);
    if (!b || !shell().widgets.levelEditor) return Mark::none;
    const int tool = key_bindings::toolOf(b->command);
    if (tool >= 0)
      return shell().widgets.levelEditor->getToolNum() == tool ? Mark::current : Mark::none;
    switch (b->command) {
      case Command::record:
        return shell().widgets.levelEditor->getRecording() ? Mark::recording : Mark::none;
      case Command::toggleLayer:
        return shell().widgets.levelEditor->isVisible(
                   shell().widgets.levelEditor->getCurrentLayer())
                   ? Mark::shown
                   : Mark::none;
      case Command::toggleSolids:
        return shell().widgets.levelEditor->document().showsSolids(
                   shell().widgets.levelEditor->getCurrentLayer())
                   ? Mark::shown
                   : Mark::none;
      default:
        return Mark::none;
    }
  }
  void activate(int slot) override {
    if (const key_bindings::Binding* b = key_bindings::forSlot(slot))
      run_command(shell(), {b->command, b->arg});
  }
  ALLEGRO_BITMAP* icon(int slot) override {
    const key_bindings::Binding* b = key_bindings::forSlot(slot);
    if (!b) return nullptr;
    switch (b->command) {
      case Command::toolPencil:
        return shell().art.pencil_icon;
      case Command::toolFill:
        return shell().art.fill_icon;
      case Command::toolClone:
        return shell().art.clone_icon;
      case Command::toolClear:
        return shell().art.clear_icon;
      case Command::toolSolids:
        return shell().art.solids_icon;
      case Command::toolMarquee:
        return shell().art.marquee_icon;
      case Command::toolMagicWand:
        return shell().art.magic_wand_icon;
      case Command::toolLayerMover:
        return shell().art.mover_icon;
      case Command::toolMacro:
        return shell().art.macro_icon;
      case Command::record:
        return shell().art.record_icon;
      case Command::toggleLayer:
        return shell().art.toggle_layer_icon;
      case Command::toggleSolids:
        return shell().art.toggle_solids_icon;
      case Command::screenshot:
        return shell().art.screenshot_icon;
      default:
        return nullptr;
    }
  }
  ALLEGRO_FONT* tooltipFont() override { return shell().art.help_font; }
};

ShellToolbarHost host;

}  // namespace

std::vector<std::string> toolbar_tooltips() {
  std::vector<std::string> out((size_t)key_bindings::slotCount());
  for (size_t i = 0; i < out.size(); i++) {
    if (const key_bindings::Binding* b = key_bindings::forSlot((int)i))
      out[i] = key_bindings::tooltip(*b);
  }
  return out;
}

A_Toolbar* make_toolbar() { return new A_Toolbar(&host, toolbar_tooltips()); }
