#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "direzazida.h"
#include "document/tree/LayerMask.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "desktop.h"
#include "program_alerts.h"
#include "document/layers/layer_commit.h"
#include "tbx_memory.h"
#include "tile_engine_run.h"
#include "paint/brush_host.h"
#include "paint/digital_wet_paint.h"
#include "selection/frisket.h"
#include "selection/layer_masks.h"
#include "selection/layer_moves.h"
#include "selection/masks/mask_rows.h"
#include "transform/reference_layers.h"
#include "transform/reference_transform.h"
#include "transform/layer_planes.h"
#include "transform/ReferenceRecord.h"
#include "transform/scale_layer.h"
#include "transform/transform_mapping.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"

namespace {

uint32_t pattern(int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 8 | 0x00000040; }

class ReferenceLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("transform", 128ull << 20));
    c = create_canvas(200, 300, "doc", 0x00FFFFFF, false);
    current_canvas = c;
    install_undo_pool();
    set_undo_levels(8);
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(c);
    tiles_.stop();
  }
  // A layer of 20 x 10 patterned pixels at (30, 40), taken out of the stack as a free
  // transform's source, and the reference layer that shows it through the identity.
  layer* reference_of_source() {
    source = create_layer(10, 20, 0);
    source->origin_h = 30, source->origin_v = 40;
    source->bounds = ShortRect{40, 30, 50, 50};
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint32_t v = pattern(x, y);
        source->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(x), 1, &v);
      }
    layer* l = create_layer(1, 1, 0xFF000000);
    l->framed = 1;
    l->transform_state = transform_in_progress;
    l->transform_source = source;
    ++source->use_count;
    set_identity_transform(l->transform_values, 30 << 16, 40 << 16);
    c->append_child(l);
    return l;
  }
  // Hides the rows [top, top + height) of columns [left, left + width) of a layer's mask, in
  // canvas coordinates.
  static void hide_in_mask(layer* k, int16_t left, int16_t top, int16_t width, int16_t height) {
    const ShortRect r = mask_bounds_in_canvas(*k->layer_mask);
    const std::vector<uint8_t> hidden(static_cast<size_t>(width), 0);
    for (int16_t v = top; v < top + height; ++v)
      k->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(v - r.top),
                                                               static_cast<int16_t>(left - r.left), width, hidden.data());
  }
  static uint32_t at(picture* p, int h, int v) {  // canvas coordinates
    uint32_t value = 0;
    p->plane_database(plane_colour)->pb_get(static_cast<int16_t>(v - p->origin_v),
                                            static_cast<int16_t>(h - p->origin_h), 1, &value);
    return value;
  }
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
  layer* source = nullptr;
};

TEST_F(ReferenceLayers, TheIdentityRendersTheSourceAsItIsWithEitherSampling) {
  layer* l = reference_of_source();
  render_transformed_layer(l);
  EXPECT_EQ(l->bounds.left, 30);
  EXPECT_EQ(l->bounds.bottom, 50);
  for (int y : {0, 9})
    for (int x : {0, 7, 19}) EXPECT_EQ(at(l, 30 + x, 40 + y), pattern(x, y)) << x << "," << y;
  EXPECT_FALSE(list_head_empty(l->frisket_list));  // its outline
  l->transform_values.shorts[0] = kBilinear;
  render_transformed_layer(l);
  EXPECT_EQ(at(l, 37, 45), pattern(7, 5));
  // Any other interpolation renders nothing: the layer comes out cleared.
  l->transform_values.shorts[0] = 2;
  render_transformed_layer(l);
  EXPECT_EQ(at(l, 37, 45), 0xFF000000u);
}

TEST_F(ReferenceLayers, TheDestinationMovesTheRenderedLayer) {
  layer* l = reference_of_source();
  set_transform_value(l->transform_values, kDestX, 100 << 16);
  set_transform_value(l->transform_values, kDestY, 10 << 16);
  render_transformed_layer(l);
  EXPECT_EQ(l->bounds.left, 100);
  EXPECT_EQ(l->bounds.top, 10);
  EXPECT_EQ(at(l, 103, 12), pattern(3, 2));
  // A layer without a source is left alone.
  layer* plain = create_layer(5, 5, 0x00123456);
  plain->bounds = ShortRect{0, 0, 5, 5};
  render_transformed_layer(plain);
  EXPECT_EQ(at(plain, 2, 2), 0x00123456u);
  release_cruiser(plain);
}

// Moving a reference layer moves its transform with it: drawn again, it stays where it was put.
TEST_F(ReferenceLayers, AMovedReferenceLayerIsDrawnAgainWhereItWasMoved) {
  layer* l = reference_of_source();
  render_transformed_layer(l);
  move_layer_by(l, 15, -4);
  EXPECT_EQ(transform_value(l->transform_values, kDestX), 45 << 16);
  EXPECT_EQ(transform_value(l->transform_values, kDestY), 36 << 16);
  render_transformed_layer(l);
  EXPECT_EQ(l->bounds.left, 45);
  EXPECT_EQ(l->bounds.top, 36);
  EXPECT_EQ(at(l, 48, 38), pattern(3, 2));
}

