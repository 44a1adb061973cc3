#include "shell/startup.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "cli/convert.h"
#include "cli/headless_render.h"
#include "map/tiled_import.h"
#include "resources/resources.h"
#include "shell/cmdline.h"
#include "shell/event_loop.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/panels.h"
#include "shell/platform.h"
#include "shell/quick_reference.h"
#include "shell/recovery.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/tilesheets.h"
#include "shell/user_paths.h"
#include "shell/window_actions.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace {

ALLEGRO_BITMAP* decode_png(const unsigned char* data, unsigned int len) {
  ALLEGRO_FILE* f = al_open_memfile(const_cast<unsigned char*>(data), (int64_t)len, "rb");
  if (!f) return nullptr;
  ALLEGRO_BITMAP* bmp = al_load_bitmap_f(f, ".png");
  al_fclose(f);
  return bmp;
}

// Decodes the tool-bar icons with linear filtering. False when any
// of them cannot be decoded.
bool load_icons(ShellArt& art) {
  struct Icon {
    ALLEGRO_BITMAP** target;
    const unsigned char* data;
    unsigned int len;
  };
  const Icon icons[] = {
      {&art.pencil_icon, pencil_png, pencil_png_len},
      {&art.clear_icon, clear_png, clear_png_len},
      {&art.clone_icon, clone_png, clone_png_len},
      {&art.fill_icon, fill_png, fill_png_len},
      {&art.macro_icon, macro_png, macro_png_len},
      {&art.magic_wand_icon, magic_wand_png, magic_wand_png_len},
      {&art.marquee_icon, marquee_png, marquee_png_len},
      {&art.mover_icon, mover_png, mover_png_len},
      {&art.record_icon, record_png, record_png_len},
      {&art.screenshot_icon, screenshot_png, screenshot_png_len},
      {&art.solids_icon, solids_png, solids_png_len},
      {&art.toggle_layer_icon, toggle_layer_png, toggle_layer_png_len},
      {&art.toggle_solids_icon, toggle_solids_png, toggle_solids_png_len},
      {&art.line_icon, line_png, line_png_len},
      {&art.rectangle_icon, rectangle_png, rectangle_png_len},
      {&art.filled_rectangle_icon, filled_rectangle_png, filled_rectangle_png_len},
      {&art.ellipse_icon, ellipse_png, ellipse_png_len},
      {&art.filled_ellipse_icon, filled_ellipse_png, filled_ellipse_png_len},
  };
  const int old_flags = al_get_new_bitmap_flags();
  al_add_new_bitmap_flag(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  bool ok = true;
  for (const Icon& icon : icons) {
    *icon.target = decode_png(icon.data, icon.len);
    if (!*icon.target) ok = false;
  }
  al_set_new_bitmap_flags(old_flags);
  return ok;
}

void destroy_icons(ShellArt& art) {
  ALLEGRO_BITMAP** icons[] = {&art.pencil_icon,        &art.clear_icon,
                              &art.clone_icon,         &art.fill_icon,
                              &art.macro_icon,         &art.magic_wand_icon,
                              &art.marquee_icon,       &art.mover_icon,
                              &art.record_icon,        &art.screenshot_icon,
                              &art.solids_icon,        &art.toggle_layer_icon,
                              &art.toggle_solids_icon, &art.line_icon,
                              &art.rectangle_icon,     &art.filled_rectangle_icon,
                              &art.ellipse_icon,       &art.filled_ellipse_icon};
  for (ALLEGRO_BITMAP** icon : icons) {
    if (*icon) al_destroy_bitmap(*icon);
    *icon = nullptr;
  }
}

bool load_fonts(const ShellWindow& window, ShellArt& art) {
  const std::string file = platform::find_font_file();
  if (file.empty()) {
    std::fprintf(stderr, "Orvel: no TrueType font found (install fonts-liberation2).\n");
    return false;
  }
  art.font = al_load_ttf_font(file.c_str(), 16, 0);
  art.help_font_tiny = al_load_ttf_font(file.c_str(), 9, 0);
  art.help_font_small = al_load_ttf_font(file.c_str(), 13, 0);
  art.help_font_big = al_load_ttf_font(file.c_str(), 16, 0);
  if (!art.font || !art.help_font_tiny || !art.help_font_small || !art.help_font_big) {
    std::fprintf(stderr, "Orvel: the font \"%s\" could not be loaded.\n", file.c_str());
    return false;
  }
  choose_help_font(window, art);
  return true;
}

// Frees what a normal end would otherwise leave to the process's end: the
// floating panels, the toolkit's state and with it the widget tree, which
// owns the map view and so the map and its undo history. Allegro's own
// objects (fonts, bitmaps, the display) are Allegro's to free at its exit;
// the display must stay until then, as a GTK display that goes early makes
// later dialogs hang.
void free_widgets(Shell& state) {
  maybe_remove_input_getters(state.panels);
  close_help(state.quickRef, state.menus);
  loom::shutdown();
  state.widgets = ShellWidgets();
  state.quickRef = QuickReferencePanel();
  state.view.layerCombo = nullptr;
}

void load_window_images(ShellWindow& window, ShellArt& art) {
  ALLEGRO_BITMAP* icon = decode_png(icon_png, icon_png_len);
  if (icon) {
    al_set_display_icon(window.display, icon);
    al_destroy_bitmap(icon);
  }
  ALLEGRO_BITMAP* pointer = decode_png(mouse_cursor_png, mouse_cursor_png_len);
  if (pointer) {
    window.mouse_cursor = al_create_mouse_cursor(pointer, 0, 0);
    if (window.mouse_cursor) al_set_mouse_cursor(window.display, window.mouse_cursor);
    loom::setPointerCursor(window.mouse_cursor);
    al_destroy_bitmap(pointer);
  }
  art.moved_tile_bmp = decode_png(moved_tile_png, moved_tile_png_len);
  art.solid_bmp = decode_png(solid_png, solid_png_len);
}

// Measures start-up for the benchmark: when ORVEL_EXIT_AFTER_FIRST_FRAME is
// set, the program prints the monotonic clock in nanoseconds right after the
// first frame is flipped and ends at once.
void maybe_exit_after_first_frame() {
  if (!std::getenv("ORVEL_EXIT_AFTER_FIRST_FRAME")) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::printf("%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
  std::fflush(stdout);
  std::_Exit(0);
}

int start_and_run(int argc, char** argv, const CommandLine& cl) {
  // The shell's state, current until the program ends.
  Shell state;
  ShellScope current(state);
  platform::keep_freed_memory();
  // Names, Allegro and its addons, the user event source.
  al_set_org_name("Quillmoor");
  al_set_app_name("Orvel");
  if (!al_init()) {
    std::fprintf(stderr, "Orvel: Allegro could not be initialised.\n");
    return 1;
  }
  // Ctrl+Alt+End must not end the editor behind the user's back.
  al_set_config_value(al_get_system_config(), "keyboard", "enable_three_finger_exit", "false");
  al_install_mouse();
  al_install_keyboard();
  al_init_image_addon();
  al_init_font_addon();
  al_init_ttf_addon();
  al_init_primitives_addon();
  al_init_native_dialog_addon();  // before the display: the menu needs GTK
  al_init_user_event_source(loom::userEventSource());

  // Settings.
  const std::string settings_path = getUserResource("config.txt");
  state.window.last_scale = state.view.scale;
  if (!settings_path.empty()) read_settings(state, settings_path);
  // "." is what the settings keep while no folder was chosen (a chosen one
  // is a full path): then the tile sheets installed with the program, or the
  // current folder; "-tiles" below still wins.
  if (state.sheets.save_tile_load_path == ".") state.sheets.tile_load_path = defaultTilesFolder();

  // The window.
  ALLEGRO_MONITOR_INFO monitor = {};
  al_get_monitor_info(0, &monitor);
  al_set_new_display_flags(ALLEGRO_RESIZABLE | ALLEGRO_GENERATE_EXPOSE_EVENTS |
                           ALLEGRO_GTK_TOPLEVEL);
  if (state.window.window_maximized) {
    state.window.window_w = DEFAULT_WINDOW_W;
    state.window.window_h = DEFAULT_WINDOW_H;
  } else if (placement_ok(state.window.window_x, state.window.window_y, state.window.window_w,
                          state.window.window_h, monitor.x2, monitor.y2)) {
    al_set_new_window_position(state.window.window_x, state.window.window_y);
  }
  state.window.display = al_create_display(state.window.window_w, state.window.window_h);
  if (!state.window.display) {
    std::fprintf(stderr, "Orvel: the window could not be created (is DISPLAY set?).\n");
    return 1;
  }
  dialogs::set_parent(state.window.display);

  // Tool-bar icons.
  if (!load_icons(state.art)) std::exit(1);

  // Menu bar and minimum size.
  state.menus.menu = build_main_menu();
  build_recent(state);
  if (state.menus.menu) al_set_display_menu(state.window.display, state.menus.menu);
  al_set_window_constraints(state.window.display, MIN_WINDOW_W, MIN_WINDOW_H, 0, 0);
  al_apply_window_constraints(state.window.display, true);

  // Fonts: the program does not go on without its font.
  if (!load_fonts(state.window, state.art)) {
    al_set_display_menu(state.window.display, nullptr);
    return 1;
  }

  // Queue, window images, timers.
  state.window.queue = al_create_event_queue();
  al_register_event_source(state.window.queue, loom::userEventSource());
  load_window_images(state.window, state.art);
  state.window.timer = al_create_timer((double)0.1f);
  state.menus.menu_item_timer = al_create_timer((double)0.1f);
  al_register_event_source(state.window.queue, al_get_timer_event_source(state.window.timer));
  al_register_event_source(state.window.queue,
                           al_get_timer_event_source(state.menus.menu_item_timer));
  al_register_event_source(state.window.queue, al_get_mouse_event_source());
  al_register_event_source(state.window.queue, al_get_keyboard_event_source());
  al_register_event_source(state.window.queue, al_get_display_event_source(state.window.display));
  al_register_event_source(state.window.queue, al_get_default_menu_event_source());
  // The menu bar may already have taken its rows from the drawing area, a
  // resize reported to no one; a later one arrives as an event.
  adopt_real_window_size(state);

  // The toolkit.
  loom::init(state.window.display);
  loom::setFont(state.art.font);

  // Maximise through the window manager (Allegro's own call hangs here).
  if (state.window.window_maximized) {
    platform::request_maximize(state.window.display);
    watch_maximize(state.window);
  } else if (placement_ok(state.window.window_x, state.window.window_y, state.window.window_w,
                          state.window.window_h, monitor.x2, monitor.y2)) {
    al_set_window_position(state.window.display, state.window.window_x, state.window.window_y);
  }

  // Command line, tile sheets and the widget tree.
  (void)argc;
  (void)argv;
  if (cl.tile_size > 0) {
    state.view.documentSettings.fixedTileSize = cl.tile_size;
    state.view.setTileSize(cl.tile_size);
  }
  if (cl.level_type != formats::LAYOUT_WM2)
    state.view.documentSettings.commandLineLayout = (formats::Layout)cl.level_type;
  if (cl.filename_based_level_types) state.view.documentSettings.filenameBasedLayouts = true;
  if (cl.has_tiles_dir) {
    state.sheets.tile_load_path = cl.tiles_dir;
    state.sheets.tiles_dir_from_command_line = cl.tiles_dir;
  }
  build_main_window(state);

  // The missing-sheets box and a map named on the command line. A message box
  // at start-up covers the window drawn at its final size (maximised, too),
  // not an empty or half-drawn one; without a box nothing waits for the
  // window manager.
  dialogs::before_next_message_box([&state] { draw_at_settled_size(state, 1.5); });
  // A TMX or TMJ map may bring its own tilesets: the tile folder's sheets are
  // then not needed, so what is missing from the folder is told only once it
  // is known that the map (or a refusal of it) leaves the folder's sheets in
  // use.
  tiled::Format format = tiled::Format::TMX;
  const bool mapMayBringSheets = cl.has_load && tiled::formatForName(cl.load_path, &format);
  if (!mapMayBringSheets) report_missing_tile_sheets(state, state.sheets.tile_load_path);
  // What editors that are gone left unsaved is offered before the map of the
  // command line, which then replaces a recovered map only when the user
  // agrees to discard it.
  const bool recovered = recovery_start(state, cl.has_tiles_dir);
  if (cl.has_load && (!recovered || may_replace_map(state)) && load(state, cl.load_path))
    refresh_after_new_map(state);
  if (mapMayBringSheets && !(state.view.document && state.view.document->onOwnSheets()))
    report_missing_tile_sheets(state, state.sheets.tile_load_path);
  dialogs::before_next_message_box(nullptr);

  // First frame.
  draw(state, false);
  toggleCheckboxes(state.menus.menu, state.window.last_scale);
  maybe_exit_after_first_frame();

  // The event loop, then shutdown.
  run_event_loop(state);
  al_get_window_position(state.window.display, &state.window.window_x, &state.window.window_y);
  state.window.window_maximized = platform::is_maximized(state.window.display);
  // The size a display is created at is that of the whole window, menu bar
  // included; store that measure so that a restart gives the same window.
  if (!platform::toplevel_window_size(state.window.display, &state.window.window_w,
                                      &state.window.window_h)) {
    state.window.window_w = al_get_display_width(state.window.display);
    state.window.window_h = al_get_display_height(state.window.display);
  }
  recovery_shutdown(state.recovery);
  destroy_icons(state.art);
  if (!settings_path.empty()) write_settings(state, settings_path);
  free_widgets(state);
  // A GTK display must lose its menu before it goes, or later dialogs hang.
  al_set_display_menu(state.window.display, nullptr);
  return 0;
}

}  // namespace

bool placement_ok(int wx, int wy, int ww, int wh, int x2, int y2) {
  return (wx >= 0 || wy >= 0) && wx < x2 - ww / 2 && wy < y2 - wh / 2;
}

int run_editor(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--convert") == 0) return run_convert(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--render") == 0) return run_render(argc, argv);
  const CommandLine cl = parse_command_line(argc, argv);
  if (cl.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "Orvel: %s\n%s", cl.error.c_str(), usage_text().c_str());
    return 2;
  }
  try {
    return start_and_run(argc, argv, cl);
  } catch (const std::bad_alloc&) {
    dialogs::message_box("Out of Memory", "Memory has been exhausted.", "Aborting...", 0);
    return 0;
  }
}
