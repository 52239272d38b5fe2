// Color Overlay: one pixel under each model and sign, the area tinted through each source with
// its undo and record, the script line, and the dialog driven through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "color/absorption_tables.h"
#include "color/adjust/color_overlay.h"
#include "color/current_colours.h"
#include "command_rows.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kGrey = 0x00808080;

// The opacity slider's value reaches the opacity exactly (1/65536 per step, no rounding); the
// item procedure draws nothing for items other than the preview and the slider.
TEST(ColorOverlayCallbacks, TheSliderValueBecomesTheOpacityExactly) {
  // This is a reference to the settings the callbacks themselves read and write, so the copy taken
  // below is put back at the end to keep later tests independent of this one.
  ColorOverlaySettings& s = color_overlay_settings();
  const ColorOverlaySettings kept = s;
  const struct {
    int32_t value;
    double opacity;
  } cases[] = {{static_cast<int32_t>(0xFFFF0000u), -1.0}, {0x00010000, 1.0}, {0x8000, 0.5}, {0, 0.0},
               {655, 0.0099945068359375}, {-655, -0.0099945068359375}, {19661, 0.3000030517578125}};
  // The slider value is a signed fraction of 65536. 19661 / 65536 is 0.3000030517578125, and
  // 0xFFFF0000 read as signed is -65536, giving -1.0. Dividing by a power of two is exact in a
  // double, so plain equality is right here.
  for (const auto& c : cases) {
    s.opacity_slider_value = c.value;
    color_overlay_opacity_changed();
    EXPECT_EQ(s.opacity, c.opacity) << c.value;
  }
  const int32_t cursor = cursor_registry().current_id;
  s.opacity = 0.25;
  // Item 3 is left out of the list. The others are called with a null dialog, so they must return
  // before using it, and the 0.25 set above shows the opacity was not recomputed.
  for (int16_t item : {1, 2, 4, 5, 6, 7, 8}) color_overlay_item_proc(nullptr, item);  // no slider: nothing
  EXPECT_EQ(cursor_registry().current_id, cursor);
  EXPECT_EQ(s.opacity, 0.25);
  s = kept;
}

TEST(OverlayPixel, EachModelAndSign) {
  // The negative case by hand: red and green are 128 from a target of 0, so half strength moves
  // them up by 64 to 0xC0. Blue is 127 short of 255, so it drops by 63.5 to 64.5, expected as
  // 0x41.
  struct Case {
    uint32_t pixel;
    uint32_t strength;
    int16_t model;
    bool negative;
    uint32_t expected;
  } cases[] = {
      {0x7F808080, 65535, kOverlayCover, false, 0x7F0000FF},  // full cover is the colour, bits 24-31 kept
      {0x00808080, 0, kOverlayCover, false, 0x00808080},      // no strength, no change
      {0x00808080, 32768, kOverlayCover, true, 0x00C0C041},   // pushed away from blue, clamped at 255
  };
  for (const Case& k : cases)
    EXPECT_EQ(overlay_pixel(k.pixel, kBlue, k.strength, k.model, k.negative), k.expected)
        << std::hex << k.pixel << " " << k.strength << " " << k.model;
  // The dye ignores the sign, and white dyed at full strength takes a blue colour.
  ASSERT_TRUE(load_absorption_tables());
  // The dyed shade comes from the absorption tables, so the test compares channels instead of
  // fixing a value.
  const uint32_t dyed = overlay_pixel(0x00FFFFFF, kBlue, 65535, kOverlayDye, false);
  EXPECT_EQ(dyed, overlay_pixel(0x00FFFFFF, kBlue, 65535, kOverlayDye, true));
  EXPECT_GT(dyed & 0xFF, (dyed >> 16) & 0xFF);
}

// A document 60 wide and 40 high, grey except for ten black columns on the left. The tests read x
// 30 for grey and x 5 for black. Settings and painting colour outlive a test, so both are saved
// and restored.
class ColorOverlay : public effectstest::DocumentWindowTest {
 protected:
  ColorOverlay() : DocumentWindowTest(40, 60, kGrey) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = color_overlay_settings();
    kept_colour_ = painting_colour();
    set_painting_colour(kBlue);
    paint(c, ShortRect{0, 0, 40, 60}, kGrey);
    paint(c, ShortRect{0, 0, 40, 10}, 0x00000000);  // a black band on the left
  }
  void TearDown() override {
    color_overlay_settings() = kept_;
    set_painting_colour(kept_colour_);
    DocumentWindowTest::TearDown();
  }
  ColorOverlaySettings kept_;
  uint32_t kept_colour_ = 0;
};

