#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_rows.h"
#include "document/tree/LayerMask.h"
#include "tile_engine_run.h"
#include "document/layers/layer_commit.h"
#include "effects/flips/flip_commands.h"
#include "transform/canvas_rotation.h"
#include "transform/reference_layers.h"
#include "transform/transform_mapping.h"
#include "transform/picture_rotation.h"
#include "tbx_rect.h"
#include "wet_paint.h"

namespace {

constexpr uint32_t kFill = 0xFF000000;

TEST(ShearLines, WholeOffsetsCopyAndFractionalOnesBlendWithTheEdgesFadingOnlyInTheirTopByte) {
  const std::vector<uint32_t> source{0x00102030, 0x00405060, 0x00708090};
  std::vector<uint32_t> out(6, 0x12345678);
  shear_pixel_line(source.data(), 3, 6, 2.0, out.data(), kFill, false);
  EXPECT_EQ(out, (std::vector<uint32_t>{kFill, kFill, 0x00102030, 0x00405060, 0x00708090, kFill}));
  // Moved left past the start: the first value is skipped.
  shear_pixel_line(source.data(), 3, 6, -1.0, out.data(), kFill, false);
  EXPECT_EQ(out, (std::vector<uint32_t>{0x00405060, 0x00708090, kFill, kFill, kFill, kFill}));

  shear_pixel_line(source.data(), 3, 6, 1.5, out.data(), kFill, false);
  EXPECT_EQ(out[0], kFill);
  // The edges keep their own colour; their top byte lies between theirs and the fill's.
  EXPECT_EQ(out[1] & 0x00FFFFFF, 0x00102030u);
  EXPECT_GT(out[1] >> 24, 0u);
  EXPECT_LT(out[1] >> 24, 0xFFu);
  EXPECT_EQ(out[4] & 0x00FFFFFF, 0x00708090u);
  // Inside, the halfway value of the neighbours.
  EXPECT_NEAR(static_cast<int>((out[2] >> 16) & 0xFF), 0x28, 1);
  EXPECT_NEAR(static_cast<int>((out[3] >> 16) & 0xFF), 0x58, 1);
  EXPECT_EQ(out[5], kFill);

  // Wet paint: a zero between two values blends as the all-ones value.
  const std::vector<uint32_t> wet{0x00000000, 0x00000000, 0x00000000};
  shear_pixel_line(wet.data(), 3, 4, 0.5, out.data(), 0xFFFFFFFF, true);
  EXPECT_EQ(out[1], 0xFFFFFFFFu);
}

TEST(ShearLines, DepthValuesInterpolateAsNumbersAndKeepTheirEdges) {
  const std::vector<uint32_t> source{100, 300, 200};
  std::vector<uint32_t> out(5, 7);
  shear_value_line(source.data(), 3, 5, 0.25, out.data(), 9);
  EXPECT_EQ(out, (std::vector<uint32_t>{100, 250, 225, 200, 9}));
  // Nothing is written beyond the line's end.
  std::vector<uint32_t> short_line(3, 7);
  shear_value_line(source.data(), 3, 2, 1.5, short_line.data(), 9);
  EXPECT_EQ(short_line[2], 7u);
}

class PictureRotation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("rotation", 128ull << 20));
    c = create_canvas(100, 120, "doc", 0x00FFFFFF, false);
    current_canvas = c;
    install_undo_pool();
    set_undo_levels(8);
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(c);
    tiles_.stop();
  }
  // A 20 x 10 layer at (40, 30): the left half red, the right half blue.
  layer* halves() {
    const ShortRect rect{30, 40, 40, 60};
    layer* l = create_layer_for_rect(c, rect, kFill);
    l->framed = 1;
    l->bounds = rect;
    l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
    l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) put(l, 40 + x, 30 + y, x < 10 ? 0x00FF0000 : 0x000000FF);
    return l;
  }
  // A reference layer in `state` showing a fresh halves() layer through the identity moved to
  // (h, v), appended to the canvas and drawn.
  layer* reference_of_halves(layer_transform_state state, int h, int v) {
    layer* source = halves();
    layer* reference = create_layer(1, 1, 0xFF000000);
    reference->framed = 1;
    reference->transform_state = state;
    reference->transform_source = source;
    ++source->use_count;
    set_identity_transform(reference->transform_values, h << 16, v << 16);
    c->append_child(reference);
    render_transformed_layer(reference);
    return reference;
  }
  // The layer mask of a halves() layer made 0 over the red half.
  static void hide_red_half(layer* l) {
    const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
    const std::vector<uint8_t> hidden(10, 0);
    for (int v = 30; v < 40; ++v)
      l->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(v - r.top),
                                                              static_cast<int16_t>(40 - r.left), 10, hidden.data());
  }
  static void put(picture* p, int h, int v, uint32_t value) {
    p->plane_database(plane_colour)->pb_put(static_cast<int16_t>(v - p->origin_v), static_cast<int16_t>(h - p->origin_h), 1,
                                            &value);
  }
  static uint32_t at(picture* p, int h, int v) {
    uint32_t value = 0;
    p->plane_database(plane_colour)->pb_get(static_cast<int16_t>(v - p->origin_v), static_cast<int16_t>(h - p->origin_h), 1,
                                            &value);
    return value;
  }
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
};

