// Outline and ellipse rendering: the coverage union of masks, the edges an ellipse and a contour
// give the converter, and filled outlines in masks and colour pixels against hand-worked cover.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/contours/BezierFlattener.h"
#include "shapes/contours/CShape.h"
#include "shapes/contours/outline_rendering.h"
#include "shapes/raster/scan_converter.h"
#include "shapes/raster/span_compositing.h"

namespace {

// Coordinates are 16.16 fixed point, with 0x10000 as one pixel. The halves used below, such as
// 2.5, are exact, so expected edges can be compared for equality.
constexpr int32_t kOne = 0x10000;
FixedPoint px(double x, double y) { return FixedPoint{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne)}; }

// A converter that only records what it is given.
struct RecordingConverter : CScanConverterBase {
  struct Edge {
    FixedPoint a, b;
  };
  // Counting the calls lets a test prove that rendering was given up before the converter was
  // started.
  bool Begin(bool, int16_t w, int16_t h) override {
    ++begins;
    width = w;
    height = h;
    return true;
  }
  // Float edges are accepted but not recorded, so the edge counts below cover what arrives through
  // AddFixedEdge.
  bool AddEdge(float, float, float, float) override { return true; }
  bool AddFixedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
    edges.push_back(Edge{{x0, y0}, {x1, y1}});
    return true;
  }
  // The span procedure is never called, so this converter paints nothing.
  bool Render(void*, ScanSpanProc) override { return true; }
  int begins = 0;
  int16_t width = 0, height = 0;
  std::vector<Edge> edges;
};

// Builds each straight side as a cubic whose control points sit on its two ends. The list must
// hold at least one point, and the caller deletes the shape. An open contour gets its bounds
// computed here in place of the call to Close.
CShape* polygon(const std::vector<FixedPoint>& pts, bool close = true) {
  auto* c = new CShape;
  c->InitPoints();
  c->MoveTo(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) c->CurveTo(pts[i - 1], pts[i], pts[i]);
  if (close)
    c->Close();
  else
    c->ComputeBounds();
  return c;
}

TEST(CoverageAccumulation, CoverageUnitesWithWhatTheMaskHolds) {
  // The expected bytes follow m + (255 - m) x coverage x opacity, rounded. Half coverage over 128
  // gives 128 + 127 x 0.5 = 191.5, stored as 192. Zero or negative coverage leaves the byte alone,
  // as does a contribution too small to reach the next step (0x40 at half opacity), and an opacity
  // above one still ends at 255.
  struct Case {
    int32_t opacity;
    uint8_t before;
    int32_t coverage;
    uint8_t after;
  } cases[] = {
      {0x10000, 0, 0x8000, 128},  {0x10000, 128, 0x8000, 192}, {0x10000, 7, 0x10000, 255},
      {0x10000, 9, 0, 9},         {0x10000, 9, -5, 9},         {0x8000, 0, 0x10000, 128},
      {0x8000, 40, 0x40, 40},     {0x20000, 0, 0x10000, 255},
  };
  for (const Case& c : cases) {
    uint8_t m = c.before;
    accumulate_coverage_row(c.opacity, &m, &c.coverage, 1);
    EXPECT_EQ(m, c.after) << c.opacity << " " << int{c.before} << " " << c.coverage;
  }
}

