// Which layout a map file is read and written in, and the layout settings
// that choice brings: from the file name when the file-name rules are on,
// from the command line's level type otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "map/map_data.h"

namespace formats {

struct LayoutChoice {
  Layout type = LAYOUT_WM2;
  // False when the settings below are to be left as they are (a name that
  // matches no rule); the fields then hold the wm2 values but mean nothing.
  bool setsSettings = true;
  bool oneSolidsLayer = true;         // solids live in layer 0 only
  bool canAddAndDeleteLayers = true;  // the keys may insert and delete layers
  int32_t tileSize = 16;              // applies only while the user chose no tile size
};

// With `fileNameRules`, the first rule that matches `name`: base name "area"
// dune, extension "wm2" wm2, "area" rook, "map" kelp, anything else wm2 that
// leaves the settings alone. The extension is the text after the last "." of
// the whole name with its first three characters in lower case; the base name
// is the text after the last "/" (or, with none, the last "\"). Without the
// rules, `commandLineType` decides (a number no layout has: wm2).
LayoutChoice layoutForName(const std::string& name, bool fileNameRules, int32_t commandLineType);

// The layout the file `name` is read in, given its first bytes (`size` at
// `head`, fewer when the file is shorter or cannot be read): as
// layoutForName, except that with the file-name rules a file that begins
// with the wm2 signature is wm2, with wm2's settings, whatever its name. Only
// wm2 files have a signature, so a kelp map (".map") has nothing but its
// name; of the other layouts, only a kelp map of 19799 columns by 8498 or
// 8499 rows could begin with those bytes.
LayoutChoice layoutForFile(const std::string& name, const uint8_t* head, size_t size,
                           bool fileNameRules, int32_t commandLineType);

}  // namespace formats
