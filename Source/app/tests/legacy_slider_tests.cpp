#include <gtest/gtest.h>

#include "tbx_fixed.h"

#include <cstring>
#include <string>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_drawing.h"
#include "app/text/pstring_helpers.h"
#include "input_script.h"
#include "shell_test_fixture.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

using plat::test::Button;
using plat::test::ms;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

int g_actions = 0;
int count_action() { return ++g_actions; }

// A slider over local (20, 20)-(36, 220) of a frameless window whose content starts at screen
// (100, 100). Its geometry: frame {21, 21, 32, 219}, track {21, 33, 32, 207} (174 wide), arrow
// buttons {21, 21, 32, 32} and {21, 208, 32, 219}.
class Slider : public testing::Test {
 protected:
  static constexpr int16_t kLeft = 100, kTop = 100;

  void SetUp() override {
    set_decimal_separator('.');
    tbx_flush_events(kTbxEveryEvent, 0);
    window_ = apptest::frameless_window(ShortRect{kTop, kLeft, kTop + 80, kLeft + 300});
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
    g_actions = 0;
  }
  void TearDown() override {
    if (slider_) slider_dispose(slider_);
    tbx_set_current_port(nullptr);
    tbx_dispose_window(window_);
    tbx_flush_events(kTbxEveryEvent, 0);
    set_decimal_separator(0);
  }
  LegacySlider* make(int32_t min, int32_t max, const char* title = nullptr, SliderTextProc text = nullptr) {
    const ShortRect r{20, 20, 36, 220};
    slider_ = slider_create(&r, min, max, &value_, &window_->port, count_action, title, text, 0x1000, 1);
    return slider_;
  }
  PackedRgb at(int16_t h, int16_t v) { return apptest::screen_colour(window_, h, v); }
  // Presses at a local point and waits for the press to arrive, as an owner's mouse-down would.
  plat::test::InputScript& press_at(int16_t h, int16_t v) {
    auto& script =
        desktop.input().at(ms(5)).move_to(POINT{kLeft + h, kTop + v}).press(Button::Left);
    return script;
  }
  void take_press() {
    TbxEventRecord down;
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    ASSERT_EQ(down.what, kTbxMouseDown);
  }

  plat::test::Desktop desktop;
  TbxWindowRecord* window_ = nullptr;
  LegacySlider* slider_ = nullptr;
  int32_t value_ = 0x8000;
};

TEST_F(Slider, GeometryAndThumbFollowTheRectangleAndTheVariable) {
  LegacySlider* s = make(0, 0x10000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->frame_rect.top, 21);
  EXPECT_EQ(s->frame_rect.left, 21);
  EXPECT_EQ(s->frame_rect.bottom, 32);
  EXPECT_EQ(s->frame_rect.right, 219);
  EXPECT_EQ(s->track_rect.left, 33);
  EXPECT_EQ(s->track_rect.right, 207);
  EXPECT_EQ(s->track_width, 174);
  EXPECT_EQ(s->thumb_pos, 87);  // half of the track
  EXPECT_EQ(s->thumb_rect.left, 33 + 87 - 1 - 3);
  EXPECT_EQ(s->thumb_rect.top, 28);
  EXPECT_EQ(s->value_chars, 4);
  EXPECT_EQ(slider_list().prev, s);  // appended to the program-wide list
  EXPECT_GT(slider_m_width, 0);
}

TEST_F(Slider, DrawsTheHighlightLeftOfTheThumbAndTheFaceRightOfIt) {
  make(0, 0x10000);
  EXPECT_EQ(at(60, 25), highlight_color_packed());
  EXPECT_EQ(at(180, 25), 0xDDDDDDu);
  EXPECT_EQ(at(60, 32), 0x000000u);  // the black frame just outside the well
  EXPECT_EQ(at(60, 33), 0x555555u);  // the dark bevel outside it
  // The increment arrow's glyph: its first column stands 2 pixels right of the track.
  EXPECT_EQ(at(209, 26), 0x333366u);
  value_ = 0;
  slider_sync_to_value(slider_);
  EXPECT_EQ(at(60, 25), 0xDDDDDDu);
}

// The thumb's tip (its white top pixel, five rows above the track's bottom) is drawn where the
// thumb went, and the strip it left shows the well again.
TEST_F(Slider, AMovedThumbIsDrawnAtItsNewPlaceOnly) {
  LegacySlider* s = make(0, 0x10000);
  auto tip = [](int16_t position) { return static_cast<int16_t>(33 + position - 1); };
  ASSERT_EQ(at(tip(87), 27), 0xFFFFFFu);
  slider_move_thumb(s, 150);
  EXPECT_EQ(at(tip(150), 27), 0xFFFFFFu);
  EXPECT_EQ(at(tip(87), 27), highlight_color_packed());
  slider_set_value(s, tbx_fixed_ratio(20, 174), 0);
  EXPECT_EQ(at(tip(s->thumb_pos), 27), 0xFFFFFFu);
  EXPECT_EQ(at(tip(150), 27), 0xDDDDDDu);
}

