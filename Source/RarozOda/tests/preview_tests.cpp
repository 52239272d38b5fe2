// The stroke previews' checkerboard and the brush creator's main preview: where the stroke and
// the dab strip go, and which brush changes are worth a new rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "RarozOda/StrokePreview.h"
#include "brush_save_pnt.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "RarozOda/views/preview_buttons.h"
#include "brush_parameters.h"
#include "paint/brush_host.h"
#include "palettes/small_pixmap.h"
#include "TbxBitMap.h"
#include "tbx_port.h"

namespace {

TEST(StrokePreviews, TheCheckerboardLiesUnderTheStrokeAndAMissingStrokeCountsNoPoints) {
  StrokePreview preview(23, 12, 72.0, -1);
  EXPECT_FALSE(preview.SetStroke(9999, -1, true, 1, 1));
  EXPECT_EQ(preview.GetStrokePointCount(), 0);
  preview.SetBackground(0x00E6E6E6, 0x00CCCCCC, 11);
  preview.Draw();
  const uint32_t* pixels = small_pixmap_pixels(preview.Picture());
  ASSERT_NE(pixels, nullptr);
  std::vector<uint32_t> first_row(pixels, pixels + 23);
  std::vector<uint32_t> expected(10, 0x00E6E6E6);
  expected.insert(expected.end(), 11, 0x00CCCCCC);
  expected.insert(expected.end(), 2, 0x00E6E6E6);
  EXPECT_EQ(first_row, expected);
  // Row 10 starts the second row of squares: the colours change places.
  EXPECT_EQ(pixels[10 * 23], 0x00CCCCCCu);
  EXPECT_EQ(pixels[10 * 23 + 10], 0x00E6E6E6u);
}

// The smallest red the preview's stroke leaves: paint of red 0x80 laid on white never goes below
// 0x80 unless the dabs vary the paint's colour.
int32_t least_red_of_preview_stroke(float value_variability) {
  init_brush_engine();
  const BrushVariantRecord saved = current_brush_variant;
  const uint32_t saved_colour = brush_host_globals.painting_colour[0];
  current_brush_variant = default_brush_record();
  current_brush_variant.radius = 3.0f;
  current_brush_variant.v_jitter = value_variability;
  brush_host_globals.painting_colour[0] = 0x00804020;
  // A straight stroke of 40 samples at full pressure, as a stroke resource.
  const int16_t file = tbxtest::open_new_resource_file(tbxtest::test_folder("preview-"), "Strokes.rsr", 3);
  EXPECT_NE(file, -1);
  std::vector<uint8_t> bytes(2 + 40 * sizeof(BrushSavePnt));
  const uint16_t count = 40;
  std::memcpy(bytes.data(), &count, 2);
  for (int32_t i = 0; i < count; ++i) {
    BrushSavePnt p{};
    p.h = i * 4 << 16;
    p.pressure = 0x10000;
    std::memcpy(bytes.data() + 2 + i * sizeof p, &p, sizeof p);
  }
  TbxHandle stroke = nullptr;
  tbx_ptr_to_handle(bytes.data(), &stroke, static_cast<int32_t>(bytes.size()));
  tbx_select_resource_file(file);
  tbx_add_resource_to_file(stroke, kStrokeResourceType, 1, nullptr);

  StrokePreview preview(151, 24, 72.0, -1);
  preview.SetBackground(0x00FFFFFF, 0x00FFFFFF, 11);
  EXPECT_TRUE(preview.SetStroke(1, file, true, 1, 1));
  preview.SetStep(1);
  preview.Draw();
  const uint32_t* pixels = small_pixmap_pixels(preview.Picture());
  int32_t least = 255;
  for (int32_t i = 0; pixels && i < 151 * 24; ++i) least = std::min<int32_t>(least, (pixels[i] >> 16) & 0xFF);
  tbx_close_resource_file(file);
  current_brush_variant = saved;
  brush_host_globals.painting_colour[0] = saved_colour;
  return least;
}

TEST(StrokePreviews, TheDabsVaryTheirColourAsTheBrushPaintsThem) {
  const int32_t plain = least_red_of_preview_stroke(0.0f);
  EXPECT_LT(plain, 0xC0);  // the stroke was painted
  EXPECT_GE(plain, 0x80);
  EXPECT_LT(least_red_of_preview_stroke(0.5f), 0x80);
}

class MainPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = current_brush_variant;
    current_brush_variant = default_brush_record();
  }
  void TearDown() override { current_brush_variant = saved; }
  BrushVariantRecord saved{};
};

