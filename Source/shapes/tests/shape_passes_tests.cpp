// The fill and stroke passes drawn into buffers by the span writer's three ways, the stroke
// outline's joins and caps, the stroke as a frisket, and shapes made into layers and selections
// in a document.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "document/tree/cruiser_group.h"
#include "document/layers/layer_commit.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "PicDB/picture_database.h"
#include "masked_parts.h"
#include "selection/frisket.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_edit_commands.h"
#include "selection/selection_state.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_friskets.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_layer_conversion.h"
#include "shapes/shape_rendering.h"
#include "shapes/stroke_outline.h"
#include "windows/view/FixedAffine.h"
#include "composite_methods.h"
#include "rip.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kRed = 0x00FF0000;
constexpr uint32_t kBlue = 0x000000FF;

shape* painted(shape* s, uint32_t flags, int32_t stroke_width) {
  s->flags |= flags;
  s->fill_colour = kRed;
  s->stroke_colour = kBlue;
  s->stroke_width = static_cast<uint32_t>(stroke_width * kOne);
  set_shape_fill_opacity(*s, 0xFFFF);
  set_shape_stroke_opacity(*s, 0xFFFF);
  update_object_bounds(s);
  return s;
}

shape* box(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t flags = SHAPE_FILL, int32_t width = 0) {
  return painted(loose_shape(straight_path({corner(l, t), corner(r, t), corner(r, b), corner(l, b)}), false), flags,
                 width);
}

struct Buffer {
  int16_t side;
  std::vector<uint32_t> px;
  explicit Buffer(int16_t n, uint32_t fill = kWhite) : side(n), px(static_cast<size_t>(n) * n, fill) {}
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * side + x]; }
};

// Reduced by 2, the shape keeps the document rectangle's corner on the destination's: the box
// 11..31 by 10..20 lands on 9.5..19.5 by 9..14 with the destination at (4, 4).
TEST(ShapePasses, ADivisorReducesTheShapeAndKeepsItsPlaceOnTheDestination) {
  shape* s = box(11, 10, 31, 20);
  Buffer b(40);
  render_shape_to_buffer(s, ShortRect{0, 0, 80, 80}, 2, b.px.data(), 40, 40, ShortRect{4, 4, 40, 40}, kFillPass, 0, 0);
  EXPECT_EQ(b.at(12, 11), kRed);
  EXPECT_EQ(b.at(20, 11), kWhite);
  EXPECT_EQ(b.at(12, 8), kWhite);
  EXPECT_EQ(b.at(12, 14), kWhite);
  const uint32_t half = b.at(9, 11);  // half covered, blended half way
  EXPECT_NE(half, kRed);
  EXPECT_NE(half, kWhite);
  // The destination clips: nothing outside it is drawn.
  Buffer clipped(40);
  render_shape_to_buffer(s, ShortRect{0, 0, 80, 80}, 2, clipped.px.data(), 40, 40, ShortRect{0, 0, 40, 12},
                         kFillPass, 0, 0);
  EXPECT_EQ(clipped.at(10, 7), kRed);
  EXPECT_EQ(clipped.at(14, 7), kWhite);
  delete s;
}