TEST_F(ReferenceLayers, CommittingLeavesAPlainLayerInItsPlaceAndUndoBringsTheReferenceBack) {
  layer* l = reference_of_source();
  render_transformed_layer(l);
  c->current_layer = l;
  commit_layer_transform(l);
  ASSERT_FALSE(list_head_empty(c->children));
  auto* plain = static_cast<layer*>(cruiser::from_link(c->children.next));
  EXPECT_NE(plain, l);
  EXPECT_EQ(plain->transform_state, transform_none);
  EXPECT_EQ(plain->transform_source, nullptr);
  EXPECT_EQ(c->current_layer, plain);
  EXPECT_EQ(at(plain, 37, 45), pattern(7, 5));
  EXPECT_EQ(plain->children.next, &plain->children);
  undo_last_operation(false);
  EXPECT_EQ(cruiser::from_link(c->children.next), l);
  EXPECT_EQ(l->transform_state, transform_in_progress);
  commit_layer_transform(plain);  // a plain layer: nothing
}

// A layer turned a quarter round about its source origin is committed whole: the plain layer
// takes the turned rectangle, 10 wide and 20 high, and keeps the far corner's pixels.
TEST_F(ReferenceLayers, CommittingATurnedLayerKeepsAllOfItsPixels) {
  layer* l = reference_of_source();
  set_transform_value(l->transform_values, kForwardXX, 0);
  set_transform_value(l->transform_values, kForwardXY, -(1 << 16));
  set_transform_value(l->transform_values, kForwardYX, 1 << 16);
  set_transform_value(l->transform_values, kForwardYY, 0);
  set_transform_value(l->transform_values, kDestX, 60 << 16);
  ASSERT_TRUE(invert_transform(l->transform_values));
  render_transformed_layer(l);
  const ShortRect turned = l->bounds;
  EXPECT_EQ(turned.right - turned.left, 10);
  EXPECT_EQ(turned.bottom - turned.top, 20);
  c->current_layer = l;
  commit_layer_transform(l);
  auto* plain = static_cast<layer*>(c->current_layer);
  ASSERT_NE(plain, l);
  EXPECT_EQ(plain->bounds.left, turned.left);
  EXPECT_EQ(plain->bounds.top, turned.top);
  EXPECT_EQ(plain->bounds.right, turned.right);
  EXPECT_EQ(plain->bounds.bottom, turned.bottom);
  // Source (x, y) lands at (60 - y - 1, 40 + x): the last column of the source lies 19 rows down.
  EXPECT_EQ(at(plain, 60 - 2 - 1, 40 + 19), pattern(19, 2));
}

TEST_F(ReferenceLayers, AFreeTransformPutsAReferenceOfTheCurrentLayerInItsPlaceAndUndoTakesItAway) {
  const ShortRect rect{40, 30, 50, 50};
  layer* below = create_layer_for_rect(c, ShortRect{0, 0, 5, 5}, 0xFF000000);
  layer* l = create_layer_for_rect(c, rect, 0xFF000000);
  ASSERT_TRUE(below && l);
  l->framed = 1;
  l->bounds = rect;
  l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
  l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint32_t v = pattern(x, y);
      l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(40 + y - l->origin_v),
                                            static_cast<int16_t>(30 + x - l->origin_h), 1, &v);
    }
  // Impasto on one pixel, which the reference must show where the colour is.
  ASSERT_TRUE(l->planes[plane_depth].create_blank(l, l->width, l->height, kEmptyDepthOrWetValue, tdt_pixel32, 1, 0.0,
                                                  0.0));
  const uint32_t raised = 0x40001234;
  l->plane_database(plane_depth)->pb_put(static_cast<int16_t>(45 - l->origin_v), static_cast<int16_t>(37 - l->origin_h),
                                         1, &raised);
  l->name = "Sketch";
  l->attributes.opacity = 0x8000;
  l->composite_method = 3;
  c->append_child(below);
  c->append_child(l);
  c->current_layer = l;

  start_free_transform();
  auto* ref = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(ref, l);
  // The reference stands where the layer stood, over the layer's own pixels.
  EXPECT_EQ(ref->link.prev, &below->link);
  EXPECT_EQ(ref->transform_state, transform_in_progress);
  EXPECT_EQ(ref->transform_source, l);
  EXPECT_EQ(ref->link.next, &c->children);  // the layer itself is out of the stack
  EXPECT_EQ(ref->bounds.left, 30);
  EXPECT_EQ(ref->bounds.top, 40);
  EXPECT_EQ(ref->bounds.right, 50);
  EXPECT_EQ(ref->bounds.bottom, 50);
  for (int y : {0, 9})
    for (int x : {0, 7, 19}) EXPECT_EQ(at(ref, 30 + x, 40 + y), pattern(x, y)) << x << "," << y;
  ASSERT_NE(ref->plane_database(plane_depth), nullptr);
  for (auto [h, v, depth] : {std::tuple{37, 45, raised}, {38, 45, kEmptyDepthOrWetValue}}) {
    uint32_t value = 0;
    ref->plane_database(plane_depth)->pb_get(static_cast<int16_t>(v - ref->origin_v),
                                             static_cast<int16_t>(h - ref->origin_h), 1, &value);
    EXPECT_EQ(value, depth) << h << "," << v;
  }
  EXPECT_EQ(ref->name, "Sketch");
  EXPECT_EQ(ref->attributes.opacity, 0x8000);
  EXPECT_EQ(ref->composite_method, 3);
  EXPECT_EQ(ref->attributes.mask_enabled, 1);
  EXPECT_FALSE(list_head_empty(ref->frisket_list));  // its outline

  // A layer already under a transform is left as it is.
  start_free_transform();
  EXPECT_EQ(c->current_layer, ref);
  EXPECT_EQ(ref->link.prev, &below->link);

  undo_last_operation(false);
  EXPECT_EQ(l->link.prev, &below->link);
  EXPECT_EQ(below->link.next, &l->link);
  EXPECT_EQ(l->transform_state, transform_none);
  EXPECT_EQ(at(l, 37, 45), pattern(7, 5));
}

