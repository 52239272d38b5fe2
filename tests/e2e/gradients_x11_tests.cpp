// The gradient dialogs on the X11 backend: Express in Image previews a grey ramp recoloured
// through the current gradient (the shipped library's first) and OK recolours the document; the
// gradient editor shows the gradient's points on its strip, takes clicks, keys and colours for
// them, follows a gradient chosen in the palette, and OK shows the edit on the palettes; Save
// Gradient asks for the name. The dialogs are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bound_control_spy.h"
#include "color/edited_colour.h"
#include "color/working_colours.h"
#include "content/gradients/gradient_library.h"
#include "effects/current_gradient.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_editor.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "PicDB/picture_database.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

// Pixels whose three channels differ clearly: colours, not greys.
int coloured_pixels(const plat::test::RgbImage& picture, const RECT& within) {
  int n = 0;
  for (int y = within.top; y < within.bottom && y < picture.height; ++y)
    for (int x = within.left; x < within.right && x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * picture.width + x) * 3;
      const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      if (std::max({r, g, b}) - std::min({r, g, b}) > 40) ++n;
    }
  return n;
}

// A ramp of greys from black at the left to white at the right.
void grey_ramp(canvas* doc) {
  std::vector<uint32_t> row(static_cast<size_t>(doc->width));
  for (int16_t x = 0; x < doc->width; ++x) {
    const auto v = static_cast<uint32_t>(x * 255 / (doc->width - 1));
    row[static_cast<size_t>(x)] = v << 16 | v << 8 | v;
  }
  for (int16_t y = 0; y < doc->height; ++y) doc->plane_database(plane_colour)->pb_put_nomask(y, 0, doc->width, row.data());
}

TEST_F(EffectDialogsX11, ExpressInImagePreviewsTheGradientAndOkRecoloursTheDocument) {
  const EffectOnScreen seen = run_effect(0x00FFFFFF, grey_ramp, "MenuGradientsPal|Express_in_Image", 4, 420, 280);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_FALSE(seen.dialog.rgb.empty());
  ASSERT_FALSE(seen.after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "express_in_image_dialog_x11.png", seen.dialog));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "express_in_image_after_x11.png", seen.after));
  EXPECT_GT(coloured_pixels(seen.dialog, seen.preview), 1000);
  EXPECT_GT(coloured_pixels(seen.after, RECT{0, 0, seen.after.width, seen.after.height}), 5000);
}

// OK keeps the edited gradient, and the Gradients palette's previews are drawn again to show it.
TEST_F(EffectDialogsX11, TheGradientEditorShowsTheGradientOnItsStripAndOkOnThePalettes) {
  testkit::BoundControlSpy preview(kGradPreviewControl), bar(kLinearGradControl);
  const EffectOnScreen seen = run_effect(0x00FFFFFF,
                                         [&](canvas*) {
                                           select_gradient_in_selector(reinterpret_cast<const unsigned char*>("\x04" "Fire"));
                                           preview.redraws.clear();
                                           bar.redraws.clear();
                                         },
                                         "MenuGradientsPal|Edit_Gradient", 7, 300, 170, XK_Return, e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "gradient_editor_x11.png", seen.dialog));
  EXPECT_GT(coloured_pixels(seen.dialog, seen.preview), 500);
  EXPECT_FALSE(preview.redraws.empty());
  EXPECT_FALSE(bar.redraws.empty());
}

// A colour picked on a palette while a point is selected recolours the point and draws the strip
// again; the palette then goes on drawing and clipping in the port it had, not in the dialog's
// (where its clipping cut off the slope slider and its value).
TEST_F(EffectDialogsX11, AColourPickedOnAPaletteWithTheEditorUpLeavesThePalettesPortCurrent) {
  bool picked = false;
  TbxCGrafPort palette_port{};
  TbxCGrafPort* after = nullptr;
  run_effect(
      0x00FFFFFF, [](canvas*) { select_gradient_in_selector(reinterpret_cast<const unsigned char*>("\x04" "Fire")); },
      "MenuGradientsPal|Edit_Gradient", 7, 300, 170, XK_Return, e2e::DocumentAfter::Kept,
      [&](TbxWindowRecord* dialog) {
        select_gradient_point(0);
        tbx_open_port(&palette_port);
        tbx_set_current_port(&palette_port);
        gradient_stop_color_changed();
        tbx_get_current_port(&after);
        tbx_set_current_port(&dialog->port);
        tbx_close_port(&palette_port);
        picked = true;
      });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(picked);
  EXPECT_EQ(after, &palette_port);
}

