// The paint bucket's fills: the per-pixel rules over the canvas and over layers, and each fill
// kind on a document over the real tile engine, with undo.
#include <gtest/gtest.h>

#include "app/dialogs/alerts.h"
#include "color/current_colours.h"
#include "document/tree/Annotation.h"
#include <cstring>
#include "app/dialogs/effect_preview.h"
#include "desktop.h"
#include "tbx_dialog.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "port_pixels.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_render.h"
#include "selection/fill_source_swatch.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "selection/fills/fill_kernels.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "document/tree/document_globals.h"
#include "effects/fill_sources.h"
#include "document/tree/MaskChannel.h"
#include "bound_control_spy.h"
#include "program_alerts.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "document/tree/LayerMask.h"
#include "exhausted_tiles.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"
#include "selection_fixture.h"

namespace {

constexpr uint32_t kPaper = 0x102030;
constexpr uint32_t kPaint = 0xFF0000;

TEST(FillPixelRules, PaintOverALayerIsReExpressedAgainstWhite) {
  struct Case {
    uint32_t source, old;
    int32_t coverage;
    uint32_t expected;
  } cases[] = {
      {0x000000, 0xFF000000, 128, 0x7F000000},  // half black over nothing: half transparent black
      {0x00FF00, 0xFF000000, 255, 0x0000FF00},  // full coverage: the source, opaque
      {0x00FF00, 0x80123456, 0, 0x80123456},    // none: unchanged
      {0xFFFFFF, 0x00000000, 128, 0x00808080},  // over an opaque pixel: the colours mix
  };
  for (const Case& k : cases)
    EXPECT_EQ(paint_over_layer_pixel(k.source, k.old, k.coverage), k.expected) << std::hex << k.source << " " << k.old;
}

TEST(FillPixelRules, OnTheCanvasTheMaskWeighsTheSourceAndTheMaskByteStays) {
  EXPECT_EQ(masked_fill_pixel(kPaint, 0x40000000 | kPaper, 0, 65535, false), 0x40000000u | kPaint);
  EXPECT_EQ(masked_fill_pixel(kPaint, 0x40000000 | kPaper, 255, 65535, false), 0x40000000u | kPaper);
  // Half selected: halfway (the exact blend rule), the mask byte kept.
  EXPECT_EQ(masked_fill_pixel(0xFF0000, 0x80000000, 128, 65535, false), 0x80000000u | 0x7F0000u);
  // On a layer the mask byte becomes coverage: half selected over nothing is half transparent.
  EXPECT_EQ(masked_fill_pixel(0x000000, 0xFF000000, 128, 65535, true) >> 24, 128u);
}

TEST(FillPixelRules, AMaskTakesTheGreyOfTheColourAndALayerCombinesItByItsMaskFlags) {
  EXPECT_EQ(fill_grey(0xFFFFFF), 255u);
  EXPECT_EQ(fill_grey(0xFF0000), 77u);  // (30 * 255 + 50) / 100
  EXPECT_EQ(fill_grey(0x00FF00), 150u);
  EXPECT_EQ(fill_grey(0x000000), 0u);
  struct Case {
    uint8_t flags[3];
    uint32_t expected;  // grey 100 into a top byte of 200
  } cases[] = {
      {{1, 0, 0}, 100},                        // replaced
      {{0, 0, 0}, 100 * 200 / 255},            // multiplied
      {{1, 1, 1}, 100 * 200 / 255},
      {{1, 1, 0}, 255 - (155 * 55) / 255},     // screened
  };
  for (const Case& k : cases) EXPECT_EQ(layer_top_byte_from_grey(100, 200, k.flags), k.expected);
}

class PaintBucketFill : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    install_undo_pool();
    set_undo_levels(8);
    current_colours().current = kPaint;
    FillState& s = fill_state();
    s.fill_canvas = c;
    s.fill_target = c;
    s.fill_limit_rect = ShortRect{0, 0, kHeight, kWidth};
    s.transparency_codes = false;
    s.composite_over_white = false;
  }
  void TearDown() override {
    bucket_settings() = BucketSettings{};
    paint_bucket_options() = PaintBucketOptions{};
    fill_with_setting = kFillWithColour;
    fill_state().tolerance = 32;
    fill_state().feather = 0;
    fill_state().fill_canvas = nullptr;
    fill_state().fill_target = nullptr;
    SelectionTest::TearDown();
  }
  uint32_t colour(int16_t h, int16_t v) { return pixel(c, h, v) & 0x00FFFFFF; }
  void paint_rect(const ShortRect& r, uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), value);
    for (int16_t y = r.top; y < r.bottom; ++y)
      c->plane_database(plane_colour)->pb_put_nomask(y, r.left, static_cast<int16_t>(row.size()), row.data());
  }
};

