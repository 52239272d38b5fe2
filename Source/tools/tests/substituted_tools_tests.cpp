#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "content/contents_manager.h"
#include "content/contents_resource_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"
#include "palettes/bars_list.h"
#include "program_alerts.h"
#include "shipped_brush_library.h"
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

// The clone point count is the current tool's: the stamp's own type gives it from the first time
// the stamp comes in a run, and the user's brush's type gives it again once the stamp is left.
TEST_F(SubstitutedTools, TheRubberStampClonesThroughThePointsOfItsOwnType) {
  const BrushVariantRecord saved_brush = current_brush_variant;
  clone_reset_flag = 0;  // as at start-up: no stamp was left before
  select_tool(T::kBrushTool);
  set_clone_type(8, false, true);  // the user's brush: perspective, four points
  ASSERT_EQ(clone_points.point_count, 4);

  for (int entry = 0; entry < 2; ++entry) {
    select_tool(T::kRubberStampTool);
    const int16_t type = substitute().clone_type;
    ASSERT_LT(type, kCloneTypeCount);
    ASSERT_NE(kClonePointCounts[type], 4) << "the stamp's variant must differ from the user's brush";
    EXPECT_EQ(clone_points.point_count, kClonePointCounts[type]) << "entry " << entry;
    EXPECT_EQ(clone_points.source_index, 0) << "entry " << entry;
    EXPECT_EQ(clone_points.dest_remaining, kClonePointCounts[type]) << "entry " << entry;
    EXPECT_EQ(current_brush_variant.clone_type, 8);
    EXPECT_EQ(clone_reset_flag, 0);

    select_tool(T::kBrushTool);
    EXPECT_EQ(clone_points.point_count, 4) << "entry " << entry;
  }
  current_brush_variant = saved_brush;
  set_clone_type(current_brush_variant.clone_type, false, true);
  clone_reset_flag = 0;
}

// A brush chosen by name (a custom palette's brush command, a session's "variant") selects no
// tool: it becomes the user's brush under the stamp, and the stamp goes on cloning through its
// own type's points, on the card and in its strokes.
TEST_F(SubstitutedTools, ABrushChosenUnderTheRubberStampLeavesTheStampsPointCount) {
  const BrushVariantRecord saved_brush = current_brush_variant;
  select_tool(T::kRubberStampTool);
  const int16_t type = substitute().clone_type;
  ASSERT_LT(type, kCloneTypeCount);
  ASSERT_NE(kClonePointCounts[type], 4) << "the stamp's variant must differ from the chosen brush";

  current_brush_variant.clone_type = 8;  // the chosen brush: perspective, four points
  settle_named_variant_choice(false);
  EXPECT_EQ(clone_points.point_count, kClonePointCounts[type]);
  EXPECT_EQ(current_brush_variant.clone_type, 8) << "the user's brush keeps the chosen type";
  EXPECT_EQ(substitute().clone_type, type);

  BrushSubstitution& substitution = the_brush_substitution();
  substitution.swap_in();  // as a stroke does
  EXPECT_EQ(clone_points.point_count, kClonePointCounts[type]);
  substitution.swap_out();

  select_tool(T::kBrushTool);
  EXPECT_EQ(clone_points.point_count, 4) << "the chosen brush clones through its own points once the stamp is left";
  current_brush_variant = saved_brush;
  set_clone_type(current_brush_variant.clone_type, false, true);
  clone_reset_flag = 0;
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
  // The categories of the shipped library, as its selector lists them.
  testkit::ShippedBrushLibrary library;
  ASSERT_TRUE(library.start());
  auto category = [] {
    const unsigned char* p = get_current_category_name();
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
  };
  ASSERT_TRUE(select_category_by_name(tbxtest::PStr("Pencils").bytes, false));
  select_tool(T::kClonerTool);
  EXPECT_EQ(category(), "Cloners");
  select_tool(T::kHandTool);
  select_tool(T::kClonerTool);  // again, through another tool: the first category is kept
  select_tool(T::kBrushTool);
  EXPECT_EQ(category(), "Pencils");

  // A category the user chose meanwhile is left alone.
  select_tool(T::kClonerTool);
  ASSERT_TRUE(select_category_by_name(tbxtest::PStr("Pens").bytes, false));
  select_tool(T::kBrushTool);
  EXPECT_EQ(category(), "Pens");
  library.stop();
}

