/*
 * Carries out the flip commands on the current canvas: picks the target, asks before layers that
 * hold more than pixels are committed, opens the undo step, calls the area and layer flips, then
 * refreshes the display and records the opcode. flip_target serves the edited mask, the selected
 * layers or an area of the canvas; flip_canvas serves the whole canvas and then its layers, and a
 * half turn runs it twice. Two things can stop a flip midway: a cancel, reported in flip_cancelled
 * and already undone, and lost rows, which a TileLossWatch takes back. Both are checked before
 * anything is recorded.
 */
#include "effects/flips/flip_commands.h"

#include <vector>

#include "commands/menu_state.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_search.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_pictures.h"
#include "document/undo/undo_record.h"
#include "effects/flips/area_flips.h"
#include "effects/flips/layer_flips.h"
#include "palettes/ThumbnailCache.h"
#include "scripts/keyword_commands.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/floating/lift_selection.h"
#include "selection/masks/edited_mask.h"
#include "selection/operation_rect.h"
#include "tbx_rect.h"

namespace {

// These three kinds of current channel send flip_target to the mask values; with any other it
// works on layers or pixels.
bool mask_mode(const canvas* c) {
  const int32_t kind = channel_entry_kind(c->current_channel);
  return kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel || kind == kChannelEntryLayerMask;
}

// A null changed redraws the whole canvas. Called only once a flip has succeeded, since it marks
// the document changed and records the opcode.
void finish(canvas* c, const ShortRect* changed, int16_t opcode) {
  if (changed)
    update_canvas_area(c, *changed);
  else
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  set_document_changed(c->document_changed, true);
  update_menu_state();
  record_opcode(opcode);
}

void flip_target(bool horizontal) {
  canvas* c = current_canvas;
  if (!c) return;
  const int16_t opcode = horizontal ? kFlipHorizontalOpcode : kFlipVerticalOpcode;
  const ShortRect whole{0, 0, c->height, c->width};
  const bool masks = mask_mode(c);
  // Shapes are not counted here, as the layer flips can turn them as shapes. A mask flip skips the
  // question because it leaves the layer's content alone. Declining ends the command before
  // anything is touched.
  if (!masks && c->current_layer && must_commit_before_flip(c->current_layer, false) &&
      !confirm_commit_layer(c->current_layer))
    return;
  uint8_t rectangular = 0, has_layer = 0;
  // Besides the two flags this sets c->operation_rect, which the mask and canvas paths read
  // further down.
  if (!compute_operation_rect(c, &rectangular, &has_layer, nullptr, nullptr, false)) return;
  // Rows the tile engine could not serve would leave the target half mirrored: the flip, with the
  // selection it lifted, is taken back whole.
  const TileLossWatch watch(c);
  const auto flip_one = horizontal ? flip_layer_horizontal : flip_layer_vertical;
  if (!masks) {
    if (!has_layer && !rectangular) {
      // A selection of any shape on the document is lifted into a layer, which is then the target.
      const uint8_t suspended = suspend_recording();
      cruiser* floated = make_floating_selection(c, c, false, false, true, false);
      // Recording was suspended so that the lift adds no entry of its own to the script. The
      // former state is put back before the result is tested, so a failed lift does not leave
      // recording off.
      set_recording_suspended(suspended);
      if (!floated) return;
      has_layer = 1;
    }
    if (has_layer) {
      flip_cancelled = 0;
      UndoGroupScope one_step(c, opcode);
      cruiser* current = begin_layer_list_undo(opcode, c);
      begin_shape_flip(horizontal);
      // An in-place flip keeps every layer's bounds (shapes turn inside their common bounds), so
      // the area to show again is known before the layers are replaced.
      ShortRect shown_again{};
      // Grows the area by one layer's bounds. Empty bounds are ignored, and the first bounds that
      // are not empty replace the empty start. Columns 10 to 20 and 30 to 40 give 10 to 40.
      auto note_area = [&](const cruiser* item) {
        if (tbx_rect_is_empty(&shown_again))
          shown_again = item->bounds;
        else if (!tbx_rect_is_empty(&item->bounds))
          tbx_union_rect(&shown_again, &item->bounds, &shown_again);
      };
      // A current shape that is not itself selected is flipped with a single call. The area to
      // redraw still takes in the selected layers as well.
      if (current && current->kind == kind_shape && !current->selected) {
        note_area(current);
        for_each_selected_layer(note_area);
        flip_one(current, false);
      } else {
        // The layers are gathered first because a flip may replace a layer, which would disturb a
        // walk over the live selection.
        std::vector<cruiser*> selected;
        for_each_selected_layer([&](cruiser* item) { selected.push_back(item); });
        for (cruiser* item : selected) note_area(item);
        for (cruiser* item : selected) {
          flip_one(item, false);
          // The cancel has already undone the operation; flipping the remaining layers would
          // change the restored document.
          if (flip_cancelled) break;
        }
      }
      if (flip_cancelled) {
        // Cleared so that the next command does not mistake this cancel for its own. Returning
        // here skips finish, so no opcode is recorded.
        flip_cancelled = 0;
        return;
      }
      // Asked before finish, so that a flip that was taken back is neither recorded nor marked as
      // a change.
      if (watch.take_back_if_lost()) return;
      finish(c, &shown_again, opcode);
      return;
    }
  }
  flip_cancelled = 0;
  const ShortRect area = c->operation_rect;
  if (masks) {
    EditedMask m;
    if (!edited_mask(c, &m)) return;
    // The checkpoint covers the mask's area over the whole canvas, though only the operation
    // rectangle is mirrored; the pixel path below keeps just that rectangle.
    checkpoint_edited_mask(c, m, edited_mask_area(c, m, whole), opcode);
    if (horizontal)
      flip_mask_area_horizontal(c, area);
    else
      flip_mask_area_vertical(c, area);
  } else {
    checkpoint_canvas_pixels(c, area, opcode);
    if (horizontal)
      flip_area_horizontal(c, area);
    else
      flip_area_vertical(c, area);
  }
  if (flip_cancelled) {
    flip_cancelled = 0;
    return;
  }
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  // A mask flip passes null and so redraws the whole canvas.
  finish(c, masks ? nullptr : &area, opcode);
}

// False when nothing was flipped: declined, cancelled, or taken back for rows the tile engine
// could not serve. The second half of a half turn passes canvas_kept: the first half's record
// already holds the whole canvas as it was before the turn, which is all its undo needs.
bool flip_canvas(bool horizontal, bool part_of_rotation, bool canvas_kept = false) {
  canvas* c = current_canvas;
  if (!c) return false;
  const TileLossWatch watch(c);
  cruiser* to_commit = nullptr;
  // The walk keeps the last layer that needs committing, only to have one to ask about: a single
  // question stands for them all. Shapes count here, unlike in flip_target.
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    if (must_commit_before_flip(cruiser::from_link(n), true)) to_commit = cruiser::from_link(n);
  if (to_commit) {
    if (!confirm_commit_layer(to_commit)) return false;
    // A copy of the top-level list, so that a commit that changes the list cannot upset the loop
    // that does the committing.
    std::vector<cruiser*> top;
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) top.push_back(cruiser::from_link(n));
    for (cruiser* item : top)
      if (must_commit_before_flip(item, true)) commit_layer(item);
  }
  // Rotate 180 is both flips in one undo step named after the rotation.
  const int16_t operation = part_of_rotation ? kRotate180Operation
                                             : (horizontal ? kFlipHorizontalOpcode : kFlipVerticalOpcode);
  // Joins the canvas record and the later layer-list record into one undo step. In a half turn
  // this scope lies inside the one opened by flip_canvas_both_ways.
  UndoGroupScope one_step(c, operation);
  flip_cancelled = 0;
  const ShortRect whole{0, 0, c->height, c->width};
  // The whole canvas is kept, not only its pixels: the flip also mirrors its mask channels, its
  // vector selection and its grids, and undo must give those back too.
  if (!canvas_kept && begin_undo_record(c, undo_canvas_flip, operation, false)) begin_layer_snapshot_undo(c);
  if (horizontal)
    flip_area_horizontal(c, whole);
  else
    flip_area_vertical(c, whole);
  end_undo_checkpoint();
  if (flip_cancelled) {
    flip_cancelled = 0;
    return false;
  }
  std::vector<cruiser*> layers;
  // Groups are left out because the deep walk visits the layers inside them in their own right;
  // each is then flipped once.
  for_each_layer_deep(c, [&](cruiser* item) {
    if (item->kind != kind_group) layers.push_back(item);
  });
  if (!layers.empty()) {
    begin_layer_list_undo(operation, c);
    for (cruiser* item : layers) {
      if (horizontal)
        flip_layer_horizontal(item, true);
      else
        flip_layer_vertical(item, true);
      if (flip_cancelled) {
        flip_cancelled = 0;
        return false;
      }
    }
  }
  // Comes before the overlays, thumbnails and channel list are touched, so a flip that is taken
  // back has not changed them.
  if (watch.take_back_if_lost()) return false;
  c->flip_overlays(horizontal ? overlay_flip_horizontal : overlay_flip_vertical);
  if (c->thumbnails) c->thumbnails->ForgetAllLayers();
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, whole);
  update_menu_state();
  // The script gets 337 or 338, while the undo step above was named with 46 or 45. Half of a half
  // turn records nothing, as the rotation records itself.
  if (!part_of_rotation) record_opcode(horizontal ? kFlipCanvasHorizontalOpcode : kFlipCanvasVerticalOpcode);
  rebuild_channels_list();
  c->clone_source_stale = 1;
  return true;
}

