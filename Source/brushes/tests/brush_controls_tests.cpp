// The tilt response, the brush size on its log scale, and the brush library's stored variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "app/values/fixed_math.h"
#include "brush_parameters.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_building.h"
#include "brushes/brush_controls.h"
#include "brushes/stroke_smoothing.h"
#include "commands/control_binding.h"
#include "palettes/palette_obj.h"
#include "brushes/brush_library_faults.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_members.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "brushes/method_categories.h"
#include "brushes/tilt_mapper.h"
#include "color/current_colours.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "prefs/tablet_packet_reader.h"
#include "bound_control_spy.h"
#include "scoped_override.h"
#include "scripts/script_player.h"

namespace {

// The property bar's size slider and its number box ("Brush Size").
constexpr int16_t kBrushSizeSliderControl = 80;

class BrushControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = current_brush_variant;
    current_brush_variant = default_brush_record();
  }
  void TearDown() override {
    current_brush_variant = saved_;
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  }
  BrushVariantRecord saved_{};
};

TEST_F(BrushControlsTest, ATransitionOverTheWholeRangeFollowsTheTilt) {
  current_brush_variant.transition_start = 0.0f;
  current_brush_variant.transition_finish = 1.571f;
  CTiltMapper& m = tilt_mapper();
  EXPECT_NEAR(m.squeeze_for_tilt(0.0), 0.0, 1e-9);
  EXPECT_NEAR(m.squeeze_for_tilt(0.25), 0.25, 0.02);
  EXPECT_NEAR(m.squeeze_for_tilt(0.5), 0.5, 0.02);
  EXPECT_NEAR(m.squeeze_for_tilt(1.0), 1.0, 0.02);
  // Outside the range the ends are read.
  EXPECT_EQ(m.squeeze_for_tilt(2.0), m.squeeze_for_tilt(1.0));
  EXPECT_EQ(m.squeeze_for_tilt(-1.0), m.squeeze_for_tilt(0.0));
}

TEST_F(BrushControlsTest, EqualEndsMakeASharpStepAndTinyChangesKeepTheTable) {
  current_brush_variant.transition_start = 0.785f;
  current_brush_variant.transition_finish = 0.785f;
  CTiltMapper& m = tilt_mapper();
  EXPECT_LT(m.squeeze_for_tilt(0.4), 0.1);
  EXPECT_GT(m.squeeze_for_tilt(0.6), 0.9);
  const double before = m.finish;
  current_brush_variant.transition_finish = 0.785f + 0.000005f;
  m.squeeze_for_tilt(0.5);
  EXPECT_EQ(m.finish, before);
  current_brush_variant.transition_finish = 1.0f;
  m.squeeze_for_tilt(0.5);
  EXPECT_FLOAT_EQ(static_cast<float>(m.finish), 1.0f);
}

TEST_F(BrushControlsTest, TheSizePaintsTwoDecimalsAndKeepsTheUnroundedLog) {
  set_brush_size(static_cast<int32_t>(12.3456 * 65536), false);
  EXPECT_EQ(brush_size_state().size_log, fixed_log(static_cast<int32_t>(12.3456f * 65536.0 + 0.5)));
  EXPECT_NEAR(current_brush_variant.radius, 12.35f, 1e-3);
  // A tool's variant being edited takes the size; the user's brush stays.
  BrushVariantRecord tool = default_brush_record();
  the_brush_substitution().set_substitute(&tool);
  const float users = current_brush_variant.radius;
  set_brush_size(40 << 16, true);
  EXPECT_NEAR(tool.radius, 40.0f, 1e-3);
  EXPECT_EQ(current_brush_variant.radius, users);
  EXPECT_EQ(brush_size_state().substitution_radius_log, fixed_log(40 << 16));
  the_brush_substitution().clear_substitute();
}

