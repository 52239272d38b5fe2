#include <gtest/gtest.h>

#include <string>

#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "paint/brush_substitution.h"
#include "palettes/bars_list.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "shipped_brush_library.h"
#include "tool_fixture.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/tablet_pointer_memory.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using tooltest::engine_points;

constexpr uint32_t kPenTip = 1, kEraserEnd = 2, kPuck = 6, kUnknownPointer = 3;

class TabletPointers : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ASSERT_TRUE(resources_.open());
    // The bars' pages draw their button pictures, which load in memory order as in the program.
    testkit::install_program_flipper();
    palette_setup();
    ASSERT_TRUE(library_.start());
    forget_tablet_pointers();
    brush_stroke_state = BrushStrokeState{};
    ASSERT_TRUE(choose("Oils", "Oil Flat"));
  }
  void TearDown() override {
    forget_tablet_pointers();
    select_tool(T::kBrushTool);
    the_brush_substitution().clear_substitute();
    brush_stroke_state = BrushStrokeState{};
    // The bars were read from the program's resources: they go with their objects and windows
    // before the fixture disposes every window, so that the next set-up reads them afresh.
    release_palette_bars();
    library_.stop();
    ToolTest::TearDown();
  }
  // A variant of the shipped library chosen as the brush palette chooses it.
  static bool choose(const char* category, const char* variant) {
    return select_brush_variant_by_names(get_current_library_name(), tbxtest::PStr(category).bytes,
                                         tbxtest::PStr(variant).bytes, false);
  }
  static std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
  static std::string category() { return text_of(get_current_category_name()); }
  static std::string variant() { return text_of(get_current_variant_name()); }
  static void pointer(uint32_t event, uint32_t kind, uint32_t identity) {
    TQZTabletEventData data{};
    data.event = event;
    data.pointerKind = kind;
    data.identityLow = identity;
    handle_tablet_pointer_event(data);
  }
  static void comes_near(uint32_t kind, uint32_t identity = 7) { pointer(kPointerEnteredProximity, kind, identity); }
  static void goes_away(uint32_t kind, uint32_t identity = 7) { pointer(kPointerLeftProximity, kind, identity); }

  testkit::ProgramAlerts resources_;  // string list 29 names the first brushes
  testkit::ShippedBrushLibrary library_;
};

TEST_F(TabletPointers, EachPointerGetsBackTheToolAndBrushItLeftWith) {
  comes_near(kPenTip);
  EXPECT_EQ(current_tool_id(), T::kBrushTool);
  EXPECT_EQ(category(), "Pencils");
  EXPECT_EQ(variant(), "2B Pencil");
  ASSERT_TRUE(choose("Pencils", "Sharp Pencil"));

  comes_near(kEraserEnd);
  EXPECT_EQ(current_tool_id(), T::kEraserTool);
  comes_near(kPenTip);
  EXPECT_EQ(current_tool_id(), T::kBrushTool);
  EXPECT_EQ(variant(), "Sharp Pencil");

  comes_near(kPuck);
  EXPECT_EQ(category(), "Pens");
  EXPECT_EQ(variant(), "Ink Pen");
  EXPECT_EQ(tablet_pointer_memory().count, 3);

  // Leaving and coming back unchanged keeps what is there.
  select_tool(T::kHandTool);
  goes_away(kPuck);
  comes_near(kPuck);
  EXPECT_EQ(current_tool_id(), T::kHandTool);
}

// The wand's page, with its mode buttons' pictures, shows as the other pointer comes.
TEST_F(TabletPointers, APointerOfAnotherKindForgetsTheCurrentEntryAndTheNextFindsItsOwn) {
  comes_near(kPenTip);
  select_tool(T::kMagicWandTool);
  comes_near(kUnknownPointer);
  EXPECT_EQ(tablet_pointer_memory().current, nullptr);
  EXPECT_EQ(current_tool_id(), T::kMagicWandTool);
  select_tool(T::kCropTool);
  comes_near(kPenTip);
  EXPECT_EQ(current_tool_id(), T::kMagicWandTool);  // stored as the other pointer came
  ASSERT_NE(tablet_pointer_memory().current, nullptr);

  // A second pen of the same kind is a pointer of its own.
  comes_near(kPenTip, 8);
  EXPECT_EQ(tablet_pointer_memory().count, 2);
  EXPECT_EQ(current_tool_id(), T::kBrushTool);
}

TEST_F(TabletPointers, TurningThePenMidStrokeEndsItAndGoesOnWithTheEraserAtTheSamePoint) {
  comes_near(kPenTip);
  ASSERT_EQ(current_tool_id(), T::kBrushTool);
  T::DocMousePoint down = at(30, 40);
  tool_stack().current()->MouseDown(down);
  T::DocMousePoint move = at(60, 40);
  tool_stack().current()->MouseMove(move);
  ASSERT_EQ(brush_stroke_state.stroke_active, 1);
  const size_t brush_points = engine_points().size();

  comes_near(kEraserEnd);
  EXPECT_EQ(current_tool_id(), T::kEraserTool);
  // The last sample written, damped halfway back toward the press by the default damping.
  EXPECT_EQ(tablet_pointer_memory().resume_point[0], 45);
  EXPECT_EQ(tablet_pointer_memory().resume_point[1], 40);
  // The brush's stroke ended at the last sample; the eraser's began there.
  ASSERT_GT(engine_points().size(), brush_points);
  EXPECT_EQ(engine_points().back().kind, 'f');
  EXPECT_EQ(engine_points().back().p.h, 45 << 16);
  EXPECT_EQ(engine_points().back().p.v, 40 << 16);
  EXPECT_EQ(brush_stroke_state.stroke_active, 1);
  EXPECT_FALSE(tablet_pointer_memory().stroke_interrupted);
  T::DocMousePoint up = at(45, 40);
  tool_stack().current()->MouseUp(up);
}

}  // namespace
