// Dropping layers into the canvas and deleting them from the Layers menu: the canvas takes the
// layers' pixels by their methods and opacity, the stack loses them, and one undo step brings
// back both; the records the sessions get.
#include <gtest/gtest.h>

#include <vector>

#include "composite_methods.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/undo/undo_redo.h"
#include "rip.h"
#include "tbx_rect.h"
#include "selection/floating_selections.h"
#include "selection/layer_masks.h"
#include "selection/selection_clearing.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "shapes/shape_creation.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "commands/actions/command_actions.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "text/TextRecord.h"
#include "program_alerts.h"
#include "selection/frisket.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::recorded_opcodes;
using undotest::ulog;

class LayerDrops : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(300, 200, 5);
    current_canvas = c;
  }
  layer* painted(int16_t x, int16_t y, uint32_t value) {
    layer* l = add_layer(c, 40, 30, x, y);
    l->attributes.mask_enabled = 1;
    std::vector<uint32_t> row(40, value);
    for (int16_t r = 0; r < 30; ++r) l->plane_database(plane_colour)->pb_put(r, 0, 40, row.data());
    return l;
  }
  // The selection as the user meets it: whether there is one, its bounds, flags, marquee and draw
  // mode (bounds say nothing where nothing is selected).
  std::vector<int> selection_now() const {
    const ShortRect& b = c->mask_bounds;
    const CanvasSelectionState& s = c->selection_state;
    return canvas_has_selection(c, nullptr)
               ? std::vector<int>{1, b.top, b.left, b.bottom, b.right, c->has_sel_rect, c->selection_active,
                                  s.marquee_shown, s.draw_mode}
               : std::vector<int>{0, c->selection_active, s.marquee_shown, s.draw_mode};
  }
  uint32_t canvas_mask_at(int16_t h, int16_t v) const { return pixels(c)[static_cast<size_t>(v) * 300 + h] >> 24; }
  canvas* c = nullptr;
};

TEST_F(LayerDrops, ADroppedLayerLeavesItsPixelsByItsMethodAndOpacityAndUndoBringsItBack) {
  layer* l = painted(10, 20, 0x40A05010);
  l->composite_method = kCompositeMultiply;
  l->attributes.opacity = 0x9000;
  l->selected = 1;
  c->current_layer = l;
  const std::vector<uint32_t> before = pixels(c);
  std::vector<uint32_t> want = before;
  std::vector<uint32_t> source(40, 0x40A05010);
  IRIP::float_combine_setup(0x9000, false, kCompositeMultiply, true, false, false, false, false);
  for (int y = 20; y < 50; ++y) {
    IRIP::SetCombineCoordinates(10, static_cast<int16_t>(y));
    IRIP::GetFloatCombineProc()(&want[static_cast<size_t>(y) * 300 + 10], source.data(), 40);
  }
  drop_and_select_layers();
  EXPECT_EQ(pixels(c), want);
  EXPECT_EQ(list_count(c->children), 0);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kDropCommandOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  ASSERT_EQ(list_count(c->children), 1);
  EXPECT_EQ(cruiser::from_link(c->children.next), l);
  redo_last_operation();
  EXPECT_EQ(pixels(c), want);
  EXPECT_EQ(list_count(c->children), 0);
}

TEST_F(LayerDrops, ADroppedLayerGoesThroughItsLayerMask) {
  layer* l = painted(10, 20, 0x00FF0000);
  // A mask that hides everything: the canvas keeps its pixels, the layer still leaves.
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 0));
  l->selected = 1;
  c->current_layer = l;
  const std::vector<uint32_t> before = pixels(c);
  drop_and_select_layers();
  EXPECT_EQ(list_count(c->children), 0);
  EXPECT_EQ(pixels(c), before);
}

TEST_F(LayerDrops, DropAllSkipsEverythingWhenALayerIsLockedYetRecords) {
  painted(0, 0, 0x00FF0000);
  layer* locked = painted(50, 50, 0x0000FF00);
  locked->flags |= kItemLocked;
  const std::vector<uint32_t> before = pixels(c);
  drop_all_layers();
  EXPECT_EQ(pixels(c), before);
  EXPECT_EQ(list_count(c->children), 2);
  locked->flags &= ~kItemLocked;
  drop_all_layers();
  EXPECT_EQ(list_count(c->children), 0);
  EXPECT_EQ(pixels(c)[0] & 0x00FFFFFF, 0x00FF0000u);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kDropAllOpcode, kDropAllOpcode}));
}

