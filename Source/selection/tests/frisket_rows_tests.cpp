/*
 * Checks the numbering of friskets as rows and the operations built on that walk: finding a row,
 * clearing flags, and reading or setting the feather of marked friskets. The walk starts at the
 * last node of the list and goes backwards, entering open groups right after the group's own row.
 * Its row counter, stop flag, owner and parent live in one shared state, so a direct
 * walk_frisket_list call needs reset_frisket_walk before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_clearing.h"
#include "selection/friskets/frisket_rows.h"
#include "selection_fixture.h"

namespace {

using FrisketRows = seltest::SelectionTest;

// Appends at the end of the list, so the frisket added last is the first row.
Frisket* add(ListHead& list, uint32_t flags = 0, uint8_t group = 0, uint8_t open = 0) {
  Frisket* f = new Frisket;
  f->flags = flags;
  f->is_group = group;
  f->is_open = open;
  list_append(list, f->link);
  return f;
}

// One call of the walk's callback. The defaulted comparison lets a whole walk be checked against
// an expected vector.
struct Visit {
  Frisket* f;
  int16_t row;
  int16_t depth;
  bool operator==(const Visit&) const = default;
};

// The list, in the order linked: a, an open group g (members g1, an open group g2 holding g21,
// and g3), a closed group k (member k1) and z. Rows run from the last node: z, k, g, g3, g2,
// g21, g1, a.
struct Tree {
  Frisket *a, *g, *g1, *g2, *g21, *g3, *k, *k1, *z;
  explicit Tree(ListHead& list) {
    a = add(list);
    g = add(list, 0, 1, 1);
    g1 = add(g->children);
    g2 = add(g->children, 0, 1, 1);
    g21 = add(g2->children);
    g3 = add(g->children);
    k = add(list, 0, 1, 0);
    k1 = add(k->children);
    z = add(list);
  }
};

TEST_F(FrisketRows, RowsRunFromTheBackWithOpenGroupsFollowedByTheirMembers) {
  Tree t(c->frisket_list);
  // A value the walk would not produce, so it shows whether the closed group's member was touched.
  t.k1->group_level = 9;
  std::vector<Visit> seen;
  reset_frisket_walk();
  walk_frisket_list(c, [&](Frisket* f, int16_t row, int16_t depth) -> int16_t {
    seen.push_back({f, row, depth});
    // A return of 1 continues the walk and 0 stops it. The last argument is the depth given to the
    // top level.
    return 1;
  }, 1);
  const std::vector<Visit> expected{{t.z, 0, 1},   {t.k, 1, 1},   {t.g, 2, 1},  {t.g3, 3, 2},
                                    {t.g2, 4, 2},  {t.g21, 5, 3}, {t.g1, 6, 2}, {t.a, 7, 1}};
  EXPECT_EQ(seen, expected);
  // After a full walk the counter equals the number of rows, one more than the last index.
  EXPECT_EQ(frisket_walk_row(), 8);
  // The walk also stores each visited frisket's depth in group_level.
  EXPECT_EQ(t.g21->group_level, 3);
  EXPECT_EQ(t.k1->group_level, 9) << "a closed group's members are not rows";
  EXPECT_FALSE(frisket_walk_state().stopped);
}

// The counter advances only after a row lets the walk go on, so when stopped it holds the index of
// the row that stopped it.
TEST_F(FrisketRows, AStopOnTheFirstRowLeavesTheCounterAtZero) {
  Tree t(c->frisket_list);
  reset_frisket_walk();
  walk_frisket_list(c, [](Frisket*, int16_t, int16_t) -> int16_t { return 0; }, 1);
  const FrisketWalkState& s = frisket_walk_state();
  EXPECT_EQ(frisket_walk_row(), 0);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.owner, c);
  EXPECT_EQ(s.parent, nullptr);
}

TEST_F(FrisketRows, FindingARowTellsTheGroupAndTheIndex) {
  Tree t(c->frisket_list);
  struct Case {
    Frisket* target;
    Frisket* result;
    Frisket* parent;
    bool top_level;
    int16_t row;
  };
  // The result is the outermost group around the target and s.parent the innermost: for g21 these
  // are g and g2. The owner is set only for a top-level target.
  for (const Case& k : {Case{t.k, nullptr, nullptr, true, 1}, Case{t.g3, t.g, t.g, false, 3},
                        Case{t.g21, t.g, t.g2, false, 5}, Case{t.a, nullptr, nullptr, true, 7}}) {
    EXPECT_EQ(find_frisket_row(k.target), k.result);
    const FrisketWalkState& s = frisket_walk_state();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.parent, k.parent);
    EXPECT_EQ(s.owner, k.top_level ? c : nullptr);
    EXPECT_EQ(frisket_walk_row(), k.row);
  }
  // A closed group's member is no row: not found, and the stop flag stays clear.
  EXPECT_EQ(find_frisket_row(t.k1), nullptr);
  // A top-level row also returns null, so the stop flag is what tells found from not found.
  EXPECT_FALSE(frisket_walk_state().stopped);
  EXPECT_EQ(frisket_walk_state().owner, nullptr);
}

TEST_F(FrisketRows, ClearingBitsReachesMembersOfClosedGroups) {
  Tree t(c->frisket_list);
  const std::vector<Frisket*> all{t.a, t.g, t.g1, t.g2, t.g21, t.g3, t.k, t.k1, t.z};
  for (Frisket* f : all) f->flags = kFrisketActive | kFrisketMarked | kFrisketBusy;
  clear_frisket_active_bits(c);
  for (Frisket* f : all) EXPECT_EQ(f->flags, kFrisketMarked | kFrisketBusy);
  clear_frisket_marks();
  for (Frisket* f : all) EXPECT_EQ(f->flags, kFrisketBusy);
  // Clearing does go into closed groups, and writes the level there too: k1 lies one below k and
  // gets 2.
  EXPECT_EQ(t.k1->group_level, 2);
}

TEST_F(FrisketRows, TheFirstMarkedFrisketInRowOrderGivesTheFeather) {
  // Linked a, b, c and a marked group in front of them: the group is passed over, then c comes
  // first.
  Frisket* marked_group = add(c->frisket_list, kFrisketMarked, 1, 1);
  marked_group->feather_radius = 9 << 16;
  Frisket* a = add(c->frisket_list, kFrisketMarked);
  Frisket* b = add(c->frisket_list);
  Frisket* last = add(c->frisket_list, kFrisketMarked);
  a->feather_radius = 2 << 16;
  b->feather_radius = 3 << 16;
  last->feather_radius = 4 << 16;
  publish_marked_frisket_feather();
  // Rows start with the last one added, so its 4 wins over the 2 of the first; the marked group's
  // 9 is ignored.
  EXPECT_EQ(remembered_path_feather(), 4 << 16);
  last->flags = 0;
  show_marked_frisket_feather();
  // Show updates the remembered value as well as the control's value, and with no mark left the
  // control falls to 0.
  EXPECT_EQ(remembered_path_feather(), 2 << 16);
  EXPECT_EQ(path_feather_value(), 2 << 16);
  a->flags = 0;
  show_marked_frisket_feather();
  EXPECT_EQ(path_feather_value(), 0);
  current_canvas = nullptr;
  // A value other than 0, so that the 0 below must have been written by the call made without a
  // canvas.
  remembered_path_feather() = 5;
  publish_marked_frisket_feather();
  EXPECT_EQ(remembered_path_feather(), 0);
}

TEST_F(FrisketRows, TheFeatherControlFeathersMarkedRowsOnly) {
  Frisket* plain = add(c->frisket_list, kFrisketMarked);
  Frisket* unmarked = add(c->frisket_list);
  Frisket* closed = add(c->frisket_list, 0, 1, 0);
  Frisket* hidden_member = add(closed->children, kFrisketMarked);
  Frisket* open = add(c->frisket_list, 0, 1, 1);
  Frisket* member = add(open->children, kFrisketMarked);
  apply_feather_to_marked_friskets(4 << 16);
  EXPECT_EQ(plain->feather_radius, 4 << 16);
  EXPECT_EQ(member->feather_radius, 4 << 16);
  EXPECT_EQ(unmarked->feather_radius, 0);
  EXPECT_EQ(hidden_member->feather_radius, 0) << "a closed group's members are no rows";
}

}  // namespace