// Only play mode runs the command; other modes are answered by run_keyword_command_mode from the
// command's description.
bool keyword_script(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command,
                    void (*run)()) {
  if (mode != kScriptPlay) return run_keyword_command_mode(mode, session, argument, command);
  run();
  return true;
}

}  // namespace

// Text, dynamic, watercolour and liquid ink layers always need it, an image layer only while its
// transform state is transform_reference. A null item or any other kind gives false.
bool must_commit_before_flip(const cruiser* item, bool with_shapes) {
  if (!item) return false;
  switch (item->kind) {
    case kind_dynamic_layer:
    case kind_text:
    case kind_watercolour_layer:
    case kind_liquid_ink_layer:
      return true;
    case kind_shape:
      return with_shapes;
    case kind_image_layer: {
      const auto* l = dynamic_cast<const layer*>(item);
      return l && l->transform_state == transform_reference;
    }
    default:
      return false;
  }
}

void flip_horizontal() { flip_target(true); }

void flip_vertical() { flip_target(false); }

// The result of flip_canvas is dropped, so a caller cannot tell here whether the flip took place.
void flip_canvas_horizontal(int16_t part_of_rotation) { flip_canvas(true, part_of_rotation != 0); }

void flip_canvas_vertical(int16_t part_of_rotation) { flip_canvas(false, part_of_rotation != 0); }

