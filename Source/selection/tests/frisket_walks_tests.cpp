/*
 * Checks the walks that visit, mark, activate and deactivate friskets, then the geometry of hit
 * testing, bounds and orientation. The walk tests use bare nodes linked into the fixture's lists
 * and compare visiting order or exact flags afterwards. The geometry tests use squares whose
 * coordinates are 16.16 fixed point, so 0x8000 is half a pixel. Some calls take input or leave
 * results in shared state (visited, replacement and the frisket edit state), which each test sets
 * before the call that uses it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frisket_squares.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_walks.h"
#include "selection_fixture.h"

namespace {

using FrisketWalks = seltest::SelectionTest;

// The walk's callback receives just a frisket, so the order of visits is gathered here; clear it
// before each walk or the earlier visits stay in front.
std::vector<Frisket*> visited;

// Returning null leaves the marks alone; a returned frisket would take over the mark.
Frisket* note(Frisket* f) {
  visited.push_back(f);
  return nullptr;
}

// Has no points, which is enough for walks that go by flags, grouping and links.
Frisket* node(uint32_t flags, uint8_t group = 0, uint8_t open = 0) {
  Frisket* f = new Frisket;
  f->flags = flags;
  f->is_group = group;
  f->is_open = open;
  return f;
}

Frisket* add(ListHead& list, Frisket* f) {
  list_append(list, f->link);
  return f;
}

// The flag chooses how a marked closed group is visited: true gives the group itself, false gives
// its members instead, m1 included though it is unmarked. The open group is not visited in either
// case, but its marked member is.
TEST_F(FrisketWalks, MarkedFrisketsAndGroupsAreReachedFromTheBack) {
  Frisket* plain = add(c->frisket_list, node(kFrisketMarked));
  add(c->frisket_list, node(0));
  Frisket* closed = add(c->frisket_list, node(kFrisketMarked, 1));
  Frisket* m1 = add(closed->children, node(0));
  Frisket* m2 = add(closed->children, node(kFrisketMarked));
  Frisket* open = add(c->frisket_list, node(0, 1, 1));
  add(open->children, node(0));
  Frisket* open_marked = add(open->children, node(kFrisketMarked));

  visited.clear();
  for_each_marked_frisket(note, true);
  EXPECT_EQ(visited, (std::vector<Frisket*>{open_marked, closed, plain}));
  visited.clear();
  for_each_marked_frisket(note, false);
  EXPECT_EQ(visited, (std::vector<Frisket*>{open_marked, m2, m1, plain}));
}

Frisket* replacement = nullptr;
// Ignores its argument and hands back the prepared frisket, to stand in for a callback that swaps
// one frisket for another.
Frisket* replace(Frisket*) { return replacement; }

TEST_F(FrisketWalks, AReturnedFrisketTakesTheMark) {
  Frisket* f = add(c->frisket_list, node(kFrisketMarked));
  replacement = add(c->frisket_list, node(0));
  EXPECT_EQ(for_each_marked_frisket(replace, true), replacement);
  EXPECT_EQ(f->flags & kFrisketMarked, 0u);
  EXPECT_NE(replacement->flags & kFrisketMarked, 0u);
  EXPECT_EQ(mark_frisket(f), nullptr);
  EXPECT_NE(f->flags & kFrisketMarked, 0u);
}

// Exact comparison of flags shows that the mark is replaced by the active bit, not joined by it. A
// marked group keeps its mark, and an unmarked hole stays idle even under a marked outline.
TEST_F(FrisketWalks, ActivatingTurnsMarksIntoActivityAndLeavesGroupsAlone) {
  Frisket* group = add(c->frisket_list, node(kFrisketMarked, 1));
  Frisket* member = add(group->children, node(kFrisketMarked));
  Frisket* outline = add(c->frisket_list, node(kFrisketMarked));
  Frisket* hole = add(outline->children, node(0));
  Frisket* marked_hole = add(outline->children, node(kFrisketMarked));
  Frisket* idle = add(c->frisket_list, node(0));
  activate_marked_friskets(c);
  EXPECT_EQ(group->flags, kFrisketMarked);
  EXPECT_EQ(member->flags, kFrisketActive);
  EXPECT_EQ(outline->flags, kFrisketActive);
  EXPECT_EQ(hole->flags, 0u);
  EXPECT_EQ(marked_hole->flags, kFrisketActive);
  EXPECT_EQ(idle->flags, 0u);
}

TEST_F(FrisketWalks, AutomaticOutlinesOnly) {
  ListHead list;
  list_head_init(list);
  EXPECT_TRUE(friskets_all_auto_outline(list));
  Frisket* group = add(list, node(0, 1));
  // The group has flags of 0 and no members, yet the answer stays true: a group is judged by its
  // members, not by its own flags.
  EXPECT_TRUE(friskets_all_auto_outline(list));
  Frisket* member = add(group->children, node(kFrisketAutoOutline));
  add(list, node(kFrisketAutoOutline));
  EXPECT_TRUE(friskets_all_auto_outline(list));
  // One member without the flag is enough to fail the whole list, although the other outline still
  // has it.
  member->flags = 0;
  EXPECT_FALSE(friskets_all_auto_outline(list));
  free_frisket_list(list);
}

}  // namespace

namespace {

using seltest::square;

TEST(FrisketPoints, TheUnitSquareHoldsItsInsideAndItsBottomEdgeButNotItsTopOne) {
  Frisket* f = square(0, 0, 1);
  struct Case {
    int32_t h, v;
    bool inside;
  };
  // In pixels the points are (0.5, 0.5), (1.5, 0.5), (0.5, 0) and (0.5, 1). Counting just one of
  // the two horizontal edges means that squares stacked on each other do not both claim their
  // common edge.
  for (const Case& k : {Case{0x8000, 0x8000, true}, Case{0x18000, 0x8000, false}, Case{0x8000, 0, false},
                        Case{0x8000, 0x10000, true}})
    EXPECT_EQ(frisket_hit_test(LongPoint{k.h, k.v}, f), k.inside) << k.h << "," << k.v;
  // The same centre point that was inside above now misses, so hiding overrides the geometry.
  f->flags |= kFrisketHidden;
  EXPECT_FALSE(frisket_hit_test(LongPoint{0x8000, 0x8000}, f));
  free_frisket(f);
}

TEST(FrisketPoints, ACurveFrisketIsHitAndBoundedByItsCurveNotByItsPolygon) {
  // The polygon is the unit square; the curve runs straight round the square of side 10.
  Frisket* f = square(0, 0, 1);
  const int32_t corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) {
    const int32_t* a = corners[i];
    // The modulo closes the ring: for i = 3 the side runs from (0, 10) back to (0, 0).
    const int32_t* b = corners[(i + 1) % 4];
    f->control_points.push_back(
        FrisketControlPoint{0x10000, a[0] << 16, a[1] << 16, a[0] << 16, a[1] << 16, b[0] << 16, b[1] << 16});
  }
  f->control_point_count = 4;
  f->flags |= kFrisketCurved | kFrisketBezierClosed;
  // The point (5, 5) lies outside the unit polygon but inside the curve, so a hit can come from
  // the curve alone.
  const LongPoint middle{5 << 16, 5 << 16};
  EXPECT_TRUE(frisket_hit_test(middle, f));
  EXPECT_FALSE(frisket_hit_test(LongPoint{11 << 16, 5 << 16}, f));
  compute_frisket_bounds(f);
  // Bounds taken from the polygon would give 1 here instead of 10.
  EXPECT_EQ(f->bounds.right, 10 << 16);
  EXPECT_EQ(f->bounds.bottom, 10 << 16);
  // An open curve encloses nothing; a curve frisket without its records holds nothing either,
  // even where its polygon lies.
  f->flags &= ~kFrisketBezierClosed;
  EXPECT_FALSE(frisket_hit_test(middle, f));
  // The count is stored apart from the vector, so both have to be reset together.
  f->control_points.clear();
  f->control_point_count = 0;
  EXPECT_FALSE(frisket_hit_test(LongPoint{0x8000, 0x8000}, f));
  free_frisket(f);
}

TEST(FrisketPoints, OrientingTurnsTheOutlineAndItsHolesTheOtherWay) {
  Frisket* f = square(0, 0, 10);
  list_append(f->children, square(2, 2, 2, kFrisketInverted)->link);
  // A copy, not a reference, so it still holds (10, 0) after the points are reordered.
  const FrisketPoint second = f->points[1];
  orient_frisket(f, 0);  // the square runs clockwise on the screen already
  EXPECT_EQ(f->points[1].h, second.h);
  orient_frisket(f, 1);
  // Reversed, the outline goes from (0, 0) down to (0, 10) first instead of across to (10, 0).
  EXPECT_EQ(f->points[1].h, 0);
  EXPECT_EQ(f->points[1].v, 10 << 16);
  const Frisket* hole = Frisket::from_link(f->children.next);
  // The hole spans 2 to 4, so its second point has h = 4 when clockwise; run the other way it
  // would be 2.
  EXPECT_EQ(hole->points[1].h, 4 << 16);  // the hole keeps running clockwise
  EXPECT_FALSE(frisket_hit_test(LongPoint{3 << 16, 3 << 16}, f));  // inside the hole
  free_frisket(f);
}

TEST_F(FrisketWalks, DeactivatingKeepsALayersFrisketsShownAndDropsACanvassOnes) {
  layer* l = add_layer(20, 20, 0, 0);
  Frisket* on_layer = square(0, 0, 5, kFrisketActive);
  list_append(l->frisket_list, on_layer->link);
  deactivate_friskets(l);
  // The active bit gives way to the mark on a layer, while the canvas case below ends with no
  // flags at all.
  EXPECT_EQ(on_layer->flags, kFrisketMarked);

  c->is_canvas = 1;
  auto* group = new Frisket;
  group->is_group = 1;
  Frisket* member = square(0, 0, 5, kFrisketActive);
  list_append(group->children, member->link);
  list_append(c->frisket_list, group->link);
  deactivate_friskets(c);
  EXPECT_EQ(member->flags, 0u);
  // The walk also numbers the nesting: 1 for a frisket directly in the list, 2 for a member of a
  // group there.
  EXPECT_EQ(group->group_level, 1);
  EXPECT_EQ(member->group_level, 2);
}

TEST_F(FrisketWalks, TheHitTestStopsAtTheFrisketUnderThePoint) {
  Frisket* f = square(10, 10, 10);
  // The square spans 10 to 20 in both directions, so (15, 15) hits and (25, 15) misses.
  compute_frisket_bounds(f);
  frisket_edit_state().test_point = LongPoint{15 << 16, 15 << 16};
  // Cleared first so that a hit left from earlier cannot satisfy the check.
  frisket_edit_state().hit = nullptr;
  // Zero means the frisket was hit and a walk can stop; 1 means carry on.
  EXPECT_EQ(hit_frisket_at_test_point(f), 0);
  EXPECT_EQ(frisket_edit_state().hit, f);
  frisket_edit_state().test_point = LongPoint{25 << 16, 15 << 16};
  EXPECT_EQ(hit_frisket_at_test_point(f), 1);
  free_frisket(f);
}

}  // namespace
