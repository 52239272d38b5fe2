#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>
#include <cstdint>

#include "color/outlines/outline_cells.h"
#include "document/tree/layer.h"
#include "selection/commands/select_all.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "selection_fixture.h"
#include "tbx_memory.h"
#include "tbx_rect.h"

namespace {

using seltest::SelectionTest;

int members_in(const ListHead& h) {
  int n = 0;
  for (const ListNode* p = h.next; p && p != &h; p = p->next) ++n;
  return n;
}

bool same_rect(const ShortRect& a, const ShortRect& b) { return tbx_equal_rect(&a, &b); }

Frisket* polygon(std::initializer_list<std::pair<double, double>> points, uint32_t flags = kFrisketActive) {
  auto* f = new Frisket;
  f->flags = flags;
  for (auto [h, v] : points)
    f->points.push_back(FrisketPoint{static_cast<int32_t>(h * 65536), static_cast<int32_t>(v * 65536)});
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  return f;
}

Frisket* square(double left, double top, double size, uint32_t flags = kFrisketActive) {
  return polygon({{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}, {left, top}}, flags);
}

// The covered sub-samples of each pixel of a width x height picture under one closed outline,
// worked out sub-row by sub-row as literally as can be: every edge's crossing (16.16 quarter
// pixels) set at its first sub-row and stepped on in doubles with its rounding, the first
// sub-sample at or right of each crossing paired up even-odd.
std::vector<int32_t> literal_sub_sample_counts(const std::vector<FrisketPoint>& points, int32_t width, int32_t height) {
  struct Edge {
    int64_t first, end;
    double x, step;
  };
  std::vector<Edge> edges;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    int64_t xt = static_cast<int64_t>(points[i].h) * 4, yt = static_cast<int64_t>(points[i].v) * 4;
    int64_t xb = static_cast<int64_t>(points[i + 1].h) * 4, yb = static_cast<int64_t>(points[i + 1].v) * 4;
    if (yt == yb) continue;
    if (yt > yb) std::swap(xt, xb), std::swap(yt, yb);
    const int64_t first = (yt + 0xFFFF) >> 16;
    const double step = static_cast<double>(xb - xt) * 65536.0 / static_cast<double>(yb - yt);
    const double x = static_cast<double>(xt) + static_cast<double>(first * 65536 - yt) * step / 65536.0;
    edges.push_back(Edge{first, yb, std::trunc(x), step});
  }
  std::vector<int32_t> counts(static_cast<size_t>(width) * height);
  for (int64_t sub = 0; sub < height * 4; ++sub) {
    std::vector<int64_t> xs;
    for (Edge& e : edges) {
      if (sub < e.first || (sub << 16) >= e.end) continue;
      xs.push_back((static_cast<int64_t>(e.x) + 0xFFFF) >> 16);
      e.x = std::trunc(e.x + e.step);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int64_t sample = std::max<int64_t>(xs[i], 0); sample < std::min<int64_t>(xs[i + 1], width * 4); ++sample)
        ++counts[static_cast<size_t>(sub / 4) * width + static_cast<size_t>(sample / 4)];
  }
  return counts;
}

class SelectionMask : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ShortRect whole{0, 0, kHeight, kWidth};
    fill_mask_rect(c, &whole);  // nothing selected
  }
};

TEST_F(SelectionMask, ActiveFrisketsAreScanConvertedWithPartlyCoveredEdges) {
  Frisket* f = square(10, 20, 10);
  list_append(c->frisket_list, f->link);
  list_append(c->frisket_list, square(50.5, 20, 2)->link);
  list_append(c->frisket_list, square(100, 100, 5, 0)->link);  // not active: left out
  ShortRect covered;
  rasterize_friskets_into_mask(c, c->frisket_list, &covered);
  EXPECT_EQ(mask_at(c, 15, 25), 0);      // inside
  EXPECT_EQ(mask_at(c, 9, 25), 255);     // outside
  EXPECT_EQ(mask_at(c, 50, 21), 127);    // half the pixel: half selected
  EXPECT_EQ(mask_at(c, 102, 102), 255);  // the inactive one
  EXPECT_EQ(pixel(c, 15, 25) & 0x00FFFFFF, 0x102030u);  // the colours stay
  EXPECT_TRUE(tbx_equal_rect(&covered, &c->mask_bounds));
  EXPECT_EQ(c->mask_bounds.left, 10);
  EXPECT_EQ(c->mask_bounds.top, 20);
  EXPECT_EQ(c->mask_bounds.right, 53);
  EXPECT_EQ(c->mask_bounds.bottom, 30);
  // On the current canvas the mask now holds the friskets, and the marquee outline follows.
  EXPECT_EQ(c->selection_state.friskets_rasterised, 1);
  EXPECT_EQ(c->selection_state.mask_selection, 0);
  EXPECT_GT(selection_outline_length(c), 0);
}