TEST(EllipseEdges, ThePolygonGrowsWithTheSquareRootOfTheWidthAndStartsAtTheRightmostPoint) {
  // The counts agree with 2 pi times the square root of the width, fraction dropped: 20 gives 28.1
  // and 100 gives 62.8. Width 3000 would give 344 and is held at 300; width 1 would give 6 and is
  // raised to 8.
  EXPECT_EQ(ellipse_polygon_sides(20 * kOne), 28);
  EXPECT_EQ(ellipse_polygon_sides(100 * kOne), 62);
  EXPECT_EQ(ellipse_polygon_sides(1000 * kOne), 198);
  EXPECT_EQ(ellipse_polygon_sides(3000 * kOne), 300);
  EXPECT_EQ(ellipse_polygon_sides(kOne), 8);

  RecordingConverter conv;
  AffineTransform identity;
  // The two rectangles use different units: the ellipse's box is in fixed point, the clip in whole
  // pixels.
  add_ellipse_edges(conv, IntRect{10 * kOne, 10 * kOne, 30 * kOne, 20 * kOne}, identity, IntRect{5, 5, 100, 100});
  ASSERT_EQ(conv.edges.size(), 28u);
  // Relative to the clip's corner: centre (15, 10), radii 10 and 5.
  EXPECT_EQ(conv.edges.front().a, px(25, 10));
  EXPECT_EQ(conv.edges.back().b, px(25, 10));
  // Each edge's start is put into the ellipse equation; the tolerance allows for coordinates
  // rounded to fixed point.
  for (const auto& e : conv.edges) {
    const double x = e.a.x / 65536.0 - 15, y = e.a.y / 65536.0 - 10;
    EXPECT_NEAR(x * x / 100 + y * y / 25, 1.0, 1e-3);
  }
  // Wholly below the clip: nothing.
  conv.edges.clear();
  add_ellipse_edges(conv, IntRect{0, 200 * kOne, 20 * kOne, 220 * kOne}, identity, IntRect{0, 0, 100, 100});
  EXPECT_TRUE(conv.edges.empty());
}

TEST(PathEdges, AnOpenContourIsClosedAndCurvesOutsideTheRowsAreSkipped) {
  RecordingConverter conv;
  BezierFlattener* f = shared_bezier_flattener();
  ASSERT_NE(f, nullptr);
  CShape* open = polygon({px(10, 10), px(30, 10), px(30, 30)}, false);
  AffineTransform identity;
  add_path_edges(conv, *f, *open, identity, IntRect{10, 10, 50, 50});
  // Two sides were drawn and the third edge is the closing one, from (20, 20) back to (0, 0). The
  // points are relative to the clip's corner, so (10, 10) arrives as (0, 0).
  ASSERT_EQ(conv.edges.size(), 3u);
  EXPECT_EQ(conv.edges[0].a, px(0, 0));
  EXPECT_EQ(conv.edges[2].a, px(20, 20));
  EXPECT_EQ(conv.edges[2].b, px(0, 0));
  delete open;

  auto* curved = new CShape;
  curved->InitPoints();
  curved->MoveTo(px(0, 0));
  // This is the one truly bent piece; the next has its control points on its ends and is a
  // straight line.
  curved->CurveTo(px(10, 0), px(20, 10), px(20, 20));  // rows 0 to 20
  curved->CurveTo(px(20, 20), px(0, 20), px(0, 20));
  curved->Close();
  conv.edges.clear();
  add_path_edges(conv, *f, *curved, identity, IntRect{0, 0, 40, 40});
  const size_t all = conv.edges.size();
  EXPECT_GT(all, 4u);
  conv.edges.clear();
  add_path_edges(conv, *f, *curved, identity, IntRect{0, 30, 40, 40});  // rows below the curve
  // Skipping spares the flattening but does not empty the outline: two edges still reach the
  // converter in place of the many pieces above.
  EXPECT_EQ(conv.edges.size(), 2u);
  delete curved;
}

class OutlineRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    converter = create_scan_converter();
    ASSERT_NE(converter, nullptr);
    clear_scan_bitmap(mask);
    alloc_coverage_bitmap(mask, IntRect{0, 0, 10, 10});
    ASSERT_NE(mask.pixels, nullptr);
    // Coverage adds to what the mask holds, so it must start at zero for the exact values the
    // tests compare.
    fill_scan_bitmap(mask, 0);
  }
  void TearDown() override {
    release_scan_bitmap(mask);
    delete converter;
  }
  uint8_t at(int x, int y) const { return mask.row(y)[x]; }
  CScanConverterBase* converter = nullptr;
  ScanBitmap mask;
};

