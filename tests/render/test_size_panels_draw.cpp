// The size panels as drawn: the active field's red box, the other field's
// black box, the blue caret after the last digit, the blue buttons, and the
// host's white body with its shadow.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <ostream>

#include "ui/widgets/size_panels.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
const Rgb RED{255, 0, 39}, BLACK{0, 0, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255}, PAPER{10, 20, 30};

class PanelDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
  }
  void SetUp() override {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    font = al_create_builtin_font();
    target = al_create_bitmap(300, 200);
    al_set_target_bitmap(target);
    al_clear_to_color(al_map_rgb(PAPER.r, PAPER.g, PAPER.b));
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
    al_destroy_font(font);
  }
  Rgb at(int x, int y) {
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(target, x, y), &r, &g, &b);
    return {r, g, b};
  }
  ALLEGRO_FONT* font = nullptr;
  ALLEGRO_BITMAP* target = nullptr;
};

TEST_F(PanelDrawing, NewMapPanelMarksTheActiveFieldAndItsCaret) {
  const int lh = 8;  // the builtin font's line height
  LevelSizeGetter panel(font, 20);
  panel.draw(0, 0);
  EXPECT_EQ(at(150, 13), RED);            // width box, active
  EXPECT_EQ(at(150, lh + 23), BLACK);     // height box
  EXPECT_EQ(at(225, 18), BLUE);           // caret after "20"
  EXPECT_EQ(at(225, lh + 28), PAPER);     // no caret in the height field
  EXPECT_EQ(at(120, 2 * lh + 40), BLUE);  // the buttons' row
  EXPECT_EQ(at(5, 2 * lh + 40), PAPER);

  ALLEGRO_EVENT tab{};
  tab.type = ALLEGRO_EVENT_KEY_DOWN;
  tab.keyboard.keycode = ALLEGRO_KEY_TAB;
  panel.handle_event(&tab);
  al_clear_to_color(al_map_rgb(PAPER.r, PAPER.g, PAPER.b));
  panel.draw(0, 0);
  EXPECT_EQ(at(150, 13), BLACK);
  EXPECT_EQ(at(150, lh + 23), RED);
  EXPECT_EQ(at(225, 18), PAPER);
  EXPECT_EQ(at(225, lh + 28), BLUE);
}

TEST_F(PanelDrawing, HostDrawsAWhiteBodyWithAShadow) {
  InputGetterDummy host;
  host.setSize(100, 50);
  host.draw(10, 10);
  EXPECT_EQ(at(50, 30), WHITE);
  const Rgb shadow = at(112, 58);  // right of the body, inside the shadow
  EXPECT_LT(shadow.r, PAPER.r);
  EXPECT_EQ(at(120, 30), PAPER);
}

}  // namespace
