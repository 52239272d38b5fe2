#include "transform/picture_rotation.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "direzazida.h"
#include "paint/digital_wet_paint.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "effects/impasto_surface.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_transforms.h"

namespace {

constexpr int16_t kNoMemoryAlert = 249;
constexpr int16_t kProgressTitleList = 1, kProgressTitle = 100;
constexpr double kPi = std::numbers::pi;

int32_t fixed_of(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// Where a sheared line lands: the first destination position holding source data (p), the end of
// the source data (e), how many source values are skipped on the left and the fraction.
struct ShearSpan {
  int32_t k = 0, p = 0, e = 0, skip = 0;
  double frac = 0;
};

ShearSpan span_of(int16_t n, int16_t m, double x) {
  x = settled_shift(x);
  ShearSpan s;
  s.k = static_cast<int16_t>(x);
  if (s.k > x) --s.k;
  s.skip = s.k < 0 ? -s.k : 0;
  s.e = std::max<int32_t>(std::min<int32_t>(s.k + n, m), 0);
  s.p = std::max<int32_t>(s.k, 0);
  s.frac = x - s.k;
  return s;
}

uint32_t with_top_of(uint32_t top_from, uint32_t low_from) { return (top_from & 0xFF000000u) | (low_from & 0x00FFFFFFu); }

uint32_t wet_operand(uint32_t v, bool wet) { return wet && v == 0 ? 0xFFFFFFFFu : v; }

// One plane of a picture that the rotation carries.
struct Plane {
  IPictureDatabase* from = nullptr;
  IPictureDatabase* (*of)(picture*) = nullptr;
  uint32_t fill = 0;
  bool values = false;  // depth: interpolated as numbers
  bool wet = false;
};

IPictureDatabase* colour_of(picture* p) { return p->plane_database(plane_colour); }
IPictureDatabase* depth_of(picture* p) { return p->plane_database(plane_depth); }
IPictureDatabase* wet_of(picture* p) { return p->plane_database(plane_wet_1); }

bool present(IPictureDatabase* db) { return db && db->IsValid(); }

// A picture made for the rotation gets the depth plane, and the wet plane and wet object, its
// source has: without a wet plane of its own the turned wet paint would have nowhere to go.
bool give_planes_like(picture* made, const picture& item) {
  if (present(item.plane_database(plane_depth)) && !ensure_depth_database(made)) return false;
  if (item.wet_layer && present(item.plane_database(plane_wet_1))) {
    if (!made->planes[plane_wet_1].create_like(made, made->width, made->height, item.planes[plane_wet_1]))
      return false;
    made->wet_layer = new (std::nothrow) DirezazIda(made, kWetPaintSetting, true);
  }
  return true;
}

void shear(const Plane& plane, const uint32_t* a, int16_t n, int16_t m, double offset, uint32_t* b) {
  if (plane.values)
    shear_value_line(a, n, m, offset, b, plane.fill);
  else
    shear_pixel_line(a, n, m, offset, b, plane.fill, plane.wet);
}

// Releases what the rotation made so far; the progress ends with it.
struct RotationScratch {
  layer* first = nullptr;
  layer* second = nullptr;
  bool progress = false;
  ~RotationScratch() {
    release_cruiser(first);
    release_cruiser(second);
    if (progress) end_progress();
  }
};

uint16_t progress_value(int32_t third, int32_t i, int32_t count) {
  const int64_t v = int64_t{third} * 65536 / 3 + int64_t{i} * 65536 / (3 * int64_t{std::max(count, 1)});
  return static_cast<uint16_t>(std::min<int64_t>(v, 0xFFFF));
}

// The turned mask goes where the same shears put the layer's pixels. The mask is turned from
// its own rectangle, which is seldom the layer's, so its first value lands elsewhere in its
// turned content than the layer's first pixel does in theirs; both move by the same rotation,
// so the mask's place follows from the place of the pixels, rounded once. (Placing each about
// its own centre rounds twice and can leave the mask a pixel off the pixels.)
void place_turned_mask(LayerMask& m, const ShortRect& mask_from, const ShortRect& pixels_from, const picture& result,
                       const ShortRect& written, double radians) {
  const ThreeShearPlan pixels = three_shear_plan(pixels_from.right - pixels_from.left, pixels_from.bottom - pixels_from.top, radians);
  const ThreeShearPlan mask = three_shear_plan(mask_from.right - mask_from.left, mask_from.bottom - mask_from.top, radians);
  // Where each reading starts, in the canvas: the top-left corner, or the bottom-right one when
  // the content is read backwards for a half turn; and the mask's start seen from the layer's.
  double dx = mask_from.left - pixels_from.left, dy = mask_from.top - pixels_from.top;
  if (pixels.half_turn) {
    dx = -(mask_from.right - pixels_from.right);
    dy = -(mask_from.bottom - pixels_from.bottom);
  }
  const double cs = std::cos(pixels.theta), sn = std::sin(pixels.theta);
  const double h = written.left + pixels.corner_h + cs * dx + sn * dy - mask.corner_h;
  const double v = written.top + pixels.corner_v - sn * dx + cs * dy - mask.corner_v;
  const auto left = static_cast<int16_t>(std::floor(h + 0.5)), top = static_cast<int16_t>(std::floor(v + 0.5));
  m.origin_h = result.bounds.left;
  m.origin_v = result.bounds.top;
  m.origin = result.bounds;
  m.bounds = ShortRect{static_cast<int16_t>(top - result.bounds.top), static_cast<int16_t>(left - result.bounds.left),
                       static_cast<int16_t>(top - result.bounds.top + mask.h2),
                       static_cast<int16_t>(left - result.bounds.left + mask.w3)};
}

}  // namespace

void shear_pixel_line(const uint32_t* source, int16_t n, int16_t m, double offset, uint32_t* destination,
                      uint32_t fill, bool wet) {
  const ShearSpan s = span_of(n, m, offset);
  const uint32_t* src = source + s.skip;
  int32_t at = 0;
  for (; at < std::min<int32_t>(s.k, m); ++at) destination[at] = fill;
  at = s.p;
  if (s.frac == 0) {
    for (int32_t j = 0; at < s.e; ++at, ++j) destination[at] = src[j];
  } else if (s.p < m && s.skip < n) {
    const auto w = static_cast<uint16_t>((1.0 - s.frac) * 65536.0);
    destination[at++] = with_top_of(blend_argb(fill, src[0], w), src[0]);
    int32_t j = 0;
    for (; at < s.e; ++at, ++j)
      destination[at] = blend_argb(wet_operand(src[j], wet), wet_operand(src[j + 1], wet), w);
    const uint32_t last = src[std::max<int32_t>(s.e - s.p - 1, 0)];
    if (at < m) {
      destination[at] = with_top_of(blend_argb(last, fill, w), last);
      ++at;
    }
  }
  for (at = std::max<int32_t>(at, 0); at < m; ++at) destination[at] = fill;
}

void shear_value_line(const uint32_t* source, int16_t n, int16_t m, double offset, uint32_t* destination,
                      uint32_t fill) {
  const ShearSpan s = span_of(n, m, offset);
  const uint32_t* src = source + s.skip;
  int32_t at = 0;
  for (; at < std::min<int32_t>(s.k, m); ++at) destination[at] = fill;
  at = s.p;
  if (s.frac == 0) {
    for (int32_t j = 0; at < s.e; ++at, ++j) destination[at] = src[j];
  } else if (s.p < m && s.skip < n) {
    destination[at++] = src[0];
    int32_t j = 0;
    for (; at < s.e; ++at, ++j) {
      const auto d = static_cast<int32_t>(src[j] - src[j + 1]);
      destination[at] = static_cast<uint32_t>(static_cast<int64_t>(src[j + 1] + s.frac * d));
    }
    if (at < m) destination[at++] = src[std::max<int32_t>(s.e - s.p - 1, 0)];
  }
  for (at = std::max<int32_t>(at, 0); at < m; ++at) destination[at] = fill;
}

layer* rotate_picture(picture* item, double radians) {
  if (!item) return nullptr;
  canvas* c = current_canvas;
  const ShortRect bounds = item->bounds;
  const int16_t w = static_cast<int16_t>(bounds.right - bounds.left), h = static_cast<int16_t>(bounds.bottom - bounds.top);
  IPictureDatabase* colour = colour_of(item);
  const uint32_t default_colour = colour ? colour->GetConstValue() : 0;
  if (w <= 0 || h <= 0) return c ? create_layer_for_rect(c, c->bounds, default_colour) : nullptr;
  const int16_t left_d = static_cast<int16_t>(bounds.left - item->origin_h);
  const int16_t top_d = static_cast<int16_t>(bounds.top - item->origin_v);

  double a = radians;
  while (a < -kPi) a += 2 * kPi;
  while (a > kPi) a -= 2 * kPi;
  FrisketTransformMap& map = frisket_edit_state().transform_map;
  const int32_t C = fixed_of(std::cos(a)), S = fixed_of(std::sin(a));
  map.a = C, map.b = S, map.c = -S, map.d = C;
  map.ox = left_d * 65536 + w * 32768;
  map.oy = top_d * 65536 + h * 32768;

  // Beyond a quarter turn the half turn is taken by reading backwards, so no shear passes 45
  // degrees. The plan is the one a mask turned with the picture follows, so that it stays under it.
  const ThreeShearPlan plan = three_shear_plan(w, h, a);
  const bool flip = plan.half_turn;
  const double T = plan.tan_half, s = plan.sine;
  const double w1 = plan.w1, h2 = plan.h2, w3 = plan.w3;
  const bool is_canvas = item->is_canvas != 0;
  const uint32_t colour_fill = is_canvas ? (current_colours().background | 0xFF000000u) : default_colour;
  if (w1 > INT16_MAX || h2 > INT16_MAX || w3 > INT16_MAX) {
    error_alert(kNoMemoryAlert);
    return nullptr;
  }
  const auto W1 = static_cast<int16_t>(w1), H2 = static_cast<int16_t>(h2), W3 = static_cast<int16_t>(w3);

  std::vector<Plane> planes;
  planes.push_back(Plane{colour, colour_of, colour_fill, false, false});
  if (IPictureDatabase* depth = depth_of(item); present(depth))
    planes.push_back(Plane{depth, depth_of, depth->GetConstValue(), true, false});
  if (IPictureDatabase* wet = wet_of(item); item->wet_layer && present(wet))
    planes.push_back(Plane{wet, wet_of, wet->GetConstValue(), false, true});

  RotationScratch scratch;
  scratch.first = create_layer(h, W1, 0);
  if (!scratch.first || !give_planes_like(scratch.first, *item)) {
    error_alert(kNoMemoryAlert);
    return nullptr;
  }
  std::vector<uint32_t> A, B;
  try {
    A.resize(static_cast<size_t>(std::max({h, w, W1})));
    B.resize(static_cast<size_t>(std::max({H2, W1, W3})));
  } catch (const std::bad_alloc&) {
    error_alert(kNoMemoryAlert);
    return nullptr;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressTitleList, kProgressTitle);
  begin_progress(title);
  scratch.progress = true;

  // Pass 1: rows of the item sheared horizontally into the first intermediate.
  double offset = plan.base1;
  for (int16_t i = 0; i < h; ++i, offset += T) {
    const auto row = static_cast<int16_t>(top_d + (flip ? h - 1 - i : i));
    for (const Plane& plane : planes) {
      IPictureDatabase* to = plane.of(scratch.first);
      if (!to) continue;
      plane.from->pb_get(row, left_d, w, A.data());
      if (flip) std::reverse(A.begin(), A.begin() + w);
      shear(plane, A.data(), w, W1, offset, B.data());
      to->pb_put(i, 0, W1, B.data());
    }
    if (set_progress(progress_value(0, i, h), true)) return nullptr;
  }

  // Pass 2: columns sheared vertically into the second intermediate.
  scratch.second = create_layer(H2, W1, 0);
  if (!scratch.second || !give_planes_like(scratch.second, *item)) {
    error_alert(kNoMemoryAlert);
    return nullptr;
  }
  const double base2 = plan.base2;
  for (int16_t j = 0; j < W1; ++j) {
    for (const Plane& plane : planes) {
      IPictureDatabase* from = plane.of(scratch.first);
      IPictureDatabase* to = plane.of(scratch.second);
      if (!from || !to) continue;
      from->pb_get_column(0, j, h, A.data());
      shear(plane, A.data(), h, H2, base2 - j * s, B.data());
      to->pb_put_column(0, j, H2, B.data());
    }
    set_progress(progress_value(1, j, W1), false);
  }
  release_cruiser(scratch.first);
  scratch.first = nullptr;

  // Pass 3: rows sheared horizontally into the result, which keeps the item's centre.
  const int16_t cy = static_cast<int16_t>((bounds.top + bounds.bottom) / 2), cx = static_cast<int16_t>((bounds.left + bounds.right) / 2);
  ShortRect rect{static_cast<int16_t>(cy - H2 / 2), static_cast<int16_t>(cx - W3 / 2), 0, 0};
  rect.bottom = static_cast<int16_t>(rect.top + H2);
  rect.right = static_cast<int16_t>(rect.left + W3);
  layer* result = create_layer_for_rect(is_canvas ? nullptr : c, rect, colour_fill);
  if (!result || !give_planes_like(result, *item)) {
    release_cruiser(result);
    error_alert(kNoMemoryAlert);
    return nullptr;
  }
  int16_t result_left_d = 0, result_top_d = 0;
  if (!is_canvas) {
    result->framed = 1;
    result->origin_h = static_cast<int16_t>(rect.left - result->frame_h);
    result->origin_v = static_cast<int16_t>(rect.top - result->frame_v);
    result_left_d = result->frame_h;
    result_top_d = result->frame_v;
  }
  offset = plan.base3;
  for (int16_t k = 0; k < H2; ++k, offset += T) {
    for (const Plane& plane : planes) {
      IPictureDatabase* from = plane.of(scratch.second);
      IPictureDatabase* to = plane.of(result);
      if (!from || !to) continue;
      from->pb_get(k, 0, W1, A.data());
      shear(plane, A.data(), W1, W3, offset, B.data());
      to->pb_put(static_cast<int16_t>(result_top_d + k), result_left_d, W3, B.data());
    }
    set_progress(progress_value(2, k, H2), false);
  }

  map.tx = result_left_d * 65536 + W3 * 32768;
  map.ty = result_top_d * 65536 + H2 * 32768;
  if (!list_head_empty(item->frisket_list)) {
    copy_frisket_list(result->frisket_list, item->frisket_list);
    transform_friskets(result->frisket_list);
    compute_frisket_list_bounds(result->frisket_list, false);
    result->frisket_state = item->frisket_state;
    result->frisket_value = item->frisket_value;
  }
  const ShortRect written{result_top_d, result_left_d, static_cast<int16_t>(result_top_d + H2),
                          static_cast<int16_t>(result_left_d + W3)};
  result->mask_bounds = written;
  if (is_canvas)
    result->bounds = written;
  else
    update_layer_bounds(result, false);
  if (item->layer_mask && c && copy_layer_mask(item, result, c->bounds) && result->layer_mask) {
    const ShortRect turned_from = mask_bounds_in_canvas(*result->layer_mask);
    if (rotate_mask(result->layer_mask, radians, &result->layer_mask->bounds, 255))
      place_turned_mask(*result->layer_mask, turned_from, bounds, *result,
                        ShortRect{static_cast<int16_t>(result->origin_v + result_top_d),
                                  static_cast<int16_t>(result->origin_h + result_left_d), 0, 0},
                        radians);
  }
  if (c)
    for (ListNode* n = item->mask_channels.next; n && n != &item->mask_channels; n = n->next) {
      ShortRect whole = c->bounds;
      rotate_mask(reinterpret_cast<MaskChannel*>(n), radians, &whole, 0);
    }
  // The turned layer is a picture of its own, not an intermediate: its wet paint must go on
  // spreading and drying, over the place it now lies. (The canvas keeps its own wet object.)
  if (!is_canvas && item->wet_layer) renew_wet_paint(result, *item->wet_layer);
  return result;
}
