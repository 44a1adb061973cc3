// The whole map as a PNG picture in the user's home folder, one picture pixel
// per tile pixel whatever the view's scale and scroll position.
#pragma once

#include <functional>
#include <string>

#include "map/map_data.h"
#include "shell/shell.h"

// Saves the map of `state`'s map view as the first free
// "Orvel-Screenshot-NNNN.png" (0000 to 9998, gaps first) in the home folder
// and tells the user its name. An existing file is never overwritten, not
// even one that appears meanwhile. When no file can be written the user is
// told why, and no partial file is left behind.
void screenshot(const Shell& state);

// The folder screenshots go to: $HOME, else the account's home folder.
std::string screenshot_folder();

// Creates the first free screenshot file of `folder` exclusively. Returns
// its open descriptor and sets `path`; -1 with `error` set for the user when
// the folder takes no new file or every number is taken.
int claim_screenshot_file(const std::string& folder, std::string& path, std::string& error);

// Test seam: replaces the writer of the map's picture (ScreenshotWriter,
// shell/shell.h) of `state`; null restores it.
void set_screenshot_writer_for_testing(Shell& state, ScreenshotWriter writer);
