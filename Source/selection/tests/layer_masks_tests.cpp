#include <cstring>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/LayerMask.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/selection_channels.h"
#include "selection/layer_masks.h"
#include "selection/layer_moves.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_pixel.h"
#include "selection/masks/mask_rows.h"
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
  EXPECT_EQ(l->layer_mask->enabled, 1);
}

TEST_F(LayerMasks, RowsAreReadAndWrittenWhereTheyLieInTheCanvas) {
  layer* l = add_layer(50, 40, 280, 10);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  LayerMask* m = l->layer_mask;
  const uint32_t words[3] = {0x11000000, 0x22FFFFFF, 0x33000000};  // only the top byte counts
  mask_channel_put_mask(m, 20, 300, 3, words, 3);
  uint8_t packed[4] = {};
  mask_channel_get_mask_packed(m, 20, 299, 4, packed);
  EXPECT_EQ(packed[0], 255);
  EXPECT_EQ(packed[1], 0x11);
  EXPECT_EQ(packed[2], 0x22);
  EXPECT_EQ(packed[3], 0x33);
  EXPECT_EQ(mask_value(l, 302, 20), 0x33);
  uint32_t back[2] = {};
  mask_channel_get_mask(m, 20, 300, 2, back, 3);
  EXPECT_EQ(back[0] >> 24, 0x11u);
  EXPECT_EQ(back[1] >> 24, 0x22u);
  mask_channel_get_mask_packed(nullptr, 0, 0, 2, packed);  // no mask reads as 0
  EXPECT_EQ(packed[0] + packed[1], 0);
  // The mask starts at the canvas's corner, so the layer lies at its own canvas place in it.
  const ShortRect in_mask = layer_rect_in_mask(*m);
  const ShortRect want{10, 280, 50, 330};
  EXPECT_TRUE(tbx_equal_rect(&in_mask, &want));
  // Moved with its layer, the mask's database moves along: the layer stays put in it.
  tbx_offset_rect(&l->bounds, 30, 0);
  ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));
  const ShortRect moved = layer_rect_in_mask(*m);
  const ShortRect at = mask_bounds_in_canvas(*m);
  const ShortRect layer_in_mask = tbx_moved_rect(l->bounds, static_cast<int16_t>(-at.left), static_cast<int16_t>(-at.top));
  EXPECT_TRUE(tbx_equal_rect(&moved, &layer_in_mask));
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

// A step that clears the content's left columns and paints as many on its right leaves bounds
// of the same size, shifted: the layer did not move, so its mask stays where it lies. A move of
// the layer still carries the mask, made by the drag or by a caller that moves the bounds and then
// finds them again from the content. The callers that keep the mask as it is while the bounds are
// found again (a plug-in filter, a clear, a trim) leave it there for the later fit as well.
TEST_F(LayerMasks, ContentThatShiftsEvenlyLeavesTheMaskInPlaceAndAMoveStillCarriesIt) {
  auto paint_columns = [](layer* l, int16_t from, int16_t to, uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(to - from), value);
    for (int16_t y = 0; y < 40; ++y) l->plane_database(plane_colour)->pb_put(y, from, to - from, row.data());
  };
  layer* l = nullptr;
  for (const bool keep_mask : {true, false}) {
    SCOPED_TRACE(keep_mask ? "bounds found again keeping the mask" : "bounds found again");
    l = add_layer(100, 40, 20, 20);  // transparent
    paint_columns(l, 0, 40, 0x00336699);
    update_layer_bounds(l, false);
    ASSERT_EQ(l->bounds.left, 20);
    ASSERT_EQ(l->bounds.right, 60);
    ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
    set_mask_value(l, 30, 30, 7);
    paint_columns(l, 0, 10, 0xFF000000);
    paint_columns(l, 40, 50, 0x00336699);
    update_layer_bounds(l, keep_mask);
    ASSERT_EQ(l->bounds.left, 30);
    ASSERT_EQ(l->bounds.right, 70);
    EXPECT_EQ(mask_value(l, 30, 30), 7);
    EXPECT_EQ(mask_value(l, 40, 30), 255);
    ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));  // as drawing the layer fits it
    EXPECT_EQ(mask_value(l, 30, 30), 7);
    EXPECT_EQ(mask_value(l, 40, 30), 255);
  }

  layer_move_offset[0] = 25;
  layer_move_offset[1] = 0;
  translate_layer_by_drag(l);
  layer_move_offset[0] = 0;
  EXPECT_EQ(mask_value(l, 55, 30), 7) << "dragged";
  EXPECT_EQ(mask_value(l, 30, 30), 255);
  l->origin_v = static_cast<int16_t>(l->origin_v + 50);
  tbx_offset_rect(&l->bounds, 0, 50);
  update_layer_bounds(l, false);
  EXPECT_EQ(mask_value(l, 55, 80), 7) << "moved, its bounds found again";
  EXPECT_EQ(mask_value(l, 55, 30), 255);
}