TEST_F(PictureRotation, NoTurnAndAHalfTurnMoveEveryPixelExactly) {
  layer* l = halves();
  put(l, 40, 30, 0x00123456);
  layer* same = rotate_picture(l, 0.0);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->bounds.left, 40);
  EXPECT_EQ(same->bounds.top, 30);
  EXPECT_EQ(same->bounds.right, 60);
  EXPECT_EQ(same->bounds.bottom, 40);
  EXPECT_EQ(at(same, 40, 30), 0x00123456u);
  EXPECT_EQ(at(same, 59, 39), 0x000000FFu);
  layer* half = rotate_picture(l, std::numbers::pi);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->bounds.right - half->bounds.left, 20);
  EXPECT_EQ(at(half, 59, 39), 0x00123456u);  // the corner went to the opposite corner
  EXPECT_EQ(at(half, 40, 30), 0x000000FFu);
  release_cruiser(same);
  release_cruiser(half);
  release_cruiser(l);
}

TEST_F(PictureRotation, AQuarterTurnStandsTheLayerUpAboutItsCentreCounterClockwise) {
  layer* l = halves();
  layer* turned = rotate_picture(l, std::numbers::pi / 2);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->bounds.right - turned->bounds.left, 10);
  EXPECT_EQ(turned->bounds.bottom - turned->bounds.top, 20);
  // The centre (50, 35) stays; the right half (blue) turns up, the left half (red) down.
  EXPECT_EQ(at(turned, 50, 29) & 0x00FFFFFF, 0x000000FFu);
  EXPECT_EQ(at(turned, 50, 41) & 0x00FFFFFF, 0x00FF0000u);
  release_cruiser(turned);
  release_cruiser(l);
}

TEST_F(PictureRotation, AnEmptyItemGivesAFreshLayerOverTheCanvas) {
  layer* empty = create_layer(1, 1, kFill);
  empty->bounds = ShortRect{5, 5, 5, 5};
  layer* result = rotate_picture(empty, 1.0);
  ASSERT_NE(result, nullptr);
  EXPECT_GE(result->height, c->height);
  EXPECT_GE(result->width, c->width);
  release_cruiser(result);
  release_cruiser(empty);
}