TEST_F(LayerDrops, DeletingRemovesTheSelectedLayersAsOneStepAndLeavesALockedOne) {
  layer* a = painted(0, 0, 0x00FF0000);
  layer* b = painted(50, 0, 0x0000FF00);
  layer* kept = painted(100, 0, 0x000000FF);
  a->selected = b->selected = 1;
  c->current_layer = b;
  delete_current_layer(0);
  EXPECT_EQ(list_count(c->children), 1);
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 49, 0, 1, 0, 0, 0, 8}));
  undo_last_operation(false);
  EXPECT_EQ(list_count(c->children), 3);
  kept->flags |= kItemLocked;
  kept->selected = 1;
  c->current_layer = kept;
  delete_current_layer(0);
  EXPECT_EQ(list_count(c->children), 3);
}

// Drop and Select: the option is on for that one drop, so the dropped pixels become the
// selection (mask byte 0 under the opaque layer, 255 where nothing was dropped), and the option
// is recorded on and off around the drop.
TEST_F(LayerDrops, DropAndSelectSelectsTheDroppedPixelsAndRecordsTheOptionAroundTheDrop) {
  std::vector<uint32_t> unselected(300, 0xFF808080);
  for (int16_t y = 0; y < 200; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 300, unselected.data());
  layer* l = painted(10, 20, 0x0000FF00);
  l->selected = 1;
  c->current_layer = l;
  layers_drop_and_select_command(nullptr);
  EXPECT_EQ(list_count(c->children), 0);
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  EXPECT_EQ((std::vector<int16_t>{c->mask_bounds.top, c->mask_bounds.left, c->mask_bounds.bottom, c->mask_bounds.right}),
            (std::vector<int16_t>{20, 10, 50, 50}));
  const std::vector<uint32_t> after = pixels(c);
  EXPECT_EQ(after[25 * 300 + 20], 0x0000FF00u);  // dropped and selected
  EXPECT_EQ(after[10 * 300 + 20] >> 24, 255u);   // outside: not selected
  EXPECT_EQ(drop_with_mask(), 0);
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 6, 0, 66, 0, 0, 0, 10, 0, 1,  // option on
                                                         0, 89, 0, 0, 0, 0, 0, 8,         // drop
                                                         0, 6, 0, 66, 0, 0, 0, 10, 0, 0}));
  // A plain drop leaves the mask as it was.
  undo_last_operation(false);
  drop_and_select_layers();
  EXPECT_EQ(pixels(c)[25 * 300 + 20] >> 24, 255u);
}

// Drop and Select on a floating selection that an image layer holds merges it into that layer
// and selects what was merged, half-transparent pixels half-selected, in place of the selection
// there was; a plain drop of one leaves the mask as it is.
TEST_F(LayerDrops, DropAndSelectOfAFloatingSelectionInALayerSelectsTheMergedPixels) {
  const auto mask_at = [this](int16_t h, int16_t v) { return canvas_mask_at(h, v); };
  for (const bool select : {true, false}) {
    SCOPED_TRACE(select ? "Drop and Select" : "Drop");
    std::vector<uint32_t> unselected(300, 0xFF808080);
    for (int16_t y = 0; y < 200; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 300, unselected.data());
    make_rectangle_selection(c, ShortRect{100, 200, 150, 260}, kCombineNew);
    ASSERT_EQ(mask_at(220, 120), 0u);
    layer* holder = painted(10, 20, 0xFF000000);
    layer* floating = create_layer(10, 10, 0x000000FF);
    const uint32_t half = 0x800000FF;
    for (int16_t y = 5; y < 10; ++y)
      for (int16_t x = 0; x < 10; ++x) floating->plane_database(plane_colour)->pb_put(y, x, 1, &half);
    floating->origin_h = 30;
    floating->origin_v = 30;
    floating->bounds = ShortRect{30, 30, 40, 40};
    holder->append_child(floating);
    c->current_layer = floating;
    if (select) layers_drop_and_select_command(nullptr);
    else drop_and_select_layers();
    EXPECT_EQ(c->current_layer, holder);
    EXPECT_EQ(list_count(holder->children), 0);
    EXPECT_EQ(mask_at(220, 120), select ? 255u : 0u) << "the selection there was";
    EXPECT_EQ(mask_at(32, 31), select ? 0u : 255u) << "an opaque merged pixel";
    EXPECT_EQ(mask_at(32, 37), select ? 0x80u : 255u) << "a half-transparent merged pixel";
    EXPECT_EQ(mask_at(45, 31), 255u) << "beside the merged pixels";
    if (select) {
      EXPECT_TRUE(canvas_has_selection(c, nullptr));
      EXPECT_EQ((std::vector<int16_t>{c->mask_bounds.top, c->mask_bounds.left, c->mask_bounds.bottom, c->mask_bounds.right}),
                (std::vector<int16_t>{30, 30, 40, 40}));
    }
    list_unlink(holder->link);
    release_cruiser(holder);
    c->current_layer = nullptr;
    clear_canvas_selection(c);
  }
}

