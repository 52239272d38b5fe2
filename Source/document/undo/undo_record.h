// One entry of a document's undo history: what kind of change it was, which command made it, and
// everything the change overwrote. Records come from one process-wide pool shared by all
// documents; applying a record exchanges what it holds with the document, so the same record
// serves undo and redo.
#pragma once

#include <cstdint>
#include <string>

#include "document/tree/ListNode.h"
#include "document/tree/picture_database.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;
class cruiser;
class picture;
struct MaskChannel;
struct LayerMask;

enum undo_kind : int16_t {
  undo_pixels = 1,
  undo_selection = 2,
  undo_layer_added = 3,
  undo_layer_deleted = 4,
  undo_layer_order = 5,
  undo_float_selection = 6,
  undo_unfloat_selection = 7,
  undo_distort = 8,
  undo_undrop = 9,
  undo_drop = 10,
  undo_layer_exchange = 11,
  undo_ungroup = 12,
  undo_group = 13,
  undo_wrap_in_group = 14,
  undo_unwrap_from_group = 15,
  undo_layer_options = 16,
  undo_layer_masking = 17,
  undo_layer_opacity = 18,
  undo_layer_feather = 19,
  undo_composite_method = 20,
  undo_trim = 21,
  undo_resize = 22,
  undo_resolution = 23,
  undo_mosaic_lay_tiles = 24,
  undo_mosaic_erase_tiles = 25,
  undo_mosaic_color_tiles = 26,
  undo_mosaic_init = 27,
  undo_mosaic_grout_color = 28,
  undo_none = 29,
  undo_layer_list = 30,
  undo_layer_list_redo = 31,
  undo_shape_attributes = 32,
  undo_mask_added = 33,
  undo_mask_deleted = 34,
  undo_mask_attributes = 35,
  undo_layer_mask_added = 36,
  undo_layer_mask_deleted = 37,
  undo_layer_mask_from_trans_inverse = 38,
  undo_layer_mask_from_trans = 39,
  undo_apply_layer_mask = 40,
  undo_canvas_rotate = 41,
  undo_canvas_flip = 42,
};
constexpr int16_t kUndoKindCount = 42;

// The kinds whose first plane copy holds the target's colour plane (or selection mask).
constexpr uint32_t kPixelUndoKinds = (1u << undo_pixels) | (1u << undo_float_selection) |
                                     (1u << undo_unfloat_selection) | (1u << undo_undrop) |
                                     (1u << undo_drop) | (1u << undo_mosaic_init);
constexpr bool is_pixel_undo_kind(int16_t kind) {
  return kind >= 0 && kind < 32 && (kPixelUndoKinds >> kind) & 1u;
}

constexpr int16_t kUndoPoolSize = 32;
constexpr int32_t kUndoNameUnits = 512;  // operation name, terminating zero included