// With a tile the engine cannot read back the fill holds only some of its rows: it is taken back
// with the memory message, and the canvas and its undo list are as they were, rather than left
// in bands.
TEST_F(PaintBucketFill, AFillWhoseRowsTheTileEngineCannotHoldIsTakenBack) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  ASSERT_TRUE(paint_bucket_fill(5, 5, true));  // the colour region: the whole canvas
  ASSERT_EQ(colour(299, 199), kPaint);
  paint_rect(ShortRect{10, 250, 11, 251}, kPaint + 1);  // a tile of more than one colour
  alerts.clear();
  const ListNode* newest = c->undo_records.next;
  set_document_changed(c->document_changed, false);
  current_colours().current = 0x00FF00;
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  paint_bucket_options().fill_kind = kFillWholePicture;
  paint_bucket_fill(5, 5, true);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(c->undo_records.next, newest);
  EXPECT_FALSE(c->document_changed.changed);
  exhausted.release();
  for (const int16_t h : {0, 239, 240, 299})
    for (const int16_t v : {0, 100, 199}) EXPECT_EQ(colour(h, v), kPaint) << h << "," << v;
}

TEST_F(PaintBucketFill, ARectangleSelectionClickedOutsideFillsEverythingButItsInside) {
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{20, 30, 40, 60};
  paint_bucket_options().fill_kind = kFillRectangleSelection;
  ASSERT_TRUE(paint_bucket_fill(5, 5, true));
  EXPECT_EQ(colour(5, 5), kPaint);
  EXPECT_EQ(colour(45, 19), kPaint);
  EXPECT_EQ(colour(29, 30), kPaint);
  EXPECT_EQ(colour(30, 20), kPaper);
  EXPECT_EQ(colour(59, 39), kPaper);
  undo_last_operation(false);
  EXPECT_EQ(colour(5, 5), kPaper);
  // Inside: only the rectangle.
  ASSERT_TRUE(paint_bucket_fill(40, 30, true));
  EXPECT_EQ(colour(30, 20), kPaint);
  EXPECT_EQ(colour(29, 20), kPaper);
}

TEST_F(PaintBucketFill, ASelectionClickedInsideFillsByTheMaskAndOutsideFillsTheRest) {
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);
  set_mask(c, ShortRect{10, 20, 20, 22}, 128);  // a feathered edge
  c->mask_bounds = ShortRect{10, 10, 20, 22};
  c->selection_active = 1;
  paint_bucket_options().fill_kind = kFillSelection;
  ASSERT_TRUE(paint_bucket_fill(12, 12, true));
  EXPECT_EQ(colour(12, 12), kPaint);
  const uint32_t edge = colour(20, 12);
  EXPECT_NE(edge, kPaint);
  EXPECT_NE(edge, kPaper);
  EXPECT_EQ(colour(22, 12), kPaper);
  EXPECT_EQ(pixel(c, 12, 12) >> 24, 0u);  // the mask stays
  undo_last_operation(false);
  ASSERT_TRUE(paint_bucket_fill(100, 100, true));
  EXPECT_EQ(colour(100, 100), kPaint);
  EXPECT_EQ(colour(12, 12), kPaper);
}

TEST_F(PaintBucketFill, AnExactColourFillTakesTheFourConnectedPixelsOnly) {
  fill_state().tolerance = 0;
  fill_state().feather = 0;
  bucket_settings().antialias = 0;
  // A white square touching a second one only at a corner.
  paint_rect(ShortRect{10, 10, 20, 20}, 0xFFFFFF);
  paint_rect(ShortRect{20, 20, 30, 30}, 0xFFFFFF);
  paint_bucket_options().fill_kind = kFillColourRegion;
  ASSERT_TRUE(paint_bucket_fill(15, 15, true));
  EXPECT_EQ(colour(10, 10), kPaint);
  EXPECT_EQ(colour(19, 19), kPaint);
  EXPECT_EQ(colour(20, 20), 0xFFFFFFu);
  EXPECT_EQ(colour(9, 10), kPaper);
}

