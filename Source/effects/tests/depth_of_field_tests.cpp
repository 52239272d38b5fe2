// Depth of field: the kernel radii and the memory estimate, the variable blur by each amount
// source on the canvas and on a layer's coverage, undo and the record, the script command and
// the dialog driven through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"

#include <string>
#include <vector>

#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/ChannelEntry.h"
#include "document/layers/layer_creation.h"
#include "document/tree/MaskChannel.h"
#include "effects/focus/focus_target.h"

namespace {

// Pixel words hold red, green and blue below a separate top byte. Both constants leave that byte
// 0, which on a layer means opaque, so checks that care only about colour mask it off first.
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;
// One pixel of radius in 16.16 fixed point, the form the kernel functions take.
constexpr int32_t kOne = 0x10000;

TEST(DepthOfFieldRadii, RunFromTheMinimumToJustShortOfTheMaximum) {
  EXPECT_EQ(depth_kernel_radius(kOne, 20 * kOne, 0), kOne);
  // The amount is divided by 256, not 255, so the top amount stops short of the maximum: 1 + 19 *
  // 255 / 256 is about 19.93 pixels. The product 19 * 65536 * 255 is 317,521,920 and still fits a
  // signed 32-bit integer.
  EXPECT_EQ(depth_kernel_radius(kOne, 20 * kOne, 255), kOne + ((19 * kOne * 255 + 128) >> 8));
  EXPECT_LT(depth_kernel_radius(kOne, 20 * kOne, 255), 20 * kOne);
  // The same radius for every amount when both ends meet; a minimum above the maximum falls.
  EXPECT_EQ(depth_kernel_radius(5 * kOne, 5 * kOne, 200), 5 * kOne);
  // The span from minimum to maximum may be negative, so here the radius shrinks as the amount
  // grows.
  EXPECT_GT(depth_kernel_radius(8 * kOne, 2 * kOne, 0), depth_kernel_radius(8 * kOne, 2 * kOne, 255));
  // Every kernel of radius 1 is 3 by 3: 256 tables of 36 bytes, the largest 9 values, 9 bytes a column.
  EXPECT_EQ(depth_of_field_memory(kOne, kOne, 100), 9u * 100 + 4 * 9 + 256 * 36);
}

// Gives each test a black 40 by 40 canvas. The effect's parameters are one shared object outside
// the fixture, so they are reset both before and after a test; otherwise radii or a source set
// here would leak into the next one.
class DepthOfField : public effectstest::DocumentWindowTest {
 protected:
  DepthOfField() : DocumentWindowTest(40, 40, kBlack) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    depth_of_field_params() = DepthOfFieldParams{};
  }
  void TearDown() override {
    depth_of_field_params() = DepthOfFieldParams{};
    DocumentWindowTest::TearDown();
  }
  // Fills the fixed-point radii together with the doubles, because tests hand these parameters
  // straight to the renderer with no dialog or script step in between. Changing one form alone
  // would leave the two out of step.
  void set_radii(double minimum, double maximum, int16_t source) {
    DepthOfFieldParams& p = depth_of_field_params();
    p.minimum = minimum;
    p.maximum = maximum;
    p.using_source = source;
    p.minimum_fixed = depth_fixed(minimum);
    p.maximum_fixed = depth_fixed(maximum);
  }
  // Writes the whole pixels, top byte included.
  static void put(picture* p, ShortRect r, uint32_t value) {
    // pb_put takes the row before the column, while the at() helper takes the column first.
    // ShortRect lists top, left, bottom, right, with bottom and right excluded.
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x) p->plane_database(plane_colour)->pb_put(y, x, 1, &value);
  }
  // Calls the renderer itself instead of run_depth_of_field, so a test sees the blur and its
  // return value without going through the command.
  static bool render(picture* p) {
    const ShortRect whole{0, 0, p->height, p->width};
    return render_depth_of_field(p, whole, whole, false, false);
  }
  // Copies the colour plane row by row into one array, row y starting at y * width, so that two
  // snapshots can be compared with a single ==. Top bytes are part of the comparison.
  static std::vector<uint32_t> pixels_of(picture* p) {
    std::vector<uint32_t> all(static_cast<size_t>(p->width) * static_cast<size_t>(p->height));
    for (int16_t y = 0; y < p->height; ++y)
      p->plane_database(plane_colour)->pb_get(y, 0, p->width, all.data() + static_cast<size_t>(y) * p->width);
    return all;
  }
};