TEST_F(OutlineRendering, AMaskTakesTheOutlineAtFullOpacityAndLeavesItsOpacitiesAlone) {
  CShape* square = polygon({px(2, 2), px(6, 2), px(6, 6), px(2, 6)});
  // A quarter and an eighth would show as dim pixels if the mask used them; 255 inside the square
  // shows that it does not. Afterwards both must hold their values again.
  square->opacity[0] = 0x4000;
  square->opacity[1] = 0x2000;
  AffineTransform identity;
  render_path_mask(*converter, *square, identity, mask, IntRect{0, 0, 10, 10});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(x, y), (x >= 2 && x < 6 && y >= 2 && y < 6) ? 255 : 0) << x << "," << y;
  EXPECT_EQ(square->opacity[0], 0x4000);
  EXPECT_EQ(square->opacity[1], 0x2000);
  // Half a pixel column: half cover.
  fill_scan_bitmap(mask, 0);
  // The left edge at 2.5 covers half of column 2, 127.5 stored as 128, and all of column 3. The
  // mask was emptied first, as the square's 255 would hide this.
  CShape* half = polygon({px(2.5, 2), px(4, 2), px(4, 4), px(2.5, 4)});
  render_path_mask(*converter, *half, identity, mask, IntRect{0, 0, 10, 10});
  EXPECT_EQ(at(2, 3), 128);
  EXPECT_EQ(at(3, 3), 255);
  delete square;
  delete half;
}

TEST_F(OutlineRendering, AnOpenTriangleFillsLikeTheClosedOneAndOutsideTheClipNothingStarts) {
  AffineTransform identity;
  CShape* closed = polygon({px(1, 1), px(9, 1), px(1, 9)});
  CShape* open = polygon({px(1, 1), px(9, 1), px(1, 9)}, false);
  render_path_mask(*converter, *closed, identity, mask, IntRect{0, 0, 10, 10});
  std::vector<uint8_t> first;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) first.push_back(at(x, y));
  // The closed result is kept row by row and the mask emptied, so the open triangle has to produce
  // the same bytes by itself.
  fill_scan_bitmap(mask, 0);
  render_path_mask(*converter, *open, identity, mask, IntRect{0, 0, 10, 10});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(x, y), first[y * 10 + x]) << x << "," << y;
  // The slanted side runs along x + y = 10: pixel (2, 2) lies wholly inside it and (8, 8) wholly
  // outside.
  EXPECT_EQ(at(2, 2), 255);
  EXPECT_EQ(at(8, 8), 0);

  RecordingConverter conv;
  AffineTransform away;
  // Moved 50 pixels right, the triangle spans columns 51 to 59, clear of the ten-pixel clip, so
  // Begin must not be called.
  away.tx = 50 * kOne;
  render_path_mask(conv, *closed, away, mask, IntRect{0, 0, 10, 10});
  EXPECT_EQ(conv.begins, 0);
  delete closed;
  delete open;
}

TEST_F(OutlineRendering, ColourAndEllipsesCompositeIntoPixels) {
  ScanBitmap pixels;
  clear_scan_bitmap(pixels);
  alloc_pixel_bitmap(pixels, IntRect{0, 0, 20, 20});
  ASSERT_NE(pixels.pixels, nullptr);
  fill_pixel_bitmap(pixels, 0x00FFFFFF);
  CShape* square = polygon({px(2, 2), px(6, 2), px(6, 6), px(2, 6)});
  square->colour = 0x00FF0000;
  AffineTransform identity;
  render_path_colour(*converter, *square, kBlendNormal, identity, pixels, IntRect{0, 0, 20, 20});
  // The top byte is masked off, so these checks compare the colour and not the transparency.
  EXPECT_EQ(pixels.pixel_row(3)[3] & 0x00FFFFFF, 0x00FF0000u);
  EXPECT_EQ(pixels.pixel_row(8)[8] & 0x00FFFFFF, 0x00FFFFFFu);
  // The circle has its centre at (15, 15) and radius 5. The nearest corner of pixel (10, 10) is
  // (11, 11), about 5.66 away, so that pixel stays white.
  fill_ellipse_into_bitmap(*converter, IntRect{10 * kOne, 10 * kOne, 20 * kOne, 20 * kOne}, 0x000000FF, 0x10000,
                           kBlendNormal, identity, pixels, IntRect{0, 0, 20, 20});
  EXPECT_EQ(pixels.pixel_row(15)[15] & 0x00FFFFFF, 0x000000FFu);
  EXPECT_EQ(pixels.pixel_row(10)[10] & 0x00FFFFFF, 0x00FFFFFFu);  // the corner lies outside
  // This bitmap is local to the test, so the fixture's TearDown does not release it.
  release_scan_bitmap(pixels);
  delete square;
}

}  // namespace
