#include <gtest/gtest.h>

#include <vector>

#include "depth_combine.h"
#include "direzazida.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/impasto_surface.h"
#include "paint/water_color_layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "document/layers/layer_commands.h"
#include "selection/draw_mode.h"
#include "selection/floating_selections.h"
#include "selection/frisket.h"
#include "selection/layer_moves.h"
#include "selection/operation_rect.h"
#include "selection/select_none.h"
#include "selection/selection_mask.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "selection/commands/select_all.h"
#include "selection/selection_clearing.h"
#include "selection_fixture.h"
#include "frisket_squares.h"
#include "shown_document.h"
#include "tbx_rect.h"
#include "scoped_tool.h"
#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "selection/selection_commands.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_sel.h"

namespace {

class SelectionCommands : public seltest::SelectionTest {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    install_undo_pool();
    set_undo_levels(8);
    ShortRect whole{0, 0, kHeight, kWidth};
    fill_mask_rect(c, &whole);
    recording_ = ScriptSession{};
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    shown_.close();  // the document goes with its window
    c = nullptr;
    SelectionTest::TearDown();
  }
  // A rectangle selection in force.
  void select_rectangle(const ShortRect& r) {
    c->selection_active = 1;
    c->has_sel_rect = 1;
    c->selection_state.marquee = r;
  }
  int children(const cruiser_group& g) const {
    int n = 0;
    for (const ListNode* p = g.children.next; p != &g.children; p = p->next) ++n;
    return n;
  }
  ScriptSession recording_;
};

TEST_F(SelectionCommands, DrawModesRestrictPaintingAndModesOneAndTwoPutTheSelectionInForce) {
  apply_selection_draw_mode(2);
  EXPECT_EQ(selection_draw_mode(), 2);
  EXPECT_EQ(c->selection_state.draw_mode, 2);
  EXPECT_EQ(c->draw_restricted, 1);
  EXPECT_EQ(c->selection_active, 1);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_TRUE(recording_.bytes.empty());  // applying records nothing
  apply_selection_draw_mode(0);
  EXPECT_EQ(selection_draw_mode(), 0);
  EXPECT_EQ(c->selection_active, 1);  // mode 0 leaves the selection as it is
  set_selection_draw_mode(1);
  EXPECT_EQ(selection_draw_mode(), 1);
  // "frisket_draw_mode 1": opcode 28, sub-code 0, length 10, the mode.
  EXPECT_EQ(recording_.bytes, (std::vector<uint8_t>{0, 28, 0, 0, 0, 0, 0, 10, 0, 1}));
}

TEST_F(SelectionCommands, WithNothingLeftTheDrawModeAndMarqueeGo) {
  list_append(c->frisket_list, (new Frisket)->link);
  apply_selection_draw_mode(2);
  drop_draw_mode_for_front_view();
  EXPECT_EQ(selection_draw_mode(), 2);  // a frisket is still there
  free_frisket_list(c->frisket_list);
  sync_draw_mode_with_selection(0);
  EXPECT_EQ(selection_draw_mode(), 2);  // only when asked
  layer_deselect_in_progress() = 1;
  sync_draw_mode_with_selection(1);
  refresh_selection_controls();
  EXPECT_EQ(selection_draw_mode(), 2);  // not while layers are being deselected
  layer_deselect_in_progress() = 0;
  sync_draw_mode_with_selection(1);
  EXPECT_EQ(selection_draw_mode(), 0);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
  EXPECT_TRUE(activate_selection_for_view(nullptr));
  EXPECT_EQ(selection_draw_mode(), 2);
  current_canvas = nullptr;
  EXPECT_FALSE(activate_selection_for_view(nullptr));
}

TEST_F(SelectionCommands, SelectNoneKeepsTheSelectionForLaterAndRecordsItself) {
  select_rectangle(ShortRect{10, 10, 20, 20});
  apply_selection_draw_mode(2);
  recording_.bytes.clear();
  select_none(c);
  EXPECT_EQ(c->selection_active, 0);
  EXPECT_EQ(c->has_sel_rect, 1);
  EXPECT_EQ(selection_draw_mode(), 0);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
  EXPECT_EQ(recording_.bytes, (std::vector<uint8_t>{0, 30, 0, 1, 0, 0, 0, 8}));
  recording_.bytes.clear();
  select_none(c);  // nothing in force: no record
  EXPECT_TRUE(recording_.bytes.empty());
}

