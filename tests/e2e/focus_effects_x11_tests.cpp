// The effect dialogs on the X11 backend, on an X server of the test's own: a menu command opens
// its dialog over a document, whose live preview shows the effect before anything is applied,
// and OK (Return) applies it to the document on the screen. Motion Blur smears a black stripe
// sideways into grey; Apply Lighting with one light placed lights a spot on mid-grey paper and
// leaves the rest darker. The dialogs and the documents after OK are written as PNG files for
// people to look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "color/current_colours.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/light_library.h"
#include "effects/maze/maze.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

// Pixels of the picture that are neither near white nor near black: the smear's greys.
int grey_pixels(const plat::test::RgbImage& picture, const RECT& within) {
  int n = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (r == g && g == b && r > 0x30 && r < 0xD0) ++n;
    }
  return n;
}

// Pixels of the picture lit well past the paper's mid-grey (a light's spot), and left below it.
std::pair<int, int> lit_and_dark(const plat::test::RgbImage& picture, const RECT& within) {
  int lit = 0, dark = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (r == g && g == b && r > 0x90) ++lit;
      if (r == g && g == b && r < 0x78) ++dark;
    }
  return {lit, dark};
}

TEST_F(EffectDialogsX11, TheMotionBlurDialogPreviewsTheSmearAndOkAppliesIt) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        std::vector<uint32_t> stripe(8, 0);
        for (int16_t y = 20; y < 140; ++y) doc->plane_database(plane_colour)->pb_put_nomask(y, 116, 8, stripe.data());
        motion_blur_settings() = MotionBlurSettings{20.0f, 0.0f, 0.1f};
      },
      "MenuFocus|Motion_Blur", 6, 420, 340);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "motion_blur_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "motion_blur_after_x11.png", seen.after));
  EXPECT_GT(grey_pixels(seen.dialog, seen.preview), 500);
  EXPECT_GT(grey_pixels(seen.after, RECT{0, 0, seen.after.width, seen.after.height}), 1000);
}

// Grey pixels brighter than the paper's 0xA0 or darker than the stripe's 0x40: the sharpened
// edges' overshoot.
int overshoot_pixels(const plat::test::RgbImage& picture, const RECT& within) {
  int n = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (r == g && g == b && ((r > 0xA8 && r < 0xF8) || (r > 0x08 && r < 0x38))) ++n;
    }
  return n;
}

// A dark stripe down the middle of the document.
void paint_stripe(canvas* doc, uint32_t colour) {
  std::vector<uint32_t> stripe(8, colour);
  for (int16_t y = 20; y < 140; ++y)
    doc->plane_database(plane_colour)->pb_put_nomask(y, 116, 8, stripe.data());
}

// Soften with the circular aperture averages the stripe's edges into greys.
TEST_F(EffectDialogsX11, TheSoftenDialogWithTheCircularAperturePreviewsTheBlurAndOkAppliesIt) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        paint_stripe(doc, 0);
        image_processor_settings().aperture_type = 1;
        image_processor_settings().amount = 4.0f;
      },
      "MenuFocus|Soften", 6, 420, 320);
  image_processor_settings() = ImageProcessorSettings{};
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "soften_circular_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "soften_circular_after_x11.png", seen.after));
  EXPECT_GT(grey_pixels(seen.dialog, seen.preview), 500);
  EXPECT_GT(grey_pixels(seen.after, RECT{0, 0, seen.after.width, seen.after.height}), 1000);
}