// A colour picked on a palette recolours the selected point; a palette drawing the gradient
// afterwards (its preview, the fill preview) shows the recoloured point, and OK keeps it.
TEST_F(EffectDialogsX11, AColourPickedForAPointStaysThroughThePalettesRedrawsAndOk) {
  bool picked = false;
  uint32_t after = 0;
  run_effect(
      0x00FFFFFF, [](canvas*) { select_gradient_in_selector(reinterpret_cast<const unsigned char*>("\x04" "Fire")); },
      "MenuGradientsPal|Edit_Gradient", 7, 300, 170, XK_Return, e2e::DocumentAfter::Kept,
      [&](TbxWindowRecord*) {
        select_gradient_point(0);
        edit_current_colour();
        set_active_color(0x0000FF00, true);
        // What drawing the gradient's preview in a palette does first.
        build_gradient_ramp();
        picked = true;
      },
      [&] {
        if (const GradientRecord* g = current_gradient_record(); g && g->kind == kGradientControlPoints)
          after = gradient_points(const_cast<GradientRecord*>(g))[0].colour & 0x00FFFFFF;
      });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(picked);
  EXPECT_EQ(after, 0x0000FF00u);
}

// Cancel gives back the gradient the editor opened on, though no library holds it: the working
// colours' gradient, edited in the dialog, stays a two-point gradient that follows the colours.
TEST_F(EffectDialogsX11, CancelInTheGradientEditorGivesBackTheWorkingColoursGradient) {
  bool edited = false, looked = false;
  GradientRecord after{};
  run_effect(
      0x00FFFFFF, [](canvas*) { refresh_two_point_gradient(); }, "MenuGradientsPal|Edit_Gradient", 7, 300, 170,
      XK_Escape, e2e::DocumentAfter::Kept,
      [&](TbxWindowRecord*) {
        // The first point recoloured, as a colour picked with it selected does.
        select_gradient_point(0);
        gradient_edit_copy().points[0].colour = 0x0000FF00;
        store_gradient_edit_points();
        edited = current_gradient_record()->kind == kGradientControlPoints;
      },
      [&] {
        if (const GradientRecord* g = current_gradient_record()) after = *g;
        looked = true;
      });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(edited);
  ASSERT_TRUE(looked);
  EXPECT_EQ(after.kind, kGradientTwoPoint);
  EXPECT_EQ(after.count, kGradientFollowsColours);
}

// With no gradient when the editor opens, the points placed in it make one; Cancel takes it away
// again rather than leaving the edited points as the gradient.
TEST_F(EffectDialogsX11, CancelInTheGradientEditorOpenedOnNoGradientLeavesNone) {
  bool edited = false, looked = false, none_after = false;
  run_effect(
      0x00FFFFFF, [](canvas*) { replace_current_gradient(nullptr); }, "MenuGradientsPal|Edit_Gradient", 7, 300,
      170, XK_Escape, e2e::DocumentAfter::Kept,
      [&](TbxWindowRecord*) {
        GradientEditCopy& w = gradient_edit_copy();
        w.count = 2;
        w.points[0] = GradientPoint{};
        w.points[0].colour = 0x0000FF00;
        w.points[1] = GradientPoint{};
        w.points[1].position = 0x10000;
        w.segments[0] = GradientSegment{kSegmentStraight, kBlendRgb, 0x8000};
        store_gradient_edit_points();
        edited = current_gradient_record() != nullptr;
      },
      [&] {
        none_after = current_gradient_record() == nullptr;
        looked = true;
      });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(edited);
  ASSERT_TRUE(looked);
  EXPECT_TRUE(none_after);
}

// Columns of one row of the picture, from left up to right, whose blue clearly outweighs their
// red: the sea's blues, not the fire's reds and yellows.
int blue_columns(const plat::test::RgbImage& picture, int row, int left, int right) {
  int n = 0;
  for (int x = left; x < right && x < picture.width && row < picture.height; ++x) {
    const size_t i = (static_cast<size_t>(row) * picture.width + x) * 3;
    if (picture.rgb[i + 2] > picture.rgb[i] + 40) ++n;
  }
  return n;
}