struct UndoRecord {
  ListNode link;  // in the owner's undo or redo list, or the free list
  uint32_t time_stamp = 0;
  // Counts the records taken from the pool: of two stamped in one tick, the one taken first is the
  // older (a script or a command of several steps takes many records in a tick).
  uint32_t taken_order = 0;
  uint8_t layer_record = 0;
  uint8_t stroke = 0;
  uint8_t saved_masking[2] = {0, 0};
  uint8_t selection = 0;
  uint8_t in_pool = 0;
  // Set by reordering, regrouping and floating (`direction`: up, grouped, source cut); the Edit menu
  // names a record that changed the list the other way (down, ungrouped, copied) by its own item.
  uint8_t list_changed = 0;
  uint8_t direction = 0;
  uint8_t building = 0;
  uint8_t plane_saved[4] = {0, 0, 0, 0};  // planes 2 to 5
  uint8_t tiles_aliased = 0;
  int16_t kind = 0;
  int16_t operation = 0;
  TbxHandle plugin_name = nullptr;
  canvas* owner = nullptr;
  picture* target = nullptr;
  int16_t saved_height = 0;
  int16_t saved_width = 0;
  int16_t saved_frame_h = 0;
  int16_t saved_frame_v = 0;
  int16_t saved_origin_h = 0;
  int16_t saved_origin_v = 0;
  picture_database planes[5];
  MaskChannel* mask_holder = nullptr;
  // Kinds 33 and 34: the node after which the channel stands (at first its own node), and the
  // channel taken out of its list.
  ListNode* channel_link = nullptr;
  MaskChannel* held_channel = nullptr;
  int32_t saved_stroke_anchor[2] = {0, 0};
  ListHead saved_selection = {};  // prev non-null once a selection state is held
  cruiser* first_object = nullptr;
  cruiser* second_object = nullptr;
  // The layer-stack kinds: the node after which the item goes back (a sibling's node or the
  // owner's list head).
  ListNode* previous_node = nullptr;
  ShortRect saved_bounds;
  ShortRect saved_marquee;
  ShortRect saved_mask_bounds;
  ListHead held_layers = {};
  ListHead moved_items = {};
  ListHead picture_nodes = {};
  ListHead sub_records = {};
  ListHead shape_snapshots = {};
  ListHead shape_attribute_snapshots = {};
  std::string saved_name;
  std::string saved_address;
  int16_t short_values[3] = {0, 0, 0};
  // A cut or a clear switched the selection off with the pixels it took: 1 while applying the
  // record puts the selection back in force with `switched_draw_mode`, 2 while applying switches
  // it off again; 0 for every other step. The marquee comes back only if it showed.
  uint8_t selection_switch = 0;
  int16_t switched_draw_mode = 0;
  uint8_t switched_marquee_shown = 1;
  // Kind 2, and a kind-1 record a selection command began over a pixel mask (`selection_flags_held`):
  // whether a selection was in force, and whether it was a plain rectangle, on the other side of
  // the change. Traded with the canvas's on each application, so that a selection undone to
  // nothing no longer bounds what the next command edits, and a mask given back is not taken for
  // the rectangle that replaced it.
  uint8_t saved_selection_active = 0;
  uint8_t saved_has_sel_rect = 0;
  uint8_t selection_flags_held = 0;
  // Kind 16 of a liquid ink layer: its threshold and amount on the other side of the change.
  uint8_t ink_values_saved = 0;
  float saved_ink_values[2] = {0.0f, 0.0f};
  int32_t long_value = 0;
  double double_value = 0.0;
  ListHead mosaic_tiles = {};
  ListHead mosaic_colours = {};
  // The redo list the document had when this record was taken, first to be redone first. Taking a
  // record ends redo, but a step taken back unmade (a cancelled effect) changed nothing: the list
  // goes back to the document then. Dropped once the step is kept (`let_kept_steps_go`).
  ListHead set_aside_redo = {};
  uint8_t channel_flags = 0;
  int16_t channel_opacity = 0;
  uint32_t channel_colour = 0;
  unsigned char channel_name[64] = {};
  MaskChannel* channel = nullptr;  // kind 35: the channel whose attributes changed
  // Kind 35: the layer mask's enabled byte; kinds 33 and 34: whether the channel's row was the
  // selected one when it left the list.
  uint8_t channel_flag = 0;
  LayerMask* held_layer_mask = nullptr;
  cruiser* second_mask_owner = nullptr;  // kind 35: the layer whose mask changed, or null
  picture_database pixel_copy;
  char16_t operation_name[kUndoNameUnits] = {};
  int16_t group = 0;
};

// An entry of a record's moved-items list: an item, the node after which it stood, and its
// partner in the stack (kind 11) or the group wrapping it (kinds 14 and 15).
struct UndoMovedItem {
  ListNode link;
  cruiser* item = nullptr;
  ListNode* after = nullptr;
  cruiser* partner = nullptr;
};

// The record whose link a list node is, or null when the node is no pool record's link.
UndoRecord* undo_record_from_link(ListNode* node);
