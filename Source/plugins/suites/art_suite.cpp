/*
 * Carries out a plug-in's art calls directly on the items of the current canvas; a handle is the
 * item's own address. New, moved and copied art reaches its list through place_art or
 * append_to_root, which edit the links in place. Two records outlast a call: the cache of recent
 * references, which spares place_art a tree walk, and the compound walk, which kmwGetArtSibling
 * uses to step through sub-shapes. Calls that hand back a value accept a null result pointer and
 * then drop the value.
 */
#include "plugins/suites/art_suite.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "document/layers/current_layer.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layer_stack.h"
#include "document/layers/new_shapes.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "win32_strings.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/not_provided.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_geometry.h"

namespace {

constexpr uint32_t kFlagReadForAttribute2 = 0x20;
constexpr uint32_t kFlagWrittenForAttribute2 = 0x02;
constexpr uint32_t kFlagAttribute4 = 0x40;
constexpr int16_t kNewShapeRoom = 2;
constexpr int16_t kFirstArtReportMessage = 8;
constexpr int32_t kOops = static_cast<int32_t>(0x4F4F5053);  // 'OOPS'

cruiser* root() { return current_canvas; }
// The handle must have come from handle_of, whose parameter turns a shape into a cruiser pointer
// before the type is lost.
cruiser* item_of(KmwArtHandle art) { return static_cast<cruiser*>(art); }
KmwArtHandle handle_of(cruiser* item) { return item; }

bool is_root(const cruiser* item) { return item && (item == root() || item->is_canvas); }
shape* as_shape(cruiser* item) { return item && item->kind == kind_shape ? static_cast<shape*>(item) : nullptr; }
bool has_sub_shapes(cruiser* item) {
  shape* s = as_shape(item);
  return s && !list_head_empty(s->members);
}
cruiser_group* as_container(cruiser* item) {
  return item && (item->kind == kind_group || is_root(item)) ? static_cast<cruiser_group*>(item) : nullptr;
}

// The parent as the plug-in sees it: the container that holds the item, the canvas for an item
// the tree does not know as a member.
cruiser* parent_of(cruiser* item) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  cruiser* parent = find_layer_parent_group(*c, item);
  return !parent || parent == item ? root() : parent;
}

// The next item in the parent's own list; null after the last.
cruiser* next_in_parent(cruiser* item) {
  auto* parent = static_cast<cruiser_group*>(parent_of(item));
  // The list closes through its head, so the last item's next is the parent's children head, which
  // is no item for from_link.
  if (!parent || !item->link.next || item->link.next == &parent->children) return nullptr;
  return cruiser::from_link(item->link.next);
}

bool is_linked(const cruiser* item) { return item->link.next && item->link.prev; }

void insert_after(ListNode* node, cruiser* art) {
  ListNode& n = art->link;
  n.prev = node;
  n.next = node->next;
  // The old successor is reached through node->next, so this must come before node->next is
  // overwritten. A list head as node makes art the first item.
  node->next->prev = &n;
  node->next = &n;
}

void append_to_root(cruiser* art) {
  auto* c = static_cast<cruiser_group*>(root());
  if (!c) return;
  if (is_linked(art)) list_unlink(art->link);
  insert_after(c->children.prev, art);
}

// Compares addresses without reading the reference, so it may be asked about one that no longer
// names an item.
bool in_tree(cruiser* reference) {
  canvas* c = current_canvas;
  if (!c) return false;
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  while (cruiser* item = walk.Next())
    if (item == reference) return true;
  return false;
}

bool found_in_cache(cruiser* reference) {
  ArtPlacementCache& cache = art_placement_cache();
  for (int16_t i = cache.count; i-- > 0;)
    if (cache.items[i] == reference) return true;
  return false;
}

void remember(cruiser* reference) {
  ArtPlacementCache& cache = art_placement_cache();
  if (cache.count < 3) {
    cache.items[cache.count++] = reference;
    return;
  }
  // When full, the oldest drops out: A, B, C followed by D leaves B, C, D, and count stays 3.
  cache.items[0] = cache.items[1];
  cache.items[1] = cache.items[2];
  cache.items[2] = reference;
}

