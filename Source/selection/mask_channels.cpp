/*
 * Makes mask channels for a picture and takes masks apart again, both those in a picture's list
 * and the one a layer holds. Removal works from the outside in: whatever remembers the record's
 * address lets go first, then the record leaves its list or layer, and its memory goes last.
 * free_channel_list runs through free_mask_channels to remove_mask_channel, which handles one
 * record.
 */
#include "selection/mask_channels.h"

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/tree/LayerMask.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "tools/magic_wand_state.h"

#include <new>

void free_channel(MaskChannel* mask) { delete mask; }

void delete_layer_mask(LayerMask* mask) { delete mask; }

void release_database_ref(picture_database& holder) {
  PictureDatabaseShare* share = holder.share;
  if (!share || !share->database) return;
  // Every other holder of the share reads the plane as absent from now on.
  if (share->database->IsValid()) share->database->dispose_database();
  // Other holders can keep the share alive after this call, so its pointer is cleared before this
  // holder gives up its use.
  share->database = nullptr;
  holder.release();
}

MaskChannel* new_mask_channel(picture* owner, int16_t height, int16_t width) {
  if (!owner || height <= 0 || width <= 0) return nullptr;
  int count = 0;
  // The walk also ends at a null link, so a list head that was never set up counts as 0 channels.
  for (ListNode* n = owner->mask_channels.next; n && n != &owner->mask_channels; n = n->next) ++count;
  if (count >= kMaskChannelsPerOwner) return nullptr;
  // Four mask values share one 32-bit pixel, and the width is rounded up: 10 values need (10 + 3)
  // / 4 = 3 pixels, with room for 12.
  IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>((width + 3) / 4), height, 0, tdt_pixel32,
                                                     0.0, 0.0);
  if (!db) return nullptr;
  if (!db->IsValid()) {
    delete db;
    return nullptr;
  }
  auto* m = new (std::nothrow) MaskChannel;
  if (!m || !m->mask_plane.adopt(db, owner)) {
    if (m) delete m;
    else db->dispose_database();
    return nullptr;
  }
  m->bounds = ShortRect{0, 0, height, width};
  list_append(owner->mask_channels, m->link);
  return m;
}

void forget_mask_thumbnail(const MaskChannel* mask) {
  if (canvas* c = current_canvas; c && c->thumbnails && mask) c->thumbnails->ForgetLayer(mask);
}

void remove_mask_channel(picture* owner, MaskChannel* mask) {
  if (!owner || !mask) return;
  forget_mask_thumbnail(mask);
  if (owner->is_canvas) {
    canvas* c = static_cast<canvas*>(owner);
    if (canvas_mask_reference(c) == mask) free_canvas_mask_reference(c);
  }
  list_unlink(mask->link);
  mask->link.next = mask->link.prev = nullptr;
  release_database_ref(mask->mask_plane);
  delete mask;
}

void free_mask_channels(picture* owner) {
  // A null next means the head was never set up, so there is nothing to walk.
  if (!owner || !owner->mask_channels.next) return;
  // The cast from node to record needs link to be at the very start of MaskChannel. The loop ends
  // because each call unlinks the node it was given.
  while (!list_head_empty(owner->mask_channels))
    remove_mask_channel(owner, reinterpret_cast<MaskChannel*>(owner->mask_channels.prev));
  list_head_init(owner->mask_channels);
}

void free_channel_list(picture* owner) {
  // Channel rows point at mask records, so the rows go while those records still exist.
  if (owner && owner->is_canvas) free_channel_entries(static_cast<canvas*>(owner));
  free_mask_channels(owner);
}

void free_layer_mask(cruiser* item) {
  if (!item || !item->layer_mask) return;
  LayerMask* mask = item->layer_mask;
  forget_mask_thumbnail(mask);
  // The layer lets go of the mask before it is deleted, so the item never points at a freed
  // record.
  item->layer_mask = nullptr;
  delete_layer_mask(mask);
}
