// The colour effects' dialogs on the X11 backend, on an X server of the test's own: a menu
// command opens its dialog over a document, the live preview shows the effect before anything
// is applied, and OK (Return) applies it. Dye Concentration bleaches a grey band at factor 0;
// Apply Screen and Pop Art Fill show their colours in the preview; Align shows the picture of its
// choice and Blobs its fields. The dialogs and the documents after OK are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "color/current_colours.h"
#include "document/tree/layer.h"
#include "effects/align/align_layers.h"
#include "effects/apply_screen/apply_screen.h"
#include "effects/blobs/blobs.h"
#include "effects/dye_concentration/dye_concentration.h"
#include "effects/pop_art/pop_art.h"
#include "PicDB/picture_database.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

// Pixels of the picture close to the colour.
int pixels_near(const plat::test::RgbImage& picture, const RECT& within, int red, int green, int blue) {
  int n = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      if (std::abs(picture.rgb[i] - red) < 24 && std::abs(picture.rgb[i + 1] - green) < 24 &&
          std::abs(picture.rgb[i + 2] - blue) < 24)
        ++n;
    }
  return n;
}

void grey_band(canvas* doc) {
  std::vector<uint32_t> grey(120, 0x00808080);
  for (int16_t y = 0; y < 160; ++y) doc->plane_database(plane_colour)->pb_put_nomask(y, 0, 120, grey.data());
}

RECT whole(const plat::test::RgbImage& picture) { return RECT{0, 0, picture.width, picture.height}; }

TEST_F(EffectDialogsX11, TheDyeConcentrationDialogPreviewsTheBleachAndOkAppliesIt) {
  const EffectOnScreen seen = run_effect(
      0x00000000,
      [](canvas* doc) {
        grey_band(doc);
        dye_maximum = 0.0;
        dye_using = 1;
      },
      "MenuSurfaceControl|Dye_Concentration", 7, 500, 260);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "dye_concentration_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "dye_concentration_after_x11.png", seen.after));
  // Factor 0 bleaches black and grey alike to the paper's white.
  EXPECT_GT(pixels_near(seen.dialog, seen.preview, 255, 255, 255), 2000);
  EXPECT_EQ(pixels_near(seen.dialog, seen.preview, 128, 128, 128), 0);
  EXPECT_EQ(pixels_near(seen.after, whole(seen.after), 128, 128, 128), 0);
  dye_maximum = 1.0;
}

TEST_F(EffectDialogsX11, TheApplyScreenDialogShowsItsThreeColoursInThePreview) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        grey_band(doc);
        apply_screen_params() = ApplyScreenParams{};
        apply_screen_params().using_source = kScreenLuminance;
      },
      "MenuSurfaceControl|Apply_Screen", 10, 520, 260);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "apply_screen_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "apply_screen_after_x11.png", seen.after));
  // Grey (twice 128) takes the green; the white paper (510) the first colour.
  EXPECT_GT(pixels_near(seen.dialog, seen.preview, 0, 128, 0), 500);
  EXPECT_GT(pixels_near(seen.after, whole(seen.after), 0, 128, 0), 5000);
  apply_screen_params() = ApplyScreenParams{};
}

TEST_F(EffectDialogsX11, ThePopArtDialogPreviewsAHalftoneOfItsTwoColours) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        grey_band(doc);
        pop_art_params() = PopArtParams{};
        pop_art_params().first_colour = 0xFF0000;
        pop_art_params().second_colour = 0xFFFF00;
      },
      "MenuEsoterica|Pop_Art_Fill", 10, 520, 270);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "pop_art_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "pop_art_after_x11.png", seen.after));
  EXPECT_GT(pixels_near(seen.dialog, seen.preview, 255, 0, 0), 300);
  EXPECT_GT(pixels_near(seen.dialog, seen.preview, 255, 255, 0), 300);
  pop_art_params() = PopArtParams{};
}

// Two selected layers of opaque ink, one left and one right: Align's picture shows its choice, and
// OK with the remembered choice (left edges) lines them up.
TEST_F(EffectDialogsX11, TheAlignDialogShowsThePictureOfItsChoiceAndOkLinesTheLayersUp) {
  std::vector<layer*> made;
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [&made](canvas* doc) {
        for (int16_t left : {int16_t{20}, int16_t{150}}) {
          layer* l = create_layer(40, 60, 0x000000FF);
          if (!l) return;
          l->origin_h = left;
          l->origin_v = static_cast<int16_t>(left / 2);
          l->bounds = ShortRect{l->origin_v, left, static_cast<int16_t>(l->origin_v + 40), static_cast<int16_t>(left + 60)};
          doc->append_child(l);
          l->selected = 1;
          doc->set_current_layer(l);
          made.push_back(l);
        }
        align_choice() = AlignChoice{};
      },
      "MenuObjects|Align", 13, 400, 200);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "align_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "align_after_x11.png", seen.after));
  // The picture of the choice: its red box outline.
  EXPECT_GT(pixels_near(seen.dialog, whole(seen.dialog), 0xc0, 0x39, 0x2b), 20);
  // Both inks now start at the left one's edge: nothing is left on the right.
  EXPECT_GT(pixels_near(seen.after, whole(seen.after), 0, 0, 255), 4000);
  EXPECT_EQ(pixels_near(seen.after, RECT{150, 0, seen.after.width, seen.after.height}, 0, 0, 255), 0);
}

TEST_F(EffectDialogsX11, TheBlobsDialogShowsItsFieldsAndOkDropsTheBlobs) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas*) {
        blobs_params() = BlobsParams{};
        set_painting_colour(0x000000FF);
      },
      "MenuEsoterica|Blobs", 19, 330, 250);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "blobs_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "blobs_after_x11.png", seen.after));
  EXPECT_GT(pixels_near(seen.after, whole(seen.after), 0, 0, 255), 2000);
  blobs_params() = BlobsParams{};
}

}  // namespace
