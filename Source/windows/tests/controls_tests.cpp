// The arithmetic of the document window's scale slider and scroll bars.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/controls/BrslDocScrollBar.h"

namespace {

TEST(ScaleSlider, ZoomsAndSliderValuesMeetThroughTheLogarithm) {
  struct Case {
    int32_t zoom, value, back;
  };
  // The value rounds half up and truncates toward zero, so negative values round up too; the
  // zoom comes back from the value, not as it went in.
  for (const Case& c : {Case{0x10000, 0, 0x10000}, Case{0x20000, 19728, 0x1FFFF}, Case{0x40000, 39457, 0x40004},
                        Case{0x100000, 78913, 0xFFFF8},
                        Case{0x8000, -19727, 0x8001}}) {  // 0x8001: the view's snap takes it to one half
    EXPECT_EQ(slider_value_of_zoom(c.zoom), c.value) << c.zoom;
    EXPECT_EQ(zoom_of_slider_value(c.value), c.back) << c.zoom;
  }
  // A zoom of 0 or less has no logarithm: the slider's minimum, 1 %.
  EXPECT_EQ(slider_value_of_zoom(0), kZoomSliderMinimum);
  EXPECT_EQ(slider_value_of_zoom(-5), kZoomSliderMinimum);
  EXPECT_EQ(zoom_of_slider_value(kZoomSliderMinimum), 0x28F);
}

TEST(ScaleSlider, AMovedThumbStopsAtTheFarthestLevelItCrosses) {
  std::vector<int32_t>& detents = zoom_slider_detents();
  const std::vector<int32_t> saved = detents;
  detents = {-10, 0, 10, 20};
  struct Case {
    int32_t from, to, stop;
  };
  for (const Case& c : {Case{-5, 25, 20}, Case{-5, 15, 10}, Case{25, -20, -10}, Case{15, 5, 10},
                        Case{1, 9, 9},      // nothing between: where it was moved to
                        Case{0, 10, 10},    // the levels at the ends are not between
                        Case{5, 5, 5}}) {
    EXPECT_EQ(zoom_slider_snap(c.from, c.to), c.stop) << c.from << " to " << c.to;
  }
  detents = saved;
}

TEST(ScaleSlider, TheLabelShowsWholePercentagesAndOneDecimalBelowTen) {
  struct Case {
    int32_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, "100%"}, Case{78913, "1600%"}, Case{-0x20000, "1%"}, Case{19728, "200%"}}) {
    unsigned char out[256] = {};
    zoom_slider_value_text(c.value, out, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), c.text) << c.value;
  }
}

TEST(ScrollBars, RangeAndRequestsCountInScrollSteps) {
  // A scroll space of 90000 pixels in steps of 3: the range stays within 16 bits.
  const ScrollBarRange r = scroll_bar_range(3000, 1200, 90000, 3);
  EXPECT_EQ(r.maximum, (90000 - 1200) / 3);
  EXPECT_EQ(r.position, 1000);
  EXPECT_EQ(scroll_bar_range(0, 500, 400, 1).maximum, 0);  // all of it shown
  struct Case {
    uint32_t request;
    int32_t extent, after;
  };
  for (const Case& c : {Case{0, 600, 92}, Case{1, 600, 108}, Case{2, 600, -200}, Case{3, 600, 400},
                        Case{2, 20, 84},   // half of a small view is still 16
                        Case{6, 600, 92},  // Home and End move a line only
                        Case{7, 600, 108}, Case{4, 600, 100},  // the thumb let go: nothing
                        Case{5 | (40000u << 16), 600, 40000}}) {
    EXPECT_EQ(scroll_bar_request_position(c.request, 100, c.extent), c.after) << c.request;
  }
}

}  // namespace
