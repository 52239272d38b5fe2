#include <gtest/gtest.h>

#include "recorded_session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bound_control_spy.h"
#include "color/color_commands.h"
#include "color/colour_controls.h"
#include "color/colour_sources.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "commands/slider_procedures.h"
#include "commands/event_change_flags.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"
#include "RgbColor16.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_control.h"
#include "tbx_dialog_answers.h"

namespace {

uint32_t engine_main() { return brush_host_globals.painting_colour[0]; }
uint32_t engine_background() { return brush_host_globals.painting_colour[1]; }

// Black on white with the main colour active, and a recording session that collects what the
// colour operations record.
class WorkingColours : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_builtin_script_commands());
    init_brush_engine();
    reset_current_colours();
    colour_hls_values() = ColourHlsValues{};
    color_commands_state().color_info_hsv = 0;
    reset_colors();
    // The Color Info sliders keep the values an earlier test left; black has them all at 0.
    sync_color_info_sliders();
    event_change_flags = 0;
    recording.start();
  }
  void TearDown() override {
    replace_current_gradient(nullptr);
    color_commands_state().color_info_hsv = 0;
    edited_colour() = EditedColour{};
    reset_current_colours();
  }
  std::string recorded() { return recording.text(); }
  RecordedSession recording;
};

TEST_F(WorkingColours, SettingTheActiveColourReachesTheEngineAndIsRecordedOnce) {
  testkit::BoundControlSpy swatch(kCurrentColorControl), red(kColorRedControl);
  set_active_color(0xFF0000, true);
  EXPECT_EQ(current_colours().current, 0xFF0000u);
  EXPECT_EQ(colour_hls_values().current, 0x55FF8000u);
  EXPECT_EQ(engine_main(), 0xFF0000u);
  EXPECT_EQ(engine_background(), 0xFFFFFFu);
  EXPECT_EQ(red.long_values, (std::vector<int32_t>{255 << 16}));
  EXPECT_EQ(swatch.redraws.front(), true);
  EXPECT_EQ(recorded(), "color red 255 green 0 blue 0\n");
  EXPECT_EQ(event_change_flags, kMainColourChangedFlag);
}

TEST_F(WorkingColours, BothColoursAreSetBackgroundFirstAndTheActiveChoiceStays) {
  edit_background_colour();
  set_both_colors(0x2A2A2A, 0x123456);
  EXPECT_FALSE(editing_current_colour());
  EXPECT_EQ(engine_main(), 0x2A2A2Au);
  EXPECT_EQ(engine_background(), 0x123456u);
  EXPECT_EQ(colour_hls_values().background, rgb_to_hls(0x123456));
  EXPECT_EQ(recorded(), "background_color red 18 green 52 blue 86\ncolor red 42 green 42 blue 42\n");
  EXPECT_EQ(event_change_flags, kMainColourChangedFlag | kBackgroundColourChangedFlag);
}

// The Color Info readouts and sliders show the colour being edited, whichever of the two it is.
TEST_F(WorkingColours, AfterBothColoursAreSetTheReadoutsShowTheActiveOne) {
  for (const bool main : {true, false}) {
    if (main)
      edit_current_colour();
    else
      edit_background_colour();
    testkit::BoundControlSpy red(kColorRedControl), value(kColorValueControl);
    set_both_colors(0x2A2A2A, 0x123456);
    const uint32_t shown = main ? 0x2A2A2A : 0x123456;
    ASSERT_FALSE(red.values.empty());
    EXPECT_EQ(red.values.back(), static_cast<int16_t>(shown >> 16)) << main;
    EXPECT_EQ(value.values.back(), static_cast<int16_t>(((rgb_to_hls(shown) >> 8) & 0xFF) * 100 / 255)) << main;
    EXPECT_EQ(*bind_red_slider_value(), static_cast<int32_t>((shown >> 16) << 16)) << main;
  }
}

