/*
 * Keeps the table of replaceable calls as two statics, each built on first use. selection_faults
 * starts as a copy of the defaults, so changing an entry there leaves default_selection_faults
 * intact as the source for restoring it.
 */
#include "selection/selection_faults.h"

#include "document/layers/new_shapes.h"
#include "rip.h"
#include "tbx_memory.h"

namespace {

void* alloc_cleared(int32_t bytes) { return tbx_alloc_block_clear(bytes); }
void free_block(void* block) { tbx_free_block(block); }
IPictureDatabase* plane_like(int16_t width, int16_t height, IPictureDatabase* model) {
  return IRIP::CreatePictureDatabase(width, height, model);
}

}  // namespace

const SelectionFaults& default_selection_faults() {
  static const SelectionFaults faults{alloc_cleared, free_block, plane_like, create_selection_outline_shape};
  return faults;
}

SelectionFaults& selection_faults() {
  static SelectionFaults faults = default_selection_faults();
  return faults;
}
