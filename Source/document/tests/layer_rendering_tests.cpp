// Rendering items into a layer: the row combination by coverage and opacity, a group rendered
// into a target bottom to top, the merge of layers into one temporary layer and the selection
// loaded from the merged transparency of the selected layers.
#include <gtest/gtest.h>

#include <vector>

#include "composite_methods.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_combine.h"
#include "document/layers/layer_rendering.h"
#include "document/tree/cruiser_group.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "undo_fixture.h"
#include "app/files/preferences.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_conversion.h"
#include "document/tree/shape.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"

namespace {

using undotest::UndoFixture;

struct CombineCase {
  const char* what;
  uint32_t source, destination;
  uint8_t mask_enabled, mask_inverted;
  uint16_t opacity;
  bool use_procedure;
  uint32_t want;
};

TEST(CombineLayerRow, CoverageAndOpacityDecideWhatTheSourceLaysDown) {
  const CombineCase cases[] = {
      {"a clear source under its own mask leaves the destination", 0xFF112233, 0x00445566, 1, 0, 0xFFFF, false, 0x00445566},
      {"without the mask the source is opaque", 0xFF112233, 0x00445566, 0, 0, 0xFFFF, false, 0x00112233},
      {"the inverted mask takes the transparency as coverage", 0xFF112233, 0x00445566, 1, 1, 0xFFFF, false, 0x00112233},
      {"over a clear pixel the colour comes with its opacity", 0x00102030, 0xFF000000, 1, 0, 0x8000, false, 0x7F102030},
      // f = 128 * 257: each channel moves about halfway; the destination stays opaque.
      {"half opacity over an opaque pixel", 0x00FF0000, 0x000000FF, 1, 0, 0x8080, false, 0x0080007F},
      {"no opacity changes nothing", 0x00FFFFFF, 0x00000000, 1, 0, 0, false, 0x00000000},
      {"the procedure's clear destination takes the copy", 0x00102030, 0xFF000000, 1, 0, 0xFFFF, true, 0x00102030},
  };
  IRIP::float_combine_setup(0xFFFF, false, kCompositeNormal, false, false, false, false, false);
  for (const CombineCase& c : cases) {
    uint32_t d = c.destination;
    combine_layer_row(&c.source, &d, 1, c.mask_enabled, c.mask_inverted, c.opacity, c.use_procedure, true);
    EXPECT_EQ(d, c.want) << c.what;
  }
}

class LayerRendering : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(60, 40, 5);
    current_canvas = c;
  }
  layer* solid(int16_t left, int16_t top, int16_t w, int16_t h, uint32_t pixel) {
    layer* l = add_layer(c, w, h, left, top);
    l->attributes.mask_enabled = 1;
    std::vector<uint32_t> row(static_cast<size_t>(w), pixel);
    for (int16_t y = 0; y < h; ++y) l->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    return l;
  }
  static uint32_t at(layer* l, int16_t x, int16_t y) {
    return l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h));
  }
  canvas* c = nullptr;
};