// Sharpen with the circular aperture pushes both sides of the stripe's edges apart: the paper
// beside it gets lighter than the paper, the stripe's rim darker than the stripe.
TEST_F(EffectDialogsX11, TheSharpenDialogWithTheCircularAperturePreviewsTheEdgesAndOkAppliesThem) {
  const EffectOnScreen seen = run_effect(
      0x00A0A0A0,
      [](canvas* doc) {
        paint_stripe(doc, 0x00404040);
        image_processor_settings().aperture_type = 1;
        image_processor_settings().amount = 4.0f;
      },
      "MenuFocus|Sharpen", 11, 420, 390);
  image_processor_settings() = ImageProcessorSettings{};
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(
      plat::test::write_png(picture_dir() + "sharpen_circular_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "sharpen_circular_after_x11.png", seen.after));
  EXPECT_GT(overshoot_pixels(seen.dialog, seen.preview), 400);
  EXPECT_GT(overshoot_pixels(seen.after, RECT{0, 0, seen.after.width, seen.after.height}), 400);
}

// Depth of Field with a uniform amount blurs the stripe by one kernel everywhere: its edges
// turn grey in the preview and in the document.
TEST_F(EffectDialogsX11, TheDepthOfFieldDialogPreviewsTheBlurAndOkAppliesIt) {
  const DepthOfFieldParams kept = depth_of_field_params();
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        paint_stripe(doc, 0);
        DepthOfFieldParams& p = depth_of_field_params();
        p.using_source = kDepthUniform;
        p.maximum = p.minimum = 5.0;
        p.maximum_fixed = p.minimum_fixed = 5 << 16;
      },
      "MenuFocus|Depth_Of_Field", 7, 540, 230);
  depth_of_field_params() = kept;
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "depth_of_field_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "depth_of_field_after_x11.png", seen.after));
  EXPECT_GT(grey_pixels(seen.dialog, seen.preview), 300);
  EXPECT_GT(grey_pixels(seen.after, RECT{0, 0, seen.after.width, seen.after.height}), 1000);
}

// Pixels of the picture that are pure black or pure white.
std::pair<int, int> black_and_white(const plat::test::RgbImage& picture) {
  int black = 0, white = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
    if (r == 0 && g == 0 && b == 0) ++black;
    if (r == 0xFF && g == 0xFF && b == 0xFF) ++white;
  }
  return {black, white};
}

// Maze on a grey document: OK fills it with black paths between white walls.
TEST_F(EffectDialogsX11, TheMazeDialogOkDrawsAMazeOfBlackPathsAndWhiteWalls) {
  const EffectOnScreen seen = run_effect(0x00808080, [](canvas*) {}, "MenuEsoterica|Maze", 13, 330, 230);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "maze_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "maze_after_x11.png", seen.after));
  const auto [black, white] = black_and_white(seen.after);
  EXPECT_GT(black, 5000);
  EXPECT_GT(white, 5000);
}

// Growth shows its sample figure in the current colour; OK without a drag in the document
// leaves the document as it was.
TEST_F(EffectDialogsX11, TheGrowthDialogShowsItsSampleFigureAndOkWithoutADragChangesNothing) {
  const EffectOnScreen seen = run_effect(0x00FFFFFF, [](canvas*) {}, "MenuEsoterica|Growth", 13, 560, 340, XK_Return,
                                         e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "growth_dialog_x11.png", seen.dialog));
  int drawn = 0;
  for (int y = seen.preview.top; y < seen.preview.bottom && y < seen.dialog.height; ++y)
    for (int x = seen.preview.left; x < seen.preview.right && x < seen.dialog.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * seen.dialog.width + x) * 3;
      if (seen.dialog.rgb[i] < 0x80 && seen.dialog.rgb[i + 1] < 0x80 && seen.dialog.rgb[i + 2] < 0x80) ++drawn;
    }
  EXPECT_GT(drawn, 200);
  EXPECT_EQ(black_and_white(seen.after).first, 0);
}

