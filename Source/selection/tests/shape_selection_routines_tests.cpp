// The routines that turn a rectangle into the selection for other commands, and the drop
// option's session setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/layer_commands.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "recording_fixture.h"
#include "scripts/script_player.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"

namespace {

class ShapeSelectionRoutines : public seltest::RecordingSelectionTest {
 protected:
  void SetUp() override {
    RecordingSelectionTest::SetUp();
    install_undo_pool();
    set_undo_levels(8);
  }
};

TEST_F(ShapeSelectionRoutines, ARectangleReplacesTheSelectionAsOneUndoStepAndIsRecorded) {
  make_rectangle_selection(c, ShortRect{0, 0, 5, 5}, kCombineNew);
  recording.bytes.clear();
  ASSERT_TRUE(select_rect_shape(c, ShortRect{10, 20, 30, 50}, true));
  uint8_t rectangle = 0;
  EXPECT_TRUE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(rectangle, 1);
  EXPECT_EQ(mask_at(c, 25, 15), 0);
  EXPECT_EQ(mask_at(c, 2, 2), 255);  // the old selection went
  EXPECT_EQ(c->selection_state.draw_mode, 2);
  EXPECT_EQ(c->selection_state.marquee.right, 50);
  // The old selection is switched off ("sel_none") before the rectangle's record.
  const std::vector<uint8_t> records{0, 30, 0, 1, 0, 0, 0, 8, 0, 25, 0, 0, 0, 0, 0, 20, 0, 10, 0, 20, 0, 30, 0, 50};
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_EQ(bytes.size(), records.size() + 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24), records);
  EXPECT_EQ(bytes[26], 0);  // the combine style: replace
  EXPECT_EQ(bytes[27], 0);
  undo_last_operation(false);
  EXPECT_EQ(mask_at(c, 2, 2), 0);
  EXPECT_EQ(mask_at(c, 25, 15), 255);
  EXPECT_FALSE(select_rect_shape(c, ShortRect{10, 10, 10, 40}, true));  // empty
  EXPECT_FALSE(select_rect_shape(nullptr, ShortRect{0, 0, 4, 4}, true));
}

TEST_F(ShapeSelectionRoutines, AnOvalReplacesTheSelectionWithoutARecord) {
  recording.bytes.clear();
  select_oval_shape(c, ShortRect{0, 0, 40, 40});
  EXPECT_EQ(mask_at(c, 20, 20), 0);
  EXPECT_EQ(mask_at(c, 1, 1), 255);  // a corner of the rectangle lies outside the oval
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  EXPECT_TRUE(recorded().empty());
}

// "drop_with_mask checked" compiles to setting 66, prints back and, played, turns the option on
// and is recorded again.
TEST_F(ShapeSelectionRoutines, TheDropOptionSettingCompilesPrintsAndPlaysBack) {
  for (const std::string line : {"drop_with_mask checked\n", "drop_with_mask unchecked\n"}) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(line, &s)) << line;
    const uint8_t on = line.find("unchecked") == std::string::npos ? 1 : 0;
    EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 6, 0, 66, 0, 0, 0, 10, 0, on}));
    std::string text;
    ASSERT_TRUE(print_session(&s, &text));
    EXPECT_EQ(text, line);
    recording.bytes.clear();
    ASSERT_TRUE(seltest::play(line));
    EXPECT_EQ(drop_with_mask(), on);
    EXPECT_EQ(recorded(), s.bytes);
  }
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("drop_with_mask maybe\n", &bad));
}

}  // namespace
