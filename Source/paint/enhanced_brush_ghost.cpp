/*
 * Draws the brush ghost into a small layered window that follows the pen. MoveTo creates the
 * window when image_valid is clear and otherwise only places it; Erase hides it, and Invalidate
 * destroys it so that the next showing starts afresh. ComputeShape turns the brush variant into
 * two semi-axes and a base rotation, which the window size, the drawing objects and the rendering
 * all read. SetPenState stores tilt, bearing, rotation and wheel in coarse steps and redraws only
 * when one of them moved far enough or the stroke is a rake.
 */
#include "paint/enhanced_brush_ghost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bristles.h"
#include "brush_variant_record.h"
#include "brushes/tilt_mapper.h"
#include "dabworks.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "gdi.h"
#include "gdiplus.h"
#include "paint/brush_host.h"
#include "tbx_fixed.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using namespace Gdiplus;

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// Pen changes smaller than these (degrees, wheel units) do not redraw the ghost.
constexpr float kTiltStep = 2.0f;
constexpr float kBearingStep = 4.0f;
constexpr float kRotationStep = 4.0f;
constexpr float kWheelStep = 2.0f;
constexpr int32_t kHalfTurn16 = 205888;  // pi in 16.16
constexpr int32_t kFullTurn16 = 411776;
// Pi / 2 in 16.16: 102944, half of kHalfTurn16.
constexpr int32_t kQuarterTurn16 = 0x19220;

// To 16.16, rounding a positive value to the nearest step: 0.5 becomes 32768.
int32_t fixed_of(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

}  // namespace

// Type 8 is in this set and in the airbrush set below, so the two tests do not exclude each other.
bool is_bristle_dab_type(int32_t t) {
  return (t >= 5 && t <= 8) || (t >= 14 && t <= 17) || (t >= 19 && t <= 22) || t == 24 || t == 25;
}

bool is_airbrush_dab_type(int32_t t) {
  return (t >= 8 && t <= 12) || t == 18 || t == 23;
}

// 1.0 stands for no squeeze; one value of the four below it is enough to make the shape follow the
// tilt.
bool ghost_variant_squeezed(const BrushVariantRecord& v) {
  return v.min_x_squeeze < 1.0f || v.min_y_squeeze < 1.0f || v.max_x_squeeze < 1.0f || v.max_y_squeeze < 1.0f;
}

PenStateRecord pen_state_from_hover(int32_t tilt16, int32_t bearing16, int32_t rotation16, int32_t wheel16,
                                    int32_t dab_type) {
  PenStateRecord r;
  r.tilt = static_cast<float>(tilt16 / 65536.0);
  r.bearing = static_cast<float>(bearing16 / 65536.0);
  r.rotation = static_cast<float>(rotation16 / 65536.0);
  r.wheel = is_airbrush_dab_type(dab_type) ? static_cast<float>(wheel16 / 65536.0) : 0.0f;
  return r;
}

void ghost_engine_feedback(int32_t h, int32_t v, int32_t c, int32_t d, int32_t e, int32_t f) {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  if (CBrushGhost* ghost = area->GetBrushGhost()) ghost->SetEngineOffset(h, v, c, d, e, f);
}

// ---- CEnhancedBrushGhost -------------------------------------------------------------------

CEnhancedBrushGhost::CEnhancedBrushGhost(EditAreaView* area) : CBrushGhost(area) {}

CEnhancedBrushGhost::~CEnhancedBrushGhost() { image_valid = 0; }

bool CEnhancedBrushGhost::DrawAt(int32_t, int32_t) { return true; }

bool CEnhancedBrushGhost::MoveTo(int32_t new_x, int32_t new_y, bool hide) {
  // A ghost already showing at this place needs no work.
  if (state == 1 && new_x == x && new_y == y) return true;
  // The ghost is one window that moves with the pen, so a move needs no erase of the old place;
  // erasing after placing would hide the window just put under the pen.
  if (!image_valid || hide) Erase();
  if (!hide) {
    if (!image_valid) {
      // Create may call Destroy, which clears image_valid, so the flag is set only from Create's
      // result. On failure the stored position and state are left alone, and the next move tries
      // again.
      image_valid = Create() ? 1 : 0;
      if (!image_valid) return false;
    }
    PlaceAt(new_x, new_y);
  }
  x = new_x;
  y = new_y;
  state = hide ? 0 : 1;
  return true;
}

void CEnhancedBrushGhost::Invalidate() {
  image_valid = 0;
  Destroy();
}

