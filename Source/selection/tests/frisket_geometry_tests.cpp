/*
 * Checks how friskets are moved, flipped, fitted, rotated, scaled and skewed, and what that does
 * to their control points, holes, bounds and flags. Outlines are written in whole units, turned
 * into 16.16 fixed point by polygon and handed to a FrisketList, which frees them at the end of
 * the test. Some of the tested calls take their parameters as arguments, while the scale, rotate,
 * skew, transform and walker offset calls read them from the shared frisket_edit_state(), which
 * must be filled before the call. That state outlives a test, so a map left in it would be seen by
 * later ones.
 */
#include <gtest/gtest.h>

#include "app/values/long_rects.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_geometry.h"

namespace {

// One unit in 16.16 fixed point. Coordinates, scale factors and matrix entries are all written in
// terms of it.
constexpr int32_t kOne = 0x10000;

// Coordinates are whole units and must lie within -32768 to 32767 for the product with kOne to fit
// in 32 bits. The result has no owner yet: the caller links it into a list or into another
// frisket's children.
Frisket* polygon(std::initializer_list<std::pair<int32_t, int32_t>> pts, uint32_t flags = kFrisketActive) {
  Frisket* f = new Frisket;
  f->flags = flags;
  for (auto [h, v] : pts) f->points.push_back(FrisketPoint{h * kOne, v * kOne});
  // last_point is the index of the last point and not a count, so one point gives 0 and three
  // points give 2.
  f->last_point = static_cast<int16_t>(f->points.size()) - 1;
  compute_frisket_bounds(f);
  return f;
}

// The first control lies one unit right of the anchor and the second one unit below it, so a
// mix-up of the coordinate pairs shows after a move. The flag value 7 is there to be found
// unchanged. Bounds are not computed here and still describe the outline alone.
Frisket* with_control(Frisket* f, int32_t x, int32_t y) {
  f->control_points.push_back(FrisketControlPoint{7, x, y, x + kOne, y, x, y + kOne});
  f->control_point_count = static_cast<int16_t>(f->control_points.size());
  return f;
}

// The head has to be initialised before anything is appended. The destructor gives the whole list
// to free_frisket_list, so the tests do not free the friskets they add.
struct FrisketList {
  FrisketList() { list_head_init(head); }
  ~FrisketList() { free_frisket_list(head); }
  // Returns its argument so that building, linking and keeping the pointer fit in one expression.
  Frisket* add(Frisket* f) {
    list_append(head, f->link);
    return f;
  }
  ListHead head;
};

bool same_rect(const LongRect& a, const LongRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FrisketGeometry, OffsetMovesPointsControlsAndHolesAndShiftsBounds) {
  FrisketList list;
  Frisket* f = list.add(with_control(polygon({{0, 0}, {10, 0}, {10, 10}}), 2 * kOne, 3 * kOne));
  list_append(f->children, polygon({{2, 2}, {4, 2}, {4, 4}})->link);
  // Done again now that the control point and the hole are attached, so the offset starts from
  // current bounds.
  compute_frisket_bounds(f);
  // Right by 5 and up by 1: the point (10, 10) becomes (15, 9), the anchor x goes from 2 to 7, c1x
  // from 3 to 8, c2y from 4 to 3, and the hole's first h from 2 to 7.
  offset_frisket(f, FixedPoint{5 * kOne, -kOne});
  EXPECT_EQ(f->points[2].h, 15 * kOne);
  EXPECT_EQ(f->points[2].v, 9 * kOne);
  const FrisketControlPoint& c = f->control_points[0];
  EXPECT_EQ(c.flags, 7);
  EXPECT_EQ(c.x, 7 * kOne);
  EXPECT_EQ(c.c1x, 8 * kOne);
  EXPECT_EQ(c.c2y, 3 * kOne);
  EXPECT_EQ(Frisket::from_link(f->children.next)->points[0].h, 7 * kOne);
  EXPECT_TRUE(same_rect(f->bounds, LongRect{5 * kOne, -kOne, 15 * kOne, 9 * kOne}));
  // Both bits are guards that the offset may raise while it works; neither may stay set when the
  // caller had them clear.
  EXPECT_EQ(f->flags & (kFrisketBusy | kFrisketRewritingControls), 0u);
}

// With one point last_point is 0, and the outline is then left alone: h stays 3. The control
// anchor still goes from 0 to 1 and the hole's first point from 1 to 2.
TEST(FrisketGeometry, ASinglePointIsKeptWhileItsControlsAndHolesMove) {
  FrisketList list;
  Frisket* f = list.add(with_control(polygon({{3, 3}}), 0, 0));
  list_append(f->children, polygon({{1, 1}, {2, 2}})->link);
  offset_frisket(f, FixedPoint{kOne, kOne});
  EXPECT_EQ(f->points[0].h, 3 * kOne);
  EXPECT_EQ(f->control_points[0].x, kOne);
  EXPECT_EQ(Frisket::from_link(f->children.next)->points[0].h, 2 * kOne);
}

// There is no point to recompute the bounds from, so the stored rectangle itself has to move by
// the delta: (0, 0, 1, 1) plus (2, 3) gives (2, 3, 3, 4).
TEST(FrisketGeometry, OffsetShiftsTheBoundsOfAFrisketWithoutPoints) {
  Frisket f;
  f.bounds = LongRect{0, 0, kOne, kOne};
  offset_frisket(&f, FixedPoint{2 * kOne, 3 * kOne});
  EXPECT_TRUE(same_rect(f.bounds, LongRect{2 * kOne, 3 * kOne, 3 * kOne, 4 * kOne}));
}

TEST(FrisketGeometry, GuardsSetByACallerAreKept) {
  FrisketList list;
  Frisket* f = list.add(with_control(polygon({{0, 0}, {1, 1}}), 0, 0));
  // Here the bits belong to the caller, so the offset must put back the state it found and not
  // simply clear them.
  f->flags |= kFrisketBusy | kFrisketRewritingControls;
  offset_frisket(f, FixedPoint{kOne, 0});
  EXPECT_EQ(f->flags & (kFrisketBusy | kFrisketRewritingControls), kFrisketBusy | kFrisketRewritingControls);
}

TEST(FrisketGeometry, OffsetActiveMovesOnlyActiveFrisketsAndGroupBoundsFollowThem) {
  FrisketList list;
  Frisket* idle = list.add(polygon({{0, 0}, {1, 1}}, 0));
  Frisket* group = list.add(new Frisket);
  group->is_group = 1;
  Frisket* member = polygon({{10, 10}, {12, 12}});
  list_append(group->children, member->link);
  // This inactive member neither moves nor counts towards the group's bounds, which would
  // otherwise reach out to 60.
  list_append(group->children, polygon({{50, 50}, {60, 60}}, 0)->link);
  Frisket* empty_group = list.add(new Frisket);
  empty_group->is_group = 1;
  list_append(empty_group->children, polygon({{0, 0}, {5, 5}}, 0)->link);

  // The active member's box (10, 10, 12, 12) moves by (1, 2) to (11, 12, 13, 14), and that alone
  // becomes the group's bounds.
  offset_active_friskets(list.head, FixedPoint{kOne, 2 * kOne});
  EXPECT_EQ(idle->points[1].h, kOne);
  EXPECT_EQ(member->points[0].h, 11 * kOne);
  EXPECT_EQ(member->points[0].v, 12 * kOne);
  EXPECT_TRUE(same_rect(group->bounds, LongRect{11 * kOne, 12 * kOne, 13 * kOne, 14 * kOne}));
  // A group without an active member ends with the rectangle that long_rect_reset produces, not
  // with the box of its inactive member.
  LongRect reset;
  long_rect_reset(reset);
  EXPECT_TRUE(same_rect(empty_group->bounds, reset));
}

TEST(FrisketGeometry, FlipTwiceRestoresEveryPointAndClearsTheAutomaticOutline) {
  for (bool horizontally : {true, false}) {
    FrisketList list;
    Frisket* f = list.add(with_control(polygon({{1, 2}, {7, 3}, {4, 9}}, kFrisketAutoOutline), kOne / 3, 5 * kOne));
    const std::vector<FrisketPoint> before = f->points;
    // The axis is 5.5, so a coordinate p becomes 11 - p: h 1 turns into 10, and in the vertical
    // pass v 2 turns into 9. The frisket is not active, yet it is flipped.
    flip_friskets(list.head, 5 * kOne + 0x8000, horizontally);
    EXPECT_EQ(f->flags & kFrisketAutoOutline, 0u);
    if (horizontally) {
      EXPECT_EQ(f->points[0].h, 10 * kOne);
      EXPECT_EQ(f->points[0].v, 2 * kOne);
      // The curve's anchor, flipped to 11 - 1/3, lies beyond the outline's right edge.
      EXPECT_TRUE(same_rect(f->bounds, LongRect{4 * kOne, 2 * kOne, 11 * kOne - kOne / 3, 9 * kOne}));
    } else {
      EXPECT_EQ(f->points[0].h, kOne);
      EXPECT_EQ(f->points[0].v, 9 * kOne);
    }
    // The second flip has to be exact to the last bit. An anchor at kOne / 3 would show any
    // rounding.
    flip_friskets(list.head, 5 * kOne + 0x8000, horizontally);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(f->points[i].h, before[i].h);
      EXPECT_EQ(f->points[i].v, before[i].v);
    }
    EXPECT_EQ(f->control_points[0].x, kOne / 3);
  }
}

