// The libraries, gradient and wind in the tool state a recording starts with, and the commands
// that carry them: each record in its place, printed and compiled back to the same bytes, and
// played back into a changed state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "brush_variant_record.h"
#include "brushes/controls/wind_direction.h"
#include "color/current_colours.h"
#include "content/image_portfolio.h"
#include "desktop.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_record.h"
#include "effects/gradients/gradient_records.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"
#include "plugins/plugin_flags.h"
#include "program_alerts.h"
#include "script_lines.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Record {
  int opcode, sub;
  Bytes body;
};

std::vector<Record> records_of(const Bytes& stream) {
  std::vector<Record> out;
  for (size_t at = 0; at + 8 <= stream.size();) {
    const int opcode = stream[at] << 8 | stream[at + 1], sub = stream[at + 2] << 8 | stream[at + 3];
    const size_t length = static_cast<size_t>(stream[at + 6] << 8 | stream[at + 7]);
    if (length < 8 || at + length > stream.size()) break;
    out.push_back({opcode, sub, Bytes(stream.begin() + static_cast<long>(at) + 8, stream.begin() + static_cast<long>(at + length))});
    at += length;
  }
  return out;
}

int index_of(const std::vector<Record>& records, int opcode) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].opcode == opcode) return static_cast<int>(i);
  return -1;
}

Bytes pstring_bytes(const std::string& text) {
  Bytes b{static_cast<uint8_t>(text.size())};
  for (const char c : text) b.push_back(static_cast<uint8_t>(c));
  if (b.size() & 1) b.push_back(0);
  return b;
}

class ToolState : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    ASSERT_TRUE(register_builtin_script_commands());
    kept_variant_ = current_brush_variant;
    kept_colours_ = current_colours();
    std::memcpy(kept_portfolio_, image_portfolio_state().library_name, sizeof kept_portfolio_);
    reset_gradient_state();
    // The handlers play here alone, without the playback start that clears the stop request a
    // failed playback before leaves for its caller to read.
    stop_all_playback = 0;
  }
  void TearDown() override {
    gradient_state().library_name[0] = 0;
    current_brush_variant = kept_variant_;
    current_colours() = kept_colours_;
    std::memcpy(image_portfolio_state().library_name, kept_portfolio_, sizeof kept_portfolio_);
    reset_gradient_state();
    clear_script_tables();
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
  BrushVariantRecord kept_variant_{};
  CurrentColours kept_colours_{};
  unsigned char kept_portfolio_[256] = {};
};

// The portfolio and the gradient come before the tool, the gradient's options after it, and the
// wind last; without a gradient neither gradient record is written.
TEST_F(ToolState, TheLibrariesGradientAndWindTakeTheirPlaces) {
  const char portfolio[] = "\x0cMy Portfolio";
  std::memcpy(image_portfolio_state().library_name, portfolio, sizeof portfolio);
  current_brush_variant.diffuse_direction = 1.5f;
  ScriptSession without;
  session_put_tool_state(&without);
  EXPECT_EQ(index_of(records_of(without.bytes), kGradationOpcode), -1);
  EXPECT_EQ(index_of(records_of(without.bytes), kGradationOptionsOpcode), -1);

  refresh_two_point_gradient();
  ASSERT_NE(current_gradient_record(), nullptr);
  // The open library is the default one, which scripts name by its older name.
  const char library[] = "\x10" "Brisal Gradients";
  std::memcpy(gradient_state().library_name, library, sizeof library);
  ScriptSession s;
  session_put_tool_state(&s);
  const std::vector<Record> r = records_of(s.bytes);
  const int portfolio_at = index_of(r, 102), gradient_at = index_of(r, kGradationOpcode),
            tool_at = index_of(r, 42), options_at = index_of(r, kGradationOptionsOpcode),
            preserve_at = [&] {
              for (size_t i = 0; i < r.size(); ++i)
                if (r[i].opcode == 6 && r[i].sub == 127) return static_cast<int>(i);
              return -1;
            }(),
            wind_at = index_of(r, kWindDirectionOpcode);
  ASSERT_GE(portfolio_at, 0);
  EXPECT_EQ(r[static_cast<size_t>(portfolio_at)].body, pstring_bytes("My Portfolio"));
  ASSERT_GE(gradient_at, 0);
  Bytes names = pstring_bytes("Gradients");
  const Bytes two_point = pstring_bytes("Two-Point");
  names.insert(names.end(), two_point.begin(), two_point.end());
  EXPECT_EQ(r[static_cast<size_t>(gradient_at)].body, names);
  EXPECT_LT(portfolio_at, gradient_at);
  ASSERT_GE(options_at, 0);
  EXPECT_GT(options_at, gradient_at);
  if (tool_at >= 0) { EXPECT_GT(options_at, tool_at); }
  EXPECT_LT(options_at, preserve_at);
  ASSERT_EQ(wind_at, static_cast<int>(r.size()) - 1);
  EXPECT_EQ(r.back().body, (Bytes{0x3F, 0xC0, 0, 0}));  // 1.5 as a big-endian float
}

