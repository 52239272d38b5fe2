// Sketch: the row stages, the script command's text and record, the effect on the canvas through
// playback (its undo step, record and top bytes), the dialog through its row, and presets.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "printed_record.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_rows.h"
#include "content/contents_manager.h"
#include "content/papers/paper_grain.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/sketch/sketch.h"
#include "prefs/named_presets.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"

namespace {

// Drives the sketch effect at four levels: single rows of floats, the script handler, whole runs
// on a 40 by 60 canvas, and presets in a resource file. The canvas tests share one global,
// sketch_settings(), which the command reads and which playback, the dialog and a preset write, so
// the fixture saves it, resets it and puts it back. Runs are judged by the pixels, the newest undo
// record and the words recorded in the session. The preset fixture builds on the canvas fixture
// and adds a private settings folder.
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

TEST(SketchRows, TheGrainMovesOnlyDarkerValuesByItsDistanceFromOneHundred) {
  struct Case {
    float value;
    uint8_t grain;
    float amount, expected;
  };
  // A value below 0.9 moves by (grain - 100) / 255 * amount, then is held to 0..1. With grain 151
  // the step is 51 / 255 = 0.2, so 0.5 gives 0.7; with grain 0 it is -0.392157, which gives
  // 0.1078431. The limit itself is left out: 0.9 stays although the step would be over 1.2, while
  // 0.89 with the same grain ends at 1.0, and 0.05 falls to 0.0 instead of going negative.
  const Case kCases[] = {
      {0.5f, 100, 1.0f, 0.5f},       {0.5f, 151, 1.0f, 0.7f},   {0.5f, 0, 1.0f, 0.1078431f},
      {0.95f, 0, 1.0f, 0.95f},       {0.9f, 255, 2.0f, 0.9f},   {0.05f, 0, 2.0f, 0.0f},
      {0.89f, 255, 2.0f, 1.0f},
  };
  for (const Case& k : kCases) {
    float v = k.value;
    // The row is changed in place, so a one-element row is enough and v holds the result.
    add_grain_to_row(&v, &k.grain, 1, k.amount);
    EXPECT_NEAR(v, k.expected, 1e-5f) << k.value << " grain " << int(k.grain) << " amount " << k.amount;
  }
}

TEST(SketchRows, FloatsBecomeGreyPixelsWithAClearTopByte) {
  const float values[4] = {0.0f, 1.0f, 0.5f, 0.2f};
  uint32_t row[4];
  // The conversion works in place: the same 32-bit words hold float bits before the call and
  // pixels after it. Copying the bytes gets the floats there without a cast between pointer types.
  std::memcpy(row, values, sizeof row);
  luminance_to_grey_pixels(row, 4);
  EXPECT_EQ(row[0], 0x000000u);
  EXPECT_EQ(row[1], 0xFFFFFFu);
  EXPECT_EQ(row[2], 0x808080u) << "127.5 rounds up";
  // 0.2 * 255 is 51, which is 0x33 in all three channels.
  EXPECT_EQ(row[3], 0x333333u);
}

// Sends the text through the command's handler and back to text, so one string shows both what was
// parsed and what was kept. Text the handler refuses comes back as "(refused)".
std::string printed(const std::string& text, ScriptRecordHeader* header = nullptr) {
  return effectstest::printed_record(sketch_script_handler, text, header);
}

TEST(SketchScript, TheTextIsClampedIntoItsRecordAndEveryKeywordIsNeeded) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptRecordHeader h{};
  // Three of the five values lie outside their range and are pulled to the nearest limit instead
  // of being refused: sensitivity 9 becomes 4, smoothing 0.5 becomes 1 and threshold_low -1
  // becomes 0.
  EXPECT_EQ(printed("sketch sensitivity 9 smoothing 0.5 grain 1 threshold_high 0.4 threshold_low -1\n", &h),
            "sketch sensitivity  4.00000 smoothing  1.00000 grain  1.00000 threshold_high  0.40000 "
            "threshold_low  0.00000\n");
  EXPECT_EQ(h.opcode, kSketchOpcode);
  EXPECT_EQ(h.length, kSketchRecordLength);
  // Wrong structure, unlike a wrong value, is refused. The three lines lack the word "grain" while
  // keeping its number, lack the last keyword with its value, and carry an extra pair after a
  // complete command.
  for (const std::string& bad : {std::string("sketch sensitivity 1 smoothing 1.2 0 threshold_high 0.4 threshold_low 0.1\n"),
                                std::string("sketch sensitivity 1 smoothing 1.2 grain 0 threshold_high 0.4\n"),
                                std::string("sketch sensitivity 1 smoothing 1.2 grain 0 threshold_high 0.4 "
                                            "threshold_low 0.1 extra 2\n")})
    EXPECT_EQ(printed(bad), "(refused)") << bad;
}

