// The paint bucket's session records: their text and bytes, a dragged fill repeated from a
// script, and the records the tool writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/current_colours.h"
#include "document/undo/undo_pool.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/fills/paint_bucket_records.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "window_fixture.h"

namespace {

using seltest::play;

constexpr uint32_t kPaint = 0x00FF00;

class PaintBucketRecords : public seltest::WindowedSelectionTest {
 protected:
  void SetUp() override {
    WindowedSelectionTest::SetUp();
    install_undo_pool();
    set_undo_levels(8);
    current_colours().current = kPaint;
  }
  void TearDown() override {
    bucket_settings() = BucketSettings{};
    paint_bucket_options() = PaintBucketOptions{};
    fill_state().limit_rect_set = false;
    WindowedSelectionTest::TearDown();
  }
  uint32_t colour(int16_t h, int16_t v) { return pixel(c, h, v) & 0x00FFFFFF; }
};

TEST_F(PaintBucketRecords, EachLineCompilesToItsRecordAndPrintsBack) {
  struct Case {
    const char* line;
    std::vector<uint8_t> tail;
  } cases[] = {
      {"paint_bucket_options_5 layer 0 with 0 tolerance 40 feather 3 antialias 1\n",
       {0x01, 0x0A, 0, 0, 0, 0, 0, 18, 0, 0, 0, 0, 0, 40, 0, 3, 0, 1}},
      {"paint_bucket_limit_rect top 1 left -2 bottom 30 right 40\n",
       {0, 88, 0, 0, 0, 0, 0, 16, 0, 1, 0xFF, 0xFE, 0, 30, 0, 40}},
      {"paint_bucket_click_3 x 12 y 300\n", {0, 117, 0, 0, 0, 0, 0, 12, 0, 12, 0x01, 0x2C}},
  };
  for (const Case& k : cases) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_text(k.line, &s)) << k.line;
    ASSERT_GE(s.bytes.size(), k.tail.size());
    EXPECT_EQ(std::vector<uint8_t>(s.bytes.end() - static_cast<long>(k.tail.size()), s.bytes.end()), k.tail) << k.line;
    std::string printed;
    s.read_position = 0;
    ASSERT_TRUE(print_session(&s, &printed));
    EXPECT_EQ(printed, k.line);
  }
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_text("paint_bucket_click_3 x 12\n", &bad));
  EXPECT_FALSE(compile_script_text("paint_bucket_click_3 y 1 x 2\n", &bad));
}

TEST_F(PaintBucketRecords, AScriptRepeatsADraggedFillAndAnOptionsLineForgetsTheLimit) {
  const std::string options = "paint_bucket_options_5 layer 0 with 0 tolerance 0 feather 0 antialias 0\n";
  recording.bytes.clear();
  ASSERT_TRUE(play(options + "paint_bucket_limit_rect top 0 left 0 bottom 50 right 60\npaint_bucket_click_3 x 10 y 10\n"));
  EXPECT_EQ(colour(10, 10), kPaint);
  EXPECT_EQ(colour(59, 49), kPaint);
  EXPECT_NE(colour(60, 10), kPaint);
  EXPECT_NE(colour(10, 50), kPaint);
  // Played while recording: copied into the recording, the click written by the tool.
  EXPECT_EQ(recorded().size(), 18u + 16u + 12u);
  EXPECT_EQ(bucket_settings().tolerance, 0);
  current_colours().current = 0x0000FF;
  ASSERT_TRUE(play(options + "paint_bucket_click_3 x 100 y 100\n"));
  // Without a limit line the paper is filled up to the whole picture, around the first fill.
  EXPECT_EQ(colour(100, 100), 0x0000FFu);
  EXPECT_EQ(colour(60, 10), 0x0000FFu);
  EXPECT_EQ(colour(kWidth - 1, kHeight - 1), 0x0000FFu);
  EXPECT_EQ(colour(10, 10), kPaint);
}

TEST_F(PaintBucketRecords, AClickOfTheToolWritesTheOptionsTheLimitAndTheClick) {
  Vantyr::Brisal::Tools::DocMousePoint point;
  point.doc = c;
  point.view = area;
  point.port = area->GetToolboxWindow();
  point.doc_h = 30;
  point.doc_v = 40;
  recording.bytes.clear();
  ASSERT_TRUE(bucket_mouse_down(point, false));
  bucket_mouse_up(point);
  EXPECT_EQ(colour(30, 40), kPaint);
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_EQ(bytes.size(), 18u + 16u + 12u);
  EXPECT_EQ(bytes[1], 0x0A);         // options first
  EXPECT_EQ(bytes[18 + 1], 88);      // then the limit
  EXPECT_EQ(bytes[34 + 1], 117);     // then the click
  EXPECT_EQ(bytes[34 + 9], 30);
  EXPECT_EQ(bytes[34 + 11], 40);
}

TEST_F(PaintBucketRecords, TheMaskThresholdSettingPlaysBackIntoTheFill) {
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_text("mask_threshold_slider 0.50000\n", &s));
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, "mask_threshold_slider 0.50000\n");
  recording.bytes.clear();
  ASSERT_TRUE(play("mask_threshold_slider 0.50000\n"));
  EXPECT_EQ(bucket_settings().mask_threshold_setting, 0x8000);
  EXPECT_EQ(fill_state().mask_threshold, 0x8000 / 257);
  EXPECT_EQ(recorded().size(), 12u);  // written again while recording
}

}  // namespace
