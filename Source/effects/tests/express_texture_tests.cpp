// Express Texture: the grey rule, the rendering of the canvas and of a selection under one undo
// step with its record, a source that gives nothing, the script command and the dialog driven
// through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"

#include <string>

#include "command_rows.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/express_texture/express_texture.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

TEST(ExpressTextureRule, GivesTheStretchedGreyOfLuminancePlusTexture) {
  struct Case {
    double t1, t2, contrast;
    int32_t v, s;
    int expected;
  };
  const Case kCases[] = {
      {1.1, 0.8, 0.0, 250, 200, 128},  // no contrast: middle grey everywhere
      {1.0, 0.0, 1.0, 200, 255, 73},   // no weight: the texture is ignored, 200 - 255 + 128
      {1.0, 1.0, 1.0, 100, 60, 33},    // V + S - 127
      {1.0, 1.0, 1.0, 250, 250, 255},  // clamped at white
      {1.0, 1.0, 1.0, 0, 10, 0},       // and at black
      // T1 281, F2 52429, K 589824: A = 200 + 80 - 281 = -1 and -589824 >> 16 = -9.
      {1.1, 0.8, 3.0, 200, 100, 119},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(ExpressTextureRule(c.t1, c.t2, c.contrast).grey(c.v, c.s), c.expected);
  }
  // A negative product rounds toward minus infinity before 128 is added: A x K = -1 gives 127.
  ExpressTextureRule tiny(0.0, 0.0, 0.0);
  tiny.k = 1;
  EXPECT_EQ(tiny.grey(-1, 0), 127);
}

class ExpressTexture : public effectstest::DocumentWindowTest {
 protected:
  ExpressTexture() : DocumentWindowTest(40, 60, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = express_texture_settings();
    express_texture_settings() = ExpressTextureSettings{kExpressLuminance, 1.0, 1.0, 1.0, false};
    paint(c, ShortRect{0, 0, 40, 30}, 0x00FF0000);  // pure red on the left half
  }
  void TearDown() override {
    express_texture_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  ExpressTextureSettings kept_;
};

TEST_F(ExpressTexture, TheCanvasBecomesGreyUnderOneUndoStepAndIsRecorded) {
  run_express_texture(1);
  // Red: V = (7650 + 50) / 100 = 77 rounded, S = 7650 / 100 = 76 not; 77 + 76 - 255 + 128.
  EXPECT_EQ(at(c, 10, 10) & kWhite, 26u * 0x010101u);
  // White: 255 + 255 - 255 + 128 clamps to white.
  EXPECT_EQ(at(c, 50, 10) & kWhite, kWhite);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kExpressTextureOpcode);
  const auto words = recorded_words(kExpressTextureOpcode);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0][0], kExpressLuminance);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 10, 10) & kWhite, 0x00FF0000u);
}

TEST_F(ExpressTexture, ASelectionLimitsTheRenderingAndItsMaskByteStays) {
  // Pixels with top byte 0 are selected, 255 not: the left quarter only.
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x = 0; x < 60; ++x) {
      const uint32_t v = (x < 30 ? 0x00FF0000u : kWhite) | (x < 15 ? 0u : 0xFF000000u);
      c->plane_database(plane_colour)->pb_put(y, x, 1, &v);
    }
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{0, 0, 40, 15};
  run_express_texture(1);
  EXPECT_EQ(at(c, 5, 5) & kWhite, 26u * 0x010101u);
  EXPECT_EQ(at(c, 20, 5), 0xFFFF0000u) << "an unselected pixel keeps its colour and its mask byte";
}

TEST_F(ExpressTexture, ASourceThatGivesNothingChangesNoPixelButIsStillRecorded) {
  express_texture_settings().using_source = kExpressNoSource;
  run_express_texture(1);
  EXPECT_EQ(at(c, 10, 10) & kWhite, 0x00FF0000u);
  EXPECT_EQ(recorded_words(kExpressTextureOpcode).size(), 1u);
  EXPECT_EQ(c->document_changed.changed, 1);
  undo_last_operation(false);
  express_texture_settings().using_source = 9;  // a channel the canvas does not have
  run_express_texture(1);
  EXPECT_EQ(at(c, 10, 10) & kWhite, 0x00FF0000u);
}

TEST_F(ExpressTexture, TheScriptLineIsClampedPrintedAndPlayedBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("express_texture using 9 thresh1 5 thresh2 -1 contrast 2\n", &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kExpressTextureOpcode);
  EXPECT_EQ(h.length, kExpressTextureRecordLength);
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(express_texture_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "express_texture using 7 thresh1  4.00000 thresh2  0.00000 contrast  2.00000\n");
  read.read_position = body;
  EXPECT_TRUE(express_texture_script_handler(kScriptPlay, &read, &h, nullptr));
  const ExpressTextureSettings& s = express_texture_settings();
  EXPECT_EQ(s.using_source, 7);
  EXPECT_EQ(s.thresh1, 4.0);
  EXPECT_EQ(s.thresh2, 0.0);
  EXPECT_EQ(s.contrast, 2.0);
  EXPECT_EQ(recorded_words(kExpressTextureOpcode).size(), 1u) << "played back, it records itself";
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("express_texture using 1 thresh1 1\n", &bad));
  ScriptSession cut = parsed;
  cut.read_position = body;
  cut.bytes.resize(static_cast<size_t>(body) + 4);
  EXPECT_FALSE(express_texture_script_handler(kScriptPlay, &cut, &h, nullptr));
}

TEST_F(ExpressTexture, TheRowShowsTheDialogCancelKeepsTheImageAndOkRendersIt) {
  testkit::DialogAnswer answer(desktop_, 8);
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Express_Texture");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  EXPECT_EQ(at(c, 10, 10) & kWhite, 0x00FF0000u);
  answer.clicks({1});
  testkit::run_command_row("MenuSurfaceControl|Express_Texture");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kExpressTextureOpcode);
  EXPECT_EQ(at(c, 10, 10) & kWhite, 26u * 0x010101u);
}

// Without a clone source its luminance cannot be chosen: a stored choice of it falls to the
// paper grain, which the preview shows and OK renders, while Cancel leaves the stored choice.
TEST_F(ExpressTexture, WithoutACloneSourceThePreviewShowsThePaperGrainOkRenders) {
  ASSERT_EQ(clone_source, nullptr);
  express_texture_settings().using_source = kExpressCloneLuminance;
  testkit::DialogAnswer answer(desktop_, 8);
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Express_Texture");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(express_texture_settings().using_source, kExpressCloneLuminance) << "Cancel";
  ASSERT_TRUE(effectstest::run_row_keeping_preview(desktop_, "MenuSurfaceControl|Express_Texture", 8, {1}));
  EXPECT_EQ(express_texture_settings().using_source, kExpressPaperGrain);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(effectstest::preview_differs_from_document(c, c), 0);
}

}  // namespace