// With anti-aliasing off a pixel is selected only when more than half of its sub-samples are
// covered; the edge pixels stay in the covered rectangle.
TEST_F(SelectionMask, WithoutAntiAliasingAPixelNeedsMoreThanHalfItsSubSamples) {
  set_antialias_enabled(false);
  list_append(c->frisket_list, square(50.5, 20, 2)->link);   // pixel 50: 8 of 16
  list_append(c->frisket_list, square(60.25, 20, 2)->link);  // pixel 60: 12 of 16
  list_append(c->frisket_list, square(70.75, 20, 2)->link);  // pixel 70: 4 of 16
  ShortRect covered{};
  rasterize_friskets_into_mask(c, c->frisket_list, &covered);
  set_antialias_enabled(true);
  EXPECT_EQ(mask_at(c, 50, 20), 255);
  EXPECT_EQ(mask_at(c, 51, 20), 0);
  EXPECT_EQ(mask_at(c, 60, 20), 0);
  EXPECT_EQ(mask_at(c, 70, 20), 255);
  EXPECT_EQ(mask_at(c, 72, 20), 0);   // 12 of 16 again on the far side
  EXPECT_EQ(covered.left, 50);
  EXPECT_EQ(covered.right, 73);
}

// Every mask byte over a wavy outline with a hole, an even-odd self-crossing, a winding star
// and an inverted cut, laid over a half-selected band, against the bytes this rasteriser has
// always written (FNV-1a of the whole mask, row by row).
TEST_F(SelectionMask, AWavyOutlineGivesTheSameMaskBytesAsEver) {
  ShortRect band{40, 0, 60, kWidth};
  fill_mask_rect(c, &band);
  for (int16_t y = 40; y < 60; ++y)
    for (int16_t x = 0; x < kWidth; ++x) set_mask(c, ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)}, static_cast<uint8_t>(x * 7 + y));
  auto* wave = new Frisket;
  wave->flags = kFrisketActive;
  for (int i = 0; i <= 240; ++i) {
    const double a = 2 * M_PI * (i % 240) / 240;
    const double r = 40 + 9 * std::sin(7 * a) + 3 * std::sin(19 * a + 0.3);
    wave->points.push_back(FrisketPoint{static_cast<int32_t>((70 + 1.3 * r * std::cos(a)) * 65536.0),
                                        static_cast<int32_t>((60 + r * std::sin(a)) * 65536.0)});
  }
  wave->last_point = static_cast<int16_t>(wave->points.size() - 1);
  list_append(wave->children, square(60.3, 50.6, 17.2)->link);
  list_append(c->frisket_list, wave->link);
  list_append(c->frisket_list, polygon({{130, 10}, {190, 70}, {190, 10}, {130, 70}, {130, 10}})->link);
  list_append(c->frisket_list, polygon({{160, 80}, {175.5, 125}, {140, 95.25}, {181, 95.25}, {145.5, 125}, {160, 80}},
                                   kFrisketActive | kFrisketWinding)->link);
  list_append(c->frisket_list, square(20.75, 30.125, 30.5, kFrisketActive | kFrisketInverted)->link);
  ShortRect covered;
  rasterize_friskets_into_mask(c, c->frisket_list, &covered);
  uint64_t hash = 1469598103934665603ull;
  for (int16_t y = 0; y < kHeight; ++y)
    for (int16_t x = 0; x < kWidth; ++x) hash = (hash ^ mask_at(c, x, y)) * 1099511628211ull;
  EXPECT_EQ(hash, 14437772675443936118ull);
  // And the outline traced from it along the pixel edges, segment by segment in its order.
  uint64_t outline = 1469598103934665603ull;
  const ListHead& ants = c->selection_state.ants_outline;
  for (const ListNode* n = ants.next; n != &ants; n = n->next) {
    const auto* segment = reinterpret_cast<const OutlineSegment*>(n);
    for (int32_t v : {segment->start[0], segment->start[1], segment->end[0], segment->end[1]})
      outline = (outline ^ static_cast<uint32_t>(v)) * 1099511628211ull;
  }
  EXPECT_EQ(outline, 11838004780585804435ull);
  EXPECT_GT(selection_outline_length(c), 0);
  EXPECT_EQ(covered.left, 6);
  EXPECT_EQ(covered.top, 8);
  EXPECT_EQ(covered.right, 190);
  EXPECT_EQ(covered.bottom, 125);
}