TEST(FrisketGeometry, FitMapsTheOriginOntoTheDestinationAndScales) {
  FrisketList list;
  Frisket* f = list.add(polygon({{10, 10}, {20, 30}}));
  // Each point is taken relative to the origin, scaled, then added to the destination. For (20,
  // 30): h = (20 - 10) * 2 + 0 = 20 and v = (30 - 10) / 2 + 100 = 110.
  fit_friskets(list.head, FixedPoint{10 * kOne, 10 * kOne}, 2 * kOne, kOne / 2, FixedPoint{0, 100 * kOne});
  EXPECT_EQ(f->points[0].h, 0);
  EXPECT_EQ(f->points[0].v, 100 * kOne);
  EXPECT_EQ(f->points[1].h, 20 * kOne);
  EXPECT_EQ(f->points[1].v, 110 * kOne);
  EXPECT_TRUE(same_rect(f->bounds, LongRect{0, 100 * kOne, 20 * kOne, 110 * kOne}));

  // The identity fit recomputes stale bounds and moves nothing.
  f->bounds = LongRect{};
  fit_friskets(list.head, FixedPoint{kOne, kOne}, kOne, kOne, FixedPoint{kOne, kOne});
  EXPECT_EQ(f->points[1].v, 110 * kOne);
  EXPECT_TRUE(same_rect(f->bounds, LongRect{0, 100 * kOne, 20 * kOne, 110 * kOne}));
}

