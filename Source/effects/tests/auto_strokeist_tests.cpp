// Auto-painting in a style: the direction probe at the edges, the disc smoothing of the mask
// byte, and a run on the canvas with the engine's dabs counted in place of painted (their
// places and angles, the mask bytes put back, one undo step, one record).
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <vector>

#include "brush_variant_record.h"
#include "brushes/auto_painting_run.h"
#include "brushes/auto_painting_settings.h"
#include "document/tree/canvas_creation.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/auto_strokeist.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "paint/brush_host.h"
#include "paint/paint_faults.h"
#include "paint/paint_target.h"
#include "scoped_override.h"
#include "tbx_dialog_answers.h"

namespace {

struct Dab {
  DabPosition at;
  int32_t angle;
};
std::vector<Dab>& dabs() {
  static std::vector<Dab> seen;
  return seen;
}

bool& stop_at_fifth_dab() {
  static bool stop = false;
  return stop;
}

void counting_dab(DabPosition at, Rect* out, int32_t, int32_t angle, int32_t, int32_t, int32_t, int32_t, int32_t, bool,
                  StructuredCloneParams&) {
  dabs().push_back(Dab{at, angle});
  const auto h = static_cast<int16_t>(at.h >> 16), v = static_cast<int16_t>(at.v >> 16);
  *out = Rect{static_cast<int16_t>(v - 2), static_cast<int16_t>(h - 2), static_cast<int16_t>(v + 2),
              static_cast<int16_t>(h + 2)};
}

// A dab counted and laid as the engine lays it.
void engine_dab(DabPosition at, Rect* out, int32_t size, int32_t angle, int32_t opacity, int32_t reserved, int32_t r1,
                int32_t r2, int32_t r3, bool absolute, StructuredCloneParams& clone) {
  counting_dab(at, out, size, angle, opacity, reserved, r1, r2, r3, absolute, clone);
  effectstest::lay_pixel_as_the_engine(at);
  if (dabs().size() == 5 && stop_at_fifth_dab()) user_abort_requested = 1;
}

class AutoStrokeist : public effectstest::DocumentWindowTest {
 protected:
  explicit AutoStrokeist(int16_t width = 60) : DocumentWindowTest(40, width, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_brush_ = current_brush_variant;
    current_brush_variant.wet = 0;
    current_brush_variant.radius = 4.0f;
    current_brush_variant.thinness = 1.0f;
    current_brush_variant.profile = 0;
    dabs().clear();
  }
  void TearDown() override {
    clone_source = nullptr;
    current_brush_variant = kept_brush_;
    DocumentWindowTest::TearDown();
  }
  void set_mask(int16_t h, int16_t v, uint8_t m) {
    const uint32_t value = (at(c, h, v) & 0x00FFFFFFu) | uint32_t{m} << 24;
    c->plane_database(plane_colour)->pb_put(v, h, 1, &value);
  }
  BrushVariantRecord kept_brush_;
};

TEST_F(AutoStrokeist, TheProbeReadsUpAndAcrossAndStopsAtThePicturesEdges) {
  const ShortRect all{0, 0, 40, 60};
  set_mask(30, 10, 100);  // 10 above the point at row 20 of column 30
  int32_t up = 0, across = 0;
  EXPECT_TRUE(probe_mask_gradient(c, all, 0.5, 0.5, 10, &up, &across));
  EXPECT_EQ(up, 100);
  EXPECT_EQ(across, 0);
  EXPECT_FALSE(probe_mask_gradient(c, all, 0.5, 0.5, 9, &up, &across)) << "a flat reach turns no dab";
  set_mask(59, 0, 40);
  EXPECT_TRUE(probe_mask_gradient(c, all, 0.95, 0.0, 20, &up, &across)) << "across clamps to the last column";
  EXPECT_EQ(up, 0) << "nothing above the top row";
  EXPECT_EQ(across, -40);
}

TEST_F(AutoStrokeist, TheDiscSmoothingSpreadsTheMaskByteAndKeepsTheColour) {
  for (int16_t v = 0; v < 40; ++v)
    for (int16_t h = 0; h < 30; ++h) set_mask(h, v, 255);
  ASSERT_TRUE(blur_mask_byte_disc(c, ShortRect{0, 0, 40, 60}));
  EXPECT_EQ(at(c, 5, 20) >> 24, 255u) << "far inside stays";
  EXPECT_EQ(at(c, 55, 20) >> 24, 0u);
  const uint32_t edge = at(c, 29, 20) >> 24;
  EXPECT_GT(edge, 128u);
  EXPECT_LT(edge, 255u);
  EXPECT_LT(at(c, 31, 20) >> 24, 128u);
  EXPECT_EQ(at(c, 29, 20) & 0x00FFFFFFu, 0x00FFFFFFu);
}

TEST_F(AutoStrokeist, ARunPaintsDabsOverTheAreaUnderOneUndoStepAndKeepsTheMask) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, counting_dab);
  set_mask(3, 3, 77);
  run_auto_strokeist();
  EXPECT_TRUE(dabs().empty()) << "no clone source: nothing";
  EXPECT_EQ(newest_undo_record(c), nullptr);
  clone_source = c;
  current_brush_variant.wet = 1;
  tbxtest_push_answer(1);  // the message about the brush
  run_auto_strokeist();
  EXPECT_TRUE(dabs().empty()) << "a watercolour brush cannot paint it";
  current_brush_variant.wet = 0;
  run_auto_strokeist();
  ASSERT_FALSE(dabs().empty());
  for (const Dab& d : dabs()) {
    EXPECT_GE(d.at.h, 0);
    EXPECT_LT(d.at.h, 60 << 16);
    EXPECT_LT(d.at.v, 40 << 16);
    EXPECT_EQ(d.angle, 0) << "uniform luminance turns no dab";
  }
  EXPECT_EQ(at(c, 3, 3) >> 24, 77u) << "the mask bytes come back";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kAutoStrokeistOpcode);
  EXPECT_EQ(recorded_words(kAutoStrokeistOpcode).size(), 3u) << "a run that stopped before painting is recorded too";
}

