// Match Palette and the statistics transfer under it: pixels to studio-range YCbCr and back,
// the measured statistics, a flat area taking the new mean, the render between two documents
// with its undo, and the dialog through its row with a second document as the source.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"

#include <vector>

#include "app/dialogs/effect_preview.h"
#include "color/adjust/match_palette.h"
#include "command_rows.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/statistics/colour_statistics_transfer.h"
#include "windows/document_lifecycle.h"

namespace {

// Moves the colours of one document toward the mean and spread of another, working in YCbCr, and
// checks the outcome by measuring or reading pixels. The fixture's canvas c is the target, and
// source_document opens the second document and then makes c current again. Tests call
// match_palette_render directly, or go through the menu row, which reads the shared settings.
// Conversion to YCbCr and back can lose a level, so flat results are compared with a round-tripped
// colour and not with the plain one.
TEST(StudioYCbCr, TheEndsAndRedGoThereAndBack) {
  struct Case {
    uint32_t pixel, ycbcr, back;
  } cases[] = {
      {0xFFFFFFFF, 0xFFEB8080, 0xFFFFFFFF},
      {0x12000000, 0x12108080, 0x12000000},
      {0x00FF0000, 0x00515BF0, 0x00FE0001},
  };
  // White maps to luma 0xEB (235) and black to 0x10 (16), with both chroma values at 0x80. The top
  // byte passes through both ways, as 0x12 shows. Red returns as 0xFE0001, one level off in red
  // and in blue.
  for (const Case& k : cases) {
    EXPECT_EQ(rgb_to_ycbcr(k.pixel), k.ycbcr) << std::hex << k.pixel;
    EXPECT_EQ(ycbcr_to_rgb(k.ycbcr), k.back) << std::hex << k.pixel;
  }
}

class MatchPalette : public effectstest::DocumentWindowTest {
 protected:
  MatchPalette() : DocumentWindowTest(20, 40, 0x00404040) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The settings are shared by the whole program and the dialog test overwrites them, so they
    // are saved here and put back in TearDown.
    kept_ = match_palette_settings();
    // The target: dark greys in two bands.
    paint(c, ShortRect{0, 0, 20, 20}, 0x00303030);
    paint(c, ShortRect{0, 20, 20, 40}, 0x00505050);
  }
  void TearDown() override {
    match_palette_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  // Opens a 10 by 10 document with a left and a right half and returns it, or null if it could not
  // be created. It uses EXPECT because gtest's ASSERT macros need a function returning void;
  // callers therefore assert on the result before using it.
  canvas* source_document(uint32_t left, uint32_t right) {
    canvas* s = create_canvas(10, 10, "/tmp/match-palette-source.rif", 0x00FFFFFF, false);
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    EXPECT_TRUE(open_document_window(s, false, ""));
    paint(s, ShortRect{0, 0, 10, 5}, left);
    paint(s, ShortRect{0, 5, 10, 10}, right);
    // Rendering and the menu row are meant to work on c, so it is made current again after the
    // other window was opened.
    make_canvas_current(c);
    return s;
  }
  MatchPaletteSettings kept_;
};

TEST_F(MatchPalette, FullWeightsGiveTheTargetTheSourcesMeansAndSpreads) {
  canvas* s = source_document(0x00A0A0A0, 0x00E0E0E0);
  ASSERT_NE(s, nullptr);
  // Calling the render directly bypasses the command, so the test saves the pixels itself. The
  // undo at the end depends on this step.
  checkpoint_canvas_pixels(c, ShortRect{0, 0, 20, 40}, kMatchPaletteUndoKind);
  // The last argument is the amount. The source has mean 0xC0 and spread 32, the target mean 0x40
  // and spread 16, so 0x30 should become about (48 - 64) * 2 + 192 = 160, which is 0xA0.
  match_palette_render(s, c, ShortRect{0, 0, 20, 40}, false, false, false, 1, 0, 1, 0, 1);
  const ChannelStatistics after = picture_statistics(c, ShortRect{0, 0, 20, 40}, nullptr);
  const ChannelStatistics wanted = picture_statistics(s, ShortRect{0, 0, 10, 10}, nullptr);
  EXPECT_NEAR(after.y_mean, wanted.y_mean, 1.0);
  EXPECT_NEAR(after.y_deviation, wanted.y_deviation, 1.0);
  EXPECT_GT(at(c, 30, 5) & 0xFF, at(c, 5, 5) & 0xFF) << "the bands keep their order";
  undo_last_operation(false);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, 0x00303030u);
}

