/*
 * Takes the tool commands of session scripts through compiling, printing, playing and recording.
 * Text becomes a byte record, which is compared directly, printed back to text or played so that
 * the current tool changes. The tests share the program's current tool and the remembered member
 * of the selection group, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palettes/bars_list.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tools/brush/stroke_playback_command.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_scripts.h"
#include "tools/toolbox/tool_selection.h"

namespace {

constexpr int kSelectionGroup = 1;  // rectangle, oval and lasso selections

class ToolScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_tool_script_commands());
    palette_setup();  // the bars, as start-up makes them: tools can be selected
  }
  void TearDown() override {
    remembered_sub_tool(kSelectionGroup) = 0;
    select_tool(Vantyr::Brisal::Tools::kBrushTool);
  }
  static ScriptSession compiled(const std::string& text) {
    ScriptSession session;
    EXPECT_TRUE(compile_script_string(text, &session)) << text;
    return session;
  }
  // Works on a copy of the session and rewinds it, so one compiled session can be printed and
  // played repeatedly.
  static std::string printed(ScriptSession session) {
    std::string text;
    session.read_position = 0;
    EXPECT_TRUE(print_session(&session, &text));
    return text;
  }
  static void play(ScriptSession session, int16_t version) {
    PlaybackState state;
    state.script_version = version;
    session.read_position = 0;
    EXPECT_TRUE(play_session(&session, &state));
  }
};

TEST_F(ToolScripts, NewToolRecordsTheIdentifierAndOlderScriptsCountThePerspectiveGridIn) {
  ScriptSession session = compiled("new_tool 8\n");
  // The eighth byte is the length of the whole record, 10, and the tool's identifier follows in
  // the last two bytes, high byte first.
  EXPECT_EQ(session.bytes, (std::vector<uint8_t>{0, 42, 0, 0, 0, 0, 0, 10, 0, 8}));
  EXPECT_EQ(printed(session), "new_tool 8\n");
  EXPECT_EQ(printed(compiled("new_tool 40\n")), "new_tool 34\n");  // clamped, not refused

  struct Case {
    int16_t recorded, version, selected;
  };
  // In a version 6 script 25 plays as 26 while 24 stays 24; from a version 7 script 25 is taken as
  // it stands.
  for (const Case& c : {Case{25, 6, 26}, Case{24, 6, 24}, Case{25, 7, 25}, Case{8, 7, 8}}) {
    play(compiled("new_tool " + std::to_string(c.recorded) + "\n"), c.version);
    EXPECT_EQ(current_tool_id(), c.selected) << c.recorded << " in version " << c.version;
  }
}

TEST_F(ToolScripts, SubToolClampsItsIndexToTheGroupAndPlaysIntoTheCurrentToolsGroup) {
  // The group has three members, so index 9 is cut to 2, the lasso. This happens on compiling,
  // before any playback.
  const ScriptSession session = compiled("sub_tool tool 4 subindex 9\n");
  EXPECT_EQ(printed(session), "sub_tool tool 4 subindex 2\n");
  // Tool 3 has no group: any index stands.
  EXPECT_EQ(printed(compiled("sub_tool tool 3 subindex 9\n")), "sub_tool tool 3 subindex 9\n");

  select_tool(Vantyr::Brisal::Tools::kRectSelectionTool);
  play(session, 7);
  EXPECT_EQ(current_tool_id(), Vantyr::Brisal::Tools::kLassoTool);
  EXPECT_EQ(remembered_sub_tool(kSelectionGroup), 2);

  // Already the lasso: nothing changes and nothing is remembered.
  remembered_sub_tool(kSelectionGroup) = 0;
  // The memory was set to 0 first because the earlier playback left 2 there; a second write would
  // otherwise go unseen.
  play(session, 7);
  EXPECT_EQ(current_tool_id(), Vantyr::Brisal::Tools::kLassoTool);
  EXPECT_EQ(remembered_sub_tool(kSelectionGroup), 0);

  // A tool in no group ignores it.
  select_tool(Vantyr::Brisal::Tools::kMagicWandTool);
  play(session, 7);
  EXPECT_EQ(current_tool_id(), Vantyr::Brisal::Tools::kMagicWandTool);
}

TEST_F(ToolScripts, RecordingWritesOneNewToolRecordPerActualChange) {
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  select_tool(Vantyr::Brisal::Tools::kHandTool);
  select_tool(Vantyr::Brisal::Tools::kHandTool);
  select_tool(Vantyr::Brisal::Tools::kCropTool);
  detach_recording_session(&recording);
  // Three selections leave two records, as choosing the hand tool again is no change.
  EXPECT_EQ(printed(recording), "new_tool 32\nnew_tool 9\n");
}

TEST_F(ToolScripts, StrokePlaybackStoresSixteenSixteenPointsAndPrintsThemInColumns) {
  const ScriptSession session = compiled("stroke_playback x 10 y 20\n");
  // Each coordinate takes four bytes with the whole part in the first two, so 10 is stored as 0,
  // 10, 0, 0. The centred field fills the last two, which makes 18 bytes in all.
  EXPECT_EQ(session.bytes, (std::vector<uint8_t>{0, 71, 0, 0, 0, 0, 0, 18, 0, 10, 0, 0, 0, 20, 0, 0, 0, 0}));
  EXPECT_EQ(printed(session), "stroke_playback x   10.00000 y   20.00000\n");
  // No limit applies; the parser rounds half up, so a negative value comes back as written.
  EXPECT_EQ(printed(compiled("stroke_playback x -3.5 y 80.25 centered\n")),
            "stroke_playback x   -3.50000 y   80.25000 centered\n");
  // Any non-zero centred field reads as centred.
  ScriptSession two = session;
  two.bytes.back() = 2;
  EXPECT_EQ(printed(two), "stroke_playback x   10.00000 y   20.00000 centered\n");

  ScriptSession refused;
  // Without its y value the command is refused as a whole, and no partial record is left in the
  // session.
  EXPECT_FALSE(compile_script_string("stroke_playback x 10\n", &refused));
  EXPECT_TRUE(refused.bytes.empty());
}

}  // namespace
