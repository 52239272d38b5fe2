// Auto-painting in a style: the direction probe at the edges, the disc smoothing of the mask
// byte, and a run on the canvas with the engine's dabs counted in place of painted (their
// places and angles, the mask bytes put back, one undo step, one record).
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <vector>

#include "brush_variant_record.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/auto_strokeist.h"
#include "paint/brush_host.h"
#include "paint/paint_faults.h"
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

void counting_dab(DabPosition at, Rect* out, int32_t, int32_t angle, int32_t, int32_t, int32_t, int32_t, int32_t, bool,
                  StructuredCloneParams&) {
  dabs().push_back(Dab{at, angle});
  const auto h = static_cast<int16_t>(at.h >> 16), v = static_cast<int16_t>(at.v >> 16);
  *out = Rect{static_cast<int16_t>(v - 2), static_cast<int16_t>(h - 2), static_cast<int16_t>(v + 2),
              static_cast<int16_t>(h + 2)};
}

class AutoStrokeist : public effectstest::DocumentWindowTest {
 protected:
  AutoStrokeist() : DocumentWindowTest(40, 60, 0x00FFFFFF) {}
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

}  // namespace
