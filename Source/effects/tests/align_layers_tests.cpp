// Align: the offsets of each justification, selected pixel layers lined up by their opaque
// pixels with one undo step and the record, a transparent layer by its rectangle, a shape by its
// fractional bounds, the script line, and the dialog driven through its row.
#include <gtest/gtest.h>

#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>

#include "document/tree/shape.h"
#include "document/undo/undo_redo.h"
#include "effects/align/align_layers.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"

namespace {

// The top byte works as transparency: FF is clear and 00 is opaque.
constexpr uint32_t kClear = 0xFF000000u, kInk = 0x000000FFu;

TEST(AlignOffsets, EachJustificationAgainstTheCommonRectangle) {
  // Opaque spans 10..50 and 100..180 across; the target is 10..180.
  const ShortRect t{0, 10, 40, 180}, first{0, 10, 20, 50}, second{20, 100, 40, 180};
  // ShortRect lists top, left, bottom, right. For the second span, low gives 10 - 100 = -90. For
  // the first, high gives 180 - 50 = 130, and centre gives 95 - 30 = 65.
  struct Case {
    int16_t h, v;
    ShortRect b;
    int16_t dh, dv;
  } cases[] = {
      {kAlignLow, kAlignNone, second, -90, 0},
      {kAlignHigh, kAlignNone, first, 130, 0},
      {kAlignCentre, kAlignNone, first, 65, 0},
      {kAlignCentre, kAlignNone, second, -45, 0},
      {kAlignNone, kAlignLow, second, 0, -20},
      {kAlignNone, kAlignHigh, first, 0, 20},
      {kAlignNone, kAlignCentre, first, 0, 10},
      {kAlignNone, kAlignNone, second, 0, 0},
  };
  for (const Case& k : cases) {
    // Starting from 7 rather than 0 catches an axis that is left unwritten when no move is
    // expected.
    int16_t dh = 7, dv = 7;
    align_pixel_offset(t, k.b, k.h, k.v, &dh, &dv);
    EXPECT_EQ(dh, k.dh) << k.h << " " << k.v << " " << k.b.left;
    EXPECT_EQ(dv, k.dv) << k.h << " " << k.v << " " << k.b.left;
  }
  // A shape's fractional edges meet whole-pixel target edges exactly.
  const LongRect target{10 << 16, 0, 180 << 16, 40 << 16}, s{(20 << 16) + 0x8000, 0, (30 << 16) + 0x4000, 5 << 16};
  // LongRect lists left, top, right, bottom, unlike ShortRect. The shape runs from 20.5 to 30.25
  // across, so low moves it by 10 - 20.5 = -10.5 pixels.
  int32_t dh = 0, dv = 0;
  align_fixed_offset(target, s, kAlignLow, kAlignHigh, &dh, &dv);
  EXPECT_EQ(dh, -((10 << 16) + 0x8000));
  EXPECT_EQ(dv, 35 << 16);
  // dv still holds 35 pixels from the call before, so the zero below shows that it is written. The
  // horizontal move is (10 + 180 - 20.5 - 30.25) / 2 = 69.625 pixels.
  align_fixed_offset(target, s, kAlignCentre, kAlignNone, &dh, &dv);
  EXPECT_EQ(dh, ((10 << 16) + (180 << 16) - s.left - s.right) / 2);
  EXPECT_EQ(dv, 0);
}

// Two clear layers cover a canvas 60 high and 200 wide, with ink in one rectangle on each. Both
// are selected, and their ink together spans 10 to 180 across and 5 to 40 down, the target most
// tests align to.
class Align : public effectstest::DocumentWindowTest {
 protected:
  Align() : DocumentWindowTest(60, 200, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The remembered choice outlives a test, so it is reset here and again in TearDown.
    align_choice() = AlignChoice{};
    a = add_layer(0, 0, 60, 200, kClear);
    b = add_layer(0, 0, 60, 200, kClear);
    ASSERT_TRUE(a && b);
    ink(a, ShortRect{5, 10, 15, 50});
    ink(b, ShortRect{30, 100, 40, 180});
    a->selected = b->selected = 1;
    c->set_current_layer(b);
  }
  void TearDown() override {
    align_choice() = AlignChoice{};
    DocumentWindowTest::TearDown();
  }
  // Opaque ink: the top byte goes in too.
  static void ink(picture* p, ShortRect r) {
    // One row of ink serves for all rows of the rectangle, as they are the same.
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), kInk);
    for (int16_t y = r.top; y < r.bottom; ++y) p->plane_database(plane_colour)->pb_put(y, r.left, r.right - r.left, row.data());
  }
  static ShortRect opaque(cruiser* l) {
    ShortRect r{};
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(layer_opaque_bounds(l, &r));
    return r;
  }
  layer* a = nullptr;
  layer* b = nullptr;
};

TEST_F(Align, OpaqueBoundsAreInCanvasCoordinatesAndATransparentLayerHasNone) {
  const ShortRect r = opaque(a);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 15);
  EXPECT_EQ(r.right, 50);
  layer* empty = add_layer(3, 4, 10, 10, kClear);
  ShortRect none{};
  EXPECT_FALSE(layer_opaque_bounds(empty, &none));
}