// A colour annotation sampled inside the filled region takes the name of the new colour (with a
// star when the colour set has no such colour); one outside keeps its label.
TEST_F(PaintBucketFill, AnnotationsInTheFilledRegionNameTheNewColour) {
  fill_state().tolerance = 0;
  fill_state().feather = 0;
  bucket_settings().antialias = 0;
  paint_rect(ShortRect{10, 10, 20, 20}, 0xFFFFFF);
  auto annotation = [](int16_t v, int16_t h) {
    Annotation a;
    a.source_v = v, a.source_h = h, a.label_v = static_cast<int16_t>(v + 20), a.label_h = h;
    std::memcpy(a.label, "White", 6);
    return a;
  };
  c->annotations = {annotation(12, 12), annotation(40, 40)};
  paint_bucket_options().fill_kind = kFillColourRegion;
  ASSERT_TRUE(paint_bucket_fill(15, 15, true));
  EXPECT_STREQ(c->annotations.front().label, "Red");
  EXPECT_STREQ(c->annotations.back().label, "White");
  current_colours().current = 0xFE0101;  // no colour of the set: the nearest, starred
  ASSERT_TRUE(paint_bucket_fill(15, 15, true));
  EXPECT_STREQ(c->annotations.front().label, "Red*");
}

TEST_F(PaintBucketFill, AntialiasingGrowsTheRegionAndBlendsItsBorderByColourDistance) {
  fill_state().tolerance = 32;
  fill_state().feather = 0;
  bucket_settings().antialias = 1;
  paint_rect(ShortRect{0, 0, kHeight, kWidth}, 0x000000);
  paint_rect(ShortRect{10, 10, 20, 20}, 0xFFFFFF);
  paint_bucket_options().fill_kind = kFillColourRegion;
  ASSERT_TRUE(paint_bucket_fill(15, 15, true));
  EXPECT_EQ(colour(15, 15), kPaint);
  // The black ring around it: distance 255, weight 256 - (223 * 256) / 224 = 2 of 256.
  EXPECT_EQ(colour(9, 15), 0x010000u);
  EXPECT_EQ(colour(15, 20), 0x010000u);
  EXPECT_EQ(colour(8, 15), 0x000000u);
  EXPECT_EQ(colour(9, 9), 0x000000u);  // the grow is plus-shaped
}

TEST_F(PaintBucketFill, AFillOfATransparentLayerMakesItsPixelsOpaque) {
  layer* l = add_layer(40, 30, 50, 60, 0xFF000000);
  fill_state().fill_target = l;
  fill_state().fill_limit_rect = ShortRect{0, 0, 30, 40};
  fill_state().transparency_codes = true;
  bucket_settings().antialias = 0;
  paint_bucket_options().fill_kind = kFillColourRegion;
  ASSERT_TRUE(paint_bucket_fill(5, 5, true));
  EXPECT_EQ(pixel(l, 0, 0), kPaint);
  EXPECT_EQ(pixel(l, 39, 29), kPaint);
  EXPECT_EQ(colour(55, 65), kPaper);  // the canvas is left alone
}

TEST_F(PaintBucketFill, TheToleranceTheSliderSetsDecidesHowFarTheRegionReaches) {
  set_bucket_antialias(false);
  set_bucket_feather(0);
  paint_rect(ShortRect{10, 10, 20, 20}, 0xFFFFFF);
  paint_rect(ShortRect{10, 20, 20, 30}, 0xF0F0F0);  // 15 away
  paint_bucket_options().fill_kind = kFillColourRegion;
  set_bucket_tolerance(0x9000 + (9 << 16));  // 9.56: rounds to 10
  EXPECT_EQ(fill_state().tolerance, 10);
  ASSERT_TRUE(paint_bucket_fill(12, 12, true));
  EXPECT_EQ(colour(12, 12), kPaint);
  EXPECT_EQ(colour(25, 12), 0xF0F0F0u);
  current_colours().current = 0xFFFFFF;
  ASSERT_TRUE(paint_bucket_fill(12, 12, true));  // back to white
  current_colours().current = kPaint;
  set_bucket_tolerance(20 << 16);
  ASSERT_TRUE(paint_bucket_fill(12, 12, true));
  EXPECT_EQ(colour(25, 12), kPaint);
}

