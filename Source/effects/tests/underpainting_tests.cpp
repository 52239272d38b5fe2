// The underpainting cycle on a document in its window: live and non-cumulative adjustment from
// the snapshot, Apply as one undoable step, Reset, the built-in colour schemes, the staleness
// commit and the edge pass.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "color/adjust/tonal_tables.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "document/undo/undo_redo.h"
#include "document/undo/undo_record.h"
#include "effects/statistics/colour_statistics_transfer.h"
#include "effects/underpainting.h"
#include "effects/underpainting_commands.h"
#include "effects/underpainting_presets.h"
#include "tbx_memory.h"
#include "effects/underpainting_edge.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "selection/selection_state.h"
#include "document/tree/cruiser.h"

namespace {

class Underpainting : public effectstest::DocumentWindowTest {
 protected:
  explicit Underpainting(int16_t width = 80) : DocumentWindowTest(60, width, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(allocate_tonal_tables());
    underpainting_reset_settings(state());
    // A picture with some spread: a dark band, a mid band and a coloured band.
    paint(c, ShortRect{0, 0, 60, 30}, 0x00302820);
    paint(c, ShortRect{0, 30, 60, 55}, 0x00808080);
    paint(c, ShortRect{0, 55, 60, 80}, 0x00C04020);
    original_ = pixels();
  }
  void TearDown() override {
    underpainting_discard(state());
    DocumentWindowTest::TearDown();
  }
  static UnderpaintingState& state() { return underpainting_state(); }
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> out(static_cast<size_t>(c->width) * c->height);
    for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_get(y, 0, c->width, &out[y * c->width]);
    return out;
  }
  std::vector<uint32_t> original_;
};

TEST_F(Underpainting, EveryChangeStartsAgainFromTheSnapshot) {
  state().hue = 0.25;
  underpainting_apply();
  EXPECT_EQ(state().pending, 1);
  const std::vector<uint32_t> once = pixels();
  EXPECT_NE(once, original_);
  // The same settings again give the same pixels, not a second turn of the hue.
  underpainting_apply();
  EXPECT_EQ(pixels(), once);
  EXPECT_EQ(state().applied_hue, 0.25);
  // Back to neutral: exactly the unadjusted pixels.
  state().hue = 0;
  underpainting_apply();
  EXPECT_EQ(pixels(), original_);
}

TEST_F(Underpainting, ApplyMakesOneUndoableStepAndResetsTheSettings) {
  state().brightness = 80;
  state().contrast = 60;
  underpainting_apply();
  const std::vector<uint32_t> adjusted = pixels();
  ASSERT_NE(adjusted, original_);
  EXPECT_EQ(newest_undo_record(c), nullptr) << "the live adjustment takes no step of its own";
  photo_panel_resnapshot();
  EXPECT_EQ(state().pending, 0);
  EXPECT_EQ(state().brightness, 50.0);
  EXPECT_EQ(state().contrast, 50.0);
  EXPECT_EQ(pixels(), adjusted);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kUnderpaintingOperation);
  undo_last_operation(false);
  EXPECT_EQ(pixels(), original_);
  // Nothing pending: Apply and Reset leave the settings alone.
  state().hue = 0.1;
  photo_panel_resnapshot();
  underpainting_reset_command();
  EXPECT_EQ(state().hue, 0.1);
}

TEST_F(Underpainting, ResetPutsTheSnapshotBack) {
  state().smart_blur = 0.8;
  state().saturation = -0.5;
  underpainting_apply();
  ASSERT_NE(pixels(), original_);
  underpainting_reset_command();
  EXPECT_EQ(pixels(), original_);
  EXPECT_EQ(state().pending, 0);
  EXPECT_EQ(state().smart_blur, 0.0);
  EXPECT_EQ(newest_undo_record(c), nullptr);
}

// A canvas two tiles wide whose second tile the engine cannot read back once the fixture is
// armed: no cycle may leave bands of the adjustment, a snapshot it cannot give back, or a step.
class UnderpaintingWithoutTiles : public Underpainting {
 protected:
  UnderpaintingWithoutTiles() : Underpainting(400) {}
  void SetUp() override {
    Underpainting::SetUp();
    paint(c, ShortRect{0, 250, 60, 400}, 0x00406080);
    paint(c, ShortRect{10, 300, 20, 320}, 0x00C0A000);
    original_ = pixels();
  }
  void TearDown() override {
    exhausted_.release();
    Underpainting::TearDown();
  }
  bool arm() { return exhausted_.unreadable_beside(c->plane_database(plane_colour)); }
  riptest::ExhaustedTiles exhausted_;
};

