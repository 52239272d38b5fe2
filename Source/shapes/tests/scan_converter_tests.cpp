// The scan converter against areas worked out independently: a slow integrator clips each
// polygon to every pixel square and measures what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "shapes/raster/scan_converter.h"

namespace {

// Renders polygons through CScanConverter and compares the coverage, where 0x10000 is one full
// pixel, with areas computed in floating point or known by hand. Each polygon goes from Begin
// through its edges to render_scan_spans, which hands out runs of coverage by row. Collected
// gathers those runs into a map keyed by row and column that the tests then query. Begin has to
// precede the edges, and rendering uses them up.
struct Pt {
  double x, y;
};
using Polygon = std::vector<Pt>;

// The area of the polygon inside the unit square at (px, py), by clipping it to the square's
// four sides in turn.
double pixel_area(const Polygon& poly, int px, int py) {
  Polygon p = poly;
  // Clips against one half-plane: vertices inside are kept, and a crossing point is added wherever
  // an edge changes sides. The result replaces p, so the four calls below build on each other. If
  // nothing is left, the loops do not run and the area is 0.
  const auto clip = [&](auto inside, auto cross) {
    Polygon out;
    for (size_t i = 0; i < p.size(); ++i) {
      const Pt a = p[i], b = p[(i + 1) % p.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    p = out;
  };
  const auto at_x = [](double x) {
    // Called only when a and b lie on different sides of the line, so b.x - a.x cannot be zero.
    return [x](Pt a, Pt b) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  const auto at_y = [](double y) {
    return [y](Pt a, Pt b) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  clip([&](Pt q) { return q.x >= px; }, at_x(px));
  clip([&](Pt q) { return q.x <= px + 1; }, at_x(px + 1));
  clip([&](Pt q) { return q.y >= py; }, at_y(py));
  clip([&](Pt q) { return q.y <= py + 1; }, at_y(py + 1));
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt a = p[i], b = p[(i + 1) % p.size()];
    // Shoelace sum, twice the signed area. Clipping a concave shape can leave pieces joined along
    // the clip line, but those joins enclose no area.
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

using Coverage = std::map<std::pair<int, int>, int32_t>;  // (row, column) → value

struct Collected {
  Coverage cells;
  std::vector<int> rows;
  void operator()(int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    rows.push_back(row);
    // Values are added, not stored, so a pixel delivered twice would show up as too much coverage
    // instead of being hidden.
    for (int32_t i = 0; i < count; ++i) cells[{row, x + i}] += coverage[i];
  }
  // A pixel that was never delivered reads as 0, just like one delivered with zero coverage. Tests
  // that need the difference look in cells directly.
  int32_t at(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? 0 : it->second;
  }
};

int32_t fixed(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

// The index wraps round, so the last vertex is joined to the first and the outline is closed.
// Vertex order sets the edge direction, which the non-zero rule depends on.
void add_polygon(CScanConverter& c, const Polygon& poly) {
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
    c.AddFixedEdge(fixed(a.x), fixed(a.y), fixed(b.x), fixed(b.y));
  }
}

// The return value of render_scan_spans is dropped here; tests that care about it call that
// function themselves.
Collected render(CScanConverter& c, bool non_zero, int16_t width, int16_t height,
                 const std::vector<Polygon>& polygons) {
  EXPECT_TRUE(c.Begin(non_zero, width, height));
  for (const Polygon& p : polygons) add_polygon(c, p);
  Collected spans;
  render_scan_spans(c, spans);
  return spans;
}

// Clockwise on the target (y down).
Polygon rect(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

TEST(ScanConverter, EveryPixelGetsTheAreaOfThePolygonInsideIt) {
  const struct {
    const char* name;
    Polygon polygon;
  } cases[] = {
      {"triangle", {{2.3, 1.2}, {9.7, 4.6}, {3.1, 8.9}}},
      {"diamond", {{5.5, 0.25}, {10.75, 5.5}, {5.5, 10.75}, {0.25, 5.5}}},
      {"concave arrow", {{1, 1}, {6.5, 3.2}, {11.2, 1.4}, {8.1, 9.6}, {6.2, 5.1}, {2.4, 10.3}}},
      {"sliver", {{0.5, 2.1}, {14.5, 2.6}, {0.7, 2.9}}},
      {"steep sliver", {{4.1, 0.2}, {4.6, 11.8}, {4.3, 11.9}}},
      {"fractional rectangle", rect(1.25, 2.5, 7.75, 6.125)},
      {"beyond every side", {{-3.5, -2.2}, {19.4, 1.3}, {12.2, 15.6}, {-1.7, 13.1}}},
      {"shallow wide", {{0.1, 3.0}, {15.9, 3.4}, {15.9, 4.9}, {0.1, 3.2}}},
  };
  // One converter serves all the cases, so edges or coverage left over from one polygon would
  // spoil the next.
  CScanConverter c;
  for (const auto& k : cases) {
    const Collected spans = render(c, true, 16, 12, {k.polygon});
    for (int row = 0; row < 12; ++row)
      for (int column = 0; column < 16; ++column) {
        const int32_t expected = static_cast<int32_t>(std::lround(pixel_area(k.polygon, column, row) * 65536.0));
        // The tolerance of 40 is about 0.0006 of a pixel, room for the rounding of fixed-point
        // slopes.
        EXPECT_NEAR(spans.at(row, column), expected, 40) << k.name << " row " << row << " column " << column;
      }
  }
}

TEST(ScanConverter, AnIntegerRectangleIsFullAndItsBottomRowIsHandedOutEmpty) {
  CScanConverter c;
  const Collected spans = render(c, true, 20, 20, {rect(3, 2, 8, 6)});
  // The rectangle covers rows 2 to 5, yet row 6, where its sides end, is delivered too. A consumer
  // must therefore accept rows whose coverage is all zero.
  EXPECT_EQ(spans.rows, (std::vector<int>{2, 3, 4, 5, 6}));
  for (int row = 2; row < 6; ++row)
    for (int column = 3; column < 8; ++column) EXPECT_EQ(spans.at(row, column), 0x10000);
  for (int column = 3; column < 8; ++column) {
    EXPECT_TRUE(spans.cells.count({6, column}));
    EXPECT_EQ(spans.at(6, column), 0);
  }
  EXPECT_EQ(spans.at(4, 2), 0);
  EXPECT_EQ(spans.at(4, 8), 0);
}

TEST(ScanConverter, AVerticalEdgeThroughAPixelsMiddleCoversHalfOfIt) {
  CScanConverter c;
  const Collected spans = render(c, false, 10, 4, {rect(2.5, 0, 6, 4)});
  // The side at x = 2.5 leaves the right half of column 2 covered, which is 0x8000.
  EXPECT_EQ(spans.at(1, 2), 0x8000);
  EXPECT_EQ(spans.at(1, 3), 0x10000);
}

TEST(ScanConverter, ClippingAtTheTargetsSides) {
  CScanConverter c;
  // Left of the target: column 0 is covered fully, nothing is written left of it.
  Collected spans = render(c, true, 8, 8, {rect(-5, -3, 2.5, 3)});
  // The part left of x = 0 still counts towards the winding, so column 0 is full although its edge
  // lies outside the target.
  EXPECT_EQ(spans.at(0, 0), 0x10000);
  EXPECT_EQ(spans.at(2, 2), 0x8000);
  EXPECT_EQ(spans.rows.front(), 0);
  EXPECT_FALSE(spans.cells.count({0, -1}));
  // Edges wholly above or starting at or below the last row are refused; one from above is kept.
  ASSERT_TRUE(c.Begin(true, 8, 8));
  // The y ranges decide: -3 to -1 ends above row 0, and 8 to 9 starts at the height of 8. The edge
  // from -2 to 2 reaches rows 0 and 1, so it alone is counted.
  EXPECT_FALSE(c.AddFixedEdge(0, fixed(-3), fixed(4), fixed(-1)));
  EXPECT_FALSE(c.AddFixedEdge(0, fixed(8), fixed(4), fixed(9)));
  EXPECT_TRUE(c.AddFixedEdge(fixed(4), fixed(-2), fixed(4), fixed(2)));
  EXPECT_EQ(c.EdgeCount(), 1);
}

TEST(ScanConverter, FewerThanTwoEdgesDrawNothing) {
  CScanConverter c;
  int calls = 0;
  const auto count_calls = [&calls](int32_t, int32_t, int32_t, const int32_t*) { ++calls; };
  ASSERT_TRUE(c.Begin(true, 8, 8));
  EXPECT_FALSE(render_scan_spans(c, count_calls));
  ASSERT_TRUE(c.Begin(true, 8, 8));
  // A single edge bounds no area, so rendering returns false without calling the sink.
  c.AddFixedEdge(fixed(1), fixed(1), fixed(1), fixed(5));
  EXPECT_FALSE(render_scan_spans(c, count_calls));
  EXPECT_EQ(calls, 0);
  // The next polygon is not disturbed by the refused one.
  const Collected spans = render(c, true, 8, 8, {rect(1, 1, 3, 3)});
  EXPECT_EQ(spans.at(1, 1), 0x10000);
  EXPECT_EQ(spans.rows.front(), 1);
}

TEST(ScanConverter, ARenderAgainWithoutBeginDrawsNothingAndABeginWithoutRenderLeavesNoTrace) {
  CScanConverter c;
  render(c, true, 8, 8, {rect(1, 1, 3, 3)});
  int calls = 0;
  const auto count_calls = [&calls](int32_t, int32_t, int32_t, const int32_t*) { ++calls; };
  // The edges were used up by the first render. This call still returns true, unlike a render
  // straight after Begin with fewer than two edges, so the result does not tell whether anything
  // was drawn.
  EXPECT_TRUE(render_scan_spans(c, count_calls));
  EXPECT_EQ(calls, 0);
  // Edges given and never rendered must not come back in the next polygon.
  ASSERT_TRUE(c.Begin(true, 8, 8));
  add_polygon(c, rect(4, 4, 7, 7));
  // Begin inside render discards the pending square from 4 to 7, which is why pixel (5, 5) stays
  // empty.
  const Collected spans = render(c, true, 8, 8, {rect(1, 1, 3, 3)});
  EXPECT_EQ(spans.at(5, 5), 0);
  EXPECT_EQ(spans.at(2, 2), 0x10000);
}

TEST(ScanConverter, OverlappingSquaresUnderTheTwoRules) {
  CScanConverter c;
  const std::vector<Polygon> squares = {rect(0, 0, 10, 10), rect(5, 5, 15, 15)};
  const Collected non_zero = render(c, true, 20, 20, squares);
  const Collected even_odd = render(c, false, 20, 20, squares);
  // Row 7 crosses both squares. In columns 5 to 9 the winding number is 2, which is full under the
  // non-zero rule and empty under even-odd.
  for (int column = 0; column < 15; ++column) {
    EXPECT_EQ(non_zero.at(7, column), 0x10000) << column;
    EXPECT_EQ(even_odd.at(7, column), column >= 5 && column < 10 ? 0 : 0x10000) << column;
  }
  // Where one square starts or ends inside the other its band is added as if it stood alone.
  for (int column = 5; column < 10; ++column) {
    // Row 5 is where the second square starts: 0x10000 from each square adds up to 0x20000.
    // Delivered coverage is thus not limited to 0x10000.
    EXPECT_EQ(non_zero.at(5, column), 0x20000) << column;
    EXPECT_EQ(non_zero.at(10, column), 0) << column;
  }
}

TEST(ScanConverter, AnAnticlockwiseRectangleFillsItsInteriorButNotTheRowsWhereItsSidesStartAndEnd) {
  CScanConverter c;
  const Polygon anticlockwise = {{2, 2}, {2, 6}, {6, 6}, {6, 2}};
  const Collected spans = render(c, true, 10, 10, {anticlockwise});
  // Reversing the direction flips the sign of the bands where sides start and end. Row 2 gives
  // -0x10000 where a clockwise rectangle gives 0x10000, and row 6 gives 0x20000 where a clockwise
  // one gives 0. Rows in between depend only on the winding being non-zero.
  EXPECT_EQ(spans.at(2, 3), -0x10000);
  EXPECT_EQ(spans.at(3, 3), 0x10000);
  EXPECT_EQ(spans.at(5, 3), 0x10000);
  EXPECT_EQ(spans.at(6, 3), 0x20000);
}

TEST(ScanConverter, FloatEdgesRoundToTheNearestSixtyFifthThousandth) {
  CScanConverter a, b;
  ASSERT_TRUE(a.Begin(true, 8, 8));
  // The outline is spelled out because add_polygon goes through AddFixedEdge. It has the same
  // corners and direction as the rect below, so both converters should agree.
  a.AddEdge(1.0f, 1.25f, 5.5f, 1.25f);
  a.AddEdge(5.5f, 1.25f, 5.5f, 6.0f);
  a.AddEdge(5.5f, 6.0f, 1.0f, 6.0f);
  a.AddEdge(1.0f, 6.0f, 1.0f, 1.25f);
  Collected floats;
  render_scan_spans(a, floats);
  const Collected fixed_edges = render(b, true, 8, 8, {rect(1, 1.25, 5.5, 6)});
  // Row 1 is covered from y = 1.25 to 2, three quarters of a pixel, or 0xC000.
  EXPECT_EQ(floats.at(1, 2), 0xC000);
  EXPECT_EQ(floats.at(3, 5), fixed_edges.at(3, 5));
}

TEST(ScanConverter, FixedDivisionRoundsToNearestWithTiesToEven) {
  const struct {
    int32_t a, b, quotient;
  } cases[] = {{1, 3, 21845}, {2, 3, 43691}, {-1, 2, -32768}, {7, 0, 0}, {3, 1, 0x30000}, {1, 131072, 0}, {3, 131072, 2}};
  // The quotient is a * 65536 / b: 2 / 3 gives 43690.67, rounded to 43691, while 1 / 131072 gives
  // 0.5, rounded to 0, and 3 / 131072 gives 1.5, rounded to 2. Division by zero returns 0.
  for (const auto& k : cases) EXPECT_EQ(fixed_divide_rounded(k.a, k.b), k.quotient) << k.a << " / " << k.b;
}

TEST(ScanConverter, CreatedThroughTheFactory) {
  CScanConverterBase* c = create_scan_converter();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Begin(false, 4, 4));
  // The caller owns the converter and deletes it through the base pointer, which requires a
  // virtual destructor in CScanConverterBase.
  delete c;
}

}  // namespace
