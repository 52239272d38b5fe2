/*
 * Draws grid and perspective overlays into small white bands of pixels and checks single pixels by
 * their window coordinates. The fixture centres a canvas 1000 wide and 800 high in a view of the
 * same size, so document and window points agree, and hands its own settings to the shared overlay
 * services. Each test changes those settings or installs callbacks, calls draw, then reads through
 * at, which depends on the band that draw stored last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/canvas.h"
#include "paint/canvas_overlays.h"

namespace {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = new canvas;
    doc->height = 800;
    doc->width = 1000;
    doc->bounds = ShortRect{0, 0, 800, 1000};
    // FixedPoint takes x first, in 16.16, so 500 and 400 are half the width and half the height;
    // ShortRect above runs top, left, bottom, right.
    doc->view.document_centre = FixedPoint{500 << 16, 400 << 16};
    doc->view.window_centre = doc->view.document_centre;
    doc->build_view();
    area.doc = doc;
    area.client = ShortRect{0, 0, 800, 1000};
    area.canvas_area = area.client;
    area.view = &doc->view.view_transform;
    overlay_services() = OverlayServices{};
    overlay_services().grid = &grid;
    overlay_services().perspective = &perspective;
  }
  void TearDown() override {
    overlay_services() = OverlayServices{};
    release_cruiser(doc);
  }
  // Draws into a white band and returns it.
  std::vector<uint32_t> draw(const ShortRect& b) {
    band = b;
    std::vector<uint32_t> px(static_cast<size_t>(b.right - b.left) * (b.bottom - b.top), 0x00FFFFFF);
    draw_canvas_overlays(area, px.data(), b);
    return px;
  }
  // x and y are window coordinates. In the band {47, 0, 90, 100}, at(px, 50, 65) reads index (65 -
  // 47) * 100 + 50 = 1850.
  uint32_t at(const std::vector<uint32_t>& px, int x, int y) const {
    return px[(y - band.top) * (band.right - band.left) + (x - band.left)];
  }
  canvas* doc = nullptr;
  EditAreaView area;
  GridPaperSettings grid;
  PerspectiveGridSettings perspective;
  ShortRect band;
};

TEST_F(OverlayTest, HorizontalGridSeriesStartsBeforeTheClip) {
  grid.shown = 1;
  grid.kind = 3;
  grid.offset_y = 5.0f;
  grid.spacing_y = 20.0f;
  grid.colour = 0;
  const std::vector<uint32_t> px = draw(ShortRect{47, 0, 90, 100});
  // Lines at rows 65 and 85 (the one at 45 lies above the band).
  EXPECT_EQ(at(px, 50, 65), 0u);
  EXPECT_EQ(at(px, 50, 85), 0u);
  EXPECT_EQ(at(px, 50, 66), 0x00FFFFFFu);
  EXPECT_EQ(at(px, 50, 47), 0x00FFFFFFu);
}

TEST_F(OverlayTest, DotsAreSinglePixels) {
  grid.shown = 1;
  grid.kind = 4;
  grid.spacing_x = grid.spacing_y = 10.0f;
  grid.colour = 0;
  const std::vector<uint32_t> px = draw(ShortRect{0, 0, 30, 30});
  EXPECT_EQ(at(px, 10, 10), 0u);
  EXPECT_EQ(at(px, 11, 10), 0x00FFFFFFu);
  EXPECT_EQ(at(px, 10, 11), 0x00FFFFFFu);
  EXPECT_EQ(at(px, 15, 15), 0x00FFFFFFu);
}

TEST_F(OverlayTest, ResetPerspectiveGridTakesItsPlaceFromTheCanvas) {
  grid.shown = 1;
  grid.perspective = 1;
  perspective.show_floor = 0;
  perspective.show_wall = 0;
  perspective.horizontal_colour = 0x000000FF;
  const std::vector<uint32_t> px = draw(ShortRect{190, 0, 210, 1000});
  EXPECT_EQ(perspective.reset, 0);
  // The places are quarters of the canvas: 200 is 800 / 4 and 250 is 1000 / 4, while 600 and 750
  // are three quarters of the height and the width.
  EXPECT_EQ(perspective.horizon_y, 200);
  EXPECT_EQ(perspective.vanishing_x, 250);
  EXPECT_EQ(perspective.ground_y, 600);
  EXPECT_EQ(perspective.wall_x, 750);
  EXPECT_EQ(perspective.spacing, 10);
  EXPECT_EQ(at(px, 700, 200), 0x000000FFu);  // the horizon crosses the whole band
  EXPECT_EQ(at(px, 700, 199), 0x00FFFFFFu);
}

TEST_F(OverlayTest, LayoutAndDivineGridsDrawThroughThePerspectiveLine) {
  // Static because lambdas that become plain function pointers cannot capture a local; set to zero
  // separately so that a repeated run starts afresh.
  static int calls;
  calls = 0;
  overlay_services().draw_layout_grid_into_band = [](EditAreaView&, OverlayContext& c, OverlayLineProc line) {
    ++calls;
    line(c, FixedPoint{0, 5 << 16}, FixedPoint{20 << 16, 5 << 16}, 0, 0x10000);
  };
  overlay_services().draw_divine_proportion_into_band = [](EditAreaView&, OverlayContext&, OverlayLineProc) {
    ++calls;
  };
  const std::vector<uint32_t> px = draw(ShortRect{0, 0, 10, 30});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(at(px, 10, 5), 0u);
}

}  // namespace
