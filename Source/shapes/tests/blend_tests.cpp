// Blend: the intermediate items between two shapes, their spacing and easing, the colour spaces,
// the compatibility test, the arc-length point matching and the record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "color/packed_hls.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/blend.h"
#include "shapes/blend_correspondence.h"
#include "shapes/shape_fields.h"
#include "windows/BrslWinDocWindow.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class Blend : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    blend_settings() = BlendSettings{};
  }
  void TearDown() override {
    blend_settings() = BlendSettings{};
    ShapeRecordingTest::TearDown();
  }
  shape* square(int x, int y, int side, bool open = false) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(x, y), corner(x + side, y), corner(x + side, y + side),
                                                     corner(x, y + side)}),
                                   open);
    EXPECT_NE(s, nullptr);
    s->selected = 1;
    return s;
  }
  std::vector<cruiser*> layers() {
    std::vector<cruiser*> out;
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) out.push_back(cruiser::from_link(n));
    return out;
  }
  static std::vector<shape*> members(cruiser* g) {
    std::vector<shape*> out;
    auto* group = static_cast<cruiser_group*>(g);
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      out.push_back(static_cast<shape*>(cruiser::from_link(n)));
    return out;
  }
};

// Three items evenly spaced between two squares, in a selected group placed between them; a
// perspective of 4 with one item puts it ln(2.5)/ln(4) of the way; undo takes the group out.
TEST_F(Blend, TheItemsStepFromTheLowerShapeToTheUpperOneInAGroupBetweenThem) {
  shape* lower = square(10, 10, 20);
  shape* upper = square(110, 10, 20);
  blend_settings().arc_length = 0;
  blend_settings().count = 3;
  ASSERT_EQ(blend_check(c->get_doc_window()), 0);
  blend_selected_items(c->get_doc_window());
  std::vector<cruiser*> items = layers();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], lower);
  EXPECT_EQ(items[2], upper);
  ASSERT_EQ(items[1]->kind, kind_group);
  EXPECT_TRUE(items[1]->selected);
  const std::vector<shape*> steps = members(items[1]);
  ASSERT_EQ(steps.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shape_points(*steps[i])[0].anchor[0] / 65536.0, 10 + 25.0 * (i + 1), 0.01);
  undo_last_operation(false);
  EXPECT_EQ(layers(), (std::vector<cruiser*>{lower, upper}));

  lower->selected = upper->selected = 1;
  blend_settings().count = 1;
  blend_settings().perspective = 4;
  blend_selected_items(c->get_doc_window());
  ASSERT_EQ(layers().size(), 3u);
  const std::vector<shape*> one = members(layers()[1]);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(shape_points(*one[0])[0].anchor[0] / 65536.0, 10 + 100 * std::log(2.5) / std::log(4.0), 0.01);
}

// A filled shape blended with an unfilled one: the steps keep the fill colour and fade its
// opacity; the unfilled shape stays unfilled, now with that colour at opacity 0.
TEST_F(Blend, AFillOnlyOneShapeHasFadesOutAcrossTheSteps) {
  shape* lower = square(10, 10, 20);
  shape* upper = square(110, 10, 20);
  lower->flags |= SHAPE_FILL;
  lower->fill_colour = 0xFF0000;
  set_shape_fill_opacity(*lower, 0xFFFF);
  upper->flags &= ~SHAPE_FILL;
  blend_settings().arc_length = 0;
  blend_settings().count = 1;
  blend_selected_items(c->get_doc_window());
  const std::vector<shape*> step = members(layers()[1]);
  ASSERT_EQ(step.size(), 1u);
  EXPECT_EQ(step[0]->fill_colour, 0xFF0000u);
  EXPECT_NEAR(shape_fill_opacity(*step[0]), 0x8000, 2);
  EXPECT_FALSE(upper->flags & SHAPE_FILL);
  EXPECT_EQ(upper->fill_colour, 0xFF0000u);
  EXPECT_EQ(shape_fill_opacity(*upper), 0);
}

// RGB halves each channel; with rising hue from 200 to 10 the way passes 255 and 0.
TEST(BlendColors, RgbHalvesTheChannelsAndRisingHueWrapsAround) {
  blend_settings() = BlendSettings{};
  EXPECT_EQ(blend_colors(0x000000, 0xFF8040, 0x8000), 0x804020u);
  blend_settings().color_space = 2;
  const uint32_t a = hls_to_rgb(200u << 24 | 200u << 16 | 128u << 8) & 0xFFFFFF;
  const uint32_t b = hls_to_rgb(10u << 24 | 200u << 16 | 128u << 8) & 0xFFFFFF;
  const int hue = static_cast<int>(rgb_to_hls(blend_colors(a, b, 0x8000)) >> 24);
  EXPECT_NEAR(hue, (200 + 266) / 2, 3);
  blend_settings() = BlendSettings{};
}

