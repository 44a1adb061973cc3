// Fixture of the include check.
#pragma once
