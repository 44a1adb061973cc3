/*
 * Defines a table of service callbacks that starts with every pointer null.
 */
#include "view/shell_services.h"

ShellServices shellServices;
