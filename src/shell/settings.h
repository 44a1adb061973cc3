// The settings file "config.txt" in the user's settings folder, and the list
// of recently used maps that fills the "Open Recent..." submenu.
#pragma once

#include <string>
#include <vector>

struct Shell;

// The recent list is the shell's state (Shell::recent_files, shell/shell.h).

// Reads the settings from `path` into `state` and the map settings (window placement,
// tile size, scale, tile folder, recent list). A missing or unreadable file
// changes nothing. A last line without a line break is not used.
void read_settings(Shell& state, const std::string& path);

// Writes `state`'s settings to `path` in the file's fixed line order. A file
// that cannot be opened is left as it was.
void write_settings(const Shell& state, const std::string& path);

// Puts `path` into `state`'s recent list: at the end when `append`, otherwise at the
// front; an equal entry is removed first and the list keeps at most
// NUM_RECENT entries. With `rebuild_menu` the submenu follows.
void add_to_recent(Shell& state, std::string path, bool rebuild_menu, bool append);

// Appends one item per recent entry to the Open Recent submenu of `state`'s
// menu bar; captions longer than 100 characters show their first 100 and
// "...".
void build_recent(const Shell& state);

// Removes the recent items from the Open Recent submenu.
void destroy_recent(const Shell& state);

// The menu caption of a recent path.
std::string recent_caption(const std::string& path);
