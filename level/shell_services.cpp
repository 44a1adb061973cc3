/*
 * Defines the one shared instance, whose pointers start out null.
 */
#include "level/shell_services.h"

ShellServices shellServices;
