/*
 * Stores a document's changed flag and drops the thumbnails that the change makes stale, keeps one
 * shared scratch block cut into four rows, and asks the tile manager to prepare memory.
 */
#include "document_changes.h"

#include <cstdint>

#include "Tiles/tile_manager.h"
#include "document_globals.h"
#include "document_hooks.h"
#include "tbx_memory.h"

uint8_t documents_changed = 0;
ScratchRows scratch_rows;

void set_document_changed(DocumentChangedRecord& flag, bool value) {
  flag.changed = value ? 1 : 0;
  canvas* c = current_canvas;
  // Clearing a flag ends here: documents_changed is left as it was, and no thumbnail is touched.
  if (!c || !value) return;
  documents_changed = 1;
  ThumbnailCache* thumbnails = c->thumbnails;
  if (!thumbnails) return;
  DocumentHooks& hooks = document_hooks();
  if (hooks.thumbnails_forget_composite) hooks.thumbnails_forget_composite(thumbnails);
  // When the current channel names a mask, only that mask's thumbnail is dropped besides the
  // composite; layers and canvas are skipped.
  const void* mask = c->current_channel && hooks.channel_mask_record
                         ? hooks.channel_mask_record(c->current_channel)
                         : nullptr;
  if (mask) {
    if (hooks.thumbnails_forget_layer) hooks.thumbnails_forget_layer(thumbnails, mask);
    return;
  }
  if (c->current_layer) {
    // Selected top-level items only; members of a selected group are not marked.
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
      cruiser* item = cruiser::from_link(n);
      if (!item->selected) continue;
      item->mark_changed(1);
      if (hooks.thumbnails_forget_layer) hooks.thumbnails_forget_layer(thumbnails, item);
    }
    return;
  }
  if (hooks.queue_layer_item) hooks.queue_layer_item(c);
  if (hooks.thumbnails_forget_layer) hooks.thumbnails_forget_layer(thumbnails, c);
}

bool alloc_scratch_rows(int32_t n) {
  if (scratch_rows.rows[0]) tbx_free_block(scratch_rows.rows[0]);
  scratch_rows = ScratchRows{};
  // The byte count 16 * n must fit an int32_t. A refused n has already cost the old block, leaving
  // null rows and capacity 0.
  if (n <= 0 || n > INT32_MAX / 16) return false;
  auto* block = static_cast<uint32_t*>(static_cast<void*>(tbx_alloc_block(16 * n)));
  if (!block) return false;
  // All rows share one block, so only rows[0] may be freed; n = 100 puts them at 0, 100, 200 and
  // 300.
  for (int i = 0; i < 4; ++i) scratch_rows.rows[i] = block + i * n;
  scratch_rows.capacity = n;
  return true;
}

bool prep_desired_memory() {
  ITileManager& manager = ITileManager::instance();
  return manager.memory_prep(manager.GetDesiredFreeMem());
}
