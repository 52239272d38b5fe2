// The palettes' places in a running program without stored settings.
#include "palettes/palette_layout_record.h"
#include "program_run.h"
#include "tbx_rect.h"

namespace {

using e2e::ProgramRun;

// Without stored settings the Toolbox comes up at the first place of the default cascade, in a
// second start in one process as in the first (the cascade's running place is the program's).
TEST_F(ProgramRun, EveryStartWithoutSettingsPlacesTheToolboxWhereTheFirstDid) {
  ShortRect first{}, second{};
  bool first_defaulted = false, second_defaulted = false;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        first_defaulted = palette_layout_was_defaulted();
        layout_rect_for_palette(1, &first);
      },
      &came_up);
  ASSERT_TRUE(came_up);
  // The settings the first run stored go, as for a new process.
  SetUp();
  run_until_up([&](HWND) {
    second_defaulted = palette_layout_was_defaulted();
    layout_rect_for_palette(1, &second);
  });
  ASSERT_TRUE(first_defaulted);
  ASSERT_TRUE(second_defaulted);
  EXPECT_NE(first.bottom, first.top);
  EXPECT_EQ(second.top, first.top);
  EXPECT_EQ(second.left, first.left);
}

}  // namespace
