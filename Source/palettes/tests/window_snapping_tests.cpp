#include <gtest/gtest.h>

#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_list.h"
#include "palettes/window_snapping.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr ShortRect kMonitor{0, 0, 800, 1000};

ShortRect at(int16_t top, int16_t left, int16_t height = 100, int16_t width = 150) {
  return ShortRect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
}

// One monitor and, when asked, one palette window whose frame is `palette_frame`.
class WindowSnapping : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = get_screen_geometry().monitors;
    get_screen_geometry().monitors = {kMonitor};
    init_palette_list();
  }
  void TearDown() override {
    init_palette_list();
    if (palette_.window) tbx_dispose_window(palette_.window);
    get_screen_geometry().monitors = saved_;
  }
  // A shown palette whose whole window covers `frame`.
  ShortRect add_palette(const ShortRect& frame, bool visible = true) {
    palette_.window = tbx_new_window(&frame, reinterpret_cast<const unsigned char*>("\x01P"), visible, kTbxPlainBoxProc,
                                     kTbxInFront, false, 0);
    palette_list().push_back(&palette_);
    ShortRect structure{};
    tbx_window_screen_rect(palette_.window, kTbxStructureRect, &structure);
    return structure;
  }
  plat::test::Desktop desktop_;
  PaletteRecord palette_;
  std::vector<ShortRect> saved_;
};

struct EdgeCase {
  int16_t left;
  int16_t expected_left;
};

TEST_F(WindowSnapping, AMonitorsEdgePullsFromSixteenPixelsAndNoFurther) {
  for (const EdgeCase c : {EdgeCase{10, 0}, EdgeCase{16, 0}, EdgeCase{17, 17}, EdgeCase{-12, 0}}) {
    ShortRect r = at(300, c.left);
    EXPECT_TRUE(snap_window_rect(&r));
    EXPECT_EQ(r.left, c.expected_left) << c.left;
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.top, 300);  // nowhere near a top or bottom edge
  }
  // The right and bottom edges pull from inside too.
  ShortRect r = at(690, 840);
  snap_window_rect(&r);
  EXPECT_EQ(r.right, kMonitor.right);
  EXPECT_EQ(r.bottom, kMonitor.bottom);
}

TEST_F(WindowSnapping, AShownPalettesOutsideEdgesPullAndLineTheWindowUp) {
  const ShortRect palette = add_palette(at(200, 300, 300, 100));
  // Five pixels right of the palette's right edge, overlapping it: moved left onto it.
  ShortRect r = at(300, static_cast<int16_t>(palette.right + 5));
  snap_window_rect(&r);
  EXPECT_EQ(r.left, palette.right);
  EXPECT_EQ(r.top, 300);
  // Beside it with its top 3 below the palette's top: pulled 4 left and 3 up.
  r = at(static_cast<int16_t>(palette.top + 3), static_cast<int16_t>(palette.right + 4));
  snap_window_rect(&r);
  EXPECT_EQ(r.left, palette.right);
  EXPECT_EQ(r.top, palette.top);
  // Just below it, 6 pixels down and 5 pixels left of its left edge: onto its bottom, lined up.
  r = at(static_cast<int16_t>(palette.bottom + 6), static_cast<int16_t>(palette.left - 5), 100, 50);
  snap_window_rect(&r);
  EXPECT_EQ(r.top, palette.bottom);
  EXPECT_EQ(r.left, palette.left);
}

TEST_F(WindowSnapping, AHiddenPalettePullsNothingAndAFarWindowStays) {
  const ShortRect palette = add_palette(at(200, 300, 300, 100), false);
  ShortRect r = at(300, static_cast<int16_t>(palette.right + 5));
  const ShortRect before = r;
  EXPECT_TRUE(snap_window_rect(&r));
  EXPECT_EQ(r.left, before.left);
  EXPECT_EQ(r.top, before.top);
}

TEST(WindowSnappingStep, TheEarlierTargetWinsATieAndANearerLaterOneReplacesIt) {
  SnapBests bests;
  const ShortRect r = at(300, 112);
  snap_rect_to_target(r, ShortRect{0, 100, 800, 1000}, true, &bests);
  EXPECT_EQ(bests.h_distance, 12);
  EXPECT_EQ(bests.h_offset, -12);
  snap_rect_to_target(r, ShortRect{0, 124, 800, 1000}, true, &bests);  // as near, the other side
  EXPECT_EQ(bests.h_offset, -12);
  snap_rect_to_target(r, ShortRect{0, 110, 800, 1000}, true, &bests);
  EXPECT_EQ(bests.h_distance, 2);
  EXPECT_EQ(bests.h_offset, -2);
  // A target that the rectangle does not overlap in either direction pulls nothing.
  SnapBests none;
  snap_rect_to_target(r, ShortRect{600, 700, 700, 800}, false, &none);
  EXPECT_EQ(none.h_distance, kNoSnapCandidate);
  EXPECT_EQ(none.v_distance, kNoSnapCandidate);
}

TEST_F(WindowSnapping, AMoveKeepsThePointersGrabOffsetAndSnapsTheFrame) {
  palette_drag_hook(nullptr, ShortPoint{}, true);
  ShortRect frame = at(300, 400);
  palette_drag_hook(&frame, ShortPoint{310, 420}, false);  // grabbed 20 in, 10 down
  EXPECT_EQ(frame.left, 400);
  palette_drag_hook(&frame, ShortPoint{410, 30}, false);  // would put the left at 10
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 400);
  EXPECT_EQ(frame.right - frame.left, 150);
  // A new move takes its own offset.
  palette_drag_hook(nullptr, ShortPoint{}, true);
  frame = at(300, 400);
  palette_drag_hook(&frame, ShortPoint{300, 400}, false);
  palette_drag_hook(&frame, ShortPoint{300, 500}, false);
  EXPECT_EQ(frame.left, 500);
}

}  // namespace
