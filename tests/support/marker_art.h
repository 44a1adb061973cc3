// The two marker images as pixel art, shared by the tests of the embedded
// images and of the map view: '#' black, 'o' the marker's colour (gold for
// the solid marker, white for the layer-mover marker), '.' transparent.
#pragma once

#include <string>
#include <vector>

namespace marker_art {

// clang-format off
inline const std::vector<std::string> SOLID = {
    "##.......##",
    "#o#.....#o#",
    ".#o#...#o#.",
    "..#o#.#o#..",
    "...#o#o#...",
    "....#o#....",
    "...#o#o#...",
    "..#o#.#o#..",
    ".#o#...#o#.",
    "#o#.....#o#",
    "##.......##",
};
inline const std::vector<std::string> MOVER = {
    "...o...",
    "..o#o..",
    ".o###o.",
    "o#####o",
    ".oo#oo.",
    "o#####o",
    ".o###o.",
    "..o#o..",
    "...o...",
};
// clang-format on

}  // namespace marker_art
