// The nearest outline point: an edge's middle, the vertex beyond its end, nothing within the
// radius, ties, a frisket without points, and the members of open and closed groups.
#include <gtest/gtest.h>

#include <utility>

#include "effects/paths/frisket_proximity.h"
#include "selection/frisket.h"

namespace {

constexpr int32_t kOne = 0x10000;

// A closed square (the last point repeats the first), whole pixels.
Frisket* square(int32_t left, int32_t top, int32_t size) {
  auto* f = new Frisket;
  for (auto [h, v] : {std::pair{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}})
    f->points.push_back(FrisketPoint{(left + h) * kOne, (top + v) * kOne});
  f->last_point = 4;
  return f;
}

TEST(NearestOutlinePoint, FindsTheEdgeItsPositionAndTheVertexBeyondIt) {
  Frisket* f = square(0, 10, 10);
  int32_t radius = 3 * kOne;
  NearestOutlineHit hit;
  // Level with the middle of the top edge, 2 pixels above it.
  find_nearest_outline_point(LongPoint{5 * kOne, 8 * kOne}, &radius, f, f, &hit);
  EXPECT_EQ(hit.frisket, f);
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(hit.t, 0x8000);
  EXPECT_EQ(radius, 0x20000);
  EXPECT_FALSE(f->flags & kFrisketBusy) << "the selection is put back";
  // Beyond the start of the left edge going up (the last edge): its end, the first vertex, 0.
  radius = 3 * kOne;
  hit = NearestOutlineHit{};
  find_nearest_outline_point(LongPoint{-1 * kOne, 9 * kOne}, &radius, f, f, &hit);
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(hit.t, 0);
  // Far from everything: nothing written, the radius kept.
  radius = 2 * kOne;
  NearestOutlineHit far{nullptr, nullptr, 7, 7};
  find_nearest_outline_point(LongPoint{50 * kOne, 50 * kOne}, &radius, f, f, &far);
  EXPECT_EQ(far.frisket, nullptr);
  EXPECT_EQ(far.index, 7);
  EXPECT_EQ(radius, 2 * kOne);
  free_frisket(f);
}

TEST(NearestOutlinePoint, SharesItsRadiusOverTheListAndKeepsTheFirstOfEqualHits) {
  ListHead list;
  list_head_init(list);
  Frisket* a = square(0, 0, 10);
  Frisket* b = square(14, 0, 10);  // 4 pixels right of a
  list_append(list, a->link);
  list_append(list, b->link);
  // Midway between a's right edge and b's left edge: the first tested wins the tie.
  EXPECT_EQ(find_nearest_frisket_outline(list, LongPoint{12 * kOne, 5 * kOne}, 3 * kOne), a);
  EXPECT_EQ(find_nearest_frisket_outline(list, LongPoint{13 * kOne, 5 * kOne}, 3 * kOne), b);
  EXPECT_EQ(find_nearest_frisket_outline(list, LongPoint{40 * kOne, 5 * kOne}, 3 * kOne), nullptr);
  free_frisket_list(list);
}

TEST(NearestOutlinePoint, ClosedGroupsAnswerForTheirMembersOpenOnesLetThemAnswer) {
  auto* group = new Frisket;
  group->is_group = 1;
  Frisket* member = square(0, 0, 10);
  list_append(group->children, member->link);
  int32_t radius = 2 * kOne;
  NearestOutlineHit hit;
  find_nearest_outline_point(LongPoint{5 * kOne, -1 * kOne}, &radius, group, group, &hit);
  EXPECT_EQ(hit.container, group);
  EXPECT_EQ(hit.frisket, member);
  group->is_open = 1;
  radius = 2 * kOne;
  hit = NearestOutlineHit{};
  find_nearest_outline_point(LongPoint{5 * kOne, -1 * kOne}, &radius, group, group, &hit);
  EXPECT_EQ(hit.container, member);
  // A polygon without points stops the visit: its holes are not searched.
  auto* empty = new Frisket;
  Frisket* hole = square(0, 0, 10);
  list_append(empty->children, hole->link);
  radius = 2 * kOne;
  hit = NearestOutlineHit{};
  find_nearest_outline_point(LongPoint{5 * kOne, -1 * kOne}, &radius, empty, empty, &hit);
  EXPECT_EQ(hit.frisket, nullptr);
  free_frisket(group);
  free_frisket(empty);
}

}  // namespace