// Open against closed does not match; the record with the first settings prints with the
// perspective right-aligned; playback blends the selection and records itself.
TEST_F(Blend, TheCheckTheRecordAndItsPlayback) {
  shape* a = square(10, 10, 20);
  shape* b = square(110, 10, 20, true);
  EXPECT_EQ(blend_check(c->get_doc_window()), 2);
  b->flags &= ~SHAPE_OPEN;
  EXPECT_EQ(blend_check(c->get_doc_window()), 0);
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("blend perspective 1 count 2 ramp_kind 4 color_space 1 arc_length 0 align_starts 0\n", &s))
      << script_error_code;
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "blend perspective  1.00000 count 2 ramp_kind 4 color_space 1 arc_length 0 align_starts 0\n");
  s.read_position = 0;
  ScriptRecordHeader h{};
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  recording.bytes.clear();
  ASSERT_TRUE(blend_script_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(members(layers()[1]).size(), 2u);
  std::string again;
  ScriptSession read = recording;
  read.read_position = 0;
  ASSERT_TRUE(print_session(&read, &again));
  EXPECT_EQ(again, text);
  (void)a;
}

// A square of four sides matched with one of eight (each side cut in its middle) gains a point
// in the middle of each side; the other keeps its eight.
TEST_F(Blend, MatchingByLengthAddsThePointsTheOtherOutlineHas) {
  shape* four = shapetest::loose_shape(straight_path({corner(0, 0), corner(40, 0), corner(40, 40), corner(0, 40)}), false);
  shape* eight = shapetest::loose_shape(straight_path({corner(0, 0), corner(20, 0), corner(40, 0), corner(40, 20),
                                                       corner(40, 40), corner(20, 40), corner(0, 40), corner(0, 20)}),
                                        false);
  match_arc_length_points(four, eight);
  EXPECT_EQ(four->point_count, 8);
  EXPECT_EQ(eight->point_count, 8);
  EXPECT_EQ(shape_points(*four)[1].anchor[0], 20 * kOne);
  release_cruiser(four);
  release_cruiser(eight);
}

// Each closed contour of a compound shape turns to start at its lowest outline point: the
// square drawn from its top-left corner starts where its right side reaches the bottom; the
// subpath whose first point is already lowest starts in the middle of the flat bottom edge that
// arrives there (a point is added). An open shape keeps its start.
TEST_F(Blend, AligningStartsTurnsEveryClosedContourToItsLowestPoint) {
  shape* outer = shapetest::loose_shape(straight_path({corner(0, 0), corner(40, 0), corner(40, 40), corner(0, 40)}), false);
  shape* inner = shapetest::loose_shape(straight_path({corner(10, 30), corner(10, 10), corner(30, 10), corner(30, 30)}), false);
  inner->kind = kind_shape;
  outer->append_member(inner);
  align_item_starts(outer);
  auto anchors = [](const shape* s) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const ShapeControlPoint* p = shape_points(*s);
    for (int16_t i = 0; i <= s->point_count; ++i) out.emplace_back(p[i].anchor[0] / kOne, p[i].anchor[1] / kOne);
    return out;
  };
  using Anchors = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(anchors(outer), (Anchors{{40, 40}, {0, 40}, {0, 0}, {40, 0}, {40, 40}}));
  EXPECT_EQ(anchors(inner), (Anchors{{20, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 30}, {20, 30}}));
  EXPECT_EQ(outer->flags & SHAPE_CHANGING, 0u);
  EXPECT_EQ(inner->flags & SHAPE_CHANGING, 0u);

  shape* open = shapetest::loose_shape(straight_path({corner(0, 0), corner(40, 0), corner(40, 40), corner(0, 40)}), true);
  open->kind = kind_shape;
  const Anchors before = anchors(open);
  align_item_starts(open);
  EXPECT_EQ(anchors(open), before);
  release_cruiser(outer);
  release_cruiser(open);
}

}  // namespace

namespace {

// With the first settings (matching by length, starts aligned) a square blended with an
// eight-point square gives steps of eight points each, the sources left as they were.
TEST_F(Blend, WithMatchingTheStepsHaveTheMatchedPointsAndTheSourcesStay) {
  shape* four = square(10, 10, 40);
  shape* eight = add_shape_to_canvas(c, straight_path({corner(110, 10), corner(130, 10), corner(150, 10), corner(150, 30),
                                                       corner(150, 50), corner(130, 50), corner(110, 50), corner(110, 30)}),
                                     false);
  ASSERT_NE(eight, nullptr);
  eight->selected = 1;
  blend_settings().count = 2;
  blend_selected_items(c->get_doc_window());
  ASSERT_EQ(layers().size(), 3u);
  for (shape* step : members(layers()[1])) EXPECT_EQ(step->point_count, 8);
  EXPECT_EQ(four->point_count, 4);
  EXPECT_EQ(eight->point_count, 8);
}

}  // namespace
