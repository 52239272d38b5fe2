// Dye Concentration: the concentration scale, one pixel re-dyed through the absorption tables,
// the pass over a document with its sources, undo and record, the script line, and the dialog
// driven through its row.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>

#include "color/absorption_tables.h"
#include "color/adjust/colour_shift.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/dye_concentration/dye_concentration.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Checks Dye Concentration from the inside out: factors to 16-bit concentrations, one pixel
// through the absorption tables, then whole runs over a document. The runs take their maximum,
// minimum and source from three globals, which a test sets before the call and the script handler
// sets when it plays a record. A run works on the current layer if there is one, else on the
// canvas, and leaves one undo step and one record. The tables must be loaded before a pixel is
// dyed.
TEST(DyeConcentrationScale, FactorsAndSourceBytesGiveTheConcentrations) {
  EXPECT_EQ(dye_concentration_of(8.0), 65535);
  // The scale is 65535 / 8 to the unit, rounded: 1.0 gives 8191.875, so 8192. A factor of 9.5
  // gives 77823, and less 65536 that leaves 12287.
  EXPECT_EQ(dye_concentration_of(1.0), 8192);
  EXPECT_EQ(dye_concentration_of(0.0), 0);
  EXPECT_EQ(dye_concentration_of(9.5) & 0xFFFF, 12287) << "an unclamped script factor wraps";
  // These are 16384 and 0. The byte maps linearly from lo at 0 to hi at 255: for 128 it is 16384 *
  // 128 / 255 = 8224.25, cut to 8224, just above the 8192 that changes nothing.
  const int32_t hi = dye_concentration_of(2.0), lo = dye_concentration_of(0.0);
  struct Case {
    int32_t hi, lo, v;
    uint16_t expected;
  } cases[] = {
      {hi, lo, 0, 0},        // black under the image luminance: no dye
      {hi, lo, 128, 8224},   // almost unchanged
      {hi, lo, 255, 16384},  // twice the density
      {hi, lo, -1, 16384},   // no source: the maximum everywhere
      {lo, hi, 0, 16384},    // minimum above maximum inverts the mapping
      {lo, hi, 255, 1},      // the division truncates toward zero
  };
  for (const Case& k : cases) EXPECT_EQ(dye_pixel_concentration(k.hi, k.lo, k.v), k.expected) << k.v;
}

TEST(DyePixel, OneLeavesTheColourZeroBleachesToWhiteAndTheTopByteStays) {
  ASSERT_TRUE(load_absorption_tables());
  for (const uint32_t p : {0x00000000u, 0x7F123456u, 0xFF808080u, 0x01FF00FFu})
    EXPECT_EQ(dye_pixel(p, 8192), p) << std::hex << p;
  EXPECT_EQ(dye_pixel(0x7F123456u, 0), 0x7FFFFFFFu);
  // 16384 is a factor of 2.0, so the grey has to come out darker.
  const uint32_t deeper = dye_pixel(0xFF808080u, 16384);
  EXPECT_LT(deeper & 0xFF, 0x80u);
  EXPECT_EQ(deeper >> 24, 0xFFu);
}

// A 40 by 60 grey canvas with a black band in columns 0 to 9, so a test reads (5, 20) for black
// and (30, 20) for grey.
class DyeConcentration : public effectstest::DocumentWindowTest {
 protected:
  // The canvas keeps its own top byte; the colour is what the effect changes.
  static uint32_t rgb(picture* p, int16_t h, int16_t v) { return at(p, h, v) & 0x00FFFFFFu; }
  DyeConcentration() : DocumentWindowTest(40, 60, 0x00808080) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(load_absorption_tables());
    // These globals outlive a test, so they are set here and again in TearDown.
    dye_maximum = 1.0;
    dye_minimum = 0.5;
    dye_using = kShiftUniform;
    paint(c, ShortRect{0, 0, 40, 60}, 0xFF808080);
    paint(c, ShortRect{0, 0, 40, 10}, 0xFF000000);  // a black band on the left
  }
  void TearDown() override {
    dye_maximum = 1.0;
    dye_minimum = 0.5;
    dye_using = kShiftUniform;
    DocumentWindowTest::TearDown();
  }
};

