// The Resize dialog: what each edit does to the other fields, the memory estimate, the factor it
// hands on, and the dialog answered through its menu row over a real document.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"
#include "program_alerts.h"

#include "app/dialogs/unit_fields.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/resize/resize_dialog.h"

namespace {

constexpr int16_t kKilobytes = 83, kMegabytes = 84;

TEST(ResizeFields, InchesFollowTheAspectRatioAndTheEstimateCountsTheNewPixels) {
  ResizeFields f = resize_fields_for(1200, 600, 300.0, kUnitInches, kPixelsPerInch, false);
  EXPECT_DOUBLE_EQ(f.width, 4.0);
  EXPECT_DOUBLE_EQ(f.height, 2.0);
  const uint16_t changes = resize_width_typed(f, 8.0);
  EXPECT_EQ(changes, kResizeShowHeight | kResizeRefreshEstimate);
  EXPECT_DOUBLE_EQ(f.height, 4.0);
  int16_t suffix = 0;
  EXPECT_EQ(resize_memory_amount(resize_width_pixels(f), resize_height_pixels(f), &suffix), 11);
  EXPECT_EQ(suffix, kMegabytes);
  double scale = 0;
  ASSERT_TRUE(resize_scale_of(f, &scale));
  EXPECT_DOUBLE_EQ(scale, 2.0);
}

TEST(ResizeFields, TheEstimateSwitchesToMegabytesAboveOne) {
  struct Case {
    double w, h;
    int32_t amount;
    int16_t suffix;
  };
  for (const Case k : {Case{512, 512, 1024, kKilobytes}, {262145, 1, 2, kMegabytes}, {1, 1, 1, kKilobytes},
                       {16, 16, 1, kKilobytes}, {257, 1, 2, kKilobytes}}) {
    int16_t suffix = 0;
    EXPECT_EQ(resize_memory_amount(k.w, k.h, &suffix), k.amount) << k.w << "x" << k.h;
    EXPECT_EQ(suffix, k.suffix) << k.w << "x" << k.h;
  }
}

TEST(ResizeFields, KeepingTheFileSizeMovesTheResolutionAndAPixelChangeEndsIt) {
  ResizeFields f = resize_fields_for(600, 300, 72.0, kUnitInches, kPixelsPerInch, true);
  uint16_t changes = resize_width_typed(f, 2.0);
  EXPECT_TRUE(f.keep_file_size);
  EXPECT_TRUE(changes & kResizeShowResolution);
  EXPECT_DOUBLE_EQ(f.resolution, 300.0);
  EXPECT_DOUBLE_EQ(f.per_inch, 300.0);
  EXPECT_DOUBLE_EQ(f.height, 1.0);
  double scale = 0;
  ASSERT_TRUE(resize_scale_of(f, &scale));
  EXPECT_EQ(scale, 1.0);

  // In pixels the same width keeps the pixel size; any other width gives it up.
  ResizeFields p = resize_fields_for(600, 300, 72.0, kUnitPixels, kPixelsPerInch, true);
  changes = resize_width_typed(p, 600.4);
  EXPECT_TRUE(p.keep_file_size);
  EXPECT_FALSE(changes & kResizeShowHeight);  // a height in pixels stays while the size is kept
  changes = resize_width_typed(p, 601.0);
  EXPECT_FALSE(p.keep_file_size);
  EXPECT_TRUE(changes & kResizeShowKeep);
  EXPECT_DOUBLE_EQ(p.height, 300.5);

  // Percent claims the canvas's size at 100 only.
  ResizeFields q = resize_fields_for(600, 300, 72.0, kUnitPercent, kPixelsPerInch, true);
  resize_height_typed(q, 100.001);
  EXPECT_TRUE(q.keep_file_size);
  resize_height_typed(q, 101.0);
  EXPECT_FALSE(q.keep_file_size);
}

TEST(ResizeFields, TurningKeepOnPutsTheFieldsBackAndNothingTypedCountsAsTheStart) {
  ResizeFields f = resize_fields_for(600, 300, 72.0, kUnitInches, kPixelsPerInch, false);
  resize_width_typed(f, 20.0);
  resize_resolution_typed(f, 150.0);
  EXPECT_EQ(resize_keep_file_size_toggled(f) & (kResizeShowWidth | kResizeShowResolution),
            kResizeShowWidth | kResizeShowResolution);
  EXPECT_TRUE(f.keep_file_size);
  EXPECT_DOUBLE_EQ(f.width, f.initial_width);
  EXPECT_DOUBLE_EQ(f.height, f.initial_height);
  EXPECT_DOUBLE_EQ(f.per_inch, 72.0);
  resize_keep_file_size_toggled(f);
  resize_width_typed(f, 0.0);  // an empty or zero field is read as the size at the start
  EXPECT_DOUBLE_EQ(f.width, f.initial_width);
  resize_resolution_typed(f, -3.0);
  EXPECT_DOUBLE_EQ(f.resolution, 72.0);
}

TEST(ResizeFields, ANewResolutionKeepsThePixelsOfTheSidesItShouldKeep) {
  // Pixel size kept: the inch fields are recomputed, the pixel sizes stay.
  ResizeFields f = resize_fields_for(600, 300, 72.0, kUnitInches, kPixelsPerInch, true);
  EXPECT_EQ(resize_resolution_typed(f, 144.0), kResizeShowWidth | kResizeShowHeight);
  EXPECT_DOUBLE_EQ(f.width, 600.0 / 144.0);
  EXPECT_DOUBLE_EQ(resize_width_pixels(f), 600.0);
  // Not kept and nothing in pixels: the inches stay, so the pixel size grows.
  ResizeFields g = resize_fields_for(600, 300, 72.0, kUnitInches, kPixelsPerInch, false);
  EXPECT_EQ(resize_resolution_typed(g, 144.0), kResizeRefreshEstimate);
  EXPECT_DOUBLE_EQ(resize_width_pixels(g), 1200.0);
  // Not kept, width in pixels: the height in inches keeps its pixels too.
  ResizeFields h = resize_fields_for(600, 300, 72.0, kUnitInches, kPixelsPerInch, false);
  h.width_unit = kUnitPixels;
  h.width = 600;
  resize_resolution_typed(h, 144.0);
  EXPECT_DOUBLE_EQ(resize_height_pixels(h), 300.0);
  EXPECT_DOUBLE_EQ(h.height, 300.0 / 144.0);
}

TEST(ResizeFields, ChangingAUnitConvertsTheShownValues) {
  ResizeFields f = resize_fields_for(720, 360, 72.0, kUnitPixels, kPixelsPerInch, false);
  resize_width_typed(f, 1440.0);
  f.width_unit = kUnitInches;
  EXPECT_EQ(resize_width_unit_chosen(f, kUnitPixels), kResizeShowWidth);
  EXPECT_DOUBLE_EQ(f.width, 20.0);
  EXPECT_DOUBLE_EQ(f.initial_width, 10.0);
  EXPECT_EQ(resize_width_unit_chosen(f, kUnitInches), 0);  // the same unit again
  f.resolution_unit = kPixelsPerCm;
  resize_resolution_unit_chosen(f, kPixelsPerInch);
  EXPECT_NEAR(f.resolution, 72.0 * 0.39370078740157477, 1e-12);
  EXPECT_NEAR(f.initial_resolution, f.resolution, 1e-12);
  EXPECT_DOUBLE_EQ(f.per_inch, 72.0);
  // With the pixel size kept a new unit shows the canvas's own width.
  ResizeFields k = resize_fields_for(720, 360, 72.0, kUnitPixels, kPixelsPerInch, true);
  k.height_unit = kUnitPercent;
  resize_height_unit_chosen(k, kUnitPixels);
  EXPECT_DOUBLE_EQ(k.height, 100.0);
}

TEST(ResizeFields, TheFactorIsTheRootOfTheAreaRatioAndASideBeyondTheLargestIsRefused) {
  ResizeFields f = resize_fields_for(2000, 1000, 72.0, kUnitPixels, kPixelsPerInch, false);
  resize_width_typed(f, 2001.0);
  EXPECT_DOUBLE_EQ(f.height, 1000.5);
  double scale = 0;
  ASSERT_TRUE(resize_scale_of(f, &scale));
  EXPECT_NEAR(scale, 1.0005, 1e-12);
  resize_width_typed(f, 40000.0);
  EXPECT_FALSE(resize_scale_of(f, &scale));
}

class ResizeDialog : public effectstest::DocumentWindowTest {
 protected:
  ResizeDialog() : DocumentWindowTest(40, 60, 0x00FFFFFF) {}
};

TEST_F(ResizeDialog, CancelChangesNothingAndOkWithTheSizeKeptIsOneResolutionStep) {
  c->resolution = 72.0f;
  testkit::DialogAnswer answer(desktop_, 25);
  answer.clicks({2});
  testkit::run_command_row("MenuCanvas|Resize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(c->width, 60);
  EXPECT_EQ(newest_undo_record(c), nullptr);

  answer.answer({{12, L"144"}, {1, {}}});
  testkit::run_command_row("MenuCanvas|Resize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(c->width, 60);
  EXPECT_FLOAT_EQ(c->resolution, 144.0f);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->kind, undo_resolution);
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(c->resolution, 72.0f);
  EXPECT_TRUE(recorded_words(79).empty());
}

TEST_F(ResizeDialog, ANewWidthResizesTheCanvasAndRecordsTheFactor) {
  testkit::DialogAnswer answer(desktop_, 25);
  // Giving up the kept size, then 120 pixels: twice the size.
  answer.answer({{9, {}}, {10, L"120"}, {1, {}}});
  testkit::run_command_row("MenuCanvas|Resize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(c->width, 120);
  EXPECT_EQ(c->height, 80);
  EXPECT_EQ(newest_undo_record(c)->kind, undo_resize);
  EXPECT_EQ(recorded_words(79).size(), 1u);
}

// Four times as wide as high: a height of under half a pixel leaves the width with two.
class WideResizeDialog : public effectstest::DocumentWindowTest {
 protected:
  WideResizeDialog() : DocumentWindowTest(100, 400, 0x00FFFFFF) {}
};

TEST_F(WideResizeDialog, ASizeWithNoPixelOnASideIsRefusedAndTheDialogStaysForAnother) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  testkit::DialogAnswer answer(desktop_, 25);
  answer.answer({{11, L"0.4"}, {1, {}}, {11, L"50"}, {1, {}}});
  testkit::run_command_row("MenuCanvas|Resize");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kResizeTooSmallMessage});
  // The second size was taken, as the only resize.
  EXPECT_EQ(c->width, 200);
  EXPECT_EQ(c->height, 50);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->kind, undo_resize);
  EXPECT_EQ(recorded_words(79).size(), 1u);
}

}  // namespace
