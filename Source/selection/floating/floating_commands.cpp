/*
 * Merges the current layer into the canvas's pixels, takes layers out of the stack and chooses
 * which layer follows a removed one. A drop runs from the script handler, which reads the masked
 * flag, into drop_current_layer, which saves the pixels for undo, overwrites them and writes the
 * record; the repaint is left to the handler. The scripted deletion unlinks all selected layers
 * under one undo step, while remove_layer takes out a single layer and parks it in an undo record
 * of its own. The two neighbour queries read the layer's links, so they have to be called while it
 * is still in its list.
 */
#include "selection/floating/floating_commands.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_stack.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/floating_selections.h"
#include "tbx_rect.h"

namespace {

// Name of the recorded masked flag (item of string list 24).
constexpr int16_t kMaskedLabel = 300;

cruiser* holder_of(canvas* c, cruiser* item) { return c ? find_layer_parent_group(*c, item) : nullptr; }

// The head of the list that holds the item.
ListNode* list_head_of(cruiser* holder) {
  // The cast gives null for a null holder as well as for one that is no cruiser_group, so the
  // caller tests just this result.
  auto* group = dynamic_cast<cruiser_group*>(holder);
  return group ? &group->children : nullptr;
}

// At the end of its list the layer's group takes over, unless that is the canvas.
cruiser* group_unless_canvas(canvas* c, cruiser* holder) {
  return holder && holder != c && !holder->is_canvas ? holder : nullptr;
}

// The neighbour choice of both directions: first the sibling one way, then the other.
cruiser* layer_after_removal(cruiser* item, bool following_first) {
  canvas* c = current_canvas;
  // For an item that is not the current layer the answer is null, whatever its neighbours are.
  if (!c || !item || c->current_layer != item) return nullptr;
  cruiser* holder = holder_of(c, item);
  ListNode* head = list_head_of(holder);
  if (!head) return nullptr;
  ListNode* first = following_first ? item->link.next : item->link.prev;
  // The children form a ring closed by the list head, so meeting the head means that the item is
  // the last one on that side. The group then wins over the sibling on the other side: with
  // children A and B in next order, taking out B with following_first gives the group, not A.
  // Directly under the canvas the same case gives null.
  if (first == head) return group_unless_canvas(c, holder);
  if (first) {
    cruiser* sibling = cruiser::from_link(first);
    // A sibling at tree level 0, or one that is a canvas, cannot become the current layer; the
    // search then turns to the other side.
    if (sibling->tree_level != 0 && !sibling->is_canvas) return sibling;
  }
  ListNode* second = following_first ? item->link.prev : item->link.next;
  if (!second || second == head) return group_unless_canvas(c, holder);
  cruiser* candidate = cruiser::from_link(second);
  // The holder stands in for an unusable second neighbour, and the test below turns it into null
  // when the holder is a canvas.
  if (candidate->tree_level == 0) candidate = holder;
  return candidate && !candidate->is_canvas ? candidate : nullptr;
}

// Both writes form one record, so kDropFloatingRecordLength has to cover the header and the flag
// together. Playback and printing read the flag back as one int16_t of 0 or 1.
void record_drop(bool masked) {
  const ScriptRecordHeader header{kDropFloatingOpcode, 0, kDropFloatingRecordLength};
  const int16_t value = masked ? 1 : 0;
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&value, sizeof value, kScriptWords);
}

// The layer's colours over the canvas's pixels, each keeping the canvas's mask byte.
void copy_colours_into_canvas(canvas* c, picture* l, const ShortRect& area) {
  // The area is in canvas coordinates and has to lie inside both pictures, which the caller
  // ensures by passing their overlap. The canvas is read at the area itself, the layer at the area
  // less its origin: with origin_v 100, canvas row 130 is layer row 30.
  IPictureDatabase* source = l->plane_database(plane_colour);
  IPictureDatabase* target = c->plane_database(plane_colour);
  if (!source || !target) return;
  const int16_t w = static_cast<int16_t>(area.right - area.left);
  std::vector<uint32_t> s, d;
  // The two row buffers serve all rows, so running out of memory is reported before the first
  // pixel has been written.
  try {
    s.resize(static_cast<size_t>(w));
    d.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  for (int16_t y = area.top; y < area.bottom; ++y) {
    source->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(area.left - l->origin_h), w, s.data());
    target->pb_get(y, area.left, w, d.data());
    // The top byte is the mask and the lower three are the colour: canvas 0x80112233 and layer
    // 0x40AABBCC give 0x80AABBCC.
    for (int16_t i = 0; i < w; ++i) s[i] = (d[i] & 0xFF000000) | (s[i] & 0x00FFFFFF);
    target->pb_put(y, area.left, w, s.data());
  }
}

}  // namespace

cruiser* next_layer_after_removal(cruiser* item) { return layer_after_removal(item, true); }

cruiser* previous_layer_after_removal(cruiser* item) { return layer_after_removal(item, false); }

