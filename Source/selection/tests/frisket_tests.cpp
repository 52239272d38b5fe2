/*
 * Checks how friskets are copied between lists, when a group counts as active, and how selecting
 * and deselecting change the busy bit. Friskets sit in circular lists through their embedded link,
 * and Frisket::from_link turns a node back into its frisket. The copy tests build a source list,
 * copy it into a target, walk the result by its links and then free both lists, since the copies
 * are separate objects. The other two tests work on a single tree in place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frisket_squares.h"
#include "selection/frisket.h"
#include "tbx_memory.h"

namespace {

using seltest::square;

TEST(Frisket, AListCopyIsDeepUnselectedAndInOrder) {
  ListHead source, target;
  list_head_init(source);
  // Null links differ from an empty list, whose head points at itself, so the copy has to cope
  // with both kinds of target.
  target.next = target.prev = nullptr;  // a head never made a list
  Frisket* outline = square(0, 0, 10, kFrisketActive | kFrisketBusy);
  outline->feather_radius = 3 << 16;
  list_append(outline->children, square(2, 2, 2)->link);  // a hole
  // A block the outline owns: freed with it, never handed to a copy.
  list_append(outline->outline_blocks, *reinterpret_cast<ListNode*>(tbx_alloc_block_clear(sizeof(ListNode) + 16)));
  list_append(source, outline->link);
  auto* group = new Frisket;
  group->is_group = 1;
  list_append(group->children, square(20, 20, 5)->link);
  list_append(source, group->link);

  copy_frisket_list(target, source);
  ASSERT_FALSE(list_head_empty(target));
  const Frisket* first = Frisket::from_link(target.next);
  EXPECT_NE(first, outline);
  EXPECT_EQ(first->flags, kFrisketActive);  // the copy is never selected
  EXPECT_EQ(first->feather_radius, 3 << 16);
  EXPECT_EQ(first->points.size(), 5u);
  ASSERT_FALSE(list_head_empty(first->children));
  // Different child nodes show that the hole was duplicated too; a shared node would be freed
  // twice when both lists go.
  EXPECT_NE(first->children.next, outline->children.next);
  EXPECT_TRUE(list_head_empty(first->outline_blocks));
  EXPECT_FALSE(list_head_empty(outline->outline_blocks));
  const Frisket* second = Frisket::from_link(first->link.next);
  EXPECT_TRUE(second->is_group);
  // The last link leads back to the head, so the target holds two friskets and is properly closed.
  EXPECT_EQ(second->link.next, &target);
  // Copying again replaces what the target held.
  copy_frisket_list(target, source);
  // Appending instead of replacing would give 4 here.
  int count = 0;
  for (ListNode* n = target.next; n != &target; n = n->next) ++count;
  EXPECT_EQ(count, 2);
  free_frisket_list(target);
  free_frisket_list(source);
  EXPECT_TRUE(list_head_empty(source));
}

// The friskets copied are those that make the selection; one only chosen for editing is left.
TEST(Frisket, CopyingTheSelectionsFrisketsTakesAGroupForAnActiveMemberAndEmptiesTheTargetFirst) {
  ListHead source, target;
  list_head_init(source);
  list_head_init(target);
  list_append(target, square(50, 50, 3)->link);  // whatever the target held goes
  list_append(source, square(0, 0, 10, kFrisketMarked)->link);
  list_append(source, square(20, 0, 10, kFrisketActive)->link);
  auto* group = new Frisket;
  group->is_group = 1;
  list_append(group->children, square(40, 0, 5, kFrisketMarked)->link);
  list_append(group->children, square(50, 0, 5, kFrisketActive)->link);
  list_append(source, group->link);
  copy_marked_friskets(target, source);
  std::vector<const Frisket*> copies;
  for (ListNode* n = target.next; n != &target; n = n->next) copies.push_back(Frisket::from_link(n));
  // Of the three source friskets the merely marked square at 0 is dropped, and the old square at
  // 50 is gone from the target.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->points[0].h, 20 * 65536);
  EXPECT_TRUE(copies[1]->is_group);
  int members = 0;
  for (const ListNode* n = copies[1]->children.next; n != &copies[1]->children; n = n->next) ++members;
  EXPECT_EQ(members, 2);  // the whole group, its inactive member too
  free_frisket_list(target);
  free_frisket_list(source);
}

TEST(Frisket, AGroupIsActiveThroughAnyMemberAtAnyDepth) {
  // The group lives on the stack, so the end of the test frees its children's list and not the
  // group itself.
  Frisket group;
  group.is_group = 1;
  EXPECT_FALSE(frisket_is_active(group));
  auto* inner = new Frisket;
  inner->is_group = 1;
  list_append(group.children, inner->link);
  // Flags of 0 make this member inactive, so the nested groups still have nothing to make them
  // active.
  list_append(inner->children, square(0, 0, 1, 0)->link);
  EXPECT_FALSE(frisket_is_active(group));
  list_append(inner->children, square(0, 0, 1)->link);
  EXPECT_TRUE(frisket_is_active(group));
  free_frisket_list(group.children);
}

TEST(Frisket, SelectingMarksTheMembersAndReportsOnlyANewSelection) {
  Frisket* f = square(0, 0, 4, 0);
  Frisket* member = square(1, 1, 1, 0);
  list_append(f->children, member->link);
  EXPECT_TRUE(select_frisket(f));
  EXPECT_TRUE(member->flags & kFrisketBusy);
  // The bit is cleared by hand so that a second call which went through the members again would
  // show up by setting it.
  member->flags &= ~kFrisketBusy;
  EXPECT_FALSE(select_frisket(f));  // already selected: the member's bit stays as it is
  EXPECT_FALSE(member->flags & kFrisketBusy);
  // With false the busy bit survives; the call with true below is what clears it.
  deselect_frisket(f, false);
  EXPECT_TRUE(f->flags & kFrisketBusy);
  deselect_frisket(f, true);
  EXPECT_FALSE(f->flags & kFrisketBusy);
  free_frisket(f);
}

}  // namespace
