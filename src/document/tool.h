// The map view's tools: their numbers, which the tool bar, the keys, the
// status line, undo snapshots and recorded macro steps all share.
#pragma once

enum TOOL : int {
  TOOL_PENCIL = 0,
  TOOL_CLEAR = 1,
  TOOL_SOLIDS = 2,
  TOOL_MACRO = 3,
  TOOL_CLONE = 4,
  TOOL_LAYER_MOVER = 5,
  TOOL_FILL = 6,
  TOOL_MARQUEE = 7,
  TOOL_MAGIC_WAND = 8,
  TOOL_COUNT = 9,
  // Not a tool the user picks: what use_tool is told for a fill made with
  // the right button (fill by what the visible layers show).
  TOOL_FILL_VISIBLE = 10,
  // The shape tools: a drag paints its shape at the release (numbers above
  // 10, which recorded macro steps use for the right-button fill).
  TOOL_LINE = 11,
  TOOL_RECTANGLE = 12,
  TOOL_FILLED_RECTANGLE = 13,
  TOOL_ELLIPSE = 14,
  TOOL_FILLED_ELLIPSE = 15,
};

inline bool is_shape_tool(int tool) { return tool >= TOOL_LINE && tool <= TOOL_FILLED_ELLIPSE; }

// The name a user sees for `tool` ("Pencil" ... "Filled Ellipse"); "?" for a
// number that is not a tool the user picks.
inline const char* tool_name(int tool) {
  // A switch rather than a table of names: a table of pointers would be a
  // writable object of the program.
  switch (tool) {
    case TOOL_PENCIL:
      return "Pencil";
    case TOOL_CLEAR:
      return "Clear";
    case TOOL_SOLIDS:
      return "Solids";
    case TOOL_MACRO:
      return "Macro";
    case TOOL_CLONE:
      return "Clone";
    case TOOL_LAYER_MOVER:
      return "Layer Mover";
    case TOOL_FILL:
      return "Fill";
    case TOOL_MARQUEE:
      return "Marquee";
    case TOOL_MAGIC_WAND:
      return "Magic Wand";
    case TOOL_LINE:
      return "Line";
    case TOOL_RECTANGLE:
      return "Rectangle";
    case TOOL_FILLED_RECTANGLE:
      return "Filled Rectangle";
    case TOOL_ELLIPSE:
      return "Ellipse";
    case TOOL_FILLED_ELLIPSE:
      return "Filled Ellipse";
    default:
      return "?";
  }
}
