// The shell's state in one object. start-up creates a Shell and hands it, or
// the part of it a function needs, down to what it calls; the services of the
// view context and the map view's tile-size listener are bound to it; a test
// makes a fresh one (tests/support/shell_globals_guard.h) and hands it in the
// same way. For as long as the program (or the test) runs it is also the
// current one, which shell() returns. Nothing of the shell's lives outside
// it. Everything here is touched only from the event-loop thread.
//
// What the map view and the palette share with the shell (the document
// settings from outside, display scale, tile sheets, services) is
// the state's ViewContext (view/view_context.h), handed to both when they
// are made.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "shell/file_choosing.h"
#include "shell/menu_state.h"
#include "shell/recovery_store.h"
#include "ui/widgets/A_Toolbar.h"
#include "view/sheets.h"
#include "view/view_context.h"

class A_Combobox;
class A_Scrollpane;
class A_Splitter;
class A_Tileselector;
class A_Leveleditor;
class A_Label;
class A_Frame;
class A_Titlebar;
class InputGetterDummy;
class LevelSizeGetter;
class TileSizeGetter;

const int DEFAULT_WINDOW_W = 1280;
const int DEFAULT_WINDOW_H = 800;
const int MIN_WINDOW_W = 960;
const int MIN_WINDOW_H = 540;

// The window's placement (read from and written to the settings), its event
// queue and redraw timer, and the display scale last chosen.
struct ShellWindow {
  ALLEGRO_DISPLAY* display = nullptr;            // the main window; null before it exists
  ALLEGRO_MOUSE_CURSOR* mouse_cursor = nullptr;  // the editor's pointer
  ALLEGRO_EVENT_QUEUE* queue = nullptr;
  ALLEGRO_TIMER* timer = nullptr;
  int window_x = -1, window_y = -1;
  int window_w = DEFAULT_WINDOW_W, window_h = DEFAULT_WINDOW_H;
  bool window_maximized = true;
  int last_scale = -1;
  // Until this time a message box at start-up waits for the window manager
  // to maximise the window before it is shown.
  double maximize_watch_until = 0;
};

// The fonts of the GUI and the quick reference, the tool-bar icons and the
// map view's markers. The shell owns the bitmaps.
struct ShellArt {
  ALLEGRO_FONT* font = nullptr;
  ALLEGRO_FONT* help_font_tiny = nullptr;
  ALLEGRO_FONT* help_font_small = nullptr;
  ALLEGRO_FONT* help_font_big = nullptr;
  ALLEGRO_FONT* help_font = nullptr;  // the quick reference's font: one of the three above
  ALLEGRO_BITMAP *pencil_icon = nullptr, *clear_icon = nullptr, *clone_icon = nullptr,
                 *fill_icon = nullptr, *macro_icon = nullptr, *magic_wand_icon = nullptr,
                 *marquee_icon = nullptr, *mover_icon = nullptr, *record_icon = nullptr,
                 *screenshot_icon = nullptr, *solids_icon = nullptr, *toggle_layer_icon = nullptr,
                 *toggle_solids_icon = nullptr, *line_icon = nullptr, *rectangle_icon = nullptr,
                 *filled_rectangle_icon = nullptr, *ellipse_icon = nullptr,
                 *filled_ellipse_icon = nullptr;
  ALLEGRO_BITMAP* solid_bmp = nullptr;
  ALLEGRO_BITMAP* moved_tile_bmp = nullptr;
};

// The widgets of the main window (the toolkit's tree owns them; these are
// the shell's handles).
struct ShellWidgets {
  A_Combobox* sheetCombo = nullptr;
  A_Scrollpane* levelScrollpane = nullptr;
  A_Scrollpane* tileScrollpane = nullptr;
  A_Tileselector* tileSelector = nullptr;
  A_Leveleditor* levelEditor = nullptr;
  A_Splitter *buffer1 = nullptr, *buffer2 = nullptr, *buffer3 = nullptr, *buffer4 = nullptr,
             *buffer5 = nullptr, *buffer6 = nullptr;  // the margin splitters
  A_Splitter* workAreaSplitter = nullptr;             // status strip below
  A_Splitter* mapPaletteSplitter = nullptr;           // map view | palette
  A_Label* statusLabel = nullptr;
  A_Toolbar* toolbar = nullptr;
  // What the tool bar's buttons read and do (shell/toolbar_host.h).
  std::unique_ptr<ToolbarHost> toolbarHost;
};

