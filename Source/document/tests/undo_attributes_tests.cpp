#include <gtest/gtest.h>

#include <vector>

#include "bound_control_spy.h"
#include "document/layers/composite_method_choice.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_attributes.h"
#include "document/undo/undo_redo.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

class UndoAttributes : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(500, 300);
    l = add_layer(c, 300, 250, 20, 10);
    fill(l, ShortRect{0, 0, 250, 300}, 11);
  }
  // Undoing a composite method moves the method popups, and the choices follow them for the
  // rest of the process: the next test would start from this test's methods.
  void TearDown() override {
    store_composite_method_choice(0);
    store_depth_method_choice(0);
    UndoFixture::TearDown();
  }
  canvas* c = nullptr;
  layer* l = nullptr;
};

TEST_F(UndoAttributes, AppliedLayerMaskPixelsComeBackExactly) {
  const std::vector<uint32_t> before = pixels(l);
  ASSERT_TRUE(begin_apply_layer_mask_undo(c, l, 331));
  fill(l, ShortRect{0, 0, 250, 300}, 12);  // the mask folded into the pixels
  const std::vector<uint32_t> after = pixels(l);
  UndoRecord* r = newest_undo_record(c);
  undo_last_operation(false);
  EXPECT_EQ(pixels(l), before);
  EXPECT_EQ(r->kind, undo_apply_layer_mask);
  redo_last_operation();
  EXPECT_EQ(pixels(l), after);
}

// A script or a take-back changes a document that need not be in front: the applied mask given
// back marks the layer's own document, not the one in front.
TEST_F(UndoAttributes, AnAppliedLayerMaskTakenBackBehindAnotherDocumentMarksItsOwn) {
  const std::vector<uint32_t> before = pixels(l);
  ASSERT_TRUE(begin_apply_layer_mask_undo(c, l, 331));
  fill(l, ShortRect{0, 0, 250, 300}, 12);
  canvas* front = make_canvas(300, 240);
  current_canvas = front;
  const uint32_t own_marks = c->document_changed.marks, front_marks = front->document_changed.marks;
  ASSERT_TRUE(undo_to_record(c, c));
  EXPECT_EQ(pixels(l), before);
  EXPECT_GT(c->document_changed.marks, own_marks);
  EXPECT_EQ(front->document_changed.marks, front_marks);
}

TEST_F(UndoAttributes, CompositeMethodsAndResolutionTradeWithTheRecord) {
  std::vector<int16_t> controls;
  testkit::BoundControlSpy method(186, &controls), depth_composite_method(185, &controls), resolution(356);
  l->composite_method = 3;
  l->depth_composite_method = 1;
  ASSERT_TRUE(begin_undo_record(c, undo_composite_method, 20, false));
  UndoRecord* r = newest_undo_record(c);
  r->second_object = l;
  r->short_values[0] = l->composite_method;
  r->short_values[1] = l->depth_composite_method;
  l->composite_method = 9;
  l->depth_composite_method = 2;
  tick();
  c->resolution = 300.0f;
  ASSERT_TRUE(begin_undo_record(c, undo_resolution, 79, false));
  newest_undo_record(c)->double_value = 72.0;
  c->resolution = 150.0f;
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(c->resolution, 72.0f);
  EXPECT_EQ(resolution.redraws.size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(l->composite_method, 3);
  EXPECT_EQ(l->depth_composite_method, 1);
  EXPECT_EQ(method.values, std::vector<int16_t>{3});
  EXPECT_EQ(depth_composite_method.values, std::vector<int16_t>{1});
  EXPECT_EQ(method.values_now, std::vector<bool>{false});
  EXPECT_EQ(controls, (std::vector<int16_t>{186, 185}));
  redo_last_operation();
  redo_last_operation();
  EXPECT_EQ(l->composite_method, 9);
  EXPECT_FLOAT_EQ(c->resolution, 150.0f);
}

// Kinds that do nothing leave the record and the redraw area alone.
TEST_F(UndoAttributes, UnknownAndEmptyKindsChangeNothing) {
  for (int16_t kind : {int16_t{0}, int16_t{29}, int16_t{43}, int16_t{-1}}) {
    UndoRecord r;
    r.kind = kind;
    r.owner = c;
    undo_redraw_rect = ShortRect{0, 0, c->height, c->width};
    apply_undo_record(&r);
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(undo_redraw_rect.bottom, c->height);
  }
}

}  // namespace