// Bytes worked out by hand for a few pixels. A sub-row's sub-samples are taken at the left end
// of each quarter pixel from the first one at or right of the crossing, and the sub-rows from the
// first one at or below the top: an edge at 50.1 reaches 3 sub-columns of pixel 50, one at 52.1
// the first of pixel 52, a top at 20.1 3 sub-rows of row 20 and a bottom at 22.1 the first of row
// 22. A count n of 1 to 15 covers c = 16n of 255, and with w = 255 - c the byte m becomes
// (w m + 127) / 255, or 255 - (w (255 - m) + 127) / 255 when the frisket deselects.
TEST_F(SelectionMask, PartlyCoveredPixelsTakeTheBytesOfTheirSubSamples) {
  struct Case {
    const char* what;
    Frisket* frisket;
    uint8_t before;
    int16_t x, y;
    uint8_t expected;
  };
  const Case cases[] = {
      {"3 by 3 of 16", square(50.1, 20.1, 2), 255, 50, 20, 111},
      {"4 by 3", square(50.1, 20.1, 2), 255, 51, 20, 63},
      {"1 by 3 at the right", square(50.1, 20.1, 2), 255, 52, 20, 207},
      {"3 by 4", square(50.1, 20.1, 2), 255, 50, 21, 63},
      {"whole", square(50.1, 20.1, 2), 255, 51, 21, 0},
      {"3 by 1 at the bottom", square(50.1, 20.1, 2), 255, 50, 22, 207},
      {"1 by 1", square(50.1, 20.1, 2), 255, 52, 22, 239},
      {"4 of 16 over an unselected byte", square(10.75, 30, 2), 255, 10, 30, 191},
      {"4 of 16 over a half-selected byte", square(10.75, 30, 2), 100, 10, 30, 75},
      {"deselecting 3 by 3 over a selected byte", square(50.1, 20.1, 2, kFrisketActive | kFrisketInverted), 0, 50,
       20, 144},
      {"deselecting a whole pixel", square(50.1, 20.1, 2, kFrisketActive | kFrisketInverted), 0, 51, 21, 255},
      {"deselecting 4 of 16 over a half-selected byte", square(10.75, 30, 2, kFrisketActive | kFrisketInverted),
       100, 10, 30, 139},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    set_mask(c, ShortRect{0, 0, kHeight, kWidth}, t.before);
    ListHead friskets{};
    list_head_init(friskets);
    list_append(friskets, t.frisket->link);
    ShortRect covered{};
    rasterize_friskets_into_mask(c, friskets, &covered);
    EXPECT_EQ(mask_at(c, t.x, t.y), t.expected);
    free_frisket_list(friskets);
  }
}

// Points are drawn as if on the limits of the coordinates: left of 0 at 0, beyond 16383 pixels
// at 16383.
TEST_F(SelectionMask, PointsBeyondTheCoordinateLimitsAreDrawnOnThem) {
  auto mask_of = [&](double far_left, double far_right) {
    set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
    ListHead friskets{};
    list_head_init(friskets);
    list_append(friskets, polygon({{far_left, 10}, {60.3, 30.7}, {far_left, 50.2}, {far_left, 10}})->link);
    list_append(friskets, polygon({{100, 60.5}, {far_right, 61}, {100, 90.4}, {100, 60.5}})->link);
    ShortRect covered{};
    rasterize_friskets_into_mask(c, friskets, &covered);
    free_frisket_list(friskets);
    std::vector<uint8_t> bytes;
    for (int16_t y = 0; y < kHeight; ++y)
      for (int16_t x = 0; x < kWidth; ++x) bytes.push_back(mask_at(c, x, y));
    return bytes;
  };
  const std::vector<uint8_t> on_limits = mask_of(0, 16383);
  EXPECT_EQ(mask_of(-5, 20000), on_limits);
  EXPECT_NE(mask_of(0, 9000), on_limits);  // the far point does shape the slanted edges
  EXPECT_EQ(on_limits[static_cast<size_t>(30) * kWidth + 0], 0);
}

// A rectangle or an oval fills the inside of each pixel row once from the sub-rows that reached
// it: a first cell with 2 of its 4 sub-samples covered counts as inside, and only the cell past
// the last inside one is counted sample by sample. Rectangle [10.5, 20.5) x [20.5, 30.25): its
// spans run over sub-samples 42 to 81, the inside cells are pixels 10 to 19, and pixel 20 takes
// 2 sub-samples a sub-row. Row 20 has 2 sub-rows, row 30 one.
TEST_F(SelectionMask, ARectangleFillsItsInsideOncePerPixelRow) {
  auto row_of = [&](int16_t shape_kind, int16_t y) {
    set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
    ListHead friskets{};
    list_head_init(friskets);
    Frisket* f = polygon({{10.5, 20.5}, {20.5, 20.5}, {20.5, 30.25}, {10.5, 30.25}, {10.5, 20.5}});
    f->shape_kind = shape_kind;
    list_append(friskets, f->link);
    ShortRect covered{};
    rasterize_friskets_into_mask(c, friskets, &covered);
    free_frisket_list(friskets);
    std::vector<int> bytes;
    for (int16_t x = 9; x <= 21; ++x) bytes.push_back(mask_at(c, x, y));
    return bytes;
  };
  using Row = std::vector<int>;
  //                 9    10   11   12   13   14   15   16   17   18   19   20   21
  const Row top{255, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 191, 255};
  const Row inside{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 255};
  const Row bottom{255, 191, 191, 191, 191, 191, 191, 191, 191, 191, 191, 223, 255};
  for (int16_t kind : {kFrisketShapeRectangle, kFrisketShapeOval}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(row_of(kind, 20), top);
    EXPECT_EQ(row_of(kind, 25), inside);
    EXPECT_EQ(row_of(kind, 30), bottom);
  }
  // Without a shape kind the first cell holds what its sub-samples cover.
  EXPECT_EQ(row_of(0, 25), (Row{255, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 255}));
  EXPECT_EQ(row_of(kFrisketShapeOther, 20)[1], 191);
}

