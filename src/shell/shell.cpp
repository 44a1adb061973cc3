#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>

#include "shell/menu_table.h"

namespace {

// The state start-up (or a test) made current; the only object of the
// shell's that outlives a call.
Shell* current = nullptr;

}  // namespace

Shell& shell() {
  // Reaching the state outside start-up's (or a test's) scope is a fault of
  // the program: say so rather than read through a null pointer.
  if (!current) {
    std::fputs("Orvel: the shell state was used before start-up made it\n", stderr);
    std::abort();
  }
  return *current;
}

Shell::Shell() {
  view.shellServices.menuItemChanged = [this](DocumentMenuItem item, bool enabled) {
    document_menu_item_changed(menus, item, enabled);
  };
}

ShellScope::ShellScope(Shell& state) : previous_(current) { current = &state; }

ShellScope::~ShellScope() { current = previous_; }
