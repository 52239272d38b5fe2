// The gradient record in both byte orders, the ramp of each kind and order, control-point
// evaluation, the luminance mapping of Express in Image and the text form of a gradient body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/files/resource_flipper.h"
#include "color/current_colours.h"
#include "content/gradients/gradient_library.h"
#include "document/compositing/selection_blends.h"
#include "effects/current_gradient.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/express_in_image.h"
#include "effects/gradients/gradient_editor.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/gradients/gradient_records.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"

namespace {

TbxHandle colour_table(std::vector<uint32_t> colours, int16_t order = 0) {
  const auto n = static_cast<int32_t>(colours.size());
  TbxHandle h = tbx_alloc_handle_clear(colour_table_gradient_bytes(n));
  GradientRecord* g = gradient_of(h);
  g->kind = kGradientColourTable;
  g->count = static_cast<int16_t>(n);
  g->order = order;
  for (int32_t i = 0; i < n; ++i) gradient_colours(g)[i] = colours[static_cast<size_t>(i)];
  return h;
}

// Two control points, black to white, with the slopes given; straight or not.
TbxHandle two_points(int32_t slope_start, int32_t slope_end, uint16_t segment_flags, int16_t blend = kBlendRgb) {
  TbxHandle h = tbx_alloc_handle_clear(control_point_gradient_bytes(2));
  GradientRecord* g = gradient_of(h);
  g->kind = kGradientControlPoints;
  g->count = 2;
  gradient_points(g)[0] = GradientPoint{0, 0, 0, 0x000000, slope_start};
  gradient_points(g)[1] = GradientPoint{0, 0, 0x10000, 0xFFFFFF, slope_end};
  gradient_segments(g)[0] = GradientSegment{segment_flags, blend, 0x8000};
  return h;
}

class Gradients : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_gradient_state();
    current_colours().background = 0x0000FF;
    current_colours().current = 0xFF0000;
  }
  void TearDown() override {
    reset_gradient_state();
    reset_current_colours();
  }
  static const uint32_t* ramp_of(TbxHandle record) {
    replace_current_gradient(record);
    build_gradient_ramp();
    return gradient_ramp();
  }
};

TEST_F(Gradients, AControlPointRecordGoesToFileOrderAndBackUnchanged) {
  TbxHandle h = two_points(0x8000, 0x20000, 0);
  const int32_t size = tbx_get_handle_size(h);
  std::vector<uint8_t> memory(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + size);
  std::vector<uint8_t> file = memory;
  const int16_t kwra = flipper_type_index(kGradientResourceType);
  flip_resource_by_kind(0, kwra, size, file.data());
  EXPECT_EQ(file[1], 3);  // the kind, big-endian
  EXPECT_EQ(file[0], 0);
  // The second point's position (offset 32 + 16 + 4) reads 0x00010000 big-endian.
  EXPECT_EQ((std::vector<uint8_t>(file.begin() + 52, file.begin() + 56)), (std::vector<uint8_t>{0, 1, 0, 0}));
  // The segment's blend (offset 32 + 32 + 2).
  EXPECT_EQ(file[67], kBlendRgb);
  // Read back: the kind reads 3 only once swapped, and the record is still taken as points.
  flip_resource_by_kind(1, kwra, size, file.data());
  EXPECT_EQ(file, memory);
  tbx_free_handle(h);
}

