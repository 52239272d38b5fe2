// Which items of a tree can go out as vectors: a plainly drawn shape with nothing rasterised
// above it stays unmarked, one under an overlapping image layer is marked, hidden shapes never,
// image layers without an outline always; the shapes' renders made for the export.
#include <gtest/gtest.h>

#include <vector>

#include "document/layers/current_layer.h"
#include "document/layers/vector_export_marks.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "program_alerts.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "tbx_dialog_answers.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

class VectorExportMarks : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(alerts.open());
    c = make_canvas(80, 60, 3);
    current_canvas = c;
  }
  shape* plain_shape(const ShortRect& r) {
    shape* s = add_shape_to_canvas(c, rectangle_points(r), false);
    s->flags = SHAPE_FILL;
    s->fill_colour = 0x00FF0000;
    set_shape_fill_opacity(*s, 0xFFFF);
    update_object_bounds(s);
    return s;
  }
  static bool marked(const cruiser* item) { return (item->flags & kItemRasterise) != 0; }
  canvas* c = nullptr;
  testkit::ProgramAlerts alerts;
};

TEST_F(VectorExportMarks, AShapeIsMarkedOnlyWhenDrawnWithBlendingOrUnderSomethingRasterised) {
  shape* s = plain_shape(ShortRect{10, 10, 30, 30});
  EXPECT_EQ(mark_vector_exportable_items(c, true), 1);
  EXPECT_FALSE(marked(s));
  EXPECT_FALSE(item_needs_compositing(s));
  // An image layer beside it: always marked (no outline), the shape still free.
  layer* beside = add_layer(c, 10, 10, 60, 40);
  EXPECT_EQ(mark_vector_exportable_items(c, true), 1);
  EXPECT_TRUE(marked(beside));
  EXPECT_FALSE(marked(s));
  // Moved over the shape, the layer makes it rasterised.
  beside->origin_h = beside->bounds.left = 20;
  beside->bounds.right = 30;
  beside->origin_v = beside->bounds.top = 20;
  beside->bounds.bottom = 30;
  EXPECT_EQ(mark_vector_exportable_items(c, true), 0);
  EXPECT_TRUE(marked(s));
  // Half opacity marks it whatever lies above; hidden, it is never marked.
  list_unlink(beside->link);
  set_shape_fill_opacity(*s, 0x8000);
  mark_vector_exportable_items(c, true);
  EXPECT_TRUE(marked(s));
  EXPECT_TRUE(item_needs_compositing(s));
  s->flags |= kItemHidden;
  EXPECT_EQ(mark_vector_exportable_items(c, true), 1);
  EXPECT_FALSE(marked(s));
  release_cruiser(beside);
}

// A text drawn with a method other than normal, or with a shadow drawn so, would go out as its
// plain colour: it is rasterised.
TEST_F(VectorExportMarks, ATextOrItsShadowDrawnWithAnotherMethodIsRasterised) {
  text_cruiser* text = create_text_layer(20 * 65536, 30 * 65536, c, nullptr);
  ASSERT_NE(text, nullptr);
  c->append_child(text);
  TextRecord& r = *text->text_record;
  r.insert_character('A', false);
  text->bounds = ShortRect{10, 10, 40, 40};
  struct Case {
    int16_t method, shadow_method_number;
    int32_t shadow;
    bool marked;
  };
  for (const Case& k : {Case{0, 0, 0, false}, Case{8, 0, 0, false}, Case{3, 0, 0, true}, Case{19, 0, 0, true},
                        Case{0, 4, 0, false}, Case{0, 4, 1, true}, Case{0, 8, 1, false}}) {
    r.composite_method = k.method;
    r.shadow_composite_method = k.shadow_method_number;
    r.shadow_method = k.shadow;
    mark_vector_exportable_items(c, true);
    EXPECT_EQ(marked(text), k.marked) << k.method << " " << k.shadow_method_number << " " << k.shadow;
  }
}

TEST_F(VectorExportMarks, InsideAGroupOnlyWhatLiesAboveTheShapeCounts) {
  layer* under = add_layer(c, 30, 30, 5, 5);
  shape* s = plain_shape(ShortRect{10, 10, 30, 30});
  cruiser_group* g = create_layer_group();
  c->append_child(g);
  for (cruiser* item : {static_cast<cruiser*>(under), static_cast<cruiser*>(s)}) {
    list_unlink(item->link);
    g->append_child(item);
  }
  mark_vector_exportable_items(c, true);
  EXPECT_FALSE(marked(s));  // the layer lies below it
  layer* over = add_layer(c, 10, 10, 15, 15);  // above the group
  mark_vector_exportable_items(c, true);
  EXPECT_TRUE(marked(s));
  EXPECT_TRUE(marked(over));
}

TEST_F(VectorExportMarks, TheExportRendersTheMarkedShapesAndTellsAFailureOnce) {
  shape* s = plain_shape(ShortRect{10, 10, 30, 30});
  EXPECT_EQ(refresh_marked_shape_renders(c), 0);  // not marked: left alone
  EXPECT_EQ(s->cached_fill_render, nullptr);
  EXPECT_EQ(render_shapes_for_export(c, false, false), 1);
  EXPECT_TRUE(marked(s));
  EXPECT_NE(s->cached_fill_render, nullptr);
  // Two shapes that cannot be drawn: one message for both.
  for (int i = 0; i < 2; ++i) {
    shape* broken = plain_shape(ShortRect{40, 40, 50, 50});
    tbx_free_handle(broken->points);
    broken->points = nullptr;
    broken->point_count = 0;
    broken->flags |= kItemRasterise;
  }
  tbxtest_push_answer(1);
  EXPECT_EQ(refresh_marked_shape_renders(c), 1);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
}

}  // namespace
