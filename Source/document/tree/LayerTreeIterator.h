// Depth-first walks over a layer tree with an explicit stack of at most 16 levels. LayerWalker
// steps from the bottom of the stack up and writes each returned item's tree_level;
// LayerTreeIterator steps from the top down. Containers, which the walks enter, are groups (even
// empty ones) and image layers that hold items; everything else is a leaf.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "document/tree/ListNode.h"

class cruiser;
class cruiser_group;
class picture;

struct LayerTreeIterator {
  static constexpr int16_t kLevels = 16;

  // Starts at the list's first item (from_first) or its last; returns the record.
  LayerTreeIterator& Init(ListHead* list, bool include_groups, bool from_first);
  // The next item from the top down, or null at the end.
  cruiser* Next();
  // The outermost collapsed group the walk is inside, else fallback.
  cruiser* OutermostCollapsedGroup(cruiser* fallback) const;
  cruiser* NextImageLayer();

  int16_t level = 0;
  ListHead* list_ends[kLevels] = {};
  ListNode* positions[kLevels] = {};
  uint8_t saved_in_collapsed[kLevels] = {};
  uint8_t include_groups = 0;
  uint8_t effective_selected = 0;  // inherited inside collapsed groups and image layers' items
  uint8_t in_collapsed_group = 0;
};

struct LayerWalker : LayerTreeIterator {
  bool Init(ListHead* list, bool include_groups, bool from_first);
  // The next item from the bottom up, or null at the end.
  cruiser* Next();
};

// The container that holds item (root when item is in root's own list); null when item is not in
// the tree.
cruiser* find_layer_parent_group(cruiser_group& root, const cruiser* item);
// The item of root's own list that is item or holds it; null when item is not in the tree.
cruiser* find_top_level_layer(cruiser_group& root, const cruiser* item);

// True when the item is not a plain image layer: a shape, text, dynamic, watercolour or liquid
// ink layer, a placed reference, or a group holding any of them at any depth; false for none.
bool contains_non_pixel_content(const cruiser* item);

// The selected items as the layer commands pass them, bottom up: a selected item as a whole
// (a closed or open group with everything in it); below an unselected open group or an image
// layer holding items, its selected members one by one. Collected first, so that the caller may
// move or dissolve them.
std::vector<cruiser*> selected_layer_units(cruiser_group& root);

// Plain recursive visits, bottom to top in list order, an item before what it holds; no depth
// limit. The visitor may change an item's flags but must not unlink or free any item.
using LayerVisitor = std::function<void(cruiser*)>;
// Every descendant: leaves and image layers that hold items (then their items); groups only with
// include_groups, their members always.
void for_each_layer_below(cruiser_group& container, const LayerVisitor& visit, bool include_groups);
// The selected items as units: an open group's members by these rules (never the group itself), a
// collapsed group whole, an image layer that holds items itself when selected and then everything
// it holds; inherited passes every item as though selected.
void for_each_selected_layer_in(cruiser_group& container, const LayerVisitor& visit, bool inherited);
// Every item of the current canvas, collapsed groups as units: an open group's members all, an
// image layer that holds items when selected and everything it holds.
void for_each_layer_unit(const LayerVisitor& visit);
// The shown items below the picture that the bottom-up walk without groups returns (writing their
// tree levels); a group on the last level ends the count.
int16_t count_visible_layers(picture* p);

// The group (item kind 1) whose members include item; null when item lies in root's own list, in
// an image layer (a floating selection) or outside the tree.
cruiser* find_group_of_layer(cruiser_group& root, const cruiser* item);