TEST_F(SelectionCommands, TheOperationAreaIsTheSelectionTheLayerOrTheWholeCanvas) {
  uint8_t rectangular = 0, has_layer = 0, channel = 0, whole = 0;
  ASSERT_TRUE(compute_operation_rect(c, &rectangular, &has_layer, &channel, &whole, false));
  const ShortRect canvas_area{0, 0, kHeight, kWidth};
  EXPECT_TRUE(tbx_equal_rect(&c->operation_rect, &canvas_area));
  EXPECT_EQ(rectangular + has_layer * 2 + whole * 4, 1 + 4);

  layer* l = add_layer(50, 40, 20, 10);
  c->current_layer = l;
  compute_operation_rect(c, &rectangular, &has_layer, &channel, &whole, false);
  EXPECT_TRUE(tbx_equal_rect(&c->operation_rect, &l->bounds));
  EXPECT_EQ(c->op_rect_local.left, 0);
  EXPECT_EQ(l->op_rect_local.bottom, 40);
  EXPECT_EQ(rectangular + has_layer * 2 + whole * 4, 1 + 2 + 4);

  // A rectangle selection beats the layer; local coordinates follow the layer's offset.
  select_rectangle(ShortRect{30, 40, 50, 60});
  compute_operation_rect(c, &rectangular, &has_layer, &channel, &whole, false);
  EXPECT_EQ(c->operation_rect.left, 40);
  EXPECT_EQ(c->op_rect_local.left, 20);
  EXPECT_EQ(c->op_rect_local.top, 20);
  EXPECT_EQ(rectangular + has_layer * 2 + whole * 4, 1 + 2);

  // A mask selection gives its bounds, and the caller applies the mask.
  c->has_sel_rect = 0;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{5, 6, 7, 8};
  compute_operation_rect(c, &rectangular, &has_layer, &channel, &whole, false);
  EXPECT_TRUE(tbx_equal_rect(&c->operation_rect, &c->mask_bounds));
  EXPECT_EQ(rectangular, 0);

  // Switched off, the selection does not count.
  c->selection_active = 0;
  compute_operation_rect(c, &rectangular, &has_layer, &channel, &whole, false);
  EXPECT_TRUE(tbx_equal_rect(&c->operation_rect, &l->bounds));

  // A canvas mask channel selected makes the canvas the target.
  ChannelEntry row{};
  row.kind = kChannelEntryCanvasMask;
  c->current_channel = &row;
  compute_operation_rect(c, &rectangular, &has_layer, &channel, &whole, false);
  EXPECT_EQ(has_layer, 0);
  EXPECT_EQ(channel, 1);
  EXPECT_TRUE(tbx_equal_rect(&c->operation_rect, &canvas_area));
  c->current_channel = nullptr;
  EXPECT_FALSE(compute_operation_rect(nullptr, &rectangular, &has_layer, nullptr, nullptr, false));
}

