/*
 * Renders tapered segments by testing the pixels of a clipped box against the distance to the
 * centre line, keeping the larger of old and new coverage in the top byte. All calls share one
 * static target. Beginning a target resets it, drawing a segment paints its start disc and parks
 * the rest, and the next draw or a flush paints the whole body. Ending the target discards a
 * parked segment unpainted, so a stroke has to be flushed before its target ends or another
 * begins.
 */
#include "effects/tapered_segments/growth_target.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "brush_variant_record.h"
#include "color/current_colours.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/picture.h"
#include "document/tree/picture_database.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"

namespace {

constexpr int32_t kEdgeSteps = 4096;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Segment {
  double x0, y0, x1, y1, r0, r1;
};

// plane and pixels are borrowed raw pointers that must stay valid until the target ends; preview
// decides which of them is used.
struct GrowthTarget {
  bool active = false;
  bool preview = false;
  picture* target = nullptr;
  IPictureDatabase* plane = nullptr;
  uint32_t* pixels = nullptr;  // the preview map
  int16_t height = 0, width = 0;
  std::vector<uint32_t> row, spare;
  std::array<uint8_t, kEdgeSteps + 1> edge{};
  bool pending = false;
  Segment pending_segment{};
};

GrowthTarget& target_state() {
  static GrowthTarget state;
  return state;
}

double to_double(int32_t fixed) { return fixed / 65536.0; }

// The minimum of 0.5 keeps the division by the half-width in coverage_at away from zero. Solid
// strokes grow by 0.5 so that their one-pixel rim straddles the nominal edge: 3.0 becomes 3.5,
// full up to distance 2.5, half at 3.0 and gone at 3.5.
Segment segment_of(FixedPoint p0, FixedPoint p1, int32_t w0, int32_t w1, bool solid) {
  const double grow = solid ? 0.5 : 0.0;
  return Segment{to_double(p0.x), to_double(p0.y), to_double(p1.x), to_double(p1.y),
                 std::max(to_double(w0) + grow, 0.5), std::max(to_double(w1) + grow, 0.5)};
}

// The box of the discs, floored at the top left and rounded up at the bottom right, clipped.
bool bounds_of(const Segment& s, bool start_only, ShortRect* out) {
  const GrowthTarget& t = target_state();
  double left = s.x0 - s.r0, right = s.x0 + s.r0, top = s.y0 - s.r0, bottom = s.y0 + s.r0;
  if (!start_only) {
    left = std::min(left, s.x1 - s.r1);
    right = std::max(right, s.x1 + s.r1);
    top = std::min(top, s.y1 - s.r1);
    bottom = std::max(bottom, s.y1 + s.r1);
  }
  // Checked before the casts below, which need values within int16_t. A segment reaching past
  // these limits is dropped whole, not clipped.
  if (right > 32767.0 || bottom > 32767.0 || left < -32768.0 || top < -32768.0) return false;
  // The right and bottom sides are exclusive: centre 10.5 with half-width 2 spans 8.5 to 12.5 and
  // gives columns 8 to 12, with right at 13.
  ShortRect r{static_cast<int16_t>(std::max<double>(std::floor(top), 0)),
              static_cast<int16_t>(std::max<double>(std::floor(left), 0)),
              static_cast<int16_t>(std::min<double>(std::ceil(bottom), t.height)),
              static_cast<int16_t>(std::min<double>(std::ceil(right), t.width))};
  if (r.bottom <= r.top || r.right <= r.left) return false;
  *out = r;
  return true;
}

// The coverage at a pixel centre of the tapered body (or of the start disc alone): the distance
// from the centre line against the half-width there.
double coverage_at(const Segment& s, bool start_only, bool solid, double px, double py) {
  double t = 0.0;
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, d2 = dx * dx + dy * dy;
  // Clamping the projection makes the ends round, as pixels past an end measure to that end point.
  if (!start_only && d2 > 0.0) t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / d2, 0.0, 1.0);
  const double cx = s.x0 + t * dx, cy = s.y0 + t * dy;
  const double r = s.r0 + (s.r1 - s.r0) * t;
  const double e = std::hypot(px - cx, py - cy);
  if (e >= r) return 0.0;
  // Solid fades over the outermost pixel only; soft falls evenly from the centre, so distance 1 in
  // half-width 4 gives 0.75.
  return solid ? std::min(r - e, 1.0) : 1.0 - e / r;
}