// The window is hidden, not destroyed: the next move shows it again without rebuilding the
// picture. Left on the screen it would float over whatever the pointer went to next.
void CEnhancedBrushGhost::Erase() {
  if (state != 1) return;
  Conceal();
  state = 0;
}

void CEnhancedBrushGhost::Conceal() {}

void CEnhancedBrushGhost::SetEngineOffset(int32_t h, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  engine_offset_h = h;
  engine_offset_v = v;
}

// Takes fractions of a full range and keeps degrees: tilt 0.5 becomes 45, and bearing 0.25 becomes
// 270 because the angles run the other way round here.
void CEnhancedBrushGhost::SetPenState(const PenStateRecord& r) {
  // A rake is laid out from the stroke direction and the engine's bristle records, which can
  // change while the pen state does not, so it is redrawn each time.
  bool changed = is_rake_stroke();
  const float t = r.tilt * 90.0f;
  const float b = 360.0f - r.bearing * 360.0f;
  const float rot = 360.0f - r.rotation * 360.0f;
  // The stored value moves only when a step is exceeded, so slow drift adds up against the last
  // drawn angle until it shows.
  if (std::fabs(tilt - t) > kTiltStep) tilt = t, changed = true;
  if (std::fabs(bearing - b) > kBearingStep) bearing = b, changed = true;
  if (std::fabs(rotation - rot) > kRotationStep) rotation = rot, changed = true;
  if (std::fabs(wheel - r.wheel) > kWheelStep) wheel = r.wheel, changed = true;
  if (!changed) return;
  const BrushVariantRecord& variant = ghost_variant();
  // Only a squeezed shape depends on the tilt; the others keep their semi-axes.
  if (ghost_variant_squeezed(variant)) ComputeShape();
  layout_rake_bristles(variant);
  Redraw();
}

void CEnhancedBrushGhost::Destroy() { image_valid = 0; }

void CEnhancedBrushGhost::RefreshShape() { ComputeShape(); }

// Works from n, the side of the ghost image at the current zoom. Each computed side is kept at 1
// or more, so a thin shape never shrinks to nothing: a knife with n = 3 gives 0.15, cut to 0,
// raised to 1.
void CEnhancedBrushGhost::ComputeShape() {
  const BrushVariantRecord& v = ghost_variant();
  int32_t n = 0;
  ghost_image_side(ghost_zoomed_size(v), &n, nullptr);
  int32_t a = n, b = n;
  const bool deformable = (v.behavior_flags & kDeformableBristles) && is_bristle_dab_type(v.dab_type);
  if (is_flat_dab_type(v.dab_type)) {
    // Upright and narrow: n = 100 gives semi-axes of 15 across and 50 down.
    semi_x = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(0.3 * n))) / 2.0f;
    semi_y = n / 2.0f;
    base_rotation = 0;
  } else if (deformable) {
    const double roundness = std::max(0.15, static_cast<double>(v.dm_roundness));
    semi_x = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(n * roundness))) / 2.0f;
    semi_y = n / 2.0f;
    base_rotation = 0;
  } else if (is_palette_knife_dab_type(v.dab_type)) {
    // The knife lies the other way, long across: n = 100 gives 50 across and 2.5 down.
    semi_x = n / 2.0f;
    semi_y = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(0.05 * n))) / 2.0f;
    base_rotation = 0;
  } else {
    if (!ghost_variant_squeezed(v)) {
      a = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(n * static_cast<double>(v.thinness))));
    } else {
      // t runs between the two squeeze limits: 0 gives the max values, 1 the min values. With n =
      // 100, max_y_squeeze 1.0, min_y_squeeze 0.5 and t = 0.5, a is 75 and semi_y 37.5.
      const double t = tilt_mapper().squeeze_for_tilt(tilt / 90.0);
      a = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(
                                   n * (v.max_y_squeeze + (v.min_y_squeeze - v.max_y_squeeze) * t))));
      b = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(
                                   n * (v.max_x_squeeze + (v.min_x_squeeze - v.max_x_squeeze) * t))));
    }
    semi_x = b / 2.0f;
    semi_y = a / 2.0f;
    // base_angle is in radians and turns the opposite way to the drawing, hence the subtraction
    // from 360.
    base_rotation = static_cast<float>(360.0 - v.base_angle * kDegreesPerRadian);
  }
}

