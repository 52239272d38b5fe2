// The paint bucket's session records: their text and bytes, a dragged fill repeated from a
// script, and the records the tool writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/current_colours.h"
#include "document/undo/undo_pool.h"
#include "effects/current_gradient.h"
#include "effects/fill_sources.h"
#include "effects/fill_settings.h"
#include "effects/weaves/current_weave.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/fills/paint_bucket_records.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "document/layers/layer_commit.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "shapes/shape_creation.h"
#include "bound_control_spy.h"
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
    fill_state().tolerance = 32;
    fill_state().feather = 0;
    paint_bucket_options() = PaintBucketOptions{};
    fill_with_setting = kFillWithColour;
    fill_state().limit_rect_set = false;
    WindowedSelectionTest::TearDown();
  }
  uint32_t colour(int16_t h, int16_t v) { return pixel(c, h, v) & 0x00FFFFFF; }
  Vantyr::Brisal::Tools::DocMousePoint click_at(int16_t h, int16_t v) {
    Vantyr::Brisal::Tools::DocMousePoint point;
    point.doc = c;
    point.view = area;
    point.port = area->GetToolboxWindow();
    point.doc_h = h;
    point.doc_v = v;
    return point;
  }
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
      // The older generations.
      {"paint_bucket_click x -5 y 300\n", {0, 52, 0, 0, 0, 0, 0, 12, 0xFF, 0xFB, 0x01, 0x2C}},
      {"paint_bucket_options what 4 with 0 direction 6\n", {0, 51, 0, 0, 0, 0, 0, 14, 0, 4, 0, 0, 0, 6}},
      {"paint_bucket_options_3 layer 2 with 1\n", {0, 116, 0, 0, 0, 0, 0, 12, 0, 2, 0, 1}},
  };
  for (const Case& k : cases) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line;
    ASSERT_GE(s.bytes.size(), k.tail.size());
    EXPECT_EQ(std::vector<uint8_t>(s.bytes.end() - static_cast<long>(k.tail.size()), s.bytes.end()), k.tail) << k.line;
    std::string printed;
    s.read_position = 0;
    ASSERT_TRUE(print_session(&s, &printed));
    EXPECT_EQ(printed, k.line);
  }
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("paint_bucket_click_3 x 12\n", &bad));
  EXPECT_FALSE(compile_script_string("paint_bucket_click_3 y 1 x 2\n", &bad));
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
  EXPECT_EQ(fill_state().tolerance, 0);
  current_colours().current = 0x0000FF;
  ASSERT_TRUE(play(options + "paint_bucket_click_3 x 100 y 100\n"));
  // Without a limit line the paper is filled up to the whole picture, around the first fill.
  EXPECT_EQ(colour(100, 100), 0x0000FFu);
  EXPECT_EQ(colour(60, 10), 0x0000FFu);
  EXPECT_EQ(colour(kWidth - 1, kHeight - 1), 0x0000FFu);
  EXPECT_EQ(colour(10, 10), kPaint);
}

TEST_F(PaintBucketRecords, AClickOfTheToolWritesTheOptionsTheLimitAndTheClick) {
  Vantyr::Brisal::Tools::DocMousePoint point = click_at(30, 40);
  recording.bytes.clear();
  ASSERT_TRUE(paint_bucket_mouse_down(point, false));
  paint_bucket_mouse_up(point);
  EXPECT_EQ(colour(30, 40), kPaint);
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_EQ(bytes.size(), 18u + 16u + 12u);
  EXPECT_EQ(bytes[1], 0x0A);         // options first
  EXPECT_EQ(bytes[18 + 1], 88);      // then the limit
  EXPECT_EQ(bytes[34 + 1], 117);     // then the click
  EXPECT_EQ(bytes[34 + 9], 30);
  EXPECT_EQ(bytes[34 + 11], 40);
}

