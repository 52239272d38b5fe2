// The gradient options: the order and type commands (making the default gradient when there is
// none), the angle as the palette shows it, and the "gradation_options" record in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color/current_colours.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

class GradientOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    current_gradient() = CurrentGradient{};
    fill_with_setting = kFillWithColour;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_gradient() = CurrentGradient{};
    fill_with_setting = kFillWithColour;
  }
  std::string print(std::vector<uint8_t> bytes) {
    ScriptSession in;
    in.bytes = std::move(bytes);
    std::string text;
    ScriptRecordHeader h;
    set_script_print_target(&text);
    while (session_get_bytes(&in, &h, sizeof h, kScriptHeader) == kSessionDelivered)
      if (!gradation_options_handler(kScriptPrint, &in, &h, nullptr)) break;
    set_script_print_target(nullptr);
    return text;
  }
  std::vector<uint8_t> parse(const std::string& line) {
    ScriptSession out;
    ScriptTextCursor cursor = script_cursor(line, &out);
    return gradation_options_handler(kScriptParse, &out, nullptr, &cursor) ? out.bytes : std::vector<uint8_t>{};
  }
  ScriptSession recording_;
};

TEST_F(GradientOptions, TheTypeCommandMakesTheDefaultGradientAndRecordsTheOptions) {
  current_gradient().angle = kFullTurn / 8;  // 45 degrees
  current_gradient().spirality = 0x18000;
  set_gradient_type(kGradientSpiral);
  ASSERT_NE(current_gradient().record, nullptr);
  EXPECT_EQ(current_gradient().record->working_colours, 1);
  EXPECT_EQ(current_gradient().record->type, kGradientSpiral);
  EXPECT_EQ(current_gradient().type, kGradientSpiral);
  EXPECT_EQ(fill_with_setting, kFillWithGradient);
  EXPECT_EQ(gradient_ramp_state().stale, 1);
  set_gradient_order(3);
  EXPECT_EQ(current_gradient().record->order, 3);
  EXPECT_EQ(print(recording_.bytes),
            "gradation_options type 3 order 0 angle   45.00 spirality  1.500\n"
            "gradation_options type 3 order 3 angle   45.00 spirality  1.500\n");
}

TEST_F(GradientOptions, TheAngleShowsAsWholeDegreesBelow360) {
  struct Case {
    int32_t angle;
    int32_t degrees;
  } cases[] = {{0, 0}, {kFullTurn / 4, 90}, {411488, 359} /* 359.96 */, {kFullTurn, 359}, {-1000, 0}};
  for (const Case& k : cases) EXPECT_EQ(shown_gradient_degrees(k.angle), k.degrees) << k.angle;
}

TEST_F(GradientOptions, ALineCompilesToItsRecordAndPlaysIntoTheOptions) {
  const std::vector<uint8_t> bytes = parse(" type 2 order 3 angle 90 spirality 1");
  ASSERT_EQ(bytes.size(), 20u);
  // Type 2, order 3, angle 102944 (pi / 2), spirality 65536, big-endian.
  const std::vector<uint8_t> payload(bytes.begin() + 8, bytes.end());
  EXPECT_EQ(payload, (std::vector<uint8_t>{0, 2, 0, 3, 0, 1, 0x92, 0x20, 0, 1, 0, 0}));
  EXPECT_EQ(print(bytes), "gradation_options type 2 order 3 angle   90.00 spirality  1.000\n");
  const std::vector<uint8_t> negative = parse(" type 0 order 0 angle 0 spirality -0.5");
  ASSERT_EQ(negative.size(), 20u);
  EXPECT_EQ(negative[16], 0xFF);  // -32767
  EXPECT_EQ(negative[18], 0x80);
  EXPECT_EQ(negative[19], 0x01);
  EXPECT_TRUE(parse(" type 2 order 3 angle 90").empty());
  // Played back: the options take type and angle, the record its order, and keeps its type.
  set_gradient_type(kGradientLinear);
  ScriptSession in;
  in.bytes = bytes;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(gradation_options_handler(kScriptPlay, &in, &h, nullptr));
  EXPECT_EQ(current_gradient().type, kGradientCircular);
  EXPECT_EQ(current_gradient().angle, 102944);
  EXPECT_EQ(current_gradient().spirality, 65536);
  EXPECT_EQ(current_gradient().record->order, 3);
  EXPECT_EQ(current_gradient().record->type, kGradientLinear);
}

}  // namespace
