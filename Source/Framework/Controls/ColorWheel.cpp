/*
 * Maps wheel pixels to packed HLS colours and back, and paints the ring and triangle pixel by
 * pixel. RenderRing sets the radii and RenderTriangle the corners (through SetWheelSize) that
 * Press and Drag test against, so geometry has to be set for the current size before picking.
 * Picks read the bound source, replace the hue or the saturation and lightness, and write back
 * through Store.
 */
#include "Framework/Controls/ColorWheel.h"

#include <algorithm>

#include "color/float_hls.h"
#include "Framework/Controls/AttributeReading.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Slightly below zero, so that rounding does not drop points lying on an edge.
constexpr float kEdgeTolerance = -0.000001f;

// Twice the signed area of p, q, x: zero on the line through p and q, with the sign telling the
// side.
float cross(const WheelPoint& p, const WheelPoint& q, const WheelPoint& x) {
  return (q.x - p.x) * (x.y - p.y) - (x.x - p.x) * (q.y - p.y);
}

// Weighted brightness, truncated: pure red gives 0.299 * 255 = 76.
uint8_t grey(uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF;
  const double g = (rgb >> 8) & 0xFF;
  const double b = rgb & 0xFF;
  return static_cast<uint8_t>(static_cast<uint32_t>(0.299 * r + 0.587 * g + 0.114 * b) & 0xFF);
}

// The masks let callers pass a packed colour merely shifted down: current >> 16 still carries the
// hue above the saturation, and it is cut off here. The low byte stays zero.
uint32_t pack(uint32_t hue, uint32_t saturation, uint32_t lightness) {
  return (hue & 0xFF) << 24 | (saturation & 0xFF) << 16 | (lightness & 0xFF) << 8;
}

}  // namespace

void ColorWheel::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  read_attribute(attributes, "thickness", thickness);
  read_attribute(attributes, "alpha-width", alphaWidth);
  read_attribute(attributes, "angle-width", angleWidth);
  read_attribute(attributes, "crosshair-radius", crosshairRadius);
  read_attribute(attributes, "pen-width", penWidth);
  read_attribute(attributes, "pen-red", penRed);
  read_attribute(attributes, "pen-green", penGreen);
  read_attribute(attributes, "pen-blue", penBlue);
}

void ColorWheel::MouseEntered() {
  Object::MouseEntered();
  Invalidate();
}

void ColorWheel::MouseLeft() {
  Object::MouseLeft();
  Invalidate();
}

void ColorWheel::OnEnabledSourceChanged(IDataSource* source) {
  Object::OnEnabledSourceChanged(source);
  auto* flag = dynamic_cast<DataSource<bool>*>(source);
  // A source that is not boolean leaves the decision to the object's own enabled state.
  enabledState = flag ? flag->GetValue() : IsEnabled();
  // A disabled wheel shows through its window: the window inside which it sits fades down.
  if (auto* holder = dynamic_cast<Object*>(GetParent()))
    holder->SetMinimumAlpha(enabledState ? enabledOpacity : disabledOpacity);
  Invalidate();
}

void ColorWheel::DataChanged(IDataSource* source) {
  auto* colour = dynamic_cast<DataSource<unsigned long>*>(source);
  if (!colour) return;
  color = static_cast<uint32_t>(colour->GetValue());
  Invalidate();
}

uint32_t ColorWheel::SourceColor() {
  auto* colour = dynamic_cast<DataSource<unsigned long>*>(GetSource());
  return colour ? static_cast<uint32_t>(colour->GetValue()) : 0;
}

// Listeners hear only of a real change, so dragging within one colour step stays silent. Without a
// source just the local copy changes.
void ColorWheel::Store(uint32_t value) {
  color = value;
  auto* colour = dynamic_cast<DataSource<unsigned long>*>(GetSource());
  if (!colour || colour->GetValue() == value) return;
  colour->MutableValue() = value;
  colour->NotifyListeners();
}

// An equilateral triangle pointing right, its corners 2 pixels inside the ring. Size 100 and
// thickness 20 give c = 50, r = 26, halfHeight = 22.5 and leftInset = 13: corners (37, 72.5), (76,
// 50) and (37, 27.5), in the order lower left, right, upper left that ClampToTriangle relies on.
void ColorWheel::SetWheelSize(int32_t size, double ring_thickness) {
  const double c = size / 2.0;
  const double r = c - 4 - ring_thickness;
  triangleRadius = r;
  centre = c;
  halfHeight = r * cosAngle;
  leftInset = r * sinAngle;
  triangle[0] = WheelPoint{static_cast<float>(c - leftInset), static_cast<float>(c + halfHeight)};
  triangle[1] = WheelPoint{static_cast<float>(c + r), static_cast<float>(c)};
  triangle[2] = WheelPoint{static_cast<float>(c - leftInset), static_cast<float>(c - halfHeight)};
}

