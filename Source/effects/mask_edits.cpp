/*
 * Inverts or clears the mask behind the canvas's current channel row, the entry's kind deciding
 * which pixels change: a mask channel's own plane, or the top byte of a layer's or the canvas's
 * colour pixels. Both commands save the affected pixels to an undo step, change them, then check
 * for an abort and for lost tiles before they redraw and record their opcode. The undo step
 * therefore has to be opened before the first pixel changes, since stopping halfway relies on it.
 * The script handlers at the end play back by calling the same two commands.
 */
#include "effects/mask_edits.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/draw_mode.h"
#include "selection/masks/edited_mask.h"
#include "selection/masks/mask_clearing.h"
#include "selection/operation_rect.h"
#include "selection/select_none.h"
#include "selection/selection_clearing.h"
#include "selection/selection_commands.h"
#include "selection/selection_outline.h"

namespace {

constexpr int16_t kMessageList = 1;

bool is_mask_entry(const ChannelEntry* e) {
  return e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel ||
         e->kind == kChannelEntryLayerMask;
}

bool empty(const ShortRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Flags the newest undo record, so it has to follow the checkpoint call; before it, the newest
// record would be that of an earlier operation. Without a record nothing happens.
void mark_selection_state(canvas* c) {
  if (UndoRecord* r = newest_undo_record(c)) r->selection = 1;
}

// An image layer held in a transformation frame must become plain pixels first.
bool layer_needs_commit(const cruiser* l) {
  // The cast gives null for anything that is not a layer, and the answer is then false.
  const auto* image = dynamic_cast<const layer*>(l);
  return image && image->framed && image->transform_state > 0;
}

// The progress of one inversion: false once the user asked to stop.
class InversionProgress {
 public:
  // An abort request left from before is cleared first, or it could stop the new inversion at its
  // first row. The destructor closes the progress on each way out of the row loops.
  InversionProgress() {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, kInvertingProgressTitle);
    clear_user_abort();
    begin_progress(title);
  }
  ~InversionProgress() { end_progress(); }
  // A copy would run the destructor a second time and end a progress that was begun once.
  InversionProgress(const InversionProgress&) = delete;
  InversionProgress& operator=(const InversionProgress&) = delete;
  bool step(int32_t done, int32_t total) {
    // The product is taken in 64 bits because 65536 times 32768 rows no longer fits in 32. Row 50
    // of 200 gives 16384, a quarter of the scale; the cap at 0xFFFF keeps a full share from
    // wrapping to 0.
    const int64_t share = total > 0 ? int64_t{done} * 65536 / total : 0;
    return !set_progress(static_cast<uint16_t>(std::min<int64_t>(share, 0xFFFF)), true);
  }
};

// The rows of a mask channel inverted over area (canvas coordinates), blended back by the
// selection when the area is not a plain rectangle.
bool invert_mask_rows(canvas* c, const EditedMask& m, const ShortRect& area, bool plain, std::vector<uint32_t>& work,
                      std::vector<uint32_t>& copy) {
  IPictureDatabase* db = m.object.channel->mask_plane.database();
  IPictureDatabase* pixels = c->plane_database(plane_colour);
  const auto n = static_cast<int16_t>(area.right - area.left);
  InversionProgress progress;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    // The loop runs in canvas coordinates, while the mask's plane counts from its own corner: with
    // offset_v 100, canvas row 120 is mask row 20.
    const auto row = static_cast<int16_t>(y - m.offset_v), column = static_cast<int16_t>(area.left - m.offset_h);
    if (!plain) pixels->pb_get(y, area.left, n, work.data());
    db->pb_get_mask(row, column, n, work.data(), 0, false);
    // The values before inversion are kept for the merge, which needs both versions of the row. A
    // plain area is written without blending and skips the copy.
    if (!plain) copy = work;
    // The mask value sits in the low byte, so 200 becomes 55 and the upper three bytes stay as
    // they were.
    for (uint32_t& v : work) v ^= 0xFF;
    if (!plain) merge_row_by_mask(c, y, area.left, n, work.data(), copy.data(), false);
    db->pb_put_mask(row, column, n, work.data(), 0, false);
    // A stop leaves the rows so far inverted in the plane; invert_channel takes them back through
    // its undo step.
    if (!progress.step(y - area.top, area.bottom - area.top)) return false;
  }
  return true;
}

