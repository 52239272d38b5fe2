#include <gtest/gtest.h>

#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_commands.h"

namespace {

shape* filled_shape(uint32_t fill, uint32_t width) {
  auto* s = new shape();
  s->flags = kShapeFill;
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

}  // namespace
