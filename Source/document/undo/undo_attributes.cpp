/*
 * Applies attribute, channel and layer mask undo records, and starts the record for applying a
 * layer mask. apply_attribute_step picks a helper by the record's kind. The exchange helpers trade
 * the live value with the one in the record, so a second application puts back what the first
 * replaced. The mask helpers instead move a whole channel or layer mask between the document and
 * the record, each leaving the record's links as its counterpart needs them. After the trade, the
 * helpers bring the affected controls, lists or canvas area up to date.
 */
#include "document/undo/undo_attributes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "composite_methods.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_attributes.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/opacity_values.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_shapes.h"
#include "effects/liquid_ink_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "selection/layer_moves.h"
#include "selection/mask_channels.h"
#include "Tiles/tile_constants.h"

namespace {

constexpr int16_t kResolutionControls = 356;
// Inclusive limit: a depth method of 3 still reaches the control, 4 does not.
constexpr int16_t kMostDepthMethod = 3;
// The channel's name and the record's copy are both moved as blocks of this size, so neither array
// may be shorter.
constexpr size_t kChannelNameBytes = 64;

void set_controls(int16_t id, int16_t value) {
  set_bound_controls_short(id, value, false);
}

// Null and non-group layers are passed over, so callers can hand in a lookup's result untested.
void recompute(cruiser* g) {
  if (g && g->kind == kind_group) recompute_group_bounds(g);
}

void channels_changed();
void channels_and_layers_changed();

// Kind 16: the move back, the name, the note and the masking flags.
void exchange_layer_options(UndoRecord* r) {
  cruiser* l = r->second_object;
  if (!l) return;
  // The record holds the last move made, so its negative is both the move to make now and the
  // value to keep. With 5 down and 3 left stored as 5 and -3, this moves the layer by -5 and 3 and
  // stores those; the next application moves it by 5 and -3 again.
  const int16_t dv = static_cast<int16_t>(-r->short_values[0]);
  const int16_t dh = static_cast<int16_t>(-r->short_values[1]);
  r->short_values[0] = dv;
  r->short_values[1] = dh;
  move_layer_by(l, dh, dv);
  std::swap(l->name, r->saved_name);
  // Every record of this kind keeps the note the layer had, an empty one too: a note given to a
  // layer that had none, or cleared, has to go and come back with the rest.
  std::swap(l->link_text, r->saved_address);
  // Without a mask the two flags stay out of the trade, and the record's saved_masking is left as
  // it was.
  if (l->attributes.mask_present) {
    uint8_t* flags[2] = {&l->attributes.mask_enabled, &l->attributes.mask_inverted};
    for (int i = 0; i < 2; ++i) {
      const uint8_t kept = r->saved_masking[i];
      r->saved_masking[i] = *flags[i] ? 1 : 0;
      *flags[i] = kept;
    }
  }
  // The layer is looked at as liquid ink only when the record saved ink values; otherwise those
  // slots are not read. The pixels depend on threshold and amount, so the layer is rendered again
  // after the swap and its area of the canvas updated.
  if (liquid_ink_layer* ink = r->ink_values_saved ? as_liquid_ink_layer(dynamic_cast<picture*>(l)) : nullptr) {
    std::swap(ink->threshold, r->saved_ink_values[0]);
    std::swap(ink->amount, r->saved_ink_values[1]);
    render_liquid_ink_layer(ink, nullptr);
    if (r->owner) update_canvas_area(r->owner, ink->bounds);
  }
  recompute(l);
  // The move can change the extent of the enclosing group too, so its bounds are worked out after
  // the layer's own.
  recompute(find_layer_top_group(r->owner, l));
  channels_and_layers_changed();
}

void exchange_layer_masking(UndoRecord* r) {  // kind 17
  cruiser* l = r->second_object;
  if (!l) return;
  uint8_t* flags[2] = {&l->attributes.mask_enabled, &l->attributes.mask_inverted};
  for (int i = 0; i < 2; ++i) {
    const int16_t kept = r->short_values[i];
    r->short_values[i] = *flags[i] ? 1 : 0;
    *flags[i] = kept ? 1 : 0;
  }
  // The mode is derived from the layer's flags, so it is asked for only once both have been
  // traded.
  set_controls(kControlMaskViewMode, get_layer_masking_mode());
}

void exchange_layer_opacity(UndoRecord* r) {  // kind 18
  cruiser* l = r->second_object;
  if (!l) return;
  // The slot is signed, but the casts keep all sixteen bits: 40000 is held as -25536 and comes
  // back as 40000.
  const uint16_t kept = static_cast<uint16_t>(r->short_values[0]);
  r->short_values[0] = static_cast<int16_t>(l->attributes.opacity);
  l->attributes.opacity = kept;
  set_layer_opacity_control(l->attributes.opacity);
}

void exchange_layer_feather(UndoRecord* r) {  // kind 19
  cruiser* l = r->second_object;
  if (!l) return;
  std::swap(l->attributes.feather, r->long_value);
  set_feather_choice(l->attributes.feather);
  // Groups, shapes and text take the new feather value but skip the pixel work, which needs the
  // layer to be a picture.
  if (l->kind != kind_group && l->kind != kind_shape && l->kind != kind_text)
    apply_layer_feather(static_cast<picture*>(l), l->attributes.feather, false);
}

// Kind 35: a channel's flags, opacity, colour and name, or a layer mask's enabled byte,
// opacity and colour. A channel whose inverted-view flag changes has its plane inverted back.
void exchange_mask_attributes(UndoRecord* r) {
  MaskChannel* x = r->channel;
  // A layer mask takes precedence over the record's channel when second_mask_owner has one. The
  // rest of the trade then runs on it through the same pointer.
  LayerMask* layer_mask = r->second_mask_owner ? r->second_mask_owner->layer_mask : nullptr;
  if (layer_mask) {
    std::swap(r->channel_flag, layer_mask->enabled);
    x = layer_mask;
  }
  if (!x) return;
  // The record's values are set aside first because its slots are overwritten with the live ones
  // before the target receives them.
  const uint8_t kept_flags = r->channel_flags;
  const uint16_t kept_opacity = static_cast<uint16_t>(r->channel_opacity);
  const uint32_t kept_colour = r->channel_colour;
  unsigned char kept_name[kChannelNameBytes];
  std::memcpy(kept_name, r->channel_name, kChannelNameBytes);
  r->channel_flags = x->flags;
  r->channel_opacity = static_cast<int16_t>(x->overlay_opacity);
  r->channel_colour = x->overlay_colour;
  std::memcpy(r->channel_name, x->name, kChannelNameBytes);
  // Flags, name and the plane's inversion belong to list channels only; a layer mask keeps its
  // own.
  if (!layer_mask) {
    if (x->flags != kept_flags) {
      x->flags = kept_flags;
      // The channel's own document, whose size need not be the front one's.
      canvas* c = r->owner;
      if (IPictureDatabase* db = x->mask_plane.database(); db && db->IsValid() && c)
        db->invert_mask_database(c->height, c->width);
    }
    std::memcpy(x->name, kept_name, kChannelNameBytes);
  }
  x->overlay_opacity = kept_opacity;
  x->overlay_colour = kept_colour;
  channels_changed();
}

void exchange_composite_methods(UndoRecord* r) {
  auto* l = static_cast<layer*>(r->second_object);
  if (!l) return;
  std::swap(l->composite_method, r->short_values[0]);
  // The layer has already taken the recorded value; the range test decides only whether the stored
  // choice and the control follow it.
  if (l->composite_method < kCompositeMethodCount && store_composite_method_choice(l->composite_method))
    set_controls(kFloaterCompositeMethodControl, l->composite_method);
  std::swap(l->depth_composite_method, r->short_values[1]);
  if (l->depth_composite_method <= kMostDepthMethod && store_depth_method_choice(l->depth_composite_method))
    set_controls(kFloaterCompositeDepthControl, l->depth_composite_method);
}

void exchange_resolution(UndoRecord* r) {
  canvas* c = r->owner;
  if (!c) return;
  const double old = c->resolution;
  c->resolution = static_cast<float>(r->double_value);
  r->double_value = old;
  redraw_bound_controls(kResolutionControls, false);
}

void channels_changed() {
  rebuild_channels_list();
}

void channels_and_layers_changed() {
  channels_changed();
  refresh_layer_controls(true);
}

// A channel that leaves the list notes whether its row was the selected one, so that bringing it
// back selects it again as the command that made it, or the one that deleted it, found it.
void mask_added(UndoRecord* r) {  // kind 33
  ListNode* node = r->channel_link;
  if (!node) return;
  // The cast relies on the link being at the very start of MaskChannel.
  auto* m = reinterpret_cast<MaskChannel*>(node);
  const canvas* c = r->owner;
  r->channel_flag = c && c->current_channel && c->current_channel->mask == m ? 1 : 0;
  // The node before it is noted while still linked, because it marks the place to return to. With
  // A, B, C in the list and B taken out, the record keeps A, and mask_deleted inserts B right
  // after A. That neighbour must be back in the list by then.
  r->channel_link = node->prev;
  list_unlink(*node);
  r->held_channel = m;
  channels_changed();
}

void mask_deleted(UndoRecord* r) {  // kind 34
  MaskChannel* m = r->held_channel;
  if (!m || !r->channel_link) return;
  list_prepend(*r->channel_link, m->link);
  // The link now points at the channel itself, which is what mask_added expects to find if the
  // step is applied the other way.
  r->channel_link = &m->link;
  r->held_channel = nullptr;
  channels_changed();
  canvas* c = r->owner;
  // The row is selected only in the front document, and only after the list has been rebuilt with
  // the channel in it.
  if (r->channel_flag && c && c == current_canvas)
    if (ChannelEntry* e = channel_entry_of_mask(c, m)) select_channel(c, e);
}

void layer_mask_taken(UndoRecord* r, bool fold) {  // kinds 36 and 39
  cruiser* l = r->first_object;
  if (!l) return;
  // The pointer is taken before folding, and folding comes before the layer's link is cleared,
  // since it works on the mask the layer still has.
  LayerMask* m = l->layer_mask;
  if (fold) fold_layer_mask_into_transparency(l);
  // A mask still held from an earlier application was replaced by the one made again; it would
  // otherwise be lost here.
  if (r->held_layer_mask && r->held_layer_mask != m) delete_layer_mask(r->held_layer_mask);
  r->held_layer_mask = m;
  l->layer_mask = nullptr;
  channels_and_layers_changed();
}

void layer_mask_given_back(UndoRecord* r) {  // kind 37
  cruiser* l = r->first_object;
  if (!l) return;
  l->layer_mask = r->held_layer_mask;
  // The mask belongs to the layer again; a pointer left here would let a later layer_mask_taken
  // delete it.
  r->held_layer_mask = nullptr;
  channels_and_layers_changed();
}

void layer_mask_made_again(UndoRecord* r) {  // kind 38
  cruiser* l = r->first_object;
  canvas* c = r->owner;
  if (!l || !c) return;
  // The mask is built afresh from the transparency, and the one held in the record stays there.
  // When layer_mask_taken next runs, it finds the two differ, deletes the old one and holds the
  // new.
  move_transparency_into_layer_mask(l, c->bounds);
  update_canvas_area(c, l->bounds);
  recount_visible_masks();
  channels_changed();
  set_document_changed(c->document_changed, true);
  update_menu_state();
  channels_and_layers_changed();
}

}  // namespace

