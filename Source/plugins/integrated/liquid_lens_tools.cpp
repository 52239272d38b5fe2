// The lens editor's presses on the canvas: brush strokes that lay dabs at a spacing along the
// pointer's path, the circle tool's one dab sized by a drag, and rain.
#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/values/random_numbers.h"
#include "plugins/integrated/liquid_lens_layer.h"
#include "plugins/suites/plugin_stroke.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace LiquidLens {

namespace {

// Turns presses on the canvas into LensDab records and hands them to lay_lens_dab, which changes
// the field and renders the result. HandleMouseDown either runs the circle tool's own tracking
// loop or gives the host's stroke tracker two callbacks. The first callback seeds
// lens_state().stroke and has to run before the second, which walks each segment and carries the
// leftover distance to the next one. Rain skips the pointer path and makes its dabs in a loop.
// Tool settings come from liquid_lens_state(); positions are converted to layer pixels by
// subtracting the floater's place in the document.
void document_port_current() {
  if (TbxWindowRecord* w = lens_state().document_port) tbx_set_current_port(&w->port);
}

// A window-local point as layer pixels.
void window_to_layer(ShortPoint window, float* x, float* y) {
  // Goes through document coordinates: with the layer's left at 40, a document h of 100 gives x =
  // 60. The result may be negative or past the layer's edge, as nothing is clamped.
  LensState& st = lens_state();
  ShortPoint doc = window;
  frame().suites.picture->kmwWindowPointToDocument(st.document, &window, &doc);
  *x = static_cast<float>(doc.h - st.left);
  *y = static_cast<float>(doc.v - st.top);
}

// The circle of the drag, about the press, in window coordinates.
ShortRect circle_window_rect(float x0, float y0, float d) {
  ShortPoint a{}, b{};
  // Floor on the near corner and ceil on the far one keep the whole circle inside: about x0 = 10
  // with d = 2.24, the sides fall at 7 and 13.
  lens_point_to_window(ShortPoint{static_cast<int16_t>(std::floor(y0 - d)), static_cast<int16_t>(std::floor(x0 - d))}, &a);
  lens_point_to_window(ShortPoint{static_cast<int16_t>(std::ceil(y0 + d)), static_cast<int16_t>(std::ceil(x0 + d))}, &b);
  return ShortRect{a.v, a.h, b.v, b.h};
}

// One draw of the program's generator, in (0, 1).
double random_fraction() {
  advance_random_seed();
  return g_random_state / 2147483647.0;
}

}  // namespace

LiquidLensEventDelegate::~LiquidLensEventDelegate() = default;

int32_t LiquidLensEventDelegate::HandleMouseDown(DocMousePoint* point) {
  LensState& st = lens_state();
  LiquidLensState& s = liquid_lens_state();
  document_port_current();
  TbxEventRecord event{};
  point->ToEventRecord(event, true);
  if (s.lens_type == 1) {
    track_circle_tool(&event);
  } else if (s.lens_type >= 2 && s.lens_type <= 7) {
    // The table starts at tool 1, so type 4 reads entry 3, kTwirlDab. It must be set before
    // tracking starts, since lens_stroke_next_point copies it into its dabs.
    s.dab_kind = kToolDabKinds[s.lens_type - 1];
    kmwTrackPluginStroke(&event, st.document, lens_stroke_first_point, lens_stroke_next_point,
                         frame().suites.block->no_operation);
  }
  RestoreOwnerPort();
  return 0;
}

void lens_stroke_first_point(BrushSavePnt* p, uint32_t modifiers) {
  LensState& st = lens_state();
  const LiquidLensState& s = liquid_lens_state();
  st.stroke.modifiers = modifiers;
  // Points arrive in 16.16 document coordinates, so the whole-pixel layer position is scaled by
  // 65536 before it is taken off.
  const int32_t x = p->h - st.left * 65536, y = p->v - st.top * 65536;
  // Spacing is a 16.16 fraction of the radius: 0x4000 gives 0.25, and with a size of 20 the first
  // dab lies 5 pixels along.
  st.stroke.spacing = static_cast<float>(s.params[kLensSpacing] / 65536.0);
  document_port_current();
  // No dab at the press: the first lies one spacing of the full-size dab along the stroke.
  st.stroke.to_next_dab = s.size_copy * st.stroke.spacing;
  st.stroke.start_x = st.stroke.last_x = x;
  st.stroke.start_y = st.stroke.last_y = y;
}