TEST_F(PictureRotation, AQuarterTurnOfTheCanvasSwapsItsSizeTurnsItsPixelsAndLayersAndUndoesInOneStep) {
  for (int y = 3; y < 8; ++y)
    for (int x = 108; x < 113; ++x) put(c, x, y, 0x000000FF);
  layer* l = halves();
  c->append_child(l);
  rotate_canvas(90.0, false);
  EXPECT_EQ(c->height, 120);
  EXPECT_EQ(c->width, 100);
  EXPECT_EQ(c->bounds.bottom, 120);
  // The top-right corner of the canvas went to its top-left, counter-clockwise.
  EXPECT_EQ(at(c, 5, 10) & 0x00FFFFFF, 0x000000FFu);
  EXPECT_NE(at(c, 95, 10) & 0x00FFFFFF, 0x000000FFu);
  // The layer was replaced by its turned copy, stood up about the new canvas centre.
  ASSERT_FALSE(list_head_empty(c->children));
  auto* turned = static_cast<layer*>(cruiser::from_link(c->children.next));
  ASSERT_NE(turned, l);
  EXPECT_EQ(turned->bounds.right - turned->bounds.left, 10);
  EXPECT_EQ(turned->bounds.bottom - turned->bounds.top, 20);
  // Its centre (50, 35) is 10 left of and 15 above the old centre (60, 50): now 15 left, 10 below.
  EXPECT_EQ((turned->bounds.left + turned->bounds.right) / 2, 35);
  EXPECT_EQ((turned->bounds.top + turned->bounds.bottom) / 2, 70);

  undo_last_operation(false);
  EXPECT_EQ(c->height, 100);
  EXPECT_EQ(c->width, 120);
  EXPECT_EQ(at(c, 110, 5) & 0x00FFFFFF, 0x000000FFu);
  ASSERT_EQ(cruiser::from_link(c->children.next), l);
  EXPECT_EQ(l->bounds.left, 40);
  EXPECT_EQ(l->bounds.top, 30);
}

// A layer's mask turns with the canvas as its pixels do, and undo gives it back under the layer.
TEST_F(PictureRotation, AQuarterTurnOfTheCanvasTurnsALayersMaskWithItAndUndoPutsItBack) {
  layer* l = halves();
  c->append_child(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  hide_red_half(l);
  const auto mask_at = [](layer* p, int h, int v) {
    uint8_t value = 0;
    layer_mask_get_row(p->layer_mask, v, h, 1, &value);
    return static_cast<int>(value);
  };
  rotate_canvas(90.0, false);
  auto* turned = static_cast<layer*>(cruiser::from_link(c->children.next));
  ASSERT_NE(turned, l);
  ASSERT_NE(turned->layer_mask, nullptr);
  // Stood up about the new canvas centre at (30, 60) to (40, 80), the red half below.
  ASSERT_EQ(turned->bounds.left, 30);
  ASSERT_EQ(turned->bounds.top, 60);
  for (int v = 61; v < 80; v += 2) {
    EXPECT_EQ(at(turned, 35, v) & 0x00FFFFFF, v >= 70 ? 0x00FF0000u : 0x000000FFu) << v;
    EXPECT_EQ(mask_at(turned, 35, v), v >= 70 ? 0 : 255) << v;
  }
  undo_last_operation(false);
  ASSERT_EQ(cruiser::from_link(c->children.next), l);
  for (int h = 41; h < 60; h += 2) EXPECT_EQ(mask_at(l, h, 35), h < 50 ? 0 : 255) << h;
}

// A canvas channel turns with the canvas's pixels, either way: its marks, at the far corners,
// land on theirs and none is lost at an edge; undo gives it back as it was.
TEST_F(PictureRotation, AQuarterTurnOfTheCanvasTurnsItsChannelsOntoItsPixels) {
  for (const double degrees : {90.0, -90.0}) {
    SCOPED_TRACE(degrees);
    MaskChannel* m = new_mask_channel(c, c->height, c->width);
    ASSERT_NE(m, nullptr);
    // Marks at the far corners, each on a blue pixel.
    const uint8_t mark = 200;
    for (const auto& [h, v] : {std::pair{119, 99}, std::pair{0, 99}, std::pair{119, 0}}) {
      put(c, h, v, 0x000000FF);
      m->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(v), static_cast<int16_t>(h), 1, &mark);
    }
    rotate_canvas(degrees, false);
    ASSERT_EQ(c->width, 100);
    ASSERT_EQ(c->height, 120);
    int marks = 0;
    for (int16_t v = 0; v < c->height; ++v) {
      std::vector<uint8_t> row(static_cast<size_t>(c->width));
      m->mask_plane.database()->pb_get_mask_packed(v, 0, c->width, row.data(), false);
      for (int16_t h = 0; h < c->width; ++h) {
        if (row[static_cast<size_t>(h)] == 0) continue;
        EXPECT_EQ(row[static_cast<size_t>(h)], mark);
        ++marks;
        EXPECT_EQ(at(c, h, v) & 0x00FFFFFF, 0x000000FFu) << h << ", " << v;
      }
    }
    EXPECT_EQ(marks, 3);
    undo_last_operation(false);
    ASSERT_EQ(c->width, 120);
    uint8_t back = 0;
    m->mask_plane.database()->pb_get_mask_packed(99, 119, 1, &back, false);
    EXPECT_EQ(back, mark);
  }
}