// A linear gradient at angle 0 runs from the background colour (blue here) on the left to the
// current colour (red) on the right of whatever it was fitted to.
class PaintBucketGradient : public PaintBucketFill {
 protected:
  void SetUp() override {
    PaintBucketFill::SetUp();
    current_colours().current = 0x00FF0000;
    current_colours().background = 0x000000FF;
    fill_with_setting = kFillSourceGradient;
    reset_gradient_state();
    gradient_state().type = kGradientLinear;
    gradient_state().angle = 0;
    mark_gradient_ramp_stale();
  }
  void TearDown() override {
    reset_gradient_state();
    mark_gradient_ramp_stale();
    PaintBucketFill::TearDown();
  }
  uint32_t red(int16_t h, int16_t v) { return (colour(h, v) >> 16) & 0xFF; }
  uint32_t blue(int16_t h, int16_t v) { return colour(h, v) & 0xFF; }
};

TEST_F(PaintBucketGradient, InsideASelectionTheGradientSpansTheSelectedPixelsAndOutsideThePicture) {
  // The selected pixels lie well inside the bounds the selection reports.
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{10, 40, 20, 60}, 0);
  c->mask_bounds = ShortRect{10, 20, 20, 80};
  c->selection_active = 1;
  paint_bucket_options().fill_kind = kFillSelection;
  ASSERT_TRUE(paint_bucket_fill(45, 15, true));
  EXPECT_GT(blue(40, 15), 0xE0u);
  EXPECT_LT(red(40, 15), 0x20u);
  EXPECT_GT(red(59, 15), 0xE0u);
  EXPECT_LT(blue(59, 15), 0x20u);
  EXPECT_EQ(colour(30, 15), kPaper);  // inside the bounds but not selected
  undo_last_operation(false);
  EXPECT_EQ(colour(40, 15), kPaper);

  // A click outside fills the rest, with the gradient across the whole picture: halfway along
  // the picture the colour is halfway between the two.
  ASSERT_TRUE(paint_bucket_fill(200, 15, true));
  EXPECT_GT(blue(0, 15), 0xE0u);
  EXPECT_GT(red(kWidth - 1, 15), 0xE0u);
  EXPECT_GT(red(150, 15), 0x60u);
  EXPECT_LT(red(150, 15), 0xA0u);
  EXPECT_GT(blue(150, 15), 0x60u);
  EXPECT_EQ(colour(50, 15), kPaper);  // the selection itself stays
}

TEST_F(PaintBucketGradient, AColourRegionTakesTheGradientAcrossTheRegionItself) {
  fill_state().tolerance = 0;
  fill_state().feather = 0;
  bucket_settings().antialias = 0;
  paint_rect(ShortRect{10, 100, 20, 140}, 0xFFFFFF);
  paint_bucket_options().fill_kind = kFillColourRegion;
  ASSERT_TRUE(paint_bucket_fill(120, 15, true));
  EXPECT_GT(blue(100, 15), 0xE0u);
  EXPECT_LT(red(100, 15), 0x20u);
  EXPECT_GT(red(139, 15), 0xE0u);
  EXPECT_LT(blue(139, 15), 0x20u);
  EXPECT_GT(red(120, 12), 0x60u);
  EXPECT_LT(red(120, 12), 0xA0u);
  EXPECT_EQ(colour(99, 15), kPaper);
  EXPECT_EQ(colour(140, 15), kPaper);
}