namespace {

using undotest::UndoFixture;

class UndoMasks : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(300, 240);
    l = add_layer(c, 10, 10, 0, 0);
  }
  // A mask record with a database that this test holds a second use of: the use count tells
  // when the record itself has gone.
  LayerMask* new_mask(picture_database& held) {
    auto* m = new LayerMask;
    EXPECT_TRUE(m->mask_plane.adopt(make_db(3, 10, 0xFFFFFFFF), l));  // 255: the layer shows
    m->bounds = ShortRect{0, 0, 10, 10};
    held = m->mask_plane;
    return m;
  }
  canvas* c = nullptr;
  layer* l = nullptr;
};

TEST_F(UndoMasks, ChannelsLeaveAndReturnToTheirPlace) {
  auto* first = new MaskChannel;
  auto* added = new MaskChannel;
  list_append(c->mask_channels, first->link);
  list_append(c->mask_channels, added->link);
  ASSERT_TRUE(begin_undo_record(c, undo_mask_added, 269, false));
  newest_undo_record(c)->channel_link = &added->link;
  undo_last_operation(false);
  EXPECT_EQ(c->mask_channels.prev, &first->link);
  redo_last_operation();
  EXPECT_EQ(c->mask_channels.prev, &added->link);
  list_unlink(first->link);
  list_unlink(added->link);
  list_head_init(c->mask_channels);
  delete first;
  delete added;
}

TEST_F(UndoMasks, ALayerMaskIsHeldWhileUndoneAndFreedWithTheRecord) {
  picture_database held;
  LayerMask* mask = new_mask(held);
  l->layer_mask = mask;
  ASSERT_TRUE(begin_undo_record(c, undo_layer_mask_added, 329, false));
  newest_undo_record(c)->first_object = l;
  undo_last_operation(false);
  EXPECT_EQ(l->layer_mask, nullptr);
  redo_last_operation();
  EXPECT_EQ(l->layer_mask, mask);
  undo_last_operation(false);
  tick();
  EXPECT_EQ(held.share->use_count, 2);  // the record holds it
  ASSERT_TRUE(begin_undo_record(c, undo_selection, 1, false));  // ends redo
  tick();
  ASSERT_TRUE(begin_undo_record(c, undo_selection, 2, false));
  tick();
  ASSERT_TRUE(begin_undo_record(c, undo_selection, 3, false));  // the first new step is kept
  EXPECT_EQ(held.share->use_count, 1);  // freed with the record
}

TEST_F(UndoMasks, MaskFromTransparencyRedoKeepsNoStaleMask) {
  // A layer with one opaque pixel.
  const uint32_t opaque = 0x00102030;
  l->plane_database(plane_colour)->pb_put(2, 3, 1, &opaque);
  picture_database held;
  LayerMask* mask = new_mask(held);
  l->layer_mask = mask;
  ASSERT_TRUE(begin_undo_record(c, undo_layer_mask_from_trans, 332, false));
  newest_undo_record(c)->first_object = l;
  undo_last_operation(false);  // kind 39: folds, holds the mask
  EXPECT_EQ(l->layer_mask, nullptr);
  redo_last_operation();  // kind 38: a new mask from the transparency
  LayerMask* made = l->layer_mask;
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, mask);
  // The transparency went into the mask: shown where the pixel was (the fold of the full mask
  // left it opaque), hidden elsewhere, where the layer stays empty.
  const ShortRect r = mask_bounds_in_canvas(*made);
  uint8_t values[2] = {};
  made->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(2 - r.top), static_cast<int16_t>(3 - r.left), 2,
                                                  values, false);
  EXPECT_EQ(values[0], 255);
  EXPECT_EQ(values[1], 0);
  uint32_t pixel = 0;
  l->plane_database(plane_colour)->pb_get(2, 4, 1, &pixel);
  EXPECT_EQ(pixel >> 24, 255u);
  l->plane_database(plane_colour)->pb_get(2, 3, 1, &pixel);
  EXPECT_EQ(pixel >> 24, 0u);
  undo_last_operation(false);  // the first mask is not needed any more
  EXPECT_EQ(held.share->use_count, 1);
  EXPECT_EQ(newest_undo_record(c), nullptr);
}

}  // namespace