// Size 100 and thickness 20 give radii 48 and 28. The centre is rounded to a whole pixel, so for
// an odd size it lies half a pixel from the triangle's: 51 against 50.5 for size 101.
void ColorWheel::RingGeometry(int32_t size, double ring_thickness) {
  const double t = std::max(ring_thickness, 1.0);
  outerRadius = size / 2.0 - 2;
  innerRadius = outerRadius - t;
  outerRadiusSquared = outerRadius * outerRadius;
  innerRadiusSquared = innerRadius * innerRadius;
  centreX = centreY = static_cast<int32_t>(size / 2.0 + 0.5);
}

// Hue 0 is straight below the centre and grows clockwise on screen: left is 64, top 128, right
// 191. The swapped atan2 arguments put the zero there; HueAngle has to use the same convention.
uint32_t ColorWheel::HueAt(double px, double py) const {
  const double dx = centreX - px;
  const double dy = py - centreY;
  double f = std::atan2(dx, dy) / (2 * M_PI);
  if (f < 0) f += 1;
  return static_cast<uint32_t>(f * 255 + 0.5) & 0xFF;
}

bool ColorWheel::InTriangle(float px, float py) const {
  const WheelPoint x{px, py};
  // The corners are taken in the order that makes all three products positive inside; reversing
  // one pair would reject the interior.
  return cross(triangle[1], triangle[0], x) >= kEdgeTolerance && cross(triangle[0], triangle[2], x) >= kEdgeTolerance &&
         cross(triangle[2], triangle[1], x) >= kEdgeTolerance;
}

// Lightness falls from 255 at the top corner to 0 at the bottom; saturation is the position across
// the row, whose width shrinks towards both. For size 100 the middle row is 22.5 / tan 30° = 39
// wide, so x = 56.5 gives saturation 128. The masks wrap rather than limit, so points outside must
// be clamped first.
void ColorWheel::SaturationLightnessAt(double px, double py, uint32_t& saturation, uint32_t& lightness) const {
  const double c = centre;
  const double d = halfHeight;
  const double e = leftInset;
  const double row = (d - std::fabs(c - py)) / tanAngle;
  saturation = row > 0 ? static_cast<uint32_t>(static_cast<int64_t>((px - (c - e)) / row * 255 + 0.5)) & 0xFF : 0;
  lightness = d > 0 ? static_cast<uint32_t>(static_cast<int64_t>(255.5 - (py - (c - d)) / (2 * d) * 255)) & 0xFF : 0;
}

// Whichever part is hit is remembered for Drag; a press elsewhere stores nothing and returns
// false. Squared distances spare the root.
bool ColorWheel::Press(int32_t px, int32_t py) {
  draggingHue = draggingTriangle = false;
  const double dx = centreX - px;
  const double dy = py - centreY;
  const double q = dx * dx + dy * dy;
  const uint32_t current = SourceColor();
  uint32_t value = 0;
  if (innerRadiusSquared < q && q < outerRadiusSquared) {
    value = pack(HueAt(px, py), current >> 16, current >> 8);
    draggingHue = true;
  } else if (InTriangle(static_cast<float>(px), static_cast<float>(py))) {
    uint32_t s = 0;
    uint32_t l = 0;
    SaturationLightnessAt(px, py, s, l);
    value = pack(current >> 24, s, l);
    draggingTriangle = true;
  }
  tracking = draggingHue || draggingTriangle;
  if (tracking) Store(value);
  return tracking;
}

// The part pressed first keeps the drag even when the pointer leaves it: the ring needs just the
// angle, and triangle points are clamped back.
bool ColorWheel::Drag(int32_t px, int32_t py) {
  const uint32_t current = SourceColor();
  uint32_t value = 0;
  if (draggingHue) {
    value = pack(HueAt(px, py), current >> 16, current >> 8);
  } else if (draggingTriangle) {
    float fx = static_cast<float>(px);
    float fy = static_cast<float>(py);
    if (!InTriangle(fx, fy)) ClampToTriangle(fx, fy, triangle[0], triangle[1], triangle[2]);
    uint32_t s = 0;
    uint32_t l = 0;
    SaturationLightnessAt(fx, fy, s, l);
    value = pack(current >> 24, s, l);
  } else {
    return false;
  }
  Store(value);
  return true;
}

bool ColorWheel::EndTracking() {
  tracking = draggingHue = draggingTriangle = false;
  return true;
}

// Expects a lower left, b right, c upper left, and centre already set. A point past a slanted edge
// moves vertically onto it, not to the nearest point: with size 100, (50, 90) becomes (50, 65).
// Past both edges it becomes b; left of the triangle, x is limited to a.x.
void ColorWheel::ClampToTriangle(float& px, float& py, const WheelPoint& a, const WheelPoint& b, const WheelPoint& c) {
  const WheelPoint x{px, py};
  const float u = cross(a, b, x);
  const float v = cross(b, c, x);
  float cx = std::min(b.x, std::max(a.x, px));
  float cy = std::min(a.y, std::max(c.y, py));
  const bool beyond_lower = u >= kEdgeTolerance;
  const bool beyond_upper = v >= kEdgeTolerance;
  if (beyond_lower && beyond_upper) {
    cx = b.x;
    cy = b.y;
  } else if (beyond_lower) {
    cy = static_cast<float>((b.x - cx) * tanAngle + centre);
  } else if (beyond_upper) {
    cy = static_cast<float>(centre - (b.x - cx) * tanAngle);
  }
  px = cx;
  py = cy;
}

