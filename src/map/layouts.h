// The four map layouts, each described once: its name, its command-line
// switch, what its files store and the settings that choosing it brings, and
// its reader and writer. Everything that depends on the layout asks this
// table rather than switching on the layout's number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "map/map_data.h"

namespace formats {

struct LayoutInfo {
  Layout layout;
  const char* name;            // "wm2": used by --from/--to and in messages
  const char* option;          // the editor's command-line switch; nullptr for the default
  bool storesPositions;        // files hold sheet positions (else tile numbers)
  bool oneSolidsLayer;         // solids live in layer 0 only (else one per layer)
  bool canAddAndDeleteLayers;  // the keys may insert and delete layers
  bool showsSolidsOnSave;      // saving in it turns on the solids display of every layer
  int32_t tileSize;            // applies only while the user chose no tile size
  bool (*read)(const uint8_t* data, size_t size, const CodecContext& ctx, MapSink& out,
               std::string& error);
  bool (*write)(const MapView& map, const CodecContext& ctx, ByteSink& out);
};

// The layouts in the order of their numbers, LAYOUT_WM2 first.
const LayoutInfo* layoutsBegin();
const LayoutInfo* layoutsEnd();

// The entry of `layout`; nullptr for LAYOUT_NONE or a number no layout has.
const LayoutInfo* findLayout(int32_t layout);
// The entry of `layout`, or wm2's for a number no layout has.
const LayoutInfo& layoutOrWm2(int32_t layout);
// The layout named `name` ("wm2", "kelp", "rook", "dune"), or nullptr.
const LayoutInfo* layoutNamed(const std::string& name);

}  // namespace formats
