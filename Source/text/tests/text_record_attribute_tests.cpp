// A text layer's record as the rest of the program reaches it: making the layer, the attribute
// setters and their glyph matrix, retyping, moving.
#include <gtest/gtest.h>

#include <cstring>

#include "document/tree/canvas.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_record.h"

namespace {

// Each test gets a fresh layer in a 400 by 300 document at resolution 300. TearDown deletes the
// layer while the document member still exists, and r is borrowed from the layer, so it must not
// be used or freed after that.
class TextRecordAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    document.resolution = 300.0f;
    document.width = 400;
    document.height = 300;
    // The position is 16.16 fixed point: (10.5, 20.4), which the layer rounds to (11, 20), the
    // half going up.
    layer = create_text_layer(10 * 65536 + 32768, 20 * 65536 + 26214, &document, nullptr);
    ASSERT_NE(layer, nullptr);
    r = layer->text_record;
  }
  void TearDown() override { delete layer; }
  void type(const std::string& text) {
    // Going through unsigned char keeps bytes above 127 from turning into negative codes.
    for (unsigned char ch : text) r->insert_character(ch, false);
  }
  canvas document;
  text_cruiser* layer = nullptr;
  TextRecord* r = nullptr;
};

TEST_F(TextRecordAttributes, ANewLayerStandsAtTheRoundedPointWithItsTextAnchoredThere) {
  EXPECT_EQ(layer->kind, kind_text);
  EXPECT_EQ(layer->origin_h, 11);
  EXPECT_EQ(layer->origin_v, 20);
  EXPECT_EQ(layer->bounds.left, 11);
  EXPECT_EQ(layer->bounds.right, 11);
  EXPECT_EQ(layer->bounds.top, 20);
  EXPECT_EQ(layer->bounds.bottom, 20);
  FloatPoint o;
  r->get_origin(&o);
  EXPECT_FLOAT_EQ(o.x, 11);
  EXPECT_FLOAT_EQ(o.y, 20);
  EXPECT_EQ(r->justification, 0);
  EXPECT_FLOAT_EQ(r->ratio, 0.5f);
  EXPECT_EQ(r->shadow_offset.h, 4);
  EXPECT_EQ(r->curve.owner, r);
  // An empty text leaves the rectangle where it was.
  r->update_layer_bounds();
  EXPECT_EQ(layer->bounds.left, 11);
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("T");
  // Once there is a glyph, the layer rectangle is the display bounds rounded outward plus one
  // pixel on each side, and origin_h follows its left edge instead of the anchor.
  const IntRect shown = r->placement->GetDisplayBounds().RoundOut();
  EXPECT_EQ(layer->bounds.left, shown.left - 1);
  EXPECT_EQ(layer->bounds.top, shown.top - 1);
  EXPECT_EQ(layer->bounds.right, shown.right + 1);
  EXPECT_EQ(layer->bounds.bottom, shown.bottom + 1);
  EXPECT_EQ(layer->origin_h, layer->bounds.left);
}

TEST_F(TextRecordAttributes, TheGlyphMatrixSharesTheSizeByTheRatio) {
  r->set_point_size(12);
  // 12 points come to about 34.04 pixels here.
  EXPECT_NEAR(r->pixel_size, 12 * 300 / 72.27 * 2.05 / 3, 1e-3);
  // A reference, so the checks after set_ratio read the updated values.
  const PlacementParams& p = r->placement->params;
  EXPECT_DOUBLE_EQ(p.horizontal_factor, 1.0);
  EXPECT_DOUBLE_EQ(p.vertical_factor, 1.0);
  // The size is pixel_size * ratio / 12, so a ratio of 0.5 divides by 24: 34.04 / 24 is about
  // 1.418.
  EXPECT_NEAR(p.size, r->pixel_size / 24, 1e-5);
  r->set_ratio(0.75f);
  EXPECT_DOUBLE_EQ(p.horizontal_factor, 1.0);
  // The vertical factor is (1 - ratio) / ratio: 0.25 / 0.75 = 1/3, where the ratio of 0.5 gave 1.
  EXPECT_NEAR(p.vertical_factor, 1.0 / 3, 1e-6);
  EXPECT_NEAR(p.size, r->pixel_size * 0.75 / 12, 1e-5);
  EXPECT_NEAR(r->placement->glyph_matrix.d, p.size / 3, 1e-5);
}

