#include "document/layers/current_layer.h"

#include <new>

#include "app/graphics/cursor_registry.h"
#include "commands/menu_table.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_select_command.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "paint/clone_points.h"
#include "selection/channel_list.h"
#include "text/text_palette.h"
#include "tools/tool_suspend_guard.h"

cruiser* target_picture = nullptr;

namespace {

// Changing the current layer waits for the tool in use, which may refuse.
constexpr int16_t kLayerChangeRequest = 859;

bool is_container(const cruiser* item) {
  if (item->kind == kind_group) return true;
  if (item->kind != kind_image_layer || item->is_canvas) return false;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  return g && !list_head_empty(g->children);
}

// The first selected item from the top of the stack down, in the Layers list's order: open
// groups and image layers that hold items are entered, closed groups are one row.
cruiser* first_selected(cruiser_group& list) {
  for (ListNode* n = list.children.prev; n && n != &list.children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    if (item->selected) return item;
    const bool entered = item->kind == kind_group ? item->open != 0 : is_container(item);
    if (entered)
      if (cruiser* inner = first_selected(*static_cast<cruiser_group*>(item))) return inner;
  }
  return nullptr;
}

void clear_selection(cruiser_group& list) {
  for (ListNode* n = list.children.next; n && n != &list.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    item->selected = 0;
    if (is_container(item)) clear_selection(*static_cast<cruiser_group*>(item));
  }
}

}  // namespace

void canvas::set_current_layer(cruiser* item) {
  GuardedToolOperation guarded(kLayerChangeRequest);
  if (!guarded.may_proceed()) return;
  // Naming the canvas as its own layer means the canvas itself, as null does; taken literally it
  // would mark the canvas selected and unselected at once and leave it unselected.
  if (item == this) item = nullptr;
  if (item && (item->flags & kItemCloneSource)) {
    // The clone source is about to change under the tracing-paper view.
    if (tracing_paper_shown) {
      tracing_paper_shown = 0;
      invalidate_window();
    }
    clone_source_stale = 1;
  }
  current_layer = item;
  set_document_changed(document_changed, true);
  if (item) {
    item->selected = 1;
    selected = 0;
  } else {
    selected = 1;
    current_mask_enabled = current_mask_inverted = 0;
  }
  if (this == current_canvas) target_picture = item;
}

void refresh_target_picture() {
  canvas* c = current_canvas;
  if (!c) return;
  target_picture = c->current_layer ? c->current_layer : c;
}

void make_first_selected_layer_current() { make_first_selected_layer_current(current_canvas); }

void make_first_selected_layer_current(canvas* c) {
  if (!c) return;
  c->set_current_layer(first_selected(*c));
  if (c != current_canvas) return;
  load_text_palette_from_layer(c->current_layer);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

void select_layer(canvas* c, cruiser* item, bool alone, bool add, bool record) {
  if (!c || !item) return;
  if (alone && !add) deselect_all_layers(c);
  c->set_current_layer(item);
  if (record) record_selected_layer_paths();
  if (c != current_canvas) return;
  // A text layer made current shows its settings in the text tool's palette.
  load_text_palette_from_layer(item);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

void clear_layer_selection(canvas* c) {
  if (c) clear_selection(*c);
}

void deselect_all_layers(canvas* c) { clear_layer_selection(c); }

cruiser* find_layer_top_group(cruiser* item) { return find_layer_top_group(current_canvas, item); }

cruiser* find_layer_top_group(canvas* c, cruiser* item) {
  if (!c || !item) return nullptr;
  cruiser* top = find_top_level_layer(*c, item);
  return top == item ? nullptr : top;
}

cruiser_group* create_layer_group() {
  set_cursor_by_id(kBusyCursor, 0);
  auto* group = new (std::nothrow) cruiser_group;
  if (group) group->kind = kind_group;
  set_cursor_by_id(kRestoreCursor, 0);
  return group;
}
