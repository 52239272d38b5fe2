// The session commands of vector selections and their movement, by text and by playback.
#include <gtest/gtest.h>

#include <string>

#include "document/undo/undo_redo.h"
#include "recording_fixture.h"
#include "scripts/script_player.h"
#include "selection/friskets/frisket_script_records.h"

namespace {

using FrisketScriptRecords = seltest::RecordingSelectionTest;

using seltest::play;

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(FrisketScriptRecords, TranslateSelectionCompilesToTwelveBytesAndPrintsBack) {
  const std::string text = "translate_selection dx -7 dy 12000\n";
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &s));
  ASSERT_GE(s.bytes.size(), 12u);
  const size_t at = s.bytes.size() - 12;
  EXPECT_EQ(s.bytes[at + 0], 0x01);  // opcode 291, big-endian
  EXPECT_EQ(s.bytes[at + 1], 0x23);
  EXPECT_EQ(s.bytes[at + 7], 12);
  EXPECT_EQ(s.bytes[at + 8], 0xFF);  // -7
  EXPECT_EQ(s.bytes[at + 9], 0xF9);
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, text);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("translate_selection dx 1\n", &bad));
  EXPECT_FALSE(compile_script_string("translate_selection dx 1 dy 2 more\n", &bad));
}

TEST_F(FrisketScriptRecords, PlayedBackTheMaskMovesWithUndoAndTheRecordIsWrittenAgain) {
  const ShortRect r{10, 20, 30, 40};
  set_mask(c, r, 0);
  c->mask_bounds = r;
  recording.bytes.clear();
  ASSERT_TRUE(play("translate_selection dx 5 dy -3\n"));
  EXPECT_EQ(mask_at(c, 20, 10), 0xFF);
  EXPECT_EQ(mask_at(c, 25, 7), 0);
  EXPECT_EQ(mask_at(c, 44, 26), 0);
  EXPECT_EQ(mask_at(c, 45, 26), 0xFF);
  EXPECT_TRUE(same(c->mask_bounds, ShortRect{7, 25, 27, 45}));
  EXPECT_EQ(recorded().size(), 12u);
  undo_last_operation(false);
  EXPECT_EQ(mask_at(c, 20, 10), 0);
  EXPECT_EQ(mask_at(c, 44, 28), 0xFF);
}

// A script played into a selection twice the size of the one it was recorded in made its
// selection there at twice the size; its move goes twice as far, and is recorded so.
TEST_F(FrisketScriptRecords, PlayedAtTwiceTheSizeTheMaskMovesTwiceAsFar) {
  const ShortRect r{20, 40, 60, 80};
  set_mask(c, r, 0);
  c->mask_bounds = r;
  const uint8_t inside = mask_at(c, 41, 21), outside = mask_at(c, 39, 21);
  ASSERT_NE(inside, outside);
  recording.bytes.clear();
  PlaybackNode doubled{};
  doubled.mapping_active = 1;
  doubled.scale_h = doubled.scale_v = 2 * 65536;
  ASSERT_TRUE(play("translate_selection dx 5 dy -3\n", doubled));
  EXPECT_TRUE(same(c->mask_bounds, ShortRect{14, 50, 54, 90}));
  EXPECT_EQ(mask_at(c, 51, 15), inside);
  EXPECT_EQ(mask_at(c, 49, 15), outside);
  ASSERT_EQ(recorded().size(), 12u);
  EXPECT_EQ(recorded()[9], 10);  // dx, low byte
  EXPECT_EQ(static_cast<int8_t>(recorded()[11]), -6);
}

// The move hides the marquee while it shifts the mask; taking the move back or doing it again
// must leave the selection with its marquee as the user had it, never in force and unseen.
TEST_F(FrisketScriptRecords, UndoAndRedoOfAMaskMoveKeepTheMarqueeAsItWas) {
  for (const uint8_t shown : {uint8_t{1}, uint8_t{0}}) {
    const ShortRect r{10, 20, 30, 40};
    set_mask(c, r, 0);
    c->mask_bounds = r;
    c->selection_state.marquee_shown = shown;
    ASSERT_TRUE(play("translate_selection dx 5 dy -3\n"));
    EXPECT_EQ(c->selection_state.marquee_shown, 1);
    undo_last_operation(false);
    EXPECT_EQ(mask_at(c, 20, 10), 0);
    EXPECT_EQ(c->selection_state.marquee_shown, shown) << "after undo, shown before " << int{shown};
    redo_last_operation();
    EXPECT_EQ(mask_at(c, 25, 7), 0);
    EXPECT_EQ(c->selection_state.marquee_shown, 1) << "after redo, shown before " << int{shown};
  }
}

TEST_F(FrisketScriptRecords, AMoveOffTheCanvasDoesNothingAndOneAcrossItsEdgeIsClipped) {
  const ShortRect r{10, 20, 30, 40};
  set_mask(c, r, 0);
  c->mask_bounds = r;
  recording.bytes.clear();
  ASSERT_TRUE(play("translate_selection dx 10000 dy 0\n"));
  EXPECT_TRUE(same(c->mask_bounds, r));
  EXPECT_EQ(mask_at(c, 20, 10), 0);
  EXPECT_TRUE(recorded().empty());

  ASSERT_TRUE(play("translate_selection dx 270 dy 0\n"));
  EXPECT_TRUE(same(c->mask_bounds, ShortRect{10, 290, 30, kWidth}));
  EXPECT_EQ(mask_at(c, 299, 15), 0);
  EXPECT_EQ(mask_at(c, 20, 15), 0xFF);
}

}  // namespace
