/*
 * Changes one row of depth words by another, adding, subtracting or replacing heights.
 * depth_combine_setup stores a method for the calling thread, and call_depth_combine_proc picks
 * the matching instance of the combine_row template from it. depth_composite_add goes straight to
 * the add instance, whatever is stored. A thread that has not called setup combines nothing.
 */
#include "depth_combine.h"

#include <algorithm>

using namespace surfacer;

namespace {

thread_local int16_t selected_method = depth_ignore;

bool carries_depth(uint32_t word) { return (word & kDepthWeightMask) != kDepthWeightMask; }

int32_t height_of(uint32_t word) { return static_cast<int32_t>(word & kDepthHeightMask); }

// v × coverage / 255, rounded to the nearest, halves away from zero.
int32_t weighted(int64_t v, uint32_t coverage) {
  // The product needs 64 bits, since a 24-bit height times 255 overflows a signed 32-bit value. A
  // change of 256 at coverage 127 gives 32512, plus 127, over 255: 127.
  int64_t p = v * coverage;
  return static_cast<int32_t>((p >= 0 ? p + 127 : p - 127) / 255);
}

uint32_t with_height(uint32_t destination, int64_t height) {
  // Without the clamp a negative or too large height would spill into the weight byte.
  int64_t h = std::clamp<int64_t>(height, 0, kDepthHeightMask);
  return (destination & kDepthWeightMask) | static_cast<uint32_t>(h);
}

template <int16_t Method>
void combine_row(uint32_t* destination, const uint32_t* depth, const uint32_t* colour,
                 int32_t offset, int32_t count) {
  if (!destination || !depth || count <= 0) return;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t src = depth[i];
    if (!carries_depth(src)) continue;
    uint32_t coverage = colour ? 255u - (colour[i] >> 24) : 255u;
    if (coverage == 0) continue;
    int64_t h = height_of(destination[i]);
    int64_t change;
    if constexpr (Method == depth_replace) {
      // The change is the whole distance to the target level, so partial coverage goes part of the
      // way: from 0x80000 towards 0x81000 at coverage 127 it adds 2040.
      change = static_cast<int64_t>(height_of(src)) + offset - h;
    } else {
      // Relief is measured from the flat level, so offset plays no part here.
      change = height_of(src) - kFlatDepth;
      if constexpr (Method == depth_subtract) change = -change;
    }
    if (coverage != 255) change = weighted(change, coverage);
    destination[i] = with_height(destination[i], h + change);
  }
}

}  // namespace

void depth_composite_add(uint32_t* destination, const uint32_t* depth, const uint32_t* colour,
                         int32_t offset, int32_t count) {
  combine_row<depth_add>(destination, depth, colour, offset, count);
}

void depth_combine_setup(int16_t method) {
  bool known = method >= depth_ignore && method <= depth_replace;
  selected_method = known ? method : static_cast<int16_t>(depth_ignore);
}

int16_t current_depth_method() { return selected_method; }

void call_depth_combine_proc(uint32_t* destination, const uint32_t* depth, const uint32_t* colour,
                             int32_t offset, int32_t count) {
  switch (selected_method) {
    case depth_add:
      combine_row<depth_add>(destination, depth, colour, offset, count);
      break;
    case depth_subtract:
      combine_row<depth_subtract>(destination, depth, colour, offset, count);
      break;
    case depth_replace:
      combine_row<depth_replace>(destination, depth, colour, offset, count);
      break;
    default:
      break;
  }
}
