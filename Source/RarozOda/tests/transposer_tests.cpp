// The transposer page: its column of frames follows the page's height, each frame blends the
// start variant into the end variant one step further, and its category icons fade with it.
#include <gtest/gtest.h>

#include <cstring>

#include "RarozOda/views/BLTransposer.h"
#include "brush_parameters.h"
#include "paint/brush_host.h"

namespace {

class TransposerPage : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = current_brush_variant;
    current_brush_variant = default_brush_record();
    current_brush_variant.radius = 12.0f;
  }
  void TearDown() override { current_brush_variant = saved; }
  BrushVariantRecord saved{};
};

}  // namespace

TEST_F(TransposerPage, FramesFollowTheHeightAndFadeTheirIconsStepByStep) {
  BLWindow root(nullptr);
  auto* page = new BLTransposer(ShortRect{0, 0, 300, 300});
  root.AddChild(page);
  ASSERT_EQ(page->frames.size(), 4u);  // (300 - 79) / 49
  const int16_t tops[] = {39, 88, 137, 186};
  const int16_t start_fades[] = {0, 10, 20, 30};
  const int16_t end_fades[] = {100, 90, 80, 70};
  for (size_t i = 0; i < 4; ++i) {
    BLTransposer::Frame* f = page->frames[i];
    ASSERT_NE(f->preview, nullptr);
    EXPECT_EQ(f->preview->frame.top, tops[i]);
    EXPECT_EQ(f->preview->frame.left, 89);
    EXPECT_EQ(f->box->frame.right, 85);
    EXPECT_EQ(f->startIcon->fade, start_fades[i]);
    EXPECT_EQ(f->endIcon->fade, end_fades[i]);
    EXPECT_EQ(f->startIcon->parent, f->box);
  }
  page->ResizeTreeBy(0, -172);  // 128 high: one frame, the start variant
  ASSERT_EQ(page->frames.size(), 1u);
  page->ResizeTreeBy(0, -28);   // 100 high: none
  EXPECT_TRUE(page->frames.empty());
}

TEST_F(TransposerPage, FramesBlendFromTheStartToTheEndVariant) {
  BLWindow root(nullptr);
  auto* page = new BLTransposer(ShortRect{0, 0, 300, 300});
  root.AddChild(page);
  ASSERT_EQ(page->frames.size(), 4u);
  page->startVariant.opacity = 0.3f;
  page->endVariant.opacity = 0.9f;
  page->ResizeBy(0, 0);  // recomputed from the variants held
  EXPECT_FLOAT_EQ(page->frames[0]->preview->variant.opacity, 0.3f);
  EXPECT_FLOAT_EQ(page->frames[1]->preview->variant.opacity, 0.5f);
  EXPECT_FLOAT_EQ(page->frames[3]->preview->variant.opacity, 0.9f);
  // A chosen frame becomes the brush at the artist's size.
  page->frames[2]->preview->variant.radius = 30.0f;
  current_brush_variant.radius = 7.0f;
  page->ListenToMessage(kGridItemChosenMessage, page->frames[2]->preview);
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.7f);
  EXPECT_EQ(current_brush_variant.radius, 7.0f);
}

TEST_F(TransposerPage, TheEndSelectionIsSavedAsSixtyFourByteNames) {
  BLWindow root(nullptr);
  auto* page = new BLTransposer(ShortRect{0, 0, 300, 300});
  root.AddChild(page);
  uint8_t record[240];
  std::memset(record, 0xAB, sizeof record);
  page->SaveEndSelection(record);
  // Without categories in the test's library the names are empty, and the bytes around stay.
  EXPECT_EQ(record[112], page->endCategorySelector->GetCellName(page->endCategorySelector->selected_index)[0]);
  EXPECT_EQ(record[111], 0xAB);
  EXPECT_EQ(record[240 - 1], 0);
  EXPECT_EQ(record[176], page->endVariantSelector->GetCellName(page->endVariantSelector->selected_index)[0]);
}
