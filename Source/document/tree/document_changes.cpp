/*
 * Marks documents changed, dropping the thumbnails this makes out of date, and mixes or stores
 * rows of pixels through the front canvas's selection. The row passes share one block of four
 * scratch rows that is replaced when a longer row comes, so a pointer into it may not outlive such
 * a call. Merging changes the caller's new row in place; storing a row merges it first only while
 * drawing is restricted. Two further routines report tile memory and ask for free memory.
 */
#include "document/tree/document_changes.h"

#include <cstdint>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "selection/masks/mask_row_kernels.h"
#include "document/layers/layers_provider.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "tbx_alert.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

// A block that is large enough is kept; otherwise it is replaced and its contents are lost.
bool scratch_rows_hold(int32_t count) {
  return (scratch_rows.rows[0] && scratch_rows.capacity >= count) || alloc_scratch_rows(count);
}

}  // namespace

uint8_t documents_changed = 0;
ScratchRows scratch_rows;

void set_document_changed(DocumentChangedRecord& flag, bool value) {
  flag.changed = value ? 1 : 0;
  // Counts each marking, also when the flag was already set; clearing the flag leaves the count as
  // it is.
  if (value) ++flag.marks;
  // The thumbnails are those of the document that changed, which need not be the one in front (a
  // command can act on another document's window); a record outside a document marks the front one.
  canvas* c = flag.owner ? flag.owner : current_canvas;
  // Clearing stops here, with the thumbnails untouched. Without a canvas the mark still stands in
  // the flag, but documents_changed is not set.
  if (!c || !value) return;
  documents_changed = 1;
  ThumbnailCache* thumbnails = c->thumbnails;
  if (!thumbnails) return;
  thumbnails->ForgetComposite();
  // What changed is not told here, and a change under a current layer or mask can reach the
  // canvas too (wet paint drying, a command that writes it without an undo step): its own
  // picture goes with the composite, which the Layers palette asks for again at every refresh.
  thumbnails->ForgetLayer(c);
  Layers::Instance().MarkThumbnailsChanged(c);
  const void* mask = channel_mask_record(c->current_channel);
  if (mask) {
    thumbnails->ForgetLayer(mask);
    return;
  }
  if (!c->current_layer) return;
  // Selected top-level items only; members of a selected group are not marked.
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (!item->selected) continue;
    item->mark_changed(1);
    thumbnails->ForgetLayer(item);
  }
}

bool alloc_scratch_rows(int32_t n) {
  if (scratch_rows.rows[0]) tbx_free_block(scratch_rows.rows[0]);
  // Emptied before the checks, so a failure below leaves null rows and capacity 0 instead of
  // pointers into the freed block.
  scratch_rows = ScratchRows{};
  if (n <= 0 || n > INT32_MAX / 16) return false;
  auto* block = static_cast<uint32_t*>(static_cast<void*>(tbx_alloc_block(16 * n)));
  if (!block) return false;
  // With n = 100 the block has 1600 bytes and the rows start at values 0, 100, 200 and 300. Only
  // rows[0] is a block to free.
  for (int i = 0; i < 4; ++i) scratch_rows.rows[i] = block + i * n;
  scratch_rows.capacity = n;
  return true;
}

bool read_pre_operation_row(canvas* c, int16_t row, int16_t column, int16_t count, uint32_t* out) {
  UndoRecord* record = newest_undo_record(c);
  if (!record || !record->target || !out || count <= 0) return false;
  // The saved side is the record's first plane for either kind of target; only the live plane read
  // with it differs.
  IPictureDatabase* saved = record->planes[0].database();
  const int16_t plane = record->target->kind == kind_watercolour_layer ? plane_extra : plane_colour;
  IPictureDatabase* live = record->target->plane_database(plane);
  if (!saved || !live) return false;
  saved->pb_get_combined(live, row, column, count, out);
  return true;
}