// Wet paint turns with the pixels and stays live where it now lies: on a turned layer and on the
// canvas after a quarter turn it spreads and dries.
TEST_F(PictureRotation, TurnedWetPaintSpreadsAndDriesWhereItNowLies) {
  layer* l = halves();
  ASSERT_TRUE(testkit::lay_wet_paint(l, ShortRect{l->frame_v, l->frame_h, static_cast<int16_t>(l->frame_v + 1),
                                                  static_cast<int16_t>(l->frame_h + 1)}));  // at (40, 30)
  layer* half = rotate_picture(l, std::numbers::pi);
  ASSERT_NE(half, nullptr);
  const auto plane_h = [](const picture* p, int h) { return static_cast<int16_t>(h - p->origin_h); };
  const auto plane_v = [](const picture* p, int v) { return static_cast<int16_t>(v - p->origin_v); };
  // The corner went to the opposite corner.
  testkit::expect_spreads_and_dries(half, plane_h(half, 59), plane_v(half, 39), plane_h(half, 58), plane_v(half, 39));
  release_cruiser(half);
  release_cruiser(l);

  ASSERT_TRUE(testkit::lay_wet_paint(c, ShortRect{5, 110, 6, 111}));
  rotate_canvas(90.0, false);
  // Column 110 of the 120 wide canvas became row 9; row 5 became column 5.
  testkit::expect_spreads_and_dries(c, 5, 9, 6, 9);
}

// Answering the commit question commits the reference layer in its place; the rotation then
// turns the committed layer, and the reference layer it replaced is left alone.
TEST_F(PictureRotation, AReferenceLayerIsCommittedOnceBeforeTheCanvasTurns) {
  layer* reference = reference_of_halves(transform_in_progress, 40, 30);
  picture* source = reference->transform_source;
  const uint8_t saved = commit_dont_ask;
  commit_dont_ask = 1;  // the question answered at once
  rotate_canvas(90.0, true);
  commit_dont_ask = saved;
  EXPECT_EQ(c->width, 100);
  ASSERT_FALSE(list_head_empty(c->children));
  EXPECT_EQ(c->children.next->next, &c->children);  // one layer
  auto* turned = static_cast<layer*>(cruiser::from_link(c->children.next));
  EXPECT_NE(turned, reference);
  EXPECT_EQ(turned->transform_state, transform_none);
  EXPECT_EQ(turned->bounds.right - turned->bounds.left, 10);
  EXPECT_EQ(turned->bounds.bottom - turned->bounds.top, 20);
  // Two steps back: the turn, then the one commit.
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_EQ(c->width, 120);
  ASSERT_FALSE(list_head_empty(c->children));
  EXPECT_EQ(cruiser::from_link(c->children.next), reference);
  // It is a reference layer of its source as before: drawn again, the source shows where it was.
  EXPECT_EQ(reference->transform_state, transform_in_progress);
  EXPECT_EQ(reference->transform_source, source);
  EXPECT_EQ(source->bounds.left, 40);
  EXPECT_EQ(source->bounds.top, 30);
  EXPECT_EQ(source->bounds.right, 60);
  EXPECT_EQ(source->bounds.bottom, 40);
  render_transformed_layer(reference);
  EXPECT_EQ(at(reference, 45, 35), 0x00FF0000u);
  EXPECT_EQ(at(reference, 55, 35), 0x000000FFu);
}

