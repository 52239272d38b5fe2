// Make Mosaic on the X11 backend, on an X server of the test's own: the dialog opens beside a
// document that already has a stroke of tiles, shows its sliders, mode buttons, grout swatch and
// tile count, and Return (Done) closes it with the tiles on the document. The tesselation dialog
// opens with its point count and pop-ups; Done without points leaves the canvas in the grout colour. Both are written as
// PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>

#include "app/values/random_numbers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "color/current_colours.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/tesselation/make_tesselation.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "png_image.h"

#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

// Pixels of the picture close to the colour.
int pixels_of(const plat::test::RgbImage& picture, uint32_t rgb) {
  int n = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
    if (std::abs(r - static_cast<int>(rgb >> 16 & 0xFF)) < 8 && std::abs(g - static_cast<int>(rgb >> 8 & 0xFF)) < 8 &&
        std::abs(b - static_cast<int>(rgb & 0xFF)) < 8)
      ++n;
  }
  return n;
}

TEST_F(EffectDialogsX11, TheMosaicDialogOpensBesideTheTilesAndDoneKeepsThem) {
  const EffectOnScreen seen = run_effect(
      0x00E0D8C8,
      [](canvas* doc) {
        current_canvas = doc;
        doc->paper_colour = 0xFF302820;
        ensure_mosaic_coverage_plane(doc);
        fill_canvas_with_grout(doc, true);
        set_painting_colour(0x00E0A030);
        alloc_tile_render_buffers(doc);
        begin_tile_stroke(LongPoint{20 << 16, 80 << 16}, true);
        add_tile_stroke_point(doc, LongPoint{120 << 16, 40 << 16}, 0x10000);
        add_tile_stroke_point(doc, LongPoint{220 << 16, 110 << 16}, 0x10000);
        end_tile_stroke(doc);
        free_tile_render_buffers();
      },
      "MenuCanvas|Make_Mosaic", 16, 400, 260, XK_Return, e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "mosaic_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "mosaic_after_x11.png", seen.after));
  EXPECT_GT(pixels_of(seen.dialog, 0x302820), 200) << "the grout swatch";
  EXPECT_GT(pixels_of(seen.after, 0x302820), 10000) << "the grout between and around the tiles";
  EXPECT_GT(pixels_of(seen.after, 0xE0A030), 1000) << "the tiles in the painting colour";
}

TEST_F(EffectDialogsX11, TheTesselationDialogShowsItsCountAndPopUpsAndDoneFillsTheGrout) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF, [](canvas* doc) { doc->paper_colour = 0xFF506070; }, "MenuCanvas|Make_Tesselation", 6, 300, 160);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "tesselation_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "tesselation_after_x11.png", seen.after));
  EXPECT_GT(pixels_of(seen.after, 0x506070), 20000) << "without points the canvas is all grout";
}

TEST_F(EffectDialogsX11, TesselationCellsAreTilesTheMosaicDialogThenEdits) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        current_canvas = doc;
        doc->paper_colour = 0xFF302820;
        set_painting_colour(0x0060B0E0);
        // The points are drawn at random, and the generator is seeded from the clock: a seed of
        // its own gives the run the same cells, and so the same share of grout, every time.
        g_random_state = kRandomSeedWhenNoTicks;
        g_random_seeded = 1;
        begin_tesselation(doc->width, doc->height);
        perform_tesselation_action(kSpacedPoints);
        convert_tesselation(doc);
      },
      "MenuCanvas|Make_Mosaic", 16, 400, 260, XK_Return, e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "tesselation_tiles_x11.png", seen.after));
  EXPECT_GT(pixels_of(seen.after, 0x60B0E0), 15000) << "the cells";
  EXPECT_GT(pixels_of(seen.after, 0x302820), 2000) << "the grout between them";
}

}  // namespace