TEST_F(MatchPalette, AFlatAreaTakesTheNewMeanAndAmountZeroOnlyRoundTrips) {
  paint(c, ShortRect{0, 0, 20, 40}, 0x00303030);
  canvas* s = source_document(0x00C0C0C0, 0x00C0C0C0);
  ASSERT_NE(s, nullptr);
  // With amount 0 the pixels still pass through YCbCr, so the expected value is the round trip of
  // 0x30. A flat area has deviation 0, which gives no spread to scale by; it must still reach the
  // source's mean in the render after this.
  match_palette_render(s, c, ShortRect{0, 0, 20, 40}, false, false, false, 1, 0, 1, 0, 0);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, ycbcr_to_rgb(rgb_to_ycbcr(0x00303030)) & 0x00FFFFFFu);
  match_palette_render(s, c, ShortRect{0, 0, 20, 40}, false, false, false, 1, 0, 1, 0, 1);
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, ycbcr_to_rgb(rgb_to_ycbcr(0x00C0C0C0)) & 0x00FFFFFFu);
}

// The preview shows only part of the area, but the whole area's statistics decide how each of
// its pixels moves: what the preview shows is what OK leaves there.
TEST_F(MatchPalette, ThePreviewShowsWhatTheRenderLeaves) {
  // The bands are uneven, 10 columns against 30, so the mean of the whole area is 0x48. Statistics
  // taken from the small preview part alone could differ from that and shift its pixels.
  paint(c, ShortRect{0, 0, 20, 10}, 0x00303030);
  paint(c, ShortRect{0, 10, 20, 40}, 0x00505050);
  canvas* s = source_document(0x00A0A0A0, 0x00E0E0E0);
  ASSERT_NE(s, nullptr);
  TbxDialogPtr dialog = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                                         reinterpret_cast<const unsigned char*>("\x01M"), false, 0, nullptr, 0,
                                         kTbxInFront, 0);
  ASSERT_NE(dialog, nullptr);
  tbx_show_window(dialog);
  const ShortRect area{0, 0, 20, 40};
  constexpr ShortRect kPreview{10, 10, 20, 20};
  ASSERT_TRUE(begin_effect_preview(dialog, c, &area, &kPreview, 0, 0, 0));
  picture* shown = nullptr;
  ShortRect visible{};
  preview_source_rect(&shown, &visible, false);
  ASSERT_EQ(shown, c);
  // The visible part is passed with the preview flag set, which is what sets this call apart from
  // the final render. It must run before that render changes the pixels of c.
  match_palette_render(s, c, visible, false, true, false, 1, 0, 1, 0, 1);
  std::vector<uint32_t> previewed;
  // kPreview is in dialog coordinates and visible in canvas coordinates. Both loops go row by row,
  // so equal indexes in the two lists mean the same pixel.
  for (int16_t v = kPreview.top; v < kPreview.bottom; ++v)
    for (int16_t h = kPreview.left; h < kPreview.right; ++h) {
      uint32_t pixel = 0;
      ASSERT_TRUE(get_preview_pixel(ShortPoint{v, h}, &pixel));
      previewed.push_back(pixel);
    }
  // The preview belongs to the dialog, so it ends before the dialog is freed, and after its pixels
  // have been read.
  end_effect_preview();
  tbx_free_dialog(dialog);
  match_palette_render(s, c, area, false, false, false, 1, 0, 1, 0, 1);
  std::vector<uint32_t> applied;
  for (int16_t y = visible.top; y < visible.bottom; ++y)
    for (int16_t x = visible.left; x < visible.right; ++x) applied.push_back(at(c, x, y));
  EXPECT_EQ(effectstest::differing_colours(previewed, applied, 10), 0);
}

TEST_F(MatchPalette, TheRowShowsTheDialogCancelKeepsAndOkMatchesTheChosenDocument) {
  canvas* s = source_document(0x00C0C0C0, 0x00C0C0C0);
  ASSERT_NE(s, nullptr);
  match_palette_settings() = MatchPaletteSettings{1, 0, 1, 0, 1, 2};  // the second listed window
  testkit::DialogAnswer answer(desktop_, 11);
  answer.clicks({2});
  testkit::run_command_row("MenuTonalControl|Match_Palette");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFFu, 0x00303030u) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuTonalControl|Match_Palette");
  EXPECT_TRUE(answer.seen());
  // The pixel started at 0x30 and the source is flat 0xC0, so passing 0x80 needs the second window
  // to be the one used.
  EXPECT_GT(at(c, 5, 5) & 0xFF, 0x80u) << "lightened toward the source";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kMatchPaletteUndoKind);
}

}  // namespace