// Where a new or moved item goes, relative to the reference.
void place_art(cruiser* art, int16_t paint_order, cruiser* reference) {
  // A cached reference is used without a walk. One that the tree does not hold sends art to the
  // end of the canvas's list, whatever the paint order.
  ArtPlacementCache& cache = art_placement_cache();
  if (found_in_cache(reference)) {
    ++cache.hits;
  } else {
    ++cache.walks;
    if (!in_tree(reference)) {
      append_to_root(art);
      return;
    }
    remember(reference);
  }
  // Art leaves its old list before the reference's links are read below, so those are right even
  // if the two were neighbours.
  if (is_linked(art)) list_unlink(art->link);
  // Only a group takes art inside. With another kind of reference, the two inside orders reach the
  // last insertion, directly before the reference.
  if (reference->kind == kind_group && (paint_order == kPlaceInsideOnTop || paint_order == kPlaceInsideOnBottom)) {
    auto* group = static_cast<cruiser_group*>(reference);
    if ((reference->flags & kCompoundGroupFlag) && art->kind != kind_group) {
      // The members of a compound group become sub-shapes of its first shape.
      ListNode* first = group->children.next;
      // In an empty group children.next is the head itself, so that is tested before from_link.
      // Placing paths P and then Q inside an empty compound group makes P its member and Q a
      // sub-shape of P.
      if (first != &group->children && cruiser::from_link(first)->kind == kind_shape) {
        shape* c = static_cast<shape*>(cruiser::from_link(first));
        insert_after(c->members.next, art);
      } else {
        insert_after(first, art);
      }
      return;
    }
    insert_after(paint_order == kPlaceInsideOnTop ? group->children.prev : group->children.next, art);
    return;
  }
  if (paint_order == kPlaceBelow)
    insert_after(reference->link.next, art);
  else
    insert_after(reference->link.prev, art);
}

void place_new(cruiser* art, int16_t paint_order, KmwArtHandle reference) {
  if (reference)
    place_art(art, paint_order, item_of(reference));
  else
    append_to_root(art);
}

cruiser* new_group(bool compound) {
  canvas* c = current_canvas;
  cruiser_group* g = create_layer_group();
  if (!g) return nullptr;
  g->selected = 0;
  g->open = 0;
  std::wstring pattern;
  if (compound) {
    // This flag later makes place_art hang further paths under the group's first shape.
    g->flags |= kCompoundGroupFlag;
    get_indexed_wstring(pattern, kPluginNamingList, kCompoundGroupNameItem);
  } else {
    get_indexed_wstring(pattern, kLayerNameList, kGroupNamePattern);
  }
  make_numbered_layer_name(c, plat::to_utf8(pattern), g->name);
  return g;
}

// Measures from the constant height, not the canvas's own: document v 100 becomes 692.0, 792
// becomes 0, and larger values turn negative.
Fixed artwork_v(int16_t document_v) { return kArtworkPageHeight - static_cast<Fixed>(document_v) * kFixedOne; }

}  // namespace

ArtPlacementCache& art_placement_cache() {
  static ArtPlacementCache cache;
  return cache;
}

CompoundWalk& compound_walk() {
  static CompoundWalk walk;
  return walk;
}

// Without a reference the new item goes to the end of the canvas's list and paint_order has no
// effect. Types other than group, compound path and path are refused before anything is made.
int32_t kmwNewArt(int16_t type, int16_t paint_order, KmwArtHandle reference, KmwArtHandle* art) {
  cruiser* made = nullptr;
  switch (type) {
    case kArtGroup:
    case kArtCompoundPath:
      made = new_group(type == kArtCompoundPath);
      if (!made) return kPluginErrorMemory;
      break;
    case kArtPath: {
      shape* s = create_shape_from_defaults(current_canvas, nullptr, kShapeCodeFree, kNewShapeRoom, 3);
      if (!s) return kPluginErrorMemory;
      // An open path with its stroke on and no points: the plug-in fills it in.
      s->flags = SHAPE_OPEN | SHAPE_STROKE;
      s->point_count = 0;
      made = s;
      break;
    }
    default:
      return kPluginErrorNotImplemented;
  }
  place_new(made, paint_order, reference);
  if (art) *art = handle_of(made);
  return 0;
}

