/*
 * Builds small layer trees in memory and checks the order in which the walks, lookups and visitors
 * pass through them. The fixture hangs items under one root, and a helper runs a walk to its end
 * and joins the returned names, with their levels if wanted, into a string such as "A1B2C2D1".
 * Most tests compare such strings, so one expectation fixes order, depth and omissions together.
 * The others step a walk by hand to read its state between items, or call the lookup, counting and
 * topmost-layer functions directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/tree/layer.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_search.h"
#include "document/tree/LayerTreeIterator.h"
#include "document_fixture.h"

namespace {

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override { doctest::reset_document_log(); }

  cruiser* add(cruiser_group& parent, int16_t kind, const char* name) {
    // The object's class has to agree with its kind, because g() later casts groups and image
    // layers to cruiser_group. The casts give the branches of the conditional one common type.
    cruiser* item = kind == kind_group ? static_cast<cruiser*>(new cruiser_group)
                    : kind == kind_image_layer ? static_cast<cruiser*>(new layer)
                                               : new cruiser;
    item->kind = kind;
    item->name = name;
    parent.append_child(item);
    return item;
  }
  // Only for items made as a group or an image layer: on a plain cruiser the cast gives null,
  // which is dereferenced here.
  static cruiser_group& g(cruiser* c) { return *dynamic_cast<cruiser_group*>(c); }

  // Init and Next are not virtual, and LayerWalker hides those of its base, so the template
  // argument decides the direction of the walk. Pass depths as false for LayerTreeIterator, which
  // does not write tree_level.
  template <typename Walk>
  std::string walk(bool groups, bool from_first, bool depths = true) {
    Walk w;
    w.Init(&root.children, groups, from_first);
    std::string s;
    for (cruiser* c = w.Next(); c; c = w.Next()) {
      s += c->name;
      if (depths) s += std::to_string(c->tree_level);
    }
    return s;
  }

  // [A, G(B, C), D], bottom first.
  void standard_tree() {
    add(root, kind_image_layer, "A");
    cruiser* grp = add(root, kind_group, "G");
    add(g(grp), kind_shape, "B");
    add(g(grp), kind_text, "C");
    add(root, kind_image_layer, "D");
  }

  // The container of the top-level items, which are on level 1. The walks do not return it, but
  // the parent lookup does.
  cruiser_group root;
};

TEST_F(WalkTest, EmptyListEndsAtOnce) {
  EXPECT_EQ(walk<LayerWalker>(false, true), "");
  EXPECT_EQ(walk<LayerTreeIterator>(true, false), "");
}

TEST_F(WalkTest, BottomUpVisitsMembersAndWritesLevels) {
  standard_tree();
  // G is entered without being returned, yet its members still count as level 2.
  EXPECT_EQ(walk<LayerWalker>(false, true), "A1B2C2D1");
  EXPECT_EQ(walk<LayerWalker>(true, true), "A1G1B2C2D1");
}

TEST_F(WalkTest, TopDownGoesTheOtherWayAndImageLayersFollowTheirItems) {
  standard_tree();
  EXPECT_EQ(walk<LayerTreeIterator>(false, false, false), "DCBA");
  cruiser* l = add(root, kind_image_layer, "L");
  add(g(l), kind_image_layer, "E");
  add(g(l), kind_image_layer, "F");
  // From the top down L comes after its items F and E; from the bottom up it comes before them, as
  // L1E2F2.
  EXPECT_EQ(walk<LayerTreeIterator>(false, false, false), "FELDCBA");
  // With groups an image layer that holds items comes on the way down and on the way up.
  EXPECT_EQ(walk<LayerTreeIterator>(true, false, false), "LFELDGCBA");
  EXPECT_EQ(walk<LayerWalker>(false, true), "A1B2C2D1L1E2F2");
}

TEST_F(WalkTest, StartedAtTheWrongEndAWalkGivesOnlyThatEnd) {
  standard_tree();
  cruiser* top = add(root, kind_group, "H");
  add(g(top), kind_shape, "x");
  // The walk starts on H, the last item, enters it for x and then finds nothing above. The
  // opposite walk below starts on A and finds nothing beneath it.
  EXPECT_EQ(walk<LayerWalker>(false, false), "x2");
  EXPECT_EQ(walk<LayerTreeIterator>(false, true, false), "A");
}

TEST_F(WalkTest, AnEmptyGroupIsEnteredButHasNoMembers) {
  add(root, kind_group, "G");
  add(root, kind_shape, "s");
  EXPECT_EQ(walk<LayerWalker>(false, true), "s1");
  EXPECT_EQ(walk<LayerWalker>(true, true), "G1s1");
}

TEST_F(WalkTest, SixteenthLevelGroupEndsTheWalkAndImageLayerThereKeepsItsItems) {
  cruiser_group* parent = &root;
  // Root's list is stack level 0, so after 15 nested groups parent's list is level 15, the last of
  // the 16.
  for (int i = 0; i < 15; ++i) parent = &g(add(*parent, kind_group, "g"));
  cruiser* deep = add(*parent, kind_image_layer, "L");  // on level 15: depth 16
  add(g(deep), kind_shape, "hidden");
  add(root, kind_shape, "after");
  // Entering L would need a 17th level, so it is returned as a leaf without "hidden", and the walk
  // goes on to "after".
  EXPECT_EQ(walk<LayerWalker>(false, true), "L16after1");
  add(*parent, kind_group, "G");  // a group on level 15 stops everything after it
  EXPECT_EQ(walk<LayerWalker>(false, true), "L16");
}

TEST_F(WalkTest, MembersOfACollapsedGroupCarryItsSelection) {
  cruiser* grp = add(root, kind_group, "G");
  grp->selected = 1;  // open stays 0: collapsed
  add(g(grp), kind_shape, "a");
  cruiser* b = add(g(grp), kind_shape, "b");
  b->selected = 0;
  cruiser* free_item = add(root, kind_shape, "c");
  LayerWalker w;
  w.Init(&root.children, false, true);
  EXPECT_EQ(w.Next()->name, "a");
  EXPECT_EQ(w.effective_selected, 1);
  EXPECT_EQ(w.in_collapsed_group, 1);
  // b is itself unselected, but the collapsed group's selection overrides that until the walk
  // leaves the group.
  EXPECT_EQ(w.Next(), b);
  EXPECT_EQ(w.effective_selected, 1);
  EXPECT_EQ(w.Next(), free_item);
  EXPECT_EQ(w.effective_selected, 0);
  EXPECT_EQ(w.in_collapsed_group, 0);

  LayerTreeIterator it;
  it.Init(&root.children, false, false);
  EXPECT_EQ(it.Next(), free_item);
  EXPECT_EQ(it.Next(), b);
  // Asked while the walk still stands on b inside grp; outside a collapsed group the answer would
  // be the fallback, here null.
  EXPECT_EQ(it.OutermostCollapsedGroup(nullptr), grp);
}

TEST_F(WalkTest, ParentAndTopLevelLookups) {
  standard_tree();
  // The head's next is A and the one after it G, so this relies on the order standard_tree appends
  // in.
  cruiser* grp = cruiser::from_link(root.children.next->next);
  cruiser* inner = add(g(grp), kind_group, "I");
  cruiser* leaf = add(g(inner), kind_shape, "z");
  cruiser* a = root.first_child();
  EXPECT_EQ(find_layer_parent_group(root, a), &root);
  EXPECT_EQ(find_layer_parent_group(root, grp), &root);
  EXPECT_EQ(find_layer_parent_group(root, inner), grp);
  // The parent lookup gives the nearest container, I, while the top-level lookup gives G for the
  // same leaf.
  EXPECT_EQ(find_layer_parent_group(root, leaf), inner);
  EXPECT_EQ(find_top_level_layer(root, leaf), grp);
  EXPECT_EQ(find_top_level_layer(root, a), a);
  cruiser stranger;
  EXPECT_EQ(find_layer_parent_group(root, &stranger), nullptr);
  EXPECT_EQ(find_top_level_layer(root, &stranger), nullptr);
  LayerTreeIterator it;
  it.Init(&root.children, false, false);
  EXPECT_EQ(it.NextImageLayer()->name, "D");
  // Between D and A the walk passes over G's members, none of which is an image layer.
  EXPECT_EQ(it.NextImageLayer()->name, "A");
  EXPECT_EQ(it.NextImageLayer(), nullptr);
}

// The recursive visitors: every item with or without its groups, and the selected items as
// units by the state of the groups and item-holding layers they lie in.
TEST_F(WalkTest, RecursiveVisitorsPassItemsByTheirContainers) {
  standard_tree();
  cruiser* l = add(root, kind_image_layer, "L");
  add(g(l), kind_image_layer, "E");
  cruiser* closed = add(root, kind_group, "H");
  add(g(closed), kind_image_layer, "I");
  // Takes a callable that is handed the collecting visitor, so visits with different arguments can
  // share it.
  auto names = [&](auto&& visit_with) {
    std::string s;
    visit_with([&](cruiser* c) { s += c->name; });
    return s;
  };
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_layer_below(root, f, false); }), "ABCDLEI");
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_layer_below(root, f, true); }), "AGBCDLEHI");
  // The two named forms of the same walk.
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_layer_deep(&root, f); }), "ABCDLEI");
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_layer_in_group(&root, f); }), "AGBCDLEHI");

  cruiser* grp = cruiser::from_link(root.children.next->next);
  grp->open = 1;
  closed->open = 0;
  auto item = [&](cruiser_group& in, const char* name) -> cruiser* {
    cruiser* found = nullptr;
    // Groups are included so that they can be found by name too. Without a match the result is
    // null, which the callers below do not check.
    for_each_layer_below(in, [&](cruiser* c) { if (c->name == name) found = c; }, true);
    return found;
  };
  item(root, "C")->selected = 1;  // inside the open group
  closed->selected = 1;           // collapsed: whole
  item(g(closed), "I")->selected = 0;
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_selected_layer_in(root, f, false); }), "CH");
  grp->selected = 1;  // an open group itself is never passed
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_selected_layer_in(root, f, false); }), "CH");
  l->selected = 1;  // a selected item-holding layer brings everything it holds
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_selected_layer_in(root, f, false); }), "CLEH");
  EXPECT_EQ(names([&](const LayerVisitor& f) { for_each_selected_layer_in(root, f, true); }), "ABCDLEH");
}

TEST_F(WalkTest, VisibleLayersAreCountedAsTheWalkReturnsThem) {
  standard_tree();
  cruiser::from_link(root.children.next)->flags |= kItemHidden;  // A
  cruiser::from_link(root.children.next->next)->flags |= kItemHidden;  // G: its members still count
  auto* p = new layer;
  for (ListNode* n = root.children.next; n != &root.children;) {
    // Read before the move, because appending relinks the node into p's list and its next would no
    // longer lead back to root's head, which ends the loop.
    ListNode* next = n->next;
    list_unlink(*n);
    p->append_child(cruiser::from_link(n));
    n = next;
  }
  EXPECT_EQ(count_visible_layers(p), 3);  // B, C, D
  // Levels count from p's own list, so D, its last item, is on level 1.
  EXPECT_EQ(cruiser::from_link(p->children.prev)->tree_level, 1);
  EXPECT_EQ(count_visible_layers(nullptr), 0);
  delete p;
}

}  // namespace

namespace {

// The topmost layer of a kind as the Layers list shows the stack: closed groups are not looked
// into, open ones are, and an image layer answers kind 0 before anything it holds.
TEST_F(WalkTest, TheTopmostLayerOfAKindIsFoundOutsideClosedGroups) {
  add(root, kind_watercolour_layer, "W1");
  cruiser* closed = add(root, kind_group, "G");
  add(g(closed), kind_liquid_ink_layer, "I1");
  add(g(closed), kind_image_layer, "L1");
  add(root, kind_watercolour_layer, "W2");
  EXPECT_EQ(find_topmost_layer_of_kind(&root, kind_watercolour_layer, nullptr)->name, "W2");
  EXPECT_EQ(find_topmost_layer_of_kind(&root, kind_liquid_ink_layer, nullptr), nullptr);
  EXPECT_EQ(find_topmost_layer_of_kind(&root, kind_image_layer, nullptr), nullptr);
  closed->open = 1;
  cruiser* ink = find_topmost_layer_of_kind(&root, kind_liquid_ink_layer, nullptr);
  ASSERT_NE(ink, nullptr);
  EXPECT_EQ(ink->name, "I1");
  // The search also leaves behind the top-level item that holds its result: G, not I1.
  EXPECT_EQ(layer_list_walk_state().found_top_level, closed);
  EXPECT_EQ(find_topmost_layer_of_kind(&root, kind_image_layer, nullptr)->name, "L1");
  EXPECT_EQ(find_topmost_layer_of_kind(&root, kind_text, nullptr), nullptr);
  EXPECT_EQ(find_topmost_layer_of_kind(nullptr, kind_image_layer, nullptr), nullptr);
}

}  // namespace
