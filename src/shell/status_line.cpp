/*
 * Builds the status text from a plain snapshot of values and puts it on the label.
 * update_status_line copies the document's facts, the held modifiers and the view's pointer values
 * into a StatusInputs, has format_status render them into a stack buffer, and compares the result
 * with the text remembered in the shell's flags. format_status takes its values from its arguments
 * alone, so it needs no window or map.
 */
#include "shell/status_line.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <cstring>

#include "document/tool.h"
#include "shell/shell.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Label.h"
#include "view/A_Leveleditor.h"

size_t format_status(const StatusInputs& in, char* buf, size_t n) {
  // With n at 0 there is no room even for the terminator, and n - 1 below would wrap round.
  if (n == 0) return 0;
  const bool selecting = in.tool == TOOL_MARQUEE || in.tool == TOOL_MAGIC_WAND;
  const char* addSub = "";
  // Shift is tested first, so holding Shift and Alt together shows "(Add)". A floating selection
  // shows neither.
  if (selecting && in.marked && !in.floating) {
    if (in.shift) {
      addSub = "(Add) ";
    } else if (in.alt) {
      addSub = "(Subtract) ";
    }
  }
  const char* wandCtrl = in.tool == TOOL_MAGIC_WAND && in.ctrl ? "(Non-contiguous) " : "";
  const char* allLayers = in.tool == TOOL_CLEAR && in.shift ? "(All Layers) " : "";
  const bool fill = in.tool == TOOL_FILL;
  const char* fillAlt = fill && in.alt ? "(Clear) " : "";
  const char* fillCtrl = fill && in.ctrl ? "(Non-contiguous) " : "";
  // Guards the divisions below against a scale of 0. They truncate toward zero: at scale 2 a
  // pointer at 5 prints 2, and the default of -1 prints 0.
  const int scale = in.scale != 0 ? in.scale : 1;
  char group[40] = "";
  if (in.hasGroup) std::snprintf(group, sizeof group, "     Group: 0x%08x", (unsigned)in.groupType);
  const int len = std::snprintf(
      buf, n,
      "%s%s%s%s%s%sTool: %s     Size: %dx%d     Level: %d,%d     Pixel: %d,%d     Tile: "
      "%d,%d,#%d%s",
      in.recording ? "(Recording) " : "", addSub, wandCtrl, allLayers, fillAlt, fillCtrl,
      tool_name(in.tool), in.width, in.height, in.levelX / scale, in.levelY / scale,
      in.mouseX / scale, in.mouseY / scale, in.tileX, in.tileY, in.tileNumber, group);
  if (len < 0) {
    buf[0] = '\0';
    return 0;
  }
  // snprintf returns the uncut length, so a 30-byte text with n at 10 reports 9, the bytes really
  // stored.
  return (size_t)len < n ? (size_t)len : n - 1;
}

void update_status_line(Shell& state, int tileX, int tileY, int tileNumber, loom::Modifiers held) {
  const ShellWidgets& w = state.widgets;
  if (!w.levelEditor || !w.statusLabel) return;
  const MapDocument::StatusFacts facts = w.levelEditor->document().statusFacts();
  StatusInputs in;
  in.tool = facts.tool;
  in.recording = facts.recording;
  in.marked = facts.marked;
  in.floating = facts.floating;
  in.shift = held.shift();
  in.alt = held.alt();
  in.ctrl = held.ctrl();
  in.width = facts.width;
  in.height = facts.height;
  in.levelX = state.flags.levelX;
  in.levelY = state.flags.levelY;
  in.mouseX = state.view.mouse_x;
  in.mouseY = state.view.mouse_y;
  in.scale = state.view.scale;
  in.tileX = tileX;
  in.tileY = tileY;
  in.tileNumber = tileNumber;
  in.hasGroup = facts.hasGroup;
  in.groupType = facts.groupType;
  char text[256];
  format_status(in, text, sizeof text);
  // The label is rewritten only when its text changes (or the label does).
  ShellFlags& flags = state.flags;
  if (flags.status_shown_on == w.statusLabel && flags.status_shown == text) return;
  flags.status_shown = text;
  flags.status_shown_on = w.statusLabel;
  w.statusLabel->setText(text);
}
