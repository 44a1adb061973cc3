#include "shell/status_line.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <cstring>

#include "shell/shell.h"
#include "ui/loom/general.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/A_Label.h"
#include "view/A_Leveleditor.h"
#include "view/tool.h"

size_t format_status(const StatusInputs& in, char* buf, size_t n) {
  if (n == 0) return 0;
  const bool selecting = in.tool == TOOL_MARQUEE || in.tool == TOOL_MAGIC_WAND;
  const char* addSub = "";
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
  return (size_t)len < n ? (size_t)len : n - 1;
}

void update_status_line(int tileX, int tileY, int tileNumber, loom::Modifiers held) {
  if (!levelEditor || !statusLabel) return;
  A_Leveleditor& e = *levelEditor;
  StatusInputs in;
  in.tool = e.getToolNum();
  in.recording = e.getRecording();
  in.marked = e.is_marquee_marked();
  in.floating = e.is_marquee_floating();
  in.shift = held.shift();
  in.alt = held.alt();
  in.ctrl = held.ctrl();
  in.width = e.getWidth();
  in.height = e.getHeight();
  in.levelX = levelX;
  in.levelY = levelY;
  in.mouseX = mouse_x;
  in.mouseY = mouse_y;
  in.scale = General::scale;
  in.tileX = tileX;
  in.tileY = tileY;
  in.tileNumber = tileNumber;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  e.get_marquee(&x1, &y1, &x2, &y2);
  // An empty box (nothing selected) covers no group, not even an empty one.
  const bool boxed = x2 > x1 && y2 > y1;
  for (const A_Leveleditor::Group& g : e.getGroups()) {
    if (boxed && g.x == x1 && g.y == y1 && (int64_t)g.width == (int64_t)x2 - x1 &&
        (int64_t)g.height == (int64_t)y2 - y1) {
      in.hasGroup = true;
      in.groupType = g.type;
      break;
    }
  }
  char text[256];
  format_status(in, text, sizeof text);
  // The label is rewritten only when its text changes (or the label does).
  static char shown[256] = "";
  static A_Label* shownOn = nullptr;
  if (shownOn == statusLabel && std::strcmp(shown, text) == 0) return;
  std::memcpy(shown, text, sizeof shown);
  shownOn = statusLabel;
  statusLabel->setText(text);
}