// Fixture with a white canvas 40 rows high and 60 columns wide, and a black square on rows 10 to
// 29 and columns 20 to 39. Rectangles are given as top, left, bottom, right, while at() takes the
// column before the row.
class Sketch : public effectstest::DocumentWindowTest {
 protected:
  Sketch() : DocumentWindowTest(40, 60, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The settings are global to the program, so a test that changes them would alter the next
    // one. The copy is taken before the defaults are put in.
    kept_ = sketch_settings();
    sketch_settings() = SketchSettings{};
    paint(c, ShortRect{10, 20, 30, 40}, kBlack);
  }
  void TearDown() override {
    sketch_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  SketchSettings kept_;
};

TEST_F(Sketch, FlatAreasTurnWhiteAndTheDarkSideOfAnEdgeIsDrawnUnderOneUndoStep) {
  sketch_command(1);
  EXPECT_EQ(at(c, 5, 5), kWhite) << "flat white";
  EXPECT_EQ(at(c, 30, 20), kWhite) << "flat black inside the square";
  // The square's border pixels are darker than the light side next to them.
  const uint32_t edge = at(c, 20, 20);
  // Column 20 is the square's leftmost column. Its two lowest channels must agree, and the next
  // check wants it on the dark half of the scale.
  EXPECT_EQ(edge & 0xFF, edge >> 8 & 0xFF) << "grey";
  EXPECT_LT(edge & 0xFF, 0x80u);
  // Asserted rather than expected, because the next line follows the pointer.
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSketchOpcode);
  const auto records = recorded_words(kSketchOpcode);
  ASSERT_EQ(records.size(), 1u);
  // A single undo has to bring back both the black that was turned white and the white that
  // stayed.
  undo_last_operation(false);
  EXPECT_EQ(at(c, 30, 20), kBlack);
  EXPECT_EQ(at(c, 5, 5), kWhite);
}

TEST_F(Sketch, ACleanUpThresholdOfZeroKeepsFaintMarksThatTheDefaultsErase) {
  // A faint one-pixel mark on white: the edge operator makes it light grey, which the defaults
  // clean away as an isolated mark.
  paint(c, ShortRect{0, 0, 40, 60}, kWhite);
  paint(c, ShortRect{5, 5, 6, 6}, 0x00F8F8F8);
  // 1.0 is the lowest smoothing the script text lets through, so the one-pixel mark is spread as
  // little as possible before the edges are found.
  sketch_settings().smoothing = 1.0f;
  sketch_command(1);
  EXPECT_EQ(at(c, 5, 5), kWhite);
  // Puts the faint mark back, so that the second run starts from the same pixels and differs only
  // in the threshold.
  undo_last_operation(false);
  sketch_settings().threshold_high = 0.0f;
  sketch_command(1);
  EXPECT_LT(at(c, 5, 5) & 0xFF, 0xFFu) << "high 1.0: nothing is cleaned";
}