// The limit reaches as far on each side of the click as the drag went from it: a drag 40
// pixels right and 20 down limits the fill to 40 pixels either side and 20 above and below.
// A drag of less than 16 window pixels is a plain click.
TEST_F(PaintBucketRecords, ADraggedLimitIsCentredOnTheClick) {
  fill_state().tolerance = 0;
  fill_state().fill_threshold = 0;
  Vantyr::Brisal::Tools::DocMousePoint point = click_at(60, 40);
  recording.bytes.clear();
  ASSERT_TRUE(paint_bucket_mouse_down(point, false));
  Vantyr::Brisal::Tools::DocMousePoint moved = click_at(80, 50);
  paint_bucket_drag(moved);
  moved = click_at(100, 60);
  paint_bucket_drag(moved);
  paint_bucket_mouse_up(moved);
  EXPECT_EQ(colour(20, 20), kPaint);
  EXPECT_EQ(colour(99, 59), kPaint);
  EXPECT_EQ(colour(60, 40), kPaint);
  EXPECT_NE(colour(19, 40), kPaint);
  EXPECT_NE(colour(100, 40), kPaint);
  EXPECT_NE(colour(60, 19), kPaint);
  EXPECT_NE(colour(60, 60), kPaint);
  // The limit went into the session as filled.
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_GE(bytes.size(), 18u + 16u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 18 + 8, bytes.begin() + 18 + 16)),
            (std::vector<uint8_t>{0, 20, 0, 20, 0, 60, 0, 100}));
  current_colours().current = 0x0000FF;
  point = click_at(150, 150);
  ASSERT_TRUE(paint_bucket_mouse_down(point, false));
  moved = click_at(157, 157);  // 14 window pixels across
  paint_bucket_drag(moved);
  paint_bucket_mouse_up(moved);
  EXPECT_EQ(colour(kWidth - 1, kHeight - 1), 0x0000FFu);
  EXPECT_EQ(colour(0, 0), 0x0000FFu);
}

// A click on a shape layer filled the shape's own pixel plane out of sight, and on a text layer
// wiped its text. A shape becomes an image layer first, and that click fills it at once within
// the whole layer; a group fills nothing.
TEST_F(PaintBucketRecords, AShapeBecomesPixelsBeforeItIsFilledAndAGroupIsNotFilled) {
  auto* group = new cruiser_group;
  group->kind = kind_group;
  c->append_child(group);
  c->set_current_layer(group);
  Vantyr::Brisal::Tools::DocMousePoint point = click_at(15, 15);
  recording.bytes.clear();
  EXPECT_FALSE(paint_bucket_mouse_down(point, false));
  EXPECT_NE(colour(15, 15), kPaint);
  EXPECT_TRUE(recorded().empty());

  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{10, 10, 20, 30}), false);
  ASSERT_NE(s, nullptr);
  c->set_current_layer(s);
  const uint8_t asked = commit_dont_ask;
  commit_dont_ask = 1;  // converted without the question
  EXPECT_FALSE(paint_bucket_mouse_down(point, false)) << "filled at the press, nothing to track";
  commit_dont_ask = asked;
  ASSERT_NE(c->current_layer, nullptr);
  EXPECT_EQ(c->current_layer->kind, kind_image_layer);
  auto* image = dynamic_cast<picture*>(c->current_layer);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixel(image, static_cast<int16_t>(15 - image->origin_h), static_cast<int16_t>(15 - image->origin_v)) & 0x00FFFFFF, kPaint);
  // After the conversion's own record: the options, the whole layer as the limit, the click.
  const std::vector<uint8_t> all = recorded();
  ASSERT_GE(all.size(), 18u + 16u + 12u);
  const std::vector<uint8_t> bytes(all.end() - (18 + 16 + 12), all.end());
  EXPECT_EQ(bytes[1], 0x0A);
  EXPECT_EQ(bytes[18 + 1], 88);
  EXPECT_EQ(bytes[34 + 1], 117);
}

// Without a weave to fill with nothing can be filled: neither the deferred click nor the
// immediate one leaves an undo step or a line in the session.
TEST_F(PaintBucketRecords, AFillThatCannotRunRecordsNothingAndLeavesNoUndoStep) {
  Vantyr::Brisal::Tools::DocMousePoint point = click_at(30, 40);
  fill_with_setting = kFillSourceWeave;
  replace_current_weave(nullptr);
  recording.bytes.clear();
  ASSERT_TRUE(paint_bucket_mouse_down(point, false));
  paint_bucket_mouse_up(point);
  EXPECT_FALSE(paint_bucket_mouse_down(point, true));
  EXPECT_TRUE(recorded().empty());
  EXPECT_TRUE(list_head_empty(c->undo_records));
  EXPECT_NE(colour(30, 40), kPaint);
}

TEST_F(PaintBucketRecords, TheMaskThresholdSettingPlaysBackIntoTheFill) {
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("mask_threshold_slider 0.50000\n", &s));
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

