// Strokes painted through the tables the host hands the brush engine, into real documents with
// real undo: the engine must open the record before its first write, save every tile it changes
// and report every changed pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bound_control_spy.h"
#include "brush_parameters.h"
#include "clock.h"
#include "dabworks.h"
#include "document/layers/composite_method_choice.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/impasto_surface.h"
#include "kernel_memory.h"
#include "effects/cubic_weights.h"
#include "paint/picture_bicubic.h"
#include "paint/picture_sampling.h"
#include "paint/brush_host.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "paint/enhanced_brush_ghost.h"
#include "paint/paint_target.h"
#include "paint_fixture.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/ChannelEntry.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "tbx_rect.h"
#include "Tiles/tile_control.h"
#include "Tiles/tile_manager.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

uint32_t pattern(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0x00FFFFFFu;
}

class BrushHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("brush_host"));
    painttest::start_painting();
    current_brush_variant = painttest::circular_brush(9.0f);
    clone_points = ClonePoints{};
    brush_host_globals.painting_colour[0] = 0x00C03010;
  }
  void TearDown() override {
    painttest::end_painting();
    current_canvas = nullptr;
    delete canvas_;
    canvas_ = nullptr;
    tiles_.stop();
  }

  canvas* make_canvas(int16_t w = 500, int16_t h = 300) {
    canvas_ = painttest::new_canvas(w, h, 0);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t y = 0; y < h; ++y) {
      for (int16_t x = 0; x < w; ++x) row[x] = pattern(x, y);
      canvas_->current_pixels()->pb_put(y, 0, w, row.data());
    }
    current_canvas = canvas_;
    return canvas_;
  }
  layer* add_layer(int16_t w, int16_t h, int16_t origin_h, int16_t origin_v) {
    return painttest::add_layer(canvas_, w, h, origin_h, origin_v);
  }
  static std::vector<uint32_t> pixels(picture* p) { return painttest::pixels(p); }
  static BrushSavePnt sample(double x, double y, int32_t time) { return painttest::sample(x, y, time); }
  static void stroke(double x0, double y0, double x1, double y1, int32_t n) { painttest::paint_stroke(x0, y0, x1, y1, n); }

  canvas* canvas_ = nullptr;
  painttest::TileEngineRun tiles_;
};

TEST_F(BrushHostTest, TablesNameTheHostsFixedGlobalsAndProcedures) {
  const BrisalGlobalContext c = build_brush_host_context();
  EXPECT_EQ(c.paint_target, &paint_target);
  EXPECT_EQ(c.paint_canvas, &paint_canvas);
  EXPECT_EQ(c.current_canvas, &current_canvas);
  EXPECT_EQ(c.clone_source, &clone_source);
  EXPECT_EQ(c.stroke_undo_open, &stroke_undo_open);
  EXPECT_EQ(c.paint_channel_entry, reinterpret_cast<void**>(&paint_channel_entry));
  EXPECT_EQ(c.preserve_transparency, &layer_preserve_transparency);
  EXPECT_EQ(c.current_brush, &current_brush_variant);
  EXPECT_EQ(c.last_built_variant, &last_built_variant);
  EXPECT_EQ(c.built_value1, &brush_host_globals.built_values[0]);
  EXPECT_EQ(c.built_value2, &brush_host_globals.built_values[1]);
  EXPECT_EQ(c.clone_source_points, clone_points.source_points);
  EXPECT_EQ(c.clone_dest_remaining, &clone_points.dest_remaining);
  EXPECT_EQ(c.clone_offset_h, &clone_points.offset_h);
  EXPECT_EQ(*c.tracking_power, 0x16384);
  EXPECT_EQ(*c.tracking_scale, 4 << 16);
  EXPECT_EQ(*c.clone_sample_size, 20 << 16);
  // Building twice names the same places: nothing the engine keeps can move.
  const BrisalGlobalContext again = build_brush_host_context();
  EXPECT_EQ(std::memcmp(&c, &again, sizeof c), 0);

  const BrisalGlobalFunctions f = build_brush_host_functions();
  EXPECT_EQ(f.begin_stroke_undo_callback, &begin_stroke_undo_callback);
  EXPECT_EQ(f.touch_tile_for_undo, &touch_tile_for_undo_callback);
  EXPECT_EQ(f.end_undo_checkpoint, &end_undo_checkpoint);
  EXPECT_EQ(f.prepare_tile_memory, &prepare_tile_memory);
  EXPECT_EQ(f.report_dab_rect, &report_dab_rect);
  EXPECT_EQ(f.add_clone_destination_point, &add_clone_destination_point);
  EXPECT_EQ(f.fc_max_mask_flat, &RIP_fc_max_mask_flat);   // the six combine procedures in order
  EXPECT_EQ(f.fc_max_mask_inv, &RIP_fc_max_mask_inv);
  EXPECT_EQ(f.fc_opacity_mask_norm, &RIP_fc_opacity_mask_norm);
  EXPECT_EQ(f.fc_opacity_mask_inv, &RIP_fc_opacity_mask_inv);
  EXPECT_EQ(f.flush_stroke_redraw, &flush_stroke_redraw);
  EXPECT_EQ(f.clone_marker_engine_callback, &clone_marker_engine_callback);  // 7
  EXPECT_EQ(f.ghost_engine_feedback, &ghost_engine_feedback);                // 38
  EXPECT_NE(f.set_paint_target, nullptr);
  EXPECT_NE(f.get_plane_database, nullptr);
  EXPECT_NE(f.get_selection_state, nullptr);
  EXPECT_NE(f.paint_target_origin_h, nullptr);
  EXPECT_TRUE(brush_engine_initialised());
}

