// A tool's own variant swapped into the current brush record and back: the user's brush and its
// built dab must come back byte for byte, and changes made meanwhile must stay with the tool.
#include "brushes/brush_building.h"
#include "dab_fixture.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "windows/BrslWinEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

int fake_dab = 0;  // stands for a dab the engine built for the substitute

// Adds a second build override to DabTest and gives the user's dab its own handle, rectangle and
// six values, so a test can tell whose dab is in the globals. tool_ is the substitute, and
// user_before_ is the byte image the current record must return to.
class BrushSubstitutionTest : public DabTest {
 protected:
  void SetUp() override {
    DabTest::SetUp();
    // A build that takes brings last_built_variant up to date, as the engine does. The brush
    // library asks the engine only when the dab's shape changed.
    substitute_build_ = std::make_unique<BuildOverride>(
        brush_library_faults().build_brush, [](uint8_t**, const TQZStringUTF8*) -> int16_t {
          ++dab_calls.builds;
          // Failing before anything is written leaves the globals as the caller prepared them, so
          // the failure test sees only what swap_in itself puts back.
          if (dab_calls.build_result != 0) return dab_calls.build_result;
          brush_host_globals.built_dab_handle = &fake_dab;
          for (int i = 0; i < 6; ++i) brush_host_globals.built_values[i] = static_cast<int16_t>(100 + i);
          std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
          return 0;
        });
    user_dab_ = reinterpret_cast<void*>(&user_dab_marker_);
    brush_host_globals.built_dab_handle = user_dab_;
    for (int i = 0; i < 6; ++i) brush_host_globals.built_values[i] = static_cast<int16_t>(i + 1);
    // The order is top, left, bottom, right: user_dab_in_place expects left -5 and right 5.
    brush_host_globals.built_dab_rect = Rect{-4, -5, 4, 5};
    tool_ = default_brush_record();
    tool_.radius = 31.0f;
    // Copied with memcpy so that padding bytes match too; the tests compare whole records with
    // memcmp.
    std::memcpy(&user_before_, &current_brush_variant, sizeof user_before_);
  }
  void TearDown() override {
    substitute_build_.reset();  // overrides come off in the reverse order they went on
    DabTest::TearDown();
    // The handle may still be the address of user_dab_marker_, which dies with this fixture.
    brush_host_globals.built_dab_handle = nullptr;
  }
  bool user_dab_in_place() const {
    const BrushHostGlobals& g = brush_host_globals;
    bool same = g.built_dab_handle == user_dab_ && g.built_dab_rect.left == -5 && g.built_dab_rect.right == 5;
    for (int i = 0; i < 6; ++i) same = same && g.built_values[i] == i + 1;
    return same;
  }

  int user_dab_marker_ = 0;
  void* user_dab_ = nullptr;
  BrushVariantRecord tool_{};
  BrushVariantRecord user_before_{};
  std::unique_ptr<BuildOverride> substitute_build_;
};

TEST_F(BrushSubstitutionTest, SwappingOutRestoresTheUsersBrushByteForByteAndKeepsTheToolsChanges) {
  BrushSubstitution& s = the_brush_substitution();
  s.set_substitute(&tool_);
  EXPECT_EQ(&s.variant(), &tool_);
  EXPECT_EQ(s.edited_variant(), &tool_);
  s.swap_in();
  ASSERT_EQ(s.swapped, 1);
  EXPECT_EQ(std::memcmp(&current_brush_variant, &tool_, sizeof tool_), 0);
  EXPECT_EQ(std::memcmp(&s.user_variant(), &user_before_, sizeof user_before_), 0);
  EXPECT_EQ(brush_host_globals.built_dab_handle, &fake_dab);
  // Edits now go to the live record. tool_ keeps its old opacity until swap_out copies the record
  // back, which is what the later 0.25 check on tool_ relies on.
  EXPECT_EQ(s.edited_variant(), &current_brush_variant);
  s.edited_variant()->opacity = 0.25f;  // a brush control moved during the stroke
  s.swap_out();
  EXPECT_EQ(s.swapped, 0);
  EXPECT_EQ(std::memcmp(&current_brush_variant, &user_before_, sizeof user_before_), 0);
  EXPECT_EQ(std::memcmp(&last_built_variant, &user_before_, sizeof user_before_), 0);
  EXPECT_EQ(tool_.opacity, 0.25f);
  EXPECT_TRUE(user_dab_in_place());
  // Only the substitute needed a dab; the user's, readied again, is the one built last.
  EXPECT_EQ(dab_calls.builds, 1);
  EXPECT_FALSE(dab_needs_rebuild());
}

TEST_F(BrushSubstitutionTest, SwappingInTwiceBuildsOnceAndSwappingOutAloneDoesNothing) {
  BrushSubstitution& s = the_brush_substitution();
  s.set_substitute(&tool_);
  // With nothing swapped in there is no saved user's brush, so copying one back here would
  // overwrite the current record with stale bytes.
  s.swap_out();
  EXPECT_EQ(dab_calls.builds, 0);
  EXPECT_EQ(std::memcmp(&current_brush_variant, &user_before_, sizeof user_before_), 0);
  s.swap_in();
  s.swap_in();
  EXPECT_EQ(dab_calls.builds, 1);
}

TEST_F(BrushSubstitutionTest, TheRebuildCheckSeesAChangeEvenForAnEqualSubstitute) {
  // Both records now hold the same bytes, so comparing them shows no difference in shape; the
  // build must still be asked for, or the substitute would go without a dab of its own.
  std::memcpy(&tool_, &current_brush_variant, sizeof tool_);
  the_brush_substitution().set_substitute(&tool_);
  the_brush_substitution().swap_in();
  EXPECT_EQ(dab_calls.builds, 1);  // readying built it: the check saw a change
  EXPECT_EQ(brush_host_globals.built_dab_handle, &fake_dab);
  // Only the handle and the first four values are cleared for the build; the rest stay.
  the_brush_substitution().swap_out();
  EXPECT_TRUE(user_dab_in_place());
}

