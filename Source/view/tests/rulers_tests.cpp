#include <gtest/gtest.h>

#include <cstring>

#include "ruler_fixture.h"
#include "tbx_memory.h"
#include "view/guides.h"
#include "view/overlay_records.h"
#include "view/ruler_commands.h"
#include "windows/view_toggles.h"
#include "windows/view_zoom.h"

namespace {

using viewtest::kDocHeight;
using viewtest::kDocWidth;
using viewtest::kOne;

constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0, kRed = 0x00FF0000;

class Rulers : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    toggle_rulers();
    ASSERT_TRUE(rulers_shown(doc));
    top = top_ruler_rect(area->ViewRect());
    left = left_ruler_rect(area->ViewRect());
  }
  void draw(int16_t unit, float resolution = 72.0f) {
    desktop.run_until_idle();  // the window's own redraw first
    doc->rulers->unit = unit;
    doc->resolution = resolution;
    draw_rulers(area);
  }
  bool dark_in(int h0, int v0, int h1, int v1) {
    for (int v = v0; v < v1; ++v)
      for (int h = h0; h < h1; ++h)
        if (pixel(h, v) != kWhite) return true;
    return false;
  }
  ShortRect top{}, left{};
};

TEST_F(Rulers, TheMajorStepGrowsWithTheZoomUntilTicksStandApartAndTheDivisionsFollow) {
  struct Case {
    int16_t unit;
    float resolution;
    int32_t zoom;
    double major, minor;
    int16_t divisions;
  };
  const Case cases[] = {
      {kRulerInches, 72, kOne, 72, 4.5, 16},
      {kRulerInches, 72, kOne / 4, 288, 18, 16},          // 18 screen pixels apart: 4 inches a step
      {kRulerInches, 10, kOne, 10, 2.5, 4},               // full size never changes the step
      {kRulerPixels, 72, kOne / 4, 200, 40, 5},  // 12.5 screen pixels apart: 200 a step
      {kRulerCentimetres, 72, kOne, 2 * 72 / 2.54, 72 / 2.54 / 5, 10},
      {kRulerPoints, 72, kOne, 36 * 72 / 72.27, 6 * 72 / 72.27, 6},
      {kRulerPicas, 72, kOne, 6 * 72 / 6.0225, 0.5 * 72 / 6.0225, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " at " << c.zoom);
    area->ViewState().zoom = c.zoom;
    draw(c.unit, c.resolution);
    EXPECT_NEAR(ruler_major_step, c.major, 1e-6);
    EXPECT_NEAR(ruler_minor_step, c.minor, 1e-6);
    EXPECT_EQ(ruler_subdivisions, c.divisions);
  }
}

TEST_F(Rulers, InchesAtFullSizeDrawMajorTicksAcrossAndMinorTicksByLength) {
  draw(kRulerInches);
  const int h0 = window_of(0, 0).h;
  ASSERT_GE(h0, top.left);
  const int across = top.top + 1, inner = top.bottom;
  EXPECT_EQ(pixel(h0, across), kBlack);
  EXPECT_EQ(pixel(h0 + 72, across), kBlack);
  EXPECT_EQ(pixel(h0 + 36, across), kWhite);
  // A sixteenth (4.5 pixels, drawn at 4) is 2 long, a quarter 5, the half 7.
  EXPECT_EQ(pixel(h0 + 4, inner - 2), kBlack);
  EXPECT_EQ(pixel(h0 + 4, inner - 3), kWhite);
  EXPECT_EQ(pixel(h0 + 18, inner - 5), kBlack);
  EXPECT_EQ(pixel(h0 + 18, inner - 6), kWhite);
  EXPECT_EQ(pixel(h0 + 36, inner - 7), kBlack);
  EXPECT_EQ(pixel(h0 + 36, inner - 8), kWhite);
  // The labels stand right of each major tick; the left ruler shows its own ticks.
  EXPECT_TRUE(dark_in(h0 + 74, top.top + 2, h0 + 82, inner - 6));
  const int v0 = window_of(0, 0).v;
  EXPECT_EQ(pixel(left.left + 1, v0 + 72), kBlack);
}

