// Turning the stored field into the layer's pixels: anti-aliased coverage from the four field
// samples at each pixel's corners (marching squares with exact edge crossings), shaded from the
// field's gradient by the environment map, the image beneath, or a blend; and the guides drawn
// into the layer under the metal while the user edits it.
#include <algorithm>
#include <cmath>

#include "app/graphics/cursor_registry.h"
#include "app/values/fixed_math.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "tbx_rect.h"

namespace LiquidMetal {

namespace {

// The top byte of a layer pixel holds its transparency, 0 for full coverage, so the guide colours
// with a zero top byte are drawn solid.
constexpr uint32_t kNegativeRingColour = 0x00FFC0C0u;
constexpr uint32_t kPositiveRingColour = 0x00C0C0C0u;
constexpr uint32_t kHandleColour = 0x008080FFu;
// In pixels per unit of scaled gradient, against the slope: a gx of 0.5 moves the sampled point 10
// pixels to the left.
constexpr float kRefractionReach = -20.0f;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kArrowCursor = -1;

const FloaterPluginGlobals& suites() { return frame().suites; }

void put_layer_run(int16_t row, int16_t column, int16_t count, const uint32_t* pixels) {
  suites().picture->kmwPutPlaneRow(metal_state().layer_picture, 0, row, column, count, pixels);
}

// One row of samples: the stored ones, with what lies beyond the stored field summed from the drops.
void fetch_samples(int16_t y, int16_t left, int16_t right, float* r) {
  const LiquidMetalState& s = metal_state();
  const auto n = static_cast<int16_t>(right - left);
  // A pixel needs the samples to its right and below, so n pixels take n + 1 samples, r must hold
  // that many floats, and the render asks for one row past its last. The row at y == height is not
  // stored and is summed whole.
  if (y == s.height) {
    std::fill(r, r + n + 1, kEmptyField);
    sum_balls_into_run(y, left, static_cast<int16_t>(n + 1), r);
  } else if (right < s.width) {
    suites().picture->kmwGetPlaneRow(s.field_picture, 0, y, left, static_cast<int16_t>(n + 1),
                                     reinterpret_cast<uint32_t*>(r));
  } else {
    // The run reaches the stored width: n samples are read and just the one at column right is
    // summed.
    suites().picture->kmwGetPlaneRow(s.field_picture, 0, y, left, n, reinterpret_cast<uint32_t*>(r));
    r[n] = kEmptyField;
    sum_balls_into_run(y, right, 1, r + n);
  }
  // The root keeps the sign, so no corner changes sides, but crossings and gradients shift:
  // samples 4 and -1 become 2 and -1, and the crossing moves from 0.8 to 2/3 of the edge.
  if (s.options.signed_root)
    for (int k = 0; k <= n; ++k) r[k] = r[k] > 0 ? std::sqrt(r[k]) : -std::sqrt(-r[k]);
}

bool inside(float v) { return v > 0; }  // a NaN sample is outside

// The crossing on the edge from inside corner p to outside corner q, as a share of the edge from p.
float cross(float p, float q) { return p / (p - q); }

float one_minus_half(float a, float b) { return static_cast<float>(1.0 - 0.5 * static_cast<double>(a * b)); }

// The bits of kind mark the inside corners: 1 top left, 2 top right, 4 bottom left, 8 bottom
// right. With tl = 3 and the others -1, kind is 1, both crossings lie at 0.75 and the triangle
// covers 0.28. The caller skips kind 0, so the default stands for 15. The two ends of a crossed
// edge lie on different sides of zero, so cross does not divide by zero.
float coverage(int kind, float tl, float tr, float bl, float br) {
  switch (kind) {
    case 1: return 0.5f * cross(tl, tr) * cross(tl, bl);
    case 2: return 0.5f * cross(tr, tl) * cross(tr, br);
    case 3: return 0.5f * (cross(tl, bl) + cross(tr, br));
    case 4: return 0.5f * cross(bl, tl) * cross(bl, br);
    case 5: return 0.5f * (cross(tl, tr) + cross(bl, br));
    // Inside corners that face each other diagonally count as two separate triangles, not as one
    // band through the middle of the pixel.
    case 6: return 0.5f * (cross(bl, tl) * cross(bl, br) + cross(tr, tl) * cross(tr, br));
    // With three corners inside, the triangle at the outside corner is taken off the whole.
    // Measuring from an outside corner works too, since both signs flip: -1 against 3 gives -1 /
    // -4 = 0.25.
    case 7: return one_minus_half(cross(br, tr), cross(br, bl));
    case 8: return 0.5f * cross(br, tr) * cross(br, bl);
    case 9: return 0.5f * (cross(br, tr) * cross(br, bl) + cross(tl, tr) * cross(tl, bl));
    case 10: return 0.5f * (cross(tr, tl) + cross(br, bl));
    case 11: return one_minus_half(cross(bl, tl), cross(bl, br));
    case 12: return 0.5f * (cross(bl, tl) + cross(br, tr));
    case 13: return one_minus_half(cross(tr, tl), cross(tr, br));
    case 14: return one_minus_half(cross(tl, tr), cross(tl, bl));
    default: return 1.0f;
  }
}

// Per 8-bit channel: a + floor((b - a) * f / 32768), f a 15-bit fraction.
uint32_t lerp_channels(uint32_t a, uint32_t b, int32_t f) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFF), cb = static_cast<int32_t>((b >> shift) & 0xFF);
    const int64_t d = int64_t(cb - ca) * f;
    // Integer division cuts towards zero, so negative differences are rounded away from it to get
    // a true floor: from 10 to 5 at f = 16384 the step is -2.5, giving 7 where plain division
    // would give 8.
    const auto c = static_cast<int32_t>(ca + (d >= 0 ? d / 32768 : -((-d + 32767) / 32768)));
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

uint32_t sample_map_bilinear(int32_t u, int32_t v) {
  const auto ix = static_cast<int16_t>(u >> 16), iy = static_cast<int16_t>(v >> 16);
  // The upper half of a 16.16 coordinate picks the cell, and the lower half loses one bit to
  // become the 15-bit fraction lerp_channels takes. The cells one row down and one column right
  // are read even when the fraction is 0.
  const int32_t fu = (u & 0xFFFF) >> 1, fv = (v & 0xFFFF) >> 1;
  const uint32_t p00 = env_pixel(iy, ix), p01 = env_pixel(static_cast<int16_t>(iy + 1), ix);
  const uint32_t p10 = env_pixel(iy, static_cast<int16_t>(ix + 1));
  const uint32_t p11 = env_pixel(static_cast<int16_t>(iy + 1), static_cast<int16_t>(ix + 1));
  return lerp_channels(lerp_channels(p00, p01, fv), lerp_channels(p10, p11, fv), fu);
}

// The image beneath at the refracted point; the sampled point widens the area the layer's look
// depends on.
uint32_t refraction_sample(int16_t x, int16_t y, float gx, float gy) {
  LiquidMetalState& s = metal_state();
  const float dx = static_cast<float>(s.bounds.left + x) + kRefractionReach * gx;
  const float dy = static_cast<float>(s.bounds.top + y) + kRefractionReach * gy;
  uint32_t value = 0;
  kmwSampleUnderFloater(suites().picture, s.floater, &value, static_cast<int32_t>(dx * 65536.0 + 0.5),
                        static_cast<int32_t>(dy * 65536.0 + 0.5));
  const auto px = static_cast<int16_t>(round_float_to_short(dx) - s.bounds.left);
  const auto py = static_cast<int16_t>(round_float_to_short(dy) - s.bounds.top);
  // Shading writes shared state here: the rectangle is in layer coordinates and only grows, so it
  // gathers the reach of the refracted points over successive pixels and renders.
  ShortRect& u = s.update_rect;
  if (px < u.left) u.left = px;
  else u.right = std::max(u.right, px);
  if (py < u.top) u.top = py;
  else u.bottom = std::max(u.bottom, py);
  return value & 0x00FFFFFFu;
}

uint32_t blend(uint32_t e, uint32_t under, int32_t w) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t ce = static_cast<int32_t>((e >> shift) & 0xFF), cs = static_cast<int32_t>((under >> shift) & 0xFF);
    // Adding half of 32768 before the floor rounds to nearest, with halves going up: 100 towards
    // 101 at half weight gives 101, and 101 towards 100 stays 101.
    const int64_t num = int64_t(cs - ce) * w + 16384;
    const auto c = static_cast<int32_t>(ce + (num >= 0 ? num / 32768 : -((-num + 32767) / 32768)));
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

uint32_t shade(int16_t x, int16_t y, float tl, float tr, float bl, float scale) {
  const LiquidMetalState& s = metal_state();
  const float gx = (tr - tl) * scale, gy = (bl - tl) * scale;
  // Without a map the metal is black at any refraction setting. With refraction 0 the image
  // beneath is not sampled, so update_rect does not grow.
  if (!s.env_handle) return 0;
  const int32_t refraction = s.options.refraction;
  if (refraction == 0) return sample_environment(gx, gy);
  const uint32_t under = refraction_sample(x, y, gx, gy);
  if (refraction == 0x10000) return under;
  // Refraction is a 16.16 share and blend takes 15 bits, so 0x8000 becomes 16384, an even mix.
  return blend(sample_environment(gx, gy), under, refraction >> 1);
}

void draw_guides(const ShortRect& local) {
  LiquidMetalState& s = metal_state();
  if (list_is_empty()) return;
  // Negative rings go first so that positive ones lie over them, and the handles follow on top of
  // both. The drawing helpers take their colour from guide_colour, which must be set before each
  // group.
  for (int pass = 0; pass < 2; ++pass) {
    s.guide_colour = pass == 0 ? kNegativeRingColour : kPositiveRingColour;
    for (MetaBall* b = s.ball_list.next; b != &s.ball_list; b = b->next)
      if ((b->negative != 0) == (pass == 0) && !rects_disjoint(b->nominal_rect, local)) draw_layer_ring(b->nominal_rect);
  }
  s.guide_colour = kHandleColour;
  for (MetaBall* b = s.ball_list.next; b != &s.ball_list; b = b->next) {
    if (rects_disjoint(b->handle_rect, local)) continue;
    if (b->selected) fill_layer_rect(b->handle_rect);
    else frame_layer_rect(b->handle_rect);
  }
}

void plot(float x, float y) {
  const LiquidMetalState& s = metal_state();
  const ShortPoint p{round_float_to_short(y), round_float_to_short(x)};
  if (tbx_point_in_rect(p, &s.clip)) put_layer_run(p.v, p.h, 1, &s.guide_colour);
}

void chord(float x0, float y0, float x1, float y1) {
  const ShortRect& c = metal_state().clip;
  if ((x0 < c.left && x1 < c.left) || (y0 < c.top && y1 < c.top) || (x0 > c.right - 1 && x1 > c.right - 1) ||
      (y0 > c.bottom - 1 && y1 > c.bottom - 1))
    return;
  // One point is plotted per pixel of the longer axis, which leaves no gaps. The end point is
  // omitted because the next chord of the ring starts there.
  const int16_t n = round_float_to_short(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
  if (n < 1) return;
  const float sx = (x1 - x0) / n, sy = (y1 - y0) / n;
  for (int16_t i = 0; i < n; ++i) plot(x0 + sx * i, y0 + sy * i);
}

void invalidate_window_rect(const ShortRect& window_rect) {
  ShortRect local = window_rect_to_layer(window_rect);
  tbx_inset_rect(&local, -1, -1);
  suites().floater->kmwUpdateFloater(metal_state().floater, &local);
}

}  // namespace

// Needs env_handle to be set, which shade checks first. The block begins with its row and column
// counts. The surface normal (gx, gy, 1) is scaled to length 4096, so nx and ny lie within -4096
// to 4096 and index the map like a picture of a lit sphere.
uint32_t sample_environment(float gx, float gy) {
  const auto* map = reinterpret_cast<const int16_t*>(*metal_state().env_handle);
  const int32_t rows = map[0], cols = map[1];
  const auto m = static_cast<float>(4096.0 / std::sqrt(static_cast<double>(gx * gx + gy * gy + 1.0f)));
  const auto nx = static_cast<int16_t>(static_cast<int32_t>(gx * m));
  const auto ny = static_cast<int16_t>(static_cast<int32_t>(gy * m));
  // Subtracting 32768 puts whole coordinates at cell centres. In a map 128 columns wide, a flat
  // surface gives 4096 * 128 * 8 - 32768, or column 63.5, midway between the two middle cells. The
  // v axis is flipped, so a positive gy looks towards the first rows.
  int32_t u = (nx + 4096) * cols * 8 - 32768;
  int32_t v = (4096 - ny) * rows * 8 - 32768;
  // Stopping just short of the last column leaves a right-hand neighbour to read: with 128 columns
  // the cell is at most 126 and its neighbour 127.
  u = std::clamp(u, 0, std::max(0, (cols - 1) * 65536 - 1));
  v = std::clamp(v, 0, std::max(0, (rows - 1) * 65536 - 1));
  return sample_map_bilinear(u, v);
}

bool rects_disjoint(const ShortRect& a, const ShortRect& b) {
  // Right and bottom are exclusive, so rectangles that merely touch, such as one ending at 10 and
  // one starting at 10, are disjoint.
  return !(b.left < a.right && a.left < b.right && b.top < a.bottom && a.top < b.bottom);
}

void fill_layer_rect(const ShortRect& rect) {
  const LiquidMetalState& s = metal_state();
  if (rects_disjoint(rect, s.clip) || !s.pixel_row) return;
  ShortRect r{};
  tbx_intersect_rect(&rect, &s.clip, &r);
  const auto n = static_cast<int16_t>(r.right - r.left);
  // This overwrites the shared scratch row, so a caller must not keep pixels in it across a fill.
  std::fill(s.pixel_row, s.pixel_row + n, s.guide_colour);
  for (int16_t y = r.top; y < r.bottom; ++y) put_layer_run(y, r.left, n, s.pixel_row);
}

void frame_layer_rect(const ShortRect& r) {
  if (rects_disjoint(r, metal_state().clip)) return;
  fill_layer_rect(ShortRect{r.top, r.left, static_cast<int16_t>(r.top + 1), r.right});
  fill_layer_rect(ShortRect{static_cast<int16_t>(r.bottom - 1), r.left, r.bottom, r.right});
  fill_layer_rect(ShortRect{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + 1)});
  fill_layer_rect(ShortRect{r.top, static_cast<int16_t>(r.right - 1), r.bottom, r.right});
}

