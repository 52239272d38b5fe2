// Tile outlines and their rasteriser: containment with its half-open edges, twice the area and
// its saturation, orientation and reversal, translation and scaling with the closing copy, the
// pool's refusal of foreign blocks, and scan conversion into the coverage plane's top bytes.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <cmath>
#include <initializer_list>
#include <vector>
#include <utility>

#include "effects/mosaic_pool.h"
#include "effects/tile_outlines/outline_difference.h"
#include "effects/tile_outlines/outline_offsetting.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "rip.h"

namespace {

// Outlines are built from pixel coordinates, run through containment, offsetting, subtraction or
// scan conversion, and compared with results worked out by hand. Coordinates, areas and scale
// factors are 16.16 fixed point, so 65536 is one pixel and 32768 half a pixel or a factor of one
// half. Outlines come from a pool and are released with vlr_free by the test that made them, while
// pieces of a subtraction belong to the list they are put on.
constexpr int32_t kPixel = 65536;

// An outline of the points (in pixels), its closing copy and bounds made.
TileOutline* outline_of(std::initializer_list<std::pair<double, double>> points) {
  TileOutline* o = new_tile_outline(static_cast<int16_t>(points.size()));
  if (!o) return nullptr;
  int16_t k = 0;
  for (const auto& [x, y] : points)
    o->points[k++] = LongPoint{static_cast<int32_t>(x * kPixel), static_cast<int32_t>(y * kPixel)};
  // An outline holds count + 1 points: the slot after the last repeats the first, so edge k can
  // run from point k to point k + 1 without wrapping round. The tests rely on that copy following
  // each change.
  o->points[o->count] = o->points[0];
  compute_outline_bounds(o);
  return o;
}

LongPoint at(double x, double y) { return LongPoint{static_cast<int32_t>(x * kPixel), static_cast<int32_t>(y * kPixel)}; }

TEST(TileOutline, ContainmentIsHalfOpenLikeThePixelsItCovers) {
  TileOutline* square = outline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_NE(square, nullptr);
  struct Case {
    double x, y;
    bool inside;
  };
  // The left and bottom edges belong to the square, the top and right ones do not: (0, 5) and (5,
  // 10) are inside, (5, 0) and (10, 5) outside. At a corner one excluded edge is enough, so (0, 0)
  // fails by the top and (10, 10) by the right.
  for (const Case& c : {Case{0, 5, true}, Case{5, 10, true}, Case{5, 0, false}, Case{10, 5, false}, Case{10, 10, false},
                        Case{0, 0, false}, Case{5, 5, true}})
    EXPECT_EQ(outline_contains_point(at(c.x, c.y), square), c.inside) << c.x << "," << c.y;
  vlr_free(square);
}

TEST(TileOutline, TwiceTheAreaSaturatesForLargeOutlines) {
  TileOutline* square = outline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TileOutline* large = outline_of({{0, 0}, {300, 0}, {300, 200}, {0, 200}});
  ASSERT_TRUE(square && large);
  EXPECT_EQ(outline_double_area(square), 200 * kPixel);
  // Twice 300 by 200 is 120000 square pixels, more than the 32767 whole units a signed 16.16
  // number can hold, so the result stops at 32767.0 instead of wrapping. A large area is therefore
  // only a lower bound.
  EXPECT_EQ(outline_double_area(large), 0x7FFF0000);
  vlr_free(square);
  vlr_free(large);
}

TEST(TileOutline, ReversingKeepsTheClosingCopyAndMovesFollowIt) {
  TileOutline* o = outline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_NE(o, nullptr);
  EXPECT_LT(outline_orientation_sum(o), 0.0) << "clockwise on screen: orientation 0";
  EXPECT_TRUE(set_outline_orientation(o, 1));
  // Reversal leaves the first point in place and turns round those between it and its closing
  // copy.
  const LongPoint expected[5] = {at(0, 0), at(0, 10), at(10, 10), at(10, 0), at(0, 0)};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(o->points[k].h, expected[k].h) << k;
    EXPECT_EQ(o->points[k].v, expected[k].v) << k;
  }
  translate_outline(o, 2 * kPixel, -kPixel);
  EXPECT_EQ(o->points[4].h, 2 * kPixel);
  EXPECT_EQ(o->points[4].v, -kPixel);
  EXPECT_EQ(o->bounds.right, 12 * kPixel);
  // Scaling is about the origin, not the outline's own corner: after the move the closing copy is
  // at (2, -1) and doubles to h = 4, and the bottom, 10 - 1 = 9, halves to 4.5.
  scale_outline(o, 2 * kPixel, kPixel / 2);
  EXPECT_EQ(o->points[4].h, 4 * kPixel);
  EXPECT_EQ(o->bounds.bottom, static_cast<int32_t>(4.5 * kPixel));
  TileOutline* copy = copy_outline(o);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->points[2].h, o->points[2].h);
  vlr_free(copy);
  vlr_free(o);

  // Points on one line have an orientation sum of zero. Had the outline been reversed, point 1
  // would be the one at 20, so finding 10 there shows that nothing moved.
  TileOutline* flat = outline_of({{0, 0}, {10, 0}, {20, 0}});
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(set_outline_orientation(flat, 1));
  EXPECT_EQ(flat->points[1].h, 10 * kPixel) << "zero area counts as orientation 1: unchanged";
  vlr_free(flat);
}

