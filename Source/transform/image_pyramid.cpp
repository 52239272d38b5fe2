/*
 * Gives up one use of a pyramid; the last use releases its level pictures, closes its file if it
 * has one and frees it.
 */
#include "transform/ReferenceRecord.h"

#include "document/tree/cruiser.h"
#include "document/tree/picture.h"
#include "tbx_file.h"
#include "tbx_memory.h"

void release_image_pyramid(ReferenceRecord* pyramid) {
  if (!pyramid) return;
  if (pyramid->use_count-- > 1) return;
  for (picture*& level : pyramid->levels) {
    if (level) release_cruiser(level);
    level = nullptr;
  }
  if (pyramid->in_file) tbx_close_file(pyramid->file_ref);
  tbx_free_block(pyramid);
}
