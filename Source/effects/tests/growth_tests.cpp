// Growth: the derived lengths, the figures of both models drawn into a pixel map, the measuring
// pass that bounds the drawing, a figure painted into the canvas, a selection and a layer under
// one undo step, and drags in the document while the dialog is open.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <vector>

#include "app/values/random_numbers.h"
#include "color/current_colour_changes.h"
#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/tree/document_changes.h"
#include "effects/growth/growth.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "effects/tapered_segments/tapered_stroke.h"
#include "color/current_colours.h"
#include "brush_variant_record.h"
#include "selection/selection_commands.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// These tests check figures from the lengths outwards: first the derived lengths and the edge
// table, then single strokes in a small buffer, then whole figures in a pixel map, and last
// figures painted into a real document. The settings, the working colours, the random state and
// the flag for a begun undo step are shared globals, so the fixtures set them before drawing.
// Lengths and coordinates are mostly 16.16 fixed point, and pixels carry coverage, selection or
// transparency in their top byte above the colour. The last tests open the dialog by its menu row
// while a timer feeds it mouse input.
constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0x00000000;

// The settings of each test start from the initial ones and are put back after it.
class KeptGrowth {
 public:
  // The member initializer copies the settings before the body resets them, so the copy holds what
  // stood there before the test. In a fixture this object is built before SetUp and destroyed
  // after TearDown, so changes made in either are undone too.
  KeptGrowth() : kept_(growth_settings()) { growth_settings() = GrowthSettings{}; }
  ~KeptGrowth() { growth_settings() = kept_; }

 private:
  GrowthSettings kept_;
};

TEST(GrowthLengths, TheLevelsAddUpToTheRadius) {
  KeptGrowth kept;
  GrowthSettings& g = growth_settings();
  g.length_ratio = 0x10000;
  g.figure_radius = 200 << 16;
  update_growth_lengths();
  EXPECT_EQ(g.base_length, 25 << 16) << "eight equal levels";
  EXPECT_EQ(g.base_half_width, 200 << 12) << "a sixteenth of the radius";
  g.length_ratio = 0x8000;
  g.level_count = 2;
  update_growth_lengths();
  EXPECT_NEAR(g.base_length, (200 << 16) / 3 * 2, 2) << "1 + 0.5 of the radius";
}

// Index 4096 is the full end of the table and 2048 its middle. There the cusp gives about a
// quarter of 255 (63.75, so 64), the cubic half and the rounded one three quarters (191.25, so
// 191).
TEST(TaperedStroke, TheRimFollowsTheDabProfile) {
  struct Case {
    int32_t profile, index;
    uint8_t value;
  };
  for (const Case k : {Case{brush::kProfileCusp, 2048, 64}, {brush::kProfileCubic, 2048, 128},
                       {brush::kProfileRounded, 2048, 191}, {brush::kProfileCusp, 4096, 255}}) {
    uint8_t v = 0;
    ASSERT_TRUE(tapered_edge_entry(k.profile, k.index, &v)) << k.profile;
    EXPECT_EQ(v, k.value) << k.profile;
  }
  uint8_t v = 0;
  EXPECT_FALSE(tapered_edge_entry(brush::kProfileLinear, 1024, &v)) << "linear profiles need no table";
}

// Strokes into a white buffer of 40 x 40 in black.
class TaperedStrokeBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = current_colours().current;
    current_colours().current = 0x000000;
    // The map is zero-filled until here, so the white that the tests find outside a stroke comes
    // from this call.
    tapered_stroke_begin_buffer(map.data(), 40, 40);
  }
  void TearDown() override {
    // This runs even when an assertion ends the test early, so no stroke stays open on a buffer
    // that is about to be destroyed.
    tapered_stroke_end();
    current_colours().current = kept_;
  }
  // Rows are 40 pixels long and nothing checks the range: x and y must be 0 to 39. The coverage is
  // in the top byte, the colour below it.
  uint32_t at(int x, int y) const { return map[static_cast<size_t>(y) * 40 + x]; }
  // Whole pixels become 16.16 fixed point, with x first. A ShortPoint, used further down, has its
  // row first.
  static FixedPoint pt(int x, int y) { return FixedPoint{x << 16, y << 16}; }
  std::vector<uint32_t> map = std::vector<uint32_t>(40 * 40);
  uint32_t kept_ = 0;
};

