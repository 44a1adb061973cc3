// The shell's process-wide globals, in one place so the coupling between the
// shell, the map view and the widgets is visible. Definitions in globals.cpp.
// Everything here is touched only from the event-loop thread.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_native_dialog.h>

#include <string>
#include <vector>

#include "view/editor_state.h"  // draw_solids, one_solids_layer, layerCombo, load options
#include "view/menu_state.h"    // menu, menu_item_timer, menu_item_timer_ticking
#include "view/sheets.h"

class A_Combobox;
class A_Scrollpane;
class A_Splitter;
class A_Tileselector;
class A_Leveleditor;
class A_Label;
class A_Frame;
class A_Titlebar;
class A_Toolbar;

const int DEFAULT_WINDOW_W = 1280;
const int DEFAULT_WINDOW_H = 800;
const int MIN_WINDOW_W = 960;
const int MIN_WINDOW_H = 540;

// ---- Window, queue, timers ----
extern ALLEGRO_DISPLAY* display;            // the main window; null before it exists
extern ALLEGRO_FONT* help_font;             // the font of the quick-reference table
extern ALLEGRO_MOUSE_CURSOR* mouse_cursor;  // the editor's pointer
extern ALLEGRO_EVENT_QUEUE* queue;
extern ALLEGRO_TIMER* timer;
extern int window_x, window_y;
extern int window_w, window_h;
extern bool window_maximized;
extern int last_scale;

// ---- Fonts and images ----
extern ALLEGRO_FONT* font;
extern ALLEGRO_FONT* help_font_tiny;
extern ALLEGRO_FONT* help_font_small;
extern ALLEGRO_FONT* help_font_big;
extern ALLEGRO_BITMAP *pencil_icon, *clear_icon, *clone_icon, *fill_icon, *macro_icon,
    *magic_wand_icon, *marquee_icon, *mover_icon, *record_icon, *screenshot_icon, *solids_icon,
    *toggle_layer_icon, *toggle_solids_icon;
extern ALLEGRO_BITMAP* solid_bmp;
extern ALLEGRO_BITMAP* moved_tile_bmp;

// ---- Widgets of the main window ----
extern A_Combobox* sheetCombo;
extern A_Scrollpane* levelScrollpane;
extern A_Scrollpane* tileScrollpane;
extern A_Tileselector* tileSelector;
extern A_Leveleditor* levelEditor;
extern A_Splitter *buffer1, *buffer2, *buffer3, *buffer4, *buffer5, *buffer6;
extern A_Label* statusLabel;
extern A_Toolbar* toolbar;

// ---- The quick-reference panel (open exactly while quickRefFrame is not null) ----
extern A_Frame* quickRefFrame;
extern A_Titlebar* quickRefTitlebar;
extern A_Splitter* quickRefSplitter;        // title bar above the columns
extern A_Splitter* quickRefBottomSplitter;  // key column | description column
extern A_Label* quickRefContent1;           // keys
extern A_Label* quickRefContent2;           // descriptions

// ---- Tile sheets ----
// tileSheets: level/sheets.h
extern std::string tile_load_path;
extern std::string save_tile_load_path;
extern int save_tile_size;

// ---- Drawing state ----
extern bool draw_yellow_and_purple;
extern bool resize;
extern int mouse_x, mouse_y;
extern int levelX, levelY;

// ---- Event loop ----
extern bool timer_ticking;
extern double timer_end_time;
extern bool marquee_marked;
