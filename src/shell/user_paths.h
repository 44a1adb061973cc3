// Names files in the user's settings folder, the folder Allegro reports as
// ALLEGRO_USER_SETTINGS_PATH for the organisation and application names set at
// start-up ("Quillmoor", "Orvel").
#pragma once

#include <string>

// The full path of `name` inside the settings folder: folder + "/" + name.
// Creates the folder and its parent when they are missing; a failure to create
// them is ignored (the caller then fails to open the file, as it would anyway).
// Returns "" only when Allegro cannot name the folder at all.
std::string getUserResource(const std::string& name);

// The settings folder itself, without a trailing separator; "" when Allegro
// cannot name it. Creates nothing.
std::string userSettingsFolder();
