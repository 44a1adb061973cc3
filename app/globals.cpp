/*
 * Defines the state that the shell, the map view and the palette share, with its values before
 * start-up. Pointers to Allegro objects and widgets begin as null because nothing can be created
 * before Allegro is initialised. Code that may run earlier has to test them, as get_solids_layer()
 * does with levelEditor and update_palette_scroll_size() with tileScrollpane.
 */
#include "app/shell.h"
#include "level/formats/map_data.h"

ALLEGRO_DISPLAY* display = nullptr;
ALLEGRO_EVENT_QUEUE* queue = nullptr;
ALLEGRO_TIMER* timer = nullptr;
ALLEGRO_TIMER* menu_item_timer = nullptr;
int window_x = -1, window_y = -1;
int window_w = DEFAULT_WINDOW_W, window_h = DEFAULT_WINDOW_H;
bool window_maximized = true;
int last_scale = -1;
bool reverse_scroll = true;
bool use_filename_based_level_types = false;
// The same layout that the command-line conversion falls back on for unknown file names.
int command_line_level_type = formats::LAYOUT_WM2;
bool one_solids_layer = true;

ALLEGRO_FONT* font = nullptr;
ALLEGRO_FONT* help_font_tiny = nullptr;
ALLEGRO_FONT* help_font_small = nullptr;
ALLEGRO_FONT* help_font_big = nullptr;
ALLEGRO_FONT* help_font = nullptr;
ALLEGRO_BITMAP *pencil_icon = nullptr, *clear_icon = nullptr, *clone_icon = nullptr,
               *fill_icon = nullptr, *macro_icon = nullptr, *magic_wand_icon = nullptr,
               *marquee_icon = nullptr, *mover_icon = nullptr, *record_icon = nullptr,
               *screenshot_icon = nullptr, *solids_icon = nullptr, *toggle_layer_icon = nullptr,
               *toggle_solids_icon = nullptr;
ALLEGRO_MOUSE_CURSOR* mouse_cursor = nullptr;
ALLEGRO_BITMAP* solid_bmp = nullptr;
ALLEGRO_BITMAP* moved_tile_bmp = nullptr;

A_Combobox* layerCombo = nullptr;
A_Combobox* sheetCombo = nullptr;
A_Scrollpane* levelScrollpane = nullptr;
A_Scrollpane* tileScrollpane = nullptr;
A_Tileselector* tileSelector = nullptr;
A_Leveleditor* levelEditor = nullptr;
A_Splitter *buffer1 = nullptr, *buffer2 = nullptr, *buffer3 = nullptr, *buffer4 = nullptr,
           *buffer5 = nullptr, *buffer6 = nullptr;
A_Label* statusLabel = nullptr;

// The strings and the vector below have constructors, so static initialisers in other source files
// cannot count on them being ready.
std::string tile_load_path = ".";
std::string save_tile_load_path = ".";
int my_tile_size = -1;
int save_tile_size = -1;

// Starts empty: it needs an entry 0 before it is indexed with get_solids_layer(), which returns 0
// outside the dune layout.
std::vector<bool> draw_solids;
bool draw_yellow_and_purple = true;
bool resize = false;
int mouse_x = -1, mouse_y = -1;
int levelX = -1, levelY = -1;

bool timer_ticking = false;
double timer_end_time = 0;
bool marquee_marked = false;
bool menu_item_timer_ticking = false;

ALLEGRO_MENU* menu = nullptr;
