// Camera Motion Blur: the reference point the bias picks, the mean over the path's offsets on
// the canvas (a one-point path mixes each pixel with its upper-left neighbours), the script
// command's text and record, playback recording once, and the dialog through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "modal_state_watch.h"
#include "scoped_override.h"

#include <string>
#include <vector>

#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_dialog_faults.h"
#include "effects/path_blur/path_blur.h"
#include "effects/zoom_blur.h"
#include "selection/ChannelEntry.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

TEST(BlurPathReference, TheBiasPicksTheReferencePointRounded) {
  EXPECT_EQ(blur_path_reference(5, 0.0), 0);
  EXPECT_EQ(blur_path_reference(5, 0.1), 0);
  EXPECT_EQ(blur_path_reference(5, 0.5), 2);
  EXPECT_EQ(blur_path_reference(5, 1.0), 4);
  EXPECT_EQ(blur_path_reference(1, 1.0), 0);
}

std::string printed(const std::string& text) {
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  if (!compile_script_string(text, &parsed)) return "(refused)";
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&read, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "(empty)";
  std::string out = "length " + std::to_string(h.length) + "\n";
  set_script_print_target(&out);
  const bool ok = path_blur_script_handler(kScriptPrint, &read, &h, nullptr);
  set_script_print_target(nullptr);
  return ok ? out : "(unreadable)";
}

TEST(PathBlurScript, TheBlockRoundTripsAsHexLines) {
  ASSERT_TRUE(register_builtin_script_commands());
  EXPECT_EQ(printed("path_blur bias 0.25 size 0\n"), "length 24\npath_blur bias  0.25000 size 0\n");
  EXPECT_EQ(printed("path_blur bias 2 size 8\n  hex_data  00 01 00 00\n  hex_data  FF FF 00 00\n"),
            "length 32\npath_blur bias  1.00000 size 8\n  hex_data  00010000FFFF0000\n")
      << "the bias clamped; blanks between bytes and bytes split over lines";
  EXPECT_EQ(printed("path_blur bias 0.5 size 4\n  hex_data  0001000G\n"), "(refused)");
  EXPECT_EQ(printed("path_blur bias 0.5 size 4\n  hex_data  00010000 00\n"), "(refused)") << "text after the block";
  EXPECT_EQ(printed("path_blur bias 0.5 size 4\n  other  00010000\n"), "(refused)");
}

class PathBlur : public effectstest::DocumentWindowTest {
 protected:
  PathBlur() : DocumentWindowTest(30, 30, kBlack) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_bias_ = path_blur_bias();
    const uint32_t white = kWhite;
    c->plane_database(plane_colour)->pb_put(10, 10, 1, &white);
    BlurPath* p = blur_path();
    ASSERT_NE(p, nullptr);
    kept_path_.assign(p->points, p->points + p->count);
    p->points[0] = BlurPathPoint{};
    p->count = 1;
  }
  void TearDown() override {
    path_blur_bias() = kept_bias_;
    BlurPath* p = blur_path();
    std::copy(kept_path_.begin(), kept_path_.end(), p->points);
    p->count = static_cast<int16_t>(kept_path_.size());
    DocumentWindowTest::TearDown();
  }
  double kept_bias_ = 0;
  std::vector<BlurPathPoint> kept_path_;
};

TEST_F(PathBlur, AOnePointPathMixesEachPixelWithItsUpperLeftNeighbours) {
  run_path_blur(true);
  for (int16_t v : {10, 11})
    for (int16_t h : {10, 11}) EXPECT_EQ(at(c, h, v), 0x00404040u) << h << "," << v;
  EXPECT_EQ(at(c, 9, 10), kBlack);
  EXPECT_EQ(at(c, 12, 10), kBlack);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kPathBlurOpcode);
  EXPECT_EQ(recorded_words(kPathBlurOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 10, 10), kWhite);
}