// The stroke lands on the canvas itself or on a layer placed away from the canvas origin, with the
// tile engine's temporary file closed (saved tiles are copied) or open (saved tiles are aliased).
class StrokeUndo : public BrushHostTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
 protected:
  void SetUp() override {
    BrushHostTest::SetUp();
    if (std::get<1>(GetParam())) {
      ITileControl spare;
      ASSERT_TRUE(ITileManager::instance().allocate_tile_in_temp_file(&spare));
      ASSERT_TRUE(ITileManager::instance().GetTempFileOpen());
    }
  }
  bool on_layer() const { return std::get<0>(GetParam()); }
};

TEST_P(StrokeUndo, UndoRestoresPixelsBitExactlyAndRedoRestoresTheStroke) {
  canvas* c = make_canvas();
  picture* target = c;
  if (on_layer()) target = add_layer(400, 260, 37, 21);
  const std::vector<uint32_t> before = pixels(target);

  // Across a tile edge, so that more than one tile is saved.
  stroke(200.0, 100.0, 300.0, 130.0, 12);
  ASSERT_EQ(paint_target, target);
  EXPECT_EQ(stroke_undo_open, 1);
  EXPECT_EQ(undo_tiles_not_saved, 0);
  UndoRecord* r = newest_undo_record(c);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->operation, kStrokeStartOpcode);
  EXPECT_EQ(r->target, target);
  EXPECT_EQ(r->stroke, on_layer() ? 1 : 0);
  EXPECT_EQ(r->tiles_aliased, 0);  // the checkpoint ended with the stroke

  const std::vector<uint32_t> after = pixels(target);
  ASSERT_NE(before, after);
  // Every changed pixel lies in the reported area (canvas coordinates).
  const ShortRect reported = stroke_reported_rect();
  const int32_t oh = on_layer() ? target->origin_h : 0, ov = on_layer() ? target->origin_v : 0;
  int32_t changed = 0;
  for (int32_t y = 0; y < target->height; ++y)
    for (int32_t x = 0; x < target->width; ++x) {
      const size_t i = static_cast<size_t>(y) * target->width + x;
      if (before[i] == after[i]) continue;
      ++changed;
      EXPECT_TRUE(x + oh >= reported.left && x + oh < reported.right && y + ov >= reported.top &&
                  y + ov < reported.bottom)
          << "pixel " << x << "," << y << " changed outside the reported area";
    }
  EXPECT_GT(changed, 100);

  undo_last_operation(false);
  EXPECT_EQ(pixels(target), before);
  redo_last_operation();
  EXPECT_EQ(pixels(target), after);
  undo_last_operation(false);
  EXPECT_EQ(pixels(target), before);
}

INSTANTIATE_TEST_SUITE_P(CanvasAndLayer, StrokeUndo, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Layer" : "Canvas") +
                                  (std::get<1>(info.param) ? "Aliased" : "Copied");
                         });