// A dissolving fill scatters by the document positions it covers: drawn again, or in two parts
// as two bands of the window draw it, after other dissolves moved the engine on, it gives the
// same pixels.
TEST(ShapePasses, ADissolvingFillGivesTheSamePixelsHoweverItIsDrawn) {
  shape* s = box(3, 2, 37, 36);
  s->flags |= static_cast<uint32_t>(kCompositeDissolve) << kFillCompositeShift;
  set_shape_fill_opacity(*s, 0x8000);
  auto other_dissolve = [] {
    IRIP::float_combine_setup(0x8000, false, kCompositeDissolve, true, false, false, false, false);
    std::vector<uint32_t> d(91, 0), w(91, kWhite);
    IRIP::SetCombineCoordinates(17, 3);
    IRIP::GetFloatCombineProc()(d.data(), w.data(), 91);
  };
  Buffer whole(40);
  render_shape_with_affine(s, FixedAffine{}, kFillPass, whole.px.data(), 40, 40);
  int red = 0, white = 0;
  for (uint32_t p : whole.px) red += p == kRed, white += p == kWhite;
  EXPECT_GT(red, 200);
  EXPECT_GT(white - (40 * 40 - 34 * 34), 200);  // inside the box some pixels stay white
  other_dissolve();
  Buffer again(40);
  render_shape_with_affine(s, FixedAffine{}, kFillPass, again.px.data(), 40, 40);
  EXPECT_EQ(again.px, whole.px);
  // Two bands, each in a buffer of its own, the affine moved up by the band's top.
  std::vector<uint32_t> parts(whole.px.size(), kWhite);
  for (int16_t top : {int16_t{0}, int16_t{17}}) {
    const int16_t rows = top == 0 ? 17 : 23;
    FixedAffine to_band;
    to_band.ty = -top * 0x10000;
    other_dissolve();
    render_shape_with_affine(s, to_band, kFillPass, parts.data() + top * 40, rows, 40);
  }
  EXPECT_EQ(parts, whole.px);
  delete s;
}

// The colour-write way lays the pass colour with the coverage as its transparency (half covered:
// 0x7F); the alpha-only way makes the transparency byte more opaque and keeps the colours.
TEST(ShapePasses, TheColourWriteAndAlphaOnlyWaysSetTheTransparencyByte) {
  shape* s = box(11, 10, 31, 20);
  Buffer written(40, 0xFF000000);
  render_shape_to_buffer(s, ShortRect{0, 0, 80, 80}, 2, written.px.data(), 40, 40, ShortRect{0, 0, 40, 40}, kFillPass, 1, 0);
  EXPECT_EQ(written.at(8, 7), kRed);
  EXPECT_EQ(written.at(5, 7), 0x7F000000u | kRed);
  EXPECT_EQ(written.at(2, 7), 0xFF000000u);  // untouched
  Buffer alpha(40, 0xFF123456);
  render_shape_to_buffer(s, ShortRect{0, 0, 80, 80}, 2, alpha.px.data(), 40, 40, ShortRect{0, 0, 40, 40}, kFillPass, 0, 1);
  EXPECT_EQ(alpha.at(8, 7), 0x00123456u);
  EXPECT_EQ(alpha.at(5, 7), 0x7F123456u);
  EXPECT_EQ(alpha.at(2, 7), 0xFF123456u);
  delete s;
}

// An open contour is filled as if a straight edge closed it; a pass without opacity draws
// nothing while the other pass still draws.
TEST(ShapePasses, AnOpenContourFillsAsIfClosedAndAClearFillLeavesTheStroke) {
  shape* s = painted(loose_shape(straight_path({corner(10, 10), corner(30, 10), corner(30, 30)}), true), SHAPE_FILL, 0);
  Buffer b(40);
  render_shape_with_affine(s, FixedAffine{}, kFillPass, b.px.data(), 40, 40);
  EXPECT_EQ(b.at(25, 15), kRed);  // inside the triangle the closing edge makes
  EXPECT_EQ(b.at(15, 25), kWhite);
  delete s;
  shape* framed = box(10, 10, 30, 30, SHAPE_FILL | SHAPE_STROKE, 2);
  set_shape_fill_opacity(*framed, 0);
  Buffer f(40);
  render_shape_with_affine(framed, FixedAffine{}, kFillPass, f.px.data(), 40, 40);
  render_shape_with_affine(framed, FixedAffine{}, kStrokePass, f.px.data(), 40, 40);
  EXPECT_EQ(f.at(20, 20), kWhite);
  EXPECT_EQ(f.at(20, 10), kBlue);
  delete framed;
}