// True means the kind is handled here, even if the helper returned early because the record had no
// layer or canvas.
bool apply_attribute_step(UndoRecord* r) {
  switch (r->kind) {
    case undo_layer_options:
      exchange_layer_options(r);
      return true;
    case undo_layer_masking:
      exchange_layer_masking(r);
      return true;
    case undo_layer_opacity:
      exchange_layer_opacity(r);
      return true;
    case undo_layer_feather:
      exchange_layer_feather(r);
      return true;
    case undo_mosaic_lay_tiles:
      undo_mosaic_lay_tiles_step(r);
      return true;
    case undo_mosaic_erase_tiles:
      undo_mosaic_erase_tiles_step(r);
      return true;
    case undo_mosaic_color_tiles:
      undo_mosaic_color_tiles_step(r);
      return true;
    case undo_mosaic_grout_color:
      undo_mosaic_grout_color_step(r);
      return true;
    case undo_shape_attributes:
      exchange_shape_attributes(r);
      return true;
    case undo_mask_attributes:
      exchange_mask_attributes(r);
      return true;
    case undo_composite_method:
      exchange_composite_methods(r);
      return true;
    case undo_resolution:
      exchange_resolution(r);
      return true;
    case undo_mask_added:
      mask_added(r);
      return true;
    case undo_mask_deleted:
      mask_deleted(r);
      return true;
    // Both kinds take the mask off the layer; the one made from transparency also folds it back
    // into the pixels first.
    case undo_layer_mask_added:
      layer_mask_taken(r, false);
      return true;
    case undo_layer_mask_from_trans:
      layer_mask_taken(r, true);
      return true;
    case undo_layer_mask_deleted:
      layer_mask_given_back(r);
      return true;
    case undo_layer_mask_from_trans_inverse:
      layer_mask_made_again(r);
      return true;
    default:
      return false;
  }
}

