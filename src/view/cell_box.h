// The box the palette draws around its selection and the map view around the
// cell under the pointer.
#pragma once

// A black outline on the box's edge, a gold one inside it and a black one
// inside that, one pixel each, around [left, right) x [top, bottom).
void draw_cell_box(float left, float top, float right, float bottom);
// The pixels the box takes inside its edge.
constexpr int CELL_BOX_WIDTH = 3;