// The quick-reference panel: open exactly while quickRefFrame is not null.
struct QuickReferencePanel {
  A_Frame* quickRefFrame = nullptr;
  A_Titlebar* quickRefTitlebar = nullptr;
  A_Splitter* quickRefSplitter = nullptr;        // title bar above the columns
  A_Splitter* quickRefBottomSplitter = nullptr;  // key column | description column
  A_Label* quickRefContent1 = nullptr;           // keys
  A_Label* quickRefContent2 = nullptr;           // descriptions
};

// The two input panels (tile size, new map): each host is not null exactly
// while its panel is open; the shell owns these widgets and deletes them when
// the panel closes.
struct InputPanels {
  InputGetterDummy* tileSizeGetterDummy = nullptr;
  InputGetterDummy* levelSizeGetterDummy = nullptr;
  TileSizeGetter* tileSizeGetterContent = nullptr;
  LevelSizeGetter* levelSizeGetterContent = nullptr;
  A_Titlebar* tileSizeGetterTitlebar = nullptr;
  A_Titlebar* levelSizeGetterTitlebar = nullptr;
  A_Splitter* tileSizeGetterSplitter = nullptr;
  A_Splitter* levelSizeGetterSplitter = nullptr;
};

// Where the tile sheets come from and what their last load found. The
// sheets themselves are the view context's tileSheets.
struct ShellSheets {
  std::string tile_load_path = ".";
  std::string save_tile_load_path = ".";  // what the settings keep
  int save_tile_size = -1;                // what the settings keep; -1 for none
  // The folder given with "-tiles", where "Load Tiles..." starts; empty when
  // none was given.
  std::string tiles_dir_from_command_line;
  // Whether the last load could list its folder.
  bool lastFolderListed = true;
  // The sheet files of the last load that could not be decoded: file names,
  // in sheet order.
  std::vector<std::string> unreadableSheets;
  // Images opened while a TMX or TMJ map was read, by path (null: could not
  // be decoded), until follow_map_sheets takes or lets go of them.
  std::map<std::string, ALLEGRO_BITMAP*> openedImages;
  // The view shows a map's own sheets, of this generation of the document's.
  bool showingMapSheets = false;
  unsigned mapSheetsShown = 0;
  // The drop-down entry the palette was last sized for.
  int paletteSheet = -1;
};

// What writes the screenshot's picture: the PNG's bytes into `out`; false
// with `error` set for the user (`error` may stay empty when `out` refused
// the bytes).
using ScreenshotWriter = std::function<bool(formats::ByteSink& out, std::string& error)>;

// The drawing and event-loop state that lives from frame to frame.
struct ShellFlags {
  bool resize = false;  // lay the GUI out again before the next frame
  // The window may have a size the display has not taken yet: the next frame
  // asks the window system (a round trip), which pointer, key and timer
  // events alone never make necessary.
  bool size_may_differ = true;
  int levelX = -1, levelY = -1;  // the pointer's cell values for the status line
  bool timer_ticking = false;
  double timer_end_time = 0;
  bool marquee_marked = false;
  // The status text last shown, and on which label.
  std::string status_shown;
  A_Label* status_shown_on = nullptr;
  // Test seam of the screenshot: replaces the writer of the map's picture.
  ScreenshotWriter screenshot_writer;
};

struct Shell {
  // Passes what the document reports about its commands on to `menus`, so
  // the menu bar follows the map view from the moment the state exists.
  Shell();
  // The services bound to it hold its address: it stays where it was made.
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // What the map view and the palette share with the shell.
  ViewContext view;
  // The menu bar and its deferred item requests.
  MenuRequests menus;
  ShellWindow window;
  ShellArt art;
  ShellWidgets widgets;
  QuickReferencePanel quickRef;
  InputPanels panels;
  ShellSheets sheets;
  ShellFlags flags;
  // The recently used map paths, newest first, at most NUM_RECENT, no two
  // equal.
  std::vector<std::string> recent_files;
  // Crash recovery: this editor's recovery file and its writer.
  ShellRecovery recovery;
  // Where the file choosers start.
  FileChoosing files;
};

// The current state. Only valid while a Shell is current (see ShellScope).
// The shell's functions take their state as a parameter and never call
// this; it serves the set-up of benchmarks and the guard's own test.
Shell& shell();

// Makes `state` the current one for the scope's lifetime and puts the one
// before back at its end.
class ShellScope {
 public:
  explicit ShellScope(Shell& state);
  ~ShellScope();
  ShellScope(const ShellScope&) = delete;
  ShellScope& operator=(const ShellScope&) = delete;

 private:
  Shell* previous_;
};