// The top bytes of the target's colour pixels inverted over area (target coordinates).
bool invert_top_bytes(picture* target, const ShortRect& area, bool plain, std::vector<uint32_t>& work,
                      std::vector<uint32_t>& copy) {
  IPictureDatabase* db = target->plane_database(plane_colour);
  const auto n = static_cast<int16_t>(area.right - area.left);
  InversionProgress progress;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    db->pb_get(y, area.left, n, work.data());
    if (!plain) copy = work;
    // Only the top byte flips and the colour is kept: 0x40112233 becomes 0xBF112233.
    for (uint32_t& v : work) v ^= 0xFF000000u;
    if (!plain) merge_row_by_mask(target, y, area.left, n, work.data(), copy.data(), true);
    db->pb_put(y, area.left, n, work.data());
    if (!progress.step(y - area.top, area.bottom - area.top)) return false;
  }
  return true;
}

}  // namespace

void invert_current_channel() {
  canvas* c = current_canvas;
  if (!c) return;
  uint8_t plain = 0, on_layer = 0;
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  if (c->current_channel) invert_channel(c->current_channel);
}

// Works on one of three stores: the entry's mask plane, the current layer's top bytes or the
// canvas's top bytes. The area is in canvas coordinates for the first and the last, and in the
// layer's own coordinates for the second.
void invert_channel(ChannelEntry* entry) {
  canvas* c = current_canvas;
  if (!c) return;
  uint8_t plain = 0, on_layer = 0;
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  if (!entry) return;
  const bool mask_entry = is_mask_entry(entry);
  EditedMask m;
  if (mask_entry && !edited_mask_of(entry, &m)) return;
  auto* current = dynamic_cast<picture*>(c->current_layer);
  // A layer mask entry can count as a layer target too. Its rows still go through
  // invert_mask_rows, because mask_entry is tested first; the flag then adds the selection mark
  // and the layer refresh at the end.
  const bool layer_target = on_layer && current && (entry->kind == kChannelEntryLayerMask || entry->kind == 1);
  picture* target = layer_target ? current : c;
  ShortRect area{};
  if (entry->kind == kChannelEntryLayerMask) {
    area = mask_bounds_in_canvas(*entry->mask);
  } else if (layer_target) {
    area = current->op_rect_local;
  } else {
    area = c->operation_rect;
  }
  // A mask's rows are worked in canvas coordinates, clipped to the mask.
  if (mask_entry) area = edited_mask_area(c, m, area);
  if (empty(area)) return;
  std::vector<uint32_t> work, copy;
  try {
    // The buffers are allocated before the checkpoint, so running out of memory leaves neither a
    // changed pixel nor an undo step.
    work.resize(static_cast<size_t>(area.right - area.left));
    copy.resize(work.size());
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // Created ahead of the checkpoint so that tiles lost while saving or while inverting are both
  // noticed by the question after the rows.
  const TileLossWatch watch;
  if (mask_entry) {
    checkpoint_edited_mask(c, m, area, kInvertTheMaskOpcode);
  } else if (layer_target) {
    checkpoint_layer_rect(c, &area, false, kInvertTheMaskOpcode);
  } else {
    checkpoint_canvas_rect(c, area, true, kInvertTheMaskOpcode);
  }
  if (layer_target) mark_selection_state(c);
  const bool done = mask_entry ? invert_mask_rows(c, m, area, plain != 0, work, copy)
                               : invert_top_bytes(target, area, plain != 0, work, copy);
  // The request is tested besides the result because an abort can also arrive without a progress
  // step reporting it. The flag is reset after the undo so that the next command does not stop on
  // it.
  if (!done || user_abort_requested) {
    undo_last_operation(true);
    user_abort_requested = 0;
    return;
  }
  // Rows the tile engine could not hold would leave the mask inverted in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  if (layer_target) {
    // Inversion can fill bytes that lay empty outside the old bounds, so the bounds grow to the
    // whole layer, counted from its own corner.
    current->mask_bounds = ShortRect{0, 0, current->height, current->width};
    set_document_changed(c->document_changed, true);
    make_layer_current(c, current);
    // For a mask the area is already in canvas coordinates. For the layer's own bytes it is local
    // to the layer, so the layer's bounds on the canvas are redrawn instead.
    update_canvas_area(c, mask_entry ? area : current->bounds);
  } else {
    update_canvas_area(c, area);
  }
  record_opcode(kInvertTheMaskOpcode);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

void clear_current_channel() {
  canvas* c = current_canvas;
  if (!c || !c->current_channel) return;
  ChannelEntry* entry = c->current_channel;
  // The flag is read again after the switch, where a stale request would undo a clearing nobody
  // stopped.
  user_abort_requested = 0;
  const ShortRect whole{0, 0, c->height, c->width};
  ShortRect redraw = whole;
  picture* layer_target = nullptr;
  EditedMask m;
  const TileLossWatch watch;
  switch (entry->kind) {
    case 1: {
      auto* l = dynamic_cast<picture*>(c->current_layer);
      // Returns before the checkpoint, so a layer that is not plain pixels is left untouched and
      // no undo step appears.
      if (!l || l->kind != kind_image_layer || layer_needs_commit(l)) return;
      const ShortRect area{0, 0, l->height, l->width};
      checkpoint_layer_rect(c, &area, false, kClearTheMaskOpcode);
      mark_selection_state(c);
      clear_layer_mask_bytes(c, nullptr);
      layer_target = l;
      break;
    }
    case kChannelEntryLayerMask: {
      auto* l = dynamic_cast<picture*>(c->current_layer);
      if (!l || !edited_mask_of(entry, &m)) return;
      const ShortRect mask_area = edited_mask_area(c, m, mask_bounds_in_canvas(*entry->mask));
      checkpoint_edited_mask(c, m, mask_area, kClearTheMaskOpcode);
      // With no undo record to go back to, the mask is not cleared at all.
      if (!newest_undo_record(c)) return;
      mark_selection_state(c);
      clear_channel_rect(entry, ShortRect{0, 0, l->height, l->width});
      // The layer mask lies over the layer, wherever the layer is.
      redraw = l->bounds;
      break;
    }
    case kChannelEntryCanvasMask:
    case kChannelEntryLayerMaskChannel:
      if (!edited_mask_of(entry, &m)) return;
      checkpoint_edited_mask(c, m, edited_mask_area(c, m, whole), kClearTheMaskOpcode);
      clear_channel_rect(entry, whole);
      // A channel owned by a layer needs redrawing over that layer's bounds; without an owner the
      // whole canvas set above stands.
      if (entry->kind == kChannelEntryLayerMaskChannel && entry->owner) redraw = entry->owner->bounds;
      break;
    default:
      begin_mask_undo(c, nullptr, kClearTheMaskOpcode);
      // An abort while the undo step is prepared returns before the selection is touched, so
      // nothing has to be undone here.
      if (user_abort_requested) {
        user_abort_requested = 0;
        return;
      }
      clear_canvas_selection(c);
      rebuild_marquee_outline(&c->mask_bounds);
      c->selection_state.mask_selection = 0;
      c->selection_active = 0;
      break;
  }
  // By now the pixels are cleared and the step exists, so an abort from any of the cases is
  // answered by undoing it.
  if (user_abort_requested) {
    undo_last_operation(true);
    user_abort_requested = 0;
    return;
  }
  if (watch.take_back_if_lost()) return;
  if (is_mask_entry(entry)) {
    update_canvas_area(c, redraw);
  } else if (layer_target) {
    rebuild_channels_list();
    refresh_layer_controls(false);
    make_layer_current(c, layer_target);
  } else {
    sync_draw_mode_with_selection(0);
    select_none(c);
    update_canvas_area(c, whole);
  }
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  record_opcode(kClearTheMaskOpcode);
  apply_selection_draw_mode(0);
  update_menu_state();
}

namespace {

// The two commands have no parameters; whatever follows the keyword is not looked at.
bool header_only_script(int16_t mode, ScriptSession* session, int16_t opcode, const char* line, void (*run)()) {
  // Parsing stores the bare opcode, printing writes the fixed line and playing runs the command.
  // Playing reports true even when the command found nothing to do, and other modes succeed
  // without reading anything.
  switch (mode) {
    case kScriptParse:
      session_put_opcode(session, opcode);
      return true;
    case kScriptPrint:
      script_print_line(line);
      return true;
    case kScriptPlay:
      run();
      return true;
    default:
      return true;
  }
}

}  // namespace

bool invert_the_mask_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void*) {
  return header_only_script(mode, session, kInvertTheMaskOpcode, "invert_the_mask\n", invert_current_channel);
}

bool clear_the_mask_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void*) {
  return header_only_script(mode, session, kClearTheMaskOpcode, "clear_the_mask\n", clear_current_channel);
}
