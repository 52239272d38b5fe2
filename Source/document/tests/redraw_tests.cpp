#include <gtest/gtest.h>

#include <vector>

#include "canvas_creation.h"
#include "canvas_services.h"
#include "compositor.h"
#include "desktop.h"
#include "document_window_fixture.h"
#include "redraw.h"
#include "rip.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

using doctest::DocumentWindowTest;

constexpr int16_t kW = 500, kH = 300;
constexpr uint32_t kBackground = 0x00404040;

class RedrawTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    start(kBackground);
    c = create_canvas(kH, kW, "doc", 0x00FFFFFF, false);
    c->view.window_centre = c->view.document_centre;
    c->build_view();
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[x] = static_cast<uint32_t>((x & 0xFF) << 16 | y << 8 | 0x20);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    layer* l = create_layer(100, 200, kEmptyLayerPixel);
    l->origin_v = 250;  // crosses the canvas's bottom edge and the band boundary
    l->origin_h = 100;
    l->bounds = ShortRect{250, 100, 350, 300};
    l->composite_method = 3;
    std::vector<uint32_t> lr(200, 0x400000FF);
    for (int16_t y = 0; y < 100; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 200, lr.data());
    c->append_child(l);

    open_window(kClientW, kClientH);
  }
  // The expected window pixel: canvas, then the layer through the engine's procedure.
  uint32_t expected(int16_t x, int16_t y) {
    if (x >= kW || y >= kH) return kBackground;
    uint32_t px = c->plane_database(plane_colour)->GetPixel(y, x);
    if (x >= 100 && x < 300 && y >= 250) {
      IRIP::float_combine_setup(0xFFFF, false, 3, true, false, false, false, false);
      uint32_t src = 0x400000FF;
      IRIP::SetCombineCoordinates(x, y);
      IRIP::GetFloatCombineProc()(&px, &src, 1);
    }
    return px & 0x00FFFFFF;
  }
  uint32_t shown(int16_t x, int16_t y) {
    return desktop.window_pixel(area.native, POINT{x, y}) & 0x00FFFFFF;
  }
  static constexpr int16_t kClientW = 600, kClientH = 500;  // two bands of the buffer
};

TEST_F(RedrawTest, WindowShowsTheCompositedCanvasBandByBand) {
  EXPECT_EQ(redraw_window_rect(area, nullptr, nullptr), 0);
  desktop.run_until_idle();
  const int16_t points[][2] = {{0, 0}, {499, 0}, {150, 260}, {299, 299}, {300, 299},
                               {10, 436}, {550, 10}, {120, 299}, {599, 499}};
  for (const auto& p : points) EXPECT_EQ(shown(p[0], p[1]), expected(p[0], p[1])) << p[0] << "," << p[1];
}

TEST_F(RedrawTest, InputStopsTheRedrawAndTheUnshownBandsStayPending) {
  static int asked;
  asked = 0;
  compositor_services().input_probe = []() { return ++asked > 2; };
  TbxRgnHandle pending = tbx_new_region();
  EXPECT_EQ(redraw_window_rect(area, nullptr, pending), 1);
  desktop.run_until_idle();
  ShortRect left;
  tbx_region_bounds(pending, &left);
  // Nothing was shown: the first band was cut short, the second never started.
  EXPECT_EQ(left.top, 0);
  EXPECT_EQ(left.left, 0);
  EXPECT_EQ(left.bottom, kClientH);
  EXPECT_EQ(left.right, kClientW);
  EXPECT_NE(shown(5, 5), expected(5, 5));
  tbx_free_region(pending);
  // Without input the next redraw paints what was left.
  compositor_services().input_probe = []() { return false; };
  const ShortRect rect{0, 0, kH, kW};
  EXPECT_EQ(redraw_window_rect(area, &rect, nullptr), 0);
  desktop.run_until_idle();
  EXPECT_EQ(shown(5, 5), expected(5, 5));
  EXPECT_EQ(shown(150, 290), expected(150, 290));
}

}  // namespace
