// The gradient options: the order and type commands (making the default gradient when there is
// none), the angle as the palette shows it, and the "gradation_options" record in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <memory>

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "bound_control_spy.h"
#include "desktop.h"
#include "input_script.h"
#include "masked_picture_record.h"
#include "palettes/small_pixmap.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "color/current_colours.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "program_alerts.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

class GradientOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_gradient_state();
    fill_with_setting = kFillWithColour;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    reset_gradient_state();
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
  gradient_state().angle = kFullTurn / 8;  // 45 degrees
  gradient_state().spirality = 0x18000;
  set_gradient_type(kGradientSpiral);
  ASSERT_NE(current_gradient_record(), nullptr);
  EXPECT_EQ(current_gradient_record()->count, kGradientFollowsColours);
  EXPECT_EQ(current_gradient_record()->type, kGradientSpiral);
  EXPECT_EQ(gradient_state().type, kGradientSpiral);
  EXPECT_EQ(fill_with_setting, kFillWithGradient);
  EXPECT_EQ(gradient_ramp_state().stale, 1);
  set_gradient_order(3);
  EXPECT_EQ(current_gradient_record()->order, 3);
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
  EXPECT_EQ(gradient_state().type, kGradientCircular);
  EXPECT_EQ(gradient_state().angle, 102944);
  EXPECT_EQ(gradient_state().spirality, 65536);
  EXPECT_EQ(current_gradient_record()->order, 3);
  EXPECT_EQ(current_gradient_record()->type, kGradientLinear);
}

// The palette follows the gradient: the angle in 16.16 degrees, its type and order, and the
// defaults without a gradient.
TEST_F(GradientOptions, ThePaletteShowsTheAngleTypeAndOrderOfTheCurrentGradient) {
  testkit::BoundControlSpy angle(kGradAngleControl), type(kGradTypeControl), order(kGradOrderControl);
  gradient_state().type = kGradientRadial;
  update_gradient_angle_controls();
  EXPECT_EQ(type.values, std::vector<int16_t>{0});  // no gradient: type 0, order 1
  EXPECT_EQ(order.values, std::vector<int16_t>{1});
  set_gradient_order(2);
  gradient_state().angle = kFullTurn / 4;
  type.values.clear();
  order.values.clear();
  update_gradient_angle_controls();
  EXPECT_EQ(type.values, std::vector<int16_t>{kGradientRadial});
  EXPECT_EQ(order.values, std::vector<int16_t>{2});
  ASSERT_FALSE(angle.long_values.empty());
  EXPECT_NEAR(angle.long_values.back(), 90 << 16, 4);
  gradient_state().type = -1;
  update_gradient_angle_controls();
  EXPECT_EQ(type.values.back(), 0);
}

// Choosing the two-point gradient names it and gives it the working colours; a colour table
// current instead is left alone by colour changes.
TEST_F(GradientOptions, TheTwoPointGradientTakesTheWorkingColoursAndAColourTableStays) {
  testkit::ProgramAlerts texts;  // the program's strings
  ASSERT_TRUE(texts.open());
  testkit::BoundControlSpy preview(kGradPreviewControl);
  current_colours().background = 0x112233;
  current_colours().current = 0x445566;
  refresh_two_point_gradient();
  ASSERT_NE(current_gradient_record(), nullptr);
  EXPECT_EQ(current_gradient_record()->count, kGradientFollowsColours);
  EXPECT_EQ(gradient_colours(current_gradient_record())[0], 0x112233u);
  EXPECT_EQ(gradient_colours(current_gradient_record())[1], 0x445566u);
  EXPECT_EQ(gradient_ramp_state().stale, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current_gradient_name() + 1), current_gradient_name()[0]),
            "Two-Point");
  EXPECT_EQ(preview.redraws.size(), 1u);
  current_gradient_record()->kind = kGradientColourTable;  // a gradient of a library
  current_gradient_record()->count = 2;
  gradient_colours(current_gradient_record())[0] = 0x010101;
  current_colours().current = 0x778899;
  refresh_current_colors_gradient();
  EXPECT_EQ(gradient_colours(current_gradient_record())[0], 0x010101u);
  EXPECT_EQ(preview.redraws.size(), 1u);
}

}  // namespace

namespace {

// The angle ring of the control rectangle with a picture of its size: drawn on a band 18 to 27
// pixels from the centre, nothing (mask byte 0xFF) inside and outside it; the knob 8 pixels square.
std::unique_ptr<masked_24_bit_object> ring_at(const ShortRect& control) {
  auto ring = testkit::masked_picture_at(control, ShortRect{0, 0, 8, 8});
  const auto rows = static_cast<int16_t>(control.bottom - control.top), columns = static_cast<int16_t>(control.right - control.left);
  ring->picture = new_small_pixmap(rows, columns);
  uint32_t* p = small_pixmap_pixels(ring->picture);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const double d = std::hypot(x + 0.5 - columns / 2.0, y + 0.5 - rows / 2.0);
      p[y * columns + x] = d >= 18 && d <= 27 ? 0x00C0C0C0u : 0xFFFFFFFFu;
    }
  return ring;
}