TEST(TileOutline, ThePoolRefusesWhatItDidNotGive) {
  EXPECT_EQ(new_tile_outline(4092), nullptr);
  EXPECT_EQ(new_tile_outline(-1), nullptr);
  // 4091 is the largest count accepted; with the closing copy it fills 4092 points, and
  // points[4091] is that last slot.
  TileOutline* o = new_tile_outline(4091);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->count, 4091);
  EXPECT_EQ(o->points[4091].h, 0) << "zero-filled";
  vlr_free(o);
}

// The points of an outline in pixels, to within the tolerance.
void expect_points(const TileOutline* o, std::initializer_list<std::pair<double, double>> points, double tolerance) {
  // A failed ASSERT leaves only this helper, and the calling test goes on with its next line.
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->count, static_cast<int16_t>(points.size()));
  int16_t k = 0;
  for (const auto& [x, y] : points) {
    EXPECT_NEAR(o->points[k].h / 65536.0, x, tolerance) << k;
    EXPECT_NEAR(o->points[k].v / 65536.0, y, tolerance) << k;
    ++k;
  }
  // The closing copy must match exactly, without the tolerance, because it is a copy and not a
  // second calculation.
  EXPECT_EQ(o->points[o->count].h, o->points[0].h);
  EXPECT_EQ(o->points[o->count].v, o->points[0].v);
}

TEST(OutlineOffsetting, ASquareMovesInwardTrimmedAndOutwardGrown) {
  TileOutline* square = outline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TileOutline* in = offset_outline_trimmed(square, kPixel);
  expect_points(in, {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, 1e-3);
  // The sign of the distance chooses the direction here: positive moves edges inward, negative
  // outward. grow_outline_bevelled instead takes a positive distance for outward.
  TileOutline* out = offset_outline_trimmed(square, -kPixel);
  expect_points(out, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}, 1e-3);
  TileOutline* grown = grow_outline_bevelled(square, kPixel);
  expect_points(grown, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}, 1e-3);
  EXPECT_EQ(grown->bounds.right, 0) << "the caller computes the grown outline's bounds";
  for (TileOutline* o : {square, in, out, grown}) vlr_free(o);
}