// The wind record in both forms and played: 12 bytes, printed in radians, clamped to a turn.
TEST_F(ToolState, TheWindDirectionRoundTripsAndPlaysIntoTheBrush) {
  const Bytes bytes = testkit::parse_script_line(wind_direction_handler, " 3.141593\n");
  ASSERT_EQ(bytes, (Bytes{0x01, 0x40, 0, 0, 0, 0, 0, 12, 0x40, 0x49, 0x0F, 0xDC}));
  EXPECT_EQ(testkit::print_script_record(wind_direction_handler, bytes), "wind_direction 3.141593\n");
  current_brush_variant.diffuse_direction = 0.0f;
  ASSERT_TRUE(testkit::play_script_record(wind_direction_handler, bytes));
  EXPECT_FLOAT_EQ(current_brush_variant.diffuse_direction, 3.141593f);
  EXPECT_EQ(wind_direction_degrees(current_brush_variant.diffuse_direction), 180);
  // A whole turn or more is the largest angle, which shows as 359, not 360.
  const Bytes seven = testkit::parse_script_line(wind_direction_handler, " 7\n");
  ASSERT_EQ(seven.size(), 12u);
  ASSERT_TRUE(testkit::play_script_record(wind_direction_handler, seven));
  EXPECT_FLOAT_EQ(current_brush_variant.diffuse_direction, kWindDirectionLargest);
  EXPECT_EQ(wind_direction_degrees(6.28f), 359);
  EXPECT_EQ(wind_direction_degrees(0.0f), 0);
  EXPECT_TRUE(testkit::parse_script_line(wind_direction_handler, " 1.0 more\n").empty());
  EXPECT_TRUE(testkit::parse_script_line(wind_direction_handler, " east\n").empty());
  ScriptSession cut;
  cut.bytes = Bytes{0x01, 0x40, 0, 0, 0, 0, 0, 12, 0x40, 0x49};
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&cut, &h, sizeof h, kScriptHeader), kSessionDelivered);
  current_brush_variant.diffuse_direction = 0.25f;
  EXPECT_FALSE(wind_direction_handler(kScriptPlay, &cut, &h, nullptr));
  EXPECT_FLOAT_EQ(current_brush_variant.diffuse_direction, 0.25f);
}

// The gradient record names the default library by its older script name, both ways.
TEST_F(ToolState, TheGradationRecordRoundTrips) {
  const std::string line = "gradation \"Gradients\" \"Two-Point\"\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(line, &compiled));
  Bytes expected{0, 107, 0, 0, 0, 0, 0, 28};
  for (const char* n : {"Gradients", "Two-Point"}) {
    const Bytes b = pstring_bytes(n);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  ASSERT_EQ(compiled.bytes, expected);
  std::string printed;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, line);
}

// A gradient the library does not hold asks whether to go on without it: going on keeps the
// current gradient, refusing stops the playback.
TEST_F(ToolState, AGradientTheLibraryDoesNotHoldAsksToGoOn) {
  const Bytes missing = testkit::parse_script_line(gradation_handler, " \"Gradients\" \"Sunset\"\n");
  ASSERT_FALSE(missing.empty());
  alerts_.answer({1});
  EXPECT_TRUE(testkit::play_script_record(gradation_handler, missing));
  EXPECT_EQ(current_gradient_record(), nullptr);
  alerts_.answer({2});
  EXPECT_FALSE(testkit::play_script_record(gradation_handler, missing));
  EXPECT_EQ(stop_all_playback, 1);
  stop_all_playback = 0;
}

// The working colours' gradient is in no library: a recording begun while it was current plays
// back without a question, the gradient made again from the colours the script has set, and
// written again to a recording.
TEST_F(ToolState, TheWorkingColoursGradientPlaysBackWithoutAskingForItsLibrary) {
  refresh_two_point_gradient();
  ASSERT_NE(current_gradient_record(), nullptr);
  ScriptSession recorded;
  session_put_tool_state(&recorded);
  const std::vector<Record> r = records_of(recorded.bytes);
  const int at = index_of(r, kGradationOpcode);
  ASSERT_GE(at, 0);
  Bytes record{0, 107, 0, 0, 0, 0, 0, static_cast<uint8_t>(8 + r[static_cast<size_t>(at)].body.size())};
  record.insert(record.end(), r[static_cast<size_t>(at)].body.begin(), r[static_cast<size_t>(at)].body.end());

  reset_gradient_state();
  current_colours().background = 0x102030;
  current_colours().current = 0xA0B0C0;
  ScriptSession again;
  again.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&again);
  alerts_.clear();
  EXPECT_TRUE(testkit::play_script_record(gradation_handler, record));
  detach_recording_session(&again);
  EXPECT_TRUE(alerts_.shown().empty());
  EXPECT_EQ(stop_all_playback, 0);
  GradientRecord* made = current_gradient_record();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->count, kGradientFollowsColours);
  EXPECT_EQ(gradient_colours(made)[0], 0x102030u);
  EXPECT_EQ(gradient_colours(made)[1], 0xA0B0C0u);
  EXPECT_EQ(pstr_bytes(current_gradient_name()), "Two-Point");
  EXPECT_EQ(index_of(records_of(again.bytes), kGradationOpcode), 0);
}

}  // namespace
