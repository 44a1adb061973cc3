/*
 * Keeps one constant table of the layouts and answers lookups by number or by name with a linear
 * search. The pointers and references handed out point into that table, so they stay valid and
 * callers must not free them.
 */
#include "map/layouts.h"

#include "map/map_formats.h"

namespace formats {

namespace {

// clang-format off
const LayoutInfo kLayouts[] = {
  // layout       name    option   positions oneSolids addDelete solidsOnSave tileSize
  {LAYOUT_WM2,  "wm2",  nullptr, true,     true,     true,     false,       16, readWm2,  writeWm2},
  {LAYOUT_KELP, "kelp", "-kelp", true,     true,     true,     true,        12, readKelp, writeKelp},
  {LAYOUT_ROOK, "rook", "-rook", false,    true,     false,    false,       16, readRook, writeRook},
  {LAYOUT_DUNE, "dune", "-dune", false,    false,    true,     true,        16, readDune, writeDune},
};
// clang-format on

constexpr size_t kLayoutCount = sizeof(kLayouts) / sizeof(kLayouts[0]);

}  // namespace

const LayoutInfo* layoutsBegin() { return kLayouts; }
// One past the last entry, so it must not be dereferenced.
const LayoutInfo* layoutsEnd() { return kLayouts + kLayoutCount; }

const LayoutInfo* findLayout(int32_t layout) {
  for (const LayoutInfo& info : kLayouts) {
    if (info.layout == layout) return &info;
  }
  return nullptr;
}

const LayoutInfo& layoutOrWm2(int32_t layout) {
  const LayoutInfo* info = findLayout(layout);
  // Relies on wm2 being the first row of the table.
  return info ? *info : kLayouts[0];
}

const LayoutInfo* layoutNamed(const std::string& name) {
  for (const LayoutInfo& info : kLayouts) {
    // The whole name must match, case included: "Kelp" finds nothing.
    if (name == info.name) return &info;
  }
  return nullptr;
}

}  // namespace formats
