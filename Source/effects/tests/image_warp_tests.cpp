// Image Warp: the frame a target's shape gives, the field falloffs and their composition, the
// script command's text and record, the pass on the canvas and on a layer through playback
// (undo, record, white outside the frame), a failed playback, and the dialog through its row.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <cmath>
#include <string>
#include <vector>

#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/image_warp/image_warp.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"

namespace {

// Both have a top byte of 0. The canvas checks below compare whole pixels, so they also show that
// the effect leaves that byte alone there.
constexpr uint32_t kBlack = 0x00000000, kWhite = 0x00FFFFFF;

TEST(WarpFrame, TheLongerSideSpansOneUnit) {
  // The two offsets are not mirror images. The wide image's y range, 0.75 to 1.25, is centred on
  // 1.0, while the upright image's x range, 0.25 to 0.75, is centred on 0.5. A field centred at y
  // 0.5 therefore lies outside a wide image's frame.
  const WarpFrame wide = warp_frame_for_image(200, 100);
  EXPECT_DOUBLE_EQ(wide.sx, 1.0);
  EXPECT_DOUBLE_EQ(wide.sy, 0.5);
  EXPECT_DOUBLE_EQ(wide.y0, 0.75) << "a wide image lies above the unit square's middle";
  EXPECT_DOUBLE_EQ(wide.y1, 1.25);
  const WarpFrame upright = warp_frame_for_image(100, 200);
  EXPECT_DOUBLE_EQ(upright.sx, 0.5);
  EXPECT_DOUBLE_EQ(upright.x0, 0.25);
  EXPECT_DOUBLE_EQ(upright.x1, 0.75);
  EXPECT_DOUBLE_EQ(upright.y1, 1.0);
  const WarpFrame square = warp_frame_for_image(50, 50);
  EXPECT_DOUBLE_EQ(square.x1, 1.0);
  EXPECT_DOUBLE_EQ(square.y1, 1.0);
}

// Fields live in one list outside the fixture, which append_warp_field adds to and warp_position
// reads. One left behind would bend the next test's positions.
class WarpFields : public ::testing::Test {
 protected:
  void TearDown() override { free_warp_fields(); }
};

TEST_F(WarpFields, EachFalloffWeighsTheDisplacementAndTheRimDoesNotAct) {
  struct Case {
    int16_t type;
    double weight_at_half;  // at half the radius from the centre
  };
  // The point at x 0.75 is 0.25 from the centre, half the radius of 0.5. For the dome the weight
  // is sqrt(1 - 0.25), about 0.866, so x ends near 0.8366; for type 7 it is 0.0625, giving
  // 0.75625.
  for (const Case& k : {Case{kWarpLinear, 0.5}, Case{kWarpSmooth, 0.5}, Case{kWarpDome, std::sqrt(0.75)},
                        Case{7, 0.25 * 0.25}}) {
    // Fields add up, so the previous case's field has to go before this one is measured alone.
    free_warp_fields();
    ASSERT_NE(append_warp_field(k.type, 0.5, 0.5, 0.1, 0.0, 0.5), nullptr);
    double x = 0.75, y = 0.5;
    EXPECT_TRUE(warp_position(x, y));
    EXPECT_NEAR(x, 0.75 + 0.1 * k.weight_at_half, 1e-12) << k.type;
    // This point is exactly 0.5 from the centre, equal to the radius.
    double rim_x = 1.0, rim_y = 0.5;
    EXPECT_FALSE(warp_position(rim_x, rim_y)) << "strictly inside the disc only";
  }
  free_warp_fields();
  ASSERT_NE(append_warp_field(kWarpLinear, 0.5, 0.5, 0.1, 0.1, 0.0), nullptr);
  double x = 0.5, y = 0.5;
  EXPECT_FALSE(warp_position(x, y)) << "a field of radius 0 never acts";
}

TEST_F(WarpFields, EachFieldMeasuresFromThePositionTheFieldsBeforeItMoved) {
  // In the plain order the first field acts at full weight and takes x from 0.5 to 0.7, the second
  // field's centre, so y also gains its full 0.2. Swapped, the field at 0.7 meets the point 0.2
  // away, weighs 1 - 0.2/0.3, and lifts y only to about 0.567.
  const auto moved = [](bool swapped) {
    free_warp_fields();
    if (swapped) append_warp_field(kWarpLinear, 0.7, 0.5, 0.0, 0.2, 0.3);
    append_warp_field(kWarpLinear, 0.5, 0.5, 0.2, 0.0, 0.3);
    if (!swapped) append_warp_field(kWarpLinear, 0.7, 0.5, 0.0, 0.2, 0.3);
    double x = 0.5, y = 0.5;
    warp_position(x, y);
    return std::pair{x, y};
  };
  const auto [x1, y1] = moved(false);
  EXPECT_NEAR(x1, 0.7, 1e-12);
  EXPECT_NEAR(y1, 0.7, 1e-12) << "the second field meets the point at its centre";
  const auto [x2, y2] = moved(true);
  EXPECT_NE(y2, y1);
}

// Compiles the text, reads the record's header back from a copy of the session and lets the
// handler print the body. Each way of failing returns its own bracketed word, so a mismatch tells
// which stage stopped. When longs is given, the stored 32-bit values are appended to it, five for
// each field.
std::string printed(const std::string& text, std::vector<int32_t>* longs = nullptr) {
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  if (!compile_script_string(text, &parsed)) return "(refused)";
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&read, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "(empty)";
  // The handler reads on from here, so the start of the body is kept for the second reading below.
  const int32_t body = session_tell(&read);
  std::string out = "length " + std::to_string(h.length) + "\n";
  set_script_print_target(&out);
  const bool ok = image_warp_handler(kScriptPrint, &read, &h, nullptr);
  // The target points at a local string and must be cleared before this function returns.
  set_script_print_target(nullptr);
  if (longs) {
    // The body is a count word, then for each field a type word and five longs. Words and longs
    // are fetched separately because each call names the kind of value it reads.
    read.read_position = body;
    int16_t n = 0, type = 0;
    session_get_bytes(&read, &n, 2, kScriptWords);
    for (int16_t i = 0; i < n; ++i) {
      int32_t v[5];
      session_get_bytes(&read, &type, 2, kScriptWords);
      session_get_bytes(&read, v, sizeof v, kScriptLongs);
      longs->insert(longs->end(), v, v + 5);
    }
  }
  return ok ? out : "(unreadable)";
}

TEST(ImageWarpScript, TheTextIsClampedIntoTwoThirtyFixedPointAndPrintsBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  // Length 10 is the 8-byte header and the 2-byte count. Each field adds 22 bytes, a 2-byte type
  // and five 4-byte values, hence 32 for one field.
  EXPECT_EQ(printed("image_warp fields 0\nend_image_warp\n"), "length 10\nimage_warp fields 0\nend_image_warp\n");
  std::vector<int32_t> longs;
  EXPECT_EQ(printed("image_warp fields 1\n"
                    "  vector_field type 2 x 2.5 y 0.123456789 dx -3 dy 0.5 radius 0.25\n"
                    "end_image_warp\n",
                    &longs),
            "length 32\nimage_warp fields 1\n"
            "  vector_field type 2 x 2.00000 y 0.12346 dx -2.00000 dy 0.50000 radius 0.25000\n"
            "end_image_warp\n");
  ASSERT_EQ(longs.size(), 5u);
  // One unit is 2 to the 30th, so 0.25 is 2 to the 28th. The value held just under 2 still prints
  // as 2.00000, since only five decimals are shown.
  EXPECT_EQ(longs[4], 0x10000000) << "radius 0.25";
  EXPECT_EQ(longs[0], 0x7FFFFFFF) << "2 itself does not fit 2.30: held at the largest value";
  std::string many = "image_warp fields 300\n";
  for (int i = 0; i < 300; ++i) many += "  vector_field type 0 x 0 y 0 dx 0 dy 0 radius 0\n";
  EXPECT_EQ(printed(many + "end_image_warp\n"), "(refused)") << "clamped to 255 fields, the 256th line is wrong";
  // Too few lines are refused as well: the end line comes where the one promised field is due.
  EXPECT_EQ(printed("image_warp fields 1\nend_image_warp\n"), "(refused)");
}

// The canvas is square, so its frame is the whole unit square and a displacement of 0.25 means 10
// of its 40 pixels.
class ImageWarp : public effectstest::DocumentWindowTest {
 protected:
  ImageWarp() : DocumentWindowTest(40, 40, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // ShortRect takes top, left, bottom, right: columns 0 to 19 turn black and 20 to 39 stay
    // white.
    paint(c, ShortRect{0, 0, 40, 20}, kBlack);
  }
  void TearDown() override {
    free_warp_fields();
    DocumentWindowTest::TearDown();
  }
};

TEST_F(ImageWarp, FieldsThatMoveNothingResampleThePixelsExactlyUnderOneUndoStep) {
  image_warp_effect(1);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kImageWarpOpcode);
  auto records = recorded_words(kImageWarpOpcode);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], std::vector<int16_t>{0}) << "no fields";
  // Radius 3 covers the whole frame, so every pixel passes through the field with a displacement
  // of zero. Columns 19 and 20 straddle the black edge, where any blending between neighbours
  // would show.
  append_warp_field(kWarpDome, 0.5, 0.5, 0.0, 0.0, 3.0);
  image_warp_effect(1);
  for (int16_t h : {0, 19, 20, 39}) EXPECT_EQ(at(c, h, 7), h < 20 ? kBlack : kWhite) << h;
  records = recorded_words(kImageWarpOpcode);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].size(), 12u) << "one field: the count, its type and five 32-bit values";
  EXPECT_TRUE(list_head_empty(warp_field_list())) << "the effect frees its fields";
}