// The engine's dabs land in the run's own step: the mask bytes come back from the run's copy, and
// one Undo named after the run takes the dabs back and leaves no other step; a stop while the
// dabs are laid takes the whole run back.
TEST_F(AutoStrokeist, TheEnginesDabsLandInTheRunsOneUndoStep) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, engine_dab);
  clone_source = c;
  for (int16_t v = 0; v < 40; ++v)
    for (int16_t h = 0; h < 60; ++h) set_mask(h, v, 77);
  const auto canvas_pixels = [&] {
    std::vector<uint32_t> all(60 * 40);
    for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 60, &all[y * 60]);
    return all;
  };
  const std::vector<uint32_t> before = canvas_pixels();
  for (const bool stop : {false, true}) {
    dabs().clear();
    stop_at_fifth_dab() = stop;
    run_auto_strokeist();
    stop_at_fifth_dab() = false;
    EXPECT_EQ(stroke_undo_open, 0) << "the step is closed with the run";
    if (stop) {
      EXPECT_EQ(dabs().size(), 5u);
      EXPECT_EQ(canvas_pixels(), before) << "a stop takes the dabs and the mask bytes back";
      EXPECT_EQ(newest_undo_record(c), nullptr) << "and leaves no step of the run";
      continue;
    }
    ASSERT_GT(dabs().size(), 5u);
    const Dab& first = dabs().front();
    EXPECT_EQ(at(c, static_cast<int16_t>(first.at.h >> 16), static_cast<int16_t>(first.at.v >> 16)), 77u << 24)
        << "the dab is laid and its mask byte put back";
    bool masks_kept = true;
    for (const uint32_t p : canvas_pixels()) masks_kept = masks_kept && (p >> 24) == 77u;
    EXPECT_TRUE(masks_kept) << "the mask bytes come back from the run's own copy";
    ASSERT_NE(newest_undo_record(c), nullptr);
    EXPECT_EQ(newest_undo_record(c)->operation, kAutoStrokeistOpcode);
    undo_last_operation(true);
    EXPECT_EQ(canvas_pixels(), before) << "one Undo takes the whole run back";
    EXPECT_EQ(newest_undo_record(c), nullptr) << "and leaves no second step of the run behind";
  }
}