// Every plane the source carries follows its colour through the transform: turned a quarter
// about its corner (30, 40) and put at (100, 100), the 2 x 2 block at source pixel (2, 1) lies at
// (97, 102) to (99, 104), in the reference and again in the plain layer a commit leaves.
TEST_F(ReferenceLayers, ATurnedLayerCarriesItsOtherPlanesWithItsColour) {
  layer* l = reference_of_source();
  for (int16_t plane : kResampledPlanes) {
    ASSERT_TRUE(source->planes[plane].create_blank(source, source->width, source->height, kEmptyDepthOrWetValue,
                                                   tdt_pixel32, 1, 0.0, 0.0));
    const uint32_t painted = 0x40000000u + static_cast<uint32_t>(plane);
    for (int16_t v = 1; v < 3; ++v)
      for (int16_t h = 2; h < 4; ++h) source->plane_database(plane)->pb_put(v, h, 1, &painted);
  }
  set_transform_value(l->transform_values, kDestX, 100 << 16);
  set_transform_value(l->transform_values, kDestY, 100 << 16);
  for (auto [at, value] : {std::pair{kForwardXX, 0}, {kForwardXY, -1}, {kForwardYX, 1}, {kForwardYY, 0},
                           {kBackwardXX, 0}, {kBackwardXY, 1}, {kBackwardYX, -1}, {kBackwardYY, 0}})
    set_transform_value(l->transform_values, at, value << 16);
  const auto value_of = [](picture* p, int16_t plane, int h, int v) {
    uint32_t value = 0;
    p->plane_database(plane)->pb_get(static_cast<int16_t>(v - p->origin_v), static_cast<int16_t>(h - p->origin_h), 1,
                                     &value);
    return value;
  };
  const auto expect_block = [&](picture* p, const char* what) {
    ASSERT_EQ(p->bounds.left, 90) << what;
    ASSERT_EQ(p->bounds.bottom, 120) << what;
    EXPECT_EQ(at(p, 98, 102), pattern(2, 1)) << what;  // the colour of the block's first pixel
    for (int16_t plane : kResampledPlanes) {
      ASSERT_NE(p->plane_database(plane), nullptr) << what << " " << plane;
      const uint32_t painted = 0x40000000u + static_cast<uint32_t>(plane);
      for (auto [h, v] : {std::pair{97, 102}, {98, 103}})
        EXPECT_EQ(value_of(p, plane, h, v), painted) << what << " " << plane << " at " << h << "," << v;
      for (auto [h, v] : {std::pair{96, 102}, {97, 101}, {98, 104}, {99, 103}, {92, 110}})
        EXPECT_EQ(value_of(p, plane, h, v), kEmptyDepthOrWetValue) << what << " " << plane << " at " << h << "," << v;
    }
  };
  init_brush_engine();
  l->wet_layer = new DirezazIda(l, kWetPaintSetting, false);
  render_transformed_layer(l);
  expect_block(l, "reference");
  // The wet paint spreads and dries where it now lies (data coordinates of the new planes).
  const Rect wet = l->wet_layer->GetWetRect();
  EXPECT_EQ(wet.top, 102 - l->origin_v);
  EXPECT_EQ(wet.left, 97 - l->origin_h);
  EXPECT_EQ(wet.bottom, 104 - l->origin_v);
  EXPECT_EQ(wet.right, 99 - l->origin_h);
  commit_layer_transform(l);
  auto* plain = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->transform_state, transform_none);
  expect_block(plain, "committed");
}