// With radii 1 and 4 a pixel at amount 255 gets 1 + 3 * 255 / 256, about 3.99 pixels. The black
// pixels 2 columns and 3 rows from the white one are therefore within reach, and the one 6 columns
// away is not.
TEST_F(DepthOfField, TheImageLuminanceBlursDarkPixelsMostAndLeavesTheBrightOneSharp) {
  put(c, ShortRect{20, 20, 21, 21}, 0xFF000000u | kWhite);
  // This pixel is black like its surroundings but has a top byte unlike the white pixel's 0xFF, so
  // a blur that averaged or copied top bytes would show up in the last check.
  put(c, ShortRect{20, 22, 21, 23}, 0x80000000u);
  set_radii(1.0, 4.0, kDepthImageLuminance);
  ASSERT_TRUE(render(c));
  // The white pixel takes the smallest kernel, whose outer weights are 0: it stays as it was.
  EXPECT_EQ(at(c, 20, 20), 0xFF000000u | kWhite);
  // The black pixels around it take the largest kernel and gather some of its light.
  EXPECT_GT(at(c, 22, 20) & 0xFF, 0u);
  EXPECT_GT(at(c, 20, 23) & 0xFF, 0u);
  EXPECT_EQ(at(c, 26, 20) & 0xFF, 0u) << "beyond the largest radius";
  EXPECT_EQ(at(c, 22, 20) >> 24, 0x80u) << "each pixel keeps its own top byte";
}

// The maximum of 10 is there to be ignored: if it had any influence, light would travel well past
// the minimum radius.
TEST_F(DepthOfField, AUniformAmountBlursEverythingByTheMinimumOnly) {
  paint(c, ShortRect{20, 20, 21, 21}, kWhite);
  set_radii(1.0, 10.0, kDepthUniform);
  ASSERT_TRUE(render(c));
  EXPECT_EQ(at(c, 20, 20), kWhite);
  EXPECT_EQ(at(c, 21, 20), kBlack);
  // Radius 1 is expected to change nothing, so the second render can start from the first one's
  // result without repainting.
  set_radii(2.0, 10.0, kDepthUniform);
  ASSERT_TRUE(render(c));
  EXPECT_LT(at(c, 20, 20) & 0xFF, 0xFFu);
  EXPECT_GT(at(c, 21, 20) & 0xFF, 0u);
  // Four columns from the white pixel, twice the radius of 2.
  EXPECT_EQ(at(c, 24, 20), kBlack) << "no further than the minimum radius";
}

TEST_F(DepthOfField, OnALayerTheColourIsWeighedByItsCoverageAndEmptyBlocksStayEmpty) {
  // A new empty layer, as the New Layer command makes it: it shows its transparency.
  layer* l = create_layer_at_rect(c, 0, 0, 30, 30, false, false, kEmptyLayerPixel, true, false, false);
  ASSERT_NE(l, nullptr);
  // Subtracting the origin turns a canvas position into the layer's own, so the numbers below can
  // be read as canvas positions: the red square covers columns and rows 10 to 13.
  const int16_t dh = l->origin_h, dv = l->origin_v;  // canvas to layer coordinates
  const ShortRect red{static_cast<int16_t>(10 - dv), static_cast<int16_t>(10 - dh), static_cast<int16_t>(14 - dv),
                      static_cast<int16_t>(14 - dh)};
  put(l, red, 0x00FF0000u);  // opaque red
  const std::vector<uint32_t> canvas_before = pixels_of(c);
  // Equal radii make the kernel the same for every amount, so only the weighing by coverage is
  // under test.
  set_radii(3.0, 3.0, kDepthUniform);
  ASSERT_TRUE(render(l));
  // Column 14, row 12 on the canvas: the first empty column right of the red. It must take on pure
  // red with partial coverage; averaging in the colour of empty pixels would darken it.
  const uint32_t edge = at(l, static_cast<int16_t>(14 - dh), static_cast<int16_t>(12 - dv));
  EXPECT_EQ(edge & 0x00FFFFFFu, 0x00FF0000u) << "no black from the empty pixels";
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_LT(edge >> 24, 0xFFu);
  EXPECT_EQ(at(l, static_cast<int16_t>(25 - dh), static_cast<int16_t>(25 - dv)), kEmptyLayerPixel)
      << "far away: still empty";
  EXPECT_EQ(pixels_of(c), canvas_before) << "the canvas under the layer is left alone";
}