TEST_F(Gradients, AColourTableSwapsEveryColour) {
  TbxHandle h = colour_table({0x11223344, 0x55667788});
  std::vector<uint8_t> file(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + 40);
  flip_resource_by_kind(0, flipper_type_index(kGradientResourceType), 40, file.data());
  EXPECT_EQ((std::vector<uint8_t>(file.begin() + 32, file.end())),
            (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
  tbx_free_handle(h);
}

TEST_F(Gradients, TheRampOfEachKindAndOrder) {
  // One colour is that colour everywhere; two blend half way at the middle.
  const uint32_t* ramp = ramp_of(colour_table({0x123456}));
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp[0], 0x123456u);
  EXPECT_EQ(ramp[4096], 0x123456u);
  EXPECT_EQ(ramp[8191], 0x123456u);
  ramp = ramp_of(colour_table({0xFF000000, 0x00FFFFFF}));
  EXPECT_EQ(ramp[0], 0u);  // the top byte is not a colour
  EXPECT_EQ(ramp[2048], blend_rgb(0, 0xFFFFFF, 0x8000));
  EXPECT_EQ(ramp[4096], 0xFFFFFFu);
  // A two-point record takes the working colours, whatever it holds.
  TbxHandle two = new_two_point_gradient(0x010101, 0x020202);
  ramp = ramp_of(two);
  EXPECT_EQ(ramp[0], 0x0000FFu);
  EXPECT_EQ(ramp[5000], 0xFF0000u);
  // Order 1 (to the end and back) and order 3 (reversed).
  current_gradient_record()->order = 1;
  mark_gradient_ramp_stale();
  build_gradient_ramp();
  EXPECT_EQ(ramp[2048], 0xFF0000u);
  EXPECT_EQ(ramp[4096], 0x0000FFu);
  current_gradient_record()->order = 3;
  mark_gradient_ramp_stale();
  build_gradient_ramp();
  EXPECT_EQ(ramp[0], blend_rgb(0x0000FF, 0xFF0000, 65535));
  EXPECT_EQ(ramp[4096], 0x0000FFu);
  EXPECT_EQ(ramp[8191], 0x0000FFu);
}

TEST_F(Gradients, ChangingOnlyTheAngleOfATwoPointGradientDoesNotRebuildTheRamp) {
  ramp_of(new_two_point_gradient(0, 0));
  gradient_ramp_state().built = 0;
  set_current_gradient_angle(kFullTurn / 8);
  build_gradient_ramp();
  EXPECT_EQ(gradient_ramp_state().built, 0);
  current_colours().current = 0x00FF00;
  build_gradient_ramp();
  EXPECT_EQ(gradient_ramp_state().built, 1);
}

TEST_F(Gradients, SlopesBendTheTransitionBetweenTwoPoints) {
  const auto grey_at = [](int32_t position) { return static_cast<int>(gradient_points_color_at(position) & 0xFF); };
  // Slopes of 1.0 at both ends: an even transition.
  ramp_of(two_points(0x10000, 0x10000, 0));
  EXPECT_NEAR(grey_at(0x4000), 64, 1);
  // Slopes of 0: ease in and out, 3g^2 - 2g^3 = 0.15625 at a quarter.
  ramp_of(two_points(0, 0, 0));
  EXPECT_NEAR(grey_at(0x4000), 40, 1);
  // A straight segment ignores the slopes.
  ramp_of(two_points(0, 0, kSegmentStraight));
  EXPECT_NEAR(grey_at(0x4000), 64, 1);
  // An unknown blend gives black inside the segment.
  ramp_of(two_points(0x10000, 0x10000, 0, 7));
  EXPECT_EQ(gradient_points_color_at(0x8000), 0u);
  EXPECT_EQ(gradient_points_color_at(0x10000), 0xFFFFFFu);
  // Reversed, the first entry is the colour just below the end.
  const uint32_t* ramp = ramp_of(two_points(0x10000, 0x10000, 0));
  current_gradient_record()->order = 3;
  mark_gradient_ramp_stale();
  build_gradient_ramp();
  EXPECT_EQ(ramp[0], gradient_points_color_at(0xFFFF));
}

TEST_F(Gradients, HueBlendsGoRoundTheHueCircleEitherWay) {
  // From red to blue forward passes green; backward it passes magenta.
  TbxHandle forward = two_points(0x10000, 0x10000, kSegmentStraight, kBlendHueForward);
  GradientRecord* g = gradient_of(forward);
  gradient_points(g)[0].colour = 0xFF0000;
  gradient_points(g)[1].colour = 0x0000FF;
  ramp_of(forward);
  const uint32_t middle_forward = gradient_points_color_at(0x8000);
  gradient_segments(current_gradient_record())[0].blend = kBlendHueBackward;
  load_gradient_edit_points();
  const uint32_t middle_backward = gradient_points_color_at(0x8000);
  EXPECT_NE(middle_forward, middle_backward);
  // One of the two ways is the green side, the other the magenta side.
  const auto green = [](uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
  EXPECT_NE(green(middle_forward) > 128, green(middle_backward) > 128);
}

TEST_F(Gradients, ExpressInImageMapsLuminanceToTheRamp) {
  struct Case {
    uint32_t pixel;
    double bias;
    int32_t index;
  } cases[] = {
      {0x000000, 0.0, 0},    {0xFFFFFF, 0.0, 4096}, {0x808080, 0.0, 2056},
      {0xFFFFFF, 1.0, 0},    {0x000000, 1.0, 0},    {0x000000, 0.5, 2048},
      {0xFF7F7F7F, 0.0, 2039},  // the top byte plays no part
  };
  for (const Case& k : cases)
    EXPECT_EQ(express_ramp_index(k.pixel, static_cast<int32_t>(k.bias * 65536.0 + 0.5)), k.index) << std::hex << k.pixel;
}

// Opened in the editor, a two-point gradient becomes its two points with a straight RGB segment,
// and a colour table one point per colour, evenly spaced.
TEST_F(Gradients, TheEditorTurnsTheGradientIntoControlPoints) {
  ASSERT_TRUE(ensure_gradient_edit_arrays());
  replace_current_gradient(new_two_point_gradient(0, 0));
  begin_gradient_edit();
  const GradientEditCopy& w = gradient_edit_copy();
  ASSERT_EQ(w.count, 2);
  EXPECT_EQ(w.points[0].colour, 0x0000FFu);  // the background colour at 0
  EXPECT_EQ(w.points[1].position, 0x10000);
  EXPECT_EQ(w.points[1].colour, 0xFF0000u);
  EXPECT_EQ(w.segments[0].flags, kSegmentStraight);
  EXPECT_EQ(w.segments[0].blend, kBlendRgb);
  replace_current_gradient(colour_table({0x111111, 0x222222, 0x333333}));
  begin_gradient_edit();
  ASSERT_EQ(w.count, 3);
  EXPECT_EQ(w.points[1].position, 0x8000);
  EXPECT_EQ(w.points[2].colour, 0x333333u);
  // Stored, the current gradient is made of those points.
  store_gradient_edit_points();
  EXPECT_EQ(current_gradient_record()->kind, kGradientControlPoints);
  EXPECT_EQ(current_gradient_record()->count, 3);
  // The strip's columns and positions: 184 columns from the first point to the last.
  EXPECT_EQ(gradient_strip_position(gradient_strip_column(0x10000)), 0x10000);
  EXPECT_EQ(gradient_strip_column(0x10000) - gradient_strip_column(0), 184);
}

// With no gradient the editor opens on the working colours, not on the points that the last
// gradient it edited left behind.
TEST_F(Gradients, TheEditorOpensWithoutAGradientOnTheWorkingColours) {
  ASSERT_TRUE(ensure_gradient_edit_arrays());
  replace_current_gradient(colour_table({0x111111, 0x222222, 0x333333, 0x444444}));
  begin_gradient_edit();
  const GradientEditCopy& w = gradient_edit_copy();
  ASSERT_EQ(w.count, 4);
  replace_current_gradient(nullptr);
  begin_gradient_edit();
  ASSERT_EQ(w.count, 2);
  EXPECT_EQ(w.points[0].position, 0);
  EXPECT_EQ(w.points[0].colour, 0x0000FFu);  // the background colour
  EXPECT_EQ(w.points[1].position, 0x10000);
  EXPECT_EQ(w.points[1].colour, 0xFF0000u);  // the current colour
  EXPECT_EQ(w.segments[0].flags, kSegmentStraight);
  EXPECT_EQ(w.segments[0].blend, kBlendRgb);
}

// A captured edge holds more colours than the editor has points: it opens on evenly spaced ones
// of its own, from its first colour to its last, not on the working colours.
TEST_F(Gradients, TheEditorTakesALongColourTableAtEvenlySpacedColours) {
  ASSERT_TRUE(ensure_gradient_edit_arrays());
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < 100; ++i) colours.push_back(0x00010000u * (i + 100) | i);
  replace_current_gradient(colour_table(colours));
  begin_gradient_edit();
  const GradientEditCopy& w = gradient_edit_copy();
  ASSERT_EQ(w.count, kMostGradientPoints);
  EXPECT_EQ(w.points[0].position, 0);
  EXPECT_EQ(w.points[0].colour, colours.front());
  EXPECT_EQ(w.points[23].position, 0x10000);
  EXPECT_EQ(w.points[23].colour, colours.back());
  // Point 1 stands at 1/23 of the way, the table's colour 99/23 = 4.3 along.
  EXPECT_EQ(w.points[1].colour, colours[4]);
  for (int16_t i = 1; i < w.count; ++i) EXPECT_GT(w.points[i].position, w.points[i - 1].position);
}

// The body's text: the head line, then 64 bytes a line in upper-case hex; compiled and printed
// again it is the same text.
TEST_F(Gradients, AGradientBodyRoundTripsThroughItsText) {
  ASSERT_TRUE(register_builtin_script_commands());
  std::string body_text = "gradation_body \"Gradients\" \"Odd\" size 66\n  hex_data  ";
  for (int i = 0; i < 64; ++i) body_text += "AB";
  body_text += "\n  hex_data  CDEF\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(body_text, &compiled));
  // The record: its header (opcode 166, length 10 + 14 + 66: the names' length, "Gradients"
  // padded to 10 bytes and "Odd" to 4, the 66 bytes), the names, the body.
  const std::vector<uint8_t> head{0, 166, 0, 0, 0, 0, 0, 90, 0, 14};
  const auto at = std::search(compiled.bytes.begin(), compiled.bytes.end(), head.begin(), head.end());
  ASSERT_NE(at, compiled.bytes.end());
  ASSERT_GE(compiled.bytes.end() - at, 90);
  EXPECT_EQ(*(at + 88), 0xCD);
  EXPECT_EQ(*(at + 89), 0xEF);
  EXPECT_EQ(*(at + 24), 0xAB);
  std::string printed;
  compiled.read_position = 0;
  ASSERT_TRUE(print_session(&compiled, &printed));
  EXPECT_EQ(printed, body_text);
  // An empty body has its head line only.
  ScriptSession empty;
  ASSERT_TRUE(compile_script_string("gradation_body \"Gradients\" \"None\" size 0\n", &empty));
  printed.clear();
  empty.read_position = 0;
  ASSERT_TRUE(print_session(&empty, &printed));
  EXPECT_EQ(printed, "gradation_body \"Gradients\" \"None\" size 0\n");
  // An odd body gets one zero byte: the record stays even and reads back one byte longer.
  std::string odd_text = "gradation_body \"Gradients\" \"Odd\" size 65\n  hex_data  ";
  for (int i = 0; i < 64; ++i) odd_text += "AB";
  odd_text += "\n  hex_data  CD\n";
  ScriptSession odd;
  ASSERT_TRUE(compile_script_string(odd_text, &odd));
  EXPECT_EQ(odd.bytes.size() % 2, 0u);
  printed.clear();
  odd.read_position = 0;
  ASSERT_TRUE(print_session(&odd, &printed));
  EXPECT_NE(printed.find("size 66\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("hex_data  CD00\n"), std::string::npos) << printed;
  // A malformed pair fails the line.
  ScriptSession bad;
  EXPECT_FALSE(compile_script_string("gradation_body \"Gradients\" \"Odd\" size 1\n  hex_data  G1\n", &bad));
}

}  // namespace