// Undo of Drop and Select gives back the selection the drop replaced, with its mask, bounds and
// flags, whether there was one or not; redo gives back the dropped pixels' selection.
TEST_F(LayerDrops, UndoOfDropAndSelectGivesBackTheSelectionBeforeAndRedoTheOneAfter) {
  const auto state = [this] { return selection_now(); };
  const auto mask_at = [this](int16_t h, int16_t v) { return canvas_mask_at(h, v); };
  const ShortRect away{100, 200, 150, 260};
  for (const bool selected_before : {false, true}) {
    SCOPED_TRACE(selected_before ? "a rectangle selected away from the layer" : "nothing selected");
    std::vector<uint32_t> unselected(300, 0xFF808080);
    for (int16_t y = 0; y < 200; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 300, unselected.data());
    if (selected_before) {
      make_rectangle_selection(c, away, kCombineNew);
      ASSERT_TRUE(canvas_has_selection(c, nullptr));
      ASSERT_EQ(mask_at(220, 120), 0u);
    }
    const std::vector<int> before = state();
    layer* l = painted(10, 20, 0x0000FF00);
    l->selected = 1;
    c->current_layer = l;
    layers_drop_and_select_command(nullptr);
    ASSERT_EQ(list_count(c->children), 0);
    const std::vector<int> after = state();
    EXPECT_EQ(after, (std::vector<int>{1, 20, 10, 50, 50, 0, 1, 1, 2})) << "the dropped pixels alone";
    EXPECT_EQ(mask_at(20, 25), 0u);
    EXPECT_EQ(mask_at(220, 120), 255u);

    undo_last_operation(false);
    EXPECT_EQ(list_count(c->children), 1);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(mask_at(20, 25), 255u) << "the dropped pixels are no longer selected";
    EXPECT_EQ(mask_at(220, 120), selected_before ? 0u : 255u);

    redo_last_operation();
    EXPECT_EQ(list_count(c->children), 0);
    EXPECT_EQ(state(), after);
    EXPECT_EQ(mask_at(20, 25), 0u);
    EXPECT_EQ(mask_at(220, 120), 255u);

    undo_last_operation(false);
    EXPECT_EQ(state(), before);
    list_unlink(l->link);
    release_cruiser(l);
    c->current_layer = nullptr;
    clear_canvas_selection(c);
  }
}

// The same for a floating selection that an image layer holds: the merge goes into the holder and
// its coverage becomes the selection, and one Undo gives back the floating selection, the holder's
// pixels and the selection the merge replaced; Redo the merged pixels' selection.
TEST_F(LayerDrops, UndoOfDropAndSelectOfAFloatingSelectionInALayerGivesBackTheSelectionBefore) {
  const auto state = [this] { return selection_now(); };
  const auto mask_at = [this](int16_t h, int16_t v) { return canvas_mask_at(h, v); };
  for (const bool selected_before : {false, true}) {
    SCOPED_TRACE(selected_before ? "a rectangle selected away from the layer" : "nothing selected");
    std::vector<uint32_t> unselected(300, 0xFF808080);
    for (int16_t y = 0; y < 200; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 300, unselected.data());
    if (selected_before) {
      make_rectangle_selection(c, ShortRect{100, 200, 150, 260}, kCombineNew);
      ASSERT_EQ(mask_at(220, 120), 0u);
    }
    const std::vector<int> before = state();
    layer* holder = painted(10, 20, 0xFF000000);
    const std::vector<uint32_t> holder_before = pixels(holder);
    layer* floating = create_layer(10, 10, 0x000000FF);
    floating->origin_h = 30;
    floating->origin_v = 30;
    floating->bounds = ShortRect{30, 30, 40, 40};
    holder->append_child(floating);
    c->current_layer = floating;
    layers_drop_and_select_command(nullptr);
    ASSERT_EQ(list_count(holder->children), 0);
    const std::vector<int> after = state();
    EXPECT_EQ(after, (std::vector<int>{1, 30, 30, 40, 40, 0, 1, 1, 2})) << "the merged pixels alone";
    const std::vector<uint32_t> holder_after = pixels(holder);
    EXPECT_EQ(mask_at(32, 31), 0u);
    EXPECT_EQ(mask_at(220, 120), 255u);

    undo_last_operation(false);
    EXPECT_EQ(list_count(holder->children), 1);
    EXPECT_EQ(c->current_layer, floating);
    EXPECT_EQ(pixels(holder), holder_before);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(mask_at(32, 31), 255u) << "the merged pixels are no longer selected";
    EXPECT_EQ(mask_at(220, 120), selected_before ? 0u : 255u);

    redo_last_operation();
    EXPECT_EQ(list_count(holder->children), 0);
    EXPECT_EQ(pixels(holder), holder_after);
    EXPECT_EQ(state(), after);
    EXPECT_EQ(mask_at(32, 31), 0u);
    EXPECT_EQ(mask_at(220, 120), 255u);

    undo_last_operation(false);
    EXPECT_EQ(state(), before);
    list_unlink(holder->link);
    release_cruiser(holder);
    c->current_layer = nullptr;
    clear_canvas_selection(c);
  }
}