TEST_F(LayerMasks, AMaskGrowsUpwardsInPlaceAndLeftwardsIntoANewDatabaseKeepingItsValues) {
  layer* l = add_layer(20, 20, 10, 10);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  set_mask_value(l, 12, 12, 7);
  IPictureDatabase* before = l->layer_mask->mask_plane.database();
  l->bounds.top = -30;  // grown upwards past the canvas
  ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));
  EXPECT_EQ(l->layer_mask->mask_plane.database(), before);  // the same database, one tile row more
  EXPECT_EQ(mask_bounds_in_canvas(*l->layer_mask).top, -240);
  EXPECT_EQ(mask_value(l, 12, 12), 7);
  EXPECT_EQ(mask_value(l, 12, -20), 255);  // the new rows take the fill
  l->bounds.left = -5;  // and to the left: the mask is made again, a whole tile wider
  ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));
  const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
  EXPECT_EQ(r.left, -5);
  EXPECT_EQ((r.right - r.left) % 960, 0);
  EXPECT_EQ(mask_value(l, 12, 12), 7);

  ShortRect wanted{0, 0, 10, 10};
  MaskChannel none;
  EXPECT_FALSE(grow_layer_mask_in_place(&none, wanted, wanted));  // no database
  EXPECT_FALSE(rebuild_layer_mask(nullptr, wanted, wanted));
}

TEST_F(LayerMasks, TransparencyGoesIntoTheMaskAndTheMaskFoldsBackIntoIt) {
  layer* l = add_layer(10, 10, 0, 0, 0xFF000000);
  const uint32_t half = 0x80FF0000;
  l->plane_database(plane_colour)->pb_put(2, 3, 1, &half);
  layer_mask_from_pixels(l, l, true, c->bounds);
  ASSERT_NE(l->layer_mask, nullptr);
  EXPECT_EQ(mask_value(l, 3, 2), 0x7F);
  EXPECT_EQ(mask_value(l, 4, 2), 0);
  EXPECT_EQ(pixel(l, 3, 2), 0x00FF0000u);  // opaque now
  EXPECT_EQ(pixel(l, 4, 2) >> 24, 255u);   // what had nothing stays empty
  fold_layer_mask_into_transparency(l);
  EXPECT_EQ(pixel(l, 3, 2) >> 24, 0x80u);  // the round trip gives the pixel back
  EXPECT_EQ(pixel(l, 4, 2) >> 24, 255u);
}

TEST_F(LayerMasks, AnotherLayersTransparencyGivesANewMaskAndLeavesItsPixels) {
  layer* source = add_layer(10, 10, 20, 20, 0xFF000000);
  layer* target = add_layer(30, 30, 0, 0);
  const uint32_t quarter = 0xC0112233;
  source->plane_database(plane_colour)->pb_put(1, 1, 1, &quarter);
  ASSERT_TRUE(create_layer_mask(target, target->bounds, c->bounds, 255));
  set_mask_value(target, 21, 21, 200);
  ASSERT_TRUE(layer_mask_from_pixels(source, target, false, c->bounds));
  EXPECT_NE(target->layer_mask, nullptr);
  EXPECT_EQ(mask_value(target, 21, 21), 0x3F);  // the source's pixel at its canvas place
  EXPECT_EQ(mask_value(target, 5, 5), 0);       // hidden outside the source
  EXPECT_EQ(pixel(source, 1, 1), quarter);      // the source's pixels are left alone
  EXPECT_EQ(source->layer_mask, nullptr);
  EXPECT_FALSE(layer_mask_from_pixels(nullptr, target, false, c->bounds));
}