// The source's layer mask follows the same turn: the values that hid the 2 x 2 block at source
// pixel (2, 1) hide it again at (97, 102) to (99, 104), in the reference and in the plain layer a
// commit leaves, and the mask still covers the layer and the canvas.
TEST_F(ReferenceLayers, ATurnedReferenceCarriesItsSourcesLayerMaskWithItsColour) {
  layer* l = reference_of_source();
  ASSERT_TRUE(create_layer_mask(source, source->bounds, c->bounds, 255));
  hide_in_mask(source, 32, 41, 2, 2);
  // As a free transform begins: the reference holds a copy of the source's mask.
  ASSERT_TRUE(copy_layer_mask(source, l, c->bounds));
  set_transform_value(l->transform_values, kDestX, 100 << 16);
  set_transform_value(l->transform_values, kDestY, 100 << 16);
  for (auto [at, value] : {std::pair{kForwardXX, 0}, {kForwardXY, -1}, {kForwardYX, 1}, {kForwardYY, 0},
                           {kBackwardXX, 0}, {kBackwardXY, 1}, {kBackwardYX, -1}, {kBackwardYY, 0}})
    set_transform_value(l->transform_values, at, value << 16);
  const auto expect_mask = [&](layer* p, const char* what) {
    ASSERT_NE(p->layer_mask, nullptr) << what;
    ASSERT_EQ(p->bounds.left, 90) << what;
    EXPECT_EQ(at(p, 98, 102), pattern(2, 1)) << what;
    const auto mask_at = [p](int h, int v) {
      uint8_t value = 0;
      layer_mask_get_row(p->layer_mask, v, h, 1, &value);
      return static_cast<int>(value);
    };
    for (auto [h, v] : {std::pair{97, 102}, {98, 103}}) EXPECT_EQ(mask_at(h, v), 0) << what << " at " << h << "," << v;
    for (auto [h, v] : {std::pair{96, 102}, {97, 101}, {98, 104}, {99, 103}, {92, 110}, {32, 41}})
      EXPECT_EQ(mask_at(h, v), 255) << what << " at " << h << "," << v;
    const ShortRect covered = mask_bounds_in_canvas(*p->layer_mask);
    EXPECT_TRUE(covered.left <= 0 && covered.top <= 0 && covered.right >= c->width && covered.bottom >= c->height)
        << what;
  };
  render_transformed_layer(l);
  expect_mask(l, "reference");
  commit_layer_transform(l);
  auto* plain = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->transform_state, transform_none);
  expect_mask(plain, "committed");
  // The source keeps its own mask where it was, for undo to show it again.
  uint8_t kept = 255;
  layer_mask_get_row(source->layer_mask, 41, 32, 1, &kept);
  EXPECT_EQ(kept, 0);
}

// A reference that retains its source's friskets shows them carried through its transform (the
// square around source pixels (2, 1) to (4, 3) turned a quarter and put at (100, 100) lies from
// (97, 102) to (99, 104)) and keeps them when committed; without the flag it gets its outline.
TEST_F(ReferenceLayers, ARetainingReferenceCarriesItsSourcesFrisketsThroughTheTransform) {
  struct Case {
    const char* name;
    uint8_t retain;
    bool source_friskets;
    int expected;  // friskets in the reference: 0 none, 1 the carried square, 2 the outline
  };
  for (const Case& k : {Case{"retained", 1, true, 1}, Case{"nothing to retain", 1, false, 0},
                        Case{"not retained", 0, true, 2}}) {
    layer* l = reference_of_source();
    if (k.source_friskets) {
      auto* square = new Frisket;
      square->flags = kFrisketActive;
      for (auto [h, v] : {std::pair{2, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 1}})
        square->points.push_back(FrisketPoint{h * 65536, v * 65536});
      square->last_point = 4;
      list_append(source->frisket_list, square->link);
    }
    l->transform_values.bytes[0] = k.retain;
    set_transform_value(l->transform_values, kDestX, 100 << 16);
    set_transform_value(l->transform_values, kDestY, 100 << 16);
    for (auto [at, value] : {std::pair{kForwardXX, 0}, {kForwardXY, -1}, {kForwardYX, 1}, {kForwardYY, 0},
                             {kBackwardXX, 0}, {kBackwardXY, 1}, {kBackwardYX, -1}, {kBackwardYY, 0}})
      set_transform_value(l->transform_values, at, value << 16);
    const auto expect_carried = [&](layer* p, const char* stage) {
      ASSERT_EQ(p->frisket_list.next->next, &p->frisket_list) << k.name << " " << stage;
      const Frisket* f = Frisket::from_link(p->frisket_list.next);
      EXPECT_EQ(f->flags, kFrisketActive) << k.name << " " << stage;
      EXPECT_EQ(f->bounds.left, (97 - p->origin_h) * 65536) << k.name << " " << stage;
      EXPECT_EQ(f->bounds.top, (102 - p->origin_v) * 65536) << k.name << " " << stage;
      EXPECT_EQ(f->bounds.right, (99 - p->origin_h) * 65536) << k.name << " " << stage;
      EXPECT_EQ(f->bounds.bottom, (104 - p->origin_v) * 65536) << k.name << " " << stage;
    };
    render_transformed_layer(l);
    if (k.expected == 0) {
      EXPECT_TRUE(list_head_empty(l->frisket_list)) << k.name;
    } else if (k.expected == 1) {
      expect_carried(l, "reference");
    } else {
      ASSERT_FALSE(list_head_empty(l->frisket_list)) << k.name;
      const Frisket* outline = Frisket::from_link(l->frisket_list.next);
      EXPECT_EQ(outline->points.size(), 5u) << k.name;
      EXPECT_EQ(outline->bounds.right - outline->bounds.left, 10 * 65536) << k.name;  // the source turned: 10 wide
      EXPECT_GT(outline->name[0], 0) << k.name;  // named as every new frisket is
    }
    // The source keeps its own friskets as they were.
    if (k.source_friskets) {
      EXPECT_EQ(Frisket::from_link(source->frisket_list.next)->bounds.left, 0) << k.name;
    }
    commit_layer_transform(l);
    auto* plain = dynamic_cast<layer*>(c->current_layer);
    ASSERT_NE(plain, nullptr);
    if (k.expected == 1)
      expect_carried(plain, "committed");
    else
      EXPECT_TRUE(list_head_empty(plain->frisket_list)) << k.name;
    undo_last_operation(false);
  }
}