// With the user's content open: what the tools keep of their variants in its resource file.
class SubstitutedToolFiles : public SubstitutedTools {
 protected:
  void SetUp() override {
    SubstitutedTools::SetUp();
    tbxtest::remove_tree(preference_file_path());  // each test starts without a user's variant
    ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
    ASSERT_GE(contents_main_resource_file(), 0);
  }
  void TearDown() override {
    SubstitutedTools::TearDown();
    delete_contents_manager();
  }
  // The text of the user's copy of a variant, empty when there is none.
  static std::string stored_text(int32_t id) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(contents_main_resource_file());
    std::string text;
    if (TbxHandle h = tbx_find_resource_in_current_file(T::kUserVariantType, static_cast<int16_t>(id))) {
      tbx_load_resource_data(h);
      const int32_t size = tbx_resource_data_size(h);
      if (*h && size > 0) text.assign(*h, static_cast<size_t>(size));
      tbx_release_resource_memory(h);
    }
    tbx_select_resource_file(saved);
    return text;
  }
  static bool holds(const std::string& text, const std::string& attribute) {
    return text.find(attribute) != std::string::npos;
  }
};

TEST_F(SubstitutedToolFiles, LeavingAToolWritesItsVariantAndTheNextVisitReadsItBack) {
  EXPECT_EQ(stored_text(T::kDodgeVariant), "");
  select_tool(T::kDodgeTool);
  current<T::CDodgeTool>().variant.radius = 12.5f;
  select_tool(T::kBrushTool);
  const std::string text = stored_text(T::kDodgeVariant);
  EXPECT_TRUE(holds(text, "<brisal-brush-definition>")) << text;
  EXPECT_TRUE(holds(text, "radius=\"12.5\"")) << text;

  // Read back through the definition reader, which keeps the radius on its logarithmic steps.
  select_tool(T::kDodgeTool);
  EXPECT_NEAR(current<T::CDodgeTool>().variant.radius, 12.5f, 1e-3);
  EXPECT_NEAR(substitute().radius, 12.5f, 1e-3);

  // Reset: the built-in variant (no shipped one is open), written over the user's at once.
  current<T::CDodgeTool>().ResetTool();
  EXPECT_TRUE(holds(stored_text(T::kDodgeVariant), "radius=\"44.96\"")) << stored_text(T::kDodgeVariant);
}

TEST_F(SubstitutedToolFiles, ChangingTheStampsModeWritesTheOldModesVariantBeforeTheNewOneComes) {
  set_rubber_stamp_mode(false);
  select_tool(T::kRubberStampTool);
  auto& stamp = current<T::CRubberStampTool>();
  ASSERT_EQ(stamp.substituted_variant_id, T::kRubberStampOffVariant);
  stamp.variant.radius = 7.0f;
  set_rubber_stamp_mode(false);  // the mode it has: nothing is written
  EXPECT_EQ(stored_text(T::kRubberStampOffVariant), "");
  set_rubber_stamp_mode(true);
  EXPECT_TRUE(holds(stored_text(T::kRubberStampOffVariant), "radius=\"7.0\"")) << stored_text(T::kRubberStampOffVariant);
  EXPECT_EQ(stamp.substituted_variant_id, T::kRubberStampOnVariant);
  EXPECT_NEAR(substitute().radius, 25.0f, 1e-3);  // the built-in stamp
  set_rubber_stamp_mode(false);
  EXPECT_NEAR(substitute().radius, 7.0f, 1e-3);
}

}  // namespace