int32_t kmwDisposeArt(KmwArtHandle art) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  if (is_root(item)) return 0;
  if (shape* s = as_shape(item)) queue_shape_update(s, 1, 1, 0, 0);
  // The queue holds bare shapes, a group's members among them: it is emptied before they go.
  queue_shape_update(nullptr, 1, 1, 1, 0);
  // place_art uses a cached address without looking in the tree, so the removed item's must not
  // survive. The whole cache goes, since members of a disposed group may be in it too.
  art_placement_cache().count = 0;
  for (cruiser*& cached : art_placement_cache().items) cached = nullptr;
  // The plug-in's own edits are not the user's steps: nothing to undo, and the item goes.
  canvas* c = current_canvas;
  if (c && find_layer_parent_group(*c, item)) {
    // The earlier setting is put back afterwards, so a caller that had already turned recording
    // off finds it still off.
    const uint8_t recorded = undoable_layer_removal;
    undoable_layer_removal = 0;
    unlink_layer_from_stack(c, item);
    undoable_layer_removal = recorded;
  } else if (is_linked(item)) {
    // A sub-shape of a compound shape, which the layer stack does not list.
    list_unlink(item->link);
  }
  release_cruiser(item);
  return 0;
}

int32_t kmwReorderArt(KmwArtHandle art, int16_t paint_order, KmwArtHandle reference) {
  if (art && reference) place_art(item_of(art), paint_order, item_of(reference));
  return 0;
}

// The paint order and reference are not used: the copy goes to the end of the canvas's list, and
// kmwReorderArt can move it.
int32_t kmwDuplicateArt(KmwArtHandle art, int16_t, KmwArtHandle, KmwArtHandle* copy) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  cruiser* made = duplicate_item(nullptr, item, nullptr);
  if (!made) return kPluginErrorMemory;
  append_to_root(made);
  if (shape* s = as_shape(made)) queue_shape_update(s, 1, 1, 0, 0);
  if (copy) *copy = handle_of(made);
  return 0;
}

// A foreign layer is reported, yet the answer stays the same: the canvas, from which
// kmwGetArtFirstChild leads on.
int32_t kmwGetFirstArtOfLayer(KmwLayerHandle layer, KmwArtHandle* art) {
  if (layer != kDummyLayer && layer != nullptr)
    report_plugin_error(kFirstArtReportMessage, kOops, " kmwGetFirstArtOfLayer sees layer != dummyLayer");
  if (art) *art = handle_of(root());
  return 0;
}

int32_t kmwGetLayerOfArt(KmwArtHandle, KmwLayerHandle* layer) {
  if (layer) *layer = kDummyLayer;
  return 0;
}

int32_t kmwGetArtType(KmwArtHandle art, int16_t* type) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  // A group made as a compound path still answers kArtGroup; its first shape answers
  // kArtCompoundPath once it has sub-shapes. Kinds not tested below stay kArtOther.
  int16_t t = kArtOther;
  if (is_root(item) || item->kind == kind_group)
    t = kArtGroup;
  else if (item->kind == kind_shape)
    t = has_sub_shapes(item) ? kArtCompoundPath : kArtPath;
  if (type) *type = t;
  return 0;
}

int32_t kmwGetArtUserAttr(KmwArtHandle art, int32_t mask, int32_t* value) {
  cruiser* item = item_of(art);
  if (!item) return 0;
  int32_t v = 0;
  if ((mask & 1) && item->selected) v += 1;
  if ((mask & 2) && (item->flags & kFlagReadForAttribute2)) v += 2;
  if ((mask & 4) && (item->flags & kFlagAttribute4)) v += 4;
  if (value) *value = v;
  return 0;
}

int32_t kmwSetArtUserAttr(KmwArtHandle art, int32_t mask, int32_t value) {
  cruiser* item = item_of(art);
  if (!item) return 0;
  if ((mask & 1) && (value & 1)) select_layer(current_canvas, item, false, false, true);
  // Changes a flag only if its bit is in mask: mask 6 with value 4 clears 0x02, sets 0x40 and
  // leaves the selection alone.
  const auto apply = [&](int32_t bit, uint32_t flag) {
    if (!(mask & bit)) return;
    if (value & bit)
      item->flags |= flag;
    else
      item->flags &= ~flag;
  };
  apply(2, kFlagWrittenForAttribute2);
  apply(4, kFlagAttribute4);
  return 0;
}

int32_t kmwGetArtParent(KmwArtHandle art, KmwArtHandle* parent) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  if (parent) *parent = handle_of(parent_of(item));
  return 0;
}

