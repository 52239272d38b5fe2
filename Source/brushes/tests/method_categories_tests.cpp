// The method categories of the brush controls and the composite methods a brush asks of its layer.
#include <gtest/gtest.h>

#include "brush_parameters.h"
#include "brushes/controls/brush_control_state.h"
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
      // The mask methods belong to no list and show as the category-1 method they match.
      {29, 1, 0},  {28, 1, 1},  {30, 1, 5},  {31, 1, 4},  {32, 1, 3},  {33, 1, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set_method_controls(c.method), c.category) << c.method;
    EXPECT_EQ(get_method_category(), c.category) << c.method;
    EXPECT_EQ(current_submethod_index, c.index) << c.method;
    if (c.method < 28 || c.method > 33) {
      EXPECT_EQ(method_for_choice(c.category, c.index), c.method) << c.method;
    }
  }
  EXPECT_EQ(method_for_choice(4, 0), 1);  // category 4 offers category 1's methods
  EXPECT_EQ(method_for_choice(8, 2), -1);
  EXPECT_EQ(method_for_choice(10, 0), -1);
  set_method_category(1);
  set_method_subcategory(0);
}

// The pop-ups show a mask method as a category-1 method; bringing the brush in line with them
// keeps the mask method, or every masking brush would paint colour. Another choice replaces it.
TEST(MethodCategories, AMaskMethodStaysWhileThePopUpsShowItAndGoesForAnotherChoice) {
  const BrushVariantRecord saved = current_brush_variant;
  for (const int16_t mask : {28, 29, 30, 31, 32, 33}) {
    current_brush_variant.pen_type = mask;
    set_method_controls(mask);
    apply_method_change();
    EXPECT_EQ(current_brush_variant.pen_type, mask);
  }
  current_brush_variant.pen_type = 28;  // shown as Opacity, index 1
  set_method_controls(28);
  set_method_subcategory(0);
  apply_method_change();
  EXPECT_EQ(current_brush_variant.pen_type, 1);  // FlatOverwrite chosen
  set_method_category(0);
  set_method_subcategory(0);
  current_brush_variant.pen_type = 29;
  apply_method_change();
  EXPECT_EQ(current_brush_variant.pen_type, 3);  // Subtractive chosen
  current_brush_variant = saved;
  set_method_category(1);
  set_method_subcategory(0);
}

TEST(LayerCheck, TheMethodDecidesUnlessTheStrokeOrDabOverrides) {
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
    classify_brush_for_layer_check();
    EXPECT_EQ(brush_wants_composite_0, c.normal) << c.pen;
    EXPECT_EQ(brush_wants_composite_1, c.absorption) << c.pen;
    EXPECT_EQ(brush_is_subtractive(), c.absorption) << c.pen;
  }
  // An image hose, or a dab model, paints over the layer whatever its method.
  current_brush_variant.pen_type = 3;
  current_brush_variant.stroke_type = 3;
  classify_brush_for_layer_check();
  EXPECT_EQ(brush_wants_composite_0, 1);
  EXPECT_EQ(brush_wants_composite_1, 0);
  EXPECT_EQ(brush_is_subtractive(), 0);
  current_brush_variant.stroke_type = 0;
  current_brush_variant.dab_type = 6;
  classify_brush_for_layer_check();
  EXPECT_EQ(brush_wants_composite_0, 1);
  // A rendered dab takes its method's wishes unless it paints pattern opacity, which instead is
  // what makes it subtract.
  current_brush_variant.dab_type = 13;
  current_brush_variant.pen_type = 3;
  current_brush_variant.brush_source = 2;
  classify_brush_for_layer_check();
  EXPECT_EQ(brush_wants_composite_0, 0);
  EXPECT_EQ(brush_wants_composite_1, 1);
  EXPECT_EQ(brush_is_subtractive(), 0);
  current_brush_variant.brush_source = 5;
  classify_brush_for_layer_check();
  EXPECT_EQ(brush_wants_composite_0, 1);
  EXPECT_EQ(brush_wants_composite_1, 0);
  EXPECT_EQ(brush_is_subtractive(), 1);
  current_brush_variant = saved;
}

}  // namespace
