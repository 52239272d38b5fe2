// Text turned into shapes: each glyph's contour tree a shape with its holes as subpaths, the
// groups the conversion makes, its refusals and its undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/vector_export_marks.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_conversion.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "shapes/shape_fields.h"
#include "shapes/tests/shape_window_fixture.h"
#include "masked_parts.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "program_strings.h"
#include "selection/layer_masks.h"
#include "text/text_palette.h"
#include "text/TextRecord.h"
#include "text/text_conversion.h"
#include "text/text_layer_records.h"
#include "tbx_rect.h"
#include "text/text_tool_clicks.h"
#include "win32_strings.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

std::vector<cruiser*> members_of(const ListHead& list) {
  std::vector<cruiser*> out;
  for (const ListNode* n = list.next; n && n != &list; n = n->next) out.push_back(cruiser::from_link(const_cast<ListNode*>(n)));
  return out;
}

class TextConversion : public shapetest::ShapeWindowTest {
 protected:
  // A text made current shows its settings in the Text palette, where the next new text takes
  // them from: what these texts leave there goes when the test ends.
  void TearDown() override {
    text_palette_state() = palette_kept_;
    ShapeWindowTest::TearDown();
  }
  text_cruiser* typed(const std::string& text) {
    text_cruiser* t = start_text_layer_at(c, 40 * 65536, 100 * 65536);
    EXPECT_NE(t, nullptr);
    if (!t) return nullptr;
    for (unsigned char ch : text) t->text_record->insert_character(ch, false);
    t->text_record->set_color(0x00336699);
    return t;
  }
  testkit::ProgramStrings strings_{{{"Str#", "1_259", "Shadow"}}};
  const TextPaletteState palette_kept_ = text_palette_state();
};

// "Oi": the group named with the text takes the text layer's place and becomes current; it
// holds the last glyph's shapes first: two shapes named "i" (dot and stem), then one "O" with
// its hole as a subpath. Undo brings the text layer back.
TEST_F(TextConversion, EachSeparateContourBecomesANamedShapeInAGroupInTheTextsPlace) {
  text_cruiser* t = typed("Oi");
  ASSERT_NE(t, nullptr);
  t->text_record->set_composite_method(3);
  convert_text_layer_to_shapes();
  std::vector<cruiser*> top = members_of(c->children);
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(top[0]->kind, kind_group);
  auto* group = static_cast<cruiser_group*>(top[0]);
  EXPECT_EQ(group->name, "Oi");
  EXPECT_EQ(c->current_layer, group);
  EXPECT_TRUE(group->selected);
  std::vector<cruiser*> shapes = members_of(group->children);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0]->name, "i");
  EXPECT_EQ(shapes[1]->name, "i");
  EXPECT_EQ(shapes[2]->name, "O");
  auto* o = dynamic_cast<shape*>(shapes[2]);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(members_of(o->members).size(), 1u);
  EXPECT_EQ((o->flags >> kFillCompositeShift) & kCompositeFieldMask, 3u);
  EXPECT_TRUE(o->flags & SHAPE_FILL);
  EXPECT_EQ(o->fill_colour, 0x00336699u);
  EXPECT_EQ(shape_fill_opacity(*o), 0xFFFF);
  // The shapes lie where the glyphs were drawn: the group's rectangle is the text's.
  EXPECT_NEAR(group->bounds.left, 40, 6);
  EXPECT_LT(group->bounds.top, 100);
  EXPECT_EQ(group->origin_h, group->bounds.left);
  undo_last_operation(false);
  top = members_of(c->children);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0], t);
}