int32_t kmwGetArtFirstChild(KmwArtHandle art, KmwArtHandle* child) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  cruiser* first = nullptr;
  if (has_sub_shapes(item)) {
    first = item;
  } else if (cruiser_group* g = as_container(item)) {
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
      cruiser* c = cruiser::from_link(n);
      // Other kinds are passed over here, but next_in_parent answers whatever follows, so a
      // sibling can still be kArtOther.
      if (c->kind == kind_group || c->kind == kind_shape) {
        first = c;
        break;
      }
    }
  }
  if (child) *child = handle_of(first);
  return 0;
}

// The answer for a compound shape S depends on earlier calls. The first call notes S's list at the
// current depth and answers the item after S. kmwGetArtFirstChild then gives S as its own first
// child, and the second call for S answers its first sub-shape and goes a level down. Each
// sub-shape leads to the next, the last to null and back up. S's sibling must therefore be asked
// for before its children.
int32_t kmwGetArtSibling(KmwArtHandle art, KmwArtHandle* sibling) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  CompoundWalk& walk = compound_walk();
  cruiser* answer = nullptr;
  int32_t result = 0;
  shape* s = has_sub_shapes(item) ? static_cast<shape*>(item) : nullptr;
  if (s && walk.levels[walk.depth].list == &s->members) {
    CompoundWalkLevel& level = walk.levels[walk.depth];
    level.current = s->members.next;
    answer = cruiser::from_link(s->members.next);
    // The deepest level has index 31; there the sub-shape is still answered, but depth stays and
    // the result is 1.
    if (walk.depth < CompoundWalk::kLevels - 1)
      ++walk.depth;
    else
      result = 1;
  } else if (walk.depth > 0 && walk.levels[walk.depth - 1].current == &item->link) {
    CompoundWalkLevel& level = walk.levels[walk.depth - 1];
    ListNode* next = item->link.next;
    // Reaching the list's head ends the sub-shapes. The level returned to keeps S's list noted
    // until another compound shape overwrites it.
    if (next == level.list) {
      walk.levels[walk.depth] = CompoundWalkLevel{};
      --walk.depth;
    } else {
      level.current = next;
      answer = cruiser::from_link(next);
    }
  } else {
    if (s) walk.levels[walk.depth] = CompoundWalkLevel{&s->members, nullptr};
    answer = next_in_parent(item);
  }
  if (sibling) *sibling = handle_of(answer);
  return result;
}

int32_t kmwGetArtPriorSibling(KmwArtHandle art, KmwArtHandle* sibling) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  if (sibling) *sibling = handle_of(next_in_parent(item));
  return 0;
}

// Bounds are recomputed before they are read. In the answer top exceeds bottom: document top 100
// and bottom 300 give 692.0 and 492.0.
int32_t kmwGetArtBounds(KmwArtHandle art, KmwFixedRect* bounds) {
  cruiser* item = item_of(art);
  if (!item) return kPluginErrorParameter;
  if (as_container(item))
    recompute_group_bounds(item);
  else
    update_object_bounds(item);
  if (bounds) {
    bounds->left = static_cast<Fixed>(item->bounds.left) * kFixedOne;
    bounds->top = artwork_v(item->bounds.top);
    bounds->right = static_cast<Fixed>(item->bounds.right) * kFixedOne;
    bounds->bottom = artwork_v(item->bounds.bottom);
  }
  return 0;
}

void fill_art_suite(ArtSuite& s) {
  s.kmwNewArt = kmwNewArt;
  s.kmwDisposeArt = kmwDisposeArt;
  s.kmwReorderArt = kmwReorderArt;
  s.kmwDuplicateArt = kmwDuplicateArt;
  s.kmwGetFirstArtOfLayer = kmwGetFirstArtOfLayer;
  s.kmwGetLayerOfArt = kmwGetLayerOfArt;
  s.kmwGetArtType = kmwGetArtType;
  s.kmwGetArtUserAttr = kmwGetArtUserAttr;
  s.kmwSetArtUserAttr = kmwSetArtUserAttr;
  s.kmwGetArtParent = kmwGetArtParent;
  s.kmwGetArtFirstChild = kmwGetArtFirstChild;
  s.kmwGetArtSibling = kmwGetArtSibling;
  s.kmwGetArtPriorSibling = kmwGetArtPriorSibling;
  s.kmwGetArtBounds = kmwGetArtBounds;
  s.kmwGetArtCenterPointVisible = not_provided<"kmwGetArtCenterPointVisible", KmwArtHandle, uint8_t*>;
  s.kmwSetArtCenterPointVisible = not_provided<"kmwSetArtCenterPointVisible", KmwArtHandle, uint8_t>;
}