TEST_F(LayerRendering, AGroupRendersItsMembersBottomToTopIntoTheTarget) {
  layer* bottom = solid(0, 0, 20, 10, 0x00FF0000);
  layer* top = solid(10, 0, 20, 10, 0x000000FF);
  top->attributes.opacity = 0x8080;
  cruiser_group* g = create_layer_group();
  c->append_child(g);
  for (layer* l : {bottom, top}) {
    list_unlink(l->link);
    g->append_child(l);
  }
  layer* target = solid(0, 0, 40, 10, kEmptyLayerPixel);
  list_unlink(target->link);
  EXPECT_EQ(render_steps(g), 2);
  render_progress() = RenderProgress{0, render_steps(g)};
  render_item_into_layer(g, target, true, false);
  EXPECT_EQ(render_progress().done, 2);  // one step per layer
  EXPECT_EQ(at(target, 5, 5), 0x00FF0000u);
  const uint32_t over = at(target, 15, 5);  // half the blue over the red
  EXPECT_EQ(over >> 24, 0u);
  EXPECT_NEAR(static_cast<int>(over & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>((over >> 16) & 0xFF), 127, 2);
  EXPECT_EQ(at(target, 25, 5) & 0xFF, 0xFFu);          // the top layer alone over clear pixels
  EXPECT_NEAR(static_cast<int>(at(target, 25, 5) >> 24), 127, 2);
  EXPECT_EQ(at(target, 35, 5), kEmptyLayerPixel);      // nothing there
  EXPECT_EQ(g->bounds.right, 30);
  release_cruiser(target);
}

// A shape renders its fill and then its stroke, each a step of the progress; made into a layer
// of its own it keeps its colour and lies where it lay.
TEST_F(LayerRendering, AShapeRendersItsFillAndStrokeAsTwoStepsAndConvertsToAGroupOfBoth) {
  layer* below = solid(0, 0, 40, 20, 0x00FFFFFF);
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 30}), false);
  ASSERT_NE(s, nullptr);
  s->flags = SHAPE_FILL | SHAPE_STROKE;
  s->fill_colour = 0x00FF0000;
  s->stroke_colour = 0x000000FF;
  s->stroke_width = 2 * 0x10000;
  set_shape_fill_opacity(*s, 0xFFFF);
  set_shape_stroke_opacity(*s, 0xFFFF);
  update_object_bounds(s);
  cruiser_group* g = create_layer_group();
  c->append_child(g);
  for (cruiser* item : {static_cast<cruiser*>(below), static_cast<cruiser*>(s)}) {
    list_unlink(item->link);
    g->append_child(item);
  }
  EXPECT_EQ(render_steps(g), 3);  // the layer, the fill, the stroke
  layer* target = solid(0, 0, 40, 20, kEmptyLayerPixel);
  list_unlink(target->link);
  render_progress() = RenderProgress{0, render_steps(g)};
  render_item_into_layer(g, target, true, false);
  EXPECT_EQ(render_progress().done, 3);
  EXPECT_EQ(at(target, 15, 10), 0x00FF0000u);  // the fill inside
  EXPECT_EQ(at(target, 15, 4), 0x000000FFu);   // the stroke on the top edge
  EXPECT_EQ(at(target, 35, 10), 0x00FFFFFFu);  // the layer below alone
  release_cruiser(target);

  // A one-point shape renders nothing and counts no step.
  s->point_count = 1;
  EXPECT_EQ(render_steps(s), 0);
  s->point_count = 4;

  // The shape taken out of the group and converted: in its place a group of its fill layer and
  // its stroke layer, each with its pixels.
  list_unlink(s->link);
  c->append_child(s);
  s->selected = 1;
  c->set_current_layer(s);
  convert_undo_begun = 0;
  convert_item_to_layer(s);
  auto* converted = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->kind, kind_group);
  auto* fill = dynamic_cast<layer*>(cruiser::from_link(converted->children.next));
  auto* stroke = dynamic_cast<layer*>(cruiser::from_link(converted->children.next->next));
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(at(fill, 15, 10), 0x00FF0000u);
  EXPECT_EQ(at(stroke, 15, 4), 0x000000FFu);
  EXPECT_EQ(at(stroke, 15, 10) >> 24, 0xFFu);  // inside the stroke: clear
}

// Collapsing a group that holds a shape asks first: Cancel leaves the group, and the check box
// turns the question off for the collapses that follow.
TEST_F(LayerRendering, CollapsingAShapeAsksFirstUntilTheQuestionIsTurnedOff) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  PreferenceRecord& prefs = preference_record();
  const uint8_t kept = prefs.dont_warn_commit;
  prefs.dont_warn_commit = 0;
  auto group_with_shape = [&] {
    shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 30}), false);
    s->flags = SHAPE_FILL;
    s->fill_colour = 0x00FF0000;
    set_shape_fill_opacity(*s, 0xFFFF);
    update_object_bounds(s);
    cruiser_group* g = create_layer_group();
    c->append_child(g);
    list_unlink(s->link);
    g->append_child(s);
    g->selected = 1;
    c->set_current_layer(g);
    return g;
  };
  cruiser_group* g = group_with_shape();
  tbxtest_push_answer(2);
  collapse_selected_layers();
  EXPECT_EQ(c->current_layer, g);  // cancelled: the group stays
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{});
  ASSERT_FALSE(tbxtest_shown_dialogs().empty());
  EXPECT_EQ(tbxtest_shown_dialogs().back().id, kCommitWarningDialog);
  tbxtest_push_answer(4);  // do not ask again
  tbxtest_push_answer(1);
  collapse_selected_layers();
  ASSERT_NE(c->current_layer, nullptr);
  EXPECT_EQ(c->current_layer->kind, kind_image_layer);
  EXPECT_EQ(prefs.dont_warn_commit, 1);
  // The next collapse goes on without asking.
  group_with_shape();
  tbxtest_clear_shown_dialogs();
  collapse_selected_layers();
  EXPECT_EQ(c->current_layer->kind, kind_image_layer);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  EXPECT_EQ(alerts.unanswered(), 0u);
  prefs.dont_warn_commit = kept;
}

