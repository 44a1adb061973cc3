#pragma once

// Images stored in the program. The build turns every resources/<name>.png into
// the byte array <name>_png holding the whole PNG file and <name>_png_len, its
// length in bytes; decode them with al_open_memfile and al_load_bitmap_f(".png").
// tools/make_resources.py draws the PNGs.

extern const unsigned char icon_png[];  // 48 x 48 RGB, the window icon
extern const unsigned int icon_png_len;
extern const unsigned char mouse_cursor_png[];  // 32 x 32 RGBA pointer, hot spot (0, 0)
extern const unsigned int mouse_cursor_png_len;
extern const unsigned char moved_tile_png[];  // 7 x 9 RGBA layer-mover marker
extern const unsigned int moved_tile_png_len;
extern const unsigned char solid_png[];  // 11 x 11 RGBA solid marker
extern const unsigned int solid_png_len;

// Tool-bar icons, 64 x 64 RGBA each.
extern const unsigned char pencil_png[];
extern const unsigned int pencil_png_len;
extern const unsigned char clear_png[];
extern const unsigned int clear_png_len;
extern const unsigned char clone_png[];
extern const unsigned int clone_png_len;
extern const unsigned char fill_png[];
extern const unsigned int fill_png_len;
extern const unsigned char macro_png[];
extern const unsigned int macro_png_len;
extern const unsigned char magic_wand_png[];
extern const unsigned int magic_wand_png_len;
extern const unsigned char marquee_png[];
extern const unsigned int marquee_png_len;
extern const unsigned char mover_png[];
extern const unsigned int mover_png_len;
extern const unsigned char record_png[];
extern const unsigned int record_png_len;
extern const unsigned char screenshot_png[];
extern const unsigned int screenshot_png_len;
extern const unsigned char solids_png[];
extern const unsigned int solids_png_len;
extern const unsigned char toggle_layer_png[];
extern const unsigned int toggle_layer_png_len;
extern const unsigned char toggle_solids_png[];
extern const unsigned int toggle_solids_png_len;
extern const unsigned char line_png[];
extern const unsigned int line_png_len;
extern const unsigned char rectangle_png[];
extern const unsigned int rectangle_png_len;
extern const unsigned char filled_rectangle_png[];
extern const unsigned int filled_rectangle_png_len;
extern const unsigned char ellipse_png[];
extern const unsigned int ellipse_png_len;
extern const unsigned char filled_ellipse_png[];
extern const unsigned int filled_ellipse_png_len;