TEST_F(PaintBucketFill, AWeaveFillLaysTheClothFromTheRectanglesCornerAndNeedsAWeave) {
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{20, 30, 40, 60};
  paint_bucket_options().fill_kind = kFillRectangleSelection;
  fill_with_setting = kFillSourceWeave;
  replace_current_weave(nullptr);
  EXPECT_FALSE(paint_bucket_fill(40, 30, true));
  EXPECT_EQ(colour(40, 30), kPaper);

  WeaveDraft* weave = new_default_weave();
  ASSERT_NE(weave, nullptr);
  set_weave_text(&weave->warp_colour_text, "R");
  set_weave_text(&weave->weft_colour_text, "G");
  reevaluate_weave(weave);
  replace_current_weave(weave);
  ASSERT_TRUE(paint_bucket_fill(40, 30, true));
  EXPECT_EQ(weave->drawdown, nullptr);  // the fill freed the drawdown it used
  std::vector<uint32_t> cloth(static_cast<size_t>(20 * 30));
  const ShortRect area{0, 0, 20, 30};
  ASSERT_TRUE(render_weave(weave, area, cloth.data(), 30, area));
  for (int16_t y : {0, 1, 2, 11, 19})
    for (int16_t x : {0, 2, 3, 17, 29})
      EXPECT_EQ(colour(static_cast<int16_t>(30 + x), static_cast<int16_t>(20 + y)),
                cloth[static_cast<size_t>(y * 30 + x)] & 0x00FFFFFF) << x << "," << y;
  EXPECT_EQ(colour(29, 20), kPaper);
  EXPECT_EQ(colour(60, 39), kPaper);
  undo_last_operation(false);
  EXPECT_EQ(colour(30, 20), kPaper);
  replace_current_weave(nullptr);
}

TEST_F(PaintBucketFill, WithoutACloneSourceTheCloneFillSaysSoAndFillsNothing) {
  paint_bucket_options().fill_kind = kFillWholePicture;
  fill_with_setting = kFillSourceClone;
  clone_source = nullptr;
  testkit::ProgramAlerts alerts({1});
  EXPECT_FALSE(paint_bucket_fill(5, 5, true));
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kNoCloneSourceToFillAlert});
  EXPECT_EQ(colour(5, 5), kPaper);
}

class PaintBucketChannelFill : public PaintBucketFill {
 protected:
  void SetUp() override {
    PaintBucketFill::SetUp();
    row = add_canvas_channel(c, nullptr);
    ASSERT_NE(row, nullptr);
    select_channel(c, row);
  }
  uint8_t mask_value(int16_t h, int16_t v) {
    uint8_t out = 0;
    row->mask->mask_plane.database()->pb_get_mask_packed(v, h, 1, &out, false);
    return out;
  }
  ChannelEntry* row = nullptr;
};

TEST_F(PaintBucketChannelFill, ASelectionClickedInsideFillsTheChannelByTheMaskAndOutsideFillsNothing) {
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);
  set_mask(c, ShortRect{10, 20, 20, 22}, 128);  // a feathered edge
  c->mask_bounds = ShortRect{10, 10, 20, 22};
  c->selection_active = 1;
  current_colours().current = 0xFFFFFF;
  paint_bucket_options().fill_kind = kFillChannelSelection;
  ASSERT_TRUE(paint_bucket_fill(12, 12, true));
  EXPECT_EQ(mask_value(12, 12), 255);
  EXPECT_EQ(mask_value(20, 12), 127);  // half selected: halfway from 0
  EXPECT_EQ(mask_value(22, 12), 0);
  EXPECT_EQ(mask_value(5, 5), 0);
  EXPECT_EQ(colour(12, 12), kPaper);  // the picture is left alone
  EXPECT_EQ(pixel(c, 12, 12) >> 24, 0u);
  undo_last_operation(false);
  EXPECT_EQ(mask_value(12, 12), 0);
  ASSERT_TRUE(paint_bucket_fill(100, 100, true));
  EXPECT_EQ(mask_value(100, 100), 0);
  EXPECT_EQ(mask_value(12, 12), 0);
}

