/*
 * Moves a shape out of the layer list into another shape's member list, and moves such members
 * back out again. Each command tests the selection with the same helper that its can_ function
 * uses, and returns without a change when the test fails. Undo notes and snapshots are taken
 * before the relinking they cover; bounds, redraws, the channel list, the layer controls, the
 * script record and the menu state follow once the lists are settled. The Make Compound walks
 * report through file-level variables, which have to be reset before each walk. In play mode the
 * script handlers run the same commands.
 */
#include "shapes/compound_paths.h"

#include "commands/menu_state.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

namespace {

// What a Make Compound walk found: whether some selected item cannot take part, and the two
// shapes in the order the walk met them.
uint8_t compound_rejected = 0;
uint8_t compound_found_one = 0;
shape* compound_first = nullptr;
shape* compound_second = nullptr;

// Only the kind and the open flag count, so a shape that already has subpaths passes too.
bool is_closed_shape(const cruiser* item) { return item->kind == kind_shape && !(item->flags & SHAPE_OPEN); }

void check_compound_candidate(cruiser* item) {
  if (!is_closed_shape(item)) compound_rejected = 1;
}

// The first shape met goes to compound_first and a later one to compound_second, so the order of
// the walk decides which shape make_compound falls back on as the outer one.
void note_compound_candidate(cruiser* item) {
  if (item->kind != kind_shape) return;
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return;
  if (!compound_found_one) {
    compound_first = s;
    compound_found_one = 1;
  } else {
    compound_second = s;
  }
}

// From the top of the stack down: selected items, and the selected members of unselected
// expanded groups.
void walk_selected_candidates(canvas* c, void (*check)(cruiser*)) {
  for (ListNode* n = c->children.prev; n && n != &c->children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    // A selected group is handed over as one item and its members are not visited. In
    // can_make_compound that rejects the selection, as a group is no closed shape.
    if (item->selected)
      check(item);
    else if (item->kind == kind_group && item->open)
      for_each_selected_member(item, check);
  }
}

// The one selected item, looking into expanded groups as the count of selected layers does.
cruiser* only_selected_item(canvas* c) {
  cruiser* found = nullptr;
  // Held in a std::function so that the lambda can call itself for nested groups. Unlike the
  // candidate walk, it also looks inside an expanded group that is itself selected.
  std::function<void(cruiser_group*)> look = [&](cruiser_group* holder) {
    for (ListNode* n = holder->children.next; n && n != &holder->children; n = n->next) {
      cruiser* item = cruiser::from_link(n);
      if (item->selected && !found) found = item;
      if (item->kind == kind_group && item->open)
        if (auto* g = dynamic_cast<cruiser_group*>(item)) look(g);
    }
  };
  look(c);
  return found;
}

// The shape to release, or null without a document, with a selected count other than one, or when
// the item is not a shape or has no subpaths.
shape* releasable_compound() {
  canvas* c = current_canvas;
  if (!c || count_selected_layers(c) != 1) return nullptr;
  cruiser* item = only_selected_item(c);
  auto* s = item && item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  return s && !list_head_empty(s->members) ? s : nullptr;
}

int32_t width_of(const shape& s) { return shape_exact_bounds(s).right - shape_exact_bounds(s).left; }
int32_t height_of(const shape& s) { return shape_exact_bounds(s).bottom - shape_exact_bounds(s).top; }

// The redraw of a changed shape: only with a document window in front.
void redraw(shape* s) {
  if (current_edit_area()) refresh_layer_object_view(s);
}

void settle_after_change(canvas* c) {
  set_document_changed(c->document_changed, true);
}

}  // namespace

void for_each_selected_member(cruiser* group, const std::function<void(cruiser*)>& procedure) {
  auto* holder = dynamic_cast<cruiser_group*>(group);
  if (!holder) return;
  for (ListNode* n = holder->children.next; n && n != &holder->children;) {
    // Read before the callback runs, so the procedure may unlink the item it is given.
    ListNode* next = n->next;
    cruiser* item = cruiser::from_link(n);
    if (item->selected)
      procedure(item);
    else if (item->kind == kind_group && item->open)
      for_each_selected_member(item, procedure);
    n = next;
  }
}