// The mask bytes of a picture several tiles wide and high, against sub-samples counted one by
// one: a slanted even-odd star whose edges cross tile rows and columns anywhere, over a mask
// already holding every value, and an inverted cut across a tile corner.
TEST_F(SelectionMask, FrisketsAcrossTilesBlendEveryPixelByItsOwnSubSamples) {
  constexpr int16_t kW = 620, kH = 530;
  canvas* big = create_canvas(kH, kW, "big", 0xFF405060, false);
  ASSERT_NE(big, nullptr);
  std::vector<uint8_t> before(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; x += 10) {
      const auto value = static_cast<uint8_t>(x * 3 + y * 5);
      set_mask(big, ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 10)}, value);
      for (int16_t i = 0; i < 10; ++i) before[static_cast<size_t>(y) * kW + x + i] = value;
    }
  const std::vector<std::pair<double, double>> star{{310.3, 12.7}, {455.1, 505.9}, {33.6, 190.2},
                                                    {590.4, 185.7}, {140.8, 520.3}, {310.3, 12.7}};
  const std::vector<std::pair<double, double>> cut{{200.4, 200.6}, {290.7, 200.6}, {290.7, 281.1},
                                                   {200.4, 281.1}, {200.4, 200.6}};
  ListHead friskets{};
  list_head_init(friskets);
  auto make = [](const std::vector<std::pair<double, double>>& points, uint32_t flags) {
    auto* f = new Frisket;
    f->flags = flags;
    for (auto [h, v] : points)
      f->points.push_back(FrisketPoint{static_cast<int32_t>(h * 65536), static_cast<int32_t>(v * 65536)});
    f->last_point = static_cast<int16_t>(f->points.size() - 1);
    return f;
  };
  list_append(friskets, make(star, kFrisketActive)->link);
  list_append(friskets, make(cut, kFrisketActive | kFrisketInverted)->link);
  ShortRect covered{};
  rasterize_friskets_into_mask(big, friskets, &covered);

  // Each frisket in turn, each pixel's byte blended by its literally worked-out count.
  std::vector<uint8_t> expected = before;
  int32_t top = kH, left = kW, bottom = 0, right = 0;  // of the pixels holding a sub-sample
  for (const auto* points : {&star, &cut}) {
    const bool inverted = points == &cut;
    std::vector<FrisketPoint> fixed;
    for (auto [h, v] : *points)
      fixed.push_back(FrisketPoint{static_cast<int32_t>(h * 65536), static_cast<int32_t>(v * 65536)});
    const std::vector<int32_t> counts = literal_sub_sample_counts(fixed, kW, kH);
    for (size_t i = 0; i < expected.size(); ++i) {
      if (counts[i] == 0) continue;
      const uint32_t m = expected[i], w = counts[i] >= 16 ? 0u : 255u - static_cast<uint32_t>(counts[i]) * 16u;
      expected[i] = static_cast<uint8_t>(inverted ? 255u - (w * (255u - m) + 127u) / 255u : (w * m + 127u) / 255u);
      const int32_t y = static_cast<int32_t>(i) / kW, x = static_cast<int32_t>(i) % kW;
      top = std::min(top, y), bottom = std::max(bottom, y + 1), left = std::min(left, x), right = std::max(right, x + 1);
    }
  }
  int32_t wrong = 0, colours_changed = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t v = pixel(big, x, y);
      wrong += (v >> 24) != expected[static_cast<size_t>(y) * kW + x];
      colours_changed += (v & 0x00FFFFFFu) != 0x405060u;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(colours_changed, 0);
  EXPECT_EQ(covered.top, top);
  EXPECT_EQ(covered.bottom, bottom);
  EXPECT_EQ(covered.left, left);
  EXPECT_EQ(covered.right, right);
  free_frisket_list(friskets);
  release_cruiser(big);
}

// Far to the right a crossing is as large as its 16.16 quarter pixels go, and adding a step just
// short of a whole value rounds up onto it: an edge stepped that way must move on by the
// rounded sum each sub-row, as one stepped in doubles does, not by the step's whole part.
TEST_F(SelectionMask, AnEdgeFarRightStepsByItsRoundedSum) {
  constexpr int16_t kW = 8320, kH = 280;
  canvas* wide = create_canvas(kH, kW, "wide", 0xFF405060, false);
  ASSERT_NE(wide, nullptr);
  // Down 2^24 + 1 and across 256 (16.16 pixels): from one sub-row to the next the crossing moves
  // 2^24 / (2^24 + 1) of a 16.16 unit, just short of one.
  const int32_t left = static_cast<int32_t>(8236.25 * 65536), right = static_cast<int32_t>(8300.25 * 65536);
  const int32_t top = static_cast<int32_t>(10.5 * 65536), bottom = top + (1 << 24) + 1;
  const std::vector<FrisketPoint> sliver{{right, top}, {right + 256, bottom}, {left, bottom}, {right, top}};
  auto* f = new Frisket;
  f->flags = kFrisketActive;
  f->points = sliver;
  f->last_point = static_cast<int16_t>(sliver.size() - 1);
  ListHead friskets{};
  list_head_init(friskets);
  list_append(friskets, f->link);
  ShortRect covered{};
  rasterize_friskets_into_mask(wide, friskets, &covered);
  const std::vector<int32_t> counts = literal_sub_sample_counts(sliver, kW, kH);
  int32_t wrong = 0, partly_covered_by_the_edge = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 8200; x < kW; ++x) {
      const uint32_t n = static_cast<uint32_t>(counts[static_cast<size_t>(y) * kW + x]);
      const uint32_t expected = n >= 16 ? 0u : (n == 0 ? 255u : ((255u - n * 16u) * 255u + 127u) / 255u);
      wrong += (pixel(wide, x, y) >> 24) != expected;
      partly_covered_by_the_edge += x == 8300 && n > 0 && n < 16;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(partly_covered_by_the_edge, 200);
  free_frisket_list(friskets);
  release_cruiser(wide);
}

