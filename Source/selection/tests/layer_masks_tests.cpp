#include <gtest/gtest.h>

#include <vector>

#include "document/tree/MaskChannel.h"
#include "PicDB/picture_database.h"
#include "selection/layer_masks.h"
#include "selection_fixture.h"
#include "tbx_rect.h"

namespace {

class LayerMasks : public seltest::SelectionTest {
 protected:
  static uint8_t mask_value(const cruiser* l, int16_t h, int16_t v) {
    const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
    uint8_t value = 0;
    l->layer_mask->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(v - r.top),
                                                             static_cast<int16_t>(h - r.left), 1, &value, false);
    return value;
  }
  static void set_mask_value(const cruiser* l, int16_t h, int16_t v, uint8_t value) {
    const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
    l->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(v - r.top),
                                                             static_cast<int16_t>(h - r.left), 1, &value);
  }
};

TEST_F(LayerMasks, ANewMaskCoversTheLayerAndTheCanvasWithItsFill) {
  layer* l = add_layer(50, 40, 280, 10);  // reaching past the canvas's right edge
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  EXPECT_FALSE(create_layer_mask(l, l->bounds, c->bounds, 0));  // one is enough
  const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 330);
  EXPECT_EQ(r.bottom, kHeight);
  EXPECT_EQ(mask_value(l, 300, 20), 255);
  EXPECT_EQ(l->layer_mask->in_use, 1);
}

TEST_F(LayerMasks, AMovedLayerTakesItsMaskAlongAndAGrownOneGrowsItByWholeTiles) {
  layer* l = add_layer(20, 20, 10, 10);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  set_mask_value(l, 12, 12, 7);
  EXPECT_TRUE(fit_layer_mask_to_layer(l, c->bounds));  // unchanged: nothing to do
  // Moved right by 300: the whole mask moves with it, and still covers the canvas as well.
  tbx_offset_rect(&l->bounds, 300, 0);
  ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));
  EXPECT_EQ(mask_value(l, 312, 12), 7);
  EXPECT_EQ(mask_bounds_in_canvas(*l->layer_mask).left, 0);
  EXPECT_EQ(mask_bounds_in_canvas(*l->layer_mask).right, 600);
  EXPECT_EQ(mask_value(l, 5, 5), 255);  // the new part has the mask's fill
  // Grown at the bottom past the mask: one more tile row of 240.
  const int16_t old_bottom = mask_bounds_in_canvas(*l->layer_mask).bottom;
  l->bounds.bottom = static_cast<int16_t>(old_bottom + 10);
  ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));
  EXPECT_GE(mask_bounds_in_canvas(*l->layer_mask).bottom, old_bottom + 10);
  EXPECT_EQ(mask_value(l, 312, 12), 7);
  EXPECT_FALSE(fit_layer_mask_to_layer(add_layer(5, 5, 0, 0), c->bounds));  // no mask
}

TEST_F(LayerMasks, TransparencyGoesIntoTheMaskAndTheMaskFoldsBackIntoIt) {
  layer* l = add_layer(10, 10, 0, 0, 0xFF000000);
  const uint32_t half = 0x80FF0000;
  l->plane_database(plane_colour)->pb_put(2, 3, 1, &half);
  move_transparency_into_layer_mask(l, c->bounds);
  ASSERT_NE(l->layer_mask, nullptr);
  EXPECT_EQ(mask_value(l, 3, 2), 0x7F);
  EXPECT_EQ(mask_value(l, 4, 2), 0);
  EXPECT_EQ(pixel(l, 3, 2), 0x00FF0000u);  // opaque now
  fold_layer_mask_into_transparency(l);
  EXPECT_EQ(pixel(l, 3, 2) >> 24, 0x80u);  // the round trip gives the pixel back
  EXPECT_EQ(pixel(l, 4, 2) >> 24, 255u);
}

TEST_F(LayerMasks, ACopyIsTheTargetsOwn) {
  layer* a = add_layer(10, 10, 0, 0);
  layer* b = add_layer(10, 10, 0, 0);
  ASSERT_TRUE(create_layer_mask(a, a->bounds, c->bounds, 255));
  set_mask_value(a, 4, 4, 9);
  ASSERT_TRUE(copy_layer_mask(a, b, c->bounds));
  EXPECT_NE(b->layer_mask, a->layer_mask);
  EXPECT_EQ(mask_value(b, 4, 4), 9);
  set_mask_value(b, 4, 4, 1);
  EXPECT_EQ(mask_value(a, 4, 4), 9);
  EXPECT_FALSE(copy_layer_mask(add_layer(2, 2, 0, 0), b, c->bounds));
}

}  // namespace
