// Fixture of the include check: commands and loop include each other.
#pragma once
#include "shell/loop.h"