TEST_F(PaintBucketRecords, SeedFillDataBuildsItsHueTableAndPlaysBackAsNothing) {
  ScriptSession s;
  s.flags = kSessionOpen;
  const std::string line = "seed_fill_data hue min 20 max 230 wraps saturation min 1 max 2 value min 3 max 4\n";
  ASSERT_TRUE(compile_script_string(line, &s));
  // An even length: the table and a pad byte.
  ASSERT_GE(s.bytes.size(), 278u);
  const std::vector<uint8_t> record(s.bytes.end() - 278, s.bytes.end());
  EXPECT_EQ(record[1], 75);
  EXPECT_EQ(record[6], 278 >> 8);
  EXPECT_EQ(record[7], 278 & 0xFF);
  EXPECT_EQ(record[9], 20);   // hue min
  EXPECT_EQ(record[11], 230);  // hue max
  EXPECT_EQ(record[20], 1);   // wraps
  const uint8_t* hues = record.data() + 21;
  EXPECT_EQ(hues[0], 1);
  EXPECT_EQ(hues[19], 1);
  EXPECT_EQ(hues[20], 0);
  EXPECT_EQ(hues[229], 0);
  EXPECT_EQ(hues[230], 1);
  EXPECT_EQ(hues[255], 1);
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, line);
  const uint32_t before = colour(5, 5);
  ASSERT_TRUE(play(line));
  EXPECT_EQ(colour(5, 5), before);
  ScriptSession narrow;
  narrow.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("seed_fill_data hue min 20 max 30 saturation min 0 max 0 value min 0 max 0\n", &narrow));
  const uint8_t* table = narrow.bytes.data() + narrow.bytes.size() - 257;
  EXPECT_EQ(table[19], 0);
  EXPECT_EQ(table[20], 1);
  EXPECT_EQ(table[30], 1);
  EXPECT_EQ(table[31], 0);
}

TEST_F(PaintBucketRecords, OlderOptionsLinesTranslateTheirValues) {
  ASSERT_TRUE(play("paint_bucket_options what 4 with 0 direction 6\n"));
  EXPECT_EQ(paint_bucket_options().fill_kind, kFillMaskRegion);
  EXPECT_EQ(bucket_settings().layer_option, 1);
  ASSERT_TRUE(play("paint_bucket_options what 1 with 3 direction 0\n"));
  EXPECT_EQ(paint_bucket_options().fill_kind, kFillRectangleSelection);
  EXPECT_EQ(bucket_settings().layer_option, 0);
  EXPECT_EQ(fill_with_setting, kFillSourceClone);
  ASSERT_TRUE(play("paint_bucket_options what 9 with 0 direction 0\n"));
  EXPECT_EQ(paint_bucket_options().fill_kind, kFillWholePicture);
  fill_state().tolerance = 40;
  ASSERT_TRUE(play("paint_bucket_options_3 layer 0 with 1\n"));
  EXPECT_EQ(fill_with_setting, kFillSourceColour);
  EXPECT_EQ(fill_state().tolerance, 0);
}

// A script's opening records can choose a weave, which shows the weave as the fill source; the
// options line that follows gives the source the fill uses, and the property bar's swatch and
// the sources show that one, not the weave.
TEST_F(PaintBucketRecords, AnOptionsLineShowsItsFillSourceInTheSwatch) {
  const struct {
    const char* line;
    int16_t source;
    bool colour, gradient;
  } cases[] = {
      {"paint_bucket_options_5 layer 0 with 1 tolerance 32 feather 0 antialias 1\n", kFillSourceGradient, false, true},
      {"paint_bucket_options_5 layer 0 with 0 tolerance 32 feather 0 antialias 1\n", kFillSourceColour, true, false},
      {"paint_bucket_options_3 layer 0 with 2\n", kFillSourceClone, false, false},
  };
  for (const auto& k : cases) {
    set_bucket_fill_source(kFillSourceWeave);
    testkit::BoundControlSpy swatch(kBucketFillSourceControl);
    ASSERT_TRUE(play(k.line)) << k.line;
    EXPECT_EQ(fill_with_setting, k.source) << k.line;
    EXPECT_EQ(swatch.values, std::vector<int16_t>{k.source}) << k.line;
    EXPECT_FALSE(swatch.redraws.empty()) << k.line;
    EXPECT_EQ(current_fill_color_source().GetValue(), k.colour) << k.line;
    EXPECT_EQ(current_fill_gradient_source().GetValue(), k.gradient) << k.line;
  }
}

