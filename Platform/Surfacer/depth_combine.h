// Combining impasto depth rows.
//
// A depth word keeps a height in its low 24 bits. In a composite depth row the top byte is the
// pixel's lighting weight (255 fully lit), which these calls never change; the compositor sets it
// from the layers' coverage. A picture's depth plane holds heights around the flat level
// kFlatDepth, the level of a plane nobody has painted; a fresh composite row starts at
// kFreshDepthWord, whose neutral level kRowNeutral leaves room for many layers of relief either
// way.
//
// A source word whose top byte is 0xFF carries no depth (the empty marker of some planes) and
// changes nothing. Add and subtract move the destination by the source's relief, its height less
// the flat level, so they work the same whatever level the destination sits at. Replace moves the
// destination towards an absolute level: the source height plus the offset argument, which says
// where the source's levels lie in the destination (kPlaneToRowOffset puts a plane's flat level on
// a fresh row's neutral level; 0 combines plane into plane).
//
// With a colour row (pixels 0xMMRRGGBB, MM the transparency) every method is weighted by the
// pixel's coverage 255 − MM; without one the source counts fully. Heights are kept within
// 0 to 0xFFFFFF.
#pragma once

#include <cstdint>

namespace surfacer {

constexpr uint32_t kDepthHeightMask = 0x00FFFFFF;
constexpr uint32_t kDepthWeightMask = 0xFF000000;
constexpr int32_t kFlatDepth = 0x8000;
constexpr int32_t kRowNeutral = 0x080000;
constexpr uint32_t kFreshDepthWord = 0xFF000000u | kRowNeutral;
constexpr int32_t kPlaneToRowOffset = kRowNeutral - kFlatDepth;  // 0x78000

enum depth_method : int16_t {
  depth_ignore = 0,    // the layer's depth takes no part
  depth_add = 1,
  depth_subtract = 2,
  depth_replace = 3,
};

}  // namespace surfacer

// Adds a depth row into the destination (the canvas's own depth, and merges of whole planes).
void depth_composite_add(uint32_t* destination, const uint32_t* depth, const uint32_t* colour,
                         int32_t offset, int32_t count);
// Chooses the procedure that call_depth_combine_proc applies, for the calling thread (rendering
// threads each set up their own). A method outside 0 to 3 combines nothing.
void depth_combine_setup(int16_t method);
int16_t current_depth_method();
void call_depth_combine_proc(uint32_t* destination, const uint32_t* depth, const uint32_t* colour,
                             int32_t offset, int32_t count);