// A mask edit made while no selection is in force (a switched-off selection's mask or path and
// its draw mode left behind, as resetting the wand leaves them) is taken back to exactly that:
// the selection stays off with its marquee hidden and its draw mode as it was; Redo puts the
// edit's selection back in force. Both mask records: a stroke's and a mask command's.
TEST_F(SelectionCommands, UndoOfAMaskEditWithNoSelectionInForceLeavesTheSelectionOff) {
  const auto state = [this] {
    return std::vector<int>{canvas_has_selection(c, nullptr), c->selection_active, c->selection_state.marquee_shown,
                            c->selection_state.draw_mode, c->draw_restricted};
  };
  const ShortRect whole{0, 0, kHeight, kWidth};
  for (int k = 0; k < 4; ++k) {
    const bool path = k >= 2, stroke = k % 2 == 0;
    SCOPED_TRACE(std::string(path ? "a path" : "a pixel mask") + (stroke ? ", a mask stroke" : ", a mask command"));
    if (path) {
      list_append(c->frisket_list, seltest::rect_frisket(10, 10, 20, 20)->link);
      rasterize_selection(c);
      apply_selection_draw_mode(2);
    } else {
      make_rectangle_selection(c, ShortRect{10, 10, 30, 30}, kCombineNew);
    }
    ASSERT_TRUE(point_in_selection(c, 20, 20, nullptr));
    drop_selection_for_reselect(c);
    ASSERT_FALSE(canvas_has_selection(c, nullptr));
    const std::vector<int> before = state();
    if (stroke) {
      ASSERT_TRUE(begin_mask_stroke_undo(c, kRectangleSelectionUndo));
      checkpoint_more_rect(c, whole, false);  // the tiles the stroke touches
    } else {
      begin_mask_undo(c, nullptr, kRectangleSelectionUndo);
    }
    make_rectangle_selection(c, ShortRect{40, 40, 60, 60}, kCombineNew);
    end_undo_checkpoint();
    ASSERT_TRUE(point_in_selection(c, 50, 50, nullptr));
    const std::vector<int> after = state();

    undo_last_operation(false);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(point_in_selection(c, 50, 50, nullptr));
    EXPECT_FALSE(point_in_selection(c, 20, 20, nullptr)) << "the switched-off selection stays off";
    redo_last_operation();
    EXPECT_EQ(state(), after);
    EXPECT_TRUE(point_in_selection(c, 50, 50, nullptr));
    clear_canvas_selection(c);
  }
}

TEST_F(SelectionCommands, AFloatingSelectionMergesIntoItsHolderAsOneUndoStep) {
  layer* holder = add_layer(40, 40, 10, 10, 0xFF000000);
  const uint32_t red = 0x00FF0000;
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x = 0; x < 15; ++x) holder->plane_database(plane_colour)->pb_put(y, x, 1, &red);
  layer* floating = create_layer(10, 10, 0x000000FF);  // opaque blue
  floating->origin_h = floating->origin_v = 20;
  floating->bounds = ShortRect{20, 20, 30, 30};
  floating->attributes.opacity = 0x8000;  // half
  holder->append_child(floating);
  c->current_layer = floating;
  EXPECT_FALSE(commit_layer_into_lower(c, holder, false));  // the holder is no floating selection
  ASSERT_TRUE(commit_layer_into_lower(c, nullptr, false));
  EXPECT_EQ(children(*holder), 0);
  EXPECT_EQ(c->current_layer, holder);
  // Over red: half blue; over nothing: blue as it is.
  // The floating selection covers the holder's pixels 10 to 19, red up to 14.
  const uint32_t over_red = pixel(holder, 12, 15), over_empty = pixel(holder, 17, 15);
  EXPECT_EQ(over_red >> 24, 0u);
  EXPECT_NEAR(static_cast<int>((over_red >> 16) & 0xFF), 128, 1);
  EXPECT_NEAR(static_cast<int>(over_red & 0xFF), 127, 1);
  EXPECT_EQ(over_empty, 0x000000FFu);
  undo_last_operation(false);
  EXPECT_EQ(children(*holder), 1);
  EXPECT_EQ(pixel(holder, 12, 15), red);
  EXPECT_EQ(c->current_layer, floating);
  redo_last_operation();
  EXPECT_EQ(children(*holder), 0);
  EXPECT_EQ(pixel(holder, 12, 15), over_red);
}

// Select All Layers under a point-editing tool of shapes selects the shapes' points, not layers.
TEST_F(SelectionCommands, SelectAllLayersUnderAShapePointToolSelectsThePointsOfTheShapes) {
  layer* l = add_layer(10, 10, 0, 0);
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{2, 2, 20, 30}), false);
  ASSERT_NE(s, nullptr);
  deselect_all_layers(c);
  {
    testkit::ScopedTool<testkit::RecordingTool> point_tool;  // the shape selection tool's identifier
    select_all_layers();
    EXPECT_EQ(l->selected | s->selected, 0);
    const ShapeControlPoint* p = shape_points(*s);
    for (int i = 0; i < s->point_count; ++i) EXPECT_TRUE(p[i].point_flags & POINT_SELECTED) << i;
  }
  select_all_layers();
  EXPECT_TRUE(l->selected && s->selected);
}

