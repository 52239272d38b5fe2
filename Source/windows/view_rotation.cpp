/*
 * Turns the front document's view and keeps its angle, matrix, geometry and palette readout in
 * step. The slider, a direct request and the drag all go through apply_angle; only the drag's
 * click reset writes the state itself. The readout variable is shared with the slider by address:
 * update_rotation_readout fills it from the view, and apply_rotation_readout turns the view to
 * what it holds.
 */
#include "windows/view_rotation.h"

#include <cmath>
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "document/tree/canvas.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSnapLow = 0.09424777960769379;   // 0.03 pi
constexpr double kSnapHigh = 6.188937527571892;    // 2 pi - 0.03 pi
constexpr int16_t kClickSlop = 3;
// Half a second at 60 ticks a second.
constexpr uint32_t kClickTicks = 30;
constexpr int16_t kMouseUp = 2;

// Symmetric about zero, 2.5 to 3 and -2.5 to -3, so opposite angles get entries of equal size.
int32_t half_away(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The front view turned to theta: its angle, matrix and geometry, and the readout.
bool apply_angle(double theta) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return false;
  CanvasViewState& s = area->ViewState();
  s.rotationAngle = static_cast<int32_t>(std::trunc(theta * 65536.0 + 0.5));
  // Angle and matrix are both stored before the refresh, so it never works with one new and one
  // old.
  rotation_matrix(theta, s.rotation);
  area->RefreshView();
  update_rotation_readout(true);
  return true;
}

}  // namespace

int32_t& rotation_readout() {
  // The static gives the variable one address for the whole run, which a slider's value_ptr needs.
  static int32_t value = 0;
  return value;
}

int32_t normalised_rotation(int32_t angle) {
  double a = angle / 65536.0;
  // At most one turn is added or removed: -102944, a quarter turn back, becomes 308831, three
  // quarters forward.
  if (a < 0) a += 2 * kPi;
  else if (a > 2 * kPi) a -= 2 * kPi;
  return static_cast<int32_t>(std::trunc(a * 65536.0 + 0.5));
}

void rotation_matrix(double angle, int32_t out[4]) {
  // Rounding clears the tiny residue of cos at a quarter turn, so pi / 2 gives exactly {0,
  // 0x10000, -0x10000, 0}.
  const int32_t c = half_away(std::cos(angle) * 65536.0), s = half_away(std::sin(angle) * 65536.0);
  out[0] = c;
  out[1] = s;
  out[2] = -s;
  out[3] = c;
}

void update_rotation_readout(bool redraw) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) {
    // Without a front canvas the variable is cleared along with the control, so no angle of an
    // earlier view lingers.
    rotation_readout() = 0;
    set_bound_controls_short(kCanvasRotationControl, 0, redraw);
    return;
  }
  rotation_readout() = normalised_rotation(area->ViewState().rotationAngle);
  set_bound_controls_long(kCanvasRotationControl, rotation_readout(), redraw);
}

void bind_rotation_readout(LegacySlider* slider) {
  if (slider) slider->value_ptr = &rotation_readout();
}

int apply_rotation_readout() { return apply_angle(rotation_readout() / 65536.0) ? 1 : 0; }

void register_rotation_slider_procedures() {
  register_slider_procedures("Set Rotation Angle", bind_rotation_readout, apply_rotation_readout);
}

void set_view_rotation(double angle) { apply_angle(angle); }

double snapped_rotation(double theta, bool quarter_turns) {
  // One turn is added or removed, so theta has to lie from -2 pi to below 4 pi to end in range.
  if (theta < 0) theta += 2 * kPi;
  else if (theta >= 2 * kPi) theta -= 2 * kPi;
  // The zone is 5.4 degrees on both sides of upright: 5 and 355 degrees become 0, while 6 degrees
  // stays.
  if (theta < kSnapLow || theta > kSnapHigh) theta = 0;
  if (quarter_turns) {
    // Each quarter turn takes the angles within 45 degrees of it: 50 and 100 degrees both become
    // 90.
    if (theta < kPi / 4 || theta > 7 * kPi / 4) theta = 0;
    else if (theta < 3 * kPi / 4) theta = kPi / 2;
    else if (theta < 5 * kPi / 4) theta = kPi;
    else theta = 3 * kPi / 2;
  }
  return theta;
}

void rotate_view_drag(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  set_cursor_by_id(kRotateCursor, false);
  TbxWindowRecord* window = area->GetToolboxWindow();
  TbxCGrafPort* port = window ? &window->port : nullptr;
  if (port) tbx_set_current_port(port);
  CanvasViewState& s = area->ViewState();
  const ShortPoint press{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  FixedPoint p0;
  area->WindowPointToDocFixed(press, p0);
  // A press exactly on the centre has no direction to measure a turn from.
  if (p0 == s.docCentre) return;
  const double a0 = std::atan2(static_cast<double>(p0.y) - s.docCentre.y, static_cast<double>(p0.x) - s.docCentre.x);
  const uint32_t t0 = tbx_ticks_since_start();
  // Read once from the press, so the choice holds for the whole drag.
  const bool quarter = (point.modifiers & 0x200) != 0;
  ShortPoint at = press;
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    if (result == kMouseUp) break;
    FixedPoint p;
    area->WindowPointToDocFixed(at, p);
    // a0 stays fixed while the view turns under the pointer. If a falls 20 degrees below a0, the
    // view's angle grows by 20 and the same window point then measures a0 again. When snapping
    // holds the view back, the remaining difference stays in a and counts at the next move.
    const double a = std::atan2(static_cast<double>(p.y) - s.docCentre.y, static_cast<double>(p.x) - s.docCentre.x);
    if (a == a0) continue;
    // p is measured through the view as it has turned so far: the point under the pointer stays.
    const double theta = snapped_rotation(a0 - a + s.rotationAngle / 65536.0, quarter);
    apply_angle(theta);
    if (BrslDocWindow* doc = area->GetDocWindow()) doc->UpdateScrollBars();
    area->PaintSurround();
    redraw_canvas_rect(area->GetCanvas(), nullptr, nullptr);
    // The painting above can leave another port current, so the window's is set again before the
    // next wait.
    if (port) tbx_set_current_port(port);
  }
  // A click (hardly moved, quickly released) on a rotated view sets it upright.
  const bool click = std::abs(at.h - press.h) < kClickSlop && std::abs(at.v - press.v) < kClickSlop &&
                     tbx_ticks_since_start() - t0 < kClickTicks;
  // The reset does not pass through apply_angle, so angle, matrix, refresh and readout are all
  // handled here; leaving one out would let them disagree.
  if (click && s.rotationAngle != 0) {
    s.rotationAngle = 0;
    const int32_t identity[4] = {0x10000, 0, 0, 0x10000};
    for (int i = 0; i < 4; ++i) s.rotation[i] = identity[i];
    area->RefreshView();
    area->GetCanvas()->invalidate_window();
    update_rotation_readout(false);
  }
}