// Moved by half a pixel with bilinear sampling, the mask's edges blend as the colour's do.
TEST_F(ReferenceLayers, ABilinearReferenceBlendsItsMaskBetweenTheValuesAroundEachCentre) {
  layer* l = reference_of_source();
  ASSERT_TRUE(create_layer_mask(source, source->bounds, c->bounds, 255));
  hide_in_mask(source, 32, 41, 2, 1);
  set_transform_value(l->transform_values, kDestX, (30 << 16) + 0x8000);
  l->transform_values.shorts[0] = kBilinear;
  render_transformed_layer(l);
  ASSERT_NE(l->layer_mask, nullptr);
  std::vector<uint8_t> row(4);
  layer_mask_get_row(l->layer_mask, 41, 32, 4, row.data());
  EXPECT_NEAR(row[0], 128, 1);
  EXPECT_EQ(row[1], 0);
  EXPECT_NEAR(row[2], 127, 1);
  EXPECT_EQ(row[3], 255);
}

// Turned by quarters or flipped about its corner (30, 40) and put at (100, 100), the layer shows
// every source pixel once and nothing else, with either sampling: each pixel samples the source
// under its centre, so no row or column of the source is lost and none shows twice.
TEST_F(ReferenceLayers, TurnsAndFlipsKeepEverySourcePixelExactly) {
  struct Turn {
    const char* name;
    int xx, xy, yx, yy;  // the backward matrix; the forward one is its transpose
  };
  for (const Turn turn : {Turn{"quarter", 0, 1, -1, 0}, Turn{"half", -1, 0, 0, -1}, Turn{"three quarters", 0, -1, 1, 0},
                          Turn{"flip", -1, 0, 0, 1}})
    for (const int16_t sampling : {kNearestNeighbour, kBilinear}) {
      SCOPED_TRACE(std::string(turn.name) + (sampling == kBilinear ? " bilinear" : " nearest"));
      layer* l = reference_of_source();
      l->transform_values.shorts[0] = sampling;
      // What the same sampling shows of each source pixel untransformed.
      render_transformed_layer(l);
      uint32_t unturned[10][20];
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
          unturned[y][x] = at(l, 30 + x, 40 + y);
          if (sampling == kNearestNeighbour) {
            ASSERT_EQ(unturned[y][x], pattern(x, y));
          }
        }
      set_transform_value(l->transform_values, kDestX, 100 << 16);
      set_transform_value(l->transform_values, kDestY, 100 << 16);
      for (auto [at, value] : {std::pair{kBackwardXX, turn.xx}, {kBackwardXY, turn.xy}, {kBackwardYX, turn.yx},
                               {kBackwardYY, turn.yy}, {kForwardXX, turn.xx}, {kForwardXY, turn.yx},
                               {kForwardYX, turn.xy}, {kForwardYY, turn.yy}})
        set_transform_value(l->transform_values, at, value << 16);
      render_transformed_layer(l);
      const ShortRect b = l->bounds;
      ASSERT_EQ((b.right - b.left) * (b.bottom - b.top), 200);
      std::set<std::pair<int, int>> shown;
      for (int v = b.top; v < b.bottom; ++v)
        for (int h = b.left; h < b.right; ++h) {
          // The pixel's centre taken back through the turn, in whole source pixels.
          const double dx = h + 0.5 - 100, dy = v + 0.5 - 100;
          const int x = static_cast<int>(std::floor(turn.xx * dx + turn.xy * dy));
          const int y = static_cast<int>(std::floor(turn.yx * dx + turn.yy * dy));
          ASSERT_TRUE(x >= 0 && x < 20 && y >= 0 && y < 10) << h << "," << v;
          EXPECT_EQ(at(l, h, v), unturned[y][x]) << h << "," << v;
          shown.insert({x, y});
        }
      EXPECT_EQ(shown.size(), 200u);
    }
}

