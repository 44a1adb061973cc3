#include "app/screenshot.h"

// Replaced by the banded writer once it is merged; see the report.
void screenshot() {}