TEST(CanvasRotationAngles, TheDialogAndPlaybackBringAnglesIntoAHalfTurnEachWay) {
  EXPECT_DOUBLE_EQ(normalised_degrees(200.0), -160.0);
  EXPECT_DOUBLE_EQ(normalised_degrees(-270.0), 90.0);
  EXPECT_DOUBLE_EQ(normalised_degrees(180.0), 180.0);
  EXPECT_DOUBLE_EQ(normalised_degrees(360.0), 0.0);
  PointRotator quarter;
  quarter.SetAngle(std::numbers::pi / 2);
  quarter.SetCentre(10.0, 10.0);
  double x = 20.0, y = 10.0;  // right of the centre goes up the screen
  quarter.RotateInPlace(x, y);
  EXPECT_NEAR(x, 10.0, 1e-9);
  EXPECT_NEAR(y, 0.0, 1e-9);
}

}  // namespace

#include "script_lines.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "transform/layer_rotation_command.h"

namespace {

// The "rotate" command read from its text form and played.
bool play_rotate(const std::string& line) { return testkit::play_script_line(rotate_handler, line); }

// Turning a canvas without layers keeps the canvas itself the selected, current item, and so
// does undoing the turn: the Layers palette goes on showing the Canvas row chosen.
TEST_F(PictureRotation, TheCanvasStaysChosenThroughAQuarterTurnAndItsUndo) {
  c->set_current_layer(nullptr);
  ASSERT_EQ(c->selected, 1);
  rotate_canvas(90.0, false);
  EXPECT_EQ(c->width, 100);
  EXPECT_EQ(c->selected, 1);
  EXPECT_EQ(c->current_layer, nullptr);
  undo_last_operation(false);
  EXPECT_EQ(c->width, 120);
  EXPECT_EQ(c->selected, 1);
  EXPECT_EQ(c->current_layer, nullptr);
}

// The layer chosen before a quarter turn is chosen again when the turn is undone, as after a
// flip: undo left the Canvas chosen, and the next stroke went onto it instead of the layer.
TEST_F(PictureRotation, TheLayerChosenBeforeAQuarterTurnIsChosenAgainByItsUndo) {
  layer* l = halves();
  c->append_child(l);
  c->set_current_layer(l);
  rotate_canvas(90.0, false);
  auto* turned = static_cast<layer*>(cruiser::from_link(c->children.next));
  ASSERT_NE(turned, l);
  EXPECT_EQ(c->current_layer, turned);
  undo_last_operation(false);
  ASSERT_EQ(cruiser::from_link(c->children.next), l);
  EXPECT_EQ(c->current_layer, l);
  EXPECT_EQ(l->selected, 1);
  redo_last_operation();
  EXPECT_EQ(cruiser::from_link(c->children.next), turned);
  EXPECT_EQ(c->current_layer, turned);
}

TEST_F(PictureRotation, TheRotateCommandTurnsTheSelectedLayerAboutItsCentreAndUndoes) {
  layer* l = halves();
  c->append_child(l);
  l->selected = 1;
  c->current_layer = l;
  ASSERT_TRUE(play_rotate(" 90"));
  auto* turned = static_cast<layer*>(cruiser::from_link(c->children.next));
  ASSERT_NE(turned, l);
  EXPECT_EQ(turned->bounds.right - turned->bounds.left, 10);
  EXPECT_EQ(turned->bounds.bottom - turned->bounds.top, 20);
  EXPECT_EQ((turned->bounds.left + turned->bounds.right) / 2, 50);
  EXPECT_EQ((turned->bounds.top + turned->bounds.bottom) / 2, 35);
  undo_last_operation(false);
  EXPECT_EQ(cruiser::from_link(c->children.next), l);
  EXPECT_FALSE(play_rotate(" quarter"));  // the angle is a number
}

TEST_F(PictureRotation, TheRotateCommandTurnsTheLayerMaskWithTheLayer) {
  layer* l = halves();
  c->append_child(l);
  l->selected = 1;
  c->current_layer = l;
  // The mask hides the red half; its rectangle covers the canvas too, so its centre is not the
  // layer's.
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  hide_red_half(l);
  ASSERT_TRUE(play_rotate(" 90"));
  auto* turned = static_cast<layer*>(cruiser::from_link(c->children.next));
  ASSERT_NE(turned, l);
  ASSERT_NE(turned->layer_mask, nullptr);
  auto mask_at = [turned](int h, int v) {
    uint8_t value = 0;
    layer_mask_get_row(turned->layer_mask, v, h, 1, &value);
    return static_cast<int>(value);
  };
  // A quarter turn counter-clockwise puts the red half below the blue one, and the mask's hidden
  // part under it.
  for (int v = 26; v < 45; v += 2) {
    const bool red = v >= 35;
    EXPECT_EQ(at(turned, 50, v) & 0x00FFFFFF, red ? 0x00FF0000u : 0x000000FFu) << v;
    EXPECT_EQ(mask_at(50, v), red ? 0 : 255) << v;
  }
  // The mask still covers the whole canvas, revealing what it held outside the layer.
  const ShortRect covered = mask_bounds_in_canvas(*turned->layer_mask);
  EXPECT_LE(covered.left, 0);
  EXPECT_LE(covered.top, 0);
  EXPECT_GE(covered.right, c->width);
  EXPECT_GE(covered.bottom, c->height);
  EXPECT_EQ(mask_at(2, 2), 255);
  EXPECT_EQ(mask_at(117, 97), 255);
}

TEST(RotateCommand, AShapePointTurnsAboutTheCentreByTheMatrix) {
  RotationState& r = rotation_state();
  const RotationState kept = r;
  r.centre_x = 10 << 16;
  r.centre_y = 20 << 16;
  // A quarter turn: cos 0, sin 1 as 2.30 fractions.
  r.shape_matrix[0] = 0, r.shape_matrix[1] = -0x40000000, r.shape_matrix[2] = 0x40000000, r.shape_matrix[3] = 0;
  int32_t point[2] = {20 << 16, 20 << 16};  // right of the centre goes up the screen
  rotate_shape_point(point);
  EXPECT_EQ(point[0], 10 << 16);
  EXPECT_EQ(point[1], 10 << 16);
  r = kept;
}


// The half turn commits what it cannot turn and flips both ways in one step; undone and redone,
// the document keeps every layer, turned.
TEST_F(PictureRotation, AHalfTurnWithACommittedLayerIsRedoneWithAllItsLayers) {
  c->append_child(halves());
  layer* reference = reference_of_halves(transform_reference, 10, 10);
  picture* source = reference->transform_source;
  const auto count_layers = [this] {
    int n = 0;
    for (ListNode* l = c->children.next; l && l != &c->children; l = l->next) ++n;
    return n;
  };
  // Whether a layer of the document shows the red half there.
  const auto red_at = [this](int h, int v) {
    for (ListNode* l = c->children.next; l && l != &c->children; l = l->next)
      if (at(static_cast<picture*>(cruiser::from_link(l)), h, v) == 0x00FF0000u) return true;
    return false;
  };
  const uint8_t saved = commit_dont_ask;
  commit_dont_ask = 1;  // the question answered at once
  flip_canvas_both_ways();
  commit_dont_ask = saved;
  ASSERT_EQ(count_layers(), 2);
  EXPECT_TRUE(red_at(119 - 40, 99 - 30));
  EXPECT_FALSE(red_at(40, 30));
  undo_last_operation(false);
  ASSERT_EQ(count_layers(), 2);
  EXPECT_TRUE(red_at(40, 30));
  EXPECT_EQ(cruiser::from_link(c->children.prev), reference);
  redo_last_operation();
  ASSERT_EQ(count_layers(), 2);
  EXPECT_TRUE(red_at(119 - 40, 99 - 30));
  EXPECT_FALSE(red_at(40, 30));
  undo_last_operation(false);
  ASSERT_EQ(count_layers(), 2);
  EXPECT_TRUE(red_at(40, 30));
  release_cruiser(source);
}

}  // namespace

