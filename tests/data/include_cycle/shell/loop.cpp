// Fixture of the include check: commands and loop include each other.
#include "shell/loop.h"

#include "shell/commands.h"