TEST(OutlineOffsetting, AReversedShortEdgeIsBridgedAndSharpCornersAreBevelled) {
  TileOutline* cut = outline_of({{0, 0}, {20, 0}, {20, 9}, {19, 10}, {0, 10}});
  // Moved in by 2, the short slanted edge would run from (18, 8.17) to (18.17, 8), against its old
  // direction. It is dropped, and its neighbours are extended to meet at (18, 8).
  TileOutline* trimmed = offset_outline_trimmed(cut, 2 * kPixel);
  expect_points(trimmed, {{2, 2}, {18, 2}, {18, 8}, {2, 8}}, 1e-3);
  TileOutline* triangle = outline_of({{0, 0}, {20, 0}, {10, 2}});
  TileOutline* grown = grow_outline_bevelled(triangle, kPixel);
  // At the two sharp corners each moved edge runs on by the distance and the ends are joined: the
  // top edge ends at (-1, -1), the slanted one at (-1.1767, 0.7845). The blunt corner at (10, 2)
  // keeps a single point, where the moved edges meet.
  expect_points(grown, {{-1.1767, 0.7845}, {-1, -1}, {21, -1}, {21.1767, 0.7845}, {10, 3.0198}}, 2e-3);
  // The inscribed circle has a radius of 40 / 40.4, about 0.99 pixels, so an inset of 1 leaves
  // nothing. Null is thus a normal answer that callers have to expect.
  EXPECT_EQ(offset_outline_trimmed(triangle, kPixel), nullptr) << "the triangle vanishes";
  TileOutline* near = outline_of({{0, 0}, {10, 0}, {10, 0.002}, {10, 10}, {0, 10}});
  TileOutline* moved = offset_outline_trimmed(near, kPixel);
  EXPECT_EQ(near->count, 4) << "the caller's outline loses the point too";
  EXPECT_EQ(near->points[1].v, static_cast<int32_t>(0.002 * kPixel)) << "of the two close points the later stays";
  // The looser tolerance is needed because the surviving corner lies at v = 0.002, which tilts the
  // top edge slightly.
  expect_points(moved, {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, 5e-3);
  for (TileOutline* o : {cut, trimmed, triangle, grown, near, moved}) vlr_free(o);
}

TEST(OutlineOffsetting, ALoopWhoseBoxMissesTheReferenceIsCutAway) {
  // The first and third edges cross at (5, 5), making a left and a right loop. The left one
  // remains, with the crossing as a new corner.
  TileOutline* bow = outline_of({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const LongRect box{0, 0, 10 * kPixel, 10 * kPixel};
  TileOutline* kept = remove_outline_loops(bow, box);
  expect_points(kept, {{0, 0}, {5, 5}, {0, 10}}, 1e-3);
  vlr_free(kept);
}

// An axis-aligned rectangle as the mosaic hands it to the difference: orientation 1.
TileOutline* box(double left, double top, double right, double bottom) {
  TileOutline* o = outline_of({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
  if (o) set_outline_orientation(o, 1);
  return o;
}

// Collects the pieces of one subtraction and frees them at the end of its scope. The list is
// circular with the head as sentinel, so it is empty when the head points to itself; a copied
// Pieces would still point at the first head. Pointers from all() are borrowed and end with the
// object.
struct Pieces {
  ListHead list{&list, &list};
  ~Pieces() {
    while (list.next != &list) {
      ListNode* n = list.next;
      // The neighbours are joined before the outline is freed, since the link is reached through
      // the outline's own memory.
      n->prev->next = n->next;
      n->next->prev = n->prev;
      vlr_free(outline_of_link(n));
    }
  }
  std::vector<TileOutline*> all() {
    std::vector<TileOutline*> out;
    for (ListNode* n = list.next; n != &list; n = n->next) out.push_back(outline_of_link(n));
    return out;
  }
};

TEST(OutlineDifference, AnOverlapTakesTheCornerOutAndCrosses) {
  TileOutline* a = box(0, 0, 10, 10);
  TileOutline* b = box(5, 5, 15, 15);
  // In orientation 1 point 1 is the lower left corner, h = 5. Were b left reversed after the call
  // it would be the upper right one, h = 15.
  const int32_t b_first = b->points[1].h;
  Pieces result;
  uint8_t crossed = 0;
  ASSERT_TRUE(subtract_outline(a, b, &result.list, &crossed));
  EXPECT_EQ(crossed, 1);
  EXPECT_EQ(b->points[1].h, b_first) << "b's order is put back";
  const auto pieces = result.all();
  ASSERT_EQ(pieces.size(), 1u);
  expect_points(pieces[0], {{10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}, {10, 0}}, 1e-4);
  EXPECT_LT(outline_orientation_sum(pieces[0]), 0.0) << "orientation 0";
  vlr_free(a);
  vlr_free(b);
}

TEST(OutlineDifference, OutlinesThatDoNotCrossGiveTheOuterAndTheHole) {
  struct Case {
    double a[4], b[4];
    size_t pieces;
  };
  // A hole comes back as a second outline beside the outer one, a square wholly inside b gives an
  // empty list, and one apart from b comes back alone.
  for (const Case& k : {Case{{0, 0, 10, 10}, {2, 2, 4, 4}, 2}, Case{{2, 2, 4, 4}, {0, 0, 10, 10}, 0},
                        Case{{0, 0, 10, 10}, {20, 20, 30, 30}, 1}}) {
    TileOutline* a = box(k.a[0], k.a[1], k.a[2], k.a[3]);
    TileOutline* b = box(k.b[0], k.b[1], k.b[2], k.b[3]);
    Pieces result;
    // Starts at 1 so that the 0 expected below has to be written by the call.
    uint8_t crossed = 1;
    ASSERT_TRUE(subtract_outline(a, b, &result.list, &crossed));
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(result.all().size(), k.pieces) << k.a[0] << " " << k.b[0];
    vlr_free(a);
    vlr_free(b);
  }
}

TEST(OutlineDifference, AStripSplitsTheSquareAndSharedEdgesLeaveTheRest) {
  TileOutline* a = box(0, 0, 10, 10);
  TileOutline* strip = box(4, -5, 6, 15);
  {
    Pieces result;
    uint8_t crossed = 0;
    ASSERT_TRUE(subtract_outline(a, strip, &result.list, &crossed));
    const auto pieces = result.all();
    ASSERT_EQ(pieces.size(), 2u);
    for (TileOutline* p : pieces) EXPECT_EQ(outline_double_area(p), 80 * kPixel);
  }
  TileOutline* half = box(5, 0, 15, 10);
  {
    Pieces result;
    uint8_t crossed = 0;
    ASSERT_TRUE(subtract_outline(a, half, &result.list, &crossed));
    const auto pieces = result.all();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(outline_double_area(pieces[0]), 100 * kPixel);
    EXPECT_EQ(pieces[0]->bounds.right, 5 * kPixel);
  }
  {
    Pieces result;
    uint8_t crossed = 0;
    TileOutline* same = copy_outline(a);
    ASSERT_TRUE(subtract_outline(a, same, &result.list, &crossed));
    // An empty result can come with either value of crossed: 1 here, where the edges coincide, but
    // 0 when a lies strictly inside b. Only the list tells whether something is left.
    EXPECT_EQ(crossed, 1);
    EXPECT_TRUE(result.all().empty()) << "a minus itself";
    vlr_free(same);
  }
  TileOutline* touching = box(10, 2, 20, 8);
  {
    Pieces result;
    uint8_t crossed = 0;
    ASSERT_TRUE(subtract_outline(a, touching, &result.list, &crossed));
    EXPECT_EQ(crossed, 1);
    const auto pieces = result.all();
    ASSERT_EQ(pieces.size(), 1u);
    // Contact along part of an edge counts as crossing: (10, 2) and (10, 8) are added to the four
    // corners while the area stays at 100 square pixels.
    EXPECT_EQ(pieces[0]->count, 6) << "the square with the two touching points";
    EXPECT_EQ(outline_double_area(pieces[0]), 200 * kPixel);
  }
  TileOutline* notch = outline_of({{5, -2}, {8, 5}, {2, 5}});
  set_outline_orientation(notch, 1);
  {
    Pieces result;
    uint8_t crossed = 0;
    ASSERT_TRUE(subtract_outline(a, notch, &result.list, &crossed));
    const auto pieces = result.all();
    ASSERT_EQ(pieces.size(), 1u);
    // Four corners of the square, two cuts in its top edge and the two base corners of the notch.
    // The sides drop 7 for 3 across, so at v = 0 they are 6/7 either side of 5: 4.1429 and 5.8571.
    // The loop searches for them, so the starting point of the piece does not matter.
    ASSERT_EQ(pieces[0]->count, 8);
    bool left = false, right = false;
    for (int16_t k = 0; k < 8; ++k) {
      const double x = pieces[0]->points[k].h / 65536.0, y = pieces[0]->points[k].v / 65536.0;
      left = left || (std::abs(x - 4.1429) < 1e-3 && std::abs(y) < 1e-3);
      right = right || (std::abs(x - 5.8571) < 1e-3 && std::abs(y) < 1e-3);
    }
    EXPECT_TRUE(left && right) << "the notch's top corners";
  }
  for (TileOutline* o : {a, strip, half, touching, notch}) vlr_free(o);
}

class TileRasteriser : public effectstest::DocumentWindowTest {
 protected:
  TileRasteriser() : DocumentWindowTest(8, 12, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The top byte starts at 0xFF, meaning uncovered, and rendering lowers it towards 0; the other
    // three bytes must survive. The size is given here as width, height, the reverse of the
    // fixture's constructor.
    ASSERT_TRUE(c->planes[4].adopt(IRIP::CreatePictureDatabase(12, 8, 0xFF123456u, tdt_pixel32, 0.0, 0.0), c));
    ASSERT_TRUE(alloc_tile_render_buffers(c));
    ASSERT_TRUE(tile_render_buffers_fit(c));
  }
  void TearDown() override {
    free_tile_render_buffers();
    DocumentWindowTest::TearDown();
  }
  // GetPixel takes the row first, hence the swapped arguments.
  uint32_t cover(int16_t h, int16_t v) { return c->planes[4].database()->GetPixel(v, h); }
};

TEST_F(TileRasteriser, AWholePixelOutlineClearsTheTopBytesItCovers) {
  TileOutline* o = outline_of({{2, 1}, {8, 1}, {8, 5}, {2, 5}});
  ASSERT_NE(o, nullptr);
  ShortRect written{};
  ASSERT_TRUE(render_tile_outline(c, o, &written));
  for (int16_t v = 0; v < 8; ++v)
    for (int16_t h = 0; h < 12; ++h) {
      const bool covered = h >= 2 && h < 8 && v >= 1 && v < 5;
      EXPECT_EQ(cover(h, v), covered ? 0x00123456u : 0xFF123456u) << h << "," << v;
    }
  EXPECT_EQ(written.top, 1);
  EXPECT_EQ(written.left, 2);
  EXPECT_EQ(written.bottom, 5);
  EXPECT_EQ(written.right, 8);
  vlr_free(o);
}

TEST_F(TileRasteriser, PartlyCoveredPixelsScaleTheirTopBytesByTheSamplesCovered) {
  TileOutline* o = outline_of({{2.5, 1.25}, {8.5, 1.25}, {8.5, 5.75}, {2.5, 5.75}});
  ASSERT_NE(o, nullptr);
  ShortRect written{};
  ASSERT_TRUE(render_tile_outline(c, o, &written));
  // Pixels are sampled on a 4 by 4 grid. Here two columns and three rows are covered, 6 samples,
  // so 10/16 of 255 remains: 159, or 0x9F.
  EXPECT_EQ(cover(2, 1) >> 24, 0x9Fu) << "6 of 16 samples";
  EXPECT_EQ(cover(8, 5) >> 24, 0x9Fu);
  EXPECT_EQ(cover(2, 3) >> 24, 0x7Fu) << "8 of 16";
  EXPECT_EQ(cover(5, 1) >> 24, 0x3Fu) << "12 of 16";
  EXPECT_EQ(cover(5, 3) >> 24, 0u);
  EXPECT_EQ(cover(9, 3), 0xFF123456u);
  EXPECT_EQ(written.top, 1);
  EXPECT_EQ(written.left, 2);
  // The written rectangle is rounded outward to whole pixels: 5.75 gives 6 and 8.5 gives 9.
  EXPECT_EQ(written.bottom, 6);
  EXPECT_EQ(written.right, 9);
  // Covering a partly covered pixel again multiplies the two factors.
  ASSERT_TRUE(render_tile_outline(c, o, &written));
  // 127 * 127 + 127 is 16256, and divided by 255 gives 63: a second half cover leaves about a
  // quarter, not zero.
  EXPECT_EQ(cover(2, 3) >> 24, (0x7Fu * 127 + 127) / 255);
  vlr_free(o);
  TileOutline* outside = outline_of({{20, 20}, {30, 20}, {30, 30}});
  ASSERT_NE(outside, nullptr);
  written = ShortRect{1, 2, 3, 4};
  // False means no pixel was written, and the rectangle keeps its old content, so it may be read
  // only after true.
  EXPECT_FALSE(render_tile_outline(c, outside, &written));
  EXPECT_EQ(written.bottom, 3) << "untouched";
  vlr_free(outside);
}

}  // namespace