TEST_F(UnderpaintingWithoutTiles, ASnapshotThatCannotBeTakenWholeLeavesThePictureAlone) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  ASSERT_TRUE(arm());
  set_document_changed(c->document_changed, false);
  state().scheme = 5;  // a pass that says nothing of lost rows itself
  underpainting_apply();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(state().pending, 0);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_FALSE(c->document_changed.changed);
  exhausted_.release();
  EXPECT_EQ(pixels(), original_);
}

// Pending, the next cycle cannot give the snapshot back: it stays pending, and Reset gives the
// picture back whole once there is room. Over the whole target too, as a cycle with the edge pass
// over a selection leaves it, when the next cycle without the edge pass gives the whole back
// before it snapshots the area alone.
TEST_F(UnderpaintingWithoutTiles, ACycleThatCannotRestoreKeepsTheSnapshotForReset) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole snapshot" : "area snapshot");
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    state().scheme = 5;
    underpainting_apply();
    ASSERT_EQ(state().pending, 1);
    ASSERT_NE(pixels(), original_);
    if (whole) state().rect_snapshot = 0;  // the snapshot holds the whole canvas
    ASSERT_TRUE(arm());
    state().smart_blur = 0.5;
    underpainting_apply();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
    EXPECT_EQ(state().pending, 1);
    exhausted_.release();
    underpainting_reset_command();
    EXPECT_EQ(pixels(), original_);
    EXPECT_EQ(newest_undo_record(c), nullptr);
  }
}

// Apply Underpainting that cannot copy the adjusted pixels makes no step of bands: the picture
// stays as it showed the adjustment and the cycle ends.
TEST_F(UnderpaintingWithoutTiles, AnApplyThatCannotHoldTheAdjustmentLeavesNoStep) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  state().scheme = 5;
  underpainting_apply();
  const std::vector<uint32_t> adjusted = pixels();
  ASSERT_NE(adjusted, original_);
  ASSERT_TRUE(arm());
  photo_panel_resnapshot();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(state().pending, 0);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  exhausted_.release();
  EXPECT_EQ(pixels(), adjusted);
}

TEST_F(Underpainting, BrightnessJustAboveNeutralCountsAsChangedButIsTruncated) {
  state().brightness = 50.4;
  underpainting_apply();
  EXPECT_EQ(state().applied_brightness, 50.4);
  EXPECT_EQ(pixels(), original_) << "50.4 is applied as 50";
}

TEST_F(Underpainting, ABuiltInSchemeMovesTheStatisticsTowardsItsOwn) {
  const ShortRect whole{0, 0, 60, 80};
  const ChannelStatistics before = picture_statistics(c, whole, nullptr);
  // Scheme 5 moves every mean and spread the whole way (mixes and spreads 1).
  state().scheme = 5;
  underpainting_apply();
  const ChannelStatistics after = picture_statistics(c, whole, nullptr);
  const ColorSchemeEntry& e = state().scheme_table[4];
  EXPECT_NEAR(after.y_mean, e.y_mean, 2.0);
  EXPECT_NEAR(after.cr_mean, e.cr_mean, 2.0);
  EXPECT_GT(std::abs(before.y_mean - e.y_mean), 10.0);
  // The separator position is all zero and never reached through the pop-up.
  EXPECT_EQ(state().scheme_table[0].y_mean, 0.0);
}

TEST_F(Underpainting, AMixOfZeroKeepsTheMeanAndSpreadsByTheFactor) {
  // Scheme 4: luminance mix 0, spread 2: the mean stays, the deviation doubles (two greys that
  // no clamp reaches).
  const ShortRect whole{0, 0, 60, 80};
  paint(c, ShortRect{0, 0, 60, 40}, 0x00707070);
  paint(c, ShortRect{0, 40, 60, 80}, 0x00909090);
  const ChannelStatistics before = picture_statistics(c, whole, nullptr);
  apply_color_scheme(c, whole, 4, false);
  const ChannelStatistics after = picture_statistics(c, whole, nullptr);
  EXPECT_NEAR(after.y_mean, before.y_mean, 1.0);
  EXPECT_NEAR(after.y_deviation, 2 * before.y_deviation, 1.0);
}

