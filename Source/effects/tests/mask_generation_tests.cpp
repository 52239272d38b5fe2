// Masks from the image: the value of each source, the selection made from the luminance (a
// layer never lowering its own mask), a new mask channel each time New Mask From runs with no
// channel selected, the sources that need a clone source falling back, the script lines, and
// the dialog through the Auto Select row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>

#include "command_rows.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/mask_generation/mask_generation.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/ChannelEntry.h"
#include "selection/selection_commands.h"

namespace {

// Turns pixel colours into mask values and checks where they land: in the top byte of the canvas
// pixels, which is the selection, or in a mask channel of its own. The fixture's canvas is half
// white and half black, so a luminance mask must read 255 on one side and 0 on the other. Tests
// adjust the shared generate_mask_settings, run the selection, the mask or the menu row, then read
// back pixels, channels, undo records and recorded words. The settings outlive a test, so the
// fixture resets them both before and after it.
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF, kRed = 0x00FF0000;

TEST(GenerateMaskValue, FollowsEachSource) {
  // Colour distance gives ten per level of difference: 0x19 is 25 levels from black and gives 250,
  // while one level more would pass 255 and is capped. Pure red gives 76, about 0.3 of 255. The
  // clone sources take their value from other; the clone mask is its top byte unchanged.
  const struct {
    int16_t source;
    uint32_t pixel, other, colour;
    uint8_t want;
  } kCases[] = {
      {kGenerateLuminance, kWhite, 0, 0, 255},
      {kGenerateLuminance, kRed, 0, 0, 76},
      {kGenerateColourDistance, 0x00102030, 0, 0x00102030, 0},
      {kGenerateColourDistance, 0x0010201A, 0, 0x00102000, 255},  // 26 levels: 260, capped
      {kGenerateColourDistance, 0x00000019, 0, 0, 250},
      {kGenerateCloneDifference, 0x00123456, 0x00123456, 0, 0},
      {kGenerateCloneDifference, kWhite, kBlack, 0, 255},
      {kGenerateCloneMask, 0, 0x7F000000, 0, 0x7F},
      {kGenerateCloneLuminance, 0, kWhite, 0, 255},
  };
  for (const auto& k : kCases) EXPECT_EQ(generate_mask_value(k.source, k.pixel, k.other, k.colour), k.want) << k.source;
}

class GenerateMask : public effectstest::DocumentWindowTest {
 protected:
  GenerateMask() : DocumentWindowTest(30, 30, kBlack) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    generate_mask_settings() = GenerateMaskSettings{};
    // ShortRect runs top, left, bottom, right, while at() takes x before y, so x = 5 is white and
    // x = 25 is black at any height.
    paint(c, ShortRect{0, 0, 30, 15}, kWhite);  // white on the left, black on the right
  }
  void TearDown() override {
    generate_mask_settings() = GenerateMaskSettings{};
    DocumentWindowTest::TearDown();
  }
};

TEST_F(GenerateMask, AutoSelectSelectsByLuminanceAndKeepsTheColours) {
  run_generate_selection(1);
  EXPECT_EQ(at(c, 5, 5), 0xFF000000u | kWhite);
  EXPECT_EQ(at(c, 25, 5), kBlack);
  EXPECT_TRUE(c->selection_active);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kGenerateMaskOpcode);
  // The record holds the source and then the inverted flag. It is counted before the second run
  // below.
  const auto words = recorded_words(kGenerateMaskOpcode);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], (std::vector<int16_t>{kGenerateLuminance, 0}));
  // The second run starts with the selection of the first still in the top bytes. White going from
  // 255 to 0 shows that on the canvas the old value is replaced, not combined with the new one.
  generate_mask_settings().inverted = 1;
  run_generate_selection(1);
  EXPECT_EQ(at(c, 5, 5) >> 24, 0u);
  EXPECT_EQ(at(c, 25, 5) >> 24, 0xFFu) << "inverted black stores 255";
}

TEST_F(GenerateMask, OnALayerTheSelectionNeverFallsBelowTheLayersOwnMask) {
  // The layer covers rows 0 to 9 over the full width, so row 5 lies inside it and row 20 outside.
  // Its black has luminance 0, and its own mask of 0x80 is the higher of the two and stays.
  layer* l = add_layer(0, 0, 10, 30, 0x80000000u);  // black, half covered
  ASSERT_NE(l, nullptr);
  make_layer_current(c, l);
  run_generate_selection(1);
  EXPECT_EQ(at(c, 25, 5) >> 24, 0x80u) << "black would give 0";
  EXPECT_EQ(at(c, 25, 20) >> 24, 0xFFu) << "outside the layer the cleared selection stays";
}

TEST_F(GenerateMask, NewMaskFromMakesANewShownChannelEachTimeNoneIsSelected) {
  const int32_t before = mask_channel_count(c);
  run_generate_mask(1);
  ASSERT_EQ(mask_channel_count(c), before + 1);
  ChannelEntry* made = c->current_channel;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, kChannelEntryCanvasMask);
  ASSERT_NE(made->mask, nullptr);
  EXPECT_TRUE(made->mask->shown);
  // The channel keeps its mask in a plane of its own. Here the value is read from the low byte,
  // not the top byte as on the canvas, and pb_get_mask takes the row before the column.
  IPictureDatabase* db = made->mask->mask_plane.database();
  uint32_t v = 0;
  db->pb_get_mask(5, 5, 1, &v, 0, false);
  EXPECT_EQ(v & 0xFF, 0xFFu);
  db->pb_get_mask(5, 25, 1, &v, 0, false);
  EXPECT_EQ(v & 0xFF, 0u);
  EXPECT_EQ(at(c, 5, 5) & 0xFFFFFF, kWhite) << "the colours stay";
  const auto words = recorded_words(kGenerateMaskOpcode);
  ASSERT_EQ(words.size(), 1u);
  // The first run leaves its new channel current. Without deselecting it, the second run would
  // have a channel selected and would not be the case tested here.
  select_channel(c, nullptr);
  run_generate_mask(1);
  EXPECT_EQ(mask_channel_count(c), before + 2);
}