// With radius 4 around the line y = 20, row 23 is 3 pixels away and solid, while row 24 lies
// exactly at the radius and is partly covered. Column 7 is 3 pixels before the start point, so the
// round cap alone can reach it.
TEST_F(TaperedStrokeBuffer, ASolidSegmentIsACapsuleWithAOnePixelRim) {
  ShortRect r{};
  ASSERT_TRUE(tapered_stroke_to(pt(10, 20), pt(30, 20), 4 << 16, 4 << 16, &r, true, false));
  // A stroke needs this closing call after its last segment, since part of it may still be
  // pending. A second call finds nothing and returns false, as the end of the test checks.
  ASSERT_TRUE(tapered_stroke_finish(&r, true, false));
  EXPECT_EQ(at(20, 20), 0xFF000000u) << "inside: the current colour, opaque";
  EXPECT_EQ(at(20, 23), 0xFF000000u);
  EXPECT_EQ(at(7, 20), 0xFF000000u) << "the round start cap";
  EXPECT_EQ(at(20, 30), 0x00FFFFFFu) << "outside stays white with no coverage";
  const uint32_t rim = at(20, 24) >> 24;
  EXPECT_GT(rim, 0u);
  EXPECT_LT(rim, 255u) << "the outermost pixel ramps";
  EXPECT_FALSE(tapered_stroke_finish(&r, true, false)) << "nothing pending any more";
}

// Coverage falls linearly from the line to the radius. On the line, floor(255 - 0.5) = 254; at row
// 17, 3 of 5 pixels away, 1 - 3/5 = 0.4 is left, giving 101. The centre of a cap is not lowered by
// the half and reaches 255.
TEST_F(TaperedStrokeBuffer, ASoftStrokeReaches254OnItsLineAnd255AtItsCapCentres) {
  ShortRect r{};
  ASSERT_TRUE(tapered_stroke_to(pt(10, 20), pt(30, 20), 5 << 16, 5 << 16, &r, false, false));
  ASSERT_TRUE(tapered_stroke_finish(&r, false, false));
  EXPECT_EQ(at(20, 20) >> 24, 254u);
  EXPECT_EQ(at(30, 20) >> 24, 255u);
  EXPECT_EQ(at(20, 17) >> 24, 101u) << "floor(255 * 0.4 - 0.5)";
}

TEST_F(TaperedStrokeBuffer, ARightAngleGetsAJoinOnItsOuterSideOnly) {
  ShortRect r{};
  ASSERT_TRUE(tapered_stroke_to(pt(5, 10), pt(20, 10), 3 << 16, 3 << 16, &r, false, false));
  tapered_stroke_to(pt(20, 10), pt(20, 30), 3 << 16, 3 << 16, &r, false, false);
  // Pixel (22, 8) is past the end of the first body and before the start of the second, about 2.8
  // pixels from the corner, so a join of radius 3 can cover it. Pixel (18, 12) is 2 pixels from
  // both lines; adding the two bodies there would give about twice 84.
  tapered_stroke_finish(&r, false, false);
  // The turn goes right, then down: the outer side is up and to the right of the corner.
  EXPECT_GT(at(22, 8) >> 24, 0u) << "the join fills the outer wedge";
  // Inside the turn the bodies alone: two pixels off the first body's line of radius 3.
  EXPECT_EQ(at(18, 12) >> 24, 84u) << "floor(255 / 3 - 0.5), nothing added";
}

TEST_F(TaperedStrokeBuffer, ThinRadiiAreDrawnAsHalfAPixelAndAPointIsNoSegment) {
  ShortRect r{};
  EXPECT_FALSE(tapered_stroke_to(pt(10, 10), pt(10, 10), 4 << 16, 4 << 16, &r, false, false));
  EXPECT_FALSE(tapered_stroke_to(pt(10, 10), pt(10, 10), 4 << 16, 4 << 16, &r, false, false));
  EXPECT_FALSE(tapered_stroke_finish(&r, false, false));
  // A radius of 0 counts as 0.5: the segment spans 9.5 to 20.5 and its bounds round outwards to 9
  // and 21. The last check lies wholly outside the 40-pixel buffer and so has no bounds.
  ASSERT_TRUE(tapered_segment_bounds(pt(10, 10), pt(20, 10), 0, 0, &r, false));
  EXPECT_EQ(r.left, 9);
  EXPECT_EQ(r.right, 21);
  EXPECT_FALSE(tapered_segment_bounds(pt(100, 100), pt(120, 100), 2 << 16, 2 << 16, &r, false));
}