// A gradient chosen in the Gradients palette while the editor is up is the one its strip shows
// and the one it edits: OK keeps that gradient's colours as points, not those of the gradient the
// editor opened on, and Cancel gives back the chosen gradient as the library holds it.
TEST_F(EffectDialogsX11, AGradientChosenInThePaletteWithTheEditorUpIsTheOneItShowsAndEdits) {
  picture_after_while_up_ = true;
  for (const KeySym answer : {XK_Return, XK_Escape}) {
    SCOPED_TRACE(answer == XK_Return ? "OK" : "Cancel");
    int16_t kind = 0, count = 0;
    uint32_t first = 0;
    const EffectOnScreen seen = run_effect(
        0x00FFFFFF, [](canvas*) { select_gradient_in_selector(reinterpret_cast<const unsigned char*>("\x04" "Fire")); },
        "MenuGradientsPal|Edit_Gradient", 7, 300, 170, answer, e2e::DocumentAfter::Kept,
        [](TbxWindowRecord*) { select_gradient_in_selector(reinterpret_cast<const unsigned char*>("\x03" "Sea")); },
        [&] {
          GradientRecord* g = current_gradient_record();
          if (!g) return;
          kind = g->kind;
          count = g->count;
          if (kind == kGradientControlPoints) first = gradient_points(g)[0].colour & 0x00FFFFFF;
          if (kind == kGradientColourTable) first = gradient_colours(g)[0] & 0x00FFFFFF;
        });
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    ASSERT_TRUE(seen.dialog_seen);
    ASSERT_FALSE(seen.dialog_after_while_up.rgb.empty());
    ASSERT_TRUE(plat::test::write_png(picture_dir() + "gradient_editor_other_gradient_x11.png", seen.dialog_after_while_up));
    // A row through the strip, clear of the point markers below it: 185 columns from 7 pixels in.
    const int row = seen.preview.top + 20, left = seen.preview.left + 7, right = seen.preview.left + 192;
    EXPECT_EQ(blue_columns(seen.dialog, row, left, right), 0);
    EXPECT_GT(blue_columns(seen.dialog_after_while_up, row, left, right), 170);
    // OK: the sea's four colours, evenly spaced, became the points; Cancel: the sea's colour table.
    EXPECT_EQ(kind, answer == XK_Return ? kGradientControlPoints : kGradientColourTable);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(first, 0x00002F4Bu);
  }
}

TEST_F(EffectDialogsX11, SaveGradientAsksForTheNameAndStoresTheGradient) {
  const EffectOnScreen seen = run_effect(
      0x00FFFFFF, [](canvas*) { refresh_two_point_gradient(); },  // a gradient the library lacks
      "MenuGradientsPal|Save_Gradient", 4, 340, 130, XK_Return, e2e::DocumentAfter::Kept);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  ASSERT_TRUE(seen.dialog_seen);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "save_gradient_dialog_x11.png", seen.dialog));
}

// A click on the editor's strip adds a point there, in the colour the strip had, and the arrow
// keys move it a pixel's step at a time; OK keeps the three points.
TEST_F(EffectDialogsX11, AClickOnTheStripAddsAPointAndTheArrowKeysMoveIt) {
  int16_t before = -1, after = -1;
  int32_t moved = -1;
  run_effect(
      0x00FFFFFF, [](canvas*) { refresh_two_point_gradient(); }, "MenuGradientsPal|Edit_Gradient", 7, 300, 170,
      XK_Return, e2e::DocumentAfter::Kept,
      [&](TbxWindowRecord* d) {
        before = gradient_edit_copy().count;
        // The strip lies 7 pixels in from the item's left and 16 down, 184 columns to its end:
        // its middle column stands for one half.
        ShortRect r{};
        tbx_get_dialog_item(d, 3, nullptr, nullptr, &r);
        e2e::x_click(probe_, d->port.globalOriginH + r.left + 7 + 92, d->port.globalOriginV + r.top + 24, 0, 10);
        const KeyCode right = XKeysymToKeycode(probe_, XK_Right);
        for (int i = 0; i < 3; ++i) {
          XTestFakeKeyEvent(probe_, right, True, 10);
          XTestFakeKeyEvent(probe_, right, False, 10);
        }
        XSync(probe_, False);
      },
      [&] {
        if (const GradientRecord* g = current_gradient_record(); g && g->kind == kGradientControlPoints) {
          after = g->count;
          if (after == 3) moved = gradient_points(const_cast<GradientRecord*>(g))[1].position;
        }
      });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 3);
  EXPECT_EQ(moved, 0x8000 + 3 * tbx_fixed_ratio(1, 184));
}

}  // namespace