TEST_F(Sketch, ARecordPlaysBackWithItsSettings) {
  sketch_settings().sensitivity = 3.0f;
  sketch_settings().grain = 0.5f;
  sketch_command(1);
  const uint32_t drawn = at(c, 20, 20);
  // Pixels and settings both go back to their state before the run, so a match after playback can
  // come only from the values held in the record.
  undo_last_operation(false);
  sketch_settings() = SketchSettings{};
  // A copy is read, which leaves the fixture's session and its read position alone. The position
  // has to be 0 because recording has moved past the record.
  ScriptSession played = recording_;
  played.read_position = 0;
  ScriptRecordHeader h;
  // The handler receives the header separately, so it must be read off the session first; the
  // handler then finds the session standing at the record's body.
  ASSERT_EQ(session_get_bytes(&played, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_EQ(h.opcode, kSketchOpcode);
  EXPECT_TRUE(sketch_script_handler(kScriptPlay, &played, &h, nullptr));
  // Playback leaves the recorded values in the global settings as well as using them for the run.
  EXPECT_FLOAT_EQ(sketch_settings().sensitivity, 3.0f);
  EXPECT_FLOAT_EQ(sketch_settings().grain, 0.5f);
  EXPECT_EQ(at(c, 20, 20), drawn);
}

// The grain stays on the canvas: a layer moved by (7, 5) draws what a layer at the corner draws
// with the grain moved by the same amount.
TEST_F(Sketch, TheGrainOnAMovedLayerLinesUpWithThePaper) {
  // The paper is smaller than the 30 by 50 layer in both directions, so it repeats within the
  // drawing, and its unequal sides would show up a swap of the axes.
  constexpr int16_t kPaperWidth = 23, kPaperHeight = 17;
  std::vector<uint8_t> paper(static_cast<size_t>(kPaperWidth) * kPaperHeight);
  // Multiplying the index by a large odd constant scatters the bytes without a random source, so
  // every run of the test sees the same paper.
  for (size_t i = 0; i < paper.size(); ++i) paper[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  // The host holds a pointer to the pixel pointer, so both this variable and the vector must stay
  // alive until the old grain is put back at the end.
  uint8_t* paper_bytes = paper.data();
  const BrushHostGlobals kept_grain = brush_host_globals;
  brush_host_globals.grain_pixels = &paper_bytes;
  brush_host_globals.grain_width = kPaperWidth, brush_host_globals.grain_height = kPaperHeight;
  brush_host_globals.grain_row_bytes = kPaperWidth;
  sketch_settings().grain = 2.0f;
  // Draws the same black rectangle on a fresh layer at the given offset, runs the effect with the
  // given grain origin and returns the layer's colours in the layer's own coordinates, so results
  // from different offsets compare directly.
  const auto sketched = [&](int16_t h, int16_t v, PaperGrainOrigin origin) {
    layer* l = add_layer(h, v, 30, 50, 0x00FFFFFF);
    paint(l, ShortRect{5, 10, 20, 30}, kBlack);
    make_layer_current(c, l);
    installed_grain_origin() = origin;
    sketch_command(1);
    // The origin is reset straight after the run, so it cannot carry over into the next call.
    installed_grain_origin() = PaperGrainOrigin{};
    std::vector<uint32_t> out;
    for (int16_t y = 0; y < 30; ++y)
      for (int16_t x = 0; x < 50; ++x) out.push_back(at(l, x, y) & 0x00FFFFFF);
    return out;
  };
  const std::vector<uint32_t> moved = sketched(7, 5, PaperGrainOrigin{});
  // The origin is the layer's offset negated: a layer at the corner then meets the grain that the
  // moved layer meets at its place on the canvas.
  const std::vector<uint32_t> cornered = sketched(0, 0, PaperGrainOrigin{-5, -7});
  const std::vector<uint32_t> unshifted = sketched(0, 0, PaperGrainOrigin{});
  // Without this check the equality below would also hold if the grain left no trace in the
  // drawing.
  EXPECT_NE(cornered, unshifted) << "the grain shows in the drawing";
  EXPECT_EQ(moved, cornered);
  brush_host_globals.grain_pixels = kept_grain.grain_pixels;
  brush_host_globals.grain_width = kept_grain.grain_width, brush_host_globals.grain_height = kept_grain.grain_height;
  brush_host_globals.grain_row_bytes = kept_grain.grain_row_bytes;
}

TEST_F(Sketch, TheRowShowsTheDialogCancelPutsTheSettingsBackAndOkApplies) {
  testkit::DialogAnswer answer(desktop_, 11);
  // Item 4 moves the sensitivity slider and item 2 cancels. The moved value must be dropped, with
  // neither an undo step nor a record left behind.
  answer.clicks({int16_t{4}, 2});
  testkit::run_command_row("MenuSurfaceControl|Sketch");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_FLOAT_EQ(sketch_settings().sensitivity, 1.0f) << "Cancel";
  EXPECT_TRUE(recorded_words(kSketchOpcode).empty());
  // OK alone applies the effect with the settings as they stand. Smoothing must still be exactly
  // 1.2, not a value read back from the slider's position.
  answer.clicks({int16_t{1}});
  testkit::run_command_row("MenuSurfaceControl|Sketch");
  EXPECT_TRUE(answer.seen());
  EXPECT_FLOAT_EQ(sketch_settings().smoothing, 1.2f) << "an untouched slider keeps the float";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kSketchOpcode);
  EXPECT_EQ(at(c, 30, 20), kWhite);
  EXPECT_EQ(recorded_words(kSketchOpcode).size(), 1u);
  // The same slider click as in the first round, now followed by OK, so sensitivity leaves its
  // default of 1.0.
  answer.clicks({int16_t{4}, 1});
  testkit::run_command_row("MenuSurfaceControl|Sketch");
  EXPECT_TRUE(answer.seen());
  EXPECT_GT(sketch_settings().sensitivity, 1.0f) << "OK keeps the moved slider";
}

class SketchPresets : public Sketch {
 protected:
  void SetUp() override {
    Sketch::SetUp();
    // The variable must be set before the manager is deleted and fetched again, so that the new
    // instance is created with the test's own folder in place and the user's presets are not
    // touched.
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("sketch-presets-") + "/cfg").c_str(), 1);
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    ASSERT_NE(preset_resource_file(), -1);
  }
  void TearDown() override {
    Sketch::TearDown();
    // The manager made for this test is dropped, so a later test does not go on using its folder.
    delete_contents_manager();
  }
};