TEST_F(Rulers, AnOriginInsideTheRulerDrawsTheSideBeforeItToo) {
  doc->rulers->origin_x = 100 * kOne;
  draw(kRulerInches);
  const int at = window_of(100, 0).h, before = window_of(28, 0).h;
  EXPECT_EQ(pixel(at, top.top + 1), kBlack);
  EXPECT_EQ(pixel(before, top.top + 1), kBlack);
  EXPECT_EQ(pixel(window_of(0, 0).h, top.top + 1), kWhite);  // no tick at the document's edge
  EXPECT_TRUE(dark_in(before + 2, top.top + 2, before + 8, top.bottom - 6));  // "1", counted up
}

TEST_F(Rulers, ShownGuidesAreMarkedInTheirColour) {
  add_guide(doc, 50 * kOne, true)->colour = kRed;
  add_guide(doc, 60 * kOne, false)->colour = kRed;
  draw(kRulerInches);
  const int h = window_of(50, 0).h, v = window_of(0, 60).v;
  EXPECT_NE(pixel(h, top.bottom - 5), kRed);
  doc->guides->visible = 1;
  draw(kRulerInches);
  EXPECT_EQ(pixel(h, top.bottom - 5), kRed);
  EXPECT_EQ(pixel(h - 4, top.bottom - 8), kRed);
  EXPECT_EQ(pixel(left.right - 5, v), kRed);
  EXPECT_EQ(pixel(left.right - 8, v + 4), kRed);
}

TEST_F(Rulers, GuidesSnapToTheMinorTicksOnlyWhileSnappingIsOnAndEverythingIsShown) {
  draw(kRulerInches);  // major 72, sixteenths of 4.5
  doc->guides->visible = 1;
  auto x = [&](double at) { return snap_to_ruler_ticks(area, FixedPoint{static_cast<int32_t>(at * kOne), 0}, true); };
  auto y = [&](double at) { return snap_to_ruler_ticks(area, FixedPoint{0, static_cast<int32_t>(at * kOne)}, false); };
  EXPECT_EQ(x(40.3), static_cast<int32_t>(40.3 * kOne));  // snapping off
  doc->rulers->snap_to_ticks = 1;
  EXPECT_EQ(x(40.3), 36 * kOne);   // toward the origin
  EXPECT_EQ(y(40.3), 40.5 * kOne);  // to the nearest
  EXPECT_EQ(y(6.75), 4.5 * kOne);   // a half goes toward the origin
  EXPECT_EQ(y(-6.75), -4.5 * kOne + 1);  // rounded up from the 16.16 half
  doc->rulers->origin_x = static_cast<int32_t>(10.4 * kOne);  // counted from the whole pixel 10
  EXPECT_EQ(x(40.3), 37 * kOne);
  doc->guides->visible = 0;
  EXPECT_EQ(x(40.3), static_cast<int32_t>(40.3 * kOne));
}

TEST_F(Rulers, TheRulerRecordKeepsItsFieldsLittleEndianWithTheGuideFlags) {
  doc->rulers->unit = kRulerCentimetres;
  doc->rulers->origin_x = 0x01020304;
  doc->rulers->origin_y = -kOne;
  doc->rulers->snap_to_ticks = 1;
  doc->guides->snap = 1;
  TbxHandle h = build_rulers_resource(*doc);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(tbx_get_handle_size(h), 14);
  const uint8_t want[14] = {1, 1, 3, 0, 4, 3, 2, 1, 0, 0, 0xFF, 0xFF, 0, 1};
  EXPECT_EQ(std::memcmp(*h, want, 14), 0);
  canvas* other = create_canvas(10, 10, "other", 0xFFFFFFFF, false);
  read_rulers_resource(other, h);
  EXPECT_EQ(other->rulers->visible, 1);
  EXPECT_EQ(other->rulers->unit, kRulerCentimetres);
  EXPECT_EQ(other->rulers->origin_x, 0x01020304);
  EXPECT_EQ(other->rulers->origin_y, -kOne);
  EXPECT_EQ(other->rulers->snap_to_ticks, 1);
  EXPECT_EQ(other->guides->visible, 0);
  EXPECT_EQ(other->guides->snap, 1);
  tbx_set_handle_size(h, 13);  // too short: nothing changes
  other->rulers->unit = kRulerPixels;
  read_rulers_resource(other, h);
  EXPECT_EQ(other->rulers->unit, kRulerPixels);
  tbx_free_handle(h);
  release_cruiser(other);
}

