/*
 * Checks the item tree: the blank state of new items, the child list linked through the items
 * themselves, use counts on release, and which items a selection stands for. Most tests build
 * small trees on the heap and read the result from names, links and counts. Calls into the
 * surroundings are read from a log that all tests share, so it is reset before each test and
 * cleared where one test looks twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/tree/selected_items.h"
#include "document_fixture.h"

using doctest::log;

namespace {

// An item that reports when it is released, to see the order a group gives its children back.
class Tracked : public cruiser {
 public:
  explicit Tracked(std::vector<std::string>* out, std::string tag) : out_(out), tag_(std::move(tag)) {}
  // The tag goes out before the base call, so no member is read after this item's use has been
  // given up.
  int32_t release() override {
    out_->push_back(tag_);
    return cruiser::release();
  }

 private:
  // Borrowed: the vector must outlive the item, since release still writes to it.
  std::vector<std::string>* out_;
  std::string tag_;
};

class ItemTest : public ::testing::Test {
 protected:
  void SetUp() override { doctest::reset_document_log(); }
  doctest::NotingControl clone_source_controls_{kCloneSourceControls};
};

TEST_F(ItemTest, NewItemsAreBlankWithDistinctDecimalIdentifiers) {
  cruiser a, b;
  cruiser_group g;
  // A set drops duplicates, so a size of 3 proves that the three identifiers differ.
  std::set<std::string> ids = {a.id, b.id, g.id};
  EXPECT_EQ(ids.size(), 3u);
  for (const std::string& id : ids) {
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), ::isdigit)) << id;
  }
  EXPECT_TRUE(a.name.empty() && a.note.empty());
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(a.flags, 0u);
  EXPECT_EQ(a.layer_mask, nullptr);
  EXPECT_TRUE(list_head_empty(g.children));
  // An empty list is a ring of one: the head points at itself, not at null.
  EXPECT_EQ(g.children.next, &g.children);
}

TEST_F(ItemTest, ListLinksAddressTheNodeRightAfterTheTablePointer) {
  cruiser_group g;
  auto* child = new cruiser_group;
  g.append_child(child);
  // With 8-byte pointers, a child at 0x1000 has its link at 0x1008; from_link has to take off the
  // same 8 bytes to find the item again.
  EXPECT_EQ(reinterpret_cast<char*>(g.children.next), reinterpret_cast<char*>(child) + sizeof(void*));
  EXPECT_EQ(cruiser::from_link(g.children.next), child);
  EXPECT_EQ(g.first_child(), child);
  EXPECT_EQ(child->link.next, &g.children);
  // Unlinking leaves the node's own links for undo to use.
  list_unlink(child->link);
  EXPECT_TRUE(list_head_empty(g.children));
  EXPECT_EQ(child->link.next, &g.children);
  // The child is out of the group's list by now, so the test has to free it.
  delete child;
}

TEST_F(ItemTest, GroupReleasesItsChildrenInListOrderAndSharedPicturesSurvive) {
  std::vector<std::string> order;
  auto* group = new cruiser_group;
  group->kind = kind_group;
  group->append_child(new Tracked(&order, "a"));
  auto* kept = new layer;
  kept->use_count = 2;  // a second holder
  group->append_child(kept);
  group->append_child(new Tracked(&order, "c"));
  release_cruiser(group);
  // The layer between the two is not Tracked and leaves no tag; its count, down from 2 to 1, shows
  // that the group released it too.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(kept->use_count, 1);
  release_cruiser(kept);
  release_cruiser(nullptr);
}

TEST_F(ItemTest, DestroyingTheCloneSourceLayerRefreshesItsControlsAndFreesTheMask) {
  auto* item = new cruiser;
  item->flags = kItemCloneSource;
  item->layer_mask = new LayerMask;
  ASSERT_TRUE(item->layer_mask->mask_plane.adopt(nullptr, nullptr));  // a share, held twice below
  // This copy is the second use of the share, which keeps the count readable once the item and its
  // mask are gone.
  const picture_database other_holder = item->layer_mask->mask_plane;
  release_cruiser(item);
  EXPECT_EQ(log().redrawn_controls, std::vector<int16_t>{kCloneSourceControls});
  EXPECT_EQ(log().calls, (std::vector<std::string>{"redraw_bound_controls"}));
  // The mask record went and gave its use of the database back.
  EXPECT_EQ(other_holder.share->use_count, 1);
  log().calls.clear();
  delete new cruiser;  // a plain item touches neither
  EXPECT_TRUE(log().calls.empty());
}

TEST_F(ItemTest, MarkChangedSetsTheFlagAndQueuesTheItem) {
  cruiser item;
  item.mark_changed(1);
  EXPECT_EQ(item.changed, 1);
  EXPECT_TRUE(Layers::Instance().thumbnailsChanged);
  item.set_note("wet edge");
  EXPECT_EQ(item.note, "wet edge");
}

// ---- Collecting the selected items ------------------------------------------------------

struct Tree {
  cruiser_group root;
  cruiser* add(cruiser_group& parent, int16_t kind, bool selected, const char* name) {
    // The kind picks the class, and the casts give the branches one common pointer type.
    cruiser* item = kind == kind_group ? static_cast<cruiser*>(new cruiser_group)
                    : kind == kind_image_layer ? static_cast<cruiser*>(new layer)
                                               : new cruiser;
    item->kind = kind;
    item->selected = selected;
    item->name = name;
    parent.append_child(item);
    return item;
  }
  // Only for items added as kind_group or kind_image_layer; for other kinds the cast gives null.
  cruiser_group& group(cruiser* c) { return *dynamic_cast<cruiser_group*>(c); }
  std::string collect() {
    std::vector<cruiser*> out = {&root};  // a stale entry must go
    collect_selected_items(root, out);
    std::string s;
    for (cruiser* c : out) s += c->name;
    return s;
  }
};

TEST_F(ItemTest, SelectedGroupsStandForTheirMembersAndUnselectedGroupsAreSearched) {
  Tree t;
  t.add(t.root, kind_image_layer, true, "a");
  cruiser* g = t.add(t.root, kind_group, false, "G");
  t.add(t.group(g), kind_shape, true, "b");
  t.add(t.group(g), kind_text, false, "x");
  cruiser* h = t.add(t.root, kind_group, true, "H");
  t.add(t.group(h), kind_image_layer, false, "c");
  cruiser* inner = t.add(t.group(h), kind_group, false, "I");
  t.add(t.group(inner), kind_shape, false, "d");
  // An image layer that holds a floating selection counts as a group.
  cruiser* floating_holder = t.add(t.root, kind_image_layer, true, "e");
  t.add(t.group(floating_holder), kind_image_layer, true, "f");
  // G is unselected, so only its selected b comes out. H is selected and gives way to its
  // contents, c, d and I, with the inner group after its own member. The layer e gives way to f in
  // the same way.
  EXPECT_EQ(t.collect(), "abcdIf");
}

TEST_F(ItemTest, SelectedGroupHoldingOnlyAnEmptyGroupGivesTheInnerGroup) {
  Tree t;
  cruiser* outer = t.add(t.root, kind_group, true, "O");
  t.add(t.group(outer), kind_group, false, "i");
  t.add(t.root, kind_image_layer, false, "n");
  EXPECT_EQ(t.collect(), "i");
}

TEST_F(ItemTest, NothingSelectedGivesNothing) {
  Tree t;
  t.add(t.root, kind_image_layer, false, "a");
  cruiser* g = t.add(t.root, kind_group, false, "G");
  t.add(t.group(g), kind_shape, false, "b");
  EXPECT_EQ(t.collect(), "");
}

}  // namespace

namespace {

TEST(MaskEditing, DroppingTheLinkedItemReleasesTheWrapperButKeepsTheMask) {
  doctest::reset_document_log();
  cruiser group;
  // The group is a local variable and its address doubles as the mask's, so freeing the mask along
  // with the wrapper would be an invalid delete.
  auto* mask = reinterpret_cast<LayerMask*>(&group);
  auto* wrapper = new layer;
  wrapper->layer_mask = mask;  // the wrapper names the same record
  group.linked_raster = wrapper;
  group.drop_linked_item();  // ASan: the wrapper is gone, the mask is not freed with it
  EXPECT_EQ(group.linked_raster, nullptr);
  EXPECT_EQ(group.changed, 1);
  EXPECT_TRUE(log().calls.empty());
  // Cleared so that the second call, with nothing linked, can be seen to leave the flag alone.
  group.changed = 0;
  group.drop_linked_item();
  EXPECT_EQ(group.changed, 0);
}

}  // namespace