// Clearing a rectangle in the pass that writes the friskets leaves every byte of the picture as
// clearing it first and then writing them does: a rectangle across tile rows and columns that
// cuts through the outlines, the whole picture, one away from the outlines, none at all, and
// lists whose first outline writes nothing or that draw nothing.
TEST_F(SelectionMask, ClearingInTheWritingPassGivesTheBytesOfClearingFirst) {
  constexpr int16_t kW = 620, kH = 530;
  auto make_canvas = [] {
    canvas* p = create_canvas(kH, kW, "twin", 0xFF405060, false);
    for (int16_t y = 0; p && y < kH; ++y)
      for (int16_t x = 0; x < kW; x += 10)
        set_mask(p, ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 10)},
                 static_cast<uint8_t>(x * 3 + y * 5));
    return p;
  };
  ListHead star_and_cut{}, flat_first{}, undrawn{};
  for (ListHead* l : {&star_and_cut, &flat_first, &undrawn}) list_head_init(*l);
  list_append(star_and_cut, polygon({{310.3, 12.7}, {455.1, 505.9}, {33.6, 190.2}, {590.4, 185.7}, {140.8, 520.3},
                                     {310.3, 12.7}})->link);
  list_append(star_and_cut, square(200.4, 230.6, 80.3, kFrisketActive | kFrisketInverted)->link);
  list_append(flat_first, polygon({{10, 300}, {500, 300}, {10, 300}})->link);  // no edge to scan
  list_append(flat_first, square(250.5, 100.25, 300.5)->link);
  list_append(undrawn, square(20, 20, 400, 0)->link);
  struct Case {
    const char* what;
    const ListHead* friskets;
    ShortRect clear;
  };
  const Case cases[] = {
      {"a rectangle through the outlines", &star_and_cut, ShortRect{100, 50, 400, 300}},
      {"the whole picture", &star_and_cut, ShortRect{0, 0, kH, kW}},
      {"beyond the picture", &star_and_cut, ShortRect{-20, -30, 900, 900}},
      {"away from the outlines", &star_and_cut, ShortRect{500, 0, 530, 100}},
      {"none", &star_and_cut, ShortRect{}},
      {"the first outline flat", &flat_first, ShortRect{245, 230, 500, 610}},
      {"nothing drawn", &undrawn, ShortRect{30, 250, 300, 500}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    canvas* fused = make_canvas();
    canvas* apart = make_canvas();
    ASSERT_NE(fused, nullptr);
    ASSERT_NE(apart, nullptr);
    ShortRect fused_covered{}, apart_covered{}, cleared = t.clear;
    clear_and_rasterize_friskets(fused, t.clear, *t.friskets, &fused_covered);
    fill_mask_rect(apart, &cleared);
    rasterize_friskets_into_mask(apart, *t.friskets, &apart_covered);
    int32_t different = 0;
    for (int16_t y = 0; y < kH; ++y)
      for (int16_t x = 0; x < kW; ++x) different += pixel(fused, x, y) != pixel(apart, x, y);
    EXPECT_EQ(different, 0);
    EXPECT_TRUE(tbx_equal_rect(&fused_covered, &apart_covered));
    release_cruiser(fused);
    release_cruiser(apart);
  }
  for (ListHead* l : {&star_and_cut, &flat_first, &undrawn}) free_frisket_list(*l);
}