// Nothing is repainted here; a caller has to update the changed area itself, as the script
// playback does after this returns.
void drop_current_layer(canvas* c, bool masked) {
  if (!c) return;
  cruiser* item = c->current_layer;
  auto* l = dynamic_cast<picture*>(item);
  ShortRect area{};
  // Without a current layer the cast gives null, and the short circuit keeps item->bounds from
  // being read.
  const bool overlaps = l && tbx_intersect_rect(&item->bounds, &c->bounds, &area);
  // The undo step saves what the drop overwrites: the overlap, with the selection rectangle as
  // well (a drop is undone to the canvas as it was under the floating selection).
  ShortRect saved = c->selection_state.marquee;
  if (overlaps) {
    // An empty marquee is replaced instead of united, so its coordinates have no part in the saved
    // area.
    if (tbx_rect_is_empty(&saved))
      saved = area;
    else
      tbx_union_rect(&saved, &area, &saved);
  }
  // This has to come before either way of writing, or the undo step would hold the pixels after
  // the drop.
  checkpoint_canvas_pixels(c, saved, kDropFloatingOpcode);
  if (overlaps) {
    if (masked)
      composite_layer_into_canvas(c, item);
    else
      copy_colours_into_canvas(c, l, area);
  }
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  record_drop(masked);
}

// The layer is unlinked but not released. With undo the record keeps it in first_object; without
// undo the pointer stays with the caller, who decides what becomes of it.
void remove_layer(canvas* c, cruiser* item, bool with_undo) {
  if (!c || !item) return;
  // Otherwise the paint target would go on pointing at a layer that has left the tree.
  if (paint_target == item) clear_paint_target();
  cruiser* holder = holder_of(c, item);
  if (!holder) return;
  if (with_undo && begin_undo_record(c, kRemoveLayerUndoKind, kDeleteFloatingOpcode, false)) {
    // The record holds the layer and the place it goes back to.
    UndoRecord* r = newest_undo_record(c);
    // The place is noted before the unlink, while the link still shows which node the layer
    // follows.
    r->previous_node = item->link.prev;
    list_unlink(item->link);
    r->first_object = item;
  } else {
    // The removal goes ahead even when no undo record could be opened. Clearing with_undo then
    // keeps the delete opcode at the end from being recorded.
    with_undo = false;
    list_unlink(item->link);
  }
  // The holder was looked up before the unlink, because afterwards the tree no longer leads from
  // the layer to it. A group's box depends on its members and is taken again from those that are
  // left.
  if (holder != c && holder->kind == kind_group) recompute_group_bounds(holder);
  if (c->current_layer == item) c->set_current_layer(nullptr);
  c->current_mask_enabled = c->current_mask_inverted = 0;
  if (with_undo) record_opcode(kDeleteFloatingOpcode);
}

bool drop_floating_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                     void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("drop_floating_selection", drop_floating_selection_command) == 0 &&
             register_script_opcode(kDropFloatingOpcode, drop_floating_selection_command,
                                    kOpcodeNeedsDocument | kOpcodeNeedsLayer) == 0;
    // The word "masked" is optional and stands for 1; a bare command gives 0. Anything else fails
    // the line, and the record is written only once the whole line has been accepted.
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t masked = 0;
      if (!script_at_end_of_line(cursor)) {
        if (!script_match_keyword(cursor, "masked")) return false;
        masked = 1;
      }
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader record{kDropFloatingOpcode, 0, kDropFloatingRecordLength};
      return session_put_bytes(session, &record, sizeof record, kScriptHeader) &&
             session_put_bytes(session, &masked, sizeof masked, kScriptWords);
    }
    case kScriptPrint: {
      int16_t masked = 0;
      if (session_get_bytes(session, &masked, sizeof masked, kScriptWords) != 0) return false;
      script_print_line(masked ? "drop_floating_selection masked\n" : "drop_floating_selection\n");
      return true;
    }
    // The flag is read before the canvas is tested, so the record's data is consumed even when
    // there is no canvas to drop on.
    case kScriptPlay: {
      int16_t masked = 0;
      if (!header || session_get_bytes(session, &masked, sizeof masked, kScriptWords) != 0) return false;
      canvas* c = current_canvas;
      if (!c) return true;
      drop_current_layer(c, masked != 0);
      update_canvas_area(c, c->selection_state.marquee);
      return true;
    }
    case kScriptDescribe:
      describe_script_flag_param(kMaskedLabel, session_tell(session));
      return true;
    default:
      return true;
  }
}

bool delete_floating_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("delete_floating_selection", delete_floating_selection_command) == 0 &&
             register_script_opcode(kDeleteFloatingOpcode, delete_floating_selection_command,
                                    kOpcodeNeedsDocument | kOpcodeNeedsLayer) == 0;
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kDeleteFloatingOpcode);
      return true;
    case kScriptPrint:
      script_print_line("delete_floating_selection\n");
      return true;
    case kScriptPlay: {
      canvas* c = current_canvas;
      if (!c) return true;
      for_each_selected_layer(make_layer_current_in_front_canvas);
      begin_layer_list_undo(kDeleteLayersUndo, c);
      undoable_layer_removal = 1;
      for_each_selected_layer([c](cruiser* item) { unlink_layer_from_stack(c, item); });
      // current_layer is read after the walk, so whatever the unlinking left there passes through
      // set_current_layer once more.
      c->set_current_layer(c->current_layer);
      refresh_layer_list(c);
      // One opcode stands for the whole walk, however many layers went.
      record_opcode(kDeleteFloatingOpcode);
      return true;
    }
    default:
      return true;
  }
}