// A document made a pattern repeats past its edges, so a stroke carried over its right edge goes
// on at its left; undo and redo take and give back both parts.
TEST_F(BrushHostTest, AStrokeOverAPatternDocumentsEdgeGoesOnAtTheOtherSide) {
  canvas* c = make_canvas();
  c->wrap_around = 1;
  c->wrap_values[0] = 1;
  const std::vector<uint32_t> before = pixels(c);
  stroke(440.0, 150.0, 560.0, 150.0, 12);
  const std::vector<uint32_t> after = pixels(c);
  int32_t changed_left = 0;
  for (int32_t y = 130; y < 170; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const size_t i = static_cast<size_t>(y) * c->width + x;
      if (before[i] != after[i]) ++changed_left;
    }
  EXPECT_GT(changed_left, 50);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  redo_last_operation();
  EXPECT_EQ(pixels(c), after);
}

TEST_F(BrushHostTest, PaintTargetFollowsTheDocument) {
  EXPECT_FALSE(set_paint_target());  // no document
  EXPECT_EQ(paint_target, nullptr);

  canvas* c = make_canvas();
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(paint_target, c);
  EXPECT_EQ(paint_canvas, c);
  EXPECT_EQ(paint_layer_transparent, 0);
  EXPECT_EQ(paint_picks_up_underlying, 0);
  EXPECT_EQ(current_paint_picture(), c);

  layer* l = add_layer(100, 100, 0, 0);
  layer_pick_up_underlying = 1;
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(paint_target, l);
  EXPECT_EQ(paint_layer_transparent, 1);
  EXPECT_EQ(paint_picks_up_underlying, 1);
  layer_preserve_transparency = 1;
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(paint_layer_transparent, 0);

  // A group holds no pixels: nothing is chosen for it.
  auto* group = new cruiser_group;
  group->kind = kind_group;
  c->append_child(group);
  c->current_layer = group;
  EXPECT_FALSE(set_paint_target());
  EXPECT_EQ(paint_target, nullptr);
  c->current_layer = l;

  // A locked layer names the target but refuses it, and leaves the stroke's canvas alone.
  clear_paint_target();
  l->flags |= kItemLocked;
  EXPECT_TRUE(current_layer_locked());
  EXPECT_FALSE(set_paint_target());
  EXPECT_EQ(paint_target, l);
  EXPECT_EQ(paint_canvas, nullptr);
}

TEST_F(BrushHostTest, AFloatingSelectionIsDroppedBeforeTheLayerIsPainted) {
  canvas* c = make_canvas();
  layer* l = add_layer(100, 100, 0, 0);
  // A layer the canvas holds is no floating selection: it stays and is painted.
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(paint_target, l);
  EXPECT_EQ(c->current_layer, l);

  // A floating selection the layer holds goes into it first.
  layer* floating = create_layer(10, 10, 0x00112233);
  ASSERT_NE(floating, nullptr);
  floating->bounds = ShortRect{0, 0, 10, 10};
  l->append_child(floating);
  ASSERT_TRUE(set_paint_target());
  EXPECT_TRUE(list_head_empty(l->children));
  EXPECT_EQ(paint_target, l);
  EXPECT_EQ(paint_canvas, c);
  uint32_t merged = 0;
  l->plane_database(plane_colour)->pb_get(5, 5, 1, &merged);
  EXPECT_EQ(merged, 0x00112233u);  // over an empty layer the floating pixels stand as they are
}

TEST_F(BrushHostTest, ACanvasMaskChannelSendsThePaintToTheCanvasUnderAMaskRecord) {
  canvas* c = make_canvas();
  add_layer(100, 100, 0, 0);
  ChannelEntry row{};
  row.kind = kChannelEntryCanvasMask;
  c->current_channel = &row;
  EXPECT_EQ(current_paint_picture(), c);
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(paint_target, c);
  EXPECT_EQ(paint_channel_entry, c->current_channel);
  EXPECT_EQ(paint_layer_transparent, 0);
  begin_stroke_undo(kStrokeStartOpcode);
  EXPECT_EQ(stroke_undo_open, 1);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->selection, 1);  // opened in mask mode
  end_undo_checkpoint();
  c->current_channel = nullptr;
}