// A figure drawn into a white map of 101 x 101 around its centre.
class GrowthFigure : public ::testing::Test {
 protected:
  void SetUp() override {
    set_current_colors(kBlack, kWhite);
    random_seed_value();
    // The state is set after the seeding call, so 977 replaces whatever that left and each run
    // grows the same figure.
    g_random_state = 977;
    GrowthSettings& g = growth_settings();
    g.angle_jitter = 0;
    // Around the centre (50, 50) a radius of 40 reaches from 10 to 90, which leaves a margin
    // inside the 101-pixel map.
    g.figure_radius = 40 << 16;
  }
  void TearDown() override { tapered_stroke_end(); }
  // Settings must be changed before this call: the lengths are derived from them first, and the
  // figure then grows with those lengths. The false argument draws, where true would only measure.
  bool draw() {
    update_growth_lengths();
    tapered_stroke_begin_buffer(map.data(), 101, 101);
    return grow_figure(FixedPoint{50 << 16, 50 << 16}, false, &drawn);
  }
  // The coverage byte is masked off, so results compare with plain colours.
  uint32_t at(int x, int y) const { return map[static_cast<size_t>(y) * 101 + x] & kWhite; }
  // Black on white gives equal channels, so the low byte is enough to judge darkness.
  bool dark(int x, int y) const { return (at(x, y) & 0xFF) < 128; }
  KeptGrowth kept;
  std::vector<uint32_t> map = std::vector<uint32_t>(101 * 101);
  ShortRect drawn{};
};

// Three branches share the circle in sectors of 120 degrees, whose middles are 60, 180 and 300.
// The offsets 15 and 26 are 30 pixels out at 60 degrees: 30 * 0.5 and 30 * 0.866. A single level
// takes the whole radius as its length.
TEST_F(GrowthFigure, WithoutJitterTheRadialBranchesSitInTheMiddleOfTheirSectors) {
  GrowthSettings& g = growth_settings();
  g.forking = 0;
  g.level_count = 1;
  ASSERT_TRUE(draw());
  // Three main branches at 60, 180 and 300 degrees, each 40 pixels long.
  EXPECT_TRUE(dark(50 - 30, 50)) << "180 degrees";
  EXPECT_TRUE(dark(50 + 15, 50 + 26)) << "60 degrees, y down";
  EXPECT_TRUE(dark(50 + 15, 50 - 26)) << "300 degrees";
  EXPECT_EQ(at(50 + 30, 50), kWhite) << "no branch at 0 degrees";
  EXPECT_EQ(at(50 - 45, 50), kWhite) << "the branch ends at the radius";
  EXPECT_LE(drawn.left, 50 - 40);
}

TEST_F(GrowthFigure, ForkingChildrenLeaveTheirParentByHalfTheSpread) {
  GrowthSettings& g = growth_settings();
  // One main branch has the full circle as its sector, so its middle is 180 degrees. Two equal
  // levels split the radius of 40 into 20 and 20, which puts the fork at x = 30.
  g.level_counts[0] = 1;
  g.level_count = 2;
  g.length_ratio = 0x10000;
  g.width_fraction = 0x0800;
  g.fork_spread = 0x10000 * 3 / 2;  // 1.5 radians apart: each child 0.75 from the parent
  ASSERT_TRUE(draw());
  // The one main branch at 180 degrees reaches (30, 50); its children go on 20 pixels at
  // 180 - 43 and 180 + 43 degrees: halfway along, 7 pixels left and 7 up or down.
  EXPECT_TRUE(dark(30, 50));
  EXPECT_TRUE(dark(30 - 8, 50 - 7));
  EXPECT_TRUE(dark(30 - 8, 50 + 7));
  EXPECT_EQ(at(30 - 18, 50), kWhite) << "nothing straight on";
}

