// The tone curves' shapes and their composition into the tonal tables.
#include <gtest/gtest.h>

#include <cmath>

#include "color/adjust/tonal_tables.h"
#include "color/adjust/tone_curves.h"
#include "tbx_fixed.h"

namespace {

// Checks how the curve builders shape a tone curve and how the curves end up in the tonal tables.
// The curves, black and white points, drag width and tables are program-wide state, so the fixture
// puts them in a neutral state around each test. A test sets parameters in that state, calls a
// builder or an editing function, then reads the curve's integer levels, at times its 16.16 fixed
// values. The tables are read after a composition, whether called directly or done by a builder.
class ToneCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(allocate_tonal_tables());
    reset_tone_curves();
    tone_curve_state().black_point = 0x000000;
    tone_curve_state().white_point = 0xFFFFFF;
    tone_curve_state().point_width = 128;
  }
  // The points and the width may stay changed here, because SetUp writes them again.
  void TearDown() override {
    reset_tone_curves();
    set_tonal_tables_identity();
  }
  ToneCurve& curve(int16_t channel) { return tone_curve_state().curves[channel]; }
  // Compares the integer levels only; the fixed values need their own check.
  static bool identity(const ToneCurve& c) {
    for (int i = 0; i < 256; ++i)
      if (c.levels[i] != i) return false;
    return true;
  }
};

TEST_F(ToneCurves, NeutralParametersGiveTheIdentityAndThePowerBendsIt) {
  build_contrast_brightness_curve(curve(kMasterTone));
  EXPECT_TRUE(identity(curve(kMasterTone)));
  // 51 / 255 is 0.2, and 0.2 * 65536 is 13107, or 0x3333.
  EXPECT_EQ(curve(kMasterTone).fixed_values[51], 0x3333);
  compose_tonal_tables();
  update_tonal_tables_identity();
  EXPECT_EQ(tonal_tables_identity, 1);
  curve(kMasterTone).brightness_param = 75;
  build_contrast_brightness_curve(curve(kMasterTone));
  // 50 is neutral, so 75 gives an exponent of exp(-0.693), about 0.5: level 64 rises to about 128.
  const double g = std::exp(-25 * 0.02772);
  for (int i = 0; i < 256; i += 17) EXPECT_NEAR(curve(kMasterTone).levels[i], 255 * std::pow(i / 255.0, g), 1) << i;
  curve(kMasterTone).brightness_param = 50;
  curve(kMasterTone).contrast_param = 100;
  build_contrast_brightness_curve(curve(kMasterTone));
  // Contrast turns the curve about its middle, so mirrored inputs give mirrored outputs within
  // rounding.
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(curve(kMasterTone).levels[255 - i], 255 - curve(kMasterTone).levels[i], 1);
  EXPECT_LT(curve(kMasterTone).levels[64], 40);
  update_tonal_tables_identity();
  EXPECT_EQ(tonal_tables_identity, 0);
}

TEST_F(ToneCurves, BlackAndWhitePointsStretchEachChannelBetweenThem) {
  build_levels_curves();
  for (int16_t ch = 0; ch < kToneChannels; ++ch) EXPECT_TRUE(identity(curve(ch))) << ch;
  tone_curve_state().black_point = 0x102030;
  tone_curve_state().white_point = 0xE0FFC0;
  build_levels_curves();
  EXPECT_EQ(curve(0).levels[0x10], 0);
  EXPECT_EQ(curve(0).levels[0x08], 0);
  EXPECT_EQ(curve(0).levels[0xE0], 255);
  EXPECT_EQ(curve(0).levels[0xF0], 255);
  // 0x78 is 120, halfway between red's ends 16 and 224: 104 / 208 * 255 is 127.5.
  EXPECT_NEAR(curve(0).levels[0x78], 128, 1);
  EXPECT_EQ(curve(1).levels[0xFF], 255);
  EXPECT_EQ(curve(2).levels[0xC0], 255);
  for (int i = 1; i < 256; ++i) ASSERT_GE(curve(2).levels[i], curve(2).levels[i - 1]);
  EXPECT_TRUE(identity(curve(kMasterTone)));
  // No composition is called here, so the builder itself must have refilled the tables; an
  // identity table would hold 16.
  EXPECT_EQ(tonal_tables.red[0x10], 0);
  EXPECT_EQ(tonal_tables_identity, 0);
}