TEST_F(SelectionCommands, DroppingLayersCompositesThemAndUndoPutsThemBack) {
  layer* a = add_layer(10, 10, 0, 0, 0x0000FF00);  // opaque green
  layer* hidden = add_layer(10, 10, 50, 50, 0x00FFFFFF);
  hidden->flags |= kItemHidden;
  c->current_layer = a;
  const uint32_t before = pixel(c, 5, 5);
  drop_selected_layers(c, true);
  EXPECT_EQ(children(*c), 0);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(pixel(c, 5, 5) & 0x00FFFFFF, 0x0000FF00u);
  EXPECT_EQ(pixel(c, 55, 55), pixel(c, 45, 45));  // the hidden one was not composited
  undo_last_operation(false);
  EXPECT_EQ(children(*c), 2);
  EXPECT_EQ(cruiser::from_link(c->children.next), a);
  EXPECT_EQ(pixel(c, 5, 5), before);
  EXPECT_EQ(c->current_layer, a);
}

// Drop All takes the groups it empties with it, a group inside another as well, and a current
// group stops being current: left current outside the stack, it would take the next new layer
// out of the document with it. Undo puts the groups back around their layers.
TEST_F(SelectionCommands, DroppingAllTakesTheEmptiedGroupsAndLeavesNoneCurrent) {
  layer* a = add_layer(10, 10, 0, 0, 0x0000FF00);
  layer* b = add_layer(10, 10, 20, 20, 0x00FF0000);
  list_unlink(a->link);
  list_unlink(b->link);
  cruiser_group* outer = create_layer_group();
  cruiser_group* inner = create_layer_group();
  ASSERT_TRUE(outer && inner);
  c->append_child(outer);
  outer->append_child(a);
  outer->append_child(inner);
  inner->append_child(b);
  outer->open = 1;
  inner->selected = 1;  // as the Layers palette leaves the group it made current
  c->set_current_layer(inner);
  drop_selected_layers(c, true);
  EXPECT_EQ(children(*c), 0);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(pixel(c, 25, 25) & 0x00FFFFFF, 0x00FF0000u);
  undo_last_operation(false);
  ASSERT_EQ(children(*c), 1);
  EXPECT_EQ(cruiser::from_link(c->children.next), outer);
  ASSERT_EQ(children(*outer), 2);
  EXPECT_EQ(cruiser::from_link(outer->children.next), a);
  EXPECT_EQ(cruiser::from_link(outer->children.prev), inner);
  EXPECT_EQ(cruiser::from_link(inner->children.next), b);
  EXPECT_EQ(c->current_layer, inner);
  redo_last_operation();
  EXPECT_EQ(children(*c), 0);
  EXPECT_EQ(c->current_layer, nullptr);
}