bool begin_apply_layer_mask_undo(canvas* c, layer* l, int16_t operation) {
  if (!c || !l) return false;
  if (!begin_undo_record(c, undo_apply_layer_mask, operation, false)) return false;
  UndoRecord* r = newest_undo_record(c);
  // These links are set after begin_undo_record, which clears first_object and held_layer_mask.
  // The new record is at the head of the list, so the newest one is the one just begun.
  r->first_object = l;
  r->held_layer_mask = l->layer_mask;
  IPictureDatabase* live = l->planes[plane_colour].database();
  // With no valid colour plane there are no pixels to keep, and the mask link alone makes a
  // complete record.
  if (!live || !live->IsValid()) return true;
  // The size is counted in whole tiles, so it can exceed the layer's own width and height, and
  // pixels in partly used edge tiles are copied too.
  const int32_t w = RIP::kTileSide * live->GetXTiles(), h = RIP::kTileSide * live->GetYTiles();
  // The engine calls below take 16-bit sizes and positions; a larger value would be cut off by the
  // casts.
  if (w > 32767 || h > 32767) return false;
  // Raised only while the engine creates the copy, and lowered before the result is tested, so a
  // failure does not leave it set.
  r->building = 1;
  IPictureDatabase* copy =
      IRIP::CreatePictureDatabase(static_cast<int16_t>(w), static_cast<int16_t>(h), live);
  r->building = 0;
  if (!copy || !r->pixel_copy.adopt(copy, l)) return false;
  r->pixel_copy.created = l->planes[plane_colour].created;
  std::vector<uint32_t> row;
  // Running out of memory for the row buffer is reported as false, like the other failures,
  // instead of escaping to the caller.
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // One buffer serves every row, so the extra memory is a single row of 32-bit pixels whatever the
  // height.
  for (int32_t y = 0; y < h; ++y) {
    live->pb_get(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
    copy->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
  }
  return true;
}