bool flip_canvas_both_ways() {
  canvas* c = current_canvas;
  if (!c) return false;
  // Made before the first flip, so that taking back covers both halves.
  const TileLossWatch watch(c);
  UndoGroupScope one_step(c, kRotate180Operation);
  // A first half that fails has left nothing of its flip behind, so there is nothing to take back.
  // On a canvas 100 wide and 80 high, a pixel at column 10, row 5 goes to column 89 in this half
  // and to row 74 in the next.
  if (!flip_canvas(true, true)) return false;
  if (flip_canvas(false, true, true)) return true;
  // The second half did not happen: neither does the first.
  watch.take_back();
  return false;
}

// The description names this very function as the command's handler, beside the keyword and
// opcode.
bool flip_horizontal_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return keyword_script(mode, session, argument,
                        KeywordCommand{"flip_horizontal", kFlipHorizontalOpcode, kOpcodeNeedsDocument,
                                       flip_horizontal_script, true},
                        flip_horizontal);
}

bool flip_vertical_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return keyword_script(mode, session, argument,
                        KeywordCommand{"flip_vertical", kFlipVerticalOpcode, kOpcodeNeedsDocument,
                                       flip_vertical_script, true},
                        flip_vertical);
}

// Played with 0, meaning not part of a rotation, so the flip names its own undo step and records
// its own opcode.
bool flip_canvas_horizontal_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return keyword_script(mode, session, argument,
                        KeywordCommand{"flip_canvas_horizontal", kFlipCanvasHorizontalOpcode, kOpcodeNeedsDocument,
                                       flip_canvas_horizontal_script, true},
                        [] { flip_canvas_horizontal(0); });
}

bool flip_canvas_vertical_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return keyword_script(mode, session, argument,
                        KeywordCommand{"flip_canvas_vertical", kFlipCanvasVerticalOpcode, kOpcodeNeedsDocument,
                                       flip_canvas_vertical_script, true},
                        [] { flip_canvas_vertical(0); });
}
