/*
 * Checks selecting, pushing and popping on the tool stack, and the guard that suspends the current
 * tool around an operation. Most tests make a RecordingTool current; it logs the calls it gets as
 * strings, and the content and order of that log are the main expectation. The stack and the
 * suspension count are shared, so a test has to pop what it pushed and leave the count at 0.
 * Several tests clear the log first to drop the activation that came with the set-up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scoped_override.h"
#include "scoped_tool.h"
#include "tools/tool_faults.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"

namespace {

using testkit::RecordingTool;
using testkit::ScopedTool;
using Vantyr::Brisal::Tools::CTool;
using Vantyr::Brisal::Tools::tool_faults;
using Strings = std::vector<std::string>;

// The test's tool is made for this identifier, so that pushing and popping show its calls.
constexpr int16_t kHand = 32;

// The cast is unchecked, so call this only while the current tool is known to be a RecordingTool,
// for instance one made through the overridden factory hook.
RecordingTool& recorder() { return static_cast<RecordingTool&>(*tool_stack().current()); }

TEST(ToolStack, TheFactoryMakesTheToolsOfOneToThirtyFourOnly) {
  for (int16_t id : {int16_t{0}, int16_t{35}, int16_t{-1}}) EXPECT_EQ(ToolStack::create_tool(id), nullptr);
  auto brush = ToolStack::create_tool(1);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->id(), 1);
  EXPECT_TRUE(brush->IsBrushTool());
  EXPECT_FALSE(brush->IsSubstitutedBrushTool());
  auto eraser = ToolStack::create_tool(28);
  EXPECT_TRUE(eraser->IsBrushTool() && eraser->IsSubstitutedBrushTool());
  auto wand = ToolStack::create_tool(8);
  EXPECT_EQ(wand->id(), 8);
  EXPECT_FALSE(wand->IsBrushTool());
}

TEST(ToolStack, SelectingReplacesTheToolUnlessItIsAlreadyCurrent) {
  ScopedTool<RecordingTool> tool;
  EXPECT_EQ(current_tool_id(), testkit::kTestToolId);
  EXPECT_EQ(tool->calls, Strings{"activate 1"});
  RecordingTool* same = &*tool;
  EXPECT_EQ(tool_stack().select(testkit::kTestToolId), testkit::kTestToolId);
  EXPECT_EQ(&*tool, same);  // not made again, not told anything
  EXPECT_EQ(tool->calls, Strings{"activate 1"});
}

TEST(ToolStack, AFactoryWithoutMemoryLeavesTheCurrentTool) {
  ScopedTool<RecordingTool> tool;
  // Replaces the hook that makes tools with one that returns null, so creation fails for any
  // identifier while this object lives.
  testkit::ScopedOverride no_memory(tool_faults().new_tool, [](int16_t) -> CTool* { return nullptr; });
  EXPECT_EQ(tool_stack().select(9), testkit::kTestToolId);
  EXPECT_FALSE(tool_stack().push_tool(9));
  // Asked before the factory ran, but neither deactivated nor set aside.
  EXPECT_EQ(tool->calls, (Strings{"activate 1", "stays under 9", "ready"}));
  EXPECT_EQ(tool_stack().pushed_count(), 0u);
}

TEST(ToolStack, APushedToolThatDoesNotStayActiveIsDeactivatedAndActivatedAgain) {
  ScopedTool<RecordingTool> tool;
  tool->calls.clear();
  ASSERT_TRUE(tool_stack().push_tool(kHand));
  EXPECT_EQ(current_tool_id(), kHand);
  EXPECT_EQ(tool_stack().pushed_count(), 1u);
  EXPECT_FALSE(tool_stack().push_tool(kHand));  // already current: nothing changes
  EXPECT_EQ(tool_stack().pushed_count(), 1u);
  tool_stack().pop_tool();
  EXPECT_EQ(current_tool_id(), testkit::kTestToolId);
  // The number in each entry is the other tool's identifier: 32 is the tool taking over on the
  // push and the tool leaving on the pop.
  EXPECT_EQ(tool->calls, (Strings{"stays under 32", "ready", "deactivate 32", "activate 32"}));
  tool_stack().pop_tool();  // nothing pushed: nothing happens
  EXPECT_EQ(current_tool_id(), testkit::kTestToolId);
}

TEST(ToolStack, AToolThatStaysActiveUnderThePushedOneHearsNothing) {
  ScopedTool<RecordingTool> tool;
  tool->stays_active = true;
  tool->calls.clear();
  ASSERT_TRUE(tool_stack().push_tool(kHand));
  tool_stack().pop_tool();
  // Staying active also spares the tool the ready question, and the pop brings no activation.
  EXPECT_EQ(tool->calls, Strings{"stays under 32"});
}

TEST(ToolStack, APushTheCurrentToolVetoesChangesNothing) {
  ScopedTool<RecordingTool> tool;
  tool->ready = false;
  tool->calls.clear();
  EXPECT_FALSE(tool_stack().push_tool(kHand));
  EXPECT_EQ(current_tool_id(), testkit::kTestToolId);
  EXPECT_EQ(tool_stack().pushed_count(), 0u);
  // Staying active is asked first and readiness second; the refusal comes before any deactivation,
  // so there is nothing to undo.
  EXPECT_EQ(tool->calls, (Strings{"stays under 32", "ready"}));
}

TEST(ToolStack, OverlaysAreDrawnByThePushedToolsThenByTheCurrentOne) {
  ScopedTool<RecordingTool> tool;
  tool->stays_active = true;
  ASSERT_TRUE(tool_stack().push_tool(kHand));
  tools_redraw_feedback(nullptr);
  tool_stack().pop_tool();
  // Still the last entry after the pop, because a tool that stays active is not told of it.
  EXPECT_EQ(tool->calls.back(), "overlay");
}

// Runs a guarded operation as every caller does: count raised, guard opened, operation run when
// the guard lets it.
bool guarded(int32_t command, bool* ran, const std::function<void()>& inside = {}) {
  // Only raised here: the guard lowers the count again, after a refusal as well, which the tests
  // see as 0 afterwards.
  ++tool_suspension_count();
  ToolSuspendGuard guard;
  if (!guard.suspend_tool(command)) return false;
  *ran = true;
  if (inside) inside();
  return true;
}

TEST(ToolSuspendGuard, TheOutermostGuardAsksSuspendsAndResumesTheTool) {
  ScopedTool<RecordingTool> tool;
  tool->calls.clear();
  bool ran = false, inner_ran = false;
  EXPECT_TRUE(guarded(859, &ran, [&] {
    // A guarded operation started from inside proceeds without asking again.
    EXPECT_TRUE(guarded(201, &inner_ran));
    // The inner call raised the count to 2 and its guard has already taken it back to 1, while the
    // outer guard is still open.
    EXPECT_EQ(tool_suspension_count(), 1);
  }));
  EXPECT_TRUE(ran && inner_ran);
  EXPECT_EQ(tool->calls, (Strings{"affected 859", "ready", "suspend", "resume"}));
  EXPECT_EQ(tool_suspension_count(), 0);
}

TEST(ToolSuspendGuard, AToolThatIsNotAffectedIsNeitherSuspendedNorResumed) {
  ScopedTool<RecordingTool> tool;
  tool->affected = false;
  tool->calls.clear();
  bool ran = false;
  EXPECT_TRUE(guarded(859, &ran));
  EXPECT_TRUE(ran);
  EXPECT_EQ(tool->calls, Strings{"affected 859"});
}

TEST(ToolSuspendGuard, AVetoSkipsTheOperationAndTheCountComesBack) {
  ScopedTool<RecordingTool> tool;
  tool->ready = false;
  tool->calls.clear();
  bool ran = false;
  EXPECT_FALSE(guarded(859, &ran));
  EXPECT_FALSE(ran);
  EXPECT_EQ(tool->calls, (Strings{"affected 859", "ready"}));  // no Suspend, no Resume
  EXPECT_EQ(tool_suspension_count(), 0);
}

TEST(ToolSuspendGuard, ResumeGoesToTheToolThatIsCurrentWhenTheOuterGuardEnds) {
  ScopedTool<RecordingTool> tool;
  // Makes the pushed tool a RecordingTool as well, which the cast in recorder() depends on.
  testkit::ScopedOverride recorders(tool_faults().new_tool,
                                    [](int16_t id) -> CTool* { return new RecordingTool(id); });
  bool ran = false;
  EXPECT_TRUE(guarded(859, &ran, [] { ASSERT_TRUE(tool_stack().push_tool(kHand)); }));
  EXPECT_EQ(recorder().id(), kHand);
  // The pushed tool gets a resume without a suspend of its own, because the suspend was due to the
  // tool that was current when the guard opened.
  EXPECT_EQ(recorder().calls, (Strings{"activate 34", "resume"}));
  tool_stack().pop_tool();
}

}  // namespace