TEST(FrisketGeometry, TransformRotatesAboutItsOriginAndLeavesBoundsStale) {
  FrisketList list;
  Frisket* f = list.add(polygon({{11, 10}, {10, 12}}));
  const LongRect stale = f->bounds;
  // A quarter turn about (10, 10), then moved right by 100.
  frisket_edit_state().transform_map = FrisketTransformMap{0, -kOne, kOne, 0, 110 * kOne, 10 * kOne, 10 * kOne, 10 * kOne};
  transform_friskets(list.head);
  // The offset from the origin (10, 10) is (1, 0). The matrix turns it into (0, 1), and adding
  // (110, 10) gives (110, 11).
  EXPECT_EQ(f->points[0].h, 110 * kOne);
  EXPECT_EQ(f->points[0].v, 11 * kOne);
  // The offset (0, 2) turns into (-2, 0), which gives (108, 10).
  EXPECT_EQ(f->points[1].h, 108 * kOne);
  EXPECT_EQ(f->points[1].v, 10 * kOne);
  // transform_friskets leaves the bounds as they were, so a caller that needs them must compute
  // them afterwards.
  EXPECT_TRUE(same_rect(f->bounds, stale));
  // Emptied again because the map is shared with the tests that follow.
  frisket_edit_state().transform_map = FrisketTransformMap{};
}

