// Fixture of the include check: commands and loop include each other.
#include "shell/commands.h"
#include "shell/loop.h"
