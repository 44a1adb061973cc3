#include "shell/shell.h"

namespace {

// The state start-up (or a test) made current; the only object of the
// shell's that outlives a call.
Shell* current = nullptr;

}  // namespace

Shell& shell() { return *current; }

ShellScope::ShellScope(Shell& state) : previous_(current) { current = &state; }

ShellScope::~ShellScope() { current = previous_; }