TEST_F(WorkingColours, SwappingTwiceRestoresEverythingAndTheActiveRoleKeepsItsSlot) {
  set_both_colors(0x112233, 0x445566);
  const uint32_t hls_main = colour_hls_values().current, hls_background = colour_hls_values().background;
  recording.restart();
  EXPECT_EQ(swap_colors(), 1);
  EXPECT_EQ(current_colours().current, 0x445566u);
  EXPECT_EQ(engine_main(), 0x445566u);
  EXPECT_EQ(engine_background(), 0x112233u);
  EXPECT_TRUE(editing_current_colour());
  EXPECT_EQ(*edited_colour().rgb, 0x445566u);
  swap_colors();
  EXPECT_EQ(current_colours().current, 0x112233u);
  EXPECT_EQ(current_colours().background, 0x445566u);
  EXPECT_EQ(colour_hls_values().current, hls_main);
  EXPECT_EQ(colour_hls_values().background, hls_background);
  EXPECT_EQ(engine_main(), 0x112233u);
  EXPECT_EQ(recorded(),
            "color red 68 green 85 blue 102\nbackground_color red 17 green 34 blue 51\n"
            "color red 17 green 34 blue 51\nbackground_color red 68 green 85 blue 102\n");
}

// Slider values round at one half; in HSV mode the sliders give the HLS value itself.
TEST_F(WorkingColours, TheColorInfoSlidersRoundAndWorkInEitherMode) {
  set_red_slider_value(0x7FFF);
  set_green_slider_value(0x8000);
  set_blue_slider_value(255 << 16);
  color_info_slider_changed();
  EXPECT_EQ(current_colours().current, 0x0001FFu);
  set_color_info_hsv(true);
  set_red_slider_value(0x55 << 16);
  set_green_slider_value(0xFF << 16);
  set_blue_slider_value(0x80 << 16);
  color_info_slider_changed();
  EXPECT_EQ(colour_hls_values().current, 0x55FF8000u);
  EXPECT_EQ(current_colours().current, hls_to_rgb(0x55FF8000) & 0x00FFFFFFu);
  EXPECT_EQ(current_colours().current >> 24, 0u);
  EXPECT_EQ(engine_main(), current_colours().current);
  EXPECT_EQ(*bind_red_slider_value(), 0x55 << 16);
}

TEST_F(WorkingColours, AClickOnASwatchButtonMakesItsColourActive) {
  set_both_colors(0x000000, 0x00FF00);
  testkit::BoundControlSpy background(kBackgroundColorControl);
  EXPECT_EQ(activate_background_color(nullptr, nullptr), 1);
  EXPECT_FALSE(editing_current_colour());
  EXPECT_EQ(colour_hls_values().background, 0xAAFF8000u);
  EXPECT_FALSE(background.redraws.empty());
  EXPECT_EQ(activate_background_color(nullptr, nullptr), 1);  // already active: no change
  EXPECT_EQ(activate_main_color(nullptr, nullptr), 1);
  EXPECT_TRUE(editing_current_colour());
}

// The readout square shows the active colour, so it follows the background colour too while
// that one is edited: by a colour set or the mixer, by the Color Info sliders and on the wheel.
TEST_F(WorkingColours, TheReadoutSquareFollowsTheBackgroundColourWhileItIsActive) {
  edit_background_colour();
  testkit::BoundControlSpy square(kCurrentColor2Control);
  set_active_color(0x00FF00, true);
  EXPECT_FALSE(square.redraws.empty()) << "set_active_color";
  square.redraws.clear();
  set_red_slider_value(0x40 << 16);
  color_info_slider_changed();
  EXPECT_FALSE(square.redraws.empty()) << "Color Info sliders";
  square.redraws.clear();
  redraw_color_controls(false, true);
  EXPECT_EQ(square.redraws, (std::vector<bool>{true})) << "the wheel's redraw of the background form";
}

// The picker answers in 16 bits per channel; the chosen colour is each channel / 257, and the
// same colour again or a cancel changes and records nothing.
TEST_F(WorkingColours, ADoubleClickAsksThePickerForTheColour) {
  tbxtest_push_color_answer(1, RgbColor16{0xFFFE, 0x1212, 0x0000});
  EXPECT_EQ(pick_background_color_dialog(), 1);
  EXPECT_EQ(current_colours().background, 0xFE1200u);
  EXPECT_FALSE(editing_current_colour());
  EXPECT_EQ(engine_background(), 0xFE1200u);
  tbxtest_push_color_answer(2, RgbColor16{});
  EXPECT_EQ(pick_main_color_dialog(), 0);
  EXPECT_FALSE(editing_current_colour());
  tbxtest_push_color_answer(1, RgbColor16{0, 0, 0});
  EXPECT_EQ(pick_main_color_dialog(), 1);  // black again
  EXPECT_FALSE(editing_current_colour());
  EXPECT_EQ(recorded(), "");
}