bool can_make_compound() {
  canvas* c = current_canvas;
  if (!c || count_selected_layers(c) != 2) return false;
  // The walk only ever sets this flag, so a rejection from an earlier call would otherwise stick.
  compound_rejected = 0;
  walk_selected_candidates(c, check_compound_candidate);
  return !compound_rejected;
}

void make_compound(BrslDocWindow*) {
  if (!can_make_compound()) return;
  canvas* c = current_canvas;
  compound_found_one = 0;
  compound_first = compound_second = nullptr;
  walk_selected_candidates(c, note_compound_candidate);
  shape* first = compound_first;
  shape* second = compound_second;
  if (!first || !second) return;
  // Both dimensions must be strictly greater. A first shape of 100 by 80 against a second of 60 by
  // 90 is wider but not taller, so the second becomes the outer one; so it does when the sizes are
  // equal.
  const bool first_outside = width_of(*first) > width_of(*second) && height_of(*first) > height_of(*second);
  shape* outer = first_outside ? first : second;
  shape* inner = first_outside ? second : first;
  begin_layer_list_undo(kMakeCompoundOpcode, nullptr);
  // The outer bounds grow to take in the inner shape, and orienting may turn either contour
  // round: undo gives both back their points and bounds as well as their places.
  snapshot_shape_points(outer);
  snapshot_shape_points(inner);
  // Noted while the inner shape is still linked at its old place in the layer list.
  note_layer_moved(inner);
  redraw(outer);
  redraw(inner);
  list_unlink(inner->link);
  list_append(outer->members, inner->link);
  // Of the two, only the outer shape stays selected, now with a subpath, which is the state
  // Release Compound asks for.
  inner->selected = 0;
  end_undo_checkpoint();
  // Comes after the linking, so that the new subpath is counted in the bounds.
  update_object_bounds(outer);
  orient_shape_contours(outer, 1);
  settle_after_change(c);
  redraw(outer);
  // The inner shape is no longer an entry of the layer list, so the outer one becomes current.
  c->set_current_layer(outer);
  rebuild_channels_list();
  refresh_layer_controls(true);
  record_make_compound_path();
  update_menu_state();
}

bool can_release_compound() { return releasable_compound() != nullptr; }

void release_compound(BrslDocWindow*) {
  shape* compound = releasable_compound();
  if (!compound) return;
  canvas* c = current_canvas;
  begin_layer_list_undo(kReleaseCompoundOpcode, nullptr);
  snapshot_shape_points(compound);  // its bounds shrink to its own contour
  redraw(compound);
  // Each pass takes the first subpath and puts it right behind the compound, which reverses the
  // order: A, B, C become compound A, then compound B A, then compound C B A. The unlinking is
  // what empties the list and ends the loop.
  while (!list_head_empty(compound->members)) {
    ListNode* n = compound->members.next;
    auto* sub = dynamic_cast<shape*>(cruiser::from_link(n));
    note_layer_moved(sub);
    list_unlink(*n);
    list_prepend(compound->link, *n);  // straight after the compound's own entry
    if (sub) {
      // The subpath is now a neighbour of the compound, so it takes the same depth in the tree.
      sub->tree_level = compound->tree_level;
      update_object_bounds(sub);
      redraw(sub);
    }
  }
  end_undo_checkpoint();
  update_object_bounds(compound);
  redraw(compound);
  settle_after_change(c);
  rebuild_channels_list();
  refresh_layer_controls(true);
  record_release_compound_paths();
  update_menu_state();
}

void record_make_compound_path() { record_opcode(kMakeCompoundOpcode); }
void record_release_compound_paths() { record_opcode(kReleaseCompoundOpcode); }

bool make_compound_path_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(mode, session, argument,
                                    KeywordCommand{"make_compound_path", kMakeCompoundOpcode, kOpcodeNeedsDocument,
                                                   make_compound_path_script_handler, false});
  // Playback acts on the current document's selection. The result is true even when make_compound
  // finds nothing to combine.
  if (current_canvas) make_compound(current_canvas->get_doc_window());
  return true;
}

bool release_compound_paths_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*,
                                           void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(mode, session, argument,
                                    KeywordCommand{"release_compound_paths", kReleaseCompoundOpcode,
                                                   kOpcodeNeedsDocument, release_compound_paths_script_handler, false});
  if (current_canvas) release_compound(current_canvas->get_doc_window());
  return true;
}