// The selection that limited New Mask From goes while the mask is made; taking the step back
// brings the selection back with the channel gone, and doing it again drops it again.
TEST_F(GenerateMask, TakingBackNewMaskFromGivesTheSelectionBack) {
  run_generate_selection(1);
  ASSERT_TRUE(c->selection_active);
  const int32_t before = mask_channel_count(c);
  run_generate_mask(1);
  ASSERT_EQ(mask_channel_count(c), before + 1);
  EXPECT_FALSE(c->selection_active);
  // One undo has to take back both effects of the run, the added channel and the dropped
  // selection; if they were separate steps, one of the next two checks would fail.
  undo_last_operation(false);
  EXPECT_EQ(mask_channel_count(c), before);
  EXPECT_TRUE(c->selection_active);
  EXPECT_EQ(at(c, 25, 5) >> 24, 0u) << "the black half, as it was selected";
  redo_last_operation();
  EXPECT_EQ(mask_channel_count(c), before + 1);
  EXPECT_FALSE(c->selection_active);
  // Into the selected channel, the channel's own step brings the selection back in the same way.
  run_generate_selection(1);
  ASSERT_TRUE(c->selection_active);
  // With a channel selected beforehand, the run writes into that channel, so it is the selection
  // and not the channel count that shows the undo worked.
  ChannelEntry* entry = add_canvas_channel(c, nullptr);
  ASSERT_NE(entry, nullptr);
  select_channel(c, entry);
  run_generate_mask(1);
  EXPECT_FALSE(c->selection_active);
  undo_last_operation(false);
  EXPECT_TRUE(c->selection_active);
}

TEST_F(GenerateMask, ASourceThatNeedsTheMissingCloneSourceFallsBackToTheLuminance) {
  // The fixture sets up no clone source. The source is set again on each pass because the call
  // before has already replaced it with the luminance.
  for (int16_t source : {kGenerateCloneDifference, kGenerateCloneMask, kGenerateCloneLuminance}) {
    generate_mask_settings().source = source;
    make_generate_source_available();
    EXPECT_EQ(generate_mask_settings().source, kGenerateLuminance) << source;
  }
  // Colour distance compares with a stored colour and needs no clone source, so the fallback must
  // leave it as it is.
  generate_mask_settings().source = kGenerateColourDistance;
  make_generate_source_available();
  EXPECT_EQ(generate_mask_settings().source, kGenerateColourDistance);
}

// Prints one compiled record back as text. The session is taken by value, so rewinding and reading
// it leaves the caller's position alone. The header must be read first, because the handler gets
// it as an argument and continues from the body.
std::string printed(ScriptSession from) {
  from.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&from, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(generate_mask_script(kScriptPrint, &from, &h, nullptr));
  // The print target points at the local text, so it is cleared before the function returns and
  // the pointer would dangle.
  set_script_print_target(nullptr);
  return text;
}

TEST_F(GenerateMask, TheScriptLinesKeepTheirKeywordAndClampTheSource) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  const struct {
    const char* line;
    const char* printed;
  } kLines[] = {
      {"generate_selection 3 inverted\n", "generate_selection 3 inverted\n"},
      {"generate_mask 9\n", "generate_mask 6\n"},
      {"generate_mask 0 inverted\n", "generate_mask 1 inverted\n"},
  };
  // The same handler prints both keywords. Source 9 comes back as 6 and 0 as 1, while 3 is in
  // range and stays.
  for (const auto& l : kLines) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(l.line, &s)) << l.line;
    EXPECT_EQ(printed(s), l.printed);
  }
  ScriptSession bad;
  bad.flags = kSessionOpen;
  // The source number is required: a line with the flag alone does not compile.
  EXPECT_FALSE(compile_script_string("generate_mask inverted\n", &bad));
}

TEST_F(GenerateMask, TheAutoSelectRowShowsTheDialogAndCancelKeepsTheSettings) {
  // A source other than the default shows that the dialog carries it through to the record
  // unchanged.
  generate_mask_settings().source = kGenerateColourDistance;
  testkit::DialogAnswer answer(desktop_, 5);
  answer.clicks({5, 2});  // invert, then Cancel
  testkit::run_command_row("MenuSelect|Auto_Select");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(generate_mask_settings().inverted, 0);
  EXPECT_TRUE(recorded_words(kGenerateMaskOpcode).empty());
  // Invert is clicked once more from the kept settings. Had Cancel stored the first click, this
  // one would switch the flag back to 0 and the checks below would fail.
  answer.clicks({5, 1});
  testkit::run_command_row("MenuSelect|Auto_Select");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(generate_mask_settings().inverted, 1);
  const auto words = recorded_words(kGenerateMaskOpcode);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], (std::vector<int16_t>{kGenerateColourDistance, 1}));
}

}  // namespace