TEST_F(EffectDialogsX11, TheLightingDialogPreviewsTheLitSpotAndOkAppliesIt) {
  const EffectOnScreen seen = run_effect(
      0x00808080,
      [](canvas*) {
        // Two saved sets in the light library, the first of them (which the dialog loads) a
        // bright white light aimed at the middle from the right, steeply, over a dim ambient.
        LightingSettings& s = lighting_settings();
        const struct {
          const char* name;
          int16_t id;
          float ambient;
          uint32_t colour;
        } sets[] = {{"Spot", 1000, 0.2f, 0x00FFFFFF}, {"Warm", 1001, 0.35f, 0x00FF9040}};
        for (const auto& set : sets) {
          free_all_lights();
          s.ambient_red = s.ambient_green = s.ambient_blue = set.ambient;
          add_light(0.5f, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 0.8f, 1.6f, set.colour);
          unsigned char key[32] = {static_cast<unsigned char>(std::strlen(set.name))};
          std::memcpy(key + 1, set.name, key[0]);
          TbxHandle record = light_set_record();
          const int16_t saved = tbx_selected_resource_file();
          tbx_select_resource_file(light_library_refnum());
          tbx_add_resource_to_file(record, kLightSetType, set.id, key);
          tbx_save_resource(record);
          tbx_release_resource_memory(record);
          tbx_select_resource_file(saved);
          save_light_set_thumbnail(key);
        }
      },
      "MenuSurfaceControl|Apply_Lighting", 16, 440, 550);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "apply_lighting_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "apply_lighting_after_x11.png", seen.after));
  const auto [preview_lit, preview_dark] = lit_and_dark(seen.dialog, seen.preview);
  EXPECT_GT(preview_lit, 200);
  EXPECT_GT(preview_dark, 200);
  const auto [lit, dark] = lit_and_dark(seen.after, RECT{0, 0, seen.after.width, seen.after.height});
  EXPECT_GT(lit, 500);
  EXPECT_GT(dark, 500);
}

}  // namespace

namespace {

TEST_F(EffectDialogsX11, TheColorSelectDialogShowsItsPreviewAndSlidersAndReturnClosesIt) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        std::vector<uint32_t> red(120, 0xFFFF0000);
        for (int16_t y = 0; y < 160; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 120, red.data());
        current_colours().current = 0x00FF0000;
      },
      "MenuSelect|Color_Select", 10, 520, 300, XK_Return, e2e::DocumentAfter::Selected);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  EXPECT_TRUE(seen.answer_done) << "Return made no selection";
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "color_select_dialog_x11.png", seen.dialog));
}

}  // namespace

namespace {

// Pixels of the picture close to the colour.
int pixels_near(const plat::test::RgbImage& picture, const RECT& within, int red, int green, int blue) {
  int n = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      if (std::abs(picture.rgb[i] - red) < 40 && std::abs(picture.rgb[i + 1] - green) < 40 &&
          std::abs(picture.rgb[i + 2] - blue) < 40)
        ++n;
    }
  return n;
}

TEST_F(EffectDialogsX11, TheSerigraphyDialogShowsItsPreviewSlidersAndSwatchesAndReturnClosesIt) {
  const EffectOnScreen seen = run_effect(
      0x000000FF,
      [](canvas* doc) {
        std::vector<uint32_t> red(120, 0x00FF0000);
        for (int16_t y = 0; y < 160; ++y) doc->plane_database(plane_colour)->pb_put_nomask(y, 0, 120, red.data());
        current_colours().current = 0x00FF0000;
      },
      "MenuSurfaceControl|Serigraphy", 14, 560, 320, XK_Return, e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "serigraphy_dialog_x11.png", seen.dialog));
  // The preview shows the red the ink (red too) reproduces beside the untouched blue.
  EXPECT_GT(pixels_near(seen.dialog, seen.preview, 255, 0, 0), 200);
  EXPECT_GT(pixels_near(seen.dialog, seen.preview, 0, 0, 255), 200);
}

}  // namespace

namespace {

TEST_F(EffectDialogsX11, ThePrintableColorsDialogPreviewsThePrintedColoursAndReturnAppliesThem) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF,
      [](canvas* doc) {
        std::vector<uint32_t> green(120, 0x0000FF00);
        for (int16_t y = 0; y < 160; ++y) doc->plane_database(plane_colour)->pb_put_nomask(y, 0, 120, green.data());
      },
      "Printable Colors", 3, 330, 250);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "printable_colors_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "printable_colors_after_x11.png", seen.after));
  // Pure green is out of the inks' reach: neither the preview nor the document keeps it.
  EXPECT_EQ(pixels_near(seen.dialog, seen.preview, 0, 255, 0), 0);
  EXPECT_EQ(pixels_near(seen.after, RECT{0, 0, seen.after.width, seen.after.height}, 0, 255, 0), 0);
}

}  // namespace
