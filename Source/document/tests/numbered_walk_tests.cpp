// The numbered walk over a whole layer tree: closed groups are entered too, each item gets its
// depth, and a stop names the container and the top-level item it happened under.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/layers/layer_list_walk.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"

namespace {

struct Visit {
  cruiser* member;
  int32_t row;
  int16_t depth;
};

// Returning 1 keeps the walk going, so the vector ends up with one entry for each item in visiting
// order. The user pointer must be a std::vector<Visit>, since the cast cannot check it.
int16_t record_visit(cruiser*, cruiser* member, int32_t row, int16_t depth, void* user) {
  static_cast<std::vector<Visit>*>(user)->push_back({member, row, depth});
  return 1;
}

// Returns 0, which ends the walk, as soon as the member is the sought one; the container is passed
// on too.
int16_t stop_at_sought(cruiser* container, cruiser* member, int32_t, int16_t, void*) {
  return row_is_not_sought_item(container, member) ? 1 : 0;
}

class NumberedWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = std::make_unique<canvas>();
    document_->is_canvas = 1;
    bottom_ = new layer;
    document_->append_child(bottom_);
    group_ = new cruiser_group;
    group_->kind = kind_group;
    group_->open = 0;  // closed: the palette's walk would pass its members by
    // The reference to the array's own pointers makes the loop fill members_, not copies of them.
    for (auto*& member : members_) {
      member = new layer;
      group_->append_child(member);
    }
    document_->append_child(group_);
  }
  std::unique_ptr<canvas> document_;
  layer* bottom_ = nullptr;
  cruiser_group* group_ = nullptr;
  layer* members_[3] = {};
};

TEST_F(NumberedWalk, AClosedGroupIsEnteredAndEveryItemCountedWithItsDepth) {
  std::vector<Visit> visits;
  reset_layer_list_walk();
  EXPECT_EQ(walk_layers_numbered(document_.get(), record_visit, 1, &visits), 1);
  // What was appended last comes first, so the group has row 0 and its members run from 2 down to
  // 0. The start depth of 1 belongs to the top-level items; the group's members get 2.
  const std::vector<Visit> expected = {{group_, 0, 1}, {members_[2], 1, 2}, {members_[1], 2, 2},
                                       {members_[0], 3, 2}, {bottom_, 4, 1}};
  ASSERT_EQ(visits.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(visits[i].member, expected[i].member) << i;
    EXPECT_EQ(visits[i].row, expected[i].row) << i;
    EXPECT_EQ(visits[i].depth, expected[i].depth) << i;
    EXPECT_EQ(visits[i].member->tree_level, expected[i].depth) << i;
  }
  EXPECT_EQ(layer_list_count(), 5);
  // Walking only the group: its three members, counting on from a reset.
  reset_layer_list_walk();
  // A null callback is accepted: the items are still counted.
  walk_layers_numbered(group_, nullptr, 1, nullptr);
  EXPECT_EQ(layer_list_count(), 3);
  // With no container the result is 0, the same value a stopped walk gives.
  EXPECT_EQ(walk_layers_numbered(nullptr, record_visit, 1, &visits), 0);
}

TEST_F(NumberedWalk, AStopInsideAGroupNamesTheGroupAndItsTopLevelItem) {
  reset_layer_list_walk();
  layer_list_walk_state().sought_item = members_[1];
  EXPECT_EQ(walk_layers_numbered(document_.get(), stop_at_sought, 1, nullptr), 0);
  const LayerListWalkState& state = layer_list_walk_state();
  EXPECT_EQ(state.found, 1);
  EXPECT_EQ(state.found_container, group_);
  EXPECT_EQ(state.found_top_level, group_);
  // The group and members_[2] were counted; the item that stopped the walk was not, so this is 2
  // and not 3.
  EXPECT_EQ(layer_list_count(), 2);
  // The walk state outlives the fixture, so the pointer to this test's layer is cleared before the
  // tree goes.
  layer_list_walk_state().sought_item = nullptr;
  reset_layer_list_walk();
}

}  // namespace