TEST_F(PathBlur, APlayedRecordLoadsItsPathRunsAndIsRecordedOnce) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  // Two points four pixels apart across; the bias picks the first as the reference, so every
  // pixel also takes the colour four pixels to its left (each sample mixing four pixels).
  ScriptSession played;
  played.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("path_blur bias 0 size 16\n  hex_data  00008000000080000004800000008000\n", &played));
  played.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&played, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_TRUE(path_blur_script_handler(kScriptPlay, &played, &h, nullptr));
  ASSERT_EQ(blur_path()->count, 2);
  EXPECT_EQ(blur_path()->points[1].x, 0x48000);
  EXPECT_EQ(path_blur_bias(), 0.0);
  EXPECT_EQ(at(c, 14, 10), 0x00202020u) << "one of its two samples sees the white pixel four to the left";
  EXPECT_EQ(at(c, 10, 10), 0x00202020u);
  EXPECT_EQ(at(c, 12, 10), kBlack);
  EXPECT_EQ(recorded_words(kPathBlurOpcode).size(), 1u);
}

TEST_F(PathBlur, TheRowShowsTheDialogCancelKeepsTheBiasAndOkBlurs) {
  testkit::DialogAnswer answer(desktop_, 4);
  path_blur_bias() = 0.3;
  answer.clicks({4, 2});
  testkit::run_command_row("MenuFocus|Camera_Motion_Blur");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_DOUBLE_EQ(path_blur_bias(), 0.3) << "Cancel puts the bias back";
  answer.clicks({1});
  testkit::run_command_row("MenuFocus|Camera_Motion_Blur");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kPathBlurOpcode);
  EXPECT_EQ(recorded_words(kPathBlurOpcode).size(), 1u);
}

// A blur dialog whose slider cannot be made goes before it is shown: the effect ends without a
// step, and the menus, which it never took, are not handed back either.
TEST_F(PathBlur, ADialogWithoutItsSliderEndsTheEffectAndLeavesTheMenusAlone) {
  testkit::ScopedOverride no_slider(effect_dialog_faults().create_slider,
                                    [](const ShortRect*, int32_t, int32_t, int32_t*, TbxCGrafPort*, SliderActionProc,
                                       const char*, SliderTextProc, int32_t, uint8_t) -> LegacySlider* { return nullptr; });
  path_blur_bias() = 0.3;
  testkit::ModalStateWatch modal;
  for (const char* row : {"MenuFocus|Camera_Motion_Blur", "MenuFocus|Zoom_Blur"}) {
    SCOPED_TRACE(row);
    modal.clear();
    testkit::run_command_row(row);
    EXPECT_TRUE(modal.changes().empty()) << "the menus were handed back";
    EXPECT_EQ(newest_undo_record(c), nullptr);
    EXPECT_EQ(at(c, 10, 10), kWhite);
  }
  EXPECT_DOUBLE_EQ(path_blur_bias(), 0.3);
}

// A pass that fails on its own (here: a mask channel selected whose mask is gone) takes its undo
// step back, leaves the picture as it was and records nothing, for both blurs along a path.
TEST_F(PathBlur, AFailedPassLeavesNoUndoStepAndNothingRecorded) {
  attach_recording_session(&recording_);
  ChannelEntry lost_mask{};
  lost_mask.kind = 2;
  struct Case {
    const char* name;
    void (*run)(bool);
    int16_t opcode;
  } cases[] = {{"camera motion blur", run_path_blur, kPathBlurOpcode}, {"zoom blur", run_zoom_blur, kZoomBlurOpcode}};
  for (const Case& k : cases) {
    c->current_channel = &lost_mask;
    k.run(true);
    c->current_channel = nullptr;
    EXPECT_EQ(newest_undo_record(c), nullptr) << k.name;
    EXPECT_EQ(at(c, 10, 10), kWhite) << k.name;
    EXPECT_TRUE(recorded_words(k.opcode).empty()) << k.name;
  }
}

}  // namespace
