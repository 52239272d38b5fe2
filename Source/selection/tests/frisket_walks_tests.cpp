#include <gtest/gtest.h>

#include <vector>

#include "selection/friskets/frisket_walks.h"
#include "selection_fixture.h"

namespace {

using FrisketWalks = seltest::SelectionTest;

std::vector<Frisket*> visited;

Frisket* note(Frisket* f) {
  visited.push_back(f);
  return nullptr;
}

Frisket* node(uint32_t flags, uint8_t group = 0, uint8_t open = 0) {
  Frisket* f = new Frisket;
  f->flags = flags;
  f->group = group;
  f->is_open = open;
  return f;
}

Frisket* add(ListHead& list, Frisket* f) {
  list_append(list, f->link);
  return f;
}

TEST_F(FrisketWalks, MarkedFrisketsAndGroupsAreReachedFromTheBack) {
  Frisket* plain = add(c->friskets, node(kFrisketMarked));
  add(c->friskets, node(0));
  Frisket* closed = add(c->friskets, node(kFrisketMarked, 1));
  Frisket* m1 = add(closed->members, node(0));
  Frisket* m2 = add(closed->members, node(kFrisketMarked));
  Frisket* open = add(c->friskets, node(0, 1, 1));
  add(open->members, node(0));
  Frisket* open_marked = add(open->members, node(kFrisketMarked));

  visited.clear();
  for_each_marked_frisket(note, true);
  EXPECT_EQ(visited, (std::vector<Frisket*>{open_marked, closed, plain}));
  visited.clear();
  for_each_marked_frisket(note, false);
  EXPECT_EQ(visited, (std::vector<Frisket*>{open_marked, m2, m1, plain}));
}

Frisket* replacement = nullptr;
Frisket* replace(Frisket*) { return replacement; }

TEST_F(FrisketWalks, AReturnedFrisketTakesTheMark) {
  Frisket* f = add(c->friskets, node(kFrisketMarked));
  replacement = add(c->friskets, node(0));
  EXPECT_EQ(for_each_marked_frisket(replace, true), replacement);
  EXPECT_EQ(f->flags & kFrisketMarked, 0u);
  EXPECT_NE(replacement->flags & kFrisketMarked, 0u);
  EXPECT_EQ(mark_frisket(f), nullptr);
  EXPECT_NE(f->flags & kFrisketMarked, 0u);
}

TEST_F(FrisketWalks, ActivatingTurnsMarksIntoActivityAndLeavesGroupsAlone) {
  Frisket* group = add(c->friskets, node(kFrisketMarked, 1));
  Frisket* member = add(group->members, node(kFrisketMarked));
  Frisket* outline = add(c->friskets, node(kFrisketMarked));
  Frisket* hole = add(outline->members, node(0));
  Frisket* marked_hole = add(outline->members, node(kFrisketMarked));
  Frisket* idle = add(c->friskets, node(0));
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
  EXPECT_TRUE(friskets_all_auto_outline(list));
  Frisket* member = add(group->members, node(kFrisketAutoOutline));
  add(list, node(kFrisketAutoOutline));
  EXPECT_TRUE(friskets_all_auto_outline(list));
  member->flags = 0;
  EXPECT_FALSE(friskets_all_auto_outline(list));
  free_frisket_list(list);
}

}  // namespace
