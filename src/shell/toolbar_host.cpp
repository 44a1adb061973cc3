#include "shell/toolbar_host.h"

#include "shell/render.h"
#include "shell/screenshot.h"
#include "shell/shell.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"

namespace {

class ShellToolbarHost : public ToolbarHost {
 public:
  int toolNumber() override {
    return shell().widgets.levelEditor ? shell().widgets.levelEditor->getToolNum() : -1;
  }
  bool recording() override {
    return shell().widgets.levelEditor && shell().widgets.levelEditor->getRecording();
  }
  bool currentLayerVisible() override {
    return shell().widgets.levelEditor &&
           shell().widgets.levelEditor->isVisible(shell().widgets.levelEditor->getCurrentLayer());
  }
  bool solidsShown() override {
    if (!shell().widgets.levelEditor) return false;
    const size_t i = (size_t)get_solids_layer(shell().widgets.levelEditor->getCurrentLayer());
    return i < shell().view.draw_solids.size() && shell().view.draw_solids[i];
  }
  void sendKey(int keycode) override {
    if (shell().widgets.levelEditor) shell().widgets.levelEditor->keyDown(keycode);
  }
  void toggleSolids() override { toggle_current_solids(); }
  void screenshot() override { ::screenshot(); }
  ALLEGRO_BITMAP* icon(int slot) override {
    ALLEGRO_BITMAP* const icons[] = {
        shell().art.pencil_icon,     shell().art.fill_icon,         shell().art.clone_icon,
        shell().art.clear_icon,      shell().art.solids_icon,       shell().art.marquee_icon,
        shell().art.magic_wand_icon, shell().art.mover_icon,        shell().art.macro_icon,
        shell().art.record_icon,     shell().art.toggle_layer_icon, shell().art.toggle_solids_icon,
        shell().art.screenshot_icon};
    return slot >= 0 && slot < A_Toolbar::SLOTS ? icons[slot] : nullptr;
  }
  ALLEGRO_FONT* tooltipFont() override { return help_font; }
};

ShellToolbarHost host;

}  // namespace

A_Toolbar* make_toolbar() { return new A_Toolbar(&host); }

void toggle_current_solids() {
  if (!shell().widgets.levelEditor) return;
  const size_t i = (size_t)get_solids_layer(shell().widgets.levelEditor->getCurrentLayer());
  if (i < shell().view.draw_solids.size())
    shell().view.draw_solids[i] = !shell().view.draw_solids[i];
}