TEST_F(Underpainting, ADocumentSchemeTakesThatDocumentsStatistics) {
  canvas* other = create_canvas(10, 10, "/tmp/underpainting-scheme-source.rif", 0x00F0E0A0, false);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(open_document_window(other, false, ""));
  paint(other, ShortRect{0, 0, 10, 10}, 0x00F0E0A0);
  set_current_document(c);
  int32_t index = kFirstDocumentScheme;
  for (ListNode* n = document_list().next; n && n != &document_list(); n = n->next, ++index)
    if (document_of_link(n) == other) break;
  const ShortRect whole{0, 0, 60, 80};
  apply_color_scheme(c, whole, index, false);
  const ChannelStatistics source = picture_statistics(other, ShortRect{0, 0, 10, 10}, nullptr);
  const ChannelStatistics after = picture_statistics(c, whole, nullptr);
  EXPECT_NEAR(after.y_mean, source.y_mean, 1.0);
  EXPECT_NEAR(after.cb_mean, source.cb_mean, 1.0);
}

TEST_F(Underpainting, ADisabledPanelCommitsThePendingAdjustment) {
  state().value = 0.3;
  underpainting_apply();
  ASSERT_EQ(state().pending, 1);
  underpainting_commit_if_stale(state(), false);
  EXPECT_EQ(state().pending, 1) << "same target, not forced";
  underpainting_commit_if_stale(state(), true);
  EXPECT_EQ(state().pending, 0);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kUnderpaintingOperation);
}

TEST_F(Underpainting, TheEdgePassFadesTheBorderToThePaper) {
  state().edge_type = 1;
  state().edge_amount = 0.5;
  underpainting_apply();
  EXPECT_EQ(at(c, 0, 0) & 0x00FFFFFF, 0x00FFFFFFu) << "the corner is the paper";
  EXPECT_EQ(at(c, 40, 30), original_[30 * 80 + 40]) << "the middle keeps the picture";
  // An amount that rounds to 0 percent runs no edge pass.
  state().edge_amount = 0.004;
  underpainting_apply();
  EXPECT_EQ(pixels(), original_);
}

TEST_F(Underpainting, TheControlsRunTheCycleOnlyForAChangeThatShows) {
  up_set_hue(0x4000);  // a quarter turn
  EXPECT_EQ(state().hue, 0.25);
  ASSERT_EQ(state().pending, 1);
  const std::vector<uint32_t> turned = pixels();
  // A drag to a value of the same hundredth applies nothing.
  paint(c, ShortRect{0, 0, 1, 1}, 0x00010203);
  up_set_hue(0x4010);
  EXPECT_EQ(at(c, 0, 0), 0x00010203u) << "no new pass over the marked pixel";
  // Brightness mirrors stand for 0..100 around 50.
  up_set_brightness(-0x8000);
  EXPECT_EQ(state().brightness, 25.0);
  EXPECT_NE(pixels(), turned);
  // The same pop-up item twice: the second choice does nothing.
  up_set_color_scheme(5);
  EXPECT_EQ(state().scheme, 5);
  EXPECT_EQ(state().scheme_prev, 5);
  paint(c, ShortRect{0, 0, 1, 1}, 0x00010203);
  up_set_color_scheme(5);
  EXPECT_EQ(at(c, 0, 0), 0x00010203u);
  // The edge amount runs the cycle only with an edge type.
  up_set_edge_amount(0x8000);
  EXPECT_EQ(state().edge_amount, 0.5);
  EXPECT_EQ(at(c, 0, 0), 0x00010203u);
  up_set_edge_type(1);
  EXPECT_EQ(at(c, 0, 0) & 0x00FFFFFF, 0x00FFFFFFu);
}

TEST_F(Underpainting, APresetCarriesTheSixTonalSettingsAndTheDefaultItemRestoresThem) {
  state().brightness = 70;
  state().hue = 0.125;
  state().smart_blur = 0.5;
  state().scheme = 3;
  TbxHandle record = tbx_alloc_handle_clear(sizeof(UnderpaintingPreset));
  ASSERT_NE(record, nullptr);
  fill_underpainting_preset(record);
  UnderpaintingPreset stored;
  std::memcpy(&stored, *record, sizeof stored);
  EXPECT_EQ(stored.brightness, 70.0);
  EXPECT_EQ(stored.hue, 0.125);
  EXPECT_EQ(stored.smart_blur, 0.5);
  underpainting_reset_settings(state());
  read_underpainting_preset(record);
  EXPECT_EQ(state().brightness, 70.0);
  EXPECT_EQ(state().contrast, 50.0);
  EXPECT_EQ(state().smart_blur, 0.5);
  EXPECT_EQ(state().scheme, 0) << "the scheme is no part of a preset";
  tbx_free_handle(record);
  // Applying the loaded settings, then the default item: neutral again, the pixels back.
  up_select_preset(0, nullptr, false);
  EXPECT_EQ(state().brightness, 50.0);
  state().value = 0.3;
  underpainting_apply();
  ASSERT_NE(pixels(), original_);
  up_select_preset(0, nullptr, true);
  EXPECT_EQ(state().value, 0.0);
  EXPECT_EQ(pixels(), original_);
}