// True only when a pixel gained coverage. changed then receives the whole clipped box, not the
// tight extent of the altered pixels.
bool paint(const Segment& s, bool start_only, bool solid, ShortRect* changed) {
  GrowthTarget& t = target_state();
  ShortRect r{};
  if (!t.active || !bounds_of(s, start_only, &r)) return false;
  const uint32_t colour = current_colours().current & kWhite;
  const auto n = static_cast<int16_t>(r.right - r.left);
  bool any = false;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = t.preview ? t.pixels + static_cast<size_t>(y) * t.width + r.left : t.row.data();
    if (!t.preview) t.plane->pb_get(y, r.left, n, row);
    for (int16_t i = 0; i < n; ++i) {
      const double c = coverage_at(s, start_only, solid, r.left + i + 0.5, y + 0.5);
      if (c <= 0.0) continue;
      const auto step = static_cast<int32_t>(std::lround(c * kEdgeSteps));
      // step runs from 0 to 4096 and fits the 4097 table entries. A preview takes the linear value
      // instead, so c of 0.5 gives step 2048 and cover 128.
      const uint32_t cover = t.preview ? static_cast<uint32_t>(std::lround(255.0 * step / kEdgeSteps)) : t.edge[step];
      const uint32_t old = row[i] >> 24;
      // Taking the maximum stops overlapping pieces of a stroke from building up, and lets a body
      // pass over its own start disc again.
      if (cover <= old) continue;
      any = true;
      // The preview mixes from white, not from the old pixel, so its colour depends on the winning
      // coverage alone. The factor 257 stretches 255 to 65535.
      row[i] = t.preview ? blend_rgb(kWhite, colour, cover * 257) | cover << 24 : (row[i] & 0x00FFFFFFu) | cover << 24;
    }
    if (!t.preview) t.plane->pb_put(y, r.left, n, row);
  }
  if (any && changed) *changed = r;
  return any;
}

}  // namespace

// At step 2048 cusp gives 64, cubic 128, rounded 191 and every other profile the linear 128.
uint8_t growth_edge_coverage(int32_t profile, int32_t step) {
  const double t = static_cast<double>(step) / kEdgeSteps;
  double v = t;
  switch (profile) {
    case brush::kProfileCusp: v = t * t; break;
    case brush::kProfileCubic: v = 3 * t * t - 2 * t * t * t; break;
    case brush::kProfileRounded: v = 1 - (1 - t) * (1 - t); break;
    default: break;
  }
  return static_cast<uint8_t>(std::lround(255.0 * v));
}

bool growth_begin_picture_target(canvas*, picture* target, picture_database* plane, bool coverage_mode, bool) {
  GrowthTarget& t = target_state();
  // Ending first means that a failure below leaves no target active.
  growth_end_target();
  if (!target || !plane || !plane->database()) return false;
  try {
    t.row.assign(static_cast<size_t>(target->width), 0);
    t.spare.assign(static_cast<size_t>(target->width), 0);
  } catch (const std::bad_alloc&) {
    t.row.clear();
    t.spare.clear();
    return false;
  }
  const int32_t profile = coverage_mode ? current_brush_variant.profile : brush::kProfileLinear;
  for (int32_t i = 0; i <= kEdgeSteps; ++i) t.edge[static_cast<size_t>(i)] = growth_edge_coverage(profile, i);
  t.target = target;
  t.plane = plane->database();
  t.height = target->height;
  t.width = target->width;
  t.preview = false;
  t.active = true;
  return true;
}

// A null map still returns true, but the target is inactive and drawing on it changes nothing. The
// white fill has a zero top byte, which stands for no coverage yet.
bool growth_begin_preview_target(uint32_t* pixels, int16_t height, int16_t width) {
  GrowthTarget& t = target_state();
  growth_end_target();
  t.pixels = pixels;
  t.height = pixels ? height : 0;
  t.width = pixels ? width : 0;
  if (pixels) std::fill(pixels, pixels + static_cast<size_t>(height) * width, kWhite);
  t.preview = true;
  t.active = pixels != nullptr;
  return true;
}

bool growth_segment_bounds(FixedPoint p0, FixedPoint p1, int32_t w0, int32_t w1, ShortRect* out, bool solid) {
  ShortRect r{};
  if (!bounds_of(segment_of(p0, p1, w0, w1, solid), false, &r)) return false;
  if (out) *out = r;
  return true;
}

bool growth_draw_segment(FixedPoint p0, FixedPoint p1, int32_t w0, int32_t w1, ShortRect* changed, bool solid, int32_t) {
  // Returns before the flush, so a zero-length segment leaves the pending one waiting.
  if (p0 == p1) return false;
  GrowthTarget& t = target_state();
  ShortRect before{}, start{};
  // A segment still pending is finished toward this one first.
  const bool finished = growth_flush_segment(&before, solid, 0);
  const Segment s = segment_of(p0, p1, w0, w1, solid);
  const bool drawn = paint(s, true, solid, &start);
  // Parked even when the start disc missed the target, since the body may still reach into it.
  t.pending = true;
  t.pending_segment = s;
  if (changed) {
    if (finished && drawn)
      *changed = ShortRect{std::min(before.top, start.top), std::min(before.left, start.left),
                           std::max(before.bottom, start.bottom), std::max(before.right, start.right)};
    else if (finished || drawn)
      *changed = finished ? before : start;
  }
  return finished || drawn;
}

// The stored half-widths already include the growth chosen when the segment was drawn, while solid
// here picks the rim, so a stroke should pass one value throughout.
bool growth_flush_segment(ShortRect* changed, bool solid, int32_t) {
  GrowthTarget& t = target_state();
  if (!t.pending) return false;
  t.pending = false;
  return paint(t.pending_segment, false, solid, changed);
}

void growth_end_target() {
  GrowthTarget& t = target_state();
  t.row.clear();
  t.row.shrink_to_fit();
  t.spare.clear();
  t.spare.shrink_to_fit();
  t.active = false;
  t.pending = false;
  t.target = nullptr;
  t.plane = nullptr;
  t.pixels = nullptr;
}
