#include <gtest/gtest.h>

#include <vector>

#include "document/compositing/view_mapping.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "view/canvas_overlays.h"
#include "view/composition_grids.h"
#include "view/current_grid.h"

namespace {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = new canvas;
    doc->height = 800;
    doc->width = 1000;
    doc->bounds = ShortRect{0, 0, 800, 1000};
    doc->view.docCentre = FixedPoint{500 << 16, 400 << 16};
    doc->view.viewCentre = doc->view.docCentre;
    doc->build_view();
    area.doc = doc;
    area.client = ShortRect{0, 0, 800, 1000};
    area.canvas_area = area.client;
    area.view = &doc->view.viewTransform;
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
  }
  void TearDown() override {
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
    release_cruiser(doc);
  }
  // Draws into a white band and returns it.
  std::vector<uint32_t> draw(const ShortRect& b) {
    band = b;
    std::vector<uint32_t> px(static_cast<size_t>(b.right - b.left) * (b.bottom - b.top), 0x00FFFFFF);
    draw_canvas_overlays(area, px.data(), b);
    return px;
  }
  uint32_t at(const std::vector<uint32_t>& px, int x, int y) const {
    return px[(y - band.top) * (band.right - band.left) + (x - band.left)];
  }
  canvas* doc = nullptr;
  EditAreaView area;
  ShortRect band;
};

TEST_F(OverlayTest, AHiddenGridDrawsNothing) {
  current_grid().line_colour = 0;
  const std::vector<uint32_t> px = draw(ShortRect{0, 0, 30, 30});
  for (uint32_t p : px) ASSERT_EQ(p, 0x00FFFFFFu);
}

TEST_F(OverlayTest, HorizontalGridSeriesStartsBeforeTheClip) {
  grid_flags().visible = 1;
  GridSettings& g = current_grid();
  g.kind = 3;
  g.offset_y = 5.0f;
  g.spacing_y = 20.0f;
  g.line_colour = 0;
  const std::vector<uint32_t> px = draw(ShortRect{47, 0, 90, 100});
  // Lines at rows 65 and 85 (the one at 45 lies above the band).
  EXPECT_EQ(at(px, 50, 65), 0u);
  EXPECT_EQ(at(px, 50, 85), 0u);
  EXPECT_EQ(at(px, 50, 66), 0x00FFFFFFu);
  EXPECT_EQ(at(px, 50, 47), 0x00FFFFFFu);
}

TEST_F(OverlayTest, DotsAreSinglePixels) {
  grid_flags().visible = 1;
  GridSettings& g = current_grid();
  g.kind = 4;
  g.spacing_x = g.spacing_y = 10.0f;
  g.line_colour = 0;
  const std::vector<uint32_t> px = draw(ShortRect{0, 0, 30, 30});
  EXPECT_EQ(at(px, 10, 10), 0u);
  EXPECT_EQ(at(px, 11, 10), 0x00FFFFFFu);
  EXPECT_EQ(at(px, 10, 11), 0x00FFFFFFu);
  EXPECT_EQ(at(px, 15, 15), 0x00FFFFFFu);
}

TEST_F(OverlayTest, ResetPerspectiveGridTakesItsPlaceFromTheCanvas) {
  grid_flags().visible = 1;
  GridSettings& g = current_grid();
  g.perspective_mode = 1;
  g.show_horizontal_lines = 0;
  g.show_vertical_lines = 0;
  g.horizontal_line_colour = 0x000000FF;
  ASSERT_EQ(g.perspective_state[kPerspectiveRefitByte], 1);  // a new grid fits itself first
  EXPECT_TRUE(perspective_horizon_shown());
  const std::vector<uint32_t> px = draw(ShortRect{190, 0, 210, 1000});
  EXPECT_EQ(g.perspective_state[kPerspectiveRefitByte], 0);
  EXPECT_EQ(g.perspective_geometry[kPerspectiveHorizon], 200);
  EXPECT_EQ(g.perspective_geometry[kPerspectiveVanishingPoint], 250);
  EXPECT_EQ(g.perspective_geometry[kPerspectiveGround], 600);
  EXPECT_EQ(g.perspective_geometry[kPerspectiveWall], 750);
  EXPECT_EQ(g.perspective_value, 10);
  EXPECT_EQ(at(px, 700, 200), 0x000000FFu);  // the horizon crosses the whole band
  EXPECT_EQ(at(px, 700, 199), 0x00FFFFFFu);
  g.perspective_state[kPerspectiveHorizonShownByte] = 0;
  EXPECT_FALSE(perspective_horizon_shown());
}