TEST_F(ImageWarp, APositionMovedOutOfTheFrameGivesWhiteOnTheCanvasAndEmptyWhiteOnALayer) {
  // No pixel is farther than about 0.71 from the centre, so the dome weighs at least 0.97 and x
  // moves by more than 1.9, past the right edge at 1.0 even from column 0.
  append_warp_field(kWarpDome, 0.5, 0.5, 2.0, 0.0, 3.0);  // everything fetches from beyond the right edge
  image_warp_effect(1);
  EXPECT_EQ(at(c, 0, 0), kWhite);
  EXPECT_EQ(at(c, 5, 5), kWhite) << "only the colour bytes of the canvas change";
  undo_last_operation(false);
  EXPECT_EQ(at(c, 5, 5), kBlack);

  // A layer's top byte holds its transparency, 0 for opaque and 0xFF for empty, so this grey
  // starts opaque.
  layer* l = add_layer(0, 0, 20, 20, 0x00808080);
  ASSERT_NE(l, nullptr);
  make_layer_current(c, l);
  // The first run emptied the list, so the field has to be added again.
  append_warp_field(kWarpDome, 0.5, 0.5, 2.0, 0.0, 3.0);
  image_warp_effect(1);
  EXPECT_EQ(at(l, 3, 3), 0xFFFFFFFFu) << "a layer's pixel outside the frame becomes empty white";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kImageWarpOpcode);
}