// The image makes room for the rulers: it moves by their width as they come and go, the pointer
// still finds the pixel drawn under it, and fitting fills the room beside them.
using RulerRoom = viewtest::RulerWindowTest;

TEST_F(RulerRoom, ShowingTheRulersMovesTheImageByTheirWidthAndHidingMovesItBack) {
  const ShortPoint before = window_of(0, 0);
  toggle_rulers();
  ASSERT_TRUE(rulers_shown(doc));
  const ShortPoint shown = window_of(0, 0);
  EXPECT_EQ(shown.h, before.h + kRulerBandWidth);
  EXPECT_EQ(shown.v, before.v + kRulerBandWidth);
  // What is drawn (the visible image rectangle) and what the pointer maps to move together.
  EXPECT_EQ(area->ViewState().visibleImageRect.left, shown.h);
  EXPECT_EQ(area->ViewState().visibleImageRect.top, shown.v);
  ShortPoint picked;
  area->WindowPointToDoc(shown, picked);
  EXPECT_EQ(picked.h, 0);
  EXPECT_EQ(picked.v, 0);
  toggle_rulers();
  EXPECT_EQ(window_of(0, 0).h, before.h);
  EXPECT_EQ(window_of(0, 0).v, before.v);
  EXPECT_EQ(area->ViewState().visibleImageRect.left, before.h);
}

TEST_F(RulerRoom, ZoomToFitFillsTheRoomBesideTheRulers) {
  toggle_rulers();
  zoom_to_fit(true);
  ShortRect room;
  edit_area_content_rect(area, room);
  ASSERT_EQ(room.left, area->ViewRect().left + kRulerBandWidth);
  ASSERT_EQ(room.top, area->ViewRect().top + kRulerBandWidth);
  FixedPoint first, end;
  area->DocFixedToWindowFixed(FixedPoint{0, 0}, first);
  area->DocFixedToWindowFixed(FixedPoint{kDocWidth * kOne, kDocHeight * kOne}, end);
  // Inside the room on both axes, filling it but for a pixel on the axis that limits the zoom;
  // the zoom control's steps may make the image larger by a sliver.
  constexpr int32_t kSliver = kOne / 16;
  EXPECT_GE(first.x, room.left * kOne - kSliver);
  EXPECT_GE(first.y, room.top * kOne - kSliver);
  EXPECT_LE(end.x, room.right * kOne + kSliver);
  EXPECT_LE(end.y, room.bottom * kOne + kSliver);
  const bool across = first.x <= (room.left + 1) * kOne && end.x >= (room.right - 1) * kOne - kSliver;
  const bool down = first.y <= (room.top + 1) * kOne && end.y >= (room.bottom - 1) * kOne - kSliver;
  EXPECT_TRUE(across || down);
  // A click on the picture's first pixel, just past the rulers, finds it.
  const ShortPoint at = area->DocFixedToWindowPoint(FixedPoint{kOne / 2, kOne / 2});
  ShortPoint picked;
  area->WindowPointToDoc(at, picked);
  EXPECT_EQ(picked.h, 0);
  EXPECT_EQ(picked.v, 0);
}

}  // namespace