// Far zoomed out (1 %, the smallest zoom the window offers) a band of the whole content area
// stands for more document pixels than a rectangle can hold on a wide picture.
class FarZoomedOutOverlayTest : public OverlayTest {
 protected:
  static constexpr int16_t kWide = 16000, kTall = 1000;
  void zoom_to(int32_t zoom) {
    doc->height = kTall;
    doc->width = kWide;
    doc->bounds = ShortRect{0, 0, kTall, kWide};
    doc->view.docCentre = FixedPoint{(kWide / 2) << 16, (kTall / 2) << 16};
    doc->view.viewCentre = FixedPoint{500 << 16, 400 << 16};
    doc->view.zoom = zoom;
    doc->build_view();
    canvas_on_screen = doc_rect_to_window_rect(*area.view, doc->bounds);
  }
  static bool inside(const ShortRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
  ShortRect canvas_on_screen;
};

constexpr int32_t kOnePercent = 0x028F;

// The grid paper lies on the canvas, one line every ten window pixels, and on nothing else.
TEST_F(FarZoomedOutOverlayTest, TheGridPaperCoversTheCanvasAndNothingElse) {
  zoom_to(kOnePercent);
  grid_flags().visible = 1;
  GridSettings& g = current_grid();
  g.kind = 2;
  g.spacing_x = 1000.0f;
  g.line_colour = 0;
  const std::vector<uint32_t> px = draw(area.client);
  int on_canvas = 0, off_canvas = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 1000; ++x)
      if (at(px, x, y) != 0x00FFFFFFu) ++(inside(canvas_on_screen, x, y) ? on_canvas : off_canvas);
  EXPECT_EQ(off_canvas, 0);
  // Seventeen lines (at 0, 1,000, ... 16,000 document pixels), each the canvas's height.
  const int rows = canvas_on_screen.bottom - canvas_on_screen.top;
  EXPECT_GE(on_canvas, 16 * rows);
  EXPECT_LE(on_canvas, 17 * 2 * rows);
}

// The horizon runs across the canvas and well past it on both sides, however far zoomed out: at
// 1 % for half the widest canvas side beyond each edge, at 5 % to the edges of the band.
TEST_F(FarZoomedOutOverlayTest, ThePerspectiveHorizonReachesPastTheCanvas) {
  struct Case {
    int32_t zoom;
    int reach;  // window pixels the horizon runs past each edge of the canvas at the least
    bool to_band_edges;
  };
  for (const Case& k : {Case{kOnePercent, 75, false}, Case{0x0CCD, 90, true}}) {
    SCOPED_TRACE(k.zoom);
    zoom_to(k.zoom);
    grid_flags().visible = 1;
    GridSettings& g = current_grid();
    g = GridSettings{};
    g.perspective_mode = 1;
    g.show_horizontal_lines = 0;
    g.show_vertical_lines = 0;
    g.horizontal_line_colour = 0x000000FF;
    const std::vector<uint32_t> px = draw(area.client);
    ASSERT_EQ(g.perspective_geometry[kPerspectiveHorizon], kTall / 4);
    // The line is anti-aliased, and may fall between two rows.
    const auto on_line = [&](int x, int y) { return at(px, x, y) != 0x00FFFFFFu; };
    int row = -1;
    for (int y = 0; y < 800 && row < 0; ++y)
      if (on_line(500, y)) row = y;
    ASSERT_GE(row, 0) << "no horizon in the middle of the canvas";
    EXPECT_NEAR(row, doc_point_to_view(*area.view, ShortPoint{kTall / 4, kWide / 2}).v, 1);
    int left = 500, right = 500;
    while (left > 0 && on_line(left - 1, row)) --left;
    while (right < 999 && on_line(right + 1, row)) ++right;
    EXPECT_LE(left, canvas_on_screen.left - k.reach);
    EXPECT_GE(right, canvas_on_screen.right + k.reach);
    if (k.to_band_edges) {
      EXPECT_EQ(left, 0);
      EXPECT_EQ(right, 999);
    }
  }
}