// A layer mask covers the canvas as well as its layer, so its values start where the canvas does
// rather than where the layer does. A stroke placed as the stroke loop places it (the canvas
// point less the target's origin) must change the mask exactly under the pointer, report that
// place for the redraw and leave the layer's colour alone.
TEST_F(BrushHostTest, PaintOnALayerMaskLandsUnderThePointer) {
  canvas* c = make_canvas();
  layer* l = add_layer(100, 100, 40, 30);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  IPictureDatabase* mask = l->layer_mask->mask_plane.database();
  const ShortRect at = mask_bounds_in_canvas(*l->layer_mask);
  ASSERT_EQ(at.top, 0);
  ASSERT_EQ(at.left, 0);
  ChannelEntry row{};
  row.kind = kChannelEntryLayerMask;
  row.owner = l;
  row.mask = l->layer_mask;
  c->current_channel = &row;
  brush_host_globals.painting_colour[0] = 0;  // black takes the mask's value down
  const std::vector<uint32_t> layer_before = pixels(l);

  constexpr int16_t kPointerH = 90, kPointerV = 80;
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(paint_target, l);
  const double h = kPointerH - paint_target_origin_h(), v = kPointerV - paint_target_origin_v();
  stroke(h, v, h, v, 1);

  EXPECT_EQ(pixels(l), layer_before);
  ShortRect changed{SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN};
  std::vector<uint8_t> values(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    mask->pb_get_mask_packed(static_cast<int16_t>(y - at.top), static_cast<int16_t>(-at.left), c->width, values.data(),
                             false);
    for (int16_t x = 0; x < c->width; ++x) {
      if (values[static_cast<size_t>(x)] == 255) continue;
      changed.top = std::min(changed.top, y);
      changed.left = std::min(changed.left, x);
      changed.bottom = std::max<int16_t>(changed.bottom, static_cast<int16_t>(y + 1));
      changed.right = std::max<int16_t>(changed.right, static_cast<int16_t>(x + 1));
    }
  }
  ASSERT_LT(changed.top, changed.bottom) << "the dab changed no mask value";
  // A round dab of radius 9 centred on the pointer.
  EXPECT_NEAR((changed.left + changed.right) / 2.0, kPointerH, 1.0);
  EXPECT_NEAR((changed.top + changed.bottom) / 2.0, kPointerV, 1.0);
  EXPECT_LE(changed.right - changed.left, 20);
  const ShortRect reported = stroke_reported_rect();
  EXPECT_LE(reported.left, changed.left);
  EXPECT_LE(reported.top, changed.top);
  EXPECT_GE(reported.right, changed.right);
  EXPECT_GE(reported.bottom, changed.bottom);
  c->current_channel = nullptr;
}

// The stroke's record must keep the mask's tiles, not the colour of the picture the mask belongs
// to: the engine saves the tiles of the plane it paints, and undo puts them back where the record
// says they came from. A layer's layer mask and a mask channel of the canvas, with the tile
// engine's temporary file closed (saved tiles are copied) or open (they are aliased).
class MaskStrokeUndo : public StrokeUndo {
 protected:
  bool on_canvas_mask() const { return std::get<0>(GetParam()); }

  // Two strokes into the row's mask, undone twice and redone twice; the mask is read at its place
  // on the canvas each time, as fitting it to its layer may give it another database and origin.
  void undo_and_redo_two_strokes(canvas* c, ChannelEntry& row, picture* owner) {
    auto mask_values = [&] {
      IPictureDatabase* mask = row.mask->mask_plane.database();
      const ShortRect m = mask_bounds_in_canvas(*row.mask);
      std::vector<uint8_t> values(static_cast<size_t>(c->width) * c->height);
      for (int16_t y = 0; y < c->height; ++y)
        mask->pb_get_mask_packed(static_cast<int16_t>(y - m.top), static_cast<int16_t>(-m.left),
                                 c->width, values.data() + static_cast<size_t>(y) * c->width,
                                 false);
      return values;
    };
    c->current_channel = &row;
    brush_host_globals.painting_colour[0] = on_canvas_mask() ? 0x00FFFFFF : 0;
    const std::vector<uint32_t> pixels_before = pixels(owner);
    const ShortRect bounds_before = owner->bounds;
    const std::vector<uint8_t> mask_before = mask_values();

    ASSERT_TRUE(set_paint_target());
    ASSERT_EQ(paint_target, owner);
    // Two strokes into one tile of the mask; the second runs from above the layer to past its
    // bottom, where a layer mask still covers the canvas.
    auto canvas_stroke = [&](double x0, double y0, double x1, double y1) {
      stroke(x0 - paint_target_origin_h(), y0 - paint_target_origin_v(),
             x1 - paint_target_origin_h(), y1 - paint_target_origin_v(), 8);
    };
    canvas_stroke(50.0, 80.0, 120.0, 80.0);
    const std::vector<uint8_t> mask_first = mask_values();
    ASSERT_NE(mask_first, mask_before) << "the stroke changed no mask value";
    UndoRecord* r = newest_undo_record(c);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mask_holder, row.mask);
    canvas_stroke(90.0, 10.0, 90.0, 250.0);
    const std::vector<uint8_t> mask_second = mask_values();
    ASSERT_NE(mask_second, mask_first);
    ASSERT_EQ(pixels(owner), pixels_before);
    // The pixels are untouched, and so are the bounds they are known by.
    EXPECT_TRUE(tbx_equal_rect(&owner->bounds, &bounds_before));

