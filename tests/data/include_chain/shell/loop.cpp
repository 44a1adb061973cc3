// Fixture of the include check: loop -> commands -> actions, no circle.
#include "shell/actions.h"
#include "shell/commands.h"