void lens_stroke_next_point(BrushSavePnt* p) {
  LensState& st = lens_state();
  const LiquidLensState& s = liquid_lens_state();
  LensStroke& k = st.stroke;
  const int32_t x = p->h - st.left * 65536, y = p->v - st.top * 65536;
  // A point that has not moved has length zero, and the division for the unit vector below would
  // give NaN.
  if (x == k.last_x && y == k.last_y) return;
  // Pressure scales the radius, but the floor of about 1.41 pixels keeps a very light touch from
  // giving a dab of no size.
  const float r = std::max(kSmallestStrokeRadius, static_cast<float>(s.size_copy * (p->pressure / 65536.0)));
  const float from_x = static_cast<float>(k.last_x / 65536.0), from_y = static_cast<float>(k.last_y / 65536.0);
  const float ex = static_cast<float>(x / 65536.0) - from_x, ey = static_cast<float>(y / 65536.0) - from_y;
  float length = std::sqrt(ex * ex + ey * ey);
  const float ux = ex / length, uy = ey / length;
  float qx = from_x, qy = from_y;
  float step = k.to_next_dab;
  if (length > step) {
    // Against the motion, so that the push kernel drags the image along with the pointer.
    const double bx = -ux * static_cast<double>(r), by = -uy * static_cast<double>(r);
    const double strength = s.params[kLensStrength] / 65536.0;
    int laid = 0;
    // With 5 to go, a segment of 12 and a step of 5, dabs fall at 5 and 10 and 2 pixels remain, so
    // 3 are carried over. The first step is the carried distance; later ones follow this point's
    // radius. The count limit also ends the loop when the spacing is zero.
    do {
      qx += step * ux;
      qy += step * uy;
      length -= step;
      step = k.spacing * r;
      LensDab dab;
      dab.cx = qx;
      dab.cy = qy;
      dab.vx = static_cast<float>(bx * strength);
      dab.vy = static_cast<float>(by * strength);
      dab.radius = r;
      dab.smoothness = s.smoothness_copy;
      dab.option = (k.modifiers & kTbxOptionKey) ? 1 : 0;
      dab.kind = s.dab_kind;
      lay_lens_dab(dab);
    } while (++laid < kMostDabsPerSegment && length > step);
  }
  k.to_next_dab = step - length;
  k.last_x = x;
  k.last_y = y;
}

// The drag's length is the radius and its reverse the push vector, without the strength setting: a
// drag of (3, 4) gives radius 5 and vector (-3, -4).
void circle_tool_dab(float x0, float y0, float dx, float dy, uint32_t modifiers) {
  LensDab dab;
  dab.cx = x0;
  dab.cy = y0;
  dab.vx = -dx;
  dab.vy = -dy;
  dab.radius = std::sqrt(dx * dx + dy * dy);
  dab.smoothness = liquid_lens_state().smoothness_copy;
  dab.option = (modifiers & kTbxOptionKey) ? 1 : 0;
  dab.kind = kPushDab;
  lay_lens_dab(dab);
}

void track_circle_tool(const TbxEventRecord* event) {
  LensState& st = lens_state();
  document_port_current();
  float x0 = 0.0f, y0 = 0.0f;
  window_to_layer(event->where, &x0, &y0);
  // In XOR mode, framing the same oval twice restores the pixels, so shown must stay unchanged
  // until the oval it describes has been erased.
  tbx_set_pen_mode(kTbxPatXor);
  TbxCGrafPort* port = st.document_port ? &st.document_port->port : tbx_current_port();
  ShortPoint at{}, previous = event->where;
  int16_t result = 0;
  bool drawn = false;
  ShortRect shown{};
  float dx = 0.0f, dy = 0.0f, d = 0.0f;
  if (wait_for_mouse_change(port, &at, &result) == 0) {
    while (result == kMouseMoved) {
      if (at.h != previous.h || at.v != previous.v) {
        previous = at;
        float x = 0.0f, y = 0.0f;
        window_to_layer(at, &x, &y);
        if (drawn) tbx_frame_oval(&shown);
        drawn = false;
        // Back at the press nothing is shown, but the last drag away from it still counts.
        if (x != x0 || y != y0) {
          dx = x - x0;
          dy = y - y0;
          d = std::sqrt(dx * dx + dy * dy);
          shown = circle_window_rect(x0, y0, d);
          tbx_frame_oval(&shown);
          drawn = true;
        }
      }
      if (wait_for_mouse_change(port, &at, &result) != 0) break;
    }
  }
  // The last oval is erased before the dab is rendered, as a second XOR over changed pixels would
  // leave a trace.
  if (drawn) tbx_frame_oval(&shown);
  tbx_reset_pen();
  if (d > 0.0f) circle_tool_dab(x0, y0, dx, dy, event->modifiers);
}

void rain_lens() {
  LensState& st = lens_state();
  const LiquidLensState& s = liquid_lens_state();
  document_port_current();
  const double strength = s.params[kLensStrength] / 65536.0;
  while (rain_goes_on()) {
    const double x = random_fraction() * st.columns;
    const double y = random_fraction() * st.rows;
    // Radii run from the size to 1.6 times it, 20 to 32 for a size of 20, while the push below
    // depends on the size alone.
    const double radius = s.size_copy + s.size_copy * 0.6 * random_fraction();
    LensDab dab;
    dab.cx = static_cast<float>(x);
    dab.cy = static_cast<float>(y);
    // Upwards, so that each drop drags the image beneath it down.
    dab.vy = static_cast<float>(-(s.size_copy * strength));
    dab.radius = static_cast<float>(radius);
    dab.smoothness = s.smoothness_copy;
    dab.kind = kPushDab;
    lay_lens_dab(dab);
  }
  take_the_ending_presses();
}

}  // namespace LiquidLens