// The floor and the wall of the perspective grid run to several canvas widths; on a canvas this
// wide their lines still lie where they belong, out to the horizon's reach, and none strays
// anywhere else in the window.
TEST_F(FarZoomedOutOverlayTest, ThePerspectiveFloorAndWallLieWhereTheyBelong) {
  constexpr int16_t kMargin = kMaxCanvasSide / 2;
  struct Case {
    const char* name;
    bool floor;
  };
  for (const Case& k : {Case{"floor", true}, Case{"wall", false}}) {
    SCOPED_TRACE(k.name);
    zoom_to(kOnePercent);
    grid_flags().visible = 1;
    GridSettings& g = current_grid();
    g = GridSettings{};
    g.perspective_mode = 1;
    g.perspective_state[kPerspectiveHorizonShownByte] = 0;
    g.show_horizontal_lines = k.floor ? 1 : 0;
    g.show_vertical_lines = k.floor ? 0 : 1;
    g.horizontal_line_colour = g.vertical_line_colour = 0x000000FF;
    const std::vector<uint32_t> px = draw(area.client);
    // Fitted to the canvas: horizon and vanishing point a quarter in, ground and wall three.
    ASSERT_EQ(g.perspective_geometry[kPerspectiveGround], 3 * (kTall / 4));
    ASSERT_EQ(g.perspective_geometry[kPerspectiveWall], 3 * (kWide / 4));
    const ShortRect reach = doc_rect_to_window_rect(
        *area.view, ShortRect{-kMargin, -kMargin, kTall + kMargin, kWide + kMargin});
    // The floor lies between the horizon and the ground across the reach; the wall between the
    // vanishing point and the wall line, from the ground up to the top of the reach.
    const ShortRect grid = doc_rect_to_window_rect(
        *area.view, k.floor ? ShortRect{kTall / 4, -kMargin, 3 * (kTall / 4), kWide + kMargin}
                            : ShortRect{-kMargin, kWide / 4, 3 * (kTall / 4), 3 * (kWide / 4)});
    const auto on_line = [&](int x, int y) { return at(px, x, y) != 0x00FFFFFFu; };
    int drawn = 0, astray = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 1000; ++x)
        if (on_line(x, y)) {
          ++drawn;
          // An anti-aliased line touches the pixel on either side of it.
          astray += x < grid.left - 1 || x > grid.right + 1 || y < grid.top - 1 || y > grid.bottom + 1;
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(astray, 0);
    // The nearest floor line runs along the ground over the whole reach; the nearest wall line
    // rises from the ground to the top of the reach.
    if (k.floor) {
      for (int x = reach.left + 1; x < reach.right - 1; ++x)
        ASSERT_TRUE(on_line(x, grid.bottom - 1) || on_line(x, grid.bottom)) << "column " << x;
    } else {
      for (int y = reach.top + 1; y < grid.bottom - 1; ++y)
        ASSERT_TRUE(on_line(grid.right - 1, y) || on_line(grid.right, y)) << "row " << y;
    }
  }
}

// The composition grids draw through the line procedure they are given: the lines they hand
// over, in document coordinates.
struct Line {
  FixedPoint from, to;
  uint32_t colour;
  int32_t strength;
};
std::vector<Line> g_lines;
void record_line(OverlayContext&, FixedPoint p0, FixedPoint p1, uint32_t colour, int32_t strength) {
  g_lines.push_back({p0, p1, colour, strength});
}

TEST_F(OverlayTest, TheDefaultLayoutGridDividesTheCanvasInThirds) {
  doc->bounds = ShortRect{0, 0, 400, 600};
  OverlayContext context;
  g_lines.clear();
  draw_layout_grid(area, context, record_line);
  EXPECT_TRUE(g_lines.empty());  // hidden
  doc->layout_grid.enabled = 1;
  draw_layout_grid(area, context, record_line);
  ASSERT_EQ(g_lines.size(), 8u);
  const int32_t xs[] = {0, 200, 400, 600}, ys[] = {0, 133, 266, 400};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_lines[i].from, (FixedPoint{xs[i] << 16, 0})) << i;
    EXPECT_EQ(g_lines[i].to, (FixedPoint{xs[i] << 16, 400 << 16})) << i;
    EXPECT_EQ(g_lines[i].colour, 0x45398Cu);
    EXPECT_EQ(g_lines[4 + i].from, (FixedPoint{0, ys[i] << 16})) << i;
    EXPECT_EQ(g_lines[4 + i].to, (FixedPoint{600 << 16, ys[i] << 16})) << i;
    EXPECT_EQ(g_lines[4 + i].colour, 0x016F3Eu);
  }
  EXPECT_EQ(g_lines[0].strength, 0x10000);  // opacity 100 percent
}