TEST_F(ColorOverlay, AFullUniformCoverLaysTheColourUnderOneUndoStepAndIsRecorded) {
  color_overlay_settings() = ColorOverlaySettings{1.0, kShiftUniform, kOverlayCover};
  color_overlay(1);
  // The mask drops bits 24-31, which the overlay carries over from the pixel and which are not
  // part of the colour.
  EXPECT_EQ(at(c, 30, 20) & 0x00FFFFFFu, kBlue);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kColorOverlayOpcode);
  EXPECT_EQ(recorded_words(kColorOverlayOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 30, 20) & 0x00FFFFFFu, kGrey);
}

TEST_F(ColorOverlay, TheImageLuminanceSparesTheBlackAndTheGrainWithoutPaperIsFull) {
  color_overlay_settings() = ColorOverlaySettings{1.0, kShiftImageLuminance, kOverlayCover};
  color_overlay(1);
  EXPECT_EQ(at(c, 5, 20) & 0x00FFFFFFu, 0u) << "luminance 0: no strength";
  const uint32_t grey_side = at(c, 30, 20) & 0x00FFFFFFu;
  // Grey has a luminance near one half, so the result must lie strictly between grey and blue; the
  // exact mix is not fixed here.
  EXPECT_NE(grey_side, kGrey);
  EXPECT_NE(grey_side, kBlue) << "half strength over grey";
  undo_last_operation(false);
  color_overlay_settings() = ColorOverlaySettings{1.0, kShiftPaperGrain, kOverlayCover};
  color_overlay(1);
  // The black pixel that luminance left alone turns blue here, so the strength can no longer come
  // from the image.
  EXPECT_EQ(at(c, 5, 20) & 0x00FFFFFFu, kBlue);
}

TEST_F(ColorOverlay, WithoutACloneSourceTheCloneLuminanceBecomesTheGrain) {
  color_overlay_settings() = ColorOverlaySettings{1.0, kShiftCloneLuminance, kOverlayCover};
  color_overlay(1);
  // The fallback is written into the shared settings, so whoever reads them after the run sees the
  // grain as the source.
  EXPECT_EQ(color_overlay_settings().using_source, kShiftPaperGrain);
}

TEST_F(ColorOverlay, TheScriptLineIsClampedPrintedAndPlayed) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("color_overlay opacity 2 using 1 model 1\n", &parsed));
  // Reading moves the position, so it is done on a copy of the session.
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kColorOverlayOpcode);
  EXPECT_EQ(h.length, kColorOverlayRecordLength);
  // The position just after the header is kept because printing reads the record's body; playing
  // must start from the same place.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(color_overlay_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  // The opacity of 2 in the line has become 1, and the two spaces before the number are part of
  // the expected text.
  EXPECT_EQ(printed, "color_overlay opacity  1.00000 using 1 model 1\n");
  read.read_position = body;
  EXPECT_TRUE(color_overlay_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(at(c, 30, 20) & 0x00FFFFFFu, kBlue);
  EXPECT_EQ(recorded_words(kColorOverlayOpcode).size(), 1u);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("color_overlay opacity 0.5 using 2\n", &bad));
}

TEST_F(ColorOverlay, TheRowShowsTheDialogCancelKeepsAndOkTints) {
  color_overlay_settings() = ColorOverlaySettings{1.0, kShiftUniform, kOverlayCover};
  testkit::DialogAnswer answer(desktop_, 8);
  // The click is set up before the command runs, because the dialog is answered while that call is
  // still in progress. Item 2 is Cancel and item 1 is OK.
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Color_Overlay");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 30, 20) & 0x00FFFFFFu, kGrey) << "Cancel";
  answer.clicks({1});
  testkit::run_command_row("MenuSurfaceControl|Color_Overlay");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(at(c, 30, 20) & 0x00FFFFFFu, kBlue);
  // One record after two runs shows that the cancelled one recorded nothing.
  EXPECT_EQ(recorded_words(kColorOverlayOpcode).size(), 1u);
}

}  // namespace