// A shadow gets a group of its own behind the text's (in front for an inner shadow), its shapes
// moved by the shadow's offset in its colour and opacity; the text's keep theirs.
TEST_F(TextConversion, AShadowBecomesAGroupOfItsOwn) {
  for (const int32_t method : {1, 2}) {
    text_cruiser* t = typed("l");
    ASSERT_NE(t, nullptr);
    TextRecord& r = *t->text_record;
    r.set_shadow_method(method);
    r.set_shadow_color(0x00FF0000);
    r.set_shadow_opacity(0.5f);
    r.set_shadow_offset(FloatPoint{6, 8});
    convert_text_layer_to_shapes();
    auto* outer = dynamic_cast<cruiser_group*>(c->current_layer);
    ASSERT_NE(outer, nullptr);
    std::vector<cruiser*> parts = members_of(outer->children);
    ASSERT_EQ(parts.size(), 2u);
    auto* lower = dynamic_cast<cruiser_group*>(parts[0]);
    auto* upper = dynamic_cast<cruiser_group*>(parts[1]);
    ASSERT_TRUE(lower && upper);
    cruiser_group* shadow_group = method == 2 ? upper : lower;
    cruiser_group* text_group = method == 2 ? lower : upper;
    EXPECT_EQ(shadow_group->name, "Shadow");
    EXPECT_EQ(text_group->name, "l");
    auto* text_shape = dynamic_cast<shape*>(text_group->first_child());
    auto* shadow_shape = dynamic_cast<shape*>(shadow_group->first_child());
    ASSERT_TRUE(text_shape && shadow_shape);
    EXPECT_EQ(shadow_shape->fill_colour, 0x00FF0000u);
    EXPECT_EQ(shape_fill_opacity(*shadow_shape), 0x8000);
    EXPECT_EQ(text_shape->fill_colour, 0x00336699u);
    const ShapeBounds a = shape_exact_bounds(*text_shape), b = shape_exact_bounds(*shadow_shape);
    EXPECT_NEAR((b.left - a.left) / 65536.0, 6.0, 0.01);
    EXPECT_NEAR((b.top - a.top) / 65536.0, 8.0, 0.01);
    close_all_documents(false);
    c = create_canvas(200, 300, "doc", 0xFFFFFFFF, false);
    ASSERT_TRUE(open_document_window(c, false, ""));
  }
}

// A masked text with a drop shadow becomes a group of the text's layer and the shadow's, each
// keeping the text's mask (the group draws nothing of its own): nothing of either shows where the
// mask hides, in the window or the flattened document. Undo and redo hand the mask back and forth.
TEST_F(TextConversion, AMaskedShadowedTextsLayersEachHideWhereTheTextsMaskHid) {
  text_cruiser* t = typed("HH");
  ASSERT_NE(t, nullptr);
  t->text_record->set_point_size(48);
  t->text_record->set_shadow_method(1);
  t->text_record->set_shadow_color(0x00FF0000);
  t->text_record->set_shadow_opacity(1.0f);
  t->text_record->set_shadow_offset(FloatPoint{6, 8});
  layout_text_layer(t);
  const ShortRect b = t->bounds;
  const auto split = static_cast<int16_t>((b.left + b.right) / 2);
  ASSERT_TRUE(create_layer_mask(t, b, c->bounds, 255));
  testkit::hide_left_of(t->layer_mask, split);
  LayerMask* const own = t->layer_mask;
  convert_text_layer_to_layers(t, true);
  auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->layer_mask, nullptr);
  const std::vector<cruiser*> parts = members_of(group->children);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NE(parts[0]->layer_mask, nullptr);
  EXPECT_NE(parts[1]->layer_mask, nullptr);
  EXPECT_TRUE(parts[0]->layer_mask == own || parts[1]->layer_mask == own);
  const ShortRect drawn = tbx_sect_rect(group->bounds, c->bounds);
  const auto inked = [&](bool window, bool left) {
    int n = 0;
    for (int16_t y = drawn.top; y < drawn.bottom; ++y) {
      const std::vector<uint32_t> row = window ? testkit::window_row(c, y) : testkit::flattened_row(c, y);
      for (int16_t x = left ? drawn.left : split; x < (left ? split : drawn.right); ++x)
        n += row[static_cast<size_t>(x)] != 0x00FFFFFF;
    }
    return n;
  };
  for (bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "flattened");
    EXPECT_EQ(inked(window, true), 0);
    EXPECT_GT(inked(window, false), 20);
  }
  undo_last_operation(false);
  EXPECT_EQ(t->layer_mask, own);
  EXPECT_NE(parts[0]->layer_mask == nullptr, parts[1]->layer_mask == nullptr);  // the copy stays with its layer
  redo_last_operation();
  EXPECT_EQ(t->layer_mask, nullptr);
  EXPECT_EQ(inked(true, true), 0);
}

