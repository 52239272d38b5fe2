// The walk the Layers palette lists its rows by: from the top of the stack down, entering open
// groups and image layers that hold items (even closed ones), the canvas row last. Every row
// lookup, count and the current layer's line run it from the beginning; the walk writes each
// visited item's depth (1 at the top level).
#pragma once

#include <cstdint>

class canvas;
class cruiser;

// What the last walk found and counted. The walk's tests must not start another walk.
struct LayerListWalkState {
  int32_t row_counter = 0;
  uint8_t found = 0;
  cruiser* found_container = nullptr;
  cruiser* found_top_level = nullptr;
  int32_t sought_row = 0;
  cruiser* result_item = nullptr;
  const cruiser* sought_item = nullptr;
  int32_t unlisted_counter = 0;
  int32_t row_limit = 0;
};
LayerListWalkState& layer_list_walk_state();

// Clears the counter, the found flag and what was found; returns 0.
int32_t reset_layer_list_walk();

// Non-zero to go on, zero to stop the walk (the member is then the found one).
using LayerListTest = int16_t (*)(cruiser* container, cruiser* member, int32_t row, int16_t depth,
                                  void* user);

// Walks the members of one container from its top member down at the given depth, entering the
// containers among them; false when the test stopped the walk. A null test never stops.
bool walk_group_rows(cruiser* container, LayerListTest test, int16_t depth, void* user);

// The numbered walk over a whole tree: every member of every group, open or closed, and of every
// image layer that holds items, from the top of each stack down, each given its depth. It goes on
// from the state's counter (callers reset the walk first). 0 for a null container or when the
// test stopped the walk, else 1.
int16_t walk_layers_numbered(cruiser* container, LayerListTest test, int16_t depth, void* user);
// The test that stops a walk at the state's sought item.
bool row_is_not_sought_item(cruiser* container, cruiser* member);

// The row counter of the last walk: where it stopped, or the number of items after a whole walk.
int32_t layer_list_count();
// The item at a row of the current canvas; the canvas itself at or past the canvas row; null
// without a current canvas.
cruiser* layer_list_item_at_row(int32_t row);
// The top-level item that holds item; null when item is itself at the top level, the walk does
// not reach it, or there is no current canvas.
cruiser* layer_list_top_ancestor(const cruiser* item);
// The container whose list holds item (the canvas for a top-level item); null when the walk does
// not reach it (a member of a closed group).
cruiser* layer_list_parent_of(const cruiser* item);
// The row of item in the current canvas's list, or -1 when the walk does not reach it.
int32_t layer_list_row_of(const cruiser* item);
// The items the walk visits (the canvas row not counted); 0 for a null canvas.
int32_t count_layer_list_rows(canvas* c);
// The lines of the canvas's list, the canvas line included.
int32_t layer_list_row_count(canvas* c);
