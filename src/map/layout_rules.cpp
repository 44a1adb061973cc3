/*
 * Settles a map file's layout and fills in the settings that go with it. The first bytes are tried
 * before the name, and the base name before the extension; with the name rules off, only the
 * command line's type counts. Whichever way is taken, the settings are copied from the layout
 * table.
 */
#include "map/layout_rules.h"

#include "map/layouts.h"
#include "map/map_formats.h"

namespace formats {

namespace {

LayoutChoice forType(int32_t type) {
  const LayoutInfo& info = layoutOrWm2(type);
  LayoutChoice c;
  c.type = info.layout;
  c.oneSolidsLayer = info.oneSolidsLayer;
  c.canAddAndDeleteLayers = info.canAddAndDeleteLayers;
  c.tileSize = info.tileSize;
  return c;
}

std::string extensionOf(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  // A dot in a folder name counts too: "maps.v2/level" yields "v2/level", which matches no rule.
  std::string ext = name.substr(dot + 1);
  // "WM2" becomes "wm2" and matches, but "AREA" becomes "areA" and does not.
  for (size_t i = 0; i < ext.size() && i < 3; i++) {
    if (ext[i] >= 'A' && ext[i] <= 'Z') ext[i] = (char)(ext[i] - 'A' + 'a');
  }
  return ext;
}

std::string baseNameOf(const std::string& name) {
  size_t sep = name.rfind('/');
  if (sep == std::string::npos) sep = name.rfind('\\');
  if (sep == std::string::npos) return name;
  return name.substr(sep + 1);
}

}  // namespace

LayoutChoice layoutForName(const std::string& name, bool fileNameRules, int32_t commandLineType) {
  if (!fileNameRules) return forType(commandLineType);
  if (baseNameOf(name) == "area") return forType(LAYOUT_DUNE);
  std::string ext = extensionOf(name);
  if (ext == "wm2") return forType(LAYOUT_WM2);
  if (ext == "area") return forType(LAYOUT_ROOK);
  if (ext == "map") return forType(LAYOUT_KELP);
  LayoutChoice c = forType(LAYOUT_WM2);
  c.setsSettings = false;
  return c;
}

LayoutChoice layoutForFile(const std::string& name, const uint8_t* head, size_t size,
                           bool fileNameRules, int32_t commandLineType) {
  // Tested before the name, so a wm2 file called "x.map" is not taken for kelp.
  if (fileNameRules && hasWm2Signature(head, size)) return forType(LAYOUT_WM2);
  return layoutForName(name, fileNameRules, commandLineType);
}

}  // namespace formats