// A text blurred other than softly stays text, and so does an empty one; neither is recorded
// as a step.
TEST_F(TextConversion, BlurredOrEmptyTextStaysText) {
  text_cruiser* t = typed("a");
  ASSERT_NE(t, nullptr);
  t->text_record->set_blur_method(1);
  t->text_record->set_blur(0.5f);
  convert_text_layer_to_shapes();
  EXPECT_EQ(c->current_layer, t);
  EXPECT_EQ(t->kind, kind_text);
  // Soft blur (method 2) does not stand in the way.
  t->text_record->set_blur_method(2);
  EXPECT_TRUE(text_can_become_shapes(*t->text_record));
  text_cruiser* empty = typed("");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->text_record->placement->IsEmpty());
  convert_text_layer_to_shapes();
  auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(list_head_empty(group->children));
}

// The layer a text becomes spans the canvas, as every layer does, so that paint and a turn of the
// transform tool reach past the text's box; it holds the text in its colour and is clear elsewhere.
TEST_F(TextConversion, TheLayerATextBecomesSpansTheCanvas) {
  text_cruiser* t = typed("HI");
  ASSERT_NE(t, nullptr);
  convert_text_layer_to_layers(t, true);
  auto* l = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->kind, kind_image_layer);
  EXPECT_LE(l->origin_h, 0);
  EXPECT_LE(l->origin_v, 0);
  EXPECT_GE(l->origin_h + l->width, c->width);
  EXPECT_GE(l->origin_v + l->height, c->height);
  IPictureDatabase* db = l->plane_database(plane_colour);
  ASSERT_NE(db, nullptr);
  const auto pixel = [&](int x, int y) {
    uint32_t v = 0;
    db->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h), 1, &v);
    return v;
  };
  // Its bounds are still the text's, and the text is where it was drawn.
  ASSERT_GT(l->bounds.left, 0);
  ASSERT_GT(l->bounds.top, 0);
  int inked = 0;
  for (int y = l->bounds.top; y < l->bounds.bottom; ++y)
    for (int x = l->bounds.left; x < l->bounds.right; ++x) inked += pixel(x, y) == 0x00336699u;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(pixel(2, 2) >> 24, 0xFFu);
  EXPECT_EQ(pixel(c->width - 1, c->height - 1) >> 24, 0xFFu);
}

// A text so far from the canvas that no layer can reach both is not lost in silence: the user is
// told, on the text command and the layer command alike, and the text stays as it was.
TEST_F(TextConversion, ATextThatCannotBecomePixelsStaysAndSaysSo) {
  for (bool layer_command : {false, true}) {
    SCOPED_TRACE(layer_command);
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    text_cruiser* t = start_text_layer_at(c, 32700 * 65536, 100 * 65536);
    ASSERT_NE(t, nullptr);
    for (unsigned char ch : std::string("HI")) t->text_record->insert_character(ch, false);
    const size_t before = members_of(c->children).size();
    if (layer_command) convert_item_to_layer(t);
    else convert_text_layer_to_layers(t, true);
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kAlertConversionFailed});
    EXPECT_EQ(t->kind, kind_text);
    EXPECT_EQ(members_of(c->children).size(), before);
    EXPECT_EQ(c->current_layer, t);
    end_undo_checkpoint();
  }
}

// For vector output the text's shapes fill the caller's group and no undo step is left.
TEST_F(TextConversion, ShapeGroupsForVectorOutputLeaveNoUndoStep) {
  text_cruiser* t = typed("o");
  ASSERT_NE(t, nullptr);
  UndoRecord* newest = newest_undo_record(c);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  convert_text_to_shape_groups_without_undo(t, group);
  EXPECT_EQ(members_of(group->children).size(), 1u);
  EXPECT_EQ(newest_undo_record(c), newest);
  EXPECT_EQ(t->kind, kind_text);  // the text layer itself stays
  release_cruiser(group);
}

}  // namespace