TEST_F(ImageWarp, OnALayerUnderASelectionTheTransparencyMovesWithTheColour) {
  // Opaque green on the layer's left half, empty on its right; the canvas selected above row 15.
  layer* l = add_layer(0, 0, 20, 20, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  paint(l, ShortRect{0, 0, 20, 10}, 0x0000FF00, true);
  // The canvas's top byte serves as the selection mask here: 0 is selected, and 0xFF from row 15
  // down is not. The bounds set below cover the whole canvas, so it is the mask alone that
  // protects row 17.
  paint(c, ShortRect{15, 0, 40, 40}, 0xFFFFFFFF, true);
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{0, 0, 40, 40};
  make_layer_current(c, l);
  append_warp_field(kWarpDome, 0.5, 0.5, -0.25, 0.0, 3.0);  // every pixel fetches from 5 pixels left
  image_warp_effect(1);
  // Column 12 takes its pixel from about column 7, inside the green half; column 2 would need
  // column -3.
  EXPECT_EQ(at(l, 12, 5), 0x0000FF00u) << "an empty pixel that takes opaque green is opaque";
  EXPECT_EQ(at(l, 2, 5), 0xFFFFFFFFu) << "a pixel fetched from beyond the frame is empty white";
  EXPECT_EQ(at(l, 12, 17), kEmptyLayerPixel) << "outside the selection nothing changes";
  EXPECT_EQ(at(l, 2, 17), 0x0000FF00u);
}

TEST_F(ImageWarp, APlaybackThatCannotReadItsThirdFieldChangesNothing) {
  ScriptSession recorded;
  recorded.flags = kSessionOpen;
  ASSERT_TRUE(register_builtin_script_commands());
  ASSERT_TRUE(compile_script_string("image_warp fields 3\n"
                                  "  vector_field type 0 x 0.5 y 0.5 dx 0.5 dy 0 radius 1\n"
                                  "  vector_field type 0 x 0.5 y 0.5 dx 0.5 dy 0 radius 1\n"
                                  "  vector_field type 0 x 0.5 y 0.5 dx 0.5 dy 0 radius 1\n"
                                  "end_image_warp\n",
                                  &recorded));
  ScriptSession cut = recorded;
  cut.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&cut, &h, sizeof h, kScriptHeader), kSessionDelivered);
  // Header, count and two whole fields remain, then 10 of the third field's 22 bytes: its type and
  // two of its five values. The two fields already read must be dropped too.
  cut.bytes.resize(8 + 2 + 22 * 2 + 10);  // the third field stops halfway
  EXPECT_FALSE(image_warp_handler(kScriptPlay, &cut, &h, nullptr));
  EXPECT_TRUE(list_head_empty(warp_field_list()));
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(at(c, 25, 7), kWhite);
}

TEST_F(ImageWarp, TheRowShowsTheDialogCancelLeavesTheDocumentAndOkWarps) {
  testkit::DialogAnswer answer(desktop_, 7);
  // Clicks are given as dialog item numbers: 1 is OK, 2 Cancel, 5 the linear type and 6 the smooth
  // one.
  answer.clicks({2});
  testkit::run_command_row("MenuSurfaceControl|Image_Warp");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_TRUE(recorded_words(kImageWarpOpcode).empty());
  answer.clicks({5, 2});  // a second try: the linear type, then Cancel
  testkit::run_command_row("MenuSurfaceControl|Image_Warp");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(warp_field_type(), kWarpLinear) << "the type chosen stays for the next run, Cancel or not";
  answer.clicks({6, 1});
  testkit::run_command_row("MenuSurfaceControl|Image_Warp");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(warp_field_type(), kWarpSmooth);
  // OK with no field drawn still runs the effect, leaving an undo step and a record. The single
  // record also shows that neither cancelled run wrote one.
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kImageWarpOpcode);
  EXPECT_EQ(recorded_words(kImageWarpOpcode).size(), 1u);
}

}  // namespace