TEST_F(PaintBucketChannelFill, ARectangleSelectionFillsTheChannelOnlyWhenClickedInside) {
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{20, 30, 40, 60};
  paint_bucket_options().fill_kind = kFillChannelRectangle;
  ASSERT_TRUE(paint_bucket_fill(5, 5, true));
  EXPECT_EQ(mask_value(40, 30), 0);
  EXPECT_EQ(mask_value(5, 5), 0);
  ASSERT_TRUE(paint_bucket_fill(40, 30, true));
  EXPECT_EQ(mask_value(30, 20), fill_grey(kPaint));
  EXPECT_EQ(mask_value(59, 39), fill_grey(kPaint));
  EXPECT_EQ(mask_value(60, 39), 0);
  EXPECT_EQ(mask_value(29, 20), 0);
  EXPECT_EQ(colour(40, 30), kPaper);
}

// The region is one of the channel's own values; the picture's colours play no part.
TEST_F(PaintBucketChannelFill, AColourRegionIsFoundInTheChannelAndFilledIntoIt) {
  const std::vector<uint8_t> block(10, 200);
  for (int16_t v = 10; v < 20; ++v) row->mask->mask_plane.database()->pb_put_mask_packed(v, 10, 10, block.data());
  paint_rect(ShortRect{10, 10, 30, 30}, 0xFFFFFF);
  paint_bucket_options().fill_kind = kFillColourRegion;
  fill_state().tolerance = 32;
  fill_state().feather = 0;
  bucket_settings().antialias = 1;  // a channel takes the region as it is
  ASSERT_TRUE(paint_bucket_fill(15, 15, true));
  EXPECT_EQ(mask_value(15, 15), fill_grey(kPaint));
  EXPECT_EQ(mask_value(19, 19), fill_grey(kPaint));
  EXPECT_EQ(mask_value(20, 15), 0);
  EXPECT_EQ(colour(15, 15), 0xFFFFFFu);
  undo_last_operation(false);
  EXPECT_EQ(mask_value(15, 15), 200);
}

// A layer mask covers the canvas as well as its layer, so its values start at the canvas's corner,
// not at the layer's. The region is found and filled in the mask exactly where it shows over the
// picture under the click.
TEST_F(PaintBucketFill, ARegionOfALayerMaskIsFoundAndFilledUnderTheClickOnALayerInsideTheCanvas) {
  layer* l = add_layer(60, 40, 100, 50);
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  rebuild_channels_list();
  // All 0 but a block of 200 over canvas columns 110 to 129, rows 60 to 79.
  const ShortRect block{60, 110, 80, 130};
  const auto in_block = [&](int16_t h, int16_t v) {
    return h >= block.left && h < block.right && v >= block.top && v < block.bottom;
  };
  std::vector<uint32_t> values(kWidth);
  for (int16_t y = 0; y < kHeight; ++y) {
    for (int16_t x = 0; x < kWidth; ++x)
      values[static_cast<size_t>(x)] = in_block(x, y) ? 200u << 24 : 0;
    mask_channel_put_mask(l->layer_mask, y, 0, kWidth, values.data(), 3);
  }
  ChannelEntry* row = find_channel_entry(kChannelEntryLayerMask, 1);
  ASSERT_NE(row, nullptr);
  select_channel(c, row);
  paint_bucket_options().fill_kind = kFillColourRegion;
  fill_state().tolerance = 10;
  ASSERT_TRUE(paint_bucket_fill(115, 65, true));
  const auto mask_value = [&](int16_t h, int16_t v) {
    uint8_t out = 0;
    mask_channel_get_mask_packed(l->layer_mask, v, h, 1, &out);
    return static_cast<uint32_t>(out);
  };
  for (int16_t y = 40; y < 100; ++y)
    for (int16_t x = 90; x < 170; ++x)
      ASSERT_EQ(mask_value(x, y), in_block(x, y) ? fill_grey(kPaint) : 0u) << x << "," << y;
  undo_last_operation(false);
  EXPECT_EQ(mask_value(115, 65), 200u);
}