TEST_F(BrushSubstitutionTest, AFailedBuildKeepsTheUsersDabAndStillCountsAsSwapped) {
  dab_calls.build_result = 1;
  BrushSubstitution& s = the_brush_substitution();
  s.set_substitute(&tool_);
  s.swap_in();
  // swap_out does nothing while swapped is 0, so the flag must be set even after a failed build,
  // or the user's record would not come back.
  EXPECT_EQ(s.swapped, 1);
  EXPECT_TRUE(user_dab_in_place());
  s.swap_out();
  EXPECT_TRUE(user_dab_in_place());
  EXPECT_EQ(std::memcmp(&current_brush_variant, &user_before_, sizeof user_before_), 0);
}

TEST_F(BrushSubstitutionTest, ANewSubstituteTakesTheOldOnesPlaceInTheSameState) {
  BrushSubstitution& s = the_brush_substitution();
  // The substitution refers to the caller's record by address, so other has to live until tool_
  // replaces it below.
  BrushVariantRecord other = default_brush_record();
  other.radius = 44.0f;
  s.set_substitute(&tool_);
  s.swap_in();
  // Set while swapped in, the new record goes live at once. The saved user's brush must remain the
  // one from the first swap_in; saving again here would store the tool's record as the user's.
  s.set_substitute(&other);
  EXPECT_EQ(s.swapped, 1);
  EXPECT_EQ(std::memcmp(&current_brush_variant, &other, sizeof other), 0);
  EXPECT_EQ(std::memcmp(&s.user_variant(), &user_before_, sizeof user_before_), 0);
  s.swap_out();
  s.set_substitute(&tool_);
  EXPECT_EQ(s.swapped, 0);
  EXPECT_EQ(&s.variant(), &tool_);
  s.clear_substitute();
  // After clearing, the two accessors differ: edited_variant() gives null, so its callers must
  // check, while variant() falls back to the current record.
  EXPECT_EQ(s.edited_variant(), nullptr);
  EXPECT_EQ(&s.variant(), &current_brush_variant);
}

TEST_F(BrushSubstitutionTest, ABrushCreatorWindowKeepsItsOwnBrush) {
  canvas scratch_pad, document;
  BrslWinEditArea creator(LongRect{}, &scratch_pad, nullptr, true);
  set_current_edit_area(&creator);
  BrushSubstitution& s = the_brush_substitution();
  s.set_substitute(&tool_);
  s.swap_in();
  EXPECT_EQ(s.swapped, 0);
  EXPECT_EQ(&s.variant(), &tool_);
  EXPECT_EQ(dab_calls.builds, 0);
  EXPECT_FALSE(s.substitution_allowed(true));
  EXPECT_TRUE(s.substitution_allowed(false));
  BrslWinEditArea ordinary(LongRect{}, &document, nullptr, false);
  set_current_edit_area(&ordinary);
  EXPECT_TRUE(s.substitution_allowed(true));
  // creator and ordinary are locals, so neither may stay the current edit area after the test.
  set_current_edit_area(nullptr);
}

TEST_F(BrushSubstitutionTest, WithTheRealEngineTheUsersBuiltDabSurvivesTheSubstitutesBuild) {
  init_brush_engine();
  // The inner override goes first, then build_, so that build calls reach the real engine.
  substitute_build_.reset();
  build_.reset();
  // SetUp left the address of an int here, which the real engine must not take for one of its
  // dabs.
  brush_host_globals.built_dab_handle = nullptr;
  current_brush_variant.radius = 9.0f;
  ASSERT_EQ(build_brush_with_name(nullptr, false), kBuildOk);
  void* users = brush_host_globals.built_dab_handle;
  const int16_t users_radius = brush_host_globals.built_values[4];
  std::memcpy(&user_before_, &current_brush_variant, sizeof user_before_);
  tool_.radius = 20.0f;
  BrushSubstitution& s = the_brush_substitution();
  s.set_substitute(&tool_);
  s.swap_in();
  EXPECT_NE(brush_host_globals.built_dab_handle, nullptr);
  EXPECT_NE(brush_host_globals.built_dab_handle, users);
  EXPECT_EQ(brush_host_globals.built_values[4], 20);
  s.swap_out();
  EXPECT_EQ(brush_host_globals.built_dab_handle, users);
  EXPECT_EQ(brush_host_globals.built_values[4], users_radius);
  EXPECT_EQ(std::memcmp(&current_brush_variant, &user_before_, sizeof user_before_), 0);
  EXPECT_FALSE(dab_needs_rebuild());
  dispose_brush();
}

TEST_F(BrushSubstitutionTest, TheGhostsDrawTheVariantTheToolWillPaintWith) {
  EXPECT_EQ(&ghost_variant(), &current_brush_variant);
  the_brush_substitution().set_substitute(&tool_);
  EXPECT_EQ(&ghost_variant(), &tool_);
  the_brush_substitution().swap_in();
  // Once swapped in, the live record is the one that takes edits, so the ghosts must follow it and
  // not tool_, which is out of date until swap_out.
  EXPECT_EQ(&ghost_variant(), &current_brush_variant);
  EXPECT_EQ(ghost_variant().radius, tool_.radius);
  the_brush_substitution().swap_out();
  EXPECT_EQ(&ghost_variant(), &tool_);
}

}  // namespace
