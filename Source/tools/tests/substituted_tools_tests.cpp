#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "brushes/brush_selection.h"
#include "paint/brush_substitution.h"
#include "palettes/bars_list.h"
#include "program_alerts.h"
#include "tool_fixture.h"
#include "tools/brush/cloner_tool.h"
#include "tools/brush/substituted_brush_tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using Vantyr::Brisal::Tools::DocMousePoint;

class SubstitutedTools : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    palette_setup();
  }
  void TearDown() override {
    select_tool(T::kBrushTool);
    the_brush_substitution().clear_substitute();
    ToolTest::TearDown();
  }
  template <class Tool>
  Tool& current() {
    auto* tool = dynamic_cast<Tool*>(tool_stack().current());
    EXPECT_NE(tool, nullptr);
    return *tool;
  }
  // The variant strokes paint with while the tool is current.
  static const BrushVariantRecord& substitute() { return the_brush_substitution().variant(); }
};

TEST_F(SubstitutedTools, AltAloneGivesTheEraserItsOtherVariantWhileItIsHeld) {
  select_tool(T::kEraserTool);
  auto& eraser = current<T::CEraserTool>();
  eraser.SetEraserMode(false);
  EXPECT_EQ(eraser.VariantInUse(), T::kEraserOffVariant);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOffVariant);

  DocMousePoint alt = at(50, 50, T::kAlt);
  eraser.AdjustCursor(alt);
  EXPECT_EQ(eraser.VariantInUse(), T::kEraserOnVariant);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOnVariant);
  // Alt with another key is not Alt held.
  DocMousePoint alt_shift = at(50, 50, T::kAlt | T::kShift);
  eraser.AdjustCursor(alt_shift);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOffVariant);
  DocMousePoint plain = at(50, 50);
  eraser.AdjustCursor(plain);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOffVariant);

  // The mode itself: on gives variant 3, and setting it again changes nothing.
  eraser.SetEraserMode(true);
  EXPECT_EQ(eraser.substituted_variant_id, T::kEraserOnVariant);
  eraser.variant.radius = 33.0f;
  eraser.SetEraserMode(true);
  EXPECT_EQ(eraser.variant.radius, 33.0f);  // not loaded again
  eraser.SetEraserMode(false);
}

TEST_F(SubstitutedTools, TheBuiltInVariantsAreWhatResetGivesWithoutAShippedOne) {
  select_tool(T::kBurnTool);
  auto& burn = current<T::CBurnTool>();
  BrushVariantRecord built_in{};
  T::fill_burn_variant(built_in);
  burn.variant.radius = 3.0f;
  burn.ResetTool();
  EXPECT_EQ(burn.variant.radius, built_in.radius);
  EXPECT_EQ(substitute().radius, built_in.radius);
  // The table's angles are in degrees; the record holds radians.
  EXPECT_NEAR(built_in.base_angle, 24.9 * std::numbers::pi / 180, 1e-5);
  // A stored layout version of 0 is taken as 8.
  EXPECT_EQ(burn.variant.version_number, T::kSubstitutedVariantVersion);

  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  set_rubber_stamp_mode(false);
  EXPECT_EQ(stamp.VariantInUse(), T::kRubberStampOffVariant);
  set_rubber_stamp_mode(true);
  EXPECT_EQ(stamp.substituted_variant_id, T::kRubberStampOnVariant);
  BrushVariantRecord stamp_variant{};
  T::fill_rubber_stamp_variant(stamp_variant);
  EXPECT_EQ(substitute().radius, stamp_variant.radius);
}

TEST_F(SubstitutedTools, TheUsersBrushComesBackWhenTheToolIsLeft) {
  current_brush_variant.radius = 6.0f;
  select_tool(T::kDodgeTool);
  EXPECT_NE(substitute().radius, 6.0f);
  select_tool(T::kBrushTool);
  EXPECT_EQ(substitute().radius, 6.0f);
  EXPECT_EQ(current_brush_variant.radius, 6.0f);
}

TEST_F(SubstitutedTools, TheClonerShowsTheClonersCategoryUntilTheBrushToolComesBack) {
  testkit::ProgramAlerts resources;  // the category's name is in the program's strings
  ASSERT_TRUE(resources.open());
  // The categories of the open library, as the library's selector lists them.
  CBrushCategorySelector& selector = get_brush_category_selector();
  for (const char* name : {"Pencils", "Pens", "Cloners"}) selector.AddCell(name);
  set_current_category_name("Pencils");
  select_tool(T::kClonerTool);
  EXPECT_EQ(current_category_name(), "Cloners");
  select_tool(T::kHandTool);
  select_tool(T::kClonerTool);  // again, through another tool: the first category is kept
  select_tool(T::kBrushTool);
  EXPECT_EQ(current_category_name(), "Pencils");

  // A category the user chose meanwhile is left alone.
  select_tool(T::kClonerTool);
  set_current_category_name("Pens");
  select_tool(T::kBrushTool);
  EXPECT_EQ(current_category_name(), "Pens");
  selector.ClearCells();
}

}  // namespace