// The "current-color" source edits the active colour and records it, without the shape hooks or
// the sliders.
TEST_F(WorkingColours, TheCurrentColorSourceSetsAndRecordsTheActiveColour) {
  testkit::BoundControlSpy red(kColorRedControl);
  current_color_source().SetValue(0xAAFF8000);  // green as packed HLS: not quite exact
  const uint32_t green = hls_to_rgb(0xAAFF8000) & 0x00FFFFFFu;
  EXPECT_EQ(current_colours().current, green);
  EXPECT_EQ(colour_hls_values().current, 0xAAFF8000u);
  EXPECT_EQ(engine_main(), green);
  EXPECT_TRUE(red.long_values.empty());
  char line[64];
  std::snprintf(line, sizeof line, "color red %u green %u blue %u\n", green >> 16, green >> 8 & 0xFF, green & 0xFF);
  EXPECT_EQ(recorded(), line);
  edited_colour() = EditedColour{};
  current_color_source().SetValue(kInitialCurrentColorValue);
}

// The two-point gradient follows the colours, background first; a colour table stays as it is.
TEST_F(WorkingColours, TheWorkingColoursGradientFollowsTheColours) {
  replace_current_gradient(new_two_point_gradient(0, 0));
  set_both_colors(0x0000FF, 0xFF0000);
  EXPECT_EQ(gradient_colours(current_gradient_record())[0], 0xFF0000u);
  EXPECT_EQ(gradient_colours(current_gradient_record())[1], 0x0000FFu);
  current_gradient_record()->count = 2;
  current_gradient_record()->kind = kGradientColourTable;
  set_active_color(0x00FF00, false);
  EXPECT_EQ(gradient_colours(current_gradient_record())[1], 0x0000FFu);
}

// The colours change by other ways than the active colour's controls too: the swap button, a
// brush variant that carries its own colours, a swatch of a colour set or a dialog's colour
// (through apply_color_change). The working colours'
// gradient follows each, and the Gradients palette shows it again.
TEST_F(WorkingColours, TheWorkingColoursGradientFollowsASwapAndAColourTakenFromASwatch) {
  struct Change {
    const char* what;
    void (*make)();
    uint32_t background, current;
  };
  const Change changes[] = {
      {"swap", [] { swap_colors(); }, 0xFF0000, 0x0000FF},
      {"a brush variant's own colours", [] { set_colors_from_variant(0x00FFFF, 0x000000); }, 0x000000, 0x00FFFF},
      {"swatch",
       [] {
         edit_current_colour();
         current_colours().current = 0x00FF00;
         apply_color_change(0);
       },
       0x0000FF, 0x00FF00},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    replace_current_gradient(new_two_point_gradient(0, 0));
    set_both_colors(0xFF0000, 0x0000FF);
    testkit::BoundControlSpy preview(kGradPreviewControl);
    c.make();
    EXPECT_EQ(gradient_colours(current_gradient_record())[0], c.background);
    EXPECT_EQ(gradient_colours(current_gradient_record())[1], c.current);
    EXPECT_FALSE(preview.redraws.empty());
  }
}

}  // namespace

namespace {

// The Color Info sliders take their values from the colour state and apply a move.
TEST_F(WorkingColours, TheColorInfoSlidersAreLinkedToTheColourState) {
  register_working_colour_procedures();
  static const unsigned char kSetGreen[] = "\x09Set Green";
  SliderInitProc link = slider_init_proc(kSetGreen);
  SliderActionProc moved = slider_action_proc(kSetGreen);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(moved, nullptr);
  LegacySlider slider{};
  link(&slider);
  EXPECT_EQ(slider.value_ptr, bind_green_slider_value());
  *slider.value_ptr = 200 << 16;
  EXPECT_EQ(moved(), 1);
  EXPECT_EQ(current_colours().current, 0x00C800u);
}

}  // namespace
