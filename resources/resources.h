#pragma once

// Images stored in the program. The build turns every resources/<name>.png into
// the byte array <name>_png holding the whole PNG file and <name>_png_len, its
// length in bytes; decode them with al_open_memfile and al_load_bitmap_f(".png").
// tools/make_resources.py draws the PNGs.

extern unsigned char icon_png[];  // 48 x 48 RGB, the window icon
extern unsigned int icon_png_len;
extern unsigned char mouse_cursor_png[];  // 32 x 32 RGBA pointer, hot spot (0, 0)
extern unsigned int mouse_cursor_png_len;
extern unsigned char moved_tile_png[];  // 7 x 9 RGBA layer-mover marker
extern unsigned int moved_tile_png_len;
extern unsigned char solid_png[];  // 11 x 11 RGBA solid marker
extern unsigned int solid_png_len;

// Tool-bar icons, 64 x 64 RGBA each.
extern unsigned char pencil_png[];
extern unsigned int pencil_png_len;
extern unsigned char clear_png[];
extern unsigned int clear_png_len;
extern unsigned char clone_png[];
extern unsigned int clone_png_len;
extern unsigned char fill_png[];
extern unsigned int fill_png_len;
extern unsigned char macro_png[];
extern unsigned int macro_png_len;
extern unsigned char magic_wand_png[];
extern unsigned int magic_wand_png_len;
extern unsigned char marquee_png[];
extern unsigned int marquee_png_len;
extern unsigned char mover_png[];
extern unsigned int mover_png_len;
extern unsigned char record_png[];
extern unsigned int record_png_len;
extern unsigned char screenshot_png[];
extern unsigned int screenshot_png_len;
extern unsigned char solids_png[];
extern unsigned int solids_png_len;
extern unsigned char toggle_layer_png[];
extern unsigned int toggle_layer_png_len;
extern unsigned char toggle_solids_png[];
extern unsigned int toggle_solids_png_len;
