#include "shell/toolbar_host.h"

#include "shell/render.h"
#include "shell/screenshot.h"
#include "shell/shell.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/A_Leveleditor.h"

namespace {

class ShellToolbarHost : public ToolbarHost {
 public:
  int toolNumber() override { return levelEditor ? levelEditor->getToolNum() : -1; }
  bool recording() override { return levelEditor && levelEditor->getRecording(); }
  bool currentLayerVisible() override {
    return levelEditor && levelEditor->isVisible(levelEditor->getCurrentLayer());
  }
  bool solidsShown() override {
    if (!levelEditor) return false;
    const size_t i = (size_t)get_solids_layer(levelEditor->getCurrentLayer());
    return i < draw_solids.size() && draw_solids[i];
  }
  void sendKey(int keycode) override {
    if (levelEditor) levelEditor->keyDown(loom::KeyEvent(keycode));
  }
  void toggleSolids() override { toggle_current_solids(); }
  void screenshot() override { ::screenshot(); }
  ALLEGRO_BITMAP* icon(int slot) override {
    ALLEGRO_BITMAP* const icons[] = {
        pencil_icon,       fill_icon,          clone_icon,     clear_icon, solids_icon,
        marquee_icon,      magic_wand_icon,    mover_icon,     macro_icon, record_icon,
        toggle_layer_icon, toggle_solids_icon, screenshot_icon};
    return slot >= 0 && slot < A_Toolbar::SLOTS ? icons[slot] : nullptr;
  }
  ALLEGRO_FONT* tooltipFont() override { return help_font; }
};

ShellToolbarHost host;

}  // namespace

A_Toolbar* make_toolbar() { return new A_Toolbar(&host); }

void toggle_current_solids() {
  if (!levelEditor) return;
  const size_t i = (size_t)get_solids_layer(levelEditor->getCurrentLayer());
  if (i < draw_solids.size()) draw_solids[i] = !draw_solids[i];
}
