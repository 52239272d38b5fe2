/*
 * Does arithmetic and tests on 16-bit rectangles and points, with left and top inside and right
 * and bottom outside. Offsets, insets and conversions from RECT pass through one clamp, so they
 * stop at the 16-bit limits instead of wrapping. The pointer forms tolerate null, and the by-value
 * forms for intersection, union and emptiness delegate to them.
 */
#include "tbx_rect.h"

#include <algorithm>

namespace {

// The sum arrives as a 32-bit value, so 32760 + 100 gives 32767 rather than a negative edge.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

void tbx_set_rect(ShortRect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!r) return;
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}

// Edges are clamped separately, so a rectangle pushed against a limit loses width or height.
void tbx_offset_rect(ShortRect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->left = clamp16(r->left + dh);
  r->right = clamp16(r->right + dh);
  r->top = clamp16(r->top + dv);
  r->bottom = clamp16(r->bottom + dv);
}

// Negative amounts enlarge the rectangle; an inset beyond half its size crosses the edges, which
// tbx_rect_is_empty reports as empty.
void tbx_inset_rect(ShortRect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->left = clamp16(r->left + dh);
  r->right = clamp16(r->right - dh);
  r->top = clamp16(r->top + dv);
  r->bottom = clamp16(r->bottom - dv);
}

void tbx_union_rect(const ShortRect* a, const ShortRect* b, ShortRect* out) {
  if (!a || !b || !out) return;
  // Built in a local, so out may be the same rectangle as a or b.
  ShortRect r;
  r.left = std::min(a->left, b->left);
  r.top = std::min(a->top, b->top);
  r.right = std::max(a->right, b->right);
  r.bottom = std::max(a->bottom, b->bottom);
  *out = r;
}

bool tbx_intersect_rect(const ShortRect* a, const ShortRect* b, ShortRect* out) {
  if (!a || !b) return false;
  ShortRect r;
  r.left = std::max(a->left, b->left);
  r.top = std::max(a->top, b->top);
  r.right = std::min(a->right, b->right);
  r.bottom = std::min(a->bottom, b->bottom);
  // Rectangles that merely share an edge do not intersect. The result is then all zeros, not
  // crossed edges.
  bool nonempty = r.right > r.left && r.bottom > r.top;
  if (!nonempty) r = ShortRect{};
  if (out) *out = r;
  return nonempty;
}

ShortRect tbx_moved_rect(ShortRect r, int32_t dh, int32_t dv) {
  r.left = clamp16(r.left + dh);
  r.right = clamp16(r.right + dh);
  r.top = clamp16(r.top + dv);
  r.bottom = clamp16(r.bottom + dv);
  return r;
}

ShortRect tbx_sect_rect(const ShortRect& a, const ShortRect& b) {
  ShortRect r;
  tbx_intersect_rect(&a, &b, &r);
  return r;
}

ShortRect tbx_united_rect(const ShortRect& a, const ShortRect& b) {
  ShortRect r;
  tbx_union_rect(&a, &b, &r);
  return r;
}

bool tbx_empty_rect(const ShortRect& r) { return tbx_rect_is_empty(&r); }

// Null and crossed edges count as empty.
bool tbx_rect_is_empty(const ShortRect* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

// Compares edges, so two empty rectangles can differ; null equals nothing, not even null.
bool tbx_equal_rect(const ShortRect* a, const ShortRect* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

bool tbx_point_in_rect(ShortPoint p, const ShortRect* r) {
  return r && p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom;
}

// The points may come in any order. The larger coordinates become the excluded edges.
void tbx_points_to_rect(ShortPoint a, ShortPoint b, ShortRect* out) {
  if (!out) return;
  out->left = std::min(a.h, b.h);
  out->right = std::max(a.h, b.h);
  out->top = std::min(a.v, b.v);
  out->bottom = std::max(a.v, b.v);
}

bool tbx_equal_points(ShortPoint a, ShortPoint b) { return a.h == b.h && a.v == b.v; }

void tbx_set_point(ShortPoint* p, int16_t h, int16_t v) {
  if (!p) return;
  p->h = h;
  p->v = v;
}

void tbx_win_rect_to_rect(const RECT* from, ShortRect* to) {
  if (!from || !to) return;
  to->left = clamp16(from->left);
  to->top = clamp16(from->top);
  to->right = clamp16(from->right);
  to->bottom = clamp16(from->bottom);
}

void tbx_rect_to_win_rect(const ShortRect* from, RECT* to) {
  if (!from || !to) return;
  to->left = from->left;
  to->top = from->top;
  to->right = from->right;
  to->bottom = from->bottom;
}