TEST_F(PaintBucketFill, PlayedBackASelectionFillFollowsTheDrawModeAndBeepsWithoutASelection) {
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);
  c->mask_bounds = ShortRect{10, 10, 20, 20};
  c->selection_active = 1;
  paint_bucket_options().fill_kind = kFillSelection;
  // No mask selection and no friskets: nothing is filled.
  c->selection_state.mask_selection = 0;
  ASSERT_TRUE(paint_bucket_fill(12, 12, false));
  EXPECT_EQ(colour(12, 12), kPaper);
  EXPECT_EQ(colour(50, 50), kPaper);
  // A mask selection painted outside: the rest is filled, wherever the click was.
  c->selection_state.mask_selection = 1;
  c->selection_state.draw_mode = 0;
  ASSERT_TRUE(paint_bucket_fill(12, 12, false));
  EXPECT_EQ(colour(50, 50), kPaint);
  EXPECT_EQ(colour(12, 12), kPaper);
  undo_last_operation(false);
  // Painted inside: the selection is filled.
  c->selection_state.draw_mode = 2;
  ASSERT_TRUE(paint_bucket_fill(50, 50, false));
  EXPECT_EQ(colour(12, 12), kPaint);
  EXPECT_EQ(colour(50, 50), kPaper);
}

// The two sources say whether the colour or the gradient fills, and the property bar's swatch,
// which keeps no value of its own, is drawn again to show the new source.
TEST(BucketFillSource, TheSourcesAndTheSwatchFollowTheFillSource) {
  struct Case {
    int16_t source;
    bool colour, gradient;
  } cases[] = {{kFillSourceGradient, false, true}, {kFillSourceClone, false, false}, {kFillSourceColour, true, false}};
  for (const Case& k : cases) {
    testkit::BoundControlSpy swatch(kBucketFillSourceControl);
    set_bucket_fill_source(k.source);
    EXPECT_EQ(fill_with_setting, k.source);
    EXPECT_EQ(current_fill_color_source().GetValue(), k.colour) << k.source;
    EXPECT_EQ(current_fill_gradient_source().GetValue(), k.gradient) << k.source;
    EXPECT_EQ(swatch.values, std::vector<int16_t>{k.source});
    EXPECT_EQ(swatch.redraws.size(), 1u) << k.source;
  }
}

// A previewed fill leaves the picture and the undo list alone: the filled rows show in the effect
// preview over the part of the picture it shows, the rest of it as it was.
class FillPreview : public PaintBucketFill {
 protected:
  void SetUp() override {
    PaintBucketFill::SetUp();
    dialog = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                              reinterpret_cast<const unsigned char*>("\x01P"), false, 0, nullptr, 0, kTbxInFront, 0);
    ASSERT_NE(dialog, nullptr);
    tbx_show_window(dialog);
    // A previewed area of the preview's size is shown without panning.
    const ShortRect source{0, 0, 20, 40};
    ASSERT_TRUE(begin_effect_preview(dialog, c, &source, &kPreview, 0, 1, 0));
  }
  void TearDown() override {
    end_effect_preview();
    tbx_set_current_port(nullptr);
    tbx_free_dialog(dialog);
    PaintBucketFill::TearDown();
  }
  // The picture's top left 40 x 20 pixels, which the preview shows.
  std::vector<uint32_t> shown_pixels() {
    std::vector<uint32_t> out;
    for (int16_t v = 0; v < 20; ++v)
      for (int16_t h = 0; h < 40; ++h) out.push_back(pixel(c, h, v));
    return out;
  }
  uint32_t shown(int16_t h, int16_t v) {
    uint32_t pixel = 0xDEADBEEF;
    EXPECT_TRUE(get_preview_pixel(ShortPoint{static_cast<int16_t>(kPreview.top + v), static_cast<int16_t>(kPreview.left + h)},
                                  &pixel));
    return pixel & 0x00FFFFFF;
  }
  static constexpr ShortRect kPreview{10, 10, 30, 50};
  plat::test::Desktop desktop;
  TbxDialogPtr dialog = nullptr;
};