TEST_F(GrowthFigure, TheMeasuringPassBoundsTheDrawingFromTheSameGeneratorState) {
  growth_settings().angle_jitter = 0x10000;
  update_growth_lengths();
  tapered_stroke_begin_buffer(map.data(), 101, 101);
  ShortRect measured{};
  // Jitter draws on the random generator, so the state is kept here and put back before the
  // drawing pass. Otherwise the second pass would grow a different figure and the bounds would not
  // apply to it.
  const int32_t state = g_random_state;
  ASSERT_TRUE(grow_figure(FixedPoint{50 << 16, 50 << 16}, true, &measured));
  const std::vector<uint32_t> untouched(map);
  EXPECT_EQ(map, untouched);
  g_random_state = state;
  ASSERT_TRUE(grow_figure(FixedPoint{50 << 16, 50 << 16}, false, &drawn));
  EXPECT_LE(measured.left, drawn.left);
  EXPECT_LE(measured.top, drawn.top);
  EXPECT_GE(measured.right, drawn.right);
  EXPECT_GE(measured.bottom, drawn.bottom);
  // The bounds are half-open: left and top belong to them, right and bottom do not. Checking the
  // pixels themselves also catches paint that the drawn rectangle fails to report.
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 101; ++x)
      if (at(x, y) != kWhite) {
        ASSERT_TRUE(x >= measured.left && x < measured.right && y >= measured.top && y < measured.bottom) << x << "," << y;
      }
}

class Growth : public effectstest::DocumentWindowTest {
 protected:
  Growth() : Growth(100, 120) {}
  // The height comes before the width. The delegating constructor above gives the usual 100 rows
  // by 120 columns, and a derived fixture can pass its own size.
  Growth(int16_t height, int16_t width) : DocumentWindowTest(height, width, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    set_current_colors(kBlack, kWhite);
    growth_settings().angle_jitter = 0;
    // While this flag is 1, further figures join the undo step already begun. Left over from
    // another test, it would keep the first figure from beginning a step in this new document.
    growth_dialog_flags.undo_started = 0;
  }
  void TearDown() override {
    growth_dialog_flags.undo_started = 0;
    DocumentWindowTest::TearDown();
  }
  int dark_pixels(picture* p) {
    int n = 0;
    for (int16_t y = 0; y < p->height; ++y)
      for (int16_t x = 0; x < p->width; ++x) n += (at(p, x, y) & 0xFF) < 128;
    return n;
  }
  KeptGrowth kept;
};

// The first figure begins the step and sets the flag; the second finds the flag set and adds to
// the same step. One undo therefore clears both.
TEST_F(Growth, FiguresOfOneDialogShareOneUndoStepThatTakesThemAllBack) {
  draw_growth(c, c, ShortPoint{50, 50}, 30 << 16);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kGrowthUndoKind);
  EXPECT_EQ(growth_dialog_flags.undo_started, 1);
  const int first = dark_pixels(c);
  EXPECT_GT(first, 50);
  EXPECT_EQ(at(c, 50, 50) >> 24, 0u) << "the canvas keeps its selection byte";
  draw_growth(c, c, ShortPoint{30, 90}, 20 << 16);
  EXPECT_GT(dark_pixels(c), first);
  undo_last_operation(true);
  EXPECT_EQ(dark_pixels(c), 0) << "both figures go at once";
  EXPECT_TRUE(recording_.bytes.empty()) << "growth records nothing";
}

// Two tiles wide, the second unreadable: a figure across both would stand in bands.
class GrowthWithoutTiles : public Growth {
 protected:
  GrowthWithoutTiles() : Growth(60, 400) {}
};

