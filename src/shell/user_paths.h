// Names files in the user's settings folder, the folder Allegro reports as
// ALLEGRO_USER_SETTINGS_PATH for the organisation and application names set at
// start-up ("Quillmoor", "Orvel"), and the tile sheets installed with the
// program.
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

// The demo tile sheets installed with the program at `program` (a path to the
// executable): <prefix>/share/orvel/tiles for <prefix>/bin/orvel, found from
// the program's own folder so that a moved installation finds its own. ""
// when the program does not run from an installed binary folder (a build
// tree) or the folder is not there. Symbolic links in `program` are not
// followed: pass the resolved path.
std::string installedTilesFolder(const std::string& program);

// The tile folder used while neither "-tiles" nor a stored folder names one:
// the installed sheets of the running program (/proc/self/exe), else the
// current folder ".".
std::string defaultTilesFolder();