    undo_last_operation(false);
    EXPECT_EQ(mask_values(), mask_first);
    undo_last_operation(false);
    EXPECT_EQ(pixels(owner), pixels_before);
    EXPECT_EQ(mask_values(), mask_before);
    redo_last_operation();
    EXPECT_EQ(mask_values(), mask_first);
    redo_last_operation();
    EXPECT_EQ(pixels(owner), pixels_before);
    EXPECT_EQ(mask_values(), mask_second);
    c->current_channel = nullptr;
  }
};

TEST_P(MaskStrokeUndo, UndoGivesTheMaskBackAndLeavesThePixelsAlone) {
  canvas* c = make_canvas();
  layer* l = add_layer(100, 100, 40, 30);
  ChannelEntry row{};
  picture* owner = nullptr;
  if (on_canvas_mask()) {
    row.mask = new_mask_channel(c, c->height, c->width);
    row.kind = kChannelEntryCanvasMask;
    owner = c;
  } else {
    ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
    row.mask = l->layer_mask;
    row.kind = kChannelEntryLayerMask;
    row.owner = l;
    owner = l;
  }
  ASSERT_NE(row.mask, nullptr);
  undo_and_redo_two_strokes(c, row, owner);
}

INSTANTIATE_TEST_SUITE_P(LayerMaskAndCanvasMask, MaskStrokeUndo, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "CanvasMask" : "LayerMask") +
                                  (std::get<1>(info.param) ? "Aliased" : "Copied");
                         });

// A layer made as the program makes one, with room around the canvas, and filled over it: its mask
// starts at the canvas, 50 pixels from where the layer's planes do. A stroke on the mask that
// stretched the layer's bounds would have each undo or redo refit the mask into a new database
// while the other records still hold tiles of the old one.
class PaddedLayerMaskUndo : public MaskStrokeUndo {};

TEST_P(PaddedLayerMaskUndo, RedoPutsEveryStrokeBackWhereItWasPainted) {
  canvas* c = make_canvas();
  layer* l = add_layer(720, 480, -50, -50);
  const std::vector<uint32_t> paint(static_cast<size_t>(c->width), 0x00204080);
  for (int16_t y = 0; y < c->height; ++y)
    l->plane_database(plane_colour)
        ->pb_put(static_cast<int16_t>(y + 50), 50, c->width, paint.data());
  update_layer_bounds(l, true);
  ASSERT_TRUE(tbx_equal_rect(&l->bounds, &c->bounds));
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  ChannelEntry row{};
  row.mask = l->layer_mask;
  row.kind = kChannelEntryLayerMask;
  row.owner = l;
  undo_and_redo_two_strokes(c, row, l);
}

INSTANTIATE_TEST_SUITE_P(LayerMask, PaddedLayerMaskUndo,
                         ::testing::Combine(::testing::Values(false), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param) ? "Aliased" : "Copied");
                         });

TEST_F(BrushHostTest, ADepthBrushGivesTheLayerADepthPlaneAndMethod) {
  canvas* c = make_canvas();
  layer* l = add_layer(100, 100, 0, 0);
  store_depth_method_choice(0);
  current_brush_variant.z_drawing_mask = kDrawsDepth;
  ASSERT_TRUE(set_paint_target());
  EXPECT_EQ(l->depth_composite_method, 1);
  EXPECT_EQ(depth_method_choice(), 1);  // the layers' depth-method choice follows the layer
  // The canvas has its lighting map and shows impasto; the layer has a flat depth plane.
  ASSERT_NE(c->impasto_map, nullptr);
  EXPECT_EQ(c->impasto_lit, 1);
  IPictureDatabase* depth = l->plane_database(plane_depth);
  ASSERT_NE(depth, nullptr);
  EXPECT_TRUE(depth->IsValid());
  EXPECT_EQ(depth->GetPixel(50, 50), kFlatDepth);
  store_depth_method_choice(0);
}