TEST_F(OverlayTest, TheGoldenRectangleKeepsTheFullWidthOfALandscapeCanvas) {
  doc->bounds = ShortRect{0, 0, 1000, 1000};
  GoldenGridParam& d = doc->divine_proportion;
  d.enabled = 1;
  d.lines[1].shown = 0;  // no spiral
  d.lines[2].shown = 0;  // no axes
  d.levels = 0;    // no subdivisions
  OverlayContext context;
  g_lines.clear();
  draw_golden_grid(area, context, record_line);
  ASSERT_EQ(g_lines.size(), 4u);  // the frame only
  // 618 high (1000 / phi), inset by 191 at the top and the bottom.
  EXPECT_EQ(g_lines[0].from, (FixedPoint{0, 191 << 16}));
  EXPECT_EQ(g_lines[0].to, (FixedPoint{1000 << 16, 191 << 16}));
  EXPECT_EQ(g_lines[1].from, (FixedPoint{0, 809 << 16}));
  EXPECT_EQ(g_lines[0].colour, 0x0176BCu);
  EXPECT_EQ(g_lines[0].strength, 49152);  // opacity 75 percent
}

TEST_F(OverlayTest, TheGoldenGridAddsSpiralArcsAndSubdivisionsWhenShown) {
  doc->bounds = ShortRect{0, 0, 1000, 1000};
  GoldenGridParam& d = doc->divine_proportion;
  d.enabled = 1;
  d.lines[2].shown = 0;
  d.levels = 1;  // one step
  OverlayContext context;
  g_lines.clear();
  draw_golden_grid(area, context, record_line);
  // The frame, the 157 chords of one quarter arc and one cut line.
  ASSERT_EQ(g_lines.size(), 4u + 157u + 1u);
  EXPECT_EQ(g_lines[4].colour, 0x02993Cu);
  EXPECT_EQ(g_lines.back().colour, 0x0176BCu);
}

TEST_F(OverlayTest, LayoutGridDrawsIntoTheBandThroughThePerspectiveLine) {
  doc->layout_grid.enabled = 1;
  doc->layout_grid.lines[1].shown = 0;
  doc->layout_grid.lines[0].colour = 0;
  const std::vector<uint32_t> px = draw(ShortRect{0, 0, 10, 30});
  EXPECT_EQ(at(px, 0, 5) & 0x00FFFFFF, 0u);  // the line at x = 0 at full opacity
  EXPECT_EQ(at(px, 20, 5), 0x00FFFFFFu);
}

}  // namespace

namespace {

// Shifted past the canvas's right edge (1,000), the composition grids draw up to that edge and
// leave the surround, which a band of the whole content area covers, as it was.
TEST_F(OverlayTest, CompositionGridsStopAtTheCanvasEdgeWhenTheyReachPastIt) {
  area.client = ShortRect{0, 0, 800, 1400};
  struct Case {
    const char* name;
    bool layout;
  };
  for (const Case& k : {Case{"layout grid", true}, Case{"divine proportion", false}}) {
    SCOPED_TRACE(k.name);
    doc->layout_grid = LayoutGridParam{};
    doc->divine_proportion = GoldenGridParam{};
    if (k.layout) {
      doc->layout_grid.enabled = 1;
      doc->layout_grid.x = 0.25;
      doc->layout_grid.lines[0].colour = doc->layout_grid.lines[1].colour = 0;
    } else {
      doc->divine_proportion.enabled = 1;
      doc->divine_proportion.x = 0.25;
      for (OverlayLine& l : doc->divine_proportion.lines) l.colour = 0;
    }
    const std::vector<uint32_t> px = draw(ShortRect{300, 0, 310, 1400});
    int inside = 0, outside = 0;
    for (int y = 300; y < 310; ++y)
      for (int x = 0; x < 1400; ++x)
        if (at(px, x, y) != 0x00FFFFFFu) ++(x < 1000 ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
