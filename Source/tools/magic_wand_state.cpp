/*
 * Looks up and frees the block in slot 1 of the canvas's geometry blocks; a null canvas or empty
 * slot counts as no reference.
 */
#include "tools/magic_wand_state.h"

#include "document/tree/canvas.h"
#include "tbx_memory.h"

namespace {

constexpr int kWandBlock = 1;

}  // namespace

MaskChannel* canvas_mask_reference(const canvas* owner) {
  if (!owner || !owner->geometry_blocks[kWandBlock]) return nullptr;
  return static_cast<const WandMaskReference*>(owner->geometry_blocks[kWandBlock])->mask;
}

void free_canvas_mask_reference(canvas* owner) {
  if (!owner || !owner->geometry_blocks[kWandBlock]) return;
  tbx_free_block(owner->geometry_blocks[kWandBlock]);
  // Without this, the lookup would read freed memory and a second call would free the block twice.
  owner->geometry_blocks[kWandBlock] = nullptr;
}