TEST_F(ReferenceLayers, ATypedTransformKeepsTheSourcesCentreInPlaceAndUndoGivesTheOldOneBack) {
  layer* l = reference_of_source();
  render_transformed_layer(l);
  c->current_layer = l;
  const LayerTransformValues before = l->transform_values;
  // Half size about the centre (40, 45) of the 20 x 10 source at (30, 40).
  apply_reference_transform(l, TransformDecomposition{0x8000, 0x8000, 0, 0}, true, kBilinear);
  EXPECT_EQ(transform_value(l->transform_values, kForwardXX), 0x8000);
  EXPECT_EQ(transform_value(l->transform_values, kBackwardYY), 0x20000);
  int32_t x = 40 << 16, y = 45 << 16;
  map_point_forward(l->transform_values, x, y);
  EXPECT_EQ(x, 40 << 16);
  EXPECT_EQ(y, 45 << 16);
  EXPECT_EQ(l->bounds.left, 35);
  EXPECT_EQ(l->bounds.right, 45);
  EXPECT_EQ(l->transform_values.bytes[0], 1);
  EXPECT_EQ(l->transform_values.shorts[0], kBilinear);
  TransformDecomposition shown;
  decompose_transform(l->transform_values, shown);
  EXPECT_EQ(shown.h_scale, 0x8000);
  EXPECT_EQ(shown.v_scale, 0x8000);

  undo_last_operation(false);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(transform_value(l->transform_values, i), transform_value(before, i)) << i;
  EXPECT_EQ(l->transform_values.bytes[0], 0);
  EXPECT_EQ(l->bounds.left, 30);
  EXPECT_EQ(l->bounds.right, 50);
  // A plain layer has nothing to transform.
  layer* plain = create_layer_for_rect(c, ShortRect{0, 0, 5, 5}, 0xFF000000);
  apply_reference_transform(plain, TransformDecomposition{0x8000, 0x8000, 0, 0}, true, kBilinear);
  EXPECT_EQ(transform_value(plain->transform_values, kForwardXX), 0);
  release_cruiser(plain);
}

TEST_F(ReferenceLayers, APyramidShowsTheCoarsestLevelThatIsNotMagnified) {
  auto* pyramid = reinterpret_cast<ReferenceRecord*>(tbx_alloc_block_clear(sizeof(ReferenceRecord)));
  pyramid->use_count = 1;
  pyramid->level_count = 3;
  const uint32_t fills[3] = {0x00000011, 0x00000022, 0x00000033};
  for (int i = 0; i < 3; ++i) {
    const int16_t side = static_cast<int16_t>(80 >> i);
    pyramid->levels[i] = create_layer(side, side, fills[i]);
    pyramid->levels[i]->bounds = ShortRect{0, 0, side, side};
  }
  layer* l = create_layer(1, 1, 0xFF000000);
  l->framed = 1;
  l->transform_state = transform_reference;
  l->reference_record = pyramid;
  set_identity_transform(l->transform_values, 0, 0);
  for (int i : {kForwardXX, kForwardYY}) set_transform_value(l->transform_values, i, 0x10000 / 10);
  for (int i : {kBackwardXX, kBackwardYY}) set_transform_value(l->transform_values, i, 10 << 16);
  c->append_child(l);
  render_transformed_layer(l);
  EXPECT_EQ(l->bounds.right, 8);  // 80 pixels at a tenth
  EXPECT_EQ(at(l, 2, 2) & 0xFF, 0x22u);  // level 1: the step back after the last level
}

TEST_F(ReferenceLayers, ScalingResamplesALayerAboutTheDocumentOrigin) {
  layer* l = create_layer(40, 40, 0x00804020);
  l->origin_h = l->origin_v = 20;
  l->bounds = ShortRect{20, 20, 60, 60};
  c->append_child(l);
  ASSERT_TRUE(scale_layer_item(l, 0.5, 0));
  EXPECT_EQ(l->bounds.left, 10);
  EXPECT_EQ(l->bounds.right, 30);
  EXPECT_EQ(at(l, 20, 20), 0x00804020u);
  EXPECT_FALSE(scale_layer_item(l, 0.0, 0));
}

