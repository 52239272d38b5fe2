/*
 * Starts a picture with its three lists empty and, at its end, withdraws it from the globals
 * naming it before freeing what it owns. Callers end their use through release(), and the
 * destructor runs when the last use goes.
 */
#include "document/tree/picture.h"

#include "app/graphics/image_pyramid.h"
#include "content/current_nozzle.h"
#include "direzazida.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/mask_channels.h"
#include "tbx_memory.h"

picture::picture() {
  list_head_init(frisket_list);
  list_head_init(blocks);
  list_head_init(mask_channels);
}

picture::~picture() {
  if (paint_target == this) paint_target = nullptr;
  if (clone_source == this) {
    clone_source = nullptr;
    // Making the nozzle current again resets the clone-source menu marks.
    if (picture* nozzle = current_nozzle_picture()) set_current_nozzle(nozzle);
  }
  delete attachment;
  attachment = nullptr;
  delete image_pyramid;
  image_pyramid = nullptr;
  // Each block begins with its list node, so it must be unlinked before its memory goes.
  while (!list_head_empty(blocks)) {
    ListNode* block = blocks.next;
    list_unlink(*block);
    tbx_free_block(block);
  }
  // Whoever else holds a plane's share finds it absent from now on.
  for (int16_t plane : {plane_extra, plane_wet_1, plane_wet_2, plane_depth, plane_colour}) {
    picture_database& member = planes[plane];
    if (member.share && member.share->database) {
      IPictureDatabase* db = member.share->database;
      if (db->IsValid()) {
        db->dispose_database();
        // Cleared before member.release(), which then finds no database to dispose and just lowers
        // the count, deleting the share record at zero.
        member.share->database = nullptr;
      }
    }
    member.release();
  }
  free_mask_channels(this);
  free_frisket_list(frisket_list);
  delete wet_layer;
  wet_layer = nullptr;
}

int32_t picture::release() {
  // A new picture's count of 0 ends it just as 1 does; a count of 3 returns 2.
  if (use_count <= 1) {
    delete this;
    return 0;
  }
  return --use_count;
}

IPictureDatabase* picture::plane_database(int16_t plane) const {
  if (plane < 0 || plane >= kPicturePlanes) return nullptr;
  return planes[plane].database();
}
