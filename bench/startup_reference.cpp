// The reference for the start-up benchmark: the least an Allegro program with
// a GTK-toplevel window does before its first frame. Prints the monotonic
// clock in nanoseconds right after the first flip and ends.
#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main() {
  if (!al_init()) return 1;
  al_init_native_dialog_addon();
  al_set_new_display_flags(ALLEGRO_RESIZABLE | ALLEGRO_GENERATE_EXPOSE_EVENTS |
                           ALLEGRO_GTK_TOPLEVEL);
  ALLEGRO_DISPLAY* d = al_create_display(1280, 800);
  if (!d) return 1;
  al_clear_to_color(al_map_rgb(255, 255, 255));
  al_flip_display();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::printf("%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
  std::fflush(stdout);
  std::_Exit(0);
}
