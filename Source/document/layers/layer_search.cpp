/*
 * Finds a layer by its kind, in two ways. One search collects every match from a deep walk and
 * then chooses among them; the other hands a test function to the row walk and picks up the match
 * from a file-level variable. That variable and the walk's own state are shared, so they are reset
 * before each walk and one search must finish before the next begins.
 */
#include "document/layers/layer_search.h"

#include "document/tree/LayerTreeIterator.h"

#include <vector>

#include "document/layers/layer_list_walk.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/shape_hit_testing.h"

void for_each_layer_deep(cruiser_group* group, const std::function<void(cruiser*)>& procedure) {
  if (group) for_each_layer_below(*group, procedure, false);
}

// Shapes are tried from the last visited to the first, and without a point none is found; for
// another kind the first one visited is returned and the point is ignored.
cruiser* find_layer_of_kind(canvas* c, int16_t kind, const FixedPoint* point) {
  if (!c) return nullptr;
  std::vector<cruiser*> found;
  for_each_layer_deep(c, [&](cruiser* item) {
    if (item->kind == kind) found.push_back(item);
  });
  if (kind != kind_shape) return found.empty() ? nullptr : found.front();
  if (!point) return nullptr;
  const ShapePreferences& prefs = shape_preferences();
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    if (const auto* s = dynamic_cast<const shape*>(*it); s && shape_hit_test(*s, *point, prefs.reach, prefs.flags))
      return *it;
  return nullptr;
}

namespace {

// A test can return only a number, so it leaves the layer it matched here: 0 goes with a match, 1
// with none.
cruiser* g_match = nullptr;

int16_t match_kind(cruiser* member, int16_t kind) {
  if (member->kind != kind) return 1;
  g_match = member;
  return 0;
}

bool point_hits(const shape& s, const FixedPoint& at) {
  const ShapePreferences& prefs = shape_preferences();
  return shape_hit_test(s, at, prefs.reach, prefs.flags);
}

}  // namespace

int16_t match_image_layer(cruiser*, cruiser* member, int32_t, int16_t, void*) { return match_kind(member, kind_image_layer); }

int16_t match_watercolour_layer(cruiser*, cruiser* member, int32_t, int16_t, void*) {
  return match_kind(member, kind_watercolour_layer);
}

int16_t match_liquid_ink_layer(cruiser*, cruiser* member, int32_t, int16_t, void*) {
  return match_kind(member, kind_liquid_ink_layer);
}

// A null point accepts the shape itself at once. Otherwise the shape is tried before its members,
// and those from last to first: if it is missed but members A and B, in that order, are both hit,
// B is the match. Members of members are not tried here.
int16_t match_shape_at_point(cruiser*, cruiser* member, int32_t, int16_t, void* user) {
  auto* s = member->kind == kind_shape ? dynamic_cast<shape*>(member) : nullptr;
  if (!s) return 1;
  const auto* at = static_cast<const FixedPoint*>(user);
  if (!at || point_hits(*s, *at)) {
    g_match = s;
    return 0;
  }
  for (ListNode* n = s->members.prev; n && n != &s->members; n = n->prev)
    if (auto* m = dynamic_cast<shape*>(cruiser::from_link(n)); m && point_hits(*m, *at)) {
      g_match = m;
      return 0;
    }
  return 1;
}

bool walk_group_rows_from(cruiser* container, LayerListTest test, int16_t depth, void* user) {
  return walk_group_rows(container, test, depth, user);
}

cruiser* find_topmost_layer_of_kind(cruiser* container, int16_t kind, const FixedPoint* point) {
  g_match = nullptr;
  reset_layer_list_walk();
  if (!container) return nullptr;
  LayerListTest test = nullptr;
  switch (kind) {
    case kind_image_layer: test = match_image_layer; break;
    case kind_shape: test = match_shape_at_point; break;
    case kind_watercolour_layer: test = match_watercolour_layer; break;
    case kind_liquid_ink_layer: test = match_liquid_ink_layer; break;
    default: return nullptr;
  }
  // The tests take the point back as const, so casting const away here changes nothing.
  walk_group_rows_from(container, test, 1, const_cast<FixedPoint*>(point));
  return layer_list_walk_state().found ? g_match : nullptr;
}