namespace {

// A layer whose mask holds the same gradient as its pixels' red channel, turned by the rotate
// command: inside the turned layer the mask must still agree with the pixels (exactly for a
// quarter turn, within the shears' rounding for another angle), whatever the parity of the
// layer's and the mask's sides; undone, the layer has its own mask back as it was.
TEST_F(PictureRotation, ATurnedLayersMaskLiesUnderItsPixelsAndUndoGivesTheOldMaskBack) {
  struct Case {
    int16_t width, height;
    const char* angle;
    int tolerance;
  } cases[] = {{21, 11, " 90", 0}, {21, 11, " -90", 0}, {21, 10, " 90", 0}, {20, 11, " -90", 0},
               {21, 11, " 10", 5}, {21, 11, " 30", 5}};
  const auto value = [](int x, int y) { return static_cast<uint8_t>(10 + 8 * x + 5 * y); };
  const auto mask_at = [](const layer* p, int h, int v) {
    uint8_t m = 0;
    layer_mask_get_row(p->layer_mask, v, h, 1, &m);
    return static_cast<int>(m);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.width << " x " << k.height << " by" << k.angle);
    const ShortRect rect{30, 40, static_cast<int16_t>(30 + k.height), static_cast<int16_t>(40 + k.width)};
    layer* l = create_layer_for_rect(c, rect, kFill);
    l->framed = 1;
    l->bounds = rect;
    l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
    l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
    c->append_child(l);
    ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
    const ShortRect old_mask = mask_bounds_in_canvas(*l->layer_mask);
    std::vector<uint8_t> row(static_cast<size_t>(k.width));
    for (int y = 0; y < k.height; ++y) {
      for (int x = 0; x < k.width; ++x) {
        put(l, 40 + x, 30 + y, uint32_t{value(x, y)} << 16);
        row[static_cast<size_t>(x)] = value(x, y);
      }
      l->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(30 + y - old_mask.top),
                                                              static_cast<int16_t>(40 - old_mask.left), k.width, row.data());
    }
    for (ListNode* n = c->children.next; n != &c->children; n = n->next) cruiser::from_link(n)->selected = 0;
    l->selected = 1;
    c->current_layer = l;