TEST_F(Align, RightEdgesLineUpInOneUndoStepThatIsRecorded) {
  // The common right edge is b's own 180, so b stays and a moves by 130, from 10..50 to 140..180.
  align_selected_layers(kAlignHigh, kAlignNone);
  EXPECT_EQ(opaque(a).right, 180);
  EXPECT_EQ(opaque(a).left, 140);
  EXPECT_EQ(opaque(a).top, 5) << "no vertical move";
  EXPECT_EQ(opaque(b).right, 180);
  const auto records = recorded_words(kAlignOpcode);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (std::vector<int16_t>{kAlignHigh, kAlignNone}));
  // A single undo has to bring both layers back.
  undo_last_operation(false);
  EXPECT_EQ(opaque(a).left, 10);
  EXPECT_EQ(opaque(b).left, 100);
}

TEST_F(Align, CentresMoveBothWaysAndNoMoveStillRecords) {
  align_selected_layers(kAlignCentre, kAlignCentre);
  EXPECT_EQ(opaque(a).left, 10 + 65);
  EXPECT_EQ(opaque(b).left, 100 - 45);
  // Common 5..40 down: centres at 22 or 23 (whole pixels, truncated).
  EXPECT_EQ(opaque(a).top, 5 + 12);
  // The halves are cut toward zero on both sides: (45 - 20) / 2 gives 12 and (45 - 70) / 2 gives
  // -12, where rounding down would give -13.
  EXPECT_EQ(opaque(b).top, 30 - 12);
  undo_last_operation(false);
  align_selected_layers(kAlignNone, kAlignNone);
  EXPECT_EQ(opaque(a).left, 10);
  // The undo does not take away the first record, and an alignment that moves nothing adds its
  // own.
  EXPECT_EQ(recorded_words(kAlignOpcode).size(), 2u);
}

TEST_F(Align, ATransparentLayerCountsByItsRectangle) {
  b->selected = 0;
  layer* empty = add_layer(150, 20, 10, 20, kClear);
  empty->selected = 1;
  align_selected_layers(kAlignLow, kAlignNone);
  EXPECT_EQ(opaque(a).left, 10);
  // With no opaque pixels, the layer lines up by its rectangle: left 150 moves to a's ink at 10.
  EXPECT_EQ(empty->bounds.left, 10);
}

TEST_F(Align, AShapeMovesByItsFractionalBoundsAndUndoMovesItBack) {
  b->selected = 0;
  std::vector<ShapeControlPoint> points = rectangle_points(ShortRect{20, 60, 30, 90});
  // The control points shift along with the anchors, so the rectangle moves by half a pixel and
  // keeps its form.
  for (ShapeControlPoint& p : points) {
    p.anchor[0] += 0x8000;  // half a pixel right
    p.out_control[0] += 0x8000;
    p.in_control_next[0] += 0x8000;
  }
  shape* s = add_shape_to_canvas(c, points, false);
  ASSERT_NE(s, nullptr);
  s->selected = 1;
  const int32_t left_before = s->exact_bounds[1], anchor_before = shape_points(*s)[0].anchor[0];
  align_selected_layers(kAlignLow, kAlignNone);
  // The target's left is the smaller of the layer's 10 and the shape's left, rounded down.
  const int32_t target_left = std::min(10 << 16, left_before) & ~0xFFFF;
  EXPECT_EQ(s->exact_bounds[1], target_left);
  // The points must move by the same distance as the bounds, or the two would no longer agree.
  EXPECT_EQ(shape_points(*s)[0].anchor[0], anchor_before + target_left - left_before);
  undo_last_operation(false);
  EXPECT_EQ(shape_points(*s)[0].anchor[0], anchor_before);
  EXPECT_EQ(s->exact_bounds[1], left_before);
}

TEST_F(Align, TheScriptLineIsClampedPrintedAndPlayed) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("align h_just 9 v_just 0\n", &parsed));
  // Reading goes through a copy whose position is set back to the start, where the compiled record
  // begins.
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kAlignOpcode);
  EXPECT_EQ(h.length, kAlignRecordLength);
  // Marks the place just after the header, so the same body can be read twice, first to print and
  // then to play.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(align_script_handler(kScriptPrint, &read, &h, nullptr));
  // The target points at a local string, so it is taken away before the string goes out of scope.
  set_script_print_target(nullptr);
  // The 9 in the script line comes back as 3, the clamped value.
  EXPECT_EQ(printed, "align h_just 3 v_just 0\n");
  read.read_position = body;
  EXPECT_TRUE(align_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(opaque(a).top, 5);
  // Vertical 0 aligns the tops: b moves from 30 up to a's 5.
  EXPECT_EQ(opaque(b).top, 5);
  EXPECT_EQ(opaque(b).left, 100);
  ScriptSession bad;
  bad.flags = kSessionOpen;
  // A line without v_just does not compile.
  EXPECT_FALSE(compile_script_string("align h_just 1\n", &bad));
}

TEST_F(Align, TheDialogRemembersItsChoiceAndCancelMovesNothing) {
  testkit::DialogAnswer answer(desktop_, 13);
  // The numbers are dialog items, clicked in turn; the second run ends with item 1, which accepts,
  // instead of 2.
  answer.clicks({5, 9, 2});  // right, bottom, Cancel
  testkit::run_command_row("MenuObjects|Align");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(opaque(a).left, 10);
  EXPECT_EQ(align_choice().h_just, kAlignLow) << "Cancel keeps the remembered choice";
  answer.clicks({5, 9, 1});
  testkit::run_command_row("MenuObjects|Align");
  EXPECT_TRUE(answer.seen());
  // The ink of b sets both edges, so a moves 130 right and 25 down, from bottom 15 to 40.
  EXPECT_EQ(opaque(a).right, 180);
  EXPECT_EQ(opaque(a).bottom, 40);
  EXPECT_EQ(align_choice().h_just, kAlignHigh);
  EXPECT_EQ(align_choice().v_just, kAlignHigh);
}

}  // namespace
