// The tile sizes the editor and the headless commands accept, wherever a
// size comes from (the command line, the settings file, the size panel):
// larger ones would overflow the display arithmetic, smaller ones are not
// tiles.
#pragma once

constexpr int MIN_TILE_SIZE = 1;
constexpr int MAX_TILE_SIZE = 256;
inline bool tile_size_in_range(long n) { return n >= MIN_TILE_SIZE && n <= MAX_TILE_SIZE; }