double CEnhancedBrushGhost::owner_zoom() const {
  return owner && owner->doc ? owner->doc->view.zoom / 65536.0 : 1.0;
}

// The window is square, so that the shape can turn to any angle inside it. With semi-axes of 10
// the extent of 40 decides, and the side is 2 * 40 + 2 * 8 = 96.
void CEnhancedBrushGhost::ComputeWindowSize(int32_t* width, int32_t* height) {
  double m;
  if (!is_rake_stroke()) {
    m = std::max(semi_x, semi_y);
  } else {
    const BrushVariantRecord& v = ghost_variant();
    // The bristle points must be current before their farthest distances are taken.
    layout_rake_bristles(v);
    const int32_t count = std::clamp<int32_t>(v.njitter, 0, kGhostBristles);
    double far_x = 0, far_y = 0;
    for (int32_t i = 0; i < count; ++i) {
      far_x = std::max(far_x, std::fabs(static_cast<double>(bristles[i].x)));
      far_y = std::max(far_y, std::fabs(static_cast<double>(bristles[i].y)));
    }
    const double z = owner_zoom();
    m = std::max(std::max<double>(semi_x, (far_x + semi_x) * z), std::max<double>(semi_y, (far_y + semi_y) * z));
  }
  m = std::max(m, static_cast<double>(Extent()));
  const int32_t side = static_cast<int32_t>(std::trunc(2.0 * std::trunc(m) + 2.0 * Margin()));
  if (width) *width = side;
  if (height) *height = side;
}

bool CEnhancedBrushGhost::is_rake_stroke() const { return ghost_variant().stroke_type == kRakeStrokeType; }

// Says whether an angle is worth turning by: 0 and 360 change nothing, and neither the knife nor a
// rake turns with the barrel.
bool CEnhancedBrushGhost::is_drawable_angle(float degrees) const {
  if (is_palette_knife_dab_type(ghost_variant().dab_type) || is_rake_stroke()) return false;
  return degrees > 0.0f && degrees < 360.0f;
}

// Flat dabs turn only when their angle is driven by bearing or rotation. The others add the barrel
// rotation to the base rotation, and fmod folds the sum: 360 + 90 gives 90.
float CEnhancedBrushGhost::ghost_rotation_degrees() const {
  const BrushVariantRecord& v = ghost_variant();
  if (is_flat_dab_type(v.dab_type)) {
    if (v.angle_animator == kAngleAnimatorBearing) return std::fmod(bearing, 360.0f);
    if (v.angle_animator == kAngleAnimatorRotation) return std::fmod(rotation, 360.0f);
    return 0.0f;
  }
  return std::fmod(base_rotation + rotation, 360.0f);
}

// Places each bristle on the line through the centre at right angles to the stroke direction, at a
// distance set by its angle from the current direction. At direction 0 the x values are 0 and the
// bristles spread along y. The points are in unzoomed units, and the drawing applies the zoom.
void CEnhancedBrushGhost::layout_rake_bristles(const BrushVariantRecord& v) {
  if (v.stroke_type != kRakeStrokeType) return;
  // The engine keeps 30 bristle records: a rake asking for more shows its first 30.
  const int32_t count = std::clamp<int32_t>(v.njitter, 0, kGhostBristles);
  const int32_t direction = brush_host_globals.stroke_direction;
  const int32_t reach = fixed_of(static_cast<double>(v.bristle_scale) * v.radius);
  const int32_t contact = fixed_of(v.contact_angle);
  const int32_t c = tbx_fraction_div(kQuarterTurn16, contact);  // saturates for no contact angle
  const BristleRecord* records = GetBristles();
  const int32_t current = GetCurrentDirection();
  for (int32_t i = 0; i < count; ++i) {
    // Wrapped into half a turn either way, so that bristles on both sides of the jump stay
    // neighbours: 3.0 less -1.0 is 4.0 radians, which becomes about -2.28.
    int32_t a = records[i].angle - current;
    if (a < -kHalfTurn16) a += kFullTurn16;
    if (a > kHalfTurn16) a -= kFullTurn16;
    int32_t e = tbx_fraction_mul(a, c);
    // Dividing by c undoes the multiplication above, so without pressure_radius the contact angle
    // does not scale the spread.
    if (!v.pressure_radius) e = tbx_fraction_div(e, c);
    const int32_t f = tbx_fixed_mul(reach, e);
    bristles[i].x = static_cast<float>(-tbx_fraction_mul(tbx_fixed_sin(direction), f) / 65536.0);
    bristles[i].y = static_cast<float>(tbx_fraction_mul(tbx_fixed_cos(direction), f) / 65536.0);
  }
  if (count <= 0) return;
  // Starting guesses for the outermost bristles near the middle: a count of 5 starts at 2 and 3, a
  // count of 4 at 1 and 3, and a count of 1 has both at 0.
  const int32_t k = count / 2;
  const bool even = count % 2 == 0;
  rake_min_index = even ? k - 1 : k;
  rake_max_index = k + 1 < count ? k + 1 : count - 1;
  rake_min_index = std::max(rake_min_index, 0);
  // Every bristle takes part, the first too: the capsule must reach the outermost bristles
  // whichever end of the rake the first one sits at.
  for (int32_t i = 0; i < count; ++i) {
    if (even && i == k) continue;
    if (bristles[rake_min_index].x > bristles[i].x) rake_min_index = i;
    if (bristles[rake_max_index].x < bristles[i].x) rake_max_index = i;
  }
}