// A feathered frisket on a canvas: its edge falls off softly and evenly, its mask bounds take in
// the feather, and the same frisket inverted over a fully selected mask gives the complement.
// On a picture that is not a canvas the last frisket's radius feathers all of them once.
TEST_F(SelectionMask, AFeatheredFrisketSoftensItsEdgeAndALayerTakesTheLastRadius) {
  auto feathered = [](uint32_t flags) {
    Frisket* f = square(40, 40, 30, flags);
    f->feather_radius = 4 << 16;
    return f;
  };
  Frisket* f = feathered(kFrisketActive);
  list_append(c->frisket_list, f->link);
  ShortRect covered{};
  rasterize_friskets_into_mask(c, c->frisket_list, &covered);
  EXPECT_EQ(mask_at(c, 55, 55), 0);
  EXPECT_EQ(mask_at(c, 28, 55), 255);
  EXPECT_EQ(pixel(c, 41, 55) & 0x00FFFFFFu, 0x102030u);
  std::vector<uint8_t> across;  // along row 55 over the left edge
  for (int16_t x = 30; x <= 50; ++x) across.push_back(mask_at(c, x, 55));
  EXPECT_TRUE(std::is_sorted(across.rbegin(), across.rend()));
  EXPECT_GE(std::set<uint8_t>(across.begin(), across.end()).size(), 6u);  // soft, not a step
  for (int16_t d = 0; d < 12; ++d)  // the right edge mirrors the left one
    EXPECT_NEAR(mask_at(c, static_cast<int16_t>(34 + d), 55), mask_at(c, static_cast<int16_t>(75 - d), 55), 1) << d;
  EXPECT_LE(covered.left, 36);
  EXPECT_GE(covered.right, 74);
  EXPECT_TRUE(tbx_equal_rect(&covered, &c->mask_bounds));
  std::vector<uint8_t> selected;
  for (int16_t y = 0; y < kHeight; ++y)
    for (int16_t x = 0; x < kWidth; ++x) selected.push_back(mask_at(c, x, y));

  free_frisket_list(c->frisket_list);
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 0);
  list_append(c->frisket_list, feathered(kFrisketActive | kFrisketInverted)->link);
  rasterize_friskets_into_mask(c, c->frisket_list, &covered);
  int32_t not_complement = 0;
  for (int16_t y = 0; y < kHeight; ++y)
    for (int16_t x = 0; x < kWidth; ++x)
      not_complement += mask_at(c, x, y) != 255 - selected[static_cast<size_t>(y) * kWidth + x];
  EXPECT_EQ(not_complement, 0);

  auto layer_mask = [&](int32_t first_radius, int32_t second_radius) {
    layer* l = create_layer(kHeight, kWidth, 0xFF000000);
    ListHead friskets{};
    list_head_init(friskets);
    Frisket* a = square(20, 20, 30);
    a->feather_radius = first_radius;
    Frisket* b = square(100, 60, 40);
    b->feather_radius = second_radius;
    list_append(friskets, a->link);
    list_append(friskets, b->link);
    ShortRect out{};
    rasterize_friskets_into_mask(l, friskets, &out);
    std::vector<uint8_t> bytes;
    for (int16_t y = 0; y < kHeight; ++y)
      for (int16_t x = 0; x < kWidth; ++x) bytes.push_back(mask_at(l, x, y));
    free_frisket_list(friskets);
    release_cruiser(l);
    return std::pair{bytes, out};
  };
  const auto [plain, plain_bounds] = layer_mask(0, 0);
  EXPECT_EQ(layer_mask(3 << 16, 0).first, plain);  // only the last radius counts
  const auto [soft, soft_bounds] = layer_mask(0, 3 << 16);
  EXPECT_NE(soft, plain);
  EXPECT_NE(soft[static_cast<size_t>(35) * kWidth + 19], 255);  // the first frisket is feathered too
  EXPECT_LT(soft_bounds.left, plain_bounds.left);
}

TEST_F(SelectionMask, AHoleStaysOutAndAnInvertedFrisketDeselects) {
  Frisket* f = square(10, 10, 20);
  list_append(f->children, square(15, 15, 5)->link);
  list_append(c->frisket_list, f->link);
  list_append(c->frisket_list, square(10, 10, 3, kFrisketActive | kFrisketInverted)->link);
  rasterize_selection(c);
  EXPECT_EQ(mask_at(c, 12, 20), 0);
  EXPECT_EQ(mask_at(c, 17, 17), 255);  // in the hole
  EXPECT_EQ(mask_at(c, 11, 11), 255);  // taken out again by the inverted one
}

TEST_F(SelectionMask, ErasingRebuildsTheMaskFromTheFrisketsAlone) {
  // A pixel selection that the friskets replace.
  set_mask(c, ShortRect{100, 100, 150, 150}, 0);
  c->mask_bounds = ShortRect{100, 100, 150, 150};
  c->selection_state.mask_selection = 1;
  list_append(c->frisket_list, square(10, 10, 10)->link);
  erase_selection_mask(c);
  EXPECT_EQ(mask_at(c, 120, 120), 255);
  EXPECT_EQ(mask_at(c, 15, 15), 0);
  EXPECT_EQ(c->selection_state.friskets_rasterised, 1);
  EXPECT_EQ(c->selection_state.mask_selection, 0);
  EXPECT_EQ(c->mask_bounds.left, 10);
  EXPECT_EQ(c->document_changed.changed, 1);
}

