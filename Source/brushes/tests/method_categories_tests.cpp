// The method categories of the brush controls and the composite methods a brush asks of its layer.
#include <gtest/gtest.h>

#include "brush_parameters.h"
#include "brushes/composite_wants.h"
#include "brushes/method_categories.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"

namespace {

TEST(MethodCategories, AMethodFindsItsCategoryAndPlaceAndBack) {
  struct Case {
    int16_t method, category, index;
  } const cases[] = {
      {4, 1, 2},   // GrainFlatOpacity: category 1's list (4 shares it, 1 comes first)
      {11, 5, 1},  // CloneOpacity
      {13, 5, 0},  // CloneFlatOverwrite
      {35, 7, 0},  {39, 8, 1},
      {105, 9, 5},  // the sixth plug-in method
      {28, 1, 0},   // a mask method belongs to no list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set_method_controls(c.method), c.category) << c.method;
    EXPECT_EQ(get_method_category(), c.category) << c.method;
    EXPECT_EQ(current_submethod_index, c.index) << c.method;
    if (c.method != 28) {
      EXPECT_EQ(method_for_choice(c.category, c.index), c.method) << c.method;
    }
  }
  EXPECT_EQ(method_for_choice(4, 0), 1);  // category 4 offers category 1's methods
  EXPECT_EQ(method_for_choice(8, 2), -1);
  EXPECT_EQ(method_for_choice(10, 0), -1);
  set_method_category(1);
  set_method_subcategory(0);
}

TEST(CompositeWants, TheMethodDecidesUnlessTheStrokeOrDabOverrides) {
  BrushVariantRecord saved = current_brush_variant;
  current_brush_variant = default_brush_record();
  current_brush_variant.dab_type = 0;
  current_brush_variant.stroke_type = 0;
  struct Case {
    int16_t pen;
    uint8_t normal, absorption;
  } const cases[] = {{2, 1, 0}, {14, 1, 0}, {3, 0, 1}, {24, 0, 1}, {37, 0, 1}, {1, 0, 0}, {15, 0, 0}};
  for (const Case& c : cases) {
    current_brush_variant.pen_type = c.pen;
    update_brush_composite_wants();
    EXPECT_EQ(brush_wants_composite_0, c.normal) << c.pen;
    EXPECT_EQ(brush_wants_composite_1, c.absorption) << c.pen;
    EXPECT_EQ(brush_wants_composite_1_now(), c.absorption != 0) << c.pen;
  }
  // An image hose, or a dab model, paints over the layer whatever its method.
  current_brush_variant.pen_type = 3;
  current_brush_variant.stroke_type = 3;
  update_brush_composite_wants();
  EXPECT_EQ(brush_wants_composite_0, 1);
  EXPECT_EQ(brush_wants_composite_1, 0);
  EXPECT_FALSE(brush_wants_composite_1_now());
  current_brush_variant.stroke_type = 0;
  current_brush_variant.dab_type = 6;
  update_brush_composite_wants();
  EXPECT_EQ(brush_wants_composite_0, 1);
  // A rendered dab drawn from the source keeps its method's wishes.
  current_brush_variant.dab_type = 13;
  current_brush_variant.pen_type = 5;
  update_brush_composite_wants();
  EXPECT_EQ(brush_wants_composite_0, 1);
  EXPECT_EQ(brush_wants_composite_1, 0);
  current_brush_variant = saved;
}

}  // namespace