TEST_F(MainPreview, TheStrokeSitsRightOfTheDabStripAndOnlyAChangeItShowsRendersAgain) {
  BLMainPreview preview(ShortRect{485, 10, 575, 369});
  const ShortRect stroke = preview.GetPreviewRect(), strip = preview.DabStripRect();
  EXPECT_EQ((std::vector<int>{stroke.top, stroke.left, stroke.bottom, stroke.right}), (std::vector<int>{486, 91, 574, 368}));
  EXPECT_EQ((std::vector<int>{strip.top, strip.left, strip.bottom, strip.right}), (std::vector<int>{486, 11, 574, 91}));

  preview.visibility = BLView::kOn;
  current_brush_variant.radius = 30.0f;
  preview.lastRendered = current_brush_variant;
  preview.lastRendered.radius = 20.0f;
  // Both beyond the preview's size limit: the size is no change.
  preview.RequestPreview();
  EXPECT_FALSE(preview.IsQueued());
  EXPECT_EQ(preview.lastRendered.radius, 30.0f);
  // Below the limit it is one.
  current_brush_variant.radius = 8.0f;
  preview.RequestPreview();
  EXPECT_TRUE(preview.IsQueued());
}

TEST_F(MainPreview, AHiddenPreviewWaitsAndAnEqualBrushAsksNothing) {
  BLMainPreview preview(ShortRect{0, 0, 90, 359});
  preview.lastRendered = current_brush_variant;
  preview.visibility = BLView::kOn;
  preview.RequestPreview();
  EXPECT_FALSE(preview.IsQueued());
  current_brush_variant.opacity = current_brush_variant.opacity > 0.5f ? 0.25f : 0.75f;
  preview.visibility = BLView::kOffByRequest;
  preview.RequestPreview();
  EXPECT_FALSE(preview.IsQueued());
  EXPECT_EQ(preview.pending, 1);
}

// A button drawn after a view that left a colour in the port (the amount slider's blue track comes
// before the randomizer's grid) still frames itself in black, as every other button of the grid.
TEST(PreviewButtons, TheFrameIsBlackWhateverColourTheViewsBeforeItLeftInThePort) {
  constexpr int16_t kSide = 40;
  std::vector<uint32_t> pixels(kSide * kSide, 0x00FFFFFF);
  TbxPixMapHandle map = tbx_new_pixmap();
  ASSERT_NE(map, nullptr);
  (*map)->baseAddr = pixels.data();
  (*map)->rowBytes = kTbxPixMapFlag | (kSide * 4);
  (*map)->bounds = ShortRect{0, 0, kSide, kSide};
  TbxCGrafPort port;
  tbx_open_offscreen_port(&port, map);

  BLPreviewButton button(ShortRect{5, 5, 30, 35});
  button.Attached();
  button.RenderPreview();
  ASSERT_EQ(button.rendered, 1);
  const RgbColor16 blue{0x3333, 0x9999, 0xFFFF};
  tbx_set_fore_color(&blue);
  button.DrawContent();
  // The frame's top edge and its left edge, clear of the picture inside.
  EXPECT_EQ(pixels[5 * kSide + 20] & 0x00FFFFFF, 0u);
  EXPECT_EQ(pixels[17 * kSide + 5] & 0x00FFFFFF, 0u);
  tbx_close_port(&port);
  tbx_free_pixmap(map);
}

}  // namespace