// Shapes and text are drawn into pixels and leave the stack with the rest.
TEST_F(LayerDrops, ADroppedShapeOrTextLeavesItsPixelsInTheCanvasAndTheStack) {
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{10, 10, 30, 40}), false);
  ASSERT_NE(s, nullptr);
  s->flags = SHAPE_FILL;
  s->fill_colour = 0x00FF0000;
  text_cruiser* t = create_text_layer(100 * 65536, 100 * 65536, c, nullptr);
  ASSERT_NE(t, nullptr);
  for (char ch : std::string("HH")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  t->text_record->set_color(0x000000FF);
  c->append_child(t);
  ASSERT_FALSE(tbx_rect_is_empty(&t->bounds));
  const ShortRect text_area = t->bounds;
  s->selected = t->selected = 1;
  c->current_layer = t;
  const std::vector<uint32_t> before = pixels(c);
  drop_and_select_layers();
  EXPECT_EQ(list_count(c->children), 0);
  const std::vector<uint32_t> after = pixels(c);
  EXPECT_EQ(after[20 * 300 + 20] & 0x00FFFFFF, 0x00FF0000u);
  int blue = 0;
  for (int16_t y = text_area.top; y < text_area.bottom; ++y)
    for (int16_t x = text_area.left; x < text_area.right; ++x)
      if ((after[static_cast<size_t>(y) * 300 + x] & 0x00FFFFFF) == 0x000000FFu) ++blue;
  EXPECT_GT(blue, 0);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  EXPECT_EQ(list_count(c->children), 2);
}

}  // namespace

namespace {

Frisket* square_frisket(uint32_t flags, int32_t at) {
  auto* f = new Frisket;
  f->flags = flags;
  const int32_t one = 0x10000;
  f->points = {{at * one, at * one}, {(at + 10) * one, at * one}, {(at + 10) * one, (at + 10) * one}, {at * one, at * one}};
  f->last_point = 3;
  compute_frisket_bounds(f);
  return f;
}

// Restore Frisket: the traced outlines go, the marked friskets become active and the layer's mask
// follows them; a layer without one gets alert 359. Both record opcode 101.
TEST_F(LayerDrops, RestoreFrisketTurnsMarkedFrisketsActiveAndDropsTracedOutlines) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  layer* l = painted(10, 10, 0x00123456);
  c->current_layer = l;
  restore_current_layer_frisket();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kNoFrisketToRestoreAlert});

  Frisket* traced = square_frisket(kFrisketAutoOutline | kFrisketMarked, 2);
  list_append(l->frisket_list, traced->link);
  EXPECT_FALSE(has_active_frisket(l->frisket_list));  // traced from a mask: not restored
  auto* group = new Frisket;
  group->is_group = 1;
  Frisket* marked = square_frisket(kFrisketMarked, 5);
  list_append(group->children, marked->link);
  list_append(l->frisket_list, group->link);
  EXPECT_TRUE(has_active_frisket(l->frisket_list));

  restore_current_layer_frisket();
  ASSERT_EQ(list_count(l->frisket_list), 1);
  EXPECT_EQ(Frisket::from_link(l->frisket_list.next), group);
  EXPECT_TRUE(marked->flags & kFrisketActive);
  EXPECT_FALSE(marked->flags & kFrisketMarked);
  EXPECT_EQ(c->selection_state.friskets_rasterised, 1);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kRestoreFrisketOpcode, kRestoreFrisketOpcode}));
}

}  // namespace
