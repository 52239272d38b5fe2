// The commit of the brush-size keys: a null timer identifier does nothing; a commit limits the
// size to 1..750, sets it, records it once and turns dab rebuilding back on.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "brush_parameters.h"
#include "brushes/brush_library_faults.h"
#include "brushes/brush_size.h"
#include "commands/actions/brush_size_timer.h"
#include "effects/brush_size_timer_procedure.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "scoped_override.h"
#include "scripts/session_script.h"

namespace {

// Calls the commit timer's procedure directly, without waiting for a timer, on the global brush
// state. The fixture saves the current variant, puts the default record in its place and attaches
// a session whose bytes show what was recorded; teardown detaches it and puts the saved variant
// back.
class BrushSizeCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = current_brush_variant;
    current_brush_variant = default_brush_record();
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    set_dab_rebuild_enabled(true);
    current_brush_variant = saved_;
    // Copied after the restore, so the last built variant matches the restored one, not the
    // test's.
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  }
  BrushVariantRecord saved_{};
  ScriptSession recording_;
};

TEST_F(BrushSizeCommit, ANullIdentifierDoesNothingAndACommitLimitsRecordsAndRebuildsOnce) {
  // Static because the replacement below captures nothing; it outlives a run, hence the reset.
  static int builds;
  builds = 0;
  testkit::ScopedOverride count(brush_library_faults().build_brush, [](uint8_t**, const TQZStringUTF8*) -> int16_t {
    ++builds;
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    return 0;
  });
  set_dab_rebuild_enabled(false);
  brush_size_commit_timer_proc(nullptr, 0, 0, 0);
  EXPECT_EQ(dab_rebuild_enabled, 0);
  EXPECT_TRUE(recording_.bytes.empty());

  const auto id = reinterpret_cast<UINT_PTR>(&brush_size_commit_timer);
  size_t recorded = 0;
  // Below, above and inside the range: 0.6 rises to 1, 900 falls to 750, 10.25 stays.
  for (auto [given, committed] : {std::pair{0.6f, 1.0f}, std::pair{900.0f, 750.0f}, std::pair{10.25f, 10.25f}}) {
    SCOPED_TRACE(given);
    // Levels the two variants before the radius is set, so the size is their only difference: 1
    // against 900 in the second case.
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    set_dab_rebuild_enabled(false);
    current_brush_variant.radius = given;
    builds = 0;
    brush_size_commit_timer_proc(nullptr, 0, id, 0);
    EXPECT_NEAR(current_brush_variant.radius, committed, 1e-2);  // the size is kept as its log
    EXPECT_EQ(dab_rebuild_enabled, 1);
    EXPECT_EQ(builds, 1);  // the size changed the dab
    // The bytes pile up over the cases, so growth is measured from the length the previous case
    // left.
    EXPECT_GT(recording_.bytes.size(), recorded);
    recorded = recording_.bytes.size();
  }
}

}  // namespace
