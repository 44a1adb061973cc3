/*
 * Merges a clipboard into a grid in place: each clipboard cell is clipped to the map, and its tile
 * and its solid flag are then compared and written separately.
 */
#include "document/floating_drop.h"

#include <algorithm>

void dropFloating(const FloatingDrop& drop, SharedGrid<TileRow>& cells, int layers) {
  const SharedGrid<TileRow>& clip = drop.clip;
  const int rows = (int)cells.size();
  const int cols = cells.empty() ? 0 : (int)cells[0].size();
  for (size_t i = 0; i < clip.size(); i++) {
    const int row = drop.row + (int)i;
    // With drop.row = -2, clipboard rows 0 and 1 are skipped and row 2 lands on map row 0.
    if (row < 0 || row >= rows) continue;
    // A row of every layer dropped where it came from changes nothing.
    if (drop.allLayers && drop.col == 0 && drop.row == 0 && clip[i].size() == (size_t)cols &&
        cells.sharesRow((size_t)row, clip))
      continue;
    const TileRow& source = clip[i];
    for (size_t j = 0; j < source.size(); j++) {
      const int col = drop.col + (int)j;
      if (col < 0 || col >= cols) continue;
      const TileRow::ConstCellRef list = source[j];
      if (list.empty()) continue;
      const int first = drop.allLayers ? 0 : drop.layer;
      // Three records dropped on a five-layer map write layers 0 to 2; a current-layer clipboard
      // has its record at index 0, whatever drop.layer is.
      const int last = drop.allLayers ? std::min((int)list.size(), layers) - 1 : drop.layer;
      for (int k = first; k <= last; k++) {
        const formats::MapTile& s = list[drop.allLayers ? (size_t)k : 0];
        // Records lie flat, cell after cell: with 4 layers, column 3, layer 2 is at 3 * 4 + 2 =
        // 14.
        const size_t at = (size_t)col * (size_t)layers;
        const formats::MapTile& now = cells[(size_t)row].data()[at + (size_t)k];
        if (s.number >= 0 &&
            (now.number != s.number || now.sheet != s.sheet || now.sheetX != s.sheetX ||
             now.sheetY != s.sheetY || now.flip != s.flip)) {
          formats::MapTile& record = cells.editRow((size_t)row).data()[at + (size_t)k];
          record.number = s.number;
          record.sheet = s.sheet;
          record.sheetX = s.sheetX;
          record.sheetY = s.sheetY;
          record.flip = s.flip;
        }
        const int solidLayer = drop.oneSolidsLayer ? 0 : k;
        // Outside the tile test, so an empty clipboard tile still sets the flag.
        const uint8_t solid = drop.oneSolidsLayer ? list[0].solid : s.solid;
        if (cells[(size_t)row].data()[at + (size_t)solidLayer].solid != solid)
          cells.editRow((size_t)row).data()[at + (size_t)solidLayer].solid = solid;
      }
    }
  }
}