// ---- CWinEnhancedBrushGhost ----------------------------------------------------------------

CWinEnhancedBrushGhost::CWinEnhancedBrushGhost(EditAreaView* area) : CEnhancedBrushGhost(area) {}

// Frees the window and drawing objects here, because once the base destructor runs, a virtual
// Destroy no longer reaches this class.
CWinEnhancedBrushGhost::~CWinEnhancedBrushGhost() { release_drawing_objects(); }

// Also scales the tilt bar, so the floor of 40 leaves a readable bar around a tiny brush.
float CWinEnhancedBrushGhost::Extent() { return std::max(40.0f, 2.2f * std::max(semi_x, semi_y)); }
float CWinEnhancedBrushGhost::Margin() { return 8.0f; }

// Can be called repeatedly, since each pointer is cleared once freed. The window goes before its
// class, because Windows refuses to unregister a class that still has windows.
void CWinEnhancedBrushGhost::release_drawing_objects() {
  if (window) {
    DestroyWindow(window);
    window = nullptr;
    UnregisterClassA(kGhostWindowClass, static_cast<HINSTANCE>(brush_host_globals.instance));
  }
  delete bitmap;
  bitmap = nullptr;
  delete marker_brush;
  marker_brush = nullptr;
  delete outline_pen;
  outline_pen = nullptr;
}

void CWinEnhancedBrushGhost::Destroy() {
  release_drawing_objects();
  CEnhancedBrushGhost::Destroy();
}

bool CWinEnhancedBrushGhost::Create() {
  RefreshShape();
  // The size is fixed here for the life of the window; PlaceAt keeps using it, and a larger brush
  // needs a new Create.
  ComputeWindowSize(&window_width, &window_height);
  // A window left by an earlier Create, such as one whose rendering failed, is released before its
  // handle is overwritten.
  if (window) Destroy();
  auto instance = static_cast<HINSTANCE>(brush_host_globals.instance);
  WNDCLASSEXA wc{};
  wc.cbSize = 48;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = kGhostWindowClass;
  RegisterClassExA(&wc);  // already registered by an earlier ghost: nothing to do
  bool result = false;
  window = CreateWindowExA(kGhostWindowExStyle, kGhostWindowClass, "", kGhostWindowStyle, 0, 0, window_width,
                           window_height, static_cast<HWND>(brush_host_globals.main_window), nullptr, instance,
                           nullptr);
  if (window) {
    // The pen and bead brush must exist before the first rendering, which draws with them.
    create_ghost_drawing_objects();
    RefreshShape();
    result = render_layered_ghost();
    // Shown without activation, so the document window keeps the keyboard focus.
    if (result) ShowWindow(window, SW_SHOWNOACTIVATE);
  }
  // Hides the system pointer, as the ghost takes its place.
  SetCursor(nullptr);
  return result;
}