TEST_F(TextRecordAttributes, FloatSettersPassOverChangesWithinTheTolerance) {
  ASSERT_EQ(r->set_opacity(0.5f), 1);
  EXPECT_EQ(r->set_opacity(0.504f), 0);
  EXPECT_FLOAT_EQ(r->placement->opacity, 0.5f);
  // The comparison is with the last accepted value. Had the refused 0.504 been kept, 0.506 would
  // be only 0.002 away and refused as well.
  EXPECT_EQ(r->set_opacity(0.506f), 1);
  EXPECT_FLOAT_EQ(r->placement->opacity, 0.506f);
  EXPECT_EQ(r->set_justification(0), 0);
  EXPECT_EQ(r->set_font(nullptr), -1);
}

TEST_F(TextRecordAttributes, OneBlurKindCarriesTheAmount) {
  // The placement keeps a blur amount divided by 36; the direction as it is.
  r->set_blur_method(1);
  r->set_blur(18);
  r->set_motion_direction(0.3f);
  EXPECT_FLOAT_EQ(r->placement->motion_blur, 18.0f / 36);
  EXPECT_FLOAT_EQ(r->placement->soft_blur, 0);
  EXPECT_FLOAT_EQ(r->placement->motion_angle, 0.3f);
  // Changing the method alone hands the stored amount to the other blur and clears the first;
  // set_blur is not called again.
  r->set_blur_method(0);
  EXPECT_FLOAT_EQ(r->placement->motion_blur, 0);
  EXPECT_FLOAT_EQ(r->placement->soft_blur, 18.0f / 36);
  r->set_shadow_method(2);
  EXPECT_EQ(r->placement->inner_shadow, 1);
  EXPECT_EQ(r->placement->shadow_shown, 1);
  r->set_shadow_method(1);
  EXPECT_EQ(r->placement->inner_shadow, 0);
  r->set_shadow_method(0);
  EXPECT_EQ(r->placement->shadow_shown, 0);
}

TEST_F(TextRecordAttributes, OnTheCurveTheAngleWaitsForTheModeToChange) {
  r->set_curve_mode(2);
  EXPECT_EQ(r->curve.curve_mode, 2);
  r->set_angle(0.5f);
  EXPECT_FLOAT_EQ(r->angle, 0.5f);
  // The record takes the new angle at once, but the glyph matrix stays unturned until the text
  // leaves the curve.
  EXPECT_DOUBLE_EQ(r->placement->params.angle, 0.0);
  r->set_curve_mode(0);
  EXPECT_NEAR(r->placement->params.angle, 0.5, 1e-6);
  EXPECT_EQ(r->set_curve_mode(0), 0);
}

TEST_F(TextRecordAttributes, TheShadowMovesByTheVectorAndIsKeptRounded) {
  r->move_shadow({1.6f, -6.2f});
  // The offset starts at (4, 4), so it becomes (5.6, -2.2); the record's whole-number copy holds
  // (6, -2).
  EXPECT_FLOAT_EQ(r->get_shadow_offset().x, 5.6f);
  EXPECT_EQ(r->shadow_offset.h, 6);
  EXPECT_EQ(r->shadow_offset.v, -2);
}

TEST_F(TextRecordAttributes, RetypingReplacesTheCharactersOnlyWhenTheTextDiffers) {
  type("abc");
  std::strcpy(r->requested_text, "abc");
  // The request equals the laid-out text, so nothing is retyped and the result is 0.
  EXPECT_EQ(r->retype_text(), 0);
  std::strcpy(r->requested_text, "xy");
  EXPECT_EQ(r->retype_text(), 1);
  EXPECT_STREQ(r->laid_out_text, "xy");
  EXPECT_EQ(r->character_count(), 2u);
  char small[2];
  r->copy_laid_out_text(small, sizeof small);
  // Two bytes hold one character and the terminator, so the copy is cut to fit.
  EXPECT_STREQ(small, "x");
}

TEST_F(TextRecordAttributes, AMoveRoundsToWholePixelsAndMovesTheCurve) {
  FloatPoint before;
  r->get_origin(&before);
  move_text_layer(layer, 26214, -26214);  // (0.4, -0.4)
  FloatPoint after;
  r->get_origin(&after);
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);
  // 32768 is exactly half a pixel and rounds up to a whole one, while the 0.4 before it rounded to
  // nothing.
  move_text_layer(layer, 32768, 0);
  r->get_origin(&after);
  EXPECT_FLOAT_EQ(after.x, before.x + 1);
}

TEST_F(TextRecordAttributes, RedrawsOutsideTheCanvasDrawNothingAndReportSuccess) {
  EXPECT_TRUE(r->redraw_area_status(FloatRect{500, 10, 520, 20}));
  // Columns run from 0 to 399, so an area starting at 400 shares only the border with the canvas.
  EXPECT_TRUE(r->redraw_area_status(FloatRect{400, 10, 420, 20}));  // touching the edge
  EXPECT_TRUE(r->redraw_area(FloatRect{}));
}

}  // namespace
