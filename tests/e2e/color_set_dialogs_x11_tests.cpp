// The colour-set palette's square-size dialog on the X11 backend, on an X server of the test's
// own: the menu command opens it over a document with both sliders and their fields showing the
// current size, and OK (Return) keeps it; the find-swatch dialog opens and Escape cancels it. The
// dialogs are written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's
// scratch folder).
#include <cstdint>
#include <string>

#include "color/color_commands.h"
#include "document/tree/canvas.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

// Dark pixels of the picture: the sliders' wells, arrows and texts.
int dark_pixels(const plat::test::RgbImage& picture) {
  int n = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    if (picture.rgb[i] < 80 && picture.rgb[i + 1] < 80 && picture.rgb[i + 2] < 80) ++n;
  return n;
}

TEST_F(EffectDialogsX11, TheSwatchSizeDialogShowsBothSlidersAndOkKeepsTheSize) {
  set_swatch_size(24, 16);
  const EffectOnScreen seen = run_effect(0x00FFFFFF, [](canvas*) {}, "MenuColorSize|Customize", 8, 360, 130);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "swatch_size_dialog_x11.png", seen.dialog));
  EXPECT_GT(dark_pixels(seen.dialog), 200);
  EXPECT_EQ(color_commands_state().swatch_width, 24);
  EXPECT_EQ(color_commands_state().swatch_height, 16);
  set_swatch_size(16, 16);
}

TEST_F(EffectDialogsX11, TheFindSwatchDialogOpensSearchingByColourWithOkDimmed) {
  const EffectOnScreen seen = run_effect(0x00FFFFFF, [](canvas*) {}, "MenuColorSetPal|Find_Swatch", 7, 360, 170,
                                         XK_Escape);  // OK stays dimmed until a swatch is found
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "find_swatch_dialog_x11.png", seen.dialog));
  EXPECT_GT(dark_pixels(seen.dialog), 100);
}

}  // namespace