// The corner pixel (7, 7) of a box 10..30 stroked 6 wide lies inside the mitre only; (8, 8)
// wholly inside the round join too, half inside a bevel; a mitre longer than its limit becomes a bevel. The caps of a line
// from (10, 20) to (30, 20): a butt ends at the end point, a projecting or round cap goes on.
TEST(ShapePasses, TheStrokeOutlineTakesTheShapesJoinsAndCaps) {
  struct Corner {
    uint8_t join;
    int32_t limit;  // 16.16
    bool mitre_pixel, round_pixel;
  };
  for (const Corner& k : {Corner{kMitreJoin, 4 * kOne, true, true}, Corner{kRoundJoin, 4 * kOne, false, true},
                          Corner{kBevelJoin, 4 * kOne, false, false}, Corner{kMitreJoin, kOne, false, false}}) {
    SCOPED_TRACE(static_cast<int>(k.join) * 100 + k.limit / kOne);
    shape* s = box(10, 10, 30, 30, SHAPE_STROKE, 6);
    shape_cap_join(*s) = static_cast<uint8_t>(k.join << 4);
    shape_miter_limit(*s) = static_cast<uint32_t>(k.limit);
    update_object_bounds(s);
    Buffer b(40);
    render_shape_with_affine(s, FixedAffine{}, kStrokePass, b.px.data(), 40, 40);
    EXPECT_EQ(b.at(7, 7) == kBlue, k.mitre_pixel);
    EXPECT_EQ(b.at(8, 8) == kBlue, k.round_pixel);
    EXPECT_EQ(b.at(20, 20), kWhite);  // the middle stays clear
    EXPECT_EQ(b.at(20, 12), kBlue);
    delete s;
  }
  struct Cap {
    uint8_t cap;
    bool beyond;  // (8, 20): two pixels past the end
    bool corner;  // (7, 17): past the end, at the stroke's edge
  };
  for (const Cap& k : {Cap{kButtCap, false, false}, Cap{kProjectingCap, true, true}, Cap{kRoundCap, true, false}}) {
    SCOPED_TRACE(static_cast<int>(k.cap));
    shape* s = painted(loose_shape(straight_path({corner(10, 20), corner(30, 20)}), true), SHAPE_STROKE, 6);
    shape_cap_join(*s) = k.cap;
    update_object_bounds(s);
    Buffer b(40);
    render_shape_with_affine(s, FixedAffine{}, kStrokePass, b.px.data(), 40, 40);
    EXPECT_EQ(b.at(8, 20) == kBlue, k.beyond);
    EXPECT_EQ(b.at(7, 17) == kBlue, k.corner);
    EXPECT_EQ(b.at(20, 18), kBlue);
    delete s;
  }
}

// Where a stroke's rings overlap (a path that turns back on itself, or the join of two of a
// quick curve's spans) the coverage adds up past full; a pixel is then drawn fully covered and
// no channel spills into its neighbours.
TEST(ShapePasses, OverlappingStrokeRingsDrawTheStrokeColourAndNoOtherChannel) {
  for (int32_t width : {2, 3, 5}) {
    SCOPED_TRACE(width);
    shape* s = painted(loose_shape(straight_path({corner(8, 20), corner(32, 21), corner(9, 22), corner(30, 24)}), true),
                       SHAPE_STROKE, width);
    s->stroke_colour = 0;  // black: every pixel a grey, with the transparency byte untouched
    Buffer b(40);
    render_shape_with_affine(s, FixedAffine{}, kStrokePass, b.px.data(), 40, 40);
    int greys_wrong = 0;
    for (uint32_t p : b.px) {
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
      if ((p >> 24) != 0 || r != g || g != bl) ++greys_wrong;
    }
    EXPECT_EQ(greys_wrong, 0);
    EXPECT_EQ(b.at(20, 21), 0u);
    delete s;
  }
}

// The stroke's frisket holds the band around the contour and not the inside; a shape without
// stroke width gives none.
TEST(ShapePasses, TheStrokeFrisketHoldsTheBandAroundTheContour) {
  shape* s = box(10, 10, 30, 30, SHAPE_STROKE, 4);
  Frisket* f = shape_to_frisket(s, kStrokePass);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->flags & kFrisketWinding);
  EXPECT_TRUE(frisket_hit_test(LongPoint{20 * kOne, 11 * kOne}, f));
  EXPECT_TRUE(frisket_hit_test(LongPoint{9 * kOne, 20 * kOne}, f));
  EXPECT_FALSE(frisket_hit_test(LongPoint{20 * kOne, 20 * kOne}, f));
  EXPECT_FALSE(frisket_hit_test(LongPoint{5 * kOne, 20 * kOne}, f));
  // The outliner adds a half and truncates, which puts a negative offset a unit inward.
  EXPECT_LE(f->bounds.left, 8 * kOne + 1);
  free_frisket(f);
  s->stroke_width = 0;
  EXPECT_EQ(shape_to_frisket(s, kStrokePass), nullptr);
  delete s;
}