// However the size changes, the "Brush Size" controls show the size the brush took.
TEST_F(BrushControlsTest, TheSizeControlsShowEveryNewSize) {
  testkit::BoundControlSpy size(kBrushSizeSliderControl);
  set_brush_size(30 << 16, false);
  ASSERT_EQ(size.long_values.size(), 1u);
  // On the log scale the slider moves on, evenly through small and large brushes.
  EXPECT_EQ(size.long_values[0], brush_size_state().size_log);
  EXPECT_NEAR(std::exp(size.long_values[0] / 65536.0), current_brush_variant.radius, 1e-3);
  EXPECT_NEAR(current_brush_variant.radius, 30.0f, 1e-3);
}

TEST_F(BrushControlsTest, TheMiddleOfTheSizeRangeMovesBothEndsAndKeepsItsWidth) {
  BrushSizeState& s = brush_size_state();
  const BrushSizeState kept = s;
  current_brush_variant.dab_type = 0;
  s.size_spread_log = fixed_log(2 << 16);  // the largest radius twice the middle one
  testkit::BoundControlSpy size(kBrushSizeSliderControl);
  set_size_mid_log(fixed_log(10 << 16));
  EXPECT_EQ(s.size_log, fixed_log(10 << 16) + fixed_log(2 << 16));
  EXPECT_NEAR(current_brush_variant.radius, 20.0f, 0.01f);
  EXPECT_NEAR(current_brush_variant.min_radius_fraction, 0.25f, 1e-3f);
  ASSERT_FALSE(size.long_values.empty());
  EXPECT_NEAR(std::exp(size.long_values.back() / 65536.0), current_brush_variant.radius, 1e-2);

  // The log size applied to the user's brush, rounded to two decimals; asked for a tool's
  // variant while none is edited, the user's brush keeps its size.
  set_size_log(fixed_log(static_cast<int32_t>(12.3456 * 65536)), false);
  EXPECT_NEAR(current_brush_variant.radius, 12.35f, 1e-3f);
  set_size_log(fixed_log(40 << 16), true);
  EXPECT_NEAR(current_brush_variant.radius, 12.35f, 1e-3f);
  // Applied again from the log size after the radius was changed behind its back.
  current_brush_variant.radius = 3.0f;
  reapply_brush_size(false);
  EXPECT_NEAR(current_brush_variant.radius, 12.35f, 1e-3f);
  s = kept;
}

// A dragged size slider writes the log size it shows; the brush takes the radius of it.
TEST_F(BrushControlsTest, ADraggedSizeSliderGivesTheBrushTheRadiusOfItsLogSize) {
  BrushSizeState& s = brush_size_state();
  const BrushSizeState kept = s;
  current_brush_variant.dab_type = 0;
  testkit::BoundControlSpy size(kBrushSizeSliderControl);
  s.size_log = fixed_log(static_cast<int32_t>(12.3456 * 65536));
  follow_size_drag();
  EXPECT_NEAR(current_brush_variant.radius, 12.35f, 1e-3f);
  ASSERT_FALSE(size.long_values.empty());
  EXPECT_EQ(size.long_values.back(), s.size_log);
  s = kept;
}

// A size typed into the property bar (or set on the Size panel's slider) is committed by "Set Brush
// Size": the brush creator hears of it and paints its preview at the new size.
TEST_F(BrushControlsTest, ACommittedSizeTellsTheBrushCreator) {
  testkit::ScopedOverride no_build(brush_library_faults().build_brush,
                                   [](uint8_t**, const TQZStringUTF8*) -> int16_t { return 0; });
  struct Heard : BLListener {
    int changes = 0;
    void ListenToMessage(int32_t message, void*) override { changes += message == kBrushChangedMessage; }
  } heard;
  BrushSizeState& s = brush_size_state();
  const BrushSizeState kept = s;
  current_brush_variant.radius = 2.0f;
  BLBrushController::Instance()->AddListener(&heard);
  set_brush_size_from_slider(fixed_log(30 << 16), false);
  commit_brush_size_from_slider();
  const int committed = heard.changes;
  {
    // Inside a preview section the creator is told nothing.
    BrushPreviewGuard preview;
    commit_brush_size_from_slider();
  }
  BLBrushController::Instance()->RemoveListener(&heard);
  s = kept;
  EXPECT_NEAR(current_brush_variant.radius, 30.0f, 0.01f);
  EXPECT_EQ(committed, 1);
  EXPECT_EQ(heard.changes, 1);
}