// Impasto paint keeps its relief when it goes down, by the Drop command (the selected layers)
// and by dropping them all: the layer's depth is combined into the canvas's by the layer's depth
// method, and undo takes the canvas's depth back.
TEST_F(SelectionCommands, DroppingAnImpastoLayerTakesItsReliefIntoTheCanvas) {
  auto depth_at = [](picture* p, int16_t h, int16_t v) {
    uint32_t value = 0;
    p->plane_database(plane_depth)->pb_get(v, h, 1, &value);
    return value & surfacer::kDepthHeightMask;
  };
  constexpr uint32_t kFlat = surfacer::kFlatDepth, kRaised = surfacer::kFlatDepth + 0x1200;
  for (const bool selected_only : {true, false}) {
    SCOPED_TRACE(selected_only ? "Drop" : "drop all");
    layer* a = add_layer(10, 10, 20, 20, 0x00804020);  // opaque paint
    ASSERT_TRUE(ensure_depth_database(c));
    ASSERT_TRUE(ensure_depth_database(a));
    a->depth_composite_method = surfacer::depth_add;
    const std::vector<uint32_t> raised(10, kRaised);
    for (int16_t v = 0; v < 10; ++v) a->plane_database(plane_depth)->pb_put(v, 0, 10, raised.data());
    c->current_layer = a;
    a->selected = 1;
    if (selected_only)
      drop_and_select_layers();
    else
      drop_selected_layers(c, true);
    ASSERT_EQ(children(*c), 0);
    EXPECT_EQ(depth_at(c, 25, 25), kRaised);
    EXPECT_EQ(depth_at(c, 5, 5), kFlat);  // outside the layer
    undo_last_operation(false);
    EXPECT_EQ(depth_at(c, 25, 25), kFlat);
    redo_last_operation();
    EXPECT_EQ(depth_at(c, 25, 25), kRaised);
    undo_last_operation(false);
    ASSERT_EQ(children(*c), 1);
    list_unlink(a->link);
    release_cruiser(a);
    c->current_layer = nullptr;
  }
  // A watercolour layer's third plane holds settled pigment: it gives the canvas no relief.
  water_color_layer* wc = create_water_color_layer_for_rect(c, ShortRect{20, 20, 30, 30});
  ASSERT_NE(wc, nullptr);
  wc->depth_composite_method = surfacer::depth_add;
  const std::vector<uint32_t> pigment(10, 0x3FFFFFFFu);
  for (int16_t v = 20; v < 30; ++v)
    wc->plane_database(kDepositedPlane)
        ->pb_put(static_cast<int16_t>(v - wc->origin_v), static_cast<int16_t>(20 - wc->origin_h), 10, pigment.data());
  wc->composite_rect(nullptr, false);
  c->append_child(wc);
  c->current_layer = wc;
  drop_selected_layers(c, true);
  EXPECT_NE(pixel(c, 25, 25) & 0x00FFFFFF, 0x00FFFFFFu);  // the pigment went down
  EXPECT_EQ(depth_at(c, 25, 25), kFlat);
}

// Wet digital watercolour on a layer goes down with the layer: the drop takes the layer's rows
// with their wet paint laid over them, as the view shows them.
TEST_F(SelectionCommands, DroppingALayerWithWetPaintKeepsThePaint) {
  layer* a = add_layer(40, 10, 0, 0, 0xFFFFFFFF);  // transparent pixels: what shows is wet paint alone
  IPictureDatabase* wet = IRIP::CreatePictureDatabase(40, 10, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_TRUE(a->planes[plane_wet_1].adopt(wet, c));
  const uint32_t paint = 0x80204060;  // water 0x80 and three pigment densities
  const std::vector<uint32_t> row(40, paint);
  for (int16_t y = 0; y < 10; ++y) wet->pb_put(y, 0, 40, row.data());
  a->wet_layer = new DirezazIda(a, 0, false);  // the layer's own
  a->wet_layer->AddWetRect(Rect{0, 0, 10, 40});
  c->current_layer = a;
  a->selected = 1;
  const std::vector<uint32_t> white(40, 0x00FFFFFF);
  for (int16_t y = 0; y < 10; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 40, white.data());
  drop_and_select_layers();
  ASSERT_EQ(children(*c), 0);
  EXPECT_NE(pixel(c, 5, 5) & 0x00FFFFFF, 0x00FFFFFFu);  // the wet paint went down
}

TEST_F(SelectionCommands, MovesShiftLayersWithTheirFloatingSelectionsAndGroups) {
  layer* l = add_layer(10, 10, 0, 0);
  layer* floating = create_layer(5, 5, 0xFF000000);
  floating->bounds = ShortRect{0, 0, 5, 5};
  l->append_child(floating);
  move_layer_by(l, 7, -3);
  EXPECT_EQ(l->origin_h, 7);
  EXPECT_EQ(l->bounds.top, -3);
  EXPECT_EQ(floating->bounds.left, 7);  // moved along
  // A drag moves by the move offset and leaves floating selections where they are.
  layer_move_offset[0] = 2;
  layer_move_offset[1] = 1;
  translate_layer_by_drag(l);
  EXPECT_EQ(l->origin_h, 9);
  EXPECT_EQ(l->origin_v, -2);
  EXPECT_EQ(floating->bounds.left, 7);
  EXPECT_EQ(c->document_changed.changed, 1);
  layer_move_offset[0] = layer_move_offset[1] = 0;
}

}  // namespace