void CWinEnhancedBrushGhost::PlaceAt(int32_t at_x, int32_t at_y) {
  if (!window) return;
  const BrushVariantRecord& v = ghost_variant();
  int32_t h = at_x, vv = at_y;
  if ((v.behavior_flags & kDeformableBristles) && is_bristle_dab_type(v.dab_type)) {
    h = at_x + engine_offset_h;
    // A positive vertical engine offset moves the ghost up: at_y 100 with offset 5 gives 95.
    vv = at_y - engine_offset_v;
  } else if (is_palette_knife_dab_type(v.dab_type)) {
    // The pen sits at the knife's end.
    h = static_cast<int32_t>(std::trunc(at_x - semi_x));
  }
  POINT p{static_cast<int16_t>(h), static_cast<int16_t>(vv)};
  if (owner) {
    // From the edit area's port coordinates to its client area, then to the screen, where a
    // top-level window is placed.
    p.x -= owner->client.left;
    p.y -= owner->client.top;
    if (owner->native) ClientToScreen(owner->native, &p);
  }
  // Centres the window on the point. A layered window keeps its picture when moved, so no drawing
  // is needed unless it was hidden.
  MoveWindow(window, static_cast<int>(std::trunc(p.x - window_width * 0.5)),
             static_cast<int>(std::trunc(p.y - window_height * 0.5)), window_width, window_height, FALSE);
  if (!IsWindowVisible(window)) {
    ShowWindow(window, SW_SHOWNOACTIVATE);
    render_layered_ghost();
  }
}

void CWinEnhancedBrushGhost::Conceal() {
  if (window) ShowWindow(window, SW_HIDE);
}

void CWinEnhancedBrushGhost::Redraw() {
  if (window) render_layered_ghost();
}

// Builds the pen and the bead brush for the present semi-axes. The bead is centred on the top end
// of the ellipse: semi_y = 20 puts it from -24 to -16.
void CWinEnhancedBrushGhost::create_ghost_drawing_objects() {
  delete marker_brush;
  marker_brush = nullptr;
  delete outline_pen;
  outline_pen = nullptr;
  const float bead_top = -(semi_y + kGhostBeadSize / 2);
  GraphicsPath bead;
  bead.AddEllipse(-kGhostBeadSize / 2, bead_top, kGhostBeadSize, kGhostBeadSize);
  marker_brush = new PathGradientBrush(&bead);
  marker_brush->SetCenterColor(Color(0xFFFFFFFF));
  // Off centre towards the upper left, which makes the bead look lit from there.
  marker_brush->SetCenterPoint(PointF(-kGhostBeadSize / 2 + 0.25f * kGhostBeadSize, bead_top + 0.2f * kGhostBeadSize));
  Color surround(kGhostDarkGrey);
  INT one = 1;
  marker_brush->SetSurroundColors(&surround, &one);
  LinearGradientBrush fill(RectF(-semi_x, -semi_y, 2 * semi_x, 2 * semi_y), Color(kGhostLightGrey),
                           Color(kGhostDarkGrey), LinearGradientModeForwardDiagonal);
  outline_pen = new Pen(&fill, 2.0f);
}

// The bar grows with tilt but never falls below 3 pixels: extent 40 at 45 degrees gives about
// 27.7. Each prepended step acts before the earlier ones, so the bar turns about its start and is
// then moved to the window's centre.
void CWinEnhancedBrushGhost::draw_tilt_bar(Graphics& g) {
  const float length = std::max(3.0f, Extent() * tilt / 65.0f);
  Matrix saved;
  g.GetTransform(&saved);
  g.TranslateTransform(window_width / 2.0f, window_height / 2.0f, MatrixOrderPrepend);
  g.RotateTransform(bearing, MatrixOrderPrepend);
  LinearGradientBrush fade(RectF(-1.5f, -1.5f, length, 3.0f), Color(0x00FFFFFF), Color(0xFF808080),
                           LinearGradientModeHorizontal);
  g.FillRectangle(&fade, -1.5f, -1.5f, length, 3.0f);
  g.SetTransform(&saved);
}