TEST_F(LayerRendering, MergedLayersCoverTheUnionAndTheSelectionTakesTheirTransparency) {
  layer* left = solid(0, 0, 10, 10, 0x00FF0000);
  layer* right = solid(30, 20, 10, 10, 0x0000FF00);
  layer* merged = merge_layers_to_temporary_layer({left, right});
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->bounds.bottom, 30);
  EXPECT_EQ(merged->bounds.right, 40);
  EXPECT_EQ(at(merged, 5, 5), 0x00FF0000u);
  EXPECT_EQ(at(merged, 35, 25), 0x0000FF00u);
  EXPECT_EQ(at(merged, 20, 15) >> 24, 0xFFu);
  release_cruiser(merged);
  EXPECT_EQ(merge_layers_to_temporary_layer({}), nullptr);

  // Both selected: the selection is what either covers; without a canvas or for a fifth mode,
  // nothing.
  left->selected = right->selected = 1;
  EXPECT_FALSE(select_layer_content(c, left, 4));
  EXPECT_FALSE(select_layer_content(nullptr, left, 0));
  ASSERT_TRUE(select_layer_content(c, left, 0));
  auto selected = [&](int16_t x, int16_t y) { return (c->plane_database(plane_colour)->GetPixel(y, x) >> 24) == 0; };
  EXPECT_TRUE(selected(5, 5));
  EXPECT_TRUE(selected(35, 25));
  EXPECT_FALSE(selected(20, 15));
  // One selected layer gives its own; the canvas has none to give.
  right->selected = 0;
  ASSERT_TRUE(select_layer_content(c, left, 0));
  EXPECT_FALSE(selected(35, 25));
  left->selected = 0;
  EXPECT_FALSE(select_layer_content(c, c, 0));
}


// A shape has no pixels of its own: Select Layer Content takes what it draws, fill and stroke.
TEST_F(LayerRendering, TheContentOfAShapeLayerIsWhatItDraws) {
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 30}), false);
  ASSERT_NE(s, nullptr);
  s->flags = SHAPE_FILL | SHAPE_STROKE;
  s->stroke_width = 2 * 0x10000;
  set_shape_fill_opacity(*s, 0xFFFF);
  set_shape_stroke_opacity(*s, 0xFFFF);
  update_object_bounds(s);
  auto selected = [&](int16_t x, int16_t y) { return (c->plane_database(plane_colour)->GetPixel(y, x) >> 24) == 0; };
  ASSERT_TRUE(select_layer_content(c, s, 0));
  EXPECT_TRUE(selected(15, 10));  // the fill
  EXPECT_TRUE(selected(15, 3));   // the stroke, outside the fill's edge
  EXPECT_FALSE(selected(40, 30));
  EXPECT_TRUE(c->selection_active);
  // Selected with an image layer, the shape's drawing joins the layer's pixels.
  layer* far = solid(40, 30, 10, 5, 0x00FF0000);
  s->selected = far->selected = 1;
  ASSERT_TRUE(select_layer_content(c, far, 0));
  EXPECT_TRUE(selected(15, 10));
  EXPECT_TRUE(selected(45, 32));
  EXPECT_FALSE(selected(35, 20));
  s->selected = far->selected = 0;
  // A shape that draws nothing has no content to select.
  s->flags = 0;
  EXPECT_FALSE(select_layer_content(c, s, 0));
}
}  // namespace