void ColorWheel::RenderRing(int32_t size, double ring_thickness, double alpha_width, bool enabled) {
  RingGeometry(size, ring_thickness);
  if (size < 1) return;
  const double t = std::max(ring_thickness, 1.0);
  const double fade = std::max(alpha_width, 1.0);
  for (int32_t px = 0; px < size; ++px) {
    for (int32_t py = 0; py < size; ++py) {
      const double dx = centreX - px;
      const double dy = py - centreY;
      const double q = dx * dx + dy * dy;
      if (!(innerRadiusSquared < q && q < outerRadiusSquared)) continue;
      const uint32_t rgb = hls_to_rgb_packed_float(pack(HueAt(px, py), 255, 128));
      uint8_t r = static_cast<uint8_t>(rgb >> 16);
      uint8_t g = static_cast<uint8_t>(rgb >> 8);
      uint8_t b = static_cast<uint8_t>(rgb);
      if (!enabled) r = g = b = grey(rgb);
      // Distance to the nearer rim, which fades both rims. With radii 28 and 48 and a fade of 2, a
      // pixel at radius 47 has m = 1 and alpha 127.
      const double m = t / 2 - std::fabs(std::sqrt(q) - (innerRadius + t / 2));
      const auto alpha = static_cast<uint8_t>(m < fade ? static_cast<int32_t>(m / fade * 255) : 255);
      SetRingPixel(px, py, alpha, r, g, b, enabled);
    }
  }
}

void ColorWheel::RenderTriangle(int32_t size, double ring_thickness, double alpha_width, bool enabled) {
  const double fade = std::max(alpha_width, 1.0);
  SetWheelSize(size, std::max(ring_thickness, 1.0));
  if (size < 1) return;
  // The hue is read once, so the pixels fit only the hue the source holds during this call.
  const uint32_t hue = SourceColor() >> 24;
  for (int32_t px = 0; px < size; ++px) {
    for (int32_t py = 0; py < size; ++py) {
      if (!InTriangle(static_cast<float>(px), static_cast<float>(py))) continue;
      // Vertical distance to the nearer slanted edge; the left edge gets no fade. The clamp below
      // catches the slightly negative values that InTriangle's tolerance lets through.
      const double edge = (triangle[1].x - px) * tanAngle - std::fabs(py - centre);
      const auto alpha = static_cast<uint8_t>(edge < fade ? std::clamp(static_cast<int32_t>(edge / fade * 255 + 0.5), 0, 255) : 255);
      uint32_t s = 0;
      uint32_t l = 0;
      SaturationLightnessAt(px, py, s, l);
      const uint32_t rgb = hls_to_rgb_packed_float(pack(hue, s, l));
      uint8_t r = static_cast<uint8_t>(rgb >> 16);
      uint8_t g = static_cast<uint8_t>(rgb >> 8);
      uint8_t b = static_cast<uint8_t>(rgb);
      if (!enabled) r = g = b = grey(rgb);
      SetTrianglePixel(px, py, alpha, r, g, b, enabled);
    }
  }
}

// Inverse of HueAt as an angle with y pointing down: the quarter turn puts hue 0 at the bottom.
double ColorWheel::HueAngle(uint32_t hls) const { return ((hls >> 24) & 0xFF) * 2 * M_PI / 255 + M_PI / 2; }

// Inverse of SaturationLightnessAt, then pulled in by alphaWidth to keep the marker off the faded
// rim. For size 100 and inset 2, saturation 255 with lightness 128 lands on (74, 50) instead of
// the corner at 76.
WheelPoint ColorWheel::TrianglePointOf(uint32_t hls) {
  const double s = (hls >> 16) & 0xFF;
  const double l = (hls >> 8) & 0xFF;
  const double py = triangle[2].y + (1 - l / 255) * 2 * halfHeight;
  const double px = triangle[2].x + s / 255 * (halfHeight - std::fabs(centre - py)) / tanAngle;
  float fx = static_cast<float>(px);
  float fy = static_cast<float>(py);
  const auto inset = static_cast<float>(alphaWidth);
  ClampToTriangle(fx, fy, WheelPoint{triangle[0].x, triangle[0].y - inset}, WheelPoint{triangle[1].x - inset, triangle[1].y},
                  WheelPoint{triangle[2].x, triangle[2].y + inset});
  return WheelPoint{fx, fy};
}

}  // namespace Vantyr::Brisal::Framework