// The Size palette's "Min Size" and "Size Step" sliders change the brush, not only what they show.
TEST_F(BrushControlsTest, TheSmallestSizeAndTheSizeStepSlidersChangeTheBrush) {
  BrushSizeState& s = brush_size_state();
  const BrushSizeState kept = s;
  testkit::BoundControlSpy fraction(81), step(82);
  s.size_log = fixed_log(20 << 16);
  set_min_size_fraction(0x4000);  // a quarter: the range is ln 4 wide, ln 2 either side of its middle
  EXPECT_NEAR(current_brush_variant.min_radius_fraction, 0.25f, 1e-4f);
  EXPECT_NEAR(s.size_spread_log / 65536.0, std::log(2.0), 1e-3);
  EXPECT_EQ(s.min_size_fraction, 0x4000);
  ASSERT_FALSE(fraction.long_values.empty());
  EXPECT_EQ(fraction.long_values.back(), 0x4000);
  // No logarithm of 0: the range reaches down to a radius of 1.
  set_min_size_fraction(0);
  EXPECT_EQ(current_brush_variant.min_radius_fraction, 0.0f);
  EXPECT_EQ(s.size_spread_log, s.size_log / 2);

  set_size_step(0x18000);
  EXPECT_FLOAT_EQ(current_brush_variant.radius_log, 1.5f);
  EXPECT_EQ(s.size_step, 0x18000);
  ASSERT_FALSE(step.long_values.empty());
  EXPECT_EQ(step.long_values.back(), 0x18000);
  s = kept;
}

// The mouse pressure and wheel controls give a pen packet without pressure or wheel (a puck's)
// its values, whichever way they are changed.
TEST_F(BrushControlsTest, TheMousePressureAndWheelControlsGiveThePacketsTheirValues) {
  const MouseDefaults kept = mouse_defaults();
  set_mouse_pressure(0x4000);
  set_mouse_wheel(0xC000);
  EXPECT_EQ(mouse_defaults().pressure, 0x4000);
  EXPECT_EQ(mouse_defaults().wheel, 0xC000);
  EXPECT_FLOAT_EQ(current_brush_variant.mouse_pressure, 0.25f);
  live_brush_member(99, 0x8000);  // a slider's drag
  EXPECT_EQ(mouse_defaults().pressure, 0x8000);
  mouse_defaults() = kept;
}

// The brush tool painting with the clone colour greys the colour controls and checks the switch.
TEST_F(BrushControlsTest, UseCloneColorTurnsOverAndShowsWhereTheColourComesFrom) {
  ASSERT_NE(tool_stack().current(), nullptr);
  ASSERT_TRUE(tool_stack().current()->IsBrushTool());
  testkit::BoundControlSpy current(136), switch_shown(391), option(326);
  current_brush_variant.clone_sample = 0;
  toggle_use_clone_color();
  EXPECT_EQ(current_brush_variant.clone_sample, 1);
  ASSERT_FALSE(option.values.empty());
  EXPECT_EQ(option.values.back(), 1);
  ASSERT_FALSE(current.enabled.empty());
  EXPECT_FALSE(current.enabled.back());
  ASSERT_FALSE(switch_shown.bool_values.empty());
  EXPECT_TRUE(switch_shown.bool_values.back());
  toggle_use_clone_color();
  EXPECT_EQ(current_brush_variant.clone_sample, 0);
  EXPECT_EQ(option.values.back(), 0);
  EXPECT_TRUE(current.enabled.back());
  EXPECT_FALSE(switch_shown.bool_values.back());
}