// The direction turns the gradient in eighths (0 pointing at 90 degrees); a gradient source
// starts from the two-colour gradient of the current colours, which takes later angles too.
TEST_F(PaintBucketRecords, TheOlderOptionsDirectionSetsTheGradientAngle) {
  reset_gradient_state();
  const struct {
    int16_t direction;
    int32_t angle;
  } cases[] = {{0, 102944}, {1, 154416}, {2, 205888}, {3, 257360}, {4, 308832}, {5, 360304}, {6, 0}, {7, 51472}};
  for (const auto& k : cases) {
    ASSERT_TRUE(play("paint_bucket_options what 0 with 0 direction " + std::to_string(k.direction) + "\n"));
    EXPECT_EQ(gradient_state().angle, k.angle) << k.direction;
  }
  ASSERT_TRUE(play("paint_bucket_options what 0 with 0 direction 8\n"));  // out of the eight: kept
  EXPECT_EQ(gradient_state().angle, 51472);
  EXPECT_EQ(current_gradient_record(), nullptr);
  current_colours().current = 0x00112233;
  ASSERT_TRUE(play("paint_bucket_options what 0 with 2 direction 2\n"));
  EXPECT_EQ(fill_with_setting, kFillSourceGradient);
  ASSERT_NE(current_gradient_record(), nullptr);
  EXPECT_EQ(gradient_colours(current_gradient_record())[1], 0x00112233u);  // the current colour at the end
  EXPECT_EQ(current_gradient_record()->count, kGradientFollowsColours);
  EXPECT_EQ(current_gradient_record()->angle, 205888);
  gradient_ramp_state().stale = 0;
  ASSERT_TRUE(play("paint_bucket_options what 0 with 2 direction 4\n"));
  EXPECT_EQ(current_gradient_record()->angle, 308832);
  EXPECT_EQ(gradient_ramp_state().stale, 1);
  reset_gradient_state();
}

TEST_F(PaintBucketRecords, AnOldClickFillsAtOnceWithoutToleranceAndIsRecordedAgain) {
  // A band 15 away from the paper: a tolerance of 40 would take it, an old click does not.
  std::vector<uint32_t> row(20, 0x00F0F0F0);
  for (int16_t y = 0; y < kHeight; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 60, 20, row.data());
  const uint32_t paper = colour(5, 5);
  set_bucket_tolerance(40 << 16);
  recording.bytes.clear();
  ASSERT_TRUE(play("paint_bucket_options what 0 with 0 direction 0\npaint_bucket_click x 5 y 5\n"));
  EXPECT_EQ(colour(5, 5), kPaint);
  EXPECT_EQ(colour(70, 5), 0x00F0F0F0u);
  EXPECT_NE(paper, kPaint);
  EXPECT_EQ(fill_state().tolerance, 0);
  EXPECT_EQ(recorded().size(), 14u + 12u);
}

TEST_F(PaintBucketRecords, TheRectangleFillRecordFillsTheWholeRectangleOrItsSelectedPart) {
  auto session_of = [](int16_t sub_code, uint32_t value, const ShortRect& r) {
    ScriptSession s;
    s.flags = kSessionOpen;
    const ScriptRecordHeader header{kRectangleFillOpcode, sub_code, 20};
    const int16_t words[4] = {r.top, r.left, r.bottom, r.right};
    session_put_bytes(&s, &header, sizeof header, kScriptHeader);
    session_put_bytes(&s, &value, 4, kScriptLongs);
    session_put_bytes(&s, words, sizeof words, kScriptWords);
    s.read_position = 0;
    return s;
  };
  recording.bytes.clear();
  ScriptSession whole = session_of(0, 0x00123456, ShortRect{10, 10, 20, 30});
  PlaybackNode node{};
  ASSERT_TRUE(play_session(&whole, &node));
  EXPECT_EQ(colour(10, 10), 0x123456u);
  EXPECT_EQ(colour(29, 19), 0x123456u);
  EXPECT_NE(colour(30, 19), 0x123456u);
  EXPECT_EQ(recorded().size(), 20u);
  // Sub-code 1: only where the selection is.
  set_mask(c, ShortRect{40, 40, 50, 45}, 0);
  c->mask_bounds = ShortRect{40, 40, 50, 45};
  c->selection_active = 1;
  c->draw_restricted = 1;
  c->draw_inside = 1;  // draw mode 2: painting inside the selection
  ScriptSession part = session_of(1, 0x00654321, ShortRect{40, 40, 50, 50});
  PlaybackNode again{};
  ASSERT_TRUE(play_session(&part, &again));
  EXPECT_EQ(colour(42, 45), 0x654321u);
  EXPECT_NE(colour(47, 45), 0x654321u);
}

}  // namespace