void draw_layer_ring(const ShortRect& r) {
  if (rects_disjoint(r, metal_state().clip)) return;
  // Right is exclusive, hence the - 1: a rectangle from 10 to 21 has its centre at 15 and radius
  // 5. The radius comes from the width alone.
  const float cx = (r.left + r.right - 1) * 0.5f, cy = (r.top + r.bottom - 1) * 0.5f;
  const float radius = (r.right - r.left - 1) * 0.5f;
  constexpr float kStep = 0.06283186f;
  float px = cx + radius, py = cy, angle = 0;
  for (int k = 1; k <= 100; ++k) {
    angle += kStep;
    const float nx = cx + radius * std::cos(angle), ny = cy + radius * std::sin(angle);
    chord(px, py, nx, ny);
    px = nx;
    py = ny;
  }
}

void render_liquid_metal(const ShortRect& window_rect) {
  // Window points are whole pixels of the view: away from 100 % a pixel of the layer can fall
  // between two of them, so the area grows by one pixel each way rather than leave a row behind.
  ShortRect asked = window_rect_to_layer(window_rect);
  tbx_inset_rect(&asked, -1, -1);
  render_layer_rect(asked);
}

void render_layer_rect(const ShortRect& asked) {
  LiquidMetalState& s = metal_state();
  // Without the map block there are no scratch rows: the layer stays as it is.
  if (!s.field_row_a || !s.layer_picture || !s.field_picture) return;
  if (rects_disjoint(asked, s.clip)) return;
  ShortRect l{};
  tbx_intersect_rect(&asked, &s.clip, &l);
  // The area is emptied first because the loop below leaves pixels without metal untouched; old
  // metal would otherwise remain where a drop has moved away.
  s.guide_colour = kEmptyPixel;
  fill_layer_rect(l);
  if (s.options.show_guides) {
    // Only within the part being rendered: beyond it the metal is finished and already blended
    // over the guides, and a bare guide drawn over it would stay until a render of the whole.
    const ShortRect layer = s.clip;
    s.clip = l;
    draw_guides(l);
    s.clip = layer;
  }
  const auto n = static_cast<int16_t>(l.right - l.left);
  const float scale = static_cast<float>(s.options.surface_scale) / 65536.0f * 10.0f;
  float* a = s.field_row_a;
  float* b = s.field_row_b;
  fetch_samples(l.top, l.left, l.right, a);
  for (int16_t y = l.top; y < l.bottom; ++y) {
    fetch_samples(static_cast<int16_t>(y + 1), l.left, l.right, b);
    // The row is read back after the fill and the guides, so that pixels outside the metal keep
    // them and those inside can be mixed with them.
    suites().picture->kmwGetPlaneRow(s.layer_picture, 0, y, l.left, n, s.pixel_row);
    for (int16_t k = 0; k < n; ++k) {
      const float tl = a[k], tr = a[k + 1], bl = b[k], br = b[k + 1];
      const int kind = (inside(tl) ? 1 : 0) | (inside(tr) ? 2 : 0) | (inside(bl) ? 4 : 0) | (inside(br) ? 8 : 0);
      if (kind == 0) continue;
      const float g = coverage(kind, tl, tr, bl, br);
      const auto t = static_cast<uint32_t>(
          kind == 15 ? 0 : round_float_to_short(static_cast<float>((1.0 - static_cast<double>(g)) * 255.0)));
      uint32_t colour = shade(static_cast<int16_t>(l.left + k), y, tl, tr, bl, scale);
      // Clearing each channel's lowest bit before the shift keeps it from spilling into the
      // channel below; the result is an even mix of metal and guide.
      if (s.options.show_guides) colour = ((colour & 0xFEFEFEu) >> 1) + ((s.pixel_row[k] & 0xFEFEFEu) >> 1);
      s.pixel_row[k] = (colour & 0x00FFFFFFu) | (t & 0xFF) << 24;
    }
    put_layer_run(y, l.left, n, s.pixel_row);
    // The lower samples of this row are the upper ones of the next, so each further row costs a
    // single fetch.
    std::swap(a, b);
  }
  s.guide_colour = 0;
}

void refresh_window_rect(const ShortRect& window_rect) {
  render_liquid_metal(window_rect);
  invalidate_window_rect(window_rect);
}

void refresh_all_balls() {
  LiquidMetalState& s = metal_state();
  set_cursor_by_id(kBusyCursor, 0);
  if (!list_is_empty()) {
    // The union starts from the first drop's rectangle, not from an empty one at the origin, which
    // could stretch the area.
    ShortRect u = s.ball_list.next->outer_window_rect;
    for (MetaBall* b = s.ball_list.next; b != &s.ball_list; b = b->next) tbx_union_rect(&u, &b->outer_window_rect, &u);
    refresh_window_rect(u);
  }
  set_cursor_by_id(kArrowCursor, 0);
}

void render_whole_metal_layer() {
  const LiquidMetalState& s = metal_state();
  set_cursor_by_id(kBusyCursor, 0);
  // The clip is already in layer coordinates, so it needs neither the conversion nor the one-pixel
  // growth of a window rectangle.
  render_layer_rect(s.clip);
  suites().floater->kmwUpdateFloater(s.floater, &s.clip);
  set_cursor_by_id(kArrowCursor, 0);
}

}  // namespace LiquidMetal
