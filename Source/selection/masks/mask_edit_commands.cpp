/*
 * Runs the mask commands on the current canvas and gives each a script form. A command checks that
 * it applies, begins an undo record, changes the mask or layer, records its opcode and words to
 * the sessions, then redraws and refreshes the menus; switching a layer mask on or off skips the
 * undo and the recording. Scripts come in through mask_command, which parses, prints, plays or
 * describes the words laid out in kMaskCommands. Its play step calls the same command functions,
 * most of which work on the selected channel or the current layer, so a recorded channel is
 * selected first.
 */
#include "selection/masks/mask_edit_commands.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_attributes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_rows.h"
#include "tbx_rect.h"
#include "tools/magic_wand_state.h"

namespace {

constexpr int16_t kKindLabel = 428;
constexpr int16_t kIndexLabel = 429;

ShortRect whole(const canvas* c) { return ShortRect{0, 0, c->height, c->width}; }

// Null both when there is no canvas and when the current item is not a layer, such as a group, so
// callers need one test.
layer* current_layer_of(canvas* c) { return c ? dynamic_cast<layer*>(c->current_layer) : nullptr; }

// Hands the canvas its own changed flag back, so this helper does not decide whether the document
// counts as changed.
void refresh(canvas* c) {
  rebuild_channels_list();
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

// The size in the header covers the words that follow: four words add 8 bytes to
// kRecordHeaderBytes. A command without parameters passes null and 0 and writes the header alone.
// The layout has to stay equal to what the parse step of mask_command puts, because print and play
// read both.
void record_words(int16_t opcode, const int16_t* words, int16_t count) {
  const ScriptRecordHeader header{opcode, 0, kRecordHeaderBytes + 2 * count};
  record_to_all_sessions(&header, 8, kScriptHeader);
  if (count > 0) record_to_all_sessions(words, 2 * count, kScriptWords);
}

// The session form of each command: its keyword and its 16-bit parameters with their limits.
struct WordParam {
  const char* keyword;
  int16_t minimum, maximum;
  int16_t label;
};
// count tells how many of the params are in use. The limit of four is also the size of the words
// array in mask_command, so a command with more parameters needs both enlarged.
struct MaskCommand {
  int16_t opcode;
  const char* keyword;
  int16_t count;
  WordParam params[4];
};
// The rows must stay in the order of kHandlers in register_mask_edit_commands, which walks both by
// one index. The order of the parameters within a row is the order of the words in a record, and
// play reads them by position.
constexpr MaskCommand kMaskCommands[] = {
    {kNewMaskOpcode, "new_mask", 2, {{"mask_type", 2, 3, kKindLabel}, {"index", 0, 32, kIndexLabel}}},
    {kDeleteMaskOpcode, "delete_mask", 2, {{"mask_type", 2, 3, kKindLabel}, {"index", 0, 32, kIndexLabel}}},
    {kCopyMaskOpcode,
     "copy_mask",
     4,
     {{"src_mask_type", 1, 3, kKindLabel},
      {"index", 0, 32, kIndexLabel},
      {"dest_mask_type", 1, 3, kKindLabel},
      {"index", 0, 32, kIndexLabel}}},
    {kCopyMaskToFloaterOpcode, "copy_mask_to_floater", 0, {}},
    {kNewLayerMaskOpcode, "new_layer_mask", 0, {}},
    {kDeleteLayerMaskOpcode, "delete_layer_mask", 0, {}},
    {kApplyLayerMaskOpcode, "apply_layer_mask", 0, {}},
    {kLayerMaskFromTransparencyOpcode, "new_layer_mask_from_trans", 0, {}},
};

// mask_command dereferences the result without a test, so an opcode it is instantiated for must
// have a row in the table.
const MaskCommand* command_of(int16_t opcode) {
  for (const MaskCommand& m : kMaskCommands)
    if (m.opcode == opcode) return &m;
  return nullptr;
}

// The selected entry found again by kind and index, selected when it is not.
ChannelEntry* select_recorded(int16_t kind, int16_t index) {
  // Null when the recorded channel no longer exists; the callers then change nothing. Selecting
  // matters because the delete and copy commands take their channel from current_channel.
  ChannelEntry* e = find_channel_entry(static_cast<uint32_t>(kind), index);
  if (e && current_canvas && current_canvas->current_channel != e) select_channel(current_canvas, e);
  return e;
}

// w holds the words in the table's order. The result is false without a canvas, for an opcode not
// handled here, or when a new mask does not land where the record says; other commands return true
// even if they found nothing to do.
bool play(int16_t opcode, const int16_t* w) {
  canvas* c = current_canvas;
  if (!c) return false;
  switch (opcode) {
    case kNewMaskOpcode: {
      new_mask_channel_command();
      const ChannelEntry* e = c->current_channel;
      // For a new mask the words are the expected outcome, not an input. If the record says kind
      // 2, index 3 and the new channel comes out at index 4, later steps that name index 3 would
      // hit another mask, so this step reports failure.
      return e && static_cast<int16_t>(e->kind) == w[0] && channel_entry_index(e) == w[1];
    }
    case kDeleteMaskOpcode:
      if (select_recorded(w[0], w[1])) delete_selected_channel();
      return true;
    case kCopyMaskOpcode: {
      if (!select_recorded(w[0], w[1])) return true;
      // A destination index of 0 stands for a new channel, as copy_mask_channel records it. In
      // that case the destination kind in w[2] is not looked at.
      if (w[3] == 0) {
        copy_mask_channel(true, nullptr);
      } else if (ChannelEntry* d = find_channel_entry(static_cast<uint32_t>(w[2]), w[3])) {
        copy_mask_channel(false, d);
      }
      return true;
    }
    case kCopyMaskToFloaterOpcode:
      copy_mask_to_layer_transparency();
      return true;
    case kNewLayerMaskOpcode:
      new_layer_mask_command();
      return true;
    case kDeleteLayerMaskOpcode:
      delete_layer_mask_command();
      return true;
    case kApplyLayerMaskOpcode:
      apply_layer_mask_command();
      return true;
    case kLayerMaskFromTransparencyOpcode:
      new_layer_mask_from_transparency(nullptr);
      return true;
    default:
      return false;
  }
}

// One handler is instantiated per opcode, and mode selects the step to run. Parse fills words and
// stores them, while print and play read them back, so these steps share one layout. argument is
// used by the parse step alone, as the text cursor.
template <int16_t Opcode>
bool mask_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  const MaskCommand& m = *command_of(Opcode);
  int16_t words[4] = {};
  switch (mode) {
    case kScriptRegister:
      // The keyword is registered first, and the opcode is tried only if that returned 0. Both
      // have to succeed for the step to count.
      return register_script_command_name(m.keyword, mask_command<Opcode>) == 0 &&
             register_script_opcode(Opcode, mask_command<Opcode>, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      for (int16_t i = 0; i < m.count; ++i)
        if (!script_parse_short_arg(cursor, m.params[i].keyword, &words[i], m.params[i].minimum, m.params[i].maximum))
          return false;
      // Tested before the session is written, so a line with extra text leaves no partial record
      // behind.
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{Opcode, 0, kRecordHeaderBytes + 2 * m.count};
      return session_put_bytes(session, &header, 8, kScriptHeader) &&
             (m.count == 0 || session_put_bytes(session, words, 2 * m.count, kScriptWords));
    }
    case kScriptPrint: {
      if (m.count > 0 && session_get_bytes(session, words, 2 * m.count, kScriptWords) != kSessionDelivered)
        return false;
      // Rebuilds the line that parse accepts: words 2, 1, 3, 0 print as "copy_mask src_mask_type 2
      // index 1 dest_mask_type 3 index 0".
      std::string line = m.keyword;
      for (int16_t i = 0; i < m.count; ++i) line += std::string(" ") + m.params[i].keyword + " " + std::to_string(words[i]);
      script_print_line(line + "\n");
      return true;
    }
    case kScriptPlay:
      if (m.count > 0 && session_get_bytes(session, words, 2 * m.count, kScriptWords) != kSessionDelivered)
        return false;
      return play(Opcode, words);
    case kScriptDescribe:
      for (int16_t i = 0; i < m.count; ++i) {
        // The position is taken before the word is read, so the description refers to the place
        // where this word starts. Reading the word then moves on to the next parameter.
        describe_script_short_param(m.params[i].label, session_tell(session), m.params[i].minimum, m.params[i].maximum);
        if (session_get_bytes(session, &words[i], 2, kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    default:
      return true;
  }
}

// Row buffers of the width for a copy between masks; alert 11 when they cannot be had.
bool ready_rows(std::vector<uint32_t>& row, int32_t width) {
  try {
    // At least one element is kept even for a width of 0 or less, which also stops a negative
    // width from turning into a huge size.
    row.resize(static_cast<size_t>(std::max(width, 1)));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return true;
}

}  // namespace

// The channel is added before the undo record begins, because the record has to point at the new
// mask's link. If no record can be begun, the channel is discarded again and the canvas is as
// before.
void new_mask_channel_command() {
  canvas* c = current_canvas;
  if (!c) return;
  ChannelEntry* entry = add_canvas_channel(c, nullptr);
  if (!entry) return;
  if (!begin_undo_record(c, undo_mask_added, kNewMaskOpcode, false)) {
    error_alert(kMaskNoUndoAlert);
    discard_canvas_channel(c, entry);
    return;
  }
  newest_undo_record(c)->channel_link = &entry->mask->link;
  const int32_t index = channel_entry_index(entry);
  // An index of 0 or less names no channel that play could compare with, so nothing is recorded
  // then.
  if (index > 0) {
    const int16_t words[2] = {static_cast<int16_t>(entry->kind), static_cast<int16_t>(index)};
    record_words(kNewMaskOpcode, words, 2);
  }
  c->invalidate_window();
  select_channel(c, entry);
  set_channel_visible(c, entry, true);
  refresh(c);
}

// Layer masks go through their own command. For the two channel kinds the mask is unlinked from
// its list but not freed: the undo record takes it over. Rows of other kinds are left alone.
void delete_channel_mask(ChannelEntry* entry) {
  canvas* c = current_canvas;
  if (!c || !entry) return;
  if (entry->kind == kChannelEntryLayerMask) {
    delete_layer_mask_command();
    refresh(c);
    return;
  }
  if (entry->kind != kChannelEntryCanvasMask && entry->kind != kChannelEntryLayerMaskChannel) return;
  MaskChannel* mask = entry->mask;
  if (!mask) return;
  if (!begin_undo_record(c, undo_mask_deleted, kDeleteMaskOpcode, false)) {
    error_alert(kMaskNoUndoAlert);
    return;
  }
  UndoRecord* r = newest_undo_record(c);
  // The neighbour has to be noted before list_unlink, since the mask's own links are cleared below
  // and its place in the list would be lost.
  r->channel_link = mask->link.prev;
  r->held_channel = mask;
  // Notes whether the deleted channel was the selected one, which can no longer be told once the
  // entry is removed.
  r->channel_flag = c->current_channel == entry ? 1 : 0;
  // Frees the canvas's mask reference when it is this mask, so that it does not go on naming a
  // channel that has left the list.
  if (canvas_mask_reference(c) == mask) free_canvas_mask_reference(c);
  // Index and ownership are read while the entry and the mask are still in place. canvas_owned is
  // used after remove_channel_entry, when entry must not be read any more.
  const int16_t words[2] = {static_cast<int16_t>(entry->kind), static_cast<int16_t>(channel_entry_index(entry))};
  const bool canvas_owned = entry->kind == kChannelEntryCanvasMask;
  list_unlink(mask->link);
  mask->link.next = mask->link.prev = nullptr;
  record_words(kDeleteMaskOpcode, words, 2);
  remove_channel_entry(c, entry);
  if (canvas_owned)
    c->invalidate_window();
  else
    update_canvas_area(c, c->selection_state.marquee);
  recount_visible_masks();
  refresh(c);
}

void delete_selected_channel() {
  if (current_canvas) delete_channel_mask(current_canvas->current_channel);
}

// Copies row by row from the selected channel's mask, after bringing both masks to a common area
// of the canvas. Source and destination may each use their own coordinates, so src and dst are two
// rectangles of equal size at different places. The display settings are copied along with the
// values.
void copy_mask_channel(bool into_new, ChannelEntry* destination) {
  canvas* c = current_canvas;
  ChannelEntry* source = c ? c->current_channel : nullptr;
  if (!source || source->kind == kChannelEntryCanvas || !source->mask || source == destination) return;
  if (!into_new && (!destination || !destination->mask)) return;
  std::vector<uint32_t> row;
  // Taken before anything changes, so running out of memory leaves no new channel and no undo
  // record. The canvas width is enough because the copied area is the canvas or a layer clipped to
  // it.
  if (!ready_rows(row, c->width)) return;
  // The recorded source is fixed here, before a new channel can be added to the list.
  const int16_t source_kind = static_cast<int16_t>(source->kind);
  const int16_t source_index = static_cast<int16_t>(channel_entry_index(source));
  if (into_new) {
    destination = add_canvas_channel(c, nullptr);
    if (!destination) return;
    if (!begin_undo_record(c, undo_mask_added, kCopyMaskOpcode, false)) {
      error_alert(kMaskNoUndoAlert);
      discard_canvas_channel(c, destination);
      return;
    }
    newest_undo_record(c)->channel_link = &destination->mask->link;
  } else {
    // An existing destination loses its old values, so its tiles are saved first, over the whole
    // canvas. A new channel needs just its link in the record.
    SelectionObject object{static_cast<int16_t>(destination->kind), destination->mask, destination->owner};
    if (begin_canvas_undo(c, true, kCopyMaskOpcode, &object)) {
      const int32_t unsaved = undo_tiles_not_saved;
      checkpoint_more_rect(c, whole(c), true);
      // The counter is compared with its value from before the checkpoint. If it moved, some tiles
      // were not saved and undo could not restore them, so the record is dropped and the
      // destination stays untouched.
      if (undo_tiles_not_saved != unsaved) {
        drop_newest_undo_record(c);
        return;
      }
    }
  }
  MaskChannel* from = source->mask;
  MaskChannel* to = destination->mask;
  // Canvas channels lie on the canvas; a layer's masks only over the layer, in their own places.
  ShortRect src = whole(c), dst = whole(c);
  if (source->kind != kChannelEntryCanvasMask) {
    ShortRect clipped;
    if (!source->owner || !tbx_intersect_rect(&source->owner->bounds, &c->bounds, &clipped)) {
      if (!into_new) drop_newest_undo_record(c);
      return;
    }
    // A layer's mask covers just the part of the canvas under the layer. The destination is filled
    // with 255 first, so that its old values do not remain around the copied area.
    IPictureDatabase* cleared = to->mask_plane.database();
    std::vector<uint8_t> blank(static_cast<size_t>(c->width), 255);
    for (int16_t y = 0; cleared && y < c->height; ++y) cleared->pb_put_mask_packed(y, 0, c->width, blank.data());
    src = dst = clipped;
    if (source->kind == kChannelEntryLayerMask) {
      // Takes canvas coordinates to the mask's own: a clipped area starting at canvas column 40
      // over a mask whose left edge is at 30 is read from mask column 10.
      const ShortRect mr = mask_bounds_in_canvas(*from);
      src = tbx_moved_rect(src, static_cast<int16_t>(-mr.left), static_cast<int16_t>(-mr.top));
    } else {
      // A layer's channel is addressed by the layer's pixels, so the layer's origin is subtracted
      // instead of a mask corner.
      src = tbx_moved_rect(src, static_cast<int16_t>(-source->owner->origin_h), static_cast<int16_t>(-source->owner->origin_v));
    }
  }
  if (destination->kind == kChannelEntryLayerMask) {
    // src was shifted for the source alone; the destination's layer mask has its own corner and
    // needs its own shift.
    const ShortRect mr = mask_bounds_in_canvas(*to);
    dst = tbx_moved_rect(dst, static_cast<int16_t>(-mr.left), static_cast<int16_t>(-mr.top));
  }
  IPictureDatabase* in = from->mask_plane.database();
  IPictureDatabase* out = to->mask_plane.database();
  const int16_t w = static_cast<int16_t>(src.right - src.left);
  for (int16_t i = 0; in && out && i < src.bottom - src.top; ++i) {
    in->pb_get_mask(static_cast<int16_t>(src.top + i), src.left, w, row.data(), 3, false);
    out->pb_put_mask(static_cast<int16_t>(dst.top + i), dst.left, w, row.data(), 3, false);
  }
  // The stored thumbnail shows the values from before the copy.
  forget_mask_thumbnail(to);
  to->flags = from->flags;
  to->shown = from->shown;
  to->overlay_opacity = from->overlay_opacity;
  to->overlay_colour = from->overlay_colour;
  // A new channel is written as index 0 instead of its real index, which is how play tells the two
  // forms of the copy apart.
  const int16_t words[4] = {source_kind, source_index, static_cast<int16_t>(destination->kind),
                            static_cast<int16_t>(into_new ? 0 : channel_entry_index(destination))};
  record_words(kCopyMaskOpcode, words, 4);
  end_undo_checkpoint();
  c->invalidate_window();
  refresh(c);
}

void new_layer_mask_command() {
  canvas* c = current_canvas;
  // A shape or a text keeps its own kind: its mask shows through the raster copy the window
  // draws it by, and the brush paints the mask through that copy.
  cruiser* l = current_layer_of(c);
  if (!l && c && c->current_layer && (c->current_layer->kind == kind_shape || c->current_layer->kind == kind_text))
    l = c->current_layer;
  if (!l || l->layer_mask) return;
  // The mask is filled with 255 and is made before the undo record, so a failed record has to free
  // it again.
  if (!create_layer_mask(l, l->bounds, c->bounds, 255)) return;
  if (!begin_undo_record(c, undo_layer_mask_added, kNewLayerMaskOpcode, false)) {
    error_alert(kMaskNoUndoAlert);
    free_layer_mask(l);
    return;
  }
  UndoRecord* r = newest_undo_record(c);
  r->first_object = l;
  // The record keeps the mask the layer had before the command: none here, the removed one in
  // delete_layer_mask_command.
  r->held_layer_mask = nullptr;
  record_words(kNewLayerMaskOpcode, nullptr, 0);
  update_canvas_area(c, l->bounds);
  recount_visible_masks();
  refresh(c);
}

void new_layer_mask_from_transparency(cruiser* item) {
  canvas* c = current_canvas;
  // An item that is given but is not a layer yields null and ends the command; it does not fall
  // back to the current layer.
  layer* l = item ? dynamic_cast<layer*>(item) : current_layer_of(c);
  if (!c || !l || l->kind != kind_image_layer) return;
  // Begun before the pixels are touched, because the move below changes both the layer's
  // transparency and its mask.
  if (!begin_undo_record(c, undo_layer_mask_from_trans, kLayerMaskFromTransparencyOpcode, false)) {
    error_alert(kMaskNoUndoAlert);
    return;
  }
  UndoRecord* r = newest_undo_record(c);
  r->first_object = l;
  r->held_layer_mask = nullptr;
  record_words(kLayerMaskFromTransparencyOpcode, nullptr, 0);
  move_transparency_into_layer_mask(l, c->bounds);
  update_canvas_area(c, l->bounds);
  recount_visible_masks();
  refresh(c);
}

// Leaves layer_mask set. The caller decides who owns the mask afterwards, as
// apply_layer_mask_command does by leaving it to the undo record.
bool apply_layer_mask_to_pixels(layer* l) {
  if (!l || !l->layer_mask) return false;
  fold_layer_mask_into_transparency(l);
  return true;
}

// Folds the mask into the pixels of the current layer, or of each masked layer in the group that a
// commit produced. Each target gets an undo record of its own, while the sessions get one record
// for the whole command.
void apply_layer_mask_command() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item || !item->layer_mask) return;
  // Masks apply to plain pixels: other layers become image layers first, when the user agrees.
  if (item->kind != kind_image_layer && !confirm_commit_layer(item)) return;
  // A filled and stroked shape, or a text with a shadow, became a group of layers that each
  // hold the mask.
  std::vector<layer*> targets;
  // The current layer is read from the canvas again, since committing may have put another object
  // in its place. item must not be used from here on.
  if (layer* l = current_layer_of(c)) targets.push_back(l);
  else if (c->current_layer && c->current_layer->kind == kind_group)
    for (cruiser* part : parts_drawn_by(static_cast<cruiser_group*>(c->current_layer)))
      if (auto* l = dynamic_cast<layer*>(part)) targets.push_back(l);
  // Parts without a mask would have nothing to fold and would only add empty undo steps.
  std::erase_if(targets, [](const layer* l) { return !l->layer_mask; });
  if (targets.empty()) return;
  for (layer* l : targets) {
    if (!begin_apply_layer_mask_undo(c, l, kApplyLayerMaskOpcode)) {
      error_alert(kMaskNoUndoAlert);
      // Targets handled before the failure stay applied, and the redraw and refresh after the loop
      // still run for them.
      break;
    }
    // Recorded with the first target, once its undo record exists. Playing that single record goes
    // through the targets again by itself.
    if (l == targets.front()) record_words(kApplyLayerMaskOpcode, nullptr, 0);
    // Must come before the pointer is cleared, because the fold needs the mask and returns false
    // without one.
    apply_layer_mask_to_pixels(l);
    l->layer_mask = nullptr;  // the undo record holds it now
    update_canvas_area(c, l->bounds);
  }
  recount_visible_masks();
  refresh(c);
}

void delete_layer_mask_command() {
  canvas* c = current_canvas;
  cruiser* l = c ? c->current_layer : nullptr;
  if (!l || !l->layer_mask) return;
  if (!begin_undo_record(c, undo_layer_mask_deleted, kDeleteLayerMaskOpcode, false)) {
    error_alert(kMaskNoUndoAlert);
    return;
  }
  UndoRecord* r = newest_undo_record(c);
  r->first_object = l;
  // The mask passes to the undo record before the layer lets go of it, so there is one holder and
  // nothing is freed here.
  r->held_layer_mask = l->layer_mask;
  l->layer_mask = nullptr;
  record_words(kDeleteLayerMaskOpcode, nullptr, 0);
  update_canvas_area(c, c->bounds);
  recount_visible_masks();
  refresh(c);
}

// Flips a flag and leaves the mask's values alone. It begins no undo record and writes nothing to
// the sessions.
void toggle_layer_mask_enabled() {
  canvas* c = current_canvas;
  cruiser* l = c ? c->current_layer : nullptr;
  if (!l || !l->layer_mask) return;
  l->layer_mask->enabled = l->layer_mask->enabled ? 0 : 1;
  update_canvas_area(c, l->bounds);
  recount_visible_masks();
  refresh(c);
}

// Replaces the top byte of each pixel in the current layer with the selected mask's value at the
// same place. It works on image and watercolour layers, with any of the three mask kinds as the
// source.
void copy_mask_to_layer_transparency() {
  canvas* c = current_canvas;
  const ChannelEntry* e = c ? c->current_channel : nullptr;
  layer* l = current_layer_of(c);
  if (!e || !e->mask || !l || (l->kind != kind_image_layer && l->kind != kind_watercolour_layer)) return;
  if (e->kind != kChannelEntryCanvasMask && e->kind != kChannelEntryLayerMaskChannel && e->kind != kChannelEntryLayerMask)
    return;
  // Moves the layer's bounds from canvas places to its own pixels: bounds starting at column 50
  // with an origin of 40 give pixel column 10.
  const ShortRect r = tbx_moved_rect(l->bounds, static_cast<int16_t>(-l->origin_h), static_cast<int16_t>(-l->origin_v));
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> values;
  // Both buffers are obtained before the checkpoint, so a failure leaves the layer and the undo
  // list as they were.
  try {
    pixels.resize(static_cast<size_t>(std::max<int16_t>(w, 1)));
    values.resize(static_cast<size_t>(std::max<int16_t>(w, 1)));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  checkpoint_layer_rect(c, &r, false, kCopyMaskToFloaterOpcode);
  IPictureDatabase* db = l->plane_database(plane_colour);
  IPictureDatabase* mask = e->mask->mask_plane.database();
  // Where the mask lies under the layer: canvas channels at canvas places, a layer mask at the
  // layer's canvas places too (read by its rectangle), a layer's channel at the layer's own pixels.
  const int16_t dh = e->kind == kChannelEntryLayerMaskChannel ? 0 : l->origin_h;
  const int16_t dv = e->kind == kChannelEntryLayerMaskChannel ? 0 : l->origin_v;
  for (int16_t y = r.top; db && mask && y < r.bottom; ++y) {
    db->pb_get(y, r.left, w, pixels.data());
    if (e->kind == kChannelEntryLayerMask)
      layer_mask_get_row(static_cast<const LayerMask*>(e->mask), y + dv, r.left + dh, w, values.data());
    else
      mask->pb_get_mask_packed(static_cast<int16_t>(y + dv), static_cast<int16_t>(r.left + dh), w, values.data(), false);
    // The value is stored as it is, without inverting it: pixel 0x00112233 with mask value 128
    // becomes 0x80112233.
    for (int16_t i = 0; i < w; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | (uint32_t{values[i]} << 24);
    db->pb_put(y, r.left, w, pixels.data());
  }
  end_undo_checkpoint();
  record_words(kCopyMaskToFloaterOpcode, nullptr, 0);
  update_canvas_area(c, l->bounds);
  // No channel was added or removed, so the channel list is not rebuilt as refresh would do.
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

// Can be called again: an opcode that already has its handler is skipped. A failure does not stop
// the loop, so the remaining commands are still registered and the result is false.
bool register_mask_edit_commands() {
  static constexpr ScriptCommandHandler kHandlers[] = {
      mask_command<kNewMaskOpcode>,          mask_command<kDeleteMaskOpcode>,
      mask_command<kCopyMaskOpcode>,         mask_command<kCopyMaskToFloaterOpcode>,
      mask_command<kNewLayerMaskOpcode>,     mask_command<kDeleteLayerMaskOpcode>,
      mask_command<kApplyLayerMaskOpcode>,   mask_command<kLayerMaskFromTransparencyOpcode>,
  };
  bool ok = true;
  for (size_t i = 0; i < std::size(kHandlers); ++i) {
    if (script_opcode_handler(kMaskCommands[i].opcode) == kHandlers[i]) continue;
    if (!kHandlers[i](kScriptRegister, nullptr, nullptr, nullptr)) ok = false;
  }
  return ok;
}
