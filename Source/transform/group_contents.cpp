/*
 * Answers what kinds of member a group holds and applies a procedure to its direct members. The
 * contains-tests share one walk that goes down a single path, while the has-only tests share a
 * recursive walk that stops at the first member that fails. Children form a ring closed by the
 * group's own list head, so reaching that head ends a walk.
 */
#include "transform/group_contents.h"

#include <vector>

#include "document/tree/cruiser_group.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_notes.h"
#include "selection/selection_commands.h"

namespace {

const cruiser_group* as_group(const cruiser* item) {
  if (!item || item->kind != kind_group) return nullptr;
  return dynamic_cast<const cruiser_group*>(item);
}

// Members are tested in list order until the first member group, where the walk moves inside and
// drops the rest of the outer list. In a group holding a shape, a group and then a dynamic layer,
// that last layer is not seen. A member group itself is not handed to the test, only what it
// holds.
template <typename Passes>
bool contains(const cruiser* item, Passes passes) {
  const cruiser_group* g = as_group(item);
  while (g) {
    const cruiser_group* inner = nullptr;
    for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
      const cruiser* member = cruiser::from_link(const_cast<ListNode*>(n));
      if (member->kind == kind_group) {
        inner = as_group(member);
        break;
      }
      if (passes(*member)) return true;
    }
    g = inner;
  }
  return false;
}

// Nested groups are judged by their contents: for shapes, a group of one shape and an empty group
// passes, and one image layer at any depth fails it. A null link counts as failure.
bool has_only(const cruiser* item, int16_t kind) {
  const cruiser_group* g = as_group(item);
  if (!g) return false;
  for (const ListNode* n = g->children.next; n != &g->children; n = n->next) {
    if (!n) return false;
    const cruiser* member = cruiser::from_link(const_cast<ListNode*>(n));
    if (member->kind == kind_group ? !has_only(member, kind) : member->kind != kind) return false;
  }
  return true;
}

}  // namespace

bool group_contains_locked_member(const cruiser* item) {
  return contains(item, [](const cruiser& m) { return (m.flags & kItemLocked) != 0; });
}
bool group_contains_dynamic_layer(const cruiser* item) {
  return contains(item, [](const cruiser& m) { return m.kind == kind_dynamic_layer; });
}
bool group_contains_shape(const cruiser* item) {
  return contains(item, [](const cruiser& m) { return m.kind == kind_shape; });
}
bool group_contains_image_layer(const cruiser* item) {
  return contains(item, [](const cruiser& m) { return m.kind == kind_image_layer; });
}

bool group_has_only_dynamic_layers(const cruiser* item) { return has_only(item, kind_dynamic_layer); }
bool group_has_only_image_layers(const cruiser* item) { return has_only(item, kind_image_layer); }
bool group_has_only_shapes(const cruiser* item) { return has_only(item, kind_shape); }

bool transform_group_members(cruiser* item, void (*each)(cruiser* member)) {
  canvas* c = current_canvas;
  if (!c || !item || item->kind != kind_group) return false;
  auto* group = dynamic_cast<cruiser_group*>(item);
  if (!group) return false;
  // Taken before any member changes, so the note is of the group as it was.
  note_object_undo(item);
  std::vector<cruiser*> members;
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) members.push_back(cruiser::from_link(n));
  for (cruiser* member : members) each(member);
  // Waits until every member is done, because the bounds depend on where they end up. The group is
  // made current last, since the procedure may have made a member current.
  recompute_group_bounds(item);
  c->set_current_layer(item);
  make_layer_current(c, item);
  return true;
}
