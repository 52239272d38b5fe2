/*
 * Finds and counts rows with one depth-first walk over the canvas tree, going from the last child
 * of each list to the first. The walk leaves its outcome in one shared state, so a lookup sets
 * what it seeks, runs the walk from the start and reads the answer before another walk overwrites
 * it. The numbered walk shares the same recursion and differs only in entering closed groups too.
 */
#include "document/layers/layer_list_walk.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"

namespace {

LayerListWalkState walk_state;

// Open groups, and image layers that hold items whether open or not.
cruiser_group* listed_container(cruiser* item) {
  if (item->kind != kind_group && item->kind != kind_image_layer) return nullptr;
  auto* g = dynamic_cast<cruiser_group*>(item);
  if (!g || list_head_empty(g->children)) return nullptr;
  if (item->kind == kind_group && !item->open) return nullptr;
  return g;
}

// Walks the whole canvas: false when the test stopped it.
bool walk_canvas(canvas* c, LayerListTest test, void* user) {
  reset_layer_list_walk();
  if (!c) return true;
  if (!walk_group_rows(c, test, 1, user)) return false;
  return true;
}

int16_t row_test(cruiser*, cruiser*, int32_t row, int16_t, void*) {
  if (row != walk_state.sought_row) return 1;
  return 0;
}

int16_t item_test(cruiser* container, cruiser* member, int32_t, int16_t, void*) {
  return row_is_not_sought_item(container, member) ? 1 : 0;
}

}  // namespace

LayerListWalkState& layer_list_walk_state() { return walk_state; }

// The sought row and item are kept, because lookups set them before the walk that calls this.
// result_item is kept too, so it means something only after a walk that stopped.
int32_t reset_layer_list_walk() {
  walk_state.row_counter = 0;
  walk_state.found = 0;
  walk_state.found_container = nullptr;
  walk_state.found_top_level = nullptr;
  return 0;
}

namespace {

// Every group, open or closed, and every image layer that holds items.
cruiser_group* any_container(cruiser* item) {
  if (item->kind != kind_group && item->kind != kind_image_layer) return nullptr;
  auto* g = dynamic_cast<cruiser_group*>(item);
  return g && !list_head_empty(g->children) ? g : nullptr;
}

// With A on top of an open group G that holds B, the rows are A 0, G 1, B 2 and the depths 1, 1,
// 2. The enters callback decides which items are descended into.
bool walk_members(cruiser* container, LayerListTest test, int16_t depth, void* user,
                  cruiser_group* (*enters)(cruiser*)) {
  auto* g = dynamic_cast<cruiser_group*>(container);
  if (!g || list_head_empty(g->children)) return true;
  for (ListNode* n = g->children.prev; n != &g->children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    item->tree_level = depth;
    // Stopping comes before the increment, so row_counter is left at the row of the found item.
    if (test && !test(container, item, walk_state.row_counter, depth, user)) {
      walk_state.found = 1;
      walk_state.found_container = container;
      walk_state.result_item = item;
      if (depth == 1) walk_state.found_top_level = item;
      return false;
    }
    ++walk_state.row_counter;
    if (cruiser_group* inner = enters(item)) {
      if (!walk_members(inner, test, static_cast<int16_t>(depth + 1), user, enters)) {
        // Deeper levels leave the top-level item unset; the depth 1 frame fills it in as the
        // recursion unwinds. A walk begun at a greater depth does not set it.
        if (depth == 1) walk_state.found_top_level = item;
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool walk_group_rows(cruiser* container, LayerListTest test, int16_t depth, void* user) {
  return walk_members(container, test, depth, user, listed_container);
}

int16_t walk_layers_numbered(cruiser* container, LayerListTest test, int16_t depth, void* user) {
  if (!container) return 0;
  return walk_members(container, test, depth, user, any_container) ? 1 : 0;
}

bool row_is_not_sought_item(cruiser*, cruiser* member) { return member != walk_state.sought_item; }

int32_t layer_list_count() { return walk_state.row_counter; }

cruiser* layer_list_item_at_row(int32_t row) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  walk_state.sought_row = row;
  // A walk that ends without a match means the row lies past the last item, which gives the
  // canvas. A negative row matches nothing either and gives the canvas as well.
  if (walk_canvas(c, row_test, nullptr)) return c;
  return walk_state.result_item;
}

cruiser* layer_list_top_ancestor(const cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item) return nullptr;
  walk_state.sought_item = item;
  if (walk_canvas(c, item_test, nullptr)) return nullptr;
  return walk_state.found_top_level == item ? nullptr : walk_state.found_top_level;
}

cruiser* layer_list_parent_of(const cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item) return nullptr;
  walk_state.sought_item = item;
  if (walk_canvas(c, item_test, nullptr)) return nullptr;
  return walk_state.found_container;
}

int32_t layer_list_row_of(const cruiser* item) {
  canvas* c = current_canvas;
  if (!c || !item) return -1;
  walk_state.sought_item = item;
  if (walk_canvas(c, item_test, nullptr)) return -1;
  return walk_state.row_counter;
}

int32_t count_layer_list_rows(canvas* c) {
  if (!c) return 0;
  // Without a test the walk runs to its end, so the counter holds the number of visited items.
  walk_canvas(c, nullptr, nullptr);
  return walk_state.row_counter;
}

// No layer of this program is kept out of the list, so every row has its line.
int32_t layer_list_row_count(canvas* c) {
  if (!c) return 0;
  return count_layer_list_rows(c) + 1;
}