void CWinEnhancedBrushGhost::draw_rake_outline(Graphics& g) {
  const BrushVariantRecord& v = ghost_variant();
  const bool squeezed = ghost_variant_squeezed(v);
  const int32_t count = std::clamp<int32_t>(v.njitter, 0, kGhostBristles);
  // Up to two bristles are drawn as one dab ellipse at the first bristle.
  if (count <= 2) {
    if (squeezed) g.RotateTransform(bearing, MatrixOrderPrepend);
    g.DrawEllipse(outline_pen, bristles[0].x - semi_x, bristles[0].y - semi_y, 2 * semi_x, 2 * semi_y);
    if (squeezed) g.RotateTransform(-bearing, MatrixOrderPrepend);
    return;
  }
  const GhostBristlePoint& p = bristles[rake_min_index];
  const GhostBristlePoint& q = bristles[rake_max_index];
  const double theta = p.y == q.y ? 0.0 : std::atan((p.x - q.x) / static_cast<double>(p.y - q.y)) * kDegreesPerRadian;
  const double z = owner_zoom();
  // Distances of the two end bristles from the centre in screen pixels; they set how far the
  // capsule reaches each way.
  const float r1 = static_cast<float>(std::hypot(p.x, p.y) * z);
  const float r2 = static_cast<float>(std::hypot(q.x, q.y) * z);
  const float m = std::min(semi_x, semi_y);
  g.RotateTransform(static_cast<REAL>(-theta), MatrixOrderPrepend);
  GraphicsPath capsule;
  // Built along the y axis with half circles of radius m about its ends; the rotation above lays
  // it along the line between the end bristles.
  capsule.AddLine(m, -r2, m, r1);
  capsule.AddArc(-m, r1 - m, 2 * m, 2 * m, 0.0f, 180.0f);
  capsule.AddLine(-m, r1, -m, -r2);
  capsule.AddArc(-m, -r2 - m, 2 * m, 2 * m, 180.0f, 180.0f);
  capsule.CloseFigure();
  g.DrawPath(outline_pen, &capsule);
  g.RotateTransform(static_cast<REAL>(theta), MatrixOrderPrepend);
}

// Draws the whole ghost into a new bitmap and hands it to the layered window. Returns false when
// the window, the bitmap or the update fails, which Create passes on to MoveTo.
bool CWinEnhancedBrushGhost::render_layered_ghost() {
  if (!window) return false;
  RECT screen_rect;
  if (!GetWindowRect(window, &screen_rect)) return false;
  const int32_t w = screen_rect.right - screen_rect.left, h = screen_rect.bottom - screen_rect.top;
  delete bitmap;
  // Premultiplied alpha, the form UpdateLayeredWindow needs for blending by each pixel's alpha.
  bitmap = new Bitmap(w, h, PixelFormat32bppPARGB);
  if (bitmap->GetLastStatus() != Ok) {
    delete bitmap;
    bitmap = nullptr;
    return false;
  }
  {
    Graphics g(bitmap);
    g.Clear(Color(0x00FFFFFF));
    g.SetSmoothingMode(SmoothingModeHighQuality);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    const float angle = ghost_rotation_degrees();
    Matrix saved;
    g.GetTransform(&saved);
    // Appended steps act in the order written: the shape turns about the origin first and then
    // moves to the window's centre. The other way round it would swing about the corner.
    if (is_drawable_angle(angle)) g.RotateTransform(angle, MatrixOrderAppend);
    g.TranslateTransform(w / 2.0f, h / 2.0f, MatrixOrderAppend);
    if (is_rake_stroke()) {
      draw_rake_outline(g);
    } else {
      const bool squeezed = ghost_variant_squeezed(ghost_variant());
      if (squeezed) g.RotateTransform(bearing, MatrixOrderPrepend);
      g.DrawEllipse(outline_pen, -semi_x, -semi_y, 2 * semi_x, 2 * semi_y);
      if (squeezed) g.RotateTransform(-bearing, MatrixOrderPrepend);
    }
    // The bead is left out when neither semi-axis exceeds the margin of 8, as it would cover most
    // of such a small shape.
    if ((semi_x > Margin() || semi_y > Margin()) && is_drawable_angle(rotation)) {
      const float bead_top = -(semi_y + kGhostBeadSize / 2);
      g.FillEllipse(marker_brush, -kGhostBeadSize / 2, bead_top, kGhostBeadSize, kGhostBeadSize);
      Pen rim(Color(kGhostLightGrey), 1.0f);
      g.DrawEllipse(&rim, -kGhostBeadSize / 2, bead_top, kGhostBeadSize, kGhostBeadSize);
    }
    // The bar follows the pen's bearing alone, so the shape's rotation is taken off first.
    g.SetTransform(&saved);
    if (tilt != 0.0f || bearing != 0.0f) draw_tilt_bar(g);
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP device_bitmap = nullptr;
  bool updated = false;
  if (memory && bitmap->GetHBITMAP(Color(0), &device_bitmap) == Ok && device_bitmap) {
    HGDIOBJ previous = SelectObject(memory, device_bitmap);
    POINT position{screen_rect.left, screen_rect.top};
    SIZE size{w, h};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    updated = UpdateLayeredWindow(window, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA) != FALSE;
    // A bitmap cannot be deleted while selected into a device context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(device_bitmap);
  }
  if (memory) DeleteDC(memory);
  if (screen) ReleaseDC(nullptr, screen);
  return updated;
}