TEST_F(BrushHostTest, TheMismatchFlagRedrawsItsControlsOnlyWhenItChanges) {
  canvas* c = make_canvas();
  layer* l = add_layer(100, 100, 0, 0);
  testkit::BoundControlSpy warning(kLayerMismatchControlId);
  ASSERT_EQ(current_tool_id(), Vantyr::Brisal::Tools::kBrushTool);
  current_brush_variant.pen_type = 3;  // "Subtractive" wants the absorption method
  update_paint_layer_mismatch();
  EXPECT_EQ(brush_wants_composite_0, 0);
  EXPECT_EQ(brush_wants_composite_1, 1);
  EXPECT_EQ(paint_layer_mismatch, 1);
  update_paint_layer_mismatch();
  EXPECT_EQ(warning.redraws.size(), 1u);
  l->adopt_brush_composite = 1;  // the layer will take the brush's method: no mismatch
  update_paint_layer_mismatch();
  EXPECT_EQ(paint_layer_mismatch, 0);
  EXPECT_EQ(warning.redraws.size(), 2u);
  (void)c;
}

TEST_F(BrushHostTest, ACloneStrokePlacesTheArmedDestinationAtItsFirstSample) {
  canvas* c = make_canvas();
  add_clone_source_at(c, 10, 20, false);  // switches to offset cloning and arms the destination
  ASSERT_EQ(clone_source, c);
  ASSERT_EQ(clone_points.dest_remaining, 1);
  current_brush_variant.pen_type = brush::kMethodCloneOpacity;
  const std::vector<uint32_t> before = pixels(c);
  stroke(140.0, 150.0, 180.0, 150.0, 4);
  EXPECT_EQ(clone_points.dest_remaining, 0);
  EXPECT_EQ(clone_points.dest_h[0], 140);
  EXPECT_EQ(clone_points.dest_v[0], 150);
  // The canvas's pattern is copied from 130 pixels up and to the left.
  EXPECT_EQ(clone_points.offset_h, -130);
  EXPECT_EQ(clone_points.offset_v, -130);
  EXPECT_NE(pixels(c), before);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  clone_source = nullptr;
}

// Obey Source Selection keeps a clone to the source's selection; a document without one has
// every mask byte at "not selected", and the clone must take all of it rather than nothing.
TEST_F(BrushHostTest, ACloneObeyingTheSourcesSelectionTakesAllOfASourceWithoutOne) {
  canvas* c = make_canvas();
  std::vector<uint32_t> row(500);
  for (int16_t y = 0; y < 300; ++y) {
    c->current_pixels()->pb_get(y, 0, 500, row.data());
    for (uint32_t& p : row) p |= 0xFF000000u;
    c->current_pixels()->pb_put(y, 0, 500, row.data());
  }
  for (const bool selection : {false, true}) {
    SCOPED_TRACE(testing::Message() << "source has a selection " << selection);
    c->selection_active = selection ? 1 : 0;
    c->has_sel_rect = selection ? 1 : 0;
    add_clone_source_at(c, 10, 20, false);
    current_brush_variant.pen_type = brush::kMethodCloneOpacity;
    current_brush_variant.clone_flags = kCloneObeySourceSelection;
    const std::vector<uint32_t> before = pixels(c);
    stroke(140.0, 150.0, 180.0, 150.0, 4);
    // Where the source is all unselected under a selection, nothing is taken.
    EXPECT_EQ(pixels(c) != before, !selection);
  }
  c->selection_active = 0;
  c->has_sel_rect = 0;
  current_brush_variant.clone_flags = 0;
  clone_source = nullptr;
}

TEST_F(BrushHostTest, AStrokeWithoutAnUndoRecordStillPaints) {
  canvas* c = make_canvas();
  c->undo_off = 1;
  const std::vector<uint32_t> before = pixels(c);
  stroke(50.0, 50.0, 120.0, 60.0, 6);
  EXPECT_EQ(stroke_undo_open, 0);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_NE(pixels(c), before);
}

}  // namespace

