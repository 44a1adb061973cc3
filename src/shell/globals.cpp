/*
 * Defines the global variables for the window, fonts, icons, widgets, paths and pointer state, and
 * gives each its value at program start. The pointers all begin null, so code that runs before one
 * is set must test it.
 */
#include "shell/shell.h"

ALLEGRO_DISPLAY* display = nullptr;
ALLEGRO_FONT* help_font = nullptr;
ALLEGRO_MOUSE_CURSOR* mouse_cursor = nullptr;
ALLEGRO_EVENT_QUEUE* queue = nullptr;
ALLEGRO_TIMER* timer = nullptr;
// The position starts at -1 in both directions, while the size starts at usable defaults.
int window_x = -1, window_y = -1;
int window_w = DEFAULT_WINDOW_W, window_h = DEFAULT_WINDOW_H;
bool window_maximized = true;
int last_scale = -1;

ALLEGRO_FONT* font = nullptr;
ALLEGRO_FONT* help_font_tiny = nullptr;
ALLEGRO_FONT* help_font_small = nullptr;
ALLEGRO_FONT* help_font_big = nullptr;
// In a joint declaration each name needs its own star and its own initializer.
ALLEGRO_BITMAP *pencil_icon = nullptr, *clear_icon = nullptr, *clone_icon = nullptr,
               *fill_icon = nullptr, *macro_icon = nullptr, *magic_wand_icon = nullptr,
               *marquee_icon = nullptr, *mover_icon = nullptr, *record_icon = nullptr,
               *screenshot_icon = nullptr, *solids_icon = nullptr, *toggle_layer_icon = nullptr,
               *toggle_solids_icon = nullptr;
ALLEGRO_BITMAP* solid_bmp = nullptr;
ALLEGRO_BITMAP* moved_tile_bmp = nullptr;

A_Combobox* sheetCombo = nullptr;
A_Scrollpane* levelScrollpane = nullptr;
A_Scrollpane* tileScrollpane = nullptr;
A_Tileselector* tileSelector = nullptr;
A_Leveleditor* levelEditor = nullptr;
A_Splitter *buffer1 = nullptr, *buffer2 = nullptr, *buffer3 = nullptr, *buffer4 = nullptr,
           *buffer5 = nullptr, *buffer6 = nullptr;
A_Label* statusLabel = nullptr;
A_Toolbar* toolbar = nullptr;

A_Frame* quickRefFrame = nullptr;
A_Titlebar* quickRefTitlebar = nullptr;
A_Splitter* quickRefSplitter = nullptr;
A_Splitter* quickRefBottomSplitter = nullptr;
A_Label* quickRefContent1 = nullptr;
A_Label* quickRefContent2 = nullptr;

// "." is relative to the process's current directory, so the folder it names depends on where the
// program was started.
std::string tile_load_path = ".";
std::string save_tile_load_path = ".";
int save_tile_size = -1;

bool draw_yellow_and_purple = true;
bool resize = false;
int mouse_x = -1, mouse_y = -1;
int levelX = -1, levelY = -1;

bool timer_ticking = false;
double timer_end_time = 0;
bool marquee_marked = false;
