// The frisket-select button's strip of draw-mode pictures: where it opens, what it shows and the
// mode the release chooses.
#include <gtest/gtest.h>

#include "selection/draw_mode.h"
#include "selection/draw_mode_popup.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "TbxWindowRecord.h"
#include "window_fixture.h"

namespace {

using plat::test::Button;
using plat::test::ms;

class DrawModeStrip : public seltest::WindowedSelectionTest {
 protected:
  // The strip opens above the view's lower left corner; a point of its cell, on the screen.
  POINT in_cell(int16_t mode) {
    ShortPoint corner{area->ViewRect().bottom, area->ViewRect().left};
    TbxCGrafPort* saved = nullptr;
    tbx_get_current_port(&saved);
    tbx_set_current_port(&area->GetToolboxWindow()->port);
    tbx_port_to_screen_point(&corner);
    tbx_set_current_port(saved);
    const ShortRect strip = draw_mode_strip_rect(corner);
    return POINT{strip.left + kDrawModeCellStep * mode + 26, strip.top + 27};
  }
  // The button goes down on the first cell, the pointer moves through the cells while the strip
  // follows it, and comes up on the last.
  int16_t choose(std::initializer_list<int16_t> cells) {
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0)).move_to(in_cell(0)).press(Button::Left);
    desktop.run_input();
    input.at(ms(0));
    for (int16_t mode : cells) input.after(ms(20)).move_to(in_cell(mode));
    input.after(ms(20)).release(Button::Left);
    choose_selection_draw_mode();
    return selection_draw_mode();
  }
};

TEST_F(DrawModeStrip, TheCellUnderTheReleaseBecomesTheDrawModeAndAClickPaintsAnywhere) {
  EXPECT_EQ(choose({1, 2}), 2);
  EXPECT_EQ(choose({0, 1}), 1);
  // Let go at once: paint anywhere.
  EXPECT_EQ(choose({}), 0);
}

TEST_F(DrawModeStrip, PositionsLeftAndRightOfTheStripChooseItsEndsAndItStaysOnTheDesktop) {
  EXPECT_EQ(draw_mode_at(-40), 0);
  EXPECT_EQ(draw_mode_at(53), 1);
  EXPECT_EQ(draw_mode_at(400), 2);
  ShortRect desktop_rect{};
  tbx_region_bounds(tbx_desktop_region(), &desktop_rect);
  // Anchored by the right edge it moves left onto the desktop, below the bottom edge it moves up.
  const ShortRect by_right = draw_mode_strip_rect(ShortPoint{static_cast<int16_t>(desktop_rect.bottom - 100),
                                                             static_cast<int16_t>(desktop_rect.right - 100)});
  EXPECT_EQ(by_right.right, desktop_rect.right);
  EXPECT_EQ(by_right.bottom, desktop_rect.bottom - 100);
  EXPECT_EQ(by_right.right - by_right.left, kDrawModeStripWidth);
  const ShortRect below = draw_mode_strip_rect(ShortPoint{static_cast<int16_t>(desktop_rect.bottom + 20), 100});
  EXPECT_EQ(below.bottom, desktop_rect.bottom);
  EXPECT_EQ(below.left, 100);
  EXPECT_EQ(below.bottom - below.top, kDrawModeStripHeight);
}

}  // namespace