// The mask and the picture each get one bright pixel at the same place, so a blur sent to the
// wrong target would show in the picture beside it.
TEST_F(DepthOfField, WithAMaskChannelSelectedTheMaskIsBlurredAndThePictureLeftAlone) {
  ChannelEntry* entry = add_canvas_channel(c, nullptr);
  ASSERT_NE(entry, nullptr);
  select_channel(c, entry);
  IPictureDatabase* mask = entry->mask->mask_plane.database();
  const uint32_t full = 0xFF;
  mask->pb_put_mask(20, 20, 1, &full, 0, false);
  paint(c, ShortRect{20, 20, 21, 21}, kWhite);
  set_radii(3.0, 3.0, kDepthUniform);
  run_depth_of_field(1);
  uint32_t v = 0;
  mask->pb_get_mask(20, 21, 1, &v, 0, false);
  EXPECT_GT(v & 0xFF, 0u) << "the mask value spreads";
  mask->pb_get_mask(20, 20, 1, &v, 0, false);
  EXPECT_LT(v & 0xFF, 0xFFu);
  EXPECT_EQ(at(c, 21, 20), kBlack) << "the picture's colour stays";
  // The undo step has to cover the mask plane too, not just the picture's colour: the neighbour
  // must return to 0.
  ASSERT_NE(newest_undo_record(c), nullptr);
  undo_last_operation(false);
  mask->pb_get_mask(20, 21, 1, &v, 0, false);
  EXPECT_EQ(v & 0xFF, 0u);
}

// Goes through run_depth_of_field, so the undo checkpoint and the script record are tested along
// with the pixels. A single undo must bring back both the white pixel and its black neighbour
// exactly.
TEST_F(DepthOfField, PlayedBackItIsOneUndoStepAndIsRecorded) {
  paint(c, ShortRect{20, 20, 21, 21}, kWhite);
  set_radii(3.0, 3.0, kDepthUniform);
  run_depth_of_field(1);
  EXPECT_GT(at(c, 21, 20) & 0xFF, 0u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kDepthOfFieldOpcode);
  const auto words = recorded_words(kDepthOfFieldOpcode);
  ASSERT_EQ(words.size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 21, 20), kBlack);
  EXPECT_EQ(at(c, 20, 20), kWhite);
}

TEST_F(DepthOfField, AChannelSourceWithoutItsEntryFailsAndChangesNothing) {
  paint(c, ShortRect{20, 20, 21, 21}, kWhite);
  // 8 is the highest source number the script command keeps, and it names a channel. This test
  // adds none, so the run has no entry to take its amounts from.
  set_radii(3.0, 3.0, 8);
  run_depth_of_field(1);
  EXPECT_EQ(at(c, 21, 20), kBlack);
  EXPECT_EQ(newest_undo_record(c), nullptr) << "the checkpoint is rolled back";
  EXPECT_TRUE(recorded_words(kDepthOfFieldOpcode).empty());
}

// Takes the session by value, so rewinding and reading leave the caller's read position alone. The
// checks are EXPECT because the fatal ASSERT forms need a function that returns void.
std::string printed_line(ScriptSession read) {
  read.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&read, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  EXPECT_EQ(h.opcode, kDepthOfFieldOpcode);
  EXPECT_EQ(h.length, kDepthOfFieldRecordLength);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(variable_blur_script_handler(kScriptPrint, &read, &h, nullptr));
  // The target points at the local string, so it must be cleared before the function returns.
  set_script_print_target(nullptr);
  return text;
}

TEST_F(DepthOfField, TheScriptLineKeepsBothRadiiClampsTheSourceAndPlaysBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  // The source 12 is brought down to 8, while the radii 150 and 0.5 must come through unchanged.
  ASSERT_TRUE(compile_script_string("variable_blur_concentration maximum 150 minimum 0.5 using 12\n", &parsed));
  EXPECT_EQ(printed_line(parsed), "variable_blur_concentration maximum  150.000 minimum    0.500 using 8\n");
  ScriptSession defaults;
  defaults.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("variable_blur_concentration maximum 20 minimum 1 using 3\n", &defaults));
  EXPECT_EQ(printed_line(defaults), "variable_blur_concentration maximum   20.000 minimum    1.000 using 3\n");
  // The handler expects the header to be consumed already and the position to stand at the
  // record's body, hence the rewind and the header read before playing.
  ScriptSession read = defaults;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  // A value different from the record's 20 shows that playing really sets the parameter.
  depth_of_field_params().maximum = 7.0;
  EXPECT_TRUE(variable_blur_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_DOUBLE_EQ(depth_of_field_params().maximum, 20.0);
  EXPECT_EQ(recorded_words(kDepthOfFieldOpcode).size(), 1u);
  // The words have a fixed order and all are required: these lines swap the radii, leave out the
  // source and add a word at the end.
  for (const char* bad : {"variable_blur_concentration minimum 1 maximum 20 using 3\n",
                          "variable_blur_concentration maximum 20 minimum 1\n",
                          "variable_blur_concentration maximum 20 minimum 1 using 3 more\n"}) {
    ScriptSession s;
    s.flags = kSessionOpen;
    EXPECT_FALSE(compile_script_string(bad, &s)) << bad;
  }
}