TEST_F(ToneCurves, APointDragFallsOffSmoothlyOverItsWidth) {
  tone_curve_state().point_width = 1;
  begin_curve_point_drag(kMasterTone, curve(kMasterTone), 100);
  // The drag is an offset from the curve as it was at the start: 100 + 50 gives 150, and width 1
  // leaves the neighbours alone.
  drag_curve_point(tbx_fixed_ratio(50, 255));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(curve(kMasterTone).levels[i], i == 100 ? 150 : i) << i;
  reset_tone_curves();
  tone_curve_state().point_width = 256;
  begin_curve_point_drag(kMasterTone, curve(kMasterTone), 0);
  drag_curve_point(0x4000);  // a quarter of full output
  EXPECT_EQ(curve(kMasterTone).levels[0], 64);
  EXPECT_GT(curve(kMasterTone).levels[128], 128);
  EXPECT_EQ(curve(kMasterTone).levels[255], 255);  // clamped at the top
  EXPECT_GT(curve(kMasterTone).fixed_values[200], 200 * 257);
}

TEST_F(ToneCurves, FreehandPointsAndLinesSetTheLevelsUnderThem) {
  // The area is 256 by 256: a level is the horizontal distance from 20, an output the height above
  // row 265.
  const ShortRect area{10, 20, 266, 276};
  tone_curve_state().curve_changed = 0;
  freehand_curve_point(0, ShortPoint{static_cast<int16_t>(area.bottom - 1 - 200), 30}, area);  // level 10 to 200
  EXPECT_EQ(curve(0).levels[10], 200);
  EXPECT_EQ(tone_curve_state().curve_changed, 1);
  // The ends are given right to left; level 45 lies halfway and gets 50.
  freehand_curve_line(0, ShortPoint{static_cast<int16_t>(area.bottom - 1 - 100), 70}, ShortPoint{static_cast<int16_t>(area.bottom - 1), 60},
                      area);  // from (40, 0) to (50, 100)
  EXPECT_EQ(curve(0).levels[40], 0);
  EXPECT_EQ(curve(0).levels[45], 50);
  EXPECT_EQ(curve(0).levels[50], 100);
  freehand_curve_point(0, ShortPoint{-50, 5000}, area);  // clamped into the area: level 255 to 255
  EXPECT_EQ(curve(0).levels[255], 255);
}

TEST_F(ToneCurves, TheKnotSplineIsStraightWithoutOffsetsAndClampedAtTheTop) {
  build_knot_spline_curves(-1);
  for (int16_t ch = 0; ch < 3; ++ch) EXPECT_TRUE(identity(curve(ch))) << ch;
  // Offsets are percentages added to the straight line at the knots; the last knot would reach 2.0
  // and is held at 1.0.
  curve(1).knot_offsets[4] = 100;
  curve(1).knot_offsets[2] = -20;
  build_knot_spline_curves(1);
  EXPECT_EQ(curve(1).levels[255], 255);
  EXPECT_EQ(curve(1).fixed_values[255], 0x10000);
  EXPECT_NEAR(curve(1).levels[128], 255 * 0.3, 2);  // through the knot at 0.5 - 0.2
  EXPECT_TRUE(identity(curve(0)));
  build_knot_spline_curves(kMasterTone);  // never the master curve
  EXPECT_TRUE(identity(curve(kMasterTone)));
}

TEST_F(ToneCurves, TheMasterCurveIsAppliedAfterEachChannelsOwn) {
  for (int i = 0; i < 256; ++i) {
    curve(kMasterTone).levels[i] = static_cast<int16_t>(255 - i);
    curve(0).levels[i] = static_cast<int16_t>(i / 2);
  }
  compose_tonal_tables();
  // Red's own curve takes 100 to 50, then the master gives 205; the opposite order would give 155
  // / 2, or 77.
  EXPECT_EQ(tonal_tables.red[100], 255 - 50);
  EXPECT_EQ(tonal_tables.green[100], 255 - 100);
  EXPECT_EQ(tonal_tables.master[7], 248);
}

}  // namespace
