/*
 * Decides what a colour command works on and runs its change over that area row by row. The
 * expected order is choose_colour_target, checkpoint_colour_target, change_target_rows,
 * show_colour_change, with one ColourTarget carried through. The checkpoint has to come before the
 * rows, because a stopped pass calls undo_last_operation and so relies on the command's own undo
 * step being the newest. prepare_operation_area can also be used alone, by commands that need no
 * ColourTarget.
 */
#include "color/adjust/colour_target.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commit.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/operation_rect.h"

namespace {

constexpr int16_t kMessageList = 1;

bool empty(const ShortRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Dynamic, text and shape layers, and image layers still held in a transformation frame, must
// become plain pixels before their pixels can change.
bool needs_commit(const cruiser* l) {
  if (l->kind != kind_image_layer) return true;
  const auto* image = dynamic_cast<const layer*>(l);
  return image && image->framed && image->transform_state > 0;
}

// No selected channel counts as plain colour, and so does a kind not named here.
ColourTargetMode mode_of(const ChannelEntry* e) {
  if (!e) return ColourTargetMode::colour;
  if (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel || e->kind == kChannelEntryLayerMask)
    return ColourTargetMode::channel;
  return e->kind == kChannelEntryLayer ? ColourTargetMode::mask_byte : ColourTargetMode::colour;
}

// Ties the progress display to a scope, so the destructor ends it after a normal finish and after
// a stop alike. With title item 0 nothing is shown and step lets the work go on.
class RowProgress {
 public:
  explicit RowProgress(int16_t title_item) : on_(title_item != 0) {
    if (!on_) return;
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, title_item);
    begin_progress(title);
  }
  ~RowProgress() {
    if (on_) end_progress();
  }
  RowProgress(const RowProgress&) = delete;
  RowProgress& operator=(const RowProgress&) = delete;
  // False once the user asked to stop.
  bool step(int32_t done, int32_t total) {
    if (!on_) return true;
    // The share is a 16-bit fraction: 50 of 200 rows give 16384. The last row gives 65536, held to
    // 0xFFFF because the cast would turn it into 0.
    const int64_t share = total > 0 ? int64_t{done} * 65536 / total : 0;
    return !set_progress(static_cast<uint16_t>(std::min<int64_t>(share, 0xFFFF)), true);
  }

 private:
  bool on_;
};

}  // namespace

bool prepare_operation_area(canvas* c, LayerConversion conversion, bool* plain, bool* on_layer) {
  uint8_t rectangular = 0, layer_target = 0;
  if (!compute_operation_rect(c, &rectangular, &layer_target, nullptr, nullptr, false)) return false;
  if (layer_target && c->current_layer) {
    cruiser* l = c->current_layer;
    if (l->kind == kind_group) return false;
    if (needs_commit(l)) {
      const bool converted = conversion == LayerConversion::ask ? confirm_commit_layer(l) : commit_layer(l);
      // The conversion may replace the layer, so current_layer is read afresh instead of using l,
      // and the rectangle is then computed again for the layer as it now is.
      if (!converted || !c->current_layer || c->current_layer->kind != kind_image_layer) return false;
      compute_operation_rect(c, &rectangular, &layer_target, nullptr, nullptr, false);
    }
  }
  *plain = rectangular != 0;
  *on_layer = layer_target != 0 && c->current_layer;
  return true;
}

bool choose_colour_target(canvas* c, LayerConversion conversion, ColourTarget* out) {
  if (!c || !out) return false;
  ColourTarget t;
  t.owner = c;
  t.mode = mode_of(c->current_channel);
  bool plain = false, on_layer = false;
  if (!prepare_operation_area(c, conversion, &plain, &on_layer)) return false;
  t.merge = !plain;
  if (t.mode == ColourTargetMode::channel) {
    // A mask channel takes precedence over the layer: its area lies in canvas coordinates even
    // when on_layer is true.
    if (!edited_mask_of(c->current_channel, &t.mask)) return false;
    t.target = c;
    t.area = edited_mask_area(c, t.mask, c->operation_rect);
  } else if (on_layer) {
    auto* p = dynamic_cast<picture*>(c->current_layer);
    if (!p) return false;
    t.target = p;
    t.area = p->op_rect_local;
  } else {
    t.target = c;
    t.area = c->operation_rect;
  }
  // The result is stored only after this last test, so a refusal leaves the caller's target as it
  // was.
  if (empty(t.area)) return false;
  *out = t;
  return true;
}