TEST(FrisketGeometry, ScaleRotateAndSkewMapOutlinesControlsAndHoles) {
  FrisketEditState& state = frisket_edit_state();
  // A copy of the whole state, put back at the end, since the three maps below are written into
  // the shared object.
  const FrisketEditState saved = state;
  {
    // Horizontal scale only, about x = 10: y stays, and the whole-pixel form rounds x alone.
    FrisketList list;
    Frisket* f = list.add(with_control(polygon({{12, 5}, {20, 7}}, kFrisketAutoOutline), 11 * kOne, 0));
    // The last two fields switch the axes on. The vertical one is 0, so the pivot 99 and the
    // factor 3 must have no effect. Horizontally 12 becomes 10 + 2 * 1.25 = 12.5, and 20 becomes
    // 22.5.
    state.scale_map = FrisketScaleMap{10 * kOne, 99 * kOne, kOne + kOne / 4, 3 * kOne, 1, 0};
    scale_frisket_op(f);
    EXPECT_EQ(f->points[0].h, 12 * kOne + kOne / 2);
    EXPECT_EQ(f->points[0].v, 5 * kOne);
    EXPECT_EQ(f->control_points[0].x, 11 * kOne + kOne / 4);
    EXPECT_EQ(f->flags & kFrisketAutoOutline, 0u);
    // The bounds take in the curve's anchor as well as the outline.
    EXPECT_TRUE(same_rect(f->bounds, LongRect{11 * kOne + kOne / 4, 0, 22 * kOne + kOne / 2, 7 * kOne}));
    state.scale_map = FrisketScaleMap{0, 0, kOne, kOne, 1, 1};
    // Just below half a unit, so it has to round down to 7, while the exact half in 12.5 rounds up
    // to 13. The factors are 1, which leaves rounding as the only change.
    f->points[1].v = 7 * kOne + 0x7FFF;
    scale_frisket_whole_op(f);
    EXPECT_EQ(f->points[0].h, 13 * kOne);
    EXPECT_EQ(f->points[1].v, 7 * kOne);
    EXPECT_EQ(f->control_points[0].x, 11 * kOne);
  }
  {
    // A half turn about (5, 5) takes the hole along.
    FrisketList list;
    Frisket* f = list.add(polygon({{5, 5}, {9, 5}, {9, 6}}));
    list_append(f->children, polygon({{6, 5}, {7, 5}})->link);
    // With -1 on the diagonal each coordinate p becomes 10 - p: (9, 5) goes to (1, 5), (9, 6) to
    // (1, 4) and the hole's (6, 5) to (4, 5).
    state.rotate_map = FrisketRotateMap{-kOne, 0, 0, -kOne, 5 * kOne, 5 * kOne};
    rotate_frisket_op(f);
    EXPECT_EQ(f->points[1].h, kOne);
    EXPECT_EQ(f->points[2].v, 4 * kOne);
    EXPECT_EQ(Frisket::from_link(f->children.next)->points[0].h, 4 * kOne);
    EXPECT_TRUE(same_rect(f->bounds, LongRect{kOne, 4 * kOne, 5 * kOne, 5 * kOne}));
  }
  {
    // Skew by the vertical distance from the pivot: x moves by half of it.
    FrisketList list;
    Frisket* f = list.add(polygon({{0, 0}, {0, 4}}));
    // The pivot is at v = 2 and the factor is 0.5, so v = 0 moves h by -1 and v = 4 moves it by
    // +1.
    state.skew_map = FrisketSkewMap{0, 0, 2 * kOne, kOne / 2, 0};
    skew_frisket_op(f);
    EXPECT_EQ(f->points[0].h, -kOne);
    EXPECT_EQ(f->points[1].h, kOne);
    EXPECT_EQ(f->points[1].v, 4 * kOne);
    // With the first field at 1 the skew runs the other way: v moves by the distance from h = 0.
    // The second point is at h = 1 by now, so its v goes from 4 to 5.
    state.skew_map = FrisketSkewMap{1, 0, 0, 0, kOne};
    skew_frisket_op(f);
    EXPECT_EQ(f->points[1].v, 5 * kOne);
  }
  state = saved;
}

TEST(FrisketGeometry, WalkerOperations) {
  FrisketList list;
  Frisket* f = list.add(polygon({{0, 0}, {4, 4}}, kFrisketAutoOutline | kFrisketActive));
  frisket_edit_state().offset_delta = FixedPoint{kOne, kOne};
  EXPECT_EQ(offset_frisket_op(f), nullptr);
  EXPECT_EQ(f->flags & kFrisketAutoOutline, 0u);
  EXPECT_TRUE(same_rect(f->bounds, LongRect{kOne, kOne, 5 * kOne, 5 * kOne}));

  // Uniting only ever widens the box, so it must start from the reset state, or whatever an
  // earlier use left would remain in it.
  long_rect_reset(frisket_edit_state().transform_box);
  unite_into_transform_box_op(f);
  Frisket* g = list.add(polygon({{-3, 2}, {0, 9}}));
  unite_into_transform_box_op(g);
  // The union of (1, 1, 5, 5), the offset outline, with (-3, 2, 0, 9).
  EXPECT_TRUE(same_rect(frisket_edit_state().transform_box, LongRect{-3 * kOne, kOne, 5 * kOne, 9 * kOne}));

  Frisket* group = list.add(new Frisket);
  group->is_group = 1;
  group->flags = kFrisketMarked;
  list_append(group->children, polygon({{1, 1}, {2, 3}})->link);
  // While the group is open the operation still returns 1 but leaves the bounds untouched. Only
  // the closed group below takes its members' box.
  group->is_open = 1;
  EXPECT_EQ(closed_group_bounds_op(group), 1);
  EXPECT_TRUE(same_rect(group->bounds, LongRect{}));
  group->is_open = 0;
  EXPECT_EQ(closed_group_bounds_op(group), 1);
  EXPECT_TRUE(same_rect(group->bounds, LongRect{kOne, kOne, 2 * kOne, 3 * kOne}));
}

}  // namespace