// A window whose port is current holds the ring at (20, 20)-(76, 76), its centre at (48, 48).
class GradientRing : public GradientOptions {
 protected:
  void SetUp() override {
    GradientOptions::SetUp();
    const ShortRect frame{200, 300, 400, 500};
    window_ = tbx_new_window(&frame, nullptr, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
    ring_ = ring_at(ShortRect{20, 20, 76, 76});
  }
  void TearDown() override {
    tbx_set_current_port(nullptr);
    tbx_dispose_window(window_);
    GradientOptions::TearDown();
  }
  // The user presses on the right of the ring and drags a quarter turn up to its top; the press
  // as the palette hands it to the ring, in the window's coordinates.
  TbxEventRecord drag_a_quarter_turn_up() {
    ShortRect content{};
    tbx_window_screen_rect(window_, kTbxContentRect, &content);
    const POINT right{content.left + 72, content.top + 48}, top{content.left + 48, content.top + 24};
    desktop_.input().after(plat::test::ms(5)).move_to(right).press(plat::test::Button::Left)
        .drag_by(POINT{top.x - right.x, top.y - right.y}, 4, plat::test::ms(10)).after(plat::test::ms(30))
        .release(plat::test::Button::Left);
    TbxEventRecord down{};
    EXPECT_TRUE(tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr));
    tbx_screen_to_port_point(&down.where);
    return down;
  }
  plat::test::Desktop desktop_;
  TbxWindowRecord* window_ = nullptr;
  std::unique_ptr<masked_24_bit_object> ring_;
};

}  // namespace

// The knob rides 6 pixels inside the ring's square, 0 to the right and counter-clockwise; while a
// spiral is turned it follows the turn, not the angle.
TEST_F(GradientOptions, TheRingsKnobStandsAtTheAngle) {
  auto ring = ring_at(ShortRect{100, 200, 156, 256});  // centre (228, 128), knob run 22 pixels
  struct Case {
    int32_t angle;
    int16_t left, top;
  } cases[] = {{0, 227 + 22 - 4, 127 - 4}, {kFullTurn / 4, 227 - 4, 127 - 22 - 4}, {kFullTurn / 2, 227 - 22 - 4, 127 - 4},
               {3 * (kFullTurn / 4), 227 - 4, 127 + 22 - 4}};
  for (const Case& c : cases) {
    gradient_state().angle = c.angle;
    gradient_angle_dial_place(ring.get());
    EXPECT_NEAR(ring->aux_rect.left, c.left, 1) << c.angle;
    EXPECT_NEAR(ring->aux_rect.top, c.top, 1) << c.angle;
    EXPECT_EQ(ring->aux_rect.right - ring->aux_rect.left, 8);
    EXPECT_EQ(ring->aux_rect.bottom - ring->aux_rect.top, 8);
  }
  gradient_state().angle = 0;
  gradient_dial_state().spiral_drag = 1;
  gradient_dial_state().drag_angle = kFullTurn / 4;
  gradient_angle_dial_place(ring.get());
  gradient_dial_state().spiral_drag = 0;
  EXPECT_NEAR(ring->aux_rect.top, 127 - 22 - 4, 1);
}

// Dragged round the ring the angle follows the pointer and the palette shows it as it turns;
// afterwards the gradient fills and the change is recorded. A press off the drawn band is not the
// ring's.
TEST_F(GradientRing, DraggingTheRingTurnsTheAngleAndRecordsIt) {
  testkit::BoundControlSpy angle(kGradAngleControl);
  set_gradient_type(kGradientLinear);
  recording_.bytes.clear();

  TbxEventRecord press{};
  press.what = kTbxMouseDown;
  press.where = ShortPoint{48, 48};  // the middle, inside the band
  EXPECT_FALSE(gradient_angle_dial_track(ring_.get(), &press));
  press.where = ShortPoint{21, 21};  // the corner, outside it
  EXPECT_FALSE(gradient_angle_dial_track(ring_.get(), &press));

  TbxEventRecord down = drag_a_quarter_turn_up();
  fill_with_setting = kFillWithColour;
  ASSERT_TRUE(gradient_angle_dial_track(ring_.get(), &down));
  EXPECT_EQ(shown_gradient_degrees(gradient_state().angle), 90);
  EXPECT_EQ(current_gradient_record()->angle, gradient_state().angle);
  ASSERT_GE(angle.long_values.size(), 2u);  // shown along the way
  EXPECT_NEAR(angle.long_values.back(), 90 << 16, 1 << 16);
  EXPECT_EQ(fill_with_setting, kFillWithGradient);
  EXPECT_EQ(print(recording_.bytes), "gradation_options type 0 order 0 angle   90.00 spirality  1.000\n");
}

// With the command key on a spiral, a quarter turn counter-clockwise adds a quarter to the
// spirality and leaves the angle; "Grad Angle" shows the spirality only while it turns.
TEST_F(GradientRing, TurningTheRingOfASpiralWithTheCommandKeyChangesItsSpirality) {
  set_gradient_type(kGradientSpiral);
  gradient_state().angle = 0;
  gradient_state().spirality = 0x10000;
  testkit::BoundControlSpy angle(kGradAngleControl);
  TbxEventRecord down = drag_a_quarter_turn_up();
  down.modifiers = 0x100;
  ASSERT_TRUE(gradient_angle_dial_track(ring_.get(), &down));
  EXPECT_EQ(gradient_state().angle, 0);
  EXPECT_NEAR(gradient_state().spirality, 0x14000, 0x800);
  EXPECT_EQ(current_gradient_record()->spirality, gradient_state().spirality);
  EXPECT_EQ(gradient_dial_state().spiral_drag, 0);
  ASSERT_GE(angle.long_values.size(), 2u);
  EXPECT_GT(*std::max_element(angle.long_values.begin(), angle.long_values.end()), 0x10000);  // the spirality
  EXPECT_EQ(angle.long_values.back(), 0);  // back to the angle when the button came up
}