void show_tile_memory_report() {
  constexpr int16_t kTileMemoryAlert = 109;
  const RIPInfo info = IRIP::GetRIPInfo();
  const long long values[4] = {info.tiles_allocated, info.tiles_locked, info.tiles_free,
                               static_cast<long long>(IRIP::GetTotalMemForApp() / 1024)};
  unsigned char texts[4][32];
  for (int i = 0; i < 4; ++i) {
    // The first byte is left for the length: 1536 becomes a byte of 4 and then its four digits. A
    // 64-bit number takes at most 20 characters, so it fits.
    const int n = std::snprintf(reinterpret_cast<char*>(texts[i] + 1), sizeof texts[i] - 1, "%lld",
                                values[i]);
    texts[i][0] = static_cast<unsigned char>(n);
  }
  tbx_set_alert_params(texts[0], texts[1], texts[2], texts[3]);
  run_modal_alert(tbx_show_alert, kTileMemoryAlert, nullptr);
}

bool prep_desired_memory() {
  ITileManager& manager = ITileManager::instance();
  return manager.memory_prep(manager.GetDesiredFreeMem());
}

bool painting_outside_selection(const canvas* c) {
  return c && c->draw_restricted && !c->draw_inside;
}

int32_t merge_row_by_mask(picture* p, int16_t row, int16_t column, int16_t count, uint32_t* new_row,
                          const uint32_t* old_row, bool whole_pixels) {
  if (!p) return 0;
  if (count <= 0) return 1;
  canvas* c = current_canvas;
  if (p == c || !c || !c->selection_active) {
    // Only the canvas's own top bytes are selection weights, so the outside mode is passed for it
    // alone; a layer's are transparency.
    merge_rgb_by_own_mask(new_row, old_row, count, p == c && painting_outside_selection(c));
    return 1;
  }
  IPictureDatabase* selection = c->plane_database(plane_colour);
  if (!selection || !scratch_rows_hold(count)) return 0;
  uint32_t* mask = scratch_rows.rows[0];
  // Picture coordinates become canvas coordinates: row 5 of a layer with origin_v 40 reads
  // selection row 45. The mask fills scratch row 0, so neither new_row nor old_row may lie there.
  selection->pb_get_extended(static_cast<int16_t>(row + p->origin_v),
                             static_cast<int16_t>(column + p->origin_h), count, mask);
  const bool outside = painting_outside_selection(c);
  if (whole_pixels)
    merge_argb_by_third_mask(new_row, old_row, mask, count, outside);
  else
    merge_rgb_by_third_mask(new_row, old_row, mask, count, outside);
  return 1;
}

void put_row_by_mask(picture* p, int16_t row, int16_t column, int16_t count, uint32_t* new_row,
                     const uint32_t* old_row) {
  if (!p || count <= 0) return;
  IPictureDatabase* db = p->plane_database(plane_colour);
  if (!db) return;
  canvas* c = current_canvas;
  if (!c || !c->draw_restricted) {
    db->pb_put_nomask(row, column, count, new_row);
    return;
  }
  if (!scratch_rows_hold(count)) return;
  // The stored row goes to scratch row 0 and the selection to row 1, since the merge needs both at
  // once.
  if (!old_row) {
    db->pb_get(row, column, count, scratch_rows.rows[0]);
    old_row = scratch_rows.rows[0];
  }
  const bool outside = painting_outside_selection(c);
  if (p == c) {
    merge_rgb_by_own_mask(new_row, old_row, count, outside);
  } else {
    IPictureDatabase* selection = c->plane_database(plane_colour);
    if (!selection) return;
    selection->pb_get_extended(static_cast<int16_t>(row + p->origin_v),
                               static_cast<int16_t>(column + p->origin_h), count,
                               scratch_rows.rows[1]);
    merge_rgb_by_third_mask(new_row, old_row, scratch_rows.rows[1], count, outside);
  }
  db->pb_put(row, column, count, new_row);
}