// Every plane the layer carries lies under its colour after the scale: a 4 x 4 block at (32, 32)
// scaled by a half about the document origin lies at (16, 16) to (18, 18) in each of them.
TEST_F(ReferenceLayers, ScalingCarriesTheOtherPlanesTheWetPaintAndTheMaskWithTheColour) {
  layer* l = create_layer(40, 40, 0x00804020);
  l->origin_h = l->origin_v = 20;
  l->bounds = ShortRect{20, 20, 60, 60};
  c->append_child(l);
  const auto put = [l](int16_t plane, uint32_t value) {
    for (int16_t v = 32; v < 36; ++v)
      for (int16_t h = 32; h < 36; ++h)
        l->plane_database(plane)->pb_put(static_cast<int16_t>(v - l->origin_v), static_cast<int16_t>(h - l->origin_h), 1,
                                         &value);
  };
  const auto value_of = [l](int16_t plane, int h, int v) {
    uint32_t value = 0;
    l->plane_database(plane)->pb_get(static_cast<int16_t>(v - l->origin_v), static_cast<int16_t>(h - l->origin_h), 1,
                                     &value);
    return value;
  };
  const auto mask_of = [l](int h, int v) {
    const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
    uint8_t value = 0;
    l->layer_mask->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(v - r.top),
                                                             static_cast<int16_t>(h - r.left), 1, &value, false);
    return value;
  };
  put(plane_colour, 0x00112233);
  for (int16_t plane : {plane_extra, plane_depth, plane_wet_1}) {
    ASSERT_TRUE(l->planes[plane].create_blank(l, l->width, l->height, kEmptyDepthOrWetValue, tdt_pixel32, 1, 0.0, 0.0));
    put(plane, 0x40000000u + static_cast<uint32_t>(plane));
  }
  init_brush_engine();
  l->wet_layer = new DirezazIda(l, kWetPaintSetting, false);
  l->wet_layer->SetWetRect(l);
  ASSERT_EQ(l->wet_layer->GetWetRect().top, 32 - l->origin_v);
  ASSERT_TRUE(l->planes[plane_wet_2].create_blank(l, l->width, l->height, 0, tdt_pixel32, 1, 0.0, 0.0));
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  hide_in_mask(l, 32, 32, 4, 4);

  ASSERT_EQ(mask_of(33, 33), 0);
  // A frisket around the block, held in the layer's data coordinates.
  auto* outline = new Frisket;
  outline->flags = kFrisketActive;
  for (auto [h, v] : {std::pair{32, 32}, {36, 32}, {36, 36}, {32, 36}, {32, 32}})
    outline->points.push_back(FrisketPoint{(h - l->origin_h) * 65536, (v - l->origin_v) * 65536});
  outline->last_point = 4;
  list_append(l->frisket_list, outline->link);
  ASSERT_TRUE(scale_layer_item(l, 0.5, 0));
  ASSERT_EQ(l->bounds.left, 10);
  ASSERT_EQ(l->bounds.bottom, 30);
  EXPECT_EQ(value_of(plane_colour, 16, 16), 0x00112233u);
  for (int16_t plane : {plane_extra, plane_depth, plane_wet_1}) {
    const uint32_t painted = 0x40000000u + static_cast<uint32_t>(plane);
    for (int at : {16, 17}) EXPECT_EQ(value_of(plane, at, at), painted) << plane << " at " << at;
    // Nothing is blended at the block's edges: the values beside it are the plane's empty value.
    for (int at : {15, 18, 25}) EXPECT_EQ(value_of(plane, at, at), kEmptyDepthOrWetValue) << plane << " at " << at;
  }
  EXPECT_EQ(l->plane_database(plane_wet_2), nullptr);  // scratch that no scaled layer keeps
  // The wet paint spreads and dries where it now lies (data coordinates of the new planes).
  const Rect wet = l->wet_layer->GetWetRect();
  EXPECT_EQ(wet.top, 16 - l->origin_v);
  EXPECT_EQ(wet.left, 16 - l->origin_h);
  EXPECT_EQ(wet.bottom, 18 - l->origin_v);
  EXPECT_EQ(wet.right, 18 - l->origin_h);
  // The mask's halved block lies under the colour's, from 16 to 18 in both directions.
  for (int at : {16, 17}) EXPECT_EQ(mask_of(at, at), 0) << at;
  for (int at : {15, 18, 25}) EXPECT_EQ(mask_of(at, at), 255) << at;
  EXPECT_EQ(mask_of(33, 33), 255);  // where the hidden block lay before
  EXPECT_EQ(outline->points[0].h, (16 - l->origin_h) * 65536);
  EXPECT_EQ(outline->points[0].v, (16 - l->origin_v) * 65536);
  EXPECT_EQ(outline->points[2].h, (18 - l->origin_h) * 65536);
  EXPECT_EQ(outline->points[2].v, (18 - l->origin_v) * 65536);
}

// A watercolour or liquid ink layer keeps its planes 1 to 3 for water, pigment and ink, where an
// image layer keeps its second plane, impasto and wet paint. Freely transformed, it becomes an
// image layer of its colour alone, as a conversion makes it; scaled, it stays what it was and
// its water or ink goes with it.
struct WetMediaCase {
  const char* what;
  int16_t kind;
  layer* (*make)(canvas*, const ShortRect&);
  std::vector<int16_t> planes;
};

std::vector<WetMediaCase> wet_media_cases() {
  return {{"watercolour", kind_watercolour_layer,
           [](canvas* c, const ShortRect& r) -> layer* { return create_water_color_layer_for_rect(c, r); },
           {kWaterPlane, kDepositedPlane, kSuspendedPlane}},
          {"liquid ink", kind_liquid_ink_layer,
           [](canvas* c, const ShortRect& r) -> layer* { return create_liquid_ink_layer_for_rect(c, r); },
           {kInkColourPlane, kInkAmountPlane}}};
}

// The layer over (30, 40) to (50, 50): its colour patterned, a 2 x 2 block of each of its own
// planes at (32, 41).
layer* painted_wet_media_layer(canvas* c, const WetMediaCase& kind) {
  const ShortRect rect{40, 30, 50, 50};
  layer* l = kind.make(c, rect);
  if (!l) return nullptr;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint32_t v = pattern(x, y);
      l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(40 + y - l->origin_v),
                                              static_cast<int16_t>(30 + x - l->origin_h), 1, &v);
    }
  for (int16_t plane : kind.planes) {
    const uint32_t painted = 0x40000000u + static_cast<uint32_t>(plane);
    for (int16_t v = 41; v < 43; ++v)
      for (int16_t h = 32; h < 34; ++h)
        l->plane_database(plane)->pb_put(static_cast<int16_t>(v - l->origin_v), static_cast<int16_t>(h - l->origin_h),
                                         1, &painted);
  }
  c->append_child(l);
  c->current_layer = l;
  return l;
}

