/*
 * Shows the backdrop beneath a floater through a displacement field, a horizontal and a vertical
 * float for each pixel, kept in two planes of the floater's source picture. Dabs bend the field
 * and render_lens_rect turns it into pixels by sampling the backdrop at the displaced positions.
 * All of it works on the one shared lens_state(): fill_lens_state and then allocate_lens_rows must
 * run before the field is drawn or cleared, and free_lens_buffers ends the run. The busy flag
 * keeps the host's renders away from those buffers while the editor is up.
 */
#include "plugins/integrated/liquid_lens_layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "QZStringUTF8.h"
#include "tbx_rect.h"
#include "tools/delegates/liquid_lens_settings.h"

namespace LiquidLens {

namespace {

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

// The lens keeps its suites from Startup to Shutdown and has no cursor check.
const FloaterPluginTraits kTraits{kIdentifier,          -1,
                                  kUiKey,               kResourceId,
                                  false,                false,
                                  true,                 false,
                                  liquid_lens_menu_hit, liquid_lens_options,
                                  liquid_lens_render,   liquid_lens_update_rect};

FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

const FloaterPluginGlobals& suites() { return frame().suites; }

// The clamp comes before the cast because converting a double outside the int16_t range is
// undefined.
int16_t clamp16(double v) {
  return static_cast<int16_t>(std::clamp(v, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                         static_cast<double>(std::numeric_limits<int16_t>::max())));
}

// Truncation goes toward zero, so a negative fraction needs one less: -2.5 truncates to -2 and
// becomes -3.
int16_t floor16(float v) {
  const double t = std::trunc(static_cast<double>(v));
  return clamp16(t > v ? t - 1.0 : t);
}

int16_t ceil16(float v) {
  const double t = std::trunc(static_cast<double>(v));
  return clamp16(v > t ? t + 1.0 : t);
}

// A 16.16 document position; a field value too large for it (or not a number) lands at the
// nearest end of the range instead of overflowing.
int32_t fixed_position(float at) {
  // Position 10 gives 655360, and the half pixel added at the end makes it 688128, the middle of
  // pixel 10. The upper limit stops 0x8000 short of the maximum to leave room for that.
  const double v = std::trunc(static_cast<double>(at) * 65536.0 + 0.5);
  if (std::isnan(v)) return 0x8000;
  const double wide = std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                 static_cast<double>(std::numeric_limits<int32_t>::max() - 0x8000));
  return static_cast<int32_t>(wide) + 0x8000;
}

// The planes hold 32-bit words, so a float is stored by its bits and not by its value.
float as_float(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t as_bits(float value) { return std::bit_cast<uint32_t>(value); }

void dispose(void* block) {
  if (block) suites().block->kmwDisposeBlock(block);
}

// One row of the pictures' planes: zeros for both field planes, the empty value for the pixels.
void clear_rows() {
  // dx_row serves both field planes, since both get zeros. The rows must be allocated first.
  LensState& st = lens_state();
  const FloaterPluginGlobals& g = suites();
  for (int16_t i = 0; i < st.columns; ++i) {
    st.dx_row[i] = as_bits(0.0f);
    st.out_row[i] = kEmptyPixel;
  }
  for (int16_t y = 0; y < st.rows; ++y) {
    g.picture->kmwPutPlaneRow(st.source, kHorizontalPlane, y, 0, st.columns, st.dx_row);
    g.picture->kmwPutPlaneRow(st.source, kVerticalPlane, y, 0, st.columns, st.dx_row);
    g.picture->kmwPutPlaneRow(st.floater_picture, kPictureSuiteColour, y, 0, st.columns, st.out_row);
  }
}

// The two values at (ix, iy) and (ix + 1, iy) of a plane; a lens one column wide repeats its one.
void read_pair(int32_t plane, int16_t ix, int16_t iy, float* a0, float* a1) {
  LensState& st = lens_state();
  uint32_t two[2] = {0, 0};
  const int16_t count = st.columns > 1 ? 2 : 1;
  suites().picture->kmwGetPlaneRow(st.source, plane, iy, ix, count, two);
  if (count == 1) two[1] = two[0];
  *a0 = as_float(two[0]);
  *a1 = as_float(two[1]);
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

LensState& lens_state() {
  static LensState state;
  return state;
}

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

// A zero is stored in params, but the float copy keeps the value it had. 0x8000 gives 0.5.
void set_lens_smoothness(int32_t value) {
  LiquidLensState& s = liquid_lens_state();
  s.params[kLensSmoothness] = value;
  if (value != 0) s.smoothness_copy = static_cast<float>(value / 65536.0);
}

void set_lens_size(int32_t value) {
  LiquidLensState& s = liquid_lens_state();
  s.params[kLensBrushSize] = value;
  if (value != 0) s.size_copy = static_cast<float>(value / 65536.0);
}

// With no stored settings the present ones stay in force and the result is still 0. After a load
// the float copies are derived again from params.
int32_t load_lens_params(TbxHandle handle) {
  if (!handle || !*handle) return 0;
  load_liquid_lens_settings(handle);
  LiquidLensState& s = liquid_lens_state();
  set_lens_smoothness(s.params[kLensSmoothness]);
  set_lens_size(s.params[kLensBrushSize]);
  return 0;
}

TbxHandle save_lens_params() { return save_liquid_lens_settings(); }

// Points the shared state at a floater; false means the lens cannot be worked on. The picture
// pointers are nulled first so that a failed call leaves none from the lens before. top and left
// place the lens in the document, while bounds starts at 0, 0 and is in the lens's own
// coordinates.
bool fill_lens_state(cruiser_plugin* floater) {
  LensState& st = lens_state();
  const FloaterPluginGlobals& g = suites();
  st.floater = floater;
  st.floater_picture = nullptr;
  st.source = nullptr;
  if (g.picture->kmwCheckLayer(floater, &st.floater_picture) != 0 || !st.floater_picture) return false;
  g.picture->kmwGetFloaterSourcePicture(floater, &st.source);
  if (!st.source) return false;
  g.picture->kmwGetPictureSize(st.floater_picture, &st.rows, &st.columns);
  st.document = nullptr;
  g.picture->kmwGetDocument(&st.document);
  st.document_port = nullptr;
  g.picture->kmwGetEditAreaWindow(&st.document_port);
  ShortRect placed{};
  g.floater->kmwGetFloaterBounds(floater, &placed);
  st.top = placed.top;
  st.left = placed.left;
  st.bounds = ShortRect{0, 0, st.rows, st.columns};
  return st.rows > 0 && st.columns > 0;
}

// Each row holds one 32-bit word a column, 1200 bytes at 300 columns. A failure returns with the
// earlier rows still held, so the caller must run free_lens_buffers whatever the result.
int32_t allocate_lens_rows() {
  LensState& st = lens_state();
  const int32_t bytes = st.columns * 4;
  for (uint32_t** row : {&st.dx_row, &st.dy_row, &st.out_row}) {
    void* block = nullptr;
    if (const int32_t result = suites().block->kmwAllocateBlock(bytes, &block)) return result;
    *row = static_cast<uint32_t*>(block);
  }
  return 0;
}

// Null pointers are skipped and each one is nulled after release, so it may run after a partial
// allocation or twice.
void free_lens_buffers() {
  LensState& st = lens_state();
  for (uint32_t** block : {&st.dx_row, &st.dy_row, &st.out_row, &st.scratch}) {
    dispose(*block);
    *block = nullptr;
  }
  st.scratch_bytes = 0;
}

int32_t liquid_lens_menu_hit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  // The mark is taken before the layer exists, so undoing to it on a failure or on Cancel takes
  // back the creation too.
  void* mark = newest_undo_record_or_canvas();
  const TQZStringUTF8 name(indexed_string(kResourceId, kLayerNameItem));
  // Rows and columns 0: the host sizes the lens to the selection, or to the canvas without one.
  int32_t result = suites().floater->kmwNewFloater(m->head.plugin_value, &m->layer, &name, kLayerFlags, 0, 0, nullptr);
  if (result == 0 && !m->layer) result = kPluginErrorCannot;
  if (result != 0) {
    undo_to_record(mark);
    return result;
  }
  LensState& st = lens_state();
  // busy covers the whole editor run, so a render the host asks for meanwhile returns at once and
  // leaves the shared rows alone.
  st.busy = 1;
  result = run_lens_editor(m->layer, true);
  st.busy = 0;
  if (result == kPluginStopped) undo_to_record(mark);
  return result;
}

int32_t liquid_lens_options(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  void* mark = newest_undo_record_or_canvas();
  LensState& st = lens_state();
  st.busy = 1;
  const int32_t result = run_lens_editor(m->layer, false);
  st.busy = 0;
  if (result == kPluginStopped) undo_to_record(mark);
  return result;
}

int32_t liquid_lens_render(PluginMessage* message) {
  LensState& st = lens_state();
  // The editor renders its own changes; a second render meanwhile would race its row buffers.
  if (st.busy) return 0;
  FloaterSelectorMessage* m = selector_message(message);
  if (!fill_lens_state(m->layer)) return 0;
  const int32_t result = allocate_lens_rows();
  if (result == 0) {
    TbxHandle handle = nullptr;
    suites().floater->kmwGetFloaterData(m->layer, &handle);
    load_lens_params(handle);
    st.busy = 1;
    render_lens_rect(st.bounds);
    st.busy = 0;
  }
  free_lens_buffers();
  return result;
}

int32_t liquid_lens_update_rect(PluginMessage* message) {
  // A displaced pixel may show any part of the image beneath, so every change asks for all.
  FloaterSelectorMessage* m = selector_message(message);
  auto* block = reinterpret_cast<FloaterPluginGlobals*>(message->globals);
  // The suite that came with the message is preferred; the frame's own is used when there is none.
  const FloaterSuite* floater = block && block->floater ? block->floater : suites().floater;
  ShortRect size{};
  floater->kmwGetFloaterSize(m->layer, &size);
  if (m->answer) *m->answer = size;
  return 0;
}

// Works on a rectangle in the lens's own coordinates. Each pixel takes its colour from its
// document position plus its displacement: with the lens at left 40, column 10 and dx 2 sample the
// middle of column 52. Zero in both planes gives the empty value and samples nothing. Clipping to
// bounds keeps the count within the row buffers.
void render_lens_rect(ShortRect rect) {
  LensState& st = lens_state();
  if (rect.right <= 0 || rect.left >= st.columns || rect.bottom <= 0 || rect.top >= st.rows) return;
  ShortRect r{};
  tbx_intersect_rect(&rect, &st.bounds, &r);
  const auto n = static_cast<int16_t>(r.right - r.left);
  if (n <= 0) return;
  const FloaterPluginGlobals& g = suites();
  for (int16_t y = r.top; y < r.bottom; ++y) {
    g.picture->kmwGetPlaneRow(st.source, kHorizontalPlane, y, r.left, n, st.dx_row);
    g.picture->kmwGetPlaneRow(st.source, kVerticalPlane, y, r.left, n, st.dy_row);
    for (int16_t i = 0; i < n; ++i) {
      const float dx = as_float(st.dx_row[i]), dy = as_float(st.dy_row[i]);
      if (dx == 0.0f && dy == 0.0f) {
        st.out_row[i] = kEmptyPixel;
        continue;
      }
      const int32_t x = fixed_position(static_cast<float>(st.left + r.left + i) + dx);
      const int32_t yy = fixed_position(static_cast<float>(st.top + y) + dy);
      uint32_t value = 0;
      g.picture->kmwSampleBackdropPixel(st.floater, &value, x, yy);
      st.out_row[i] = value & 0x00FFFFFF;
    }
    g.picture->kmwPutPlaneRow(st.floater_picture, kPictureSuiteColour, y, r.left, n, st.out_row);
  }
}

void lens_point_to_window(ShortPoint in, ShortPoint* out) {
  LensState& st = lens_state();
  const ShortPoint doc{static_cast<int16_t>(in.v + st.top), static_cast<int16_t>(in.h + st.left)};
  // Without a view the window and the document agree.
  *out = doc;
  suites().picture->kmwDocumentPointToWindow(st.document, &doc, out);
}

ShortRect lens_window_bounds() {
  LensState& st = lens_state();
  ShortPoint a{}, b{};
  lens_point_to_window(ShortPoint{st.bounds.top, st.bounds.left}, &a);
  lens_point_to_window(ShortPoint{st.bounds.bottom, st.bounds.right}, &b);
  return ShortRect{a.v, a.h, b.v, b.h};
}

// Takes the way of lens_point_to_window backwards, from window to document to the lens's own
// coordinates. The rectangle may reach past the lens: render_lens_rect clips it for drawing, and
// it is clipped again here for the redraw.
void render_and_invalidate_lens(ShortRect rect) {
  LensState& st = lens_state();
  const FloaterPluginGlobals& g = suites();
  ShortPoint corners[2] = {{rect.top, rect.left}, {rect.bottom, rect.right}};
  for (ShortPoint& p : corners) {
    const ShortPoint window = p;
    g.picture->kmwWindowPointToDocument(st.document, &window, &p);
  }
  const ShortRect layer{static_cast<int16_t>(corners[0].v - st.top), static_cast<int16_t>(corners[0].h - st.left),
                        static_cast<int16_t>(corners[1].v - st.top), static_cast<int16_t>(corners[1].h - st.left)};
  render_lens_rect(layer);
  ShortRect redraw{};
  if (!tbx_intersect_rect(&layer, &st.bounds, &redraw)) redraw = ShortRect{};
  g.floater->kmwInvalidateFloaterRect(st.floater, &redraw);
}

void clear_lens_field() { clear_rows(); }

void prepare_lens_dab(LensDab& dab) {
  const double r = dab.radius, s = dab.smoothness;
  dab.inner = static_cast<float>(std::max(0.0, r * (1.0 - s)));
  dab.outer = static_cast<float>(r * (1.0 + s));
  dab.inner_sq = dab.inner * dab.inner;
  dab.outer_sq = dab.outer * dab.outer;
  // Radius and smoothness must both be above zero, or the two radii meet and this divides by zero.
  dab.falloff = 1.0f / (dab.outer - dab.inner);
  dab.left_f = dab.cx - dab.outer;
  dab.top_f = dab.cy - dab.outer;
  dab.right_f = dab.cx + dab.outer;
  dab.bottom_f = dab.cy + dab.outer;
  // Rounded outwards, so that pixels cut by the rim are inside the window rectangle.
  ShortPoint a{}, b{};
  lens_point_to_window(ShortPoint{floor16(dab.top_f), floor16(dab.left_f)}, &a);
  lens_point_to_window(ShortPoint{ceil16(dab.bottom_f), ceil16(dab.right_f)}, &b);
  dab.window_rect = ShortRect{a.v, a.h, b.v, b.h};
}

// Reads both displacements at a fractional position by blending the four pixels around it, first
// down and then across. With fx 0.5 and fy 0.25, a left pair of 0 and 4 gives 1, a right pair of 2
// and 6 gives 3, and the result is 2.
void sample_lens_field(float sx, float sy, float* dx, float* dy) {
  LensState& st = lens_state();
  // clamp passes a NaN through, and casting one to an integer is undefined. Positions past an edge
  // take the edge's value.
  if (std::isnan(sx)) sx = 0.0f;
  if (std::isnan(sy)) sy = 0.0f;
  sx = std::clamp(sx, 0.0f, static_cast<float>(st.columns - 1));
  sy = std::clamp(sy, 0.0f, static_cast<float>(st.rows - 1));
  auto ix = static_cast<int16_t>(std::floor(sx));
  auto iy = static_cast<int16_t>(std::floor(sy));
  float fx = sx - ix, fy = sy - iy;
  // The last column has no right neighbour, so the pair steps back: in 200 columns, 199 becomes ix
  // 198 with fx 1, which yields the same value.
  if (ix == st.columns - 1 && st.columns > 1) {
    ix = static_cast<int16_t>(st.columns - 2);
    fx = 1.0f;
  }
  if (iy == st.rows - 1 && st.rows > 1) {
    iy = static_cast<int16_t>(st.rows - 2);
    fy = 1.0f;
  }
  const auto below = static_cast<int16_t>(st.rows > 1 ? iy + 1 : iy);
  float* out[2] = {dx, dy};
  const int32_t planes[2] = {kHorizontalPlane, kVerticalPlane};
  for (int k = 0; k < 2; ++k) {
    float a00 = 0, a01 = 0, a10 = 0, a11 = 0;
    read_pair(planes[k], ix, iy, &a00, &a01);
    read_pair(planes[k], ix, below, &a10, &a11);
    const float left = a00 + (a10 - a00) * fy;
    const float right = a01 + (a11 - a01) * fy;
    *out[k] = left + (right - left) * fx;
  }
}

// Bends the field inside one dab's circle; prepare_lens_dab must have run. The clipped footprint
// is copied to the scratch block, changed there and written back, so skipped pixels keep their
// values. For the kinds that displace, the new value is the offset plus the old field at the point
// the offset leads to, so successive dabs add up.
void apply_lens_dab(const LensDab& dab) {
  LensState& st = lens_state();
  const FloaterPluginGlobals& g = suites();
  const ShortRect outer{floor16(dab.top_f), floor16(dab.left_f), ceil16(dab.bottom_f), ceil16(dab.right_f)};
  if (outer.right <= 0 || outer.left >= st.columns || outer.bottom <= 0 || outer.top >= st.rows) return;
  ShortRect r{};
  tbx_intersect_rect(&outer, &st.bounds, &r);
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // Two floats a pixel; a footprint too large for one block changes nothing.
  const int64_t wide_need = static_cast<int64_t>(w) * h * 8;
  if (wide_need > std::numeric_limits<int32_t>::max()) return;
  const auto need = static_cast<int32_t>(wide_need);
  if (!st.scratch || st.scratch_bytes < need) {
    dispose(st.scratch);
    st.scratch = nullptr;
    st.scratch_bytes = need;
    void* block = nullptr;
    if (g.block->kmwAllocateBlock(need, &block) != 0 || !block) return;
    st.scratch = static_cast<uint32_t*>(block);
  }
  uint32_t* dxs = st.scratch;
  // The second half of the block holds dy: a footprint of 61 by 61 puts it at word 3721.
  uint32_t* dys = st.scratch + w * h;
  const double strength = liquid_lens_state().params[kLensStrength] / 65536.0;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    const int32_t k = y - r.top;
    uint32_t* dx_row = dxs + k * w;
    uint32_t* dy_row = dys + k * w;
    g.picture->kmwGetPlaneRow(st.source, kHorizontalPlane, y, r.left, static_cast<int16_t>(w), dx_row);
    g.picture->kmwGetPlaneRow(st.source, kVerticalPlane, y, r.left, static_cast<int16_t>(w), dy_row);
    const auto py = static_cast<float>(y);
    for (int32_t i = 0; i < w; ++i) {
      const auto px = static_cast<float>(r.left + i);
      const float ex = px - dab.cx, ey = py - dab.cy;
      const float d2 = ex * ex + ey * ey;
      if (d2 > dab.outer_sq) continue;
      // Both weights fall from 1 at the inner radius to 0 at the outer, w_lin in a straight line
      // and t along a smooth curve. With radii 10 and 30, distance 15 gives u 0.25, w_lin 0.75 and
      // t about 0.84. Nearer than the inner radius both stay 1.
      float w_lin = 1.0f;
      double t = 1.0;
      if (d2 >= dab.inner_sq) {
        const float u = (std::sqrt(d2) - dab.inner) * dab.falloff;
        w_lin = 1.0f - u;
        const double ud = u;
        t = 1.0 - ud * ud * (3.0 - 2.0 * ud);
      }
      const double signed_t = dab.option ? -t : t;
      float ox = 0.0f, oy = 0.0f;  // the offset added to the sampled field
      float sx = px, sy = py;      // where the field is sampled
      switch (dab.kind) {
        case kPushDab:
          // Uses the straight weight and the dab's own vx and vy; the strength setting plays no
          // part.
          ox = dab.vx * w_lin;
          oy = dab.vy * w_lin;
          if (dab.option) {
            ox = -ox;
            oy = -oy;
          }
          sx = px + ox;
          sy = py + oy;
          break;
        case kRelaxDab: {
          // At full weight the field is halved, or with option grown by half, and at the rim it
          // stays as it was. It is scaled in place, so no sampling is needed.
          const auto f = static_cast<float>(dab.option ? 1.0 + t / 2.0 : 1.0 - t / 2.0);
          dx_row[i] = as_bits(as_float(dx_row[i]) * f);
          dy_row[i] = as_bits(as_float(dy_row[i]) * f);
          continue;
        }
        case kTwirlDab:
        case kTwirlBackDab: {
          const auto a = static_cast<float>(signed_t * strength);
          const float turn = dab.kind == kTwirlDab ? 1.0f : -1.0f;
          // The offset is at right angles to the line from the centre and grows with the distance.
          // For a = 0.1 a pixel 10 to the right of the centre gets (0, -1) from kTwirlDab and (0,
          // 1) from kTwirlBackDab.
          ox = a * (turn * ey);
          oy = a * (-turn * ex);
          sx = px + ox;
          sy = py + oy;
          break;
        }
        case kBulgeDab:
        case kPinchDab: {
          // f scales the distance from the centre. At strength 0.5 and full weight a bulge has f =
          // 0.5, so a pixel 10 away samples at 5 and the image looks magnified; a pinch has 1.5
          // and samples at 15. A negative strength or option swaps the two.
          const auto f = static_cast<float>(dab.kind == kBulgeDab ? 1.0 - signed_t * strength : 1.0 + signed_t * strength);
          sx = dab.cx + ex * f;
          sy = dab.cy + ey * f;
          ox = sx - px;
          oy = sy - py;
          break;
        }
        default:
          continue;
      }
      float fdx = 0.0f, fdy = 0.0f;
      sample_lens_field(sx, sy, &fdx, &fdy);
      dx_row[i] = as_bits(fdx + ox);
      dy_row[i] = as_bits(fdy + oy);
    }
  }
  // Written only now, so that every sample above saw the field as it was before the dab.
  for (int16_t y = r.top; y < r.bottom; ++y) {
    const int32_t k = y - r.top;
    g.picture->kmwPutPlaneRow(st.source, kHorizontalPlane, y, r.left, static_cast<int16_t>(w), dxs + k * w);
    g.picture->kmwPutPlaneRow(st.source, kVerticalPlane, y, r.left, static_cast<int16_t>(w), dys + k * w);
  }
}

// The order matters: apply_lens_dab needs the radii prepare_lens_dab works out, and the render
// reads the planes apply_lens_dab writes.
void lay_lens_dab(LensDab& dab) {
  prepare_lens_dab(dab);
  apply_lens_dab(dab);
  render_and_invalidate_lens(dab.window_rect);
}

}  // namespace LiquidLens

namespace {
LiquidLens::Plugin liquid_lens_plugin;
}