TEST_F(SelectionMask, AFeatherIsHandedToEveryFrisketAndTheEditedMarkGoesOnThePicture) {
  Frisket* f = square(0, 0, 4);
  list_append(f->children, square(1, 1, 1)->link);
  list_append(c->frisket_list, f->link);
  feather_friskets(c, 5 << 16);
  EXPECT_EQ(f->feather_radius, 5 << 16);
  EXPECT_EQ(Frisket::from_link(f->children.next)->feather_radius, 5 << 16);
  rasterize_selection(c);
  EXPECT_TRUE(selection_from_unedited_friskets(c));
  mark_selection_edited(c);
  EXPECT_FALSE(selection_from_unedited_friskets(c));
  clear_picture_friskets(c);
  EXPECT_TRUE(list_head_empty(c->frisket_list));
}

TEST_F(SelectionMask, TheOutlineTracesTheSelectedPixelsAndMovesWithThePlanes) {
  set_mask(c, ShortRect{10, 20, 12, 23}, 0);    // 3 x 2 pixels selected
  set_mask(c, ShortRect{50, 50, 51, 51}, 200);  // partly selected: counted in the bounds only
  rebuild_marquee_outline(nullptr);
  EXPECT_EQ(c->mask_bounds.top, 10);
  EXPECT_EQ(c->mask_bounds.left, 20);
  EXPECT_EQ(c->mask_bounds.bottom, 51);
  EXPECT_EQ(c->mask_bounds.right, 51);
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  // Round the 3 x 2 block along its pixel edges: at each of the four corners the cell's two
  // halves, the runs between them along the top and the bottom merged into the corner's
  // horizontal half, and one piece down each side.
  EXPECT_EQ(selection_outline_length(c), 10);
  const auto* first = reinterpret_cast<const OutlineSegment*>(c->selection_state.ants_outline.next);
  EXPECT_EQ(first->start[0], 20 << 16);
  EXPECT_EQ(first->start[1], 10 << 16);
  EXPECT_EQ(first->end[0], (20 << 16) + 0x8000);
  EXPECT_EQ(first->end[1], 10 << 16);
  offset_marquee_outline(c, 5, -2);
  EXPECT_EQ(first->start[0], 25 << 16);
  EXPECT_EQ(first->start[1], 8 << 16);
  EXPECT_EQ(marquee_bitmap_valid, 0);
  // With a rectangle the outline covers it united with the old bounds, which stay that union.
  const ShortRect more{100, 100, 110, 110};
  rebuild_marquee_outline(&more);
  EXPECT_EQ(c->mask_bounds.bottom, 110);
  EXPECT_EQ(selection_outline_length(c), 10);
  // Nothing selected any more: the bounds come back empty and the flag stays clear.
  ShortRect whole{0, 0, kHeight, kWidth};
  fill_mask_rect(c, &whole);
  c->selection_state.mask_selection = 0;
  rebuild_marquee_outline(nullptr);
  EXPECT_TRUE(tbx_rect_is_empty(&c->mask_bounds));
  EXPECT_EQ(c->selection_state.mask_selection, 0);
  EXPECT_EQ(selection_outline_length(c), 0);
}

// The outlines run through the cells between pixel centres where the threshold crosses their
// sides: between a selected pixel (0) and an unselected one (255), 128/255 of the way from the
// unselected centre, so about half a pixel outside the selected centres.
TEST_F(SelectionMask, TheAutomaticOutlineGoesRoundEachAreaWithItsHolesAsChildren) {
  set_mask(c, ShortRect{10, 10, 20, 30}, 0);
  set_mask(c, ShortRect{14, 14, 16, 16}, 255);  // a hole
  Frisket* old = polygon({{0, 0}, {1, 1}}, kFrisketActive | kFrisketAutoOutline);
  list_append(c->frisket_list, old->link);
  Frisket* group = rebuild_selection_outline(c, ShortRect{0, 0, kHeight, kWidth});
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(list_head_empty(c->frisket_list));  // the old automatic path went first
  EXPECT_TRUE(same_rect(c->mask_bounds, ShortRect{0, 0, kHeight, kWidth}));
  ASSERT_EQ(members_in(group->children), 1);
  Frisket* outer = Frisket::from_link(group->children.next);
  EXPECT_TRUE(outer->flags & kFrisketActive);
  EXPECT_FALSE(outer->flags & kFrisketInverted);
  ASSERT_GE(outer->points.size(), 5u);
  EXPECT_EQ(outer->points.front().h, outer->points.back().h);
  EXPECT_EQ(outer->points.front().v, outer->points.back().v);
  // 128 of 255 from the unselected centre, truncated.
  EXPECT_EQ(outer->bounds.left, (10 << 16) - 129);
  EXPECT_EQ(outer->bounds.top, (10 << 16) - 129);
  EXPECT_EQ(outer->bounds.right, (30 << 16) + 128);
  EXPECT_EQ(outer->bounds.bottom, (20 << 16) + 128);
  // Straight sides keep only their ends: the four sides and a cut across each corner.
  EXPECT_LE(outer->points.size(), 10u);
  ASSERT_EQ(members_in(outer->children), 1);
  const Frisket* hole = Frisket::from_link(outer->children.next);
  EXPECT_TRUE(hole->flags & kFrisketInverted);
  EXPECT_EQ(hole->bounds.left, (14 << 16) + 128);
  EXPECT_EQ(hole->bounds.right, (16 << 16) - 129);
  // The hole leaves its pixels out of the outline; the selected pixels around it are in.
  EXPECT_FALSE(frisket_hit_test(LongPoint{(15 << 16), (15 << 16)}, outer));
  EXPECT_TRUE(frisket_hit_test(LongPoint{(12 << 16) + 0x8000, (12 << 16) + 0x8000}, outer));
  EXPECT_TRUE(frisket_hit_test(LongPoint{(16 << 16) + 0x8000, (15 << 16)}, outer));
  free_frisket(group);
}