TEST_F(ReferenceLayers, ATurnedWatercolourOrLiquidInkLayerBecomesAnImageLayerOfItsColourAlone) {
  for (const WetMediaCase& kind : wet_media_cases()) {
    layer* l = painted_wet_media_layer(c, kind);
    ASSERT_NE(l, nullptr) << kind.what;
    start_free_transform();
    auto* ref = dynamic_cast<layer*>(c->current_layer);
    ASSERT_TRUE(ref && ref != l) << kind.what;
    const auto colour_alone = [&](layer* p, const char* stage) {
      EXPECT_EQ(p->kind, kind_image_layer) << kind.what << " " << stage;
      // Water and pigment are neither impasto nor wet paint, nor an image layer's second plane.
      for (int16_t plane : kResampledPlanes)
        EXPECT_EQ(p->plane_database(plane), nullptr) << kind.what << " " << stage << " " << plane;
    };
    colour_alone(ref, "reference");
    EXPECT_EQ(at(ref, 37, 45), pattern(7, 5)) << kind.what;

    // A quarter turn about the corner (30, 40), put at (100, 100): source pixel (7, 5) lies at (94, 107).
    set_transform_value(ref->transform_values, kDestX, 100 << 16);
    set_transform_value(ref->transform_values, kDestY, 100 << 16);
    for (auto [at, value] : {std::pair{kForwardXX, 0}, {kForwardXY, -1}, {kForwardYX, 1}, {kForwardYY, 0},
                             {kBackwardXX, 0}, {kBackwardXY, 1}, {kBackwardYX, -1}, {kBackwardYY, 0}})
      set_transform_value(ref->transform_values, at, value << 16);
    render_transformed_layer(ref);
    colour_alone(ref, "turned");
    EXPECT_EQ(at(ref, 94, 107), pattern(7, 5)) << kind.what;
    commit_layer_transform(ref);
    auto* plain = dynamic_cast<layer*>(c->current_layer);
    ASSERT_TRUE(plain && plain != ref) << kind.what;
    ASSERT_EQ(plain->transform_state, transform_none) << kind.what;
    colour_alone(plain, "committed");
    EXPECT_EQ(plain->bounds.bottom, 120) << kind.what;
  }
}

// Chosen by the user, a reference of a watercolour or liquid ink layer is made only once the
// commit question is answered: declined, the layer stays as it is; accepted, it becomes an image
// layer first and the reference shows that.
TEST_F(ReferenceLayers, CreatingAReferenceOfAWetMediaLayerAsksBeforeConvertingIt) {
  plat::test::Desktop desktop;  // no person: the question takes the queued answers
  const uint8_t saved = commit_dont_ask;
  commit_dont_ask = 0;
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  for (const WetMediaCase& kind : wet_media_cases()) {
    layer* l = painted_wet_media_layer(c, kind);
    ASSERT_NE(l, nullptr) << kind.what;
    alerts.clear();
    alerts.answer({kCommitDialogCancel});
    create_reference_layer();
    EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kCommitDialog}) << kind.what;
    EXPECT_EQ(c->current_layer, l) << kind.what;
    EXPECT_EQ(l->kind, kind.kind) << kind.what;
    EXPECT_EQ(l->transform_state, transform_none) << kind.what;
    EXPECT_EQ(cruiser::from_link(c->children.prev), l) << kind.what;

    alerts.clear();
    alerts.answer({kCommitDialogOk});
    create_reference_layer();
    EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kCommitDialog}) << kind.what;
    auto* ref = dynamic_cast<layer*>(c->current_layer);
    ASSERT_TRUE(ref && ref != l) << kind.what;
    EXPECT_EQ(ref->transform_state, transform_in_progress) << kind.what;
    ASSERT_NE(ref->transform_source, nullptr) << kind.what;
    EXPECT_EQ(ref->transform_source->kind, kind_image_layer) << kind.what;
    EXPECT_EQ(at(ref, 37, 45), pattern(7, 5)) << kind.what;
    EXPECT_EQ(alerts.unanswered(), 0u) << kind.what;
  }
  commit_dont_ask = saved;
}

TEST_F(ReferenceLayers, AScaledWatercolourOrLiquidInkLayerKeepsItsKindAndItsWaterOrInk) {
  for (const WetMediaCase& kind : wet_media_cases()) {
    layer* l = painted_wet_media_layer(c, kind);
    ASSERT_NE(l, nullptr) << kind.what;
    ASSERT_TRUE(scale_layer_item(l, 0.5, 0)) << kind.what;
    EXPECT_EQ(c->current_layer, l) << kind.what;
    EXPECT_EQ(l->kind, kind.kind) << kind.what;
    EXPECT_EQ(l->bounds.left, 15) << kind.what;
    EXPECT_EQ(l->bounds.bottom, 25) << kind.what;
    for (int16_t plane : kind.planes) {
      ASSERT_NE(l->plane_database(plane), nullptr) << kind.what << " " << plane;
      uint32_t value = 0;
      l->plane_database(plane)->pb_get(static_cast<int16_t>(20 - l->origin_v), static_cast<int16_t>(16 - l->origin_h),
                                       1, &value);
      EXPECT_EQ(value, 0x40000000u + static_cast<uint32_t>(plane)) << kind.what << " " << plane;
    }
  }
}

}  // namespace
