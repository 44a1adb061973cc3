// Finding the tile sheet files of a folder, in sheet order. Only reads the
// folder: the editor's loader and the commands that run without a window
// both list their sheets here, and nothing here writes anywhere.
#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

// Sheet order: by the number written after "tiles" in the file name
// ("tiles.png" counts as 0, so tiles.png < tiles2.png < tiles10.png).
bool tilesSort(ALLEGRO_PATH* a, ALLEGRO_PATH* b);

// The sheet files of `dir` whose extension is exactly `extension` (".tga" or
// ".png") and whose name begins with "tiles", in directory order; names
// beginning with "." and folders are never sheets. The caller owns the paths.
// An unreadable folder gives an empty list, a message on stderr and, when
// `listed` is given, *listed = false (else true).
std::vector<ALLEGRO_PATH*> readSheetNames(const char* dir, const char* extension,
                                          bool* listed = nullptr);

// The sheets of `dir` as native file paths: the TGA sheets if there is any,
// else the PNG sheets, in tilesSort order (equal numbers keep directory
// order). An unreadable folder is listed (and reported on stderr) once, and
// then `listed`, when given, is set false.
std::vector<std::string> listSheetFiles(const std::string& dir, bool* listed = nullptr);