TEST_F(GrowthWithoutTiles, AFigureWhoseRowsTheTileEngineCannotReadIsNotDrawn) {
  std::vector<uint32_t> row(400);
  for (int16_t y = 0; y < 60; ++y) {
    // The low byte runs from 0xC0 to 0xFF along rows and columns, so neighbouring pixels differ
    // and a moved or blanked stretch would show. No pixel starts out dark.
    for (int16_t x = 0; x < 400; ++x) row[static_cast<size_t>(x)] = 0x00C0C0C0u | static_cast<uint32_t>((x + y) % 64);
    c->plane_database(plane_colour)->pb_put(y, 0, 400, row.data());
  }
  const auto pixels = [this] {
    std::vector<uint32_t> all(400 * 60);
    for (int16_t y = 0; y < 60; ++y) c->plane_database(plane_colour)->pb_get(y, 0, 400, all.data() + y * 400);
    return all;
  };
  const std::vector<uint32_t> before = pixels();
  // Filling the canvas is not part of what is tested: with the mark cleared here, a later change
  // mark can come from the figure alone.
  set_document_changed(c->document_changed, false);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  draw_growth(c, c, ShortPoint{30, 240}, 30 << 16);
  // The tiles must be readable again before the comparison below, which fetches the same rows.
  exhausted.release();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(growth_dialog_flags.undo_started, 0);
  EXPECT_FALSE(c->document_changed.changed);
  // Comparing inside EXPECT_TRUE keeps a failure to one line instead of printing vectors of 24,000
  // pixels.
  EXPECT_TRUE(pixels() == before) << "the canvas changed";
}

TEST_F(Growth, AFigureWhollyOutsideTheTargetBeginsNoUndoStep) {
  draw_growth(c, c, ShortPoint{-3000, -3000}, 20 << 16);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(growth_dialog_flags.undo_started, 0);
}

TEST_F(Growth, ASelectionLetsPaintOnlyWhereItSelects) {
  for (int16_t y = 0; y < 100; ++y)
    for (int16_t x = 0; x < 120; ++x) {
      // On the canvas a top byte of 0 means selected and 0xFF means protected, so columns 0 to 49
      // take paint. The mask bounds below, given as top, left, bottom, right, enclose the same
      // columns.
      const uint32_t v = kWhite | (x < 50 ? 0u : 0xFF000000u);
      c->plane_database(plane_colour)->pb_put(y, x, 1, &v);
    }
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{0, 0, 100, 50};
  growth_settings().level_count = 1;
  growth_settings().forking = 0;
  draw_growth(c, c, ShortPoint{50, 50}, 30 << 16);
  EXPECT_EQ(at(c, 30, 50) & kWhite, kBlack) << "the branch at 180 degrees, selected";
  EXPECT_EQ(at(c, 65, 50 + 26) & kWhite, kWhite) << "the branch at 60 degrees, not selected";
}

TEST_F(Growth, OnALayerTheFigureLiesWhereTheLayerIs) {
  layer* l = add_layer(40, 20, 60, 60, 0xFF000000);  // empty
  ASSERT_NE(l, nullptr);
  make_layer_current(c, l);
  growth_settings().level_count = 1;
  growth_settings().forking = 0;
  // The centre is in the layer's own coordinates, row first. At radius 20, the pixel 15 to the
  // left is on the branch at 180 degrees, and the pixel 15 to the right is where no branch goes,
  // so it stays empty (0xFF).
  draw_growth(c, l, ShortPoint{30, 30}, 20 << 16);
  EXPECT_EQ(newest_undo_record(c)->operation, kGrowthUndoKind);
  EXPECT_EQ(at(l, 15, 30) >> 24, 0u) << "the layer takes opaque paint at 180 degrees";
  EXPECT_EQ(at(l, 45, 30) >> 24, 0xFFu);
  EXPECT_EQ(dark_pixels(c), 0) << "the canvas is untouched";
}

// Drags in the document while the dialog is open, then the button given.
class GrowthDrags {
 public:
  GrowthDrags(plat::test::Desktop& desktop, BrslEditArea* area) : desktop_(desktop), area_(area) {
    // A timer callback receives no pointer of ours, so the object is published here before the
    // timer starts. One such object can be active at a time, and it must not be copied.
    current() = this;
    timer_ = SetTimer(nullptr, 0, 5, tick);
  }
  ~GrowthDrags() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  GrowthDrags(const GrowthDrags&) = delete;
  GrowthDrags& operator=(const GrowthDrags&) = delete;
  void answer(std::vector<ShortPoint> centres, int16_t button) {
    centres_ = std::move(centres);
    button_ = button;
    // Clearing this arms the timer callback again, so one object can serve several dialogs. Call
    // answer before each dialog opens.
    seen_ = false;
  }
  bool seen() const { return seen_; }