class ShapeDocumentPasses : public shapetest::ShapeWindowTest {
 protected:
  shape* document_box(uint32_t flags, int32_t width) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(20, 20), corner(60, 20), corner(60, 50), corner(20, 50)}), false);
    EXPECT_NE(s, nullptr);
    s->name = "box";
    s->flags &= ~(SHAPE_FILL | SHAPE_STROKE);
    painted(s, flags, width);
    s->selected = 1;
    c->set_current_layer(s);
    return s;
  }
  // Filled and stroked, with a layer mask that hides what lies left of column 40.
  shape* masked_document_box() {
    shape* s = document_box(SHAPE_FILL | SHAPE_STROKE, 4);
    if (create_layer_mask(s, s->bounds, c->bounds, 255)) testkit::hide_left_of(s->layer_mask, 40);
    return s;
  }
  size_t top_level() const {
    size_t n = 0;
    for (ListNode* node = c->children.next; node != &c->children; node = node->next) ++n;
    return n;
  }
  static uint32_t pixel(cruiser* item, int x, int y) {
    auto* l = dynamic_cast<layer*>(item);
    if (!l) return 0;
    return l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - l->origin_v),
                                                     static_cast<int16_t>(x - l->origin_h));
  }
};

// A filled and stroked shape becomes a group named after it holding the fill layer and then the
// stroke layer, selected and current; a stroke-only shape one layer; one point nothing. Undo
// brings the shape back.
TEST_F(ShapeDocumentPasses, AShapeConvertsIntoAGroupOfItsFillAndStrokeLayers) {
  shape* s = document_box(SHAPE_FILL | SHAPE_STROKE, 4);
  begin_layer_list_undo(195, c);
  ASSERT_TRUE(convert_shape_to_layers(s));
  end_undo_checkpoint();
  ASSERT_EQ(top_level(), 1u);
  auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->kind, kind_group);
  EXPECT_EQ(group->name, "box");
  EXPECT_TRUE(group->selected);
  cruiser* fill = cruiser::from_link(group->children.next);
  cruiser* stroke = cruiser::from_link(group->children.next->next);
  EXPECT_EQ(pixel(fill, 40, 35), kRed);
  EXPECT_EQ(pixel(stroke, 40, 20), kBlue);
  EXPECT_EQ(pixel(stroke, 40, 35) >> 24, 0xFFu);
  EXPECT_EQ(group->bounds.left, 18);
  EXPECT_EQ(group->origin_h, 18);
  auto* fill_layer = dynamic_cast<layer*>(fill);
  ASSERT_NE(fill_layer, nullptr);
  EXPECT_FALSE(list_head_empty(fill_layer->frisket_list));  // the fill's area, for its selection
  undo_last_operation(false);
  ASSERT_EQ(top_level(), 1u);
  EXPECT_EQ(cruiser::from_link(c->children.next)->kind, kind_shape);

  shape* line = document_box(SHAPE_STROKE, 2);
  ASSERT_TRUE(convert_shape_to_layers(line));
  EXPECT_EQ(c->current_layer->kind, kind_image_layer);
  EXPECT_EQ(c->current_layer->name, "box");
  EXPECT_EQ(pixel(c->current_layer, 40, 20), kBlue);

  shape* dot = add_shape_to_canvas(c, {corner(5, 5)}, true);
  ASSERT_NE(dot, nullptr);
  painted(dot, SHAPE_FILL | SHAPE_STROKE, 2);
  EXPECT_FALSE(convert_shape_to_layers(dot));
  EXPECT_EQ(c->current_layer, dot);
}