TEST_F(BrushControlsTest, AlignToPathTurnsOverAndGoesOffWithoutAShapeToFollow) {
  ASSERT_TRUE(tool_stack().current() && tool_stack().current()->IsBrushTool());
  testkit::BoundControlSpy shown(396);
  ASSERT_FALSE(align_to_path_enabled());
  toggle_align_to_path();
  EXPECT_TRUE(align_to_path_enabled());
  ASSERT_FALSE(shown.bool_values.empty());
  EXPECT_TRUE(shown.bool_values.back());
  // No canvas, so no shape: the switch cannot stay on.
  ASSERT_EQ(current_canvas, nullptr);
  EXPECT_FALSE(check_align_to_path());
  EXPECT_FALSE(align_to_path_enabled());
  EXPECT_FALSE(shown.bool_values.back());
}

TEST_F(BrushControlsTest, ALoadedBrushGivesItsSizeRangeOnTheLogScale) {
  BrushSizeState& s = brush_size_state();
  const BrushSizeState kept = s;
  struct Case {
    float radius, fraction;
    double mid, spread;  // ln of pixels
  };
  const Case kCases[] = {
      {20.0f, 0.25f, std::log(10.0), std::log(2.0)},
      {16.0f, 0.0f, std::log(16.0) / 2, std::log(16.0) / 2},  // no logarithm of 0
      {7.0f, 1.0f, std::log(7.0), 0.0},
  };
  for (const Case& c : kCases) {
    current_brush_variant.radius = c.radius;
    current_brush_variant.min_radius_fraction = c.fraction;
    current_brush_variant.radius_log = 1.5f;
    load_brush_control_values();
    EXPECT_NEAR(s.size_mid_log / 65536.0, c.mid, 1e-4) << c.radius;
    EXPECT_NEAR(s.size_spread_log / 65536.0, c.spread, 1e-4) << c.radius;
    EXPECT_EQ(s.min_size_fraction, static_cast<int32_t>(c.fraction * 65536.0 + 0.5));
    EXPECT_EQ(s.size_step, 0x18000);
  }
  s = kept;
}

TEST_F(BrushControlsTest, ReadyingTakesTheVariantsColoursAndBuildsOnlyAChangedDab) {
  static int builds;
  builds = 0;
  testkit::ScopedOverride count(brush_library_faults().build_brush, [](uint8_t**, const TQZStringUTF8*) -> int16_t {
    ++builds;
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    return 0;
  });
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  current_brush_variant.pen_type = 11;
  current_brush_variant.pen_control_flags |= 0x2;  // the variant's own colours
  current_brush_variant.foreground_color = 0x00102030;
  current_brush_variant.background_color = 0x00F0E0D0;
  build_current_variant(false);
  EXPECT_EQ(builds, 0);  // the dab's shape did not change
  EXPECT_EQ(current_colours().current, 0x00102030u);
  EXPECT_EQ(painting_colour(), 0x00102030u);
  EXPECT_EQ(current_colours().background, 0x00F0E0D0u);
  current_brush_variant.radius += 3.0f;
  build_current_variant(true);
  EXPECT_EQ(builds, 1);
  set_method_controls(2);
  reset_current_colours();
}

}  // namespace

namespace {

// A slider bound to one control number that shows a fixed position.
class ShownSlider : public palette_obj {
 public:
  ShownSlider(int16_t id, int16_t value) : id_(id), value_(value) {
    kind = 8;
    bind_control_by_id(true, id_, this);
  }
  ~ShownSlider() override { bind_control_by_id(false, id_, this); }
  int16_t GetShortValue() override { return value_; }

 private:
  int16_t id_;
  int16_t value_;
};

// The command takes the count its slider shows, within 2 to 30; without a slider nothing changes.
TEST(CubicIntermediates, TheCommandTakesTheSlidersCountWithinItsRange) {
  stroke_smoothing_settings().cubic_intermediates = 3;
  set_n_cubic_intermediates();
  EXPECT_EQ(stroke_smoothing_settings().cubic_intermediates, 3);
  for (auto [shown, kept] : {std::pair<int16_t, int32_t>{7, 7}, {1, 2}, {45, 30}}) {
    ShownSlider slider(kNCubicIntermediatesControl, shown);
    set_n_cubic_intermediates();
    EXPECT_EQ(stroke_smoothing_settings().cubic_intermediates, kept) << shown;
  }
  stroke_smoothing_settings().cubic_intermediates = 3;
}

}  // namespace
