#include <gtest/gtest.h>

#include <string>

#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document_fixture.h"

namespace {

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override { doctest::reset_document_log(); }

  cruiser* add(cruiser_group& parent, int16_t kind, const char* name) {
    cruiser* item = kind == kind_group ? static_cast<cruiser*>(new cruiser_group)
                    : kind == kind_image_layer ? static_cast<cruiser*>(new layer)
                                               : new cruiser;
    item->kind = kind;
    item->name = name;
    parent.append_child(item);
    return item;
  }
  static cruiser_group& g(cruiser* c) { return *dynamic_cast<cruiser_group*>(c); }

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

  cruiser_group root;
};

TEST_F(WalkTest, EmptyListEndsAtOnce) {
  EXPECT_EQ(walk<LayerWalker>(false, true), "");
  EXPECT_EQ(walk<LayerTreeIterator>(true, false), "");
}

TEST_F(WalkTest, BottomUpVisitsMembersAndWritesLevels) {
  standard_tree();
  EXPECT_EQ(walk<LayerWalker>(false, true), "A1B2C2D1");
  EXPECT_EQ(walk<LayerWalker>(true, true), "A1G1B2C2D1");
}

TEST_F(WalkTest, TopDownGoesTheOtherWayAndImageLayersFollowTheirItems) {
  standard_tree();
  EXPECT_EQ(walk<LayerTreeIterator>(false, false, false), "DCBA");
  cruiser* l = add(root, kind_image_layer, "L");
  add(g(l), kind_image_layer, "E");
  add(g(l), kind_image_layer, "F");
  EXPECT_EQ(walk<LayerTreeIterator>(false, false, false), "FELDCBA");
  // With groups an image layer that holds items comes on the way down and on the way up.
  EXPECT_EQ(walk<LayerTreeIterator>(true, false, false), "LFELDGCBA");
  EXPECT_EQ(walk<LayerWalker>(false, true), "A1B2C2D1L1E2F2");
}

TEST_F(WalkTest, StartedAtTheWrongEndAWalkGivesOnlyThatEnd) {
  standard_tree();
  cruiser* top = add(root, kind_group, "H");
  add(g(top), kind_shape, "x");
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
  for (int i = 0; i < 15; ++i) parent = &g(add(*parent, kind_group, "g"));
  cruiser* deep = add(*parent, kind_image_layer, "L");  // on level 15: depth 16
  add(g(deep), kind_shape, "hidden");
  add(root, kind_shape, "after");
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
  EXPECT_EQ(w.Next(), b);
  EXPECT_EQ(w.effective_selected, 1);
  EXPECT_EQ(w.Next(), free_item);
  EXPECT_EQ(w.effective_selected, 0);
  EXPECT_EQ(w.in_collapsed_group, 0);

  LayerTreeIterator it;
  it.Init(&root.children, false, false);
  EXPECT_EQ(it.Next(), free_item);
  EXPECT_EQ(it.Next(), b);
  EXPECT_EQ(it.OutermostCollapsedGroup(nullptr), grp);
}

TEST_F(WalkTest, ParentAndTopLevelLookups) {
  standard_tree();
  cruiser* grp = cruiser::from_link(root.children.next->next);
  cruiser* inner = add(g(grp), kind_group, "I");
  cruiser* leaf = add(g(inner), kind_shape, "z");
  cruiser* a = root.first_child();
  EXPECT_EQ(find_layer_parent_group(root, a), &root);
  EXPECT_EQ(find_layer_parent_group(root, grp), &root);
  EXPECT_EQ(find_layer_parent_group(root, inner), grp);
  EXPECT_EQ(find_layer_parent_group(root, leaf), inner);
  EXPECT_EQ(find_top_level_layer(root, leaf), grp);
  EXPECT_EQ(find_top_level_layer(root, a), a);
  cruiser stranger;
  EXPECT_EQ(find_layer_parent_group(root, &stranger), nullptr);
  EXPECT_EQ(find_top_level_layer(root, &stranger), nullptr);
  LayerTreeIterator it;
  it.Init(&root.children, false, false);
  EXPECT_EQ(it.NextImageLayer()->name, "D");
  EXPECT_EQ(it.NextImageLayer()->name, "A");
  EXPECT_EQ(it.NextImageLayer(), nullptr);
}

}  // namespace