// One selected pixel makes a diamond about half a pixel round its centre; two pixels that touch
// only at a corner are joined through it (the saddle's two inside samples differ by less); a
// one-pixel line is one outline; a ring's hole is a child of the ring.
TEST_F(SelectionMask, OnePixelFeaturesAndNestedRingsTraceAsTheMaskHasThem) {
  set_mask(c, ShortRect{50, 60, 51, 61}, 0);
  Frisket* group = rebuild_selection_outline(c, ShortRect{40, 50, 60, 70});
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(members_in(group->children), 1);
  const Frisket* diamond = Frisket::from_link(group->children.next);
  EXPECT_EQ(diamond->points.size(), 5u);
  for (const FrisketPoint& p : diamond->points) {
    const int32_t dh = std::abs(p.h - ((60 << 16) + 0x8000)), dv = std::abs(p.v - ((50 << 16) + 0x8000));
    EXPECT_TRUE((dh == 0 && dv >= 32896 && dv <= 32897) || (dv == 0 && dh >= 32896 && dh <= 32897)) << p.h << "," << p.v;
  }
  free_frisket(group);

  set_mask(c, ShortRect{51, 61, 52, 62}, 0);  // touches the first at a corner
  group = rebuild_selection_outline(c, ShortRect{40, 50, 60, 70});
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(members_in(group->children), 1);
  free_frisket(group);

  ShortRect whole{0, 0, kHeight, kWidth};
  fill_mask_rect(c, &whole);
  set_mask(c, ShortRect{100, 20, 101, 60}, 0);  // a line one pixel high
  set_mask(c, ShortRect{120, 120, 180, 180}, 0);
  set_mask(c, ShortRect{130, 130, 170, 170}, 255);
  set_mask(c, ShortRect{140, 140, 160, 160}, 0);
  group = rebuild_selection_outline(c, whole);
  ASSERT_NE(group, nullptr);
  // The line, the island in the ring's hole, and the ring with the hole: an outline that
  // closes after the ones inside it takes them as holes, so the island stays an outline of its own.
  ASSERT_EQ(members_in(group->children), 3);
  int holes = 0;
  for (ListNode* n = group->children.next; n != &group->children; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    EXPECT_FALSE(f->flags & kFrisketInverted);
    for (const ListNode* h = f->children.next; h != &f->children; h = h->next, ++holes)
      EXPECT_TRUE(Frisket::from_link(h)->flags & kFrisketInverted);
  }
  EXPECT_EQ(holes, 1);
  EXPECT_TRUE(frisket_hit_test(LongPoint{40 << 16, (100 << 16) + 0x8000}, group));
  EXPECT_TRUE(frisket_hit_test(LongPoint{150 << 16, 150 << 16}, group));
  EXPECT_FALSE(frisket_hit_test(LongPoint{135 << 16, 150 << 16}, group));
  EXPECT_TRUE(frisket_hit_test(LongPoint{125 << 16, 150 << 16}, group));
  EXPECT_FALSE(frisket_hit_test(LongPoint{110 << 16, 150 << 16}, group));
  free_frisket(group);

  // Nothing selected: no group, though the mask bounds become the whole canvas; an empty
  // rectangle traces nothing and leaves them.
  fill_mask_rect(c, &whole);
  c->mask_bounds = ShortRect{1, 2, 3, 4};
  EXPECT_EQ(rebuild_selection_outline(c, ShortRect{0, 0, 0, 0}), nullptr);
  EXPECT_TRUE(same_rect(c->mask_bounds, ShortRect{1, 2, 3, 4}));
  EXPECT_EQ(rebuild_selection_outline(c, whole), nullptr);
  EXPECT_TRUE(same_rect(c->mask_bounds, whole));
}

TEST_F(SelectionMask, ASelectionIsInForceOnlyWhileActive) {
  uint8_t rectangle = 9;
  EXPECT_FALSE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(rectangle, 0);
  c->has_sel_rect = 1;
  EXPECT_FALSE(canvas_has_selection(c, &rectangle));  // stored but not in force
  c->selection_active = 1;
  EXPECT_TRUE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(rectangle, 1);
  c->has_sel_rect = 0;
  EXPECT_FALSE(canvas_has_selection(c, &rectangle));
  c->selection_state.friskets_rasterised = 1;  // alone it does not count
  EXPECT_FALSE(canvas_has_selection(c, &rectangle));
  list_append(c->frisket_list, square(0, 0, 2)->link);
  EXPECT_TRUE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(rectangle, 0);
  EXPECT_FALSE(canvas_has_selection(nullptr, nullptr));
}

}  // namespace
