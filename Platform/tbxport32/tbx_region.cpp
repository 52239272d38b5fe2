/*
 * Wraps the band-list type in null-tolerant calls on handles, with 16-bit rectangles at the edge
 * and 32-bit coordinates inside. The set operations share one helper that leaves the output
 * untouched when a handle is null.
 */
#include "tbx_region.h"

#include <algorithm>
#include <new>

#include "tbx_region_data.h"

namespace {

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// combine returns a finished temporary before the assignment, which is why out may be a or b.
void combine_into(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out, TbxRegion::Op op) {
  if (!a || !b || !out) return;
  *out = TbxRegion::combine(*a, *b, op);
}

}  // namespace

TbxRgnHandle tbx_new_region() { return new (std::nothrow) TbxRegion(); }
void tbx_free_region(TbxRgnHandle region) { delete region; }

void tbx_make_region_empty(TbxRgnHandle region) {
  if (region) region->bands.clear();
}

void tbx_rect_region(TbxRgnHandle region, const ShortRect* r) {
  if (!region) return;
  *region = r ? TbxRegion::from_rect(r->left, r->top, r->right, r->bottom) : TbxRegion();
}

void tbx_copy_region(TbxRgnHandle source, TbxRgnHandle destination) {
  if (source && destination && source != destination) *destination = *source;
}

void tbx_union_region(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out) {
  combine_into(a, b, out, TbxRegion::Op::Union);
}
void tbx_intersect_region(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out) {
  combine_into(a, b, out, TbxRegion::Op::Intersect);
}
void tbx_diff_region(TbxRgnHandle a, TbxRgnHandle b, TbxRgnHandle out) {
  combine_into(a, b, out, TbxRegion::Op::Difference);
}
bool tbx_region_is_empty(TbxRgnHandle region) { return !region || region->empty(); }

// Bands are kept merged, so a plain rectangle has exactly one band with one left and one right
// edge.
bool tbx_region_is_rect(TbxRgnHandle region) {
  return region && region->bands.size() == 1 && region->bands[0].xs.size() == 2;
}

bool tbx_rect_in_region(const ShortRect* rect, TbxRgnHandle region) {
  if (!rect || !region) return false;
  TbxRegion r = TbxRegion::from_rect(rect->left, rect->top, rect->right, rect->bottom);
  return !TbxRegion::combine(r, *region, TbxRegion::Op::Intersect).empty();
}

bool tbx_regions_equal(TbxRgnHandle a, TbxRgnHandle b) {
  // Two null handles are equal; null and an empty region are not.
  if (!a || !b) return a == b;
  return a->bands == b->bands;
}

void tbx_offset_region(TbxRgnHandle region, int16_t dh, int16_t dv) {
  if (region) region->offset(dh, dv);
}

void tbx_region_bounds(TbxRgnHandle region, ShortRect* out) {
  if (!out) return;
  *out = ShortRect{};
  if (!region || region->empty()) return;
  int32_t l, t, r, b;
  region->bounds(&l, &t, &r, &b);
  // Offsets accumulate in 32 bits, so an edge may leave the 16-bit range: 32760 moved by 10 is
  // 32770 inside and is reported as 32767.
  out->left = clamp16(l);
  out->top = clamp16(t);
  out->right = clamp16(r);
  out->bottom = clamp16(b);
}