TEST(UnderpaintingEdge, TheInsetRoundsToEvenAndTheJaggedOutlineIsRepeatable) {
  EXPECT_EQ(underpainting_edge_inset(0.25, 800, 600), 38);
  const ShortRect inset{38, 38, 562, 762};
  underpainting_state().random.init(static_cast<int32_t>(std::lrint(0.25 * 65535)));
  const std::vector<OutlinePoint> first = jagged_outline(inset, 38);
  underpainting_state().random.init(static_cast<int32_t>(std::lrint(0.25 * 65535)));
  const std::vector<OutlinePoint> second = jagged_outline(inset, 38);
  ASSERT_EQ(first.size(), 45u);
  EXPECT_EQ(first[44].x, 38.0);
  EXPECT_EQ(first[44].y, 38.0);
  EXPECT_EQ(first[11].x, 38.0) << "the second corner after its side's ten points";
  EXPECT_EQ(first[11].y, 562.0);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
  }
  // The first side runs down the left edge, its points displaced sideways by at most h / 2.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_LE(std::abs(first[i].x - 38.0), 19.0);
    EXPECT_GT(first[i].y, first[i - 1].y);
  }
}

// The outline shape is a closed polygon: one control point per vertex, both handles of each side
// on its ends, the closing point a copy of the first.
TEST(UnderpaintingEdge, TheOutlineShapeIsAClosedPolygonWithStraightSides) {
  const std::vector<OutlinePoint> points = {{10, 5}, {10.25, 40}, {50, 40}, {50, 5}, {10, 5}};
  shape* s = make_outline_shape(nullptr, points);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->point_count, 4);
  const auto* p = reinterpret_cast<const ShapeControlPoint*>(*s->points);
  for (int i = 0; i < 4; ++i) {
    const OutlinePoint& v = points[static_cast<size_t>(i)];
    const OutlinePoint& next = points[static_cast<size_t>(i + 1)];
    EXPECT_EQ(p[i].point_flags, 0x110000u);
    EXPECT_EQ(p[i].anchor[0], static_cast<int32_t>(std::trunc(0.5 + 65536 * v.x)));
    EXPECT_EQ(p[i].anchor[1], static_cast<int32_t>(v.y * 65536));
    EXPECT_EQ(p[i].out_control[0], p[i].anchor[0]);
    EXPECT_EQ(p[i].in_control_next[0], static_cast<int32_t>(std::trunc(0.5 + 65536 * next.x))) << i;
    EXPECT_EQ(p[i].in_control_next[1], static_cast<int32_t>(next.y * 65536)) << i;
  }
  EXPECT_EQ(std::memcmp(&p[4], &p[0], sizeof p[0]), 0);
  release_cruiser(s);
  EXPECT_EQ(make_outline_shape(nullptr, {{1, 1}}), nullptr);
}

// The jagged edge goes through the selection and leaves none behind; the middle keeps the picture.
TEST_F(Underpainting, TheJaggedEdgeFadesTheBorderAndLeavesNoSelection) {
  state().edge_type = 3;
  state().edge_amount = 0.5;
  underpainting_apply();
  EXPECT_EQ(at(c, 0, 0) & 0x00FFFFFF, 0x00FFFFFFu) << "the corner is the paper";
  EXPECT_EQ(at(c, 40, 30), original_[30 * 80 + 40]) << "the middle keeps the picture";
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  // The outline alone is a selection that keeps the middle and leaves the corners out.
  ASSERT_TRUE(select_jagged_outline(c, ShortRect{15, 15, 45, 65}, 15));
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(at(c, 40, 30) >> 24, 0u) << "selected";
  EXPECT_EQ(at(c, 0, 0) >> 24, 255u) << "not selected";
}

}  // namespace