void checkpoint_colour_target(ColourTarget& t, int16_t undo_kind) {
  canvas* c = t.owner;
  const bool mask_byte = t.mode == ColourTargetMode::mask_byte;
  if (t.mode == ColourTargetMode::channel) {
    checkpoint_edited_mask(c, t.mask, t.area, undo_kind);
  } else if (t.target != c) {
    checkpoint_layer_rect(c, &t.area, false, undo_kind);
    // checkpoint_canvas_rect is told about the mask byte directly; for a layer the newest undo
    // record is marked afterwards instead.
    if (mask_byte)
      if (UndoRecord* r = newest_undo_record(c)) r->selection = 1;
  } else {
    checkpoint_canvas_rect(c, t.area, mask_byte, undo_kind);
  }
}

RowPass change_target_rows(ColourTarget& t, const ColourRowChange& change, int16_t progress_title) {
  const int32_t width = t.area.right - t.area.left;
  std::vector<uint32_t> row, kept;
  try {
    row.resize(static_cast<size_t>(width));
    if (t.merge) kept.resize(row.size());
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return RowPass::no_memory;
  }
  IPictureDatabase* pixels = t.target->plane_database(plane_colour);
  IPictureDatabase* mask = t.mode == ColourTargetMode::channel ? t.mask.object.channel->mask_plane.database() : nullptr;
  const auto n = static_cast<int16_t>(width);
  const bool whole_pixels = t.mode == ColourTargetMode::mask_byte;
  // Created before the first read so that it spans the whole loop; it is consulted after a pass
  // that ran to its end.
  const TileLossWatch watch;
  bool stopped = false;
  {
    RowProgress progress(progress_title);
    for (int16_t y = t.area.top; y < t.area.bottom; ++y) {
      // Canvas coordinates become mask coordinates: with offset_v = 10, row 25 is mask row 15.
      const auto mask_row = static_cast<int16_t>(y - t.mask.offset_v);
      const auto mask_column = static_cast<int16_t>(t.area.left - t.mask.offset_h);
      if (mask) {
        // The colour pixels are read only for the selection in their byte 3.
        if (t.merge) pixels->pb_get(y, t.area.left, n, row.data());
        // The mask values are read after the colour pixels, because pb_get fills the same buffer.
        mask->pb_get_mask(mask_row, mask_column, n, row.data(), 0, false);
      } else {
        pixels->pb_get(y, t.area.left, n, row.data());
      }
      if (t.merge) kept = row;
      change(row.data(), width);
      if (t.merge) merge_row_by_mask(t.target, y, t.area.left, n, row.data(), kept.data(), whole_pixels);
      if (mask)
        mask->pb_put_mask(mask_row, mask_column, n, row.data(), 0, false);
      else
        pixels->pb_put(y, t.area.left, n, row.data());
      if (!progress.step(y - t.area.top + 1, t.area.bottom - t.area.top)) {
        stopped = true;
        break;
      }
    }
  }
  // The inner scope has closed, so the progress display has ended before the undo or an alert.
  if (stopped) {
    undo_last_operation(true);
    user_abort_requested = 1;
    return RowPass::stopped;
  }
  if (watch.tiles_lost()) {
    error_alert(kOutOfMemoryAlert);
    return RowPass::no_memory;
  }
  return RowPass::done;
}

void show_colour_change(const ColourTarget& t) {
  canvas* c = t.owner;
  if (!c) return;
  if (t.mode == ColourTargetMode::channel && t.merge)
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  else
    update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}
