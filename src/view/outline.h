// The outline of the selection and of the floating clipboard, as segments in
// map content pixels for the map view's marching ants.
#pragma once

#include <utility>
#include <vector>

class MapDocument;

// One outline segment ((x1, y1), (x2, y2)) in map content pixels, always
// horizontal or vertical and one cell long.
using OutlineSegment = std::pair<std::pair<float, float>, std::pair<float, float>>;

// The edges between the selected cells and the rest, cells `cellPixels`
// display pixels wide: row by row, column by column, each selected cell's
// top, left, right and bottom edge where the neighbour across is not
// selected or lies outside the map. Top and left edges sit one pixel inside
// the cell, right and bottom edges on the first pixel of the next cell.
std::vector<OutlineSegment> marked_outline(const MapDocument& doc, float cellPixels);

// The same over the floating clipboard at its place on the map: a clipboard
// cell is a member when it holds any record, and the clipboard's own size
// bounds the neighbour tests.
std::vector<OutlineSegment> floating_outline(const MapDocument& doc, float cellPixels);