// A group draws nothing of its own: a masked filled and stroked shape commits into a group
// whose fill and stroke each keep the shape's mask, so that the window and the flattened
// document still hide what the mask hid. Undo gives the shape its mask back, redo the fill.
TEST_F(ShapeDocumentPasses, AMaskedShapesFillAndStrokeEachHideWhereTheShapesMaskHid) {
  shape* s = masked_document_box();
  ASSERT_NE(s->layer_mask, nullptr);
  LayerMask* const own = s->layer_mask;
  begin_layer_list_undo(195, c);
  ASSERT_TRUE(convert_shape_to_layers(s));
  end_undo_checkpoint();
  auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->layer_mask, nullptr);
  cruiser* fill = cruiser::from_link(group->children.next);
  cruiser* stroke = cruiser::from_link(group->children.next->next);
  EXPECT_EQ(fill->layer_mask, own);
  ASSERT_NE(stroke->layer_mask, nullptr);
  EXPECT_NE(stroke->layer_mask, own);
  EXPECT_EQ(s->layer_mask, nullptr);
  const struct Point {
    int16_t x, y;
    uint32_t shown;
  } points[] = {{30, 35, kWhite}, {50, 35, kRed}, {30, 20, kWhite}, {50, 20, kBlue}};
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, p.x, p.y), p.shown);
    EXPECT_PRED2(testkit::looks_like, testkit::flattened(c, p.x, p.y), p.shown);
  }
  LayerMask* const copy = stroke->layer_mask;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    undo_last_operation(false);
    EXPECT_EQ(s->layer_mask, own);
    EXPECT_EQ(fill->layer_mask, nullptr);
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 30, 35), kWhite);
    redo_last_operation();
    EXPECT_EQ(fill->layer_mask, own);
    EXPECT_EQ(stroke->layer_mask, copy);
    EXPECT_EQ(s->layer_mask, nullptr);
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 50, 20), kBlue);
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 30, 20), kWhite);
  }
  // Saved and read back, the layers of the group keep their masks.
  std::stringstream file;
  ASSERT_EQ(write_native_document(&file, c, false, false), 0);
  std::istringstream in(file.str());
  canvas* back = read_native_document(in, TQZStringUTF8("/tmp/masked_parts.rif"), false, true, false, false, false,
                                      false, false);
  ASSERT_NE(back, nullptr);
  for (const Point& p : points)
    EXPECT_PRED2(testkit::looks_like, testkit::flattened(back, p.x, p.y), p.shown) << p.x << ", " << p.y;
  release_cruiser(back);
}

// The layer mask commands reach the mask of each layer a masked shape's group holds: Apply
// hides the pixels for good, Delete shows them again, Disable shows them until Enable.
TEST_F(ShapeDocumentPasses, TheLayerMaskCommandsActOnTheMaskOfEachPartOfAMaskedShapesGroup) {
  const struct Command {
    const char* name;
    void (*run)();
    uint32_t shown;  // at a hidden point of the stroke afterwards
    bool keeps_mask;
  } commands[] = {{"apply", apply_layer_mask_command, kWhite, false},
                  {"delete", delete_layer_mask_command, kBlue, false},
                  {"disable", toggle_layer_mask_enabled, kBlue, true}};
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    shape* s = masked_document_box();
    ASSERT_NE(s->layer_mask, nullptr);
    ASSERT_TRUE(convert_shape_to_layers(s));
    auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
    ASSERT_NE(group, nullptr);
    cruiser* stroke = cruiser::from_link(group->children.next->next);
    c->set_current_layer(stroke);
    command.run();
    EXPECT_EQ(stroke->layer_mask != nullptr, command.keeps_mask);
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 30, 20), command.shown);
    EXPECT_PRED2(testkit::looks_like, testkit::flattened(c, 30, 20), command.shown);
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 50, 20), kBlue);
    if (command.run == apply_layer_mask_command) { EXPECT_EQ(pixel(stroke, 30, 20) >> 24, 0xFFu); }
    if (command.keeps_mask) {
      command.run();
      EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 30, 20), kWhite);
    }
    // The fill's mask is its own.
    EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 30, 35), kWhite);
    for (ListNode* n = group->children.next; n != &group->children; n = n->next)
      cruiser::from_link(n)->flags |= kItemHidden;  // out of the next command's way
  }
}