namespace {

TEST_F(LayerRendering, GroupsTakeTheirMembersBoundsWhileTheirStepsAreCounted) {
  layer* a = solid(0, 0, 10, 10, 0x00FF0000);
  layer* holder = solid(20, 5, 10, 10, 0x0000FF00);  // an image layer holding a member
  layer* held = solid(22, 30, 5, 5, 0x000000FF);
  cruiser_group* inner = create_layer_group();
  cruiser_group* outer = create_layer_group();
  c->append_child(outer);
  for (layer* l : {a, holder}) {
    list_unlink(l->link);
    outer->append_child(l);
  }
  list_unlink(held->link);
  holder->append_child(held);
  outer->append_child(inner);
  inner->bounds = ShortRect{1, 1, 2, 2};  // an empty group keeps its bounds
  outer->bounds = ShortRect{};
  // a, the holder and its member: the empty group counts nothing.
  EXPECT_EQ(update_group_bounds_and_steps(outer), 3);
  EXPECT_EQ(std::vector<int16_t>({outer->bounds.top, outer->bounds.left, outer->bounds.bottom, outer->bounds.right}),
            std::vector<int16_t>({0, 0, 15, 30}));  // a layer holding members keeps its own bounds
  EXPECT_EQ(outer->origin_h, 0);
  EXPECT_EQ(inner->bounds.bottom, 2);
  EXPECT_EQ(update_group_bounds_and_steps(a), 0);  // no container
}

TEST_F(LayerRendering, AGroupRenderedToANewLayerStandsFreeAndTakesItsPlaceAsCurrent) {
  layer* a = solid(5, 5, 10, 10, 0x00FF0000);
  cruiser_group* g = create_layer_group();
  c->append_child(g);
  list_unlink(a->link);
  g->append_child(a);
  g->name = "Group";
  EXPECT_EQ(render_group_to_new_layer(a), nullptr);  // only groups
  g->selected = 0;
  c->current_layer = a;
  layer* made = render_group_to_new_layer(g);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(list_count(c->children), 1);  // the layer is in no list
  EXPECT_EQ(made->name, "Group");
  EXPECT_EQ(std::vector<int16_t>({made->bounds.top, made->bounds.left, made->bounds.bottom, made->bounds.right}),
            std::vector<int16_t>({5, 5, 15, 15}));
  EXPECT_EQ(made->attributes.opacity, 0xFFFF);
  // Its transparency shows the canvas around the group, and the masking flags act on it.
  EXPECT_EQ(made->attributes.mask_present, 1);
  EXPECT_EQ(made->attributes.mask_enabled, 1);
  EXPECT_EQ(at(made, 8, 8), 0x00FF0000u);
  EXPECT_EQ(c->current_layer, a);  // an unselected group leaves the current item alone
  release_cruiser(made);
  g->selected = 1;
  c->current_layer = g;
  made = render_group_to_new_layer(g);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(c->current_layer, made);
  c->current_layer = g;
  release_cruiser(made);
}

}  // namespace

namespace {

TEST_F(LayerRendering, AShapesFillAndStrokeSetUpTheCombinationOfTheirOwnMethodAndOpacity) {
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 30}), false);
  ASSERT_NE(s, nullptr);
  s->flags = SHAPE_FILL | SHAPE_STROKE | (uint32_t{kCompositeMultiply} << kFillCompositeShift) |
             (uint32_t{kCompositeScreen} << kStrokeCompositeShift);
  set_shape_fill_opacity(*s, 0x4000);
  set_shape_stroke_opacity(*s, 0xC000);
  auto combined = [](auto setup) {
    setup();
    uint32_t d = 0x00808080;
    const uint32_t source = 0x00204060;
    if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(&d, &source, 1);
    return d;
  };
  const uint32_t fill = combined([&] { setup_shape_combine(s, 0); });
  const uint32_t stroke = combined([&] { setup_shape_combine(s, 1); });
  EXPECT_EQ(fill, combined([] { IRIP::float_combine_setup_shapes(0x4000, kCompositeMultiply); }));
  EXPECT_EQ(stroke, combined([] { IRIP::float_combine_setup_shapes(0xC000, kCompositeScreen); }));
  EXPECT_NE(fill, stroke);
}

}  // namespace
