/*
 * Checks region algebra at two levels: through the HRGN calls, and on the Region class directly.
 * The table cases pin the exact rectangles that come out, because regions are kept in one
 * canonical form: horizontal bands from top to bottom, with rectangles from left to right inside
 * each. The random test compares the operations with plain point-in-rectangle logic and so does
 * not depend on that form. All rectangles are half-open, with right and bottom outside.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "gdi.h"
#include "region.h"
#include "surface_dc.h"

namespace plat {
namespace {

using test::operator==;

// Copies the handle's region out and returns its rectangles by value, as the local Region is gone
// after the return.
std::vector<RECT> rects_of(HRGN rgn) {
  Region r;
  EXPECT_TRUE(get_region(rgn, &r));
  return r.rects();
}

// rects lists the expected result in canonical order, since the test compares index by index.
struct CombineCase {
  const char* name;
  RECT a, b;
  int mode;
  int kind;
  std::vector<RECT> rects;
};

class RegionCombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(RegionCombineTest, GivesCanonicalRectanglesAndKind) {
  const CombineCase& c = GetParam();
  HRGN a = CreateRectRgnIndirect(&c.a);
  HRGN b = CreateRectRgnIndirect(&c.b);
  // CombineRgn writes into an existing region, so an empty one is made first.
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
  std::vector<RECT> got = rects_of(out);
  // A fatal check, because the loop below indexes both lists by the same i.
  ASSERT_EQ(got.size(), c.rects.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == c.rects[i]) << "rect " << i;
  for (HRGN r : {a, b, out}) DeleteObject(r);
}

// OrOverlap shows the banding: the squares' edges at y = 5 and y = 10 cut the union into three
// bands, of columns 0 to 10, 0 to 15 and 5 to 15. Parts that touch with equal extents join again,
// as in the two Merges cases.
INSTANTIATE_TEST_SUITE_P(
    Algebra, RegionCombineTest,
    ::testing::Values(
        CombineCase{"AndOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        CombineCase{"AndDisjoint", {0, 0, 10, 10}, {20, 0, 30, 10}, RGN_AND, NULLREGION, {}},
        CombineCase{"OrOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION,
                    {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        CombineCase{"OrTouchingMerges", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {{0, 0, 20, 10}}},
        CombineCase{"OrStackedMerges", {0, 0, 10, 5}, {0, 5, 10, 10}, RGN_OR, SIMPLEREGION, {{0, 0, 10, 10}}},
        CombineCase{"XorOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION,
                    {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        CombineCase{"XorSame", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {}},
        CombineCase{"DiffHole", {0, 0, 30, 30}, {10, 10, 20, 20}, RGN_DIFF, COMPLEXREGION,
                    {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
        CombineCase{"DiffCovering", {5, 5, 10, 10}, {0, 0, 30, 30}, RGN_DIFF, NULLREGION, {}},
        CombineCase{"DiffEdge", {0, 0, 20, 10}, {10, 0, 30, 10}, RGN_DIFF, SIMPLEREGION, {{0, 0, 10, 10}}},
        CombineCase{"Copy", {1, 2, 3, 4}, {0, 0, 0, 0}, RGN_COPY, SIMPLEREGION, {{1, 2, 3, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Region, EqualityIsByPixelsAndQueriesAgree) {
  HRGN whole = CreateRectRgn(0, 0, 20, 20);
  HRGN left = CreateRectRgn(0, 0, 10, 20);
  HRGN right = CreateRectRgn(10, 0, 20, 20);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  // The halves meet at x = 10 and merge into one rectangle, which is why joined equals whole.
  CombineRgn(joined, left, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(whole, joined));
  EXPECT_FALSE(EqualRgn(whole, left));

  EXPECT_EQ(OffsetRgn(joined, 5, -5), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(joined, &box), SIMPLEREGION);
  EXPECT_TRUE(box == (RECT{5, -5, 25, 15}));
  EXPECT_TRUE(PtInRegion(joined, 5, -5));
  EXPECT_FALSE(PtInRegion(joined, 25, 0));  // right and bottom edges are outside
  // touching begins at x = 25, the exclusive right edge, so it shares no pixel; inside shares
  // columns 20 to 24 and rows 10 to 14.
  RECT touching{25, 0, 30, 5}, inside{20, 10, 40, 40};
  EXPECT_FALSE(RectInRegion(joined, &touching));
  EXPECT_TRUE(RectInRegion(joined, &inside));

  EXPECT_TRUE(SetRectRgn(left, 3, 3, 1, 1));  // corners in either order
  EXPECT_EQ(GetRgnBox(left, &box), SIMPLEREGION);
  EXPECT_TRUE(box == (RECT{1, 1, 3, 3}));

  // With no buffer the call returns the bytes needed. A buffer one byte short gets 0, not partial
  // data.
  DWORD size = GetRegionData(whole, 0, nullptr);
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  EXPECT_EQ(GetRegionData(whole, size, data), size);
  EXPECT_EQ(data->rdh.nCount, 1u);
  EXPECT_EQ(GetRegionData(whole, size - 1, data), 0u);
  for (HRGN r : {whole, left, right, joined}) DeleteObject(r);
}

// Every operation, checked pixel by pixel against the set it stands for, on overlapping
// rectangles from a fixed pseudo-random sequence.
TEST(Region, OperationsMatchPixelSets) {
  // A fixed seed makes each run use the same rectangles, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition.
  uint32_t seed = 12345;
  auto next = [&](int n) {
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  auto random_rects = [&] {
    std::vector<RECT> rs;
    for (int i = 0; i < 6; ++i) {
      // Corners reach at most 19 and sizes run from 1 to 10, so no rectangle is empty and no edge
      // passes 30. The 32 by 32 scan below therefore sees every pixel, plus a margin.
      int l = next(20), t = next(20);
      rs.push_back(RECT{l, t, l + 1 + next(10), t + 1 + next(10)});
    }
    return rs;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<RECT> ra = random_rects(), rb = random_rects();
    Region a = Region::from_rects(ra), b = Region::from_rects(rb);
    Region folded;
    // Adding the rectangles one at a time must give the same region as from_rects, so the form
    // does not depend on how a region was built.
    for (const RECT& r : ra) folded = folded.unite(Region(r));
    EXPECT_TRUE(a == folded);
    // The reference answer: a pixel is in the set if at least one half-open rectangle holds it.
    auto in = [](const std::vector<RECT>& rs, int x, int y) {
      for (const RECT& r : rs)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
      return false;
    };
    Region i = a.intersect(b), u = a.unite(b), d = a.subtract(b), x = a.exclusive_or(b);
    for (int py = 0; py < 32; ++py)
      for (int px = 0; px < 32; ++px) {
        bool pa = in(ra, px, py), pb = in(rb, px, py);
        // Fatal checks, so that one wrong pixel does not produce up to a thousand more messages.
        ASSERT_EQ(i.contains(px, py), pa && pb);
        ASSERT_EQ(u.contains(px, py), pa || pb);
        ASSERT_EQ(d.contains(px, py), pa && !pb);
        ASSERT_EQ(x.contains(px, py), pa != pb);
      }
    // Canonical: no two rectangles of one band touch, and each band differs from the next.
    const auto& rects = u.rects();
    for (size_t k = 1; k < rects.size(); ++k)
      if (rects[k].top == rects[k - 1].top) {
        // Strictly less: equal edges would mean two touching rectangles that should have been
        // merged.
        EXPECT_LT(rects[k - 1].right, rects[k].left);
      }
  }
}

TEST(Region, StaleHandlesFail) {
  HRGN r = CreateRectRgn(0, 0, 1, 1);
  ASSERT_TRUE(DeleteObject(r));
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), RGN_ERROR);
  // A second deletion fails too, as the handle no longer names anything.
  EXPECT_FALSE(DeleteObject(r));
  EXPECT_GT(reinterpret_cast<uintptr_t>(CreateRectRgn(0, 0, 1, 1)), 31u);
}

}  // namespace
}  // namespace plat