// The tile engine cannot serve a tile, either the canvas's second one from the start of the run
// or, from the third dab on, one that the dab reads (as the engine reads its brush and source):
// either way the run is taken back whole, mask bytes and dabs alike, with the memory message and
// no record.
class AutoStrokeistWithoutTiles : public AutoStrokeist {
 protected:
  AutoStrokeistWithoutTiles() : AutoStrokeist(400) {}
  void TearDown() override {
    exhausted().release();
    if (scratch()) scratch()->dispose_database();
    scratch() = nullptr;
    AutoStrokeist::TearDown();
  }
  static riptest::ExhaustedTiles& exhausted() {
    static riptest::ExhaustedTiles tiles;
    return tiles;
  }
  static IPictureDatabase*& scratch() {
    static IPictureDatabase* db = nullptr;
    return db;
  }
  // Each dab marks its pixel black; the third also reads the scratch plane's second tile.
  static void marking_dab(DabPosition at, Rect* out, int32_t size, int32_t angle, int32_t opacity, int32_t reserved,
                          int32_t r1, int32_t r2, int32_t r3, bool absolute, StructuredCloneParams& clone) {
    counting_dab(at, out, size, angle, opacity, reserved, r1, r2, r3, absolute, clone);
    const uint32_t black = 0;
    current_canvas->plane_database(plane_colour)
        ->pb_put(static_cast<int16_t>(at.v >> 16), static_cast<int16_t>(at.h >> 16), 1, &black);
    if (dabs().size() == 3 && scratch()) (void)scratch()->GetPixel(20, 300);
  }
};

TEST_F(AutoStrokeistWithoutTiles, ARunThatCannotHoldItsRowsIsTakenBackWhole) {
  testkit::ScopedOverride dab(paint_faults().dab_of_paint, marking_dab);
  clone_source = c;
  set_mask(3, 3, 77);
  set_mask(300, 30, 99);  // the second tile is not one colour
  std::vector<uint32_t> before(400 * 40);
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 400, &before[y * 400]);
  for (const bool from_start : {true, false}) {
    dabs().clear();
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    if (from_start) {
      ASSERT_TRUE(exhausted().unreadable_beside(c->plane_database(plane_colour)));
    } else {
      scratch() = IRIP::CreatePictureDatabase(400, 40, 0, tdt_pixel32, 0.0, 0.0);
      ASSERT_NE(scratch(), nullptr);
      const uint32_t odd = 0x00123456;
      scratch()->pb_put(20, 300, 1, &odd);
      ASSERT_TRUE(exhausted().unreadable_beside(scratch()));
    }
    run_auto_strokeist();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11}) << from_start;
    EXPECT_EQ(dabs().size(), from_start ? 0u : 3u) << "the run stops where it lost rows";
    EXPECT_EQ(newest_undo_record(c), nullptr) << from_start;
    EXPECT_TRUE(recorded_words(kAutoStrokeistOpcode).empty()) << from_start;
    EXPECT_EQ(user_abort_requested, 0);
    exhausted().release();
    std::vector<uint32_t> after(400 * 40);
    for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 400, &after[y * 400]);
    EXPECT_EQ(after, before) << from_start;
  }
}

// A copy-mode auto-painting run puts the clone source into the canvas under one step: a canvas
// tile the engine cannot read back takes the copy back whole, with the memory message.
TEST_F(AutoStrokeistWithoutTiles, ACopyRunThatCannotHoldItsRowsIsTakenBack) {
  AutoPaintingSettings& s = auto_painting_settings();
  const uint8_t kept_copy = s.copy_source;
  s.copy_source = 1;
  canvas* source = create_canvas(40, 400, "/tmp/auto-painting-source.rif", 0x00204060, false);
  ASSERT_NE(source, nullptr);
  clone_source = source;
  set_mask(300, 30, 99);  // the second tile is not one colour
  std::vector<uint32_t> before(400 * 40);
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 400, &before[y * 400]);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  ASSERT_TRUE(exhausted().unreadable_beside(c->plane_database(plane_colour)));
  play_auto_painting();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  exhausted().release();
  std::vector<uint32_t> after(400 * 40);
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 400, &after[y * 400]);
  EXPECT_EQ(after, before);
  clone_source = nullptr;
  release_cruiser(source);
  s.copy_source = kept_copy;
}

}  // namespace