// The dialog's preview shows what Apply then paints, pixel for pixel: on the canvas, and on a
// layer whose coverage the blur spreads over the white canvas below.
TEST_F(DepthOfField, ThePreviewShowsWhatApplyPaints) {
  // Each channel varies differently with position, so a shifted row or column or swapped channels
  // would give differing colours. For example x = 10, y = 3 gives red 403 % 256 = 147, green 60
  // and blue 30.
  for (int16_t y = 0; y < c->height; ++y)
    for (int16_t x = 0; x < c->width; ++x)
      put(c, ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)},
          0xFF000000u | static_cast<uint32_t>((x * 37 + y * 11) % 256) << 16 | static_cast<uint32_t>(x * 6) << 8 |
              static_cast<uint32_t>((x * y) % 256));
  for (const bool on_layer : {false, true}) {
    SCOPED_TRACE(on_layer ? "on a layer" : "on the canvas");
    if (on_layer) {
      // The first pass left the canvas blurred, so it is painted plain white before the layer goes
      // on top.
      paint(c, ShortRect{0, 0, c->height, c->width}, kWhite);
      layer* l = create_layer_at_rect(c, 0, 0, 30, 30, false, false, kEmptyLayerPixel, true, false, false);
      ASSERT_NE(l, nullptr);
      put(l, ShortRect{static_cast<int16_t>(8 - l->origin_v), static_cast<int16_t>(8 - l->origin_h),
                       static_cast<int16_t>(22 - l->origin_v), static_cast<int16_t>(16 - l->origin_h)},
          0x00FF0000u);  // opaque red
      make_layer_current(c, l);
    }
    set_radii(3.0, 6.0, on_layer ? kDepthUniform : kDepthImageLuminance);
    FocusTarget t;
    ASSERT_TRUE(choose_focus_target(true, &t));
    depth_of_field_params().merge_by_mask = t.plain ? 0 : 1;
    testkit::DialogAnswer answer(desktop_, 7);
    // Item 2 is Cancel, so the dialog returns false and the picture stays unblurred for the real
    // run below, which must start from the same pixels as the preview.
    answer.clicks({2});
    const int top_bytes_changed = effectstest::dialog_preview_changes_top_bytes(
        [&] { EXPECT_FALSE(run_depth_of_field_dialog(t.target, t.area)); });
    ASSERT_TRUE(answer.seen());
    // Checked before the cast to a byte, where a negative result such as -1 would turn into 255
    // and pass for a real value.
    ASSERT_GE(top_bytes_changed, 0);
    const std::vector<uint32_t> shown =
        effectstest::previewed_pixels(t.target, t.area, static_cast<uint8_t>(top_bytes_changed),
                                      [](TbxDialogPtr d) { draw_depth_of_field_dialog_item(d, 3); });
    run_depth_of_field(1);
    // The run's result is read back as a composite, because the preview of a layer shows it over
    // the canvas and not on its own.
    EXPECT_EQ(effectstest::differing_colours(shown, effectstest::composite_pixels(c, t.target, t.area),
                                             static_cast<int16_t>(t.area.right - t.area.left)),
              0);
  }
}

TEST_F(DepthOfField, TheRowShowsTheDialogCancelKeepsTheImageAndOkBlurs) {
  paint(c, ShortRect{20, 20, 21, 21}, kWhite);
  depth_of_field_params().using_source = kDepthCloneLuminance;  // no clone source: the luminance
  testkit::DialogAnswer answer(desktop_, 7);
  answer.clicks({2});
  testkit::run_command_row("MenuFocus|Depth_Of_Field");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  // The replacement of the unavailable source stays in the parameters even though the dialog was
  // cancelled.
  EXPECT_EQ(depth_of_field_params().using_source, kDepthImageLuminance);
  answer.clicks({1});
  testkit::run_command_row("MenuFocus|Depth_Of_Field");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kDepthOfFieldOpcode);
  // Two dialogs were shown but only the one closed with OK may leave a record.
  EXPECT_EQ(recorded_words(kDepthOfFieldOpcode).size(), 1u);
  EXPECT_GT(at(c, 21, 20) & 0xFF, 0u) << "the black around the white pixel gathers its light";
}

}  // namespace