TEST_F(FillPreview, ThePreviewShowsTheFillAndThePictureAndTheUndoListStayAsTheyWere) {
  const FillSourceRow paint = [](int16_t, int16_t, int16_t count, uint32_t* out) { std::fill(out, out + count, kPaint); };
  const std::vector<uint32_t> before = shown_pixels();
  ASSERT_TRUE(fill_rect(ShortRect{5, 10, 15, 20}, paint, 1.0, kPaintBucketUndo, true));
  EXPECT_EQ(shown_pixels(), before);
  EXPECT_TRUE(list_head_empty(c->undo_records));
  EXPECT_EQ(shown(12, 8), kPaint);
  EXPECT_EQ(shown(5, 8), kPaper);
  EXPECT_EQ(shown(12, 2), kPaper);
  // Weighed by the mask: an unselected pixel keeps its colour in the preview as well.
  std::vector<uint32_t> row(30, 0xFF000000u | kPaper);
  for (int16_t y = 0; y < 20; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 30, row.data());
  ASSERT_TRUE(fill_rect_masked(ShortRect{0, 0, 20, 30}, paint, false, 1.0, kPaintBucketUndo, true));
  EXPECT_EQ(shown(12, 8), kPaper);
  ASSERT_TRUE(fill_rect_masked(ShortRect{0, 0, 20, 30}, paint, true, 1.0, kPaintBucketUndo, true));
  EXPECT_EQ(shown(12, 8), kPaint);
  // The new selection values show as grey.
  ASSERT_TRUE(fill_channel(ShortRect{0, 0, 20, 30}, paint, 1.0, kPaintBucketUndo, false, true));
  EXPECT_EQ(shown(3, 3), 0x4D4D4Du);  // the grey of pure red, 77
  EXPECT_EQ(mask_at(c, 3, 3), 0xFFu);
  EXPECT_TRUE(list_head_empty(c->undo_records));
  end_effect_preview();
  EXPECT_FALSE(fill_rect(ShortRect{5, 10, 15, 20}, paint, 1.0, kPaintBucketUndo, true));  // no preview up
}

// The fill source's swatch: the current colour over the rectangle, the gradient as a 64 x 64
// picture in its middle running from the background colour to the current colour, or the clone
// source's pixels; only the drawing mode draws.
TEST_F(FillPreview, TheSwatchShowsTheColourTheGradientOrTheCloneSource) {
  TbxCGrafPort* port = &dialog->port;
  const ShortRect rect{0, 0, 80, 100};
  current_colours().current = 0x00FF0000;
  current_colours().background = 0x000000FF;
  draw_fill_source_swatch(port, rect, 1);  // not the drawing mode: nothing
  const uint32_t untouched = testkit::port_pixel(desktop, dialog, 50, 40);
  EXPECT_NE(untouched, 0x00FF0000u);
  draw_fill_source_swatch(port, rect, kSwatchDrawMode);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 50, 40), 0x00FF0000u);

  fill_with_setting = kFillSourceGradient;
  reset_gradient_state();  // linear at angle 0: from left to right
  gradient_state().type = 0;
  gradient_state().angle = 0;
  mark_gradient_ramp_stale();
  draw_fill_source_swatch(port, ShortRect{0, 0, 80, 100}, kSwatchDrawMode);
  const uint32_t left = testkit::port_pixel(desktop, dialog, 19, 40), right = testkit::port_pixel(desktop, dialog, 80, 40);
  EXPECT_GT(left & 0xFF, 0xE0u);   // the background's blue at the start
  EXPECT_GT(right >> 16, 0xE0u);   // the current colour's red at the end
  reset_gradient_state();

  fill_with_setting = kFillSourceClone;
  paint_rect(ShortRect{0, 0, 80, 100}, 0x0000FF00);
  clone_source = c;
  draw_fill_source_swatch(port, rect, kSwatchDrawMode);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 50, 40), 0x0000FF00u);
  // A source smaller than the swatch's place in its port, as a pattern on the property bar:
  // shown from its corner and repeated. It showed nothing.
  layer* small = add_layer(30, 10, 0, 0, 0x0000FF00);
  std::vector<uint32_t> red(10, 0x00FF0000);
  for (int16_t y = 0; y < 10; ++y) small->plane_database(plane_colour)->pb_put(y, 0, 10, red.data());
  clone_source = small;
  const ShortRect bar{60, 120, 84, 190};
  draw_fill_source_swatch(port, bar, kSwatchDrawMode);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 122, 62), 0x00FF0000u);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 135, 62), 0x0000FF00u);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 152, 62), 0x00FF0000u);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 122, 82), 0x00FF0000u);
  EXPECT_EQ(testkit::port_pixel(desktop, dialog, 175, 75), 0x0000FF00u);
  clone_source = nullptr;
}

}  // namespace