    ASSERT_TRUE(play_rotate(k.angle));
    auto* turned = static_cast<layer*>(c->current_layer);
    ASSERT_NE(turned, l);
    ASSERT_NE(turned->layer_mask, nullptr);
    const ShortRect b = turned->bounds;
    // Every pixel of the turned layer has its mask value, and none is lost.
    const ShortRect mask = mask_bounds_in_canvas(*turned->layer_mask);
    ShortRect covered;
    ASSERT_TRUE(tbx_intersect_rect(&b, &mask, &covered));
    EXPECT_TRUE(tbx_equal_rect(&covered, &b));
    const auto opaque = [&](int h, int v) { return (at(turned, h, v) >> 24) == 0; };
    int inside = 0, worst = 0;
    for (int v = b.top + 1; v < b.bottom - 1; ++v)
      for (int h = b.left + 1; h < b.right - 1; ++h) {
        if (!opaque(h, v) || !opaque(h - 1, v) || !opaque(h + 1, v) || !opaque(h, v - 1) || !opaque(h, v + 1)) continue;
        ++inside;
        worst = std::max(worst, std::abs(mask_at(turned, h, v) - static_cast<int>((at(turned, h, v) >> 16) & 0xFF)));
      }
    EXPECT_GT(inside, 100);
    EXPECT_LE(worst, k.tolerance);

    undo_last_operation(false);
    ASSERT_EQ(c->current_layer, l);
    ASSERT_NE(l->layer_mask, nullptr);
    const ShortRect back = mask_bounds_in_canvas(*l->layer_mask);
    EXPECT_TRUE(tbx_equal_rect(&back, &old_mask));
    int changed = 0;
    for (int y = 0; y < k.height; ++y)
      for (int x = 0; x < k.width; ++x) changed += mask_at(l, 40 + x, 30 + y) != value(x, y);
    EXPECT_EQ(changed, 0);
  }
}

}  // namespace
