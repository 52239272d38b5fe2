// The gradient mover on the X11 backend, on an X server of the test's own: the menu command
// opens the two-library dialog over a document with the program's gradient library on the
// left, and Return ends it. The dialog is written as a PNG file for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>

#include "document/tree/canvas.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

TEST_F(EffectDialogsX11, TheGradientMoverShowsTheGradientLibraryBesideAClosedSide) {
  const EffectOnScreen seen =
      run_effect(0x00FFFFFF, [](canvas*) {}, "MenuGradientsPal|Gradient_Mover", 15, 560, 392, XK_Return,
                 e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "gradient_mover_x11.png", seen.dialog));
  // The left grid shows the library's cells: grey cells with their black frames.
  int grey = 0;
  for (size_t i = 0; i + 2 < seen.dialog.rgb.size(); i += 3)
    if (seen.dialog.rgb[i] == 0xC0 && seen.dialog.rgb[i + 1] == 0xC0 && seen.dialog.rgb[i + 2] == 0xC0) ++grey;
  EXPECT_GT(grey, 200);
}

}  // namespace
