// Fixture of the include check: loop -> commands -> actions, no circle.
#pragma once
#include "shell/actions.h"
