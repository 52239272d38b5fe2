#include <gtest/gtest.h>

#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_commands.h"
#include "shapes/shape_tool_controls.h"
#include "shape_window_fixture.h"

namespace {

shape* filled_shape(uint32_t fill, uint32_t width) {
  auto* s = new shape();
  s->flags = SHAPE_FILL;
  s->fill_colour = fill;
  s->stroke_width = width;
  return s;
}

// Shapes inside groups at any depth count once each; the first shape's values stand and each
// attribute is uniform only while every later shape agrees.
TEST(ShapeAttributes, AGroupGathersEachShapeOnceAndMarksWhereTheyDiffer) {
  cruiser_group outer;
  auto* inner = new cruiser_group();
  outer.kind = inner->kind = kind_group;
  outer.append_child(filled_shape(0x00FF0000, 2 << 16));
  inner->append_child(filled_shape(0x00FF0000, 5 << 16));
  outer.append_child(inner);
  load_shape_attribute_controls(&outer);
  const bool* uniform = shape_attribute_uniform();
  EXPECT_FALSE(shape_attribute_gather_first());
  EXPECT_EQ(shape_attr_params().fill_color, 0x00FF0000u);
  EXPECT_EQ(shape_attr_params().stroke_width, 2u << 16);
  EXPECT_EQ(shape_attr_params().fill_on, 1);
  EXPECT_TRUE(uniform[kAttrFillColor]);
  EXPECT_TRUE(uniform[kAttrFillOn]);
  EXPECT_FALSE(uniform[kAttrStrokeWidth]);
  // Nothing to gather leaves the last values as they were.
  cruiser_group empty;
  empty.kind = kind_group;
  load_shape_attribute_controls(&empty);
  EXPECT_TRUE(shape_attribute_gather_first());
  EXPECT_EQ(shape_attr_params().stroke_width, 2u << 16);
}

using ShapeAttributeControls = shapetest::ShapeWindowTest;

// The selected shapes' stroke and fill swatches show the shape the user has just selected, not
// the colours of whatever was gathered before.
TEST_F(ShapeAttributeControls, SelectingAShapeLoadsItsColoursIntoTheSwatches) {
  shape* red = filled_shape(0x00FF0000, 1 << 16);
  red->stroke_colour = 0x000000FF;
  shape* green = filled_shape(0x0000FF00, 1 << 16);
  green->stroke_colour = 0x00808080;
  c->append_child(red);
  c->append_child(green);
  for (shape* s : {red, green, red}) {
    select_layer(c, s, true, false, false);
    EXPECT_EQ(shape_attr_fill_color(), s->fill_colour);
    EXPECT_EQ(shape_attr_stroke_color(), s->stroke_colour);
  }
}

}  // namespace

namespace {

TEST(ShapeMarquee, TogglingTwiceRestoresTheFlagAndTheMenuText) {
  const uint8_t start = shape_marquee_shown();
  std::wstring shown_text, hidden_text;
  if (!start) toggle_shape_marquee();
  shape_marquee_menu_text(shown_text);
  toggle_shape_marquee();
  EXPECT_EQ(shape_marquee_shown(), 0);
  shape_marquee_menu_text(hidden_text);
  toggle_shape_marquee();
  EXPECT_EQ(shape_marquee_shown(), 1);
  EXPECT_NE(shown_text, hidden_text);
  EXPECT_EQ(ShapeCommandsState{}.shape_marquee_shown, 1);  // shown at every start
  if (!start) toggle_shape_marquee();
}

// Whatever the user changed, the reset brings back the first run's attributes for new shapes and
// for the curves the pen draws.
TEST(ShapeToolReset, BringsBackTheFirstRunAttributes) {
  shape& prototype = default_shape_template();
  prototype.flags = SHAPE_FILL;
  prototype.fill_colour = 0x123456;
  prototype.stroke_colour = 0x654321;
  prototype.stroke_width = 40 << 16;
  shape_miter_limit(prototype) = 2 << 16;
  shape_flatness(prototype) = 9;
  shape_cap_join(prototype) = 0x22;
  set_shape_fill_opacity(prototype, 0x1000);
  set_curve_paint_flags(0x15);

  reset_shape_tool();

  EXPECT_EQ(prototype.flags, 0x2u);
  EXPECT_EQ(prototype.fill_colour, 0u);
  EXPECT_EQ(prototype.stroke_colour, 0u);
  EXPECT_EQ(prototype.stroke_width, 3u << 16);
  EXPECT_EQ(shape_miter_limit(prototype), 7u << 16);
  EXPECT_EQ(shape_flatness(prototype), 1);
  EXPECT_EQ(shape_cap_join(prototype), 0);
  EXPECT_EQ(shape_fill_opacity(prototype), 0xFFFF);
  EXPECT_EQ(curve_paint_flags(), 0xAu);
}

}  // namespace