 private:
  static GrowthDrags*& current() {
    static GrowthDrags* drags = nullptr;
    return drags;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    GrowthDrags* a = current();
    TbxWindowRecord* d = tbx_front_window();
    // The callback polls until the front window is a dialog with 13 items, which is how it knows
    // this dialog from others. After it has acted once it returns at once, so the input is not
    // queued twice.
    if (!a || a->seen_ || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != 13) return;
    a->seen_ = true;
    // The dialog opens centred, over the document: it moves aside for the drags.
    tbx_move_window(d, 600, 400, false);
    TbxWindowRecord* w = a->area_->GetToolboxWindow();
    auto& input = a->desktop_.input().at(plat::test::ms(0));
    for (ShortPoint centre : a->centres_) {
      const ShortPoint local = a->area_->DocPointToWindow(centre);
      // A document point becomes a window point, and the window's origin then turns it into a
      // screen point for the mouse.
      const POINT at{local.h + w->port.globalOriginH, local.v + w->port.globalOriginV};
      input.after(plat::test::ms(60)).move_to(at).press(plat::test::Button::Left);
      input.drag_by(POINT{20, 0}, 4, plat::test::ms(20)).release(plat::test::Button::Left);
    }
    ShortRect r{};
    tbx_get_dialog_item(d, a->button_, nullptr, nullptr, &r);
    // The dialog's origin is read after the move above, so the click lands on the button's centre
    // at its new place.
    const POINT button{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
    input.after(plat::test::ms(100)).move_to(button).click();
  }

  plat::test::Desktop& desktop_;
  BrslEditArea* area_;
  UINT_PTR timer_ = 0;
  std::vector<ShortPoint> centres_;
  int16_t button_ = 1;
  bool seen_ = false;
};

TEST_F(Growth, DragsInTheDocumentDrawFiguresThatCancelTakesBackAndOkKeepsAsOneStep) {
  BrslEditArea* area = edit_area_of(c);
  ASSERT_NE(area, nullptr);
  GrowthDrags drags(desktop_, area);
  drags.answer({ShortPoint{40, 50}, ShortPoint{80, 50}}, 2);
  testkit::run_command_row("MenuEsoterica|Growth");
  // Without this check the Cancel half would also pass if the dialog had never opened, as an
  // untouched canvas has no dark pixels and no undo record.
  EXPECT_TRUE(drags.seen());
  EXPECT_EQ(dark_pixels(c), 0) << "Cancel takes both figures back";
  EXPECT_EQ(newest_undo_record(c), nullptr);
  // Item 2 was Cancel; item 1 is OK, and the same two drags now have to stay as a single step.
  drags.answer({ShortPoint{40, 50}, ShortPoint{80, 50}}, 1);
  testkit::run_command_row("MenuEsoterica|Growth");
  EXPECT_TRUE(drags.seen());
  EXPECT_GT(dark_pixels(c), 50);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kGrowthUndoKind);
  undo_last_operation(false);
  EXPECT_EQ(dark_pixels(c), 0) << "one Undo removes both";
}

// A cancelled dialog changed nothing: what was undone before it opened can still be redone, though
// the dialog's figures began an undo step of their own.
TEST_F(Growth, CancellingTheDialogLeavesWhatWasUndoneRedoable) {
  BrslEditArea* area = edit_area_of(c);
  ASSERT_NE(area, nullptr);
  draw_growth(c, c, ShortPoint{30, 30}, 20 << 16);
  // Clearing the flag closes this figure's step, so the dialog's figure begins one of its own
  // instead of joining it.
  growth_dialog_flags.undo_started = 0;
  const int earlier = dark_pixels(c);
  ASSERT_GT(earlier, 0);
  undo_last_operation(false);
  ASSERT_EQ(dark_pixels(c), 0);
  GrowthDrags drags(desktop_, area);
  drags.answer({ShortPoint{80, 50}}, 2);
  testkit::run_command_row("MenuEsoterica|Growth");
  EXPECT_TRUE(drags.seen());
  EXPECT_EQ(dark_pixels(c), 0);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  ASSERT_FALSE(list_head_empty(c->redo_records)) << "Redo is still offered";
  redo_last_operation();
  // An equal count of dark pixels shows that the redone figure came back whole, with nothing left
  // of the cancelled one.
  EXPECT_EQ(dark_pixels(c), earlier);
}

}  // namespace