// Apply Layer Mask on a masked filled and stroked shape commits it and applies the mask to both
// layers of the group it becomes; undo takes back each layer's apply, then the commit.
TEST_F(ShapeDocumentPasses, ApplyingAMaskedShapesMaskAppliesItToBothLayersItBecomes) {
  shape* s = masked_document_box();
  ASSERT_NE(s->layer_mask, nullptr);
  const uint8_t asked = commit_dont_ask;
  commit_dont_ask = 1;  // committed without the question
  apply_layer_mask_command();
  commit_dont_ask = asked;
  auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(group, nullptr);
  cruiser* fill = cruiser::from_link(group->children.next);
  cruiser* stroke = cruiser::from_link(group->children.next->next);
  EXPECT_EQ(fill->layer_mask, nullptr);
  EXPECT_EQ(stroke->layer_mask, nullptr);
  EXPECT_EQ(pixel(fill, 30, 35) >> 24, 0xFFu);
  EXPECT_EQ(pixel(stroke, 30, 20) >> 24, 0xFFu);
  EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 30, 20), kWhite);
  EXPECT_PRED2(testkit::looks_like, testkit::shown_in_window(c, 50, 35), kRed);
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_NE(fill->layer_mask, nullptr);
  EXPECT_NE(stroke->layer_mask, nullptr);
  EXPECT_EQ(pixel(fill, 30, 35) & 0x00FFFFFF, kRed);
  undo_last_operation(false);
  EXPECT_EQ(cruiser::from_link(c->children.next), s);
  EXPECT_NE(s->layer_mask, nullptr);
}

// The layer a shape becomes spans the canvas, as every layer does, so that paint and a turn of the
// transform tool reach past where the shape was; the pixels outside the shape are clear.
TEST_F(ShapeDocumentPasses, TheLayerAShapeBecomesSpansTheCanvas) {
  shape* line = document_box(SHAPE_STROKE, 2);
  ASSERT_TRUE(convert_shape_to_layers(line));
  auto* l = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(l, nullptr);
  EXPECT_LE(l->origin_h, 0);
  EXPECT_LE(l->origin_v, 0);
  EXPECT_GE(l->origin_h + l->width, c->width);
  EXPECT_GE(l->origin_v + l->height, c->height);
  EXPECT_EQ(l->bounds.left, 19);  // its bounds are still the stroke's
  EXPECT_EQ(pixel(l, 40, 20), kBlue);
  EXPECT_EQ(pixel(l, 5, 5) >> 24, 0xFFu);
  EXPECT_EQ(pixel(l, c->width - 1, c->height - 1) >> 24, 0xFFu);
}

// The shape's fill becomes the selection (replacing what was selected) and the shape leaves the
// stack; subtracting another shape takes its area out again.
TEST_F(ShapeDocumentPasses, AShapeBecomesTheSelectionAndSubtractsFromIt) {
  shape* s = document_box(SHAPE_FILL, 0);
  ASSERT_TRUE(shape_to_selection(c, s, 0, 1, 0));
  EXPECT_EQ(top_level(), 0u);
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  IPictureDatabase* db = c->plane_database(plane_colour);
  EXPECT_EQ(db->GetPixel(35, 40) >> 24, 0u);
  EXPECT_EQ(db->GetPixel(10, 10) >> 24, 0xFFu);
  shape* cut = document_box(SHAPE_FILL, 0);
  ASSERT_TRUE(set_shape_points(cut, straight_path({corner(30, 30), corner(50, 30), corner(50, 40), corner(30, 40)}), false));
  ASSERT_TRUE(shape_to_selection(c, cut, 2, 1, 0));
  EXPECT_EQ(db->GetPixel(35, 40) >> 24, 0xFFu);
  EXPECT_EQ(db->GetPixel(25, 25) >> 24, 0u);
  EXPECT_FALSE(shape_to_selection(c, nullptr, 0, 1, 0));
}

}  // namespace
