/*
 * Makes the block of a two-point gradient and checks whether a block is large enough for the kind
 * and count its own head states.
 */
#include "effects/gradients/gradient_record.h"

#include <cstring>

#include "tbx_memory.h"

TbxHandle new_two_point_gradient(uint32_t background, uint32_t current) {
  TbxHandle h = tbx_alloc_handle_clear(kTwoPointGradientBytes);
  if (!h) return nullptr;
  GradientRecord* g = gradient_of(h);
  g->kind = kGradientTwoPoint;
  g->count = kGradientFollowsColours;
  gradient_colours(g)[0] = background;
  gradient_colours(g)[1] = current;
  return h;
}

bool gradient_block_is_whole(TbxHandle h) {
  const GradientRecord* g = gradient_of(h);
  if (!g) return false;
  const int32_t size = tbx_get_handle_size(h);
  if (size < static_cast<int32_t>(sizeof(GradientRecord))) return false;
  // Three points need 96 bytes: the 32-byte head, 48 for the points and 16 for the two segments
  // between them.
  if (g->kind == kGradientControlPoints)
    return g->count >= 2 && size >= control_point_gradient_bytes(g->count);
  if (g->count == kGradientFollowsColours) return size >= kTwoPointGradientBytes;
  return g->count >= 1 && size >= colour_table_gradient_bytes(g->count);
}