namespace {

// Effects that rebuild a layer from its state before the operation read the newest record's
// saved copy, not the painted pixels.
TEST_F(BrushHostTest, UndoCopySamplerReadsThePixelsFromBeforeTheStroke) {
  canvas* c = make_canvas();
  const std::vector<uint32_t> before = pixels(c);
  stroke(200.0, 100.0, 300.0, 130.0, 12);
  const std::vector<uint32_t> after = pixels(c);
  ASSERT_NE(newest_undo_record(c), nullptr);
  int changed = -1;
  for (size_t i = 0; i < after.size() && changed < 0; ++i)
    if (after[i] != before[i]) changed = static_cast<int>(i);
  ASSERT_GE(changed, 0);
  const int32_t x = changed % c->width, y = changed / c->width;
  EXPECT_EQ(sample_undo_copy_bilinear(c, x * 65536 + 0x8000, y * 65536 + 0x8000), before[static_cast<size_t>(changed)]);
  EXPECT_EQ(sample_picture_bilinear(c, x * 65536 + 0x8000, y * 65536 + 0x8000), after[static_cast<size_t>(changed)]);
  // Halfway to the next pixel it blends the two saved pixels, never the painted ones.
  const uint32_t left = before[static_cast<size_t>(changed)], right = before[static_cast<size_t>(changed + 1)];
  const uint32_t between = sample_undo_copy_bilinear(c, (x + 1) * 65536, y * 65536 + 0x8000);
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t a = (left >> shift) & 0xFF, b = (right >> shift) & 0xFF;
    EXPECT_EQ(int32_t((between >> shift) & 0xFF), a + (((b - a) * 16384) >> 15)) << shift;
  }
  end_undo_checkpoint();
}

// The saved copy's last column and row come back whole on and past their centres, as the first
// ones do.
TEST_F(BrushHostTest, UndoCopySamplerGivesTheLastColumnAndRowWhole) {
  canvas* c = make_canvas(60, 40);
  const std::vector<uint32_t> before = pixels(c);
  stroke(45.0, 30.0, 58.0, 38.0, 8);
  ASSERT_NE(newest_undo_record(c), nullptr);
  ASSERT_NE(pixels(c), before);
  auto saved = [&](int x, int y) { return before[static_cast<size_t>(y * c->width + x)]; };
  const int32_t w = c->width, h = c->height;
  EXPECT_EQ(sample_undo_copy_bilinear(c, w * 65536, h * 65536), saved(w - 1, h - 1));
  EXPECT_EQ(sample_undo_copy_bilinear(c, (w - 1) * 65536 + 0x8000, 35 * 65536 + 0x8000), saved(w - 1, 35));
  EXPECT_EQ(sample_undo_copy_bilinear(c, 50 * 65536 + 0x8000, (h + 4) * 65536), saved(50, h - 1));
  EXPECT_EQ(sample_undo_copy_bilinear(c, 0, 0), saved(0, 0));
  end_undo_checkpoint();
}

}  // namespace

namespace {

// The engine reaches the samplers only through its table: each slot must answer as the host does.
TEST_F(BrushHostTest, SamplerSlotsAnswerAsTheHostSamplers) {
  ASSERT_TRUE(build_cubic_weight_tables());
  canvas* c = make_canvas();
  stroke(200.0, 100.0, 300.0, 130.0, 12);
  end_undo_checkpoint();
  const BrisalGlobalFunctions f = build_brush_host_functions();
  for (int32_t h = 195 * 65536 + 0x1234; h < 305 * 65536; h += 7 * 65536 + 0x3333) {
    const int32_t v = 112 * 65536 + 0x5678;
    EXPECT_EQ(f.sample_database_bilinear(c, h, v), sample_database_bilinear(c, h, v));
    EXPECT_EQ(f.sample_picture_bilinear(c, h, v), sample_picture_bilinear(c, h, v));
    EXPECT_EQ(f.sample_picture_bicubic(c, h, v), sample_picture_bicubic(c, h, v));
    EXPECT_EQ(f.sample_depth_bicubic(c, h, v), sample_depth_bicubic(c, h, v));
    uint32_t upper[2] = {}, lower[2] = {};
    uint16_t wh = 0, wv = 0;
    f.fetch_bilinear_quad(c, 0, h, v, upper, lower, &wh, &wv, nullptr, 0);
    EXPECT_EQ(f.interpolate_quad(upper, lower, wh, wv), sample_picture_bilinear(c, h, v));
  }
}

}  // namespace