TEST_F(DyeConcentration, AUniformZeroBleachesTheAreaUnderOneUndoStepAndIsRecorded) {
  // A uniform source uses the maximum everywhere, so the minimum of 0.5 plays no part and even the
  // black turns white.
  dye_maximum = 0.0;
  run_dye_concentration(1);
  EXPECT_EQ(rgb(c, 5, 20), 0xFFFFFFu);
  EXPECT_EQ(rgb(c, 30, 20), 0xFFFFFFu);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kDyeConcentrationOpcode);
  EXPECT_EQ(recorded_words(kDyeConcentrationOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(rgb(c, 30, 20), 0x808080u);
  EXPECT_EQ(rgb(c, 5, 20), 0u);
}

TEST_F(DyeConcentration, TheImageLuminanceBleachesTheBlackAndDeepensTheGrey) {
  dye_maximum = 2.0;
  dye_minimum = 0.0;
  dye_using = kShiftImageLuminance;
  run_dye_concentration(1);
  EXPECT_EQ(rgb(c, 5, 20), 0xFFFFFFu) << "luminance 0: concentration 0";
  // Grey 0x80 has luminance 128, which maps to 8224 between 0 and 16384, hence a slightly deeper
  // grey.
  EXPECT_EQ(rgb(c, 30, 20), dye_pixel(0x808080u, 8224));
}

TEST_F(DyeConcentration, TheCurrentLayerIsTheTargetAndTheCanvasIsLeftAlone) {
  layer* l = add_layer(20, 10, 10, 10, 0xFF404040);
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  dye_maximum = 0.0;
  run_dye_concentration(1);
  // The whole value is compared here: the layer's top byte of 0xFF must survive the bleaching.
  // Canvas point (25, 15) lies under this same layer pixel.
  EXPECT_EQ(at(l, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(rgb(c, 25, 15), 0x808080u);
}

TEST_F(DyeConcentration, TheScriptLineIsParsedClampedPrintedAndPlayed) {
  ASSERT_TRUE(register_builtin_script_commands());
  // Registering the commands starts the session list anew, which drops the fixture's recording;
  // without this the count of records at the end would be 0.
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("adjust_dye_concentration maximum 9.5 minimum -0.25 using 12\n", &parsed));
  // A copy is read, so the compiled session keeps its own position.
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kDyeConcentrationOpcode);
  EXPECT_EQ(h.length, kDyeConcentrationRecordLength);
  // The position just past the header, where the handler expects to start reading.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(dye_concentration_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  // The source is clamped from 12 to 8 while the factors stay as typed, even beyond the 0 to 8
  // scale.
  EXPECT_EQ(printed, "adjust_dye_concentration maximum  9.50000 minimum -0.25000 using 8\n");

  ScriptSession zero;
  zero.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("adjust_dye_concentration maximum 0 minimum 0.5 using 1\n", &zero));
  // Skips the header as the player would. The offset and h from the first line still fit, since
  // both records have the same opcode and length.
  zero.read_position = body;
  EXPECT_TRUE(dye_concentration_script_handler(kScriptPlay, &zero, &h, nullptr));
  EXPECT_EQ(dye_maximum, 0.0);
  EXPECT_EQ(rgb(c, 30, 20), 0xFFFFFFu);
  // The one record comes from the playing; the compiled lines went into sessions of their own.
  EXPECT_EQ(recorded_words(kDyeConcentrationOpcode).size(), 1u);

  ScriptSession bad;
  bad.flags = kSessionOpen;
  // A line without its source is refused.
  EXPECT_FALSE(compile_script_string("adjust_dye_concentration maximum 1 minimum 0.5\n", &bad));
}

TEST_F(DyeConcentration, TheRowShowsTheDialogCancelKeepsAndOkApplies) {
  dye_maximum = 0.0;
  testkit::DialogAnswer answer(desktop_, 7);
  // The click is set up before the command runs, because the command does not return until the
  // dialog is closed.
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Dye_Concentration");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(rgb(c, 30, 20), 0x808080u) << "Cancel";
  EXPECT_EQ(dye_maximum, 0.0);
  answer.clicks({1});
  testkit::run_command_row("MenuSurfaceControl|Dye_Concentration");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(rgb(c, 30, 20), 0xFFFFFFu);
  // Two runs but one record: the cancelled one left none.
  EXPECT_EQ(recorded_words(kDyeConcentrationOpcode).size(), 1u);
}

}  // namespace