// A mask that does not reach a point reads there as its fill value, whether or not it is viewed
// inverted: its rows, its single values, its folding into the layer's transparency and the
// selection loaded from it all agree.
TEST_F(LayerMasks, BeyondItsRectangleAMaskReadsAsItsFillValue) {
  struct Case {
    uint8_t inverted, fill;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {0, 255}, {1, 255}, {0, 90}, {1, 90}};
  constexpr uint8_t kInside = 200;
  const ShortRect rect{0, 0, 10, 20};  // the mask's rectangle: only part of the layer
  for (const Case& k : cases) {
    SCOPED_TRACE("inverted " + std::to_string(k.inverted) + ", fill " + std::to_string(k.fill));
    layer* l = add_layer(40, 30, 0, 0, 0x00112233);  // opaque
    ASSERT_TRUE(create_layer_mask(l, rect, rect, k.fill));
    LayerMask* m = l->layer_mask;
    m->flags = k.inverted;
    const std::vector<uint8_t> inside(20, kInside);
    for (int16_t y = 0; y < 10; ++y) m->mask_plane.database()->pb_put_mask_packed(y, 0, 20, inside.data());
    struct Point {
      int16_t h, v;
      uint8_t value;
    };
    const Point points[] = {{5, 5, kInside}, {19, 9, kInside}, {20, 5, k.fill}, {5, 10, k.fill}, {35, 25, k.fill}};
    uint8_t row[6];
    layer_mask_get_row(m, 5, 17, 6, row);  // across the right edge
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row[i], i < 3 ? kInside : k.fill) << i;
    layer_mask_get_row(m, -3, -2, 4, row);  // above and left of the mask
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row[i], k.fill) << i;
    for (const Point& p : points) EXPECT_EQ(layer_mask_pixel_at(c, m, p.h, p.v), uint32_t{p.value} << 24);
    // The selection takes the values as they are.
    ChannelEntry entry{};
    entry.kind = kChannelEntryLayerMask;
    entry.owner = l;
    entry.mask = m;
    load_selection_from_entry(c, &entry, kMaskReplace);
    for (const Point& p : points) EXPECT_EQ(pixel(c, p.h, p.v) >> 24, p.value) << p.h << "," << p.v;
    // Folded in, a value m leaves m / 255 of an opaque pixel's cover.
    fold_layer_mask_into_transparency(l);
    for (const Point& p : points) EXPECT_EQ(pixel(l, p.h, p.v) >> 24, 255u - p.value) << p.h << "," << p.v;
    free_layer_mask(l);
  }
}

TEST_F(LayerMasks, ACopyIsTheTargetsOwn) {
  layer* a = add_layer(10, 10, 0, 0);
  layer* b = add_layer(10, 10, 0, 0);
  ASSERT_TRUE(create_layer_mask(a, a->bounds, c->bounds, 255));
  set_mask_value(a, 4, 4, 9);
  a->layer_mask->placement = 0;  // as a mask read from a file can be
  a->layer_mask->enabled = 0;
  ASSERT_TRUE(copy_layer_mask(a, b, c->bounds));
  EXPECT_NE(b->layer_mask, a->layer_mask);
  EXPECT_EQ(mask_value(b, 4, 4), 9);
  EXPECT_EQ(b->layer_mask->placement, 0);
  EXPECT_EQ(b->layer_mask->enabled, 0);
  EXPECT_EQ(b->layer_mask->fill, a->layer_mask->fill);
  EXPECT_EQ(std::memcmp(&b->layer_mask->origin, &a->layer_mask->origin, sizeof(ShortRect)), 0);
  set_mask_value(b, 4, 4, 1);
  EXPECT_EQ(mask_value(a, 4, 4), 9);
  EXPECT_FALSE(copy_layer_mask(add_layer(2, 2, 0, 0), b, c->bounds));
}

}  // namespace