TEST_F(SketchPresets, AStoredPresetIsListedAndApplied) {
  // Static because the lambda that fills the handle captures nothing and so can reach only an
  // object with static storage.
  static SketchSettings stored;
  stored = SketchSettings{2.5f, 3.0f, 1.5f, 0.7f, 0.2f};
  // The name is a Pascal string: a length byte of 4, then the four letters.
  ASSERT_TRUE(save_named_preset(kSketchPresetType, reinterpret_cast<const unsigned char*>("\x04" "Soft"),
                                preset_resource_file(), sizeof stored,
                                [](TbxHandle h) { std::memcpy(*h, &stored, sizeof stored); }, nullptr, 0));
  fill_sketch_preset_menu(true);
  TbxMenuHandle menu = tbx_find_menu(kSketchPresetMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(tbx_count_menu_items(menu), 1);
  unsigned char name[256] = {};
  // Menu items count from 1. The text comes back as a Pascal string, so name[0] is the length and
  // the letters start at name + 1.
  tbx_get_menu_item_text(menu, 1, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Soft");
  // The menu is taken out of the installed menus before it is freed, so no freed menu stays
  // listed.
  tbx_uninstall_menu(kSketchPresetMenu);
  tbx_free_menu(menu);

  apply_sketch_preset(name);
  // A reference, not a copy, so the check after the second call sees whatever that call did to the
  // settings.
  const SketchSettings& s = sketch_settings();
  EXPECT_FLOAT_EQ(s.sensitivity, 2.5f);
  EXPECT_FLOAT_EQ(s.smoothing, 3.0f);
  EXPECT_FLOAT_EQ(s.grain, 1.5f);
  EXPECT_FLOAT_EQ(s.threshold_high, 0.7f);
  EXPECT_FLOAT_EQ(s.threshold_low, 0.2f);
  apply_sketch_preset(reinterpret_cast<const unsigned char*>("\x04" "None"));
  EXPECT_FLOAT_EQ(s.sensitivity, 2.5f) << "a name no preset has changes nothing";
}

}  // namespace
