// Regions: exact sets of pixels, reached through opaque handles. Every operation that takes
// an output accepts one of its inputs as the output.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct TbxRegion;
using TbxRgnHandle = TbxRegion*;

TbxRgnHandle tbx_new_region();
void tbx_free_region(TbxRgnHandle region);
void tbx_make_region_empty(TbxRgnHandle region);
void tbx_rect_region(TbxRgnHandle region, const ShortRect* rect);
void tbx_copy_region(TbxRgnHandle source, TbxRgnHandle destination);
void tbx_union_region(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out);
void tbx_intersect_region(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out);
void tbx_diff_region(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out);
bool tbx_region_is_empty(TbxRgnHandle region);
// True when the region is one rectangle (its bounding box).
bool tbx_region_is_rect(TbxRgnHandle region);
// Nonzero when the rectangle and the region share a pixel.
bool tbx_rect_in_region(const ShortRect* rect, TbxRgnHandle region);
bool tbx_regions_equal(TbxRgnHandle a, TbxRgnHandle b);
void tbx_offset_region(TbxRgnHandle region, int16_t dh, int16_t dv);
// The bounding box (what the program reads of an opaque region) (empty rectangle for an empty region); coordinates clamp to 16 bits.
void tbx_region_bounds(TbxRgnHandle region, ShortRect* out);