TEST_F(Slider, SettingAValueClampsFiltersAndMovesTheThumb) {
  LegacySlider* s = make(0, 0x10000);
  slider_set_value(s, 0x30000, 0);
  EXPECT_EQ(value_, 0x10000);
  EXPECT_EQ(s->thumb_pos, 174);
  EXPECT_EQ(g_actions, 0);  // setting from outside calls no action
  s->filter_proc = [](int32_t, int32_t proposed) { return proposed / 2; };
  slider_set_value(s, 0x8000, 1);
  EXPECT_EQ(value_, 0x4000);
  EXPECT_EQ(slider_set_value_silently(s, -5), 33 - 3);
  EXPECT_EQ(value_, 0);
  EXPECT_EQ(s->thumb_pos, 0);
}

TEST_F(Slider, DraggingTheThumbPastTheEndPinsIt) {
  LegacySlider* s = make(0, 0x10000);
  press_at(119, 30).drag_by(POINT{40, 0}, 2, ms(10)).drag_by(POINT{400, 0}, 2, ms(10)).release(Button::Left);
  take_press();
  ShortPoint p{30, 119};
  slider_track_click(s, &p);
  EXPECT_EQ(s->thumb_pos, 174);
  EXPECT_EQ(value_, 0x10000);
  EXPECT_GT(g_actions, 0);
}

TEST_F(Slider, AClickInTheTrackJumpsThereAndFollowsTheMouse) {
  LegacySlider* s = make(0, 0x10000);
  press_at(50, 24).drag_by(POINT{-100, 0}, 2, ms(10)).release(Button::Left);
  take_press();
  ShortPoint p{24, 50};
  slider_track_click(s, &p);
  EXPECT_EQ(s->thumb_pos, 0);
  EXPECT_EQ(value_, 0);
}

TEST_F(Slider, AClickInTheWellBesideTheTrackDoesNothing) {
  LegacySlider* s = make(0, 0x10000);
  // Column 32 lies in the well between the decrement arrow and the track.
  ShortPoint p{31, 32};
  slider_track_click(s, &p);
  EXPECT_EQ(value_, 0x8000);
  EXPECT_EQ(g_actions, 0);
}

TEST_F(Slider, HoldingAnArrowStepsOnceThenRepeatsAfterTheFirstInterval) {
  LegacySlider* s = make(0, 0x100000);
  value_ = 0;
  slider_sync_to_value(s);
  // Held for one second: one step at once, none in the first 30 ticks, then one every 3 ticks.
  press_at(213, 26).after(ms(1000)).release(Button::Left);
  take_press();
  ShortPoint p{26, 213};
  slider_track_click(s, &p);
  const int32_t steps = value_ / 0x1000;
  EXPECT_EQ(steps, 1 + (60 - 30) / 3);
  EXPECT_EQ(g_actions, steps);
  EXPECT_EQ(slider_increment_pressed, 1);  // stays until the arrow is drawn again
  slider_draw(s, nullptr, s->thumb_pos);
  EXPECT_EQ(slider_increment_pressed, 0);
}

TEST_F(Slider, AOneCharacterValueTextReservesTwoWidths) {
  LegacySlider* s = make(0, 0x10000, "Size", [](int32_t, unsigned char* out, uint8_t) {
    out[0] = 1;
    out[1] = '7';
  });
  slider_draw_texts(s);
  EXPECT_EQ(s->value_chars, 2);
  EXPECT_EQ(s->last_shown_value, 0x8000);
}

TEST_F(Slider, ANewTitleIsCutToTheRecordsThirtyOneCharacters) {
  LegacySlider* s = make(0, 0x10000, "Opacity");
  unsigned char long_title[256];
  long_title[0] = 40;
  std::memset(long_title + 1, 'x', 40);
  slider_set_title(s, long_title);
  EXPECT_EQ(s->title[0], 31);
}

struct TextCase {
  SliderTextProc proc;
  int32_t value;
  const char* expected;
};

class SliderTexts : public testing::TestWithParam<TextCase> {};

TEST_P(SliderTexts, FormatTheValue) {
  set_decimal_separator(',');
  unsigned char out[256] = {};
  GetParam().proc(GetParam().value, out, 1);
  EXPECT_EQ(text_of(out), GetParam().expected);
  set_decimal_separator(0);
}

INSTANTIATE_TEST_SUITE_P(Procedures, SliderTexts,
                         testing::Values(TextCase{slider_text_fixed3, 0x18000, "1,500"},
                                         TextCase{slider_text_fixed2, 0x18000, "1,50"},
                                         TextCase{slider_text_fixed1, 0x18000, "1,5"},
                                         TextCase{slider_text_pixels, 0x28000, "3 px"},
                                         TextCase{slider_text_percent_unpadded, 0x8000, "50%"},
                                         TextCase{slider_text_percent, 0xCCD, "  5%"}));

}  // namespace
