/*
 * Draws the outline of a layer drag on the drop target and copies the selected items into another
 * canvas. copy_selected_layers_to_canvas guards the call and keeps the current port, while the
 * recursive copy_items_of duplicates, links, places, records for undo and redraws one item at a
 * time. Copies made before a failure stay in the destination with their undo records.
 */
#include "commands/layer_drop.h"
#include "palettes/drop_outline.h"

#include "app/values/circular_lists.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_plugin.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "selection/selection_commands.h"
#include "tbx_draw.h"
#include "tbx_globals.h"
#include "tbx_port.h"
#include "TbxGlobalsTable.h"
#include "windows/BrslEditArea.h"
#include "document/undo/undo_checkpoint.h"
#include "document/layers/dynamic_layers.h"
#include "TbxWindowRecord.h"
#include "document/layers/layer_bounds.h"
#include "selection/layer_moves.h"
#include "document/layers/duplicate_items.h"

namespace {

constexpr int16_t kDropUndoKind = 3;
constexpr int16_t kDropUndoOperation = 39;

// One walk over a list of items; a copy that cannot be made ends the walk.
void copy_items_of(cruiser_group& source, canvas* destination, bool* stop) {
  if (canvas_has_current_layer(destination)) deselect_layers(destination, true);
  destination->current_mask_enabled = 0;
  destination->current_mask_inverted = 0;
  // The list is circular and ends when the walk is back at its head.
  for (ListNode* n = source.children.next; n && n != &source.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    // An open group is entered instead of copied, whether or not it is selected itself, so its
    // selected members arrive as separate items. A closed group is copied whole if selected.
    if (item->kind == kind_group && item->open) {
      // The inner flag is not passed on: a failure inside an open group ends that group's walk,
      // and the outer one goes on with its next item.
      bool inner_stop = false;
      if (auto* group = dynamic_cast<cruiser_group*>(item)) copy_items_of(*group, destination, &inner_stop);
      continue;
    }
    if (!item->selected) continue;
    const ShortRect& marquee = destination->selection_state.marquee;
    const int16_t height = static_cast<int16_t>(item->bounds.bottom - item->bounds.top);
    const int16_t width = static_cast<int16_t>(item->bounds.right - item->bounds.left);
    // The item's size placed at the marquee's corner: a 50 high, 100 wide item with the marquee at
    // top 5, left 5 gives 5, 5, 55, 105 (top, left, bottom, right).
    const ShortRect rect{marquee.top, marquee.left, static_cast<int16_t>(marquee.top + height),
                         static_cast<int16_t>(marquee.left + width)};
    cruiser* copy = duplicate_item(nullptr, item, &rect);
    if (!copy) {
      *stop = true;
      return;
    }
    if (copy->kind == kind_dynamic_layer)
      if (auto* plugin = dynamic_cast<cruiser_plugin*>(copy)) plugin->owner_canvas = destination;
    destination->set_current_layer(copy);
    // children.prev is the last link, so inserting after it appends the copy and keeps the order
    // of the source.
    list_insert_front(destination->children.prev, &copy->link);
    // The move below subtracts the copy's bounds, so a group's must be computed first.
    if (copy->kind == kind_group) recompute_group_bounds(copy);
    // Brings the copy to the item's own coordinates: with the copy's left at 5 and the item's at
    // 20 it moves 15 to the right.
    move_layer_by(copy, static_cast<int16_t>(item->bounds.left - copy->bounds.left),
                  static_cast<int16_t>(item->bounds.top - copy->bounds.top));
    // The record is filled in only if one was begun; the new one stands at the front of the undo
    // list.
    if (begin_undo_record(destination, kDropUndoKind, kDropUndoOperation, false)) {
      UndoRecord* record = undo_record_from_link(destination->undo_records.next);
      record->first_object = nullptr;
      record->second_object = copy;
    }
    // The item's bounds serve for the redraw because the copy has just been moved to the same
    // place.
    update_canvas_rect(destination, item, &item->bounds, true, true);
  }
}

}  // namespace

void draw_layer_drop_outline(ShortPoint point, const ShortRect& layers_bounds) {
  BrslEditArea* target = drop_target_edit_area();
  if (!target || !target->GetToolboxWindow()) return;
  tbx_set_current_port(&target->GetToolboxWindow()->port);
  ShortRect mapped{};
  target->DocRectToWindowBounds(layers_bounds, mapped);
  // Halving drops the remainder: a mapped width of 101 gives 50, so around h = 200 the outline
  // runs from 150 to 250.
  const int16_t half_w = static_cast<int16_t>((mapped.right - mapped.left) / 2);
  const int16_t half_h = static_cast<int16_t>((mapped.bottom - mapped.top) / 2);
  const ShortRect outline{static_cast<int16_t>(point.v - half_h), static_cast<int16_t>(point.h - half_w),
                          static_cast<int16_t>(point.v + half_h), static_cast<int16_t>(point.h + half_w)};
  draw_drop_outline(outline);
}

void copy_selected_layers_to_canvas(canvas* source, canvas* destination) {
  TbxCGrafPort* saved = tbx_current_port();
  // Source and destination must differ: copies are appended to the destination's list, and a walk
  // over that same list would run into them.
  if (source && destination && source != destination) {
    bool stop = false;
    copy_items_of(*source, destination, &stop);
  }
  tbx_set_current_port(saved);
}
