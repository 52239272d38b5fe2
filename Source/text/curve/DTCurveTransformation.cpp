#include "text/curve/DTCurveTransformation.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kTwoPi = 6.2831855f;
// The upright direction turns degrees with this value, not with 2 pi.
constexpr float kUprightTurn = 6.283f;

FloatPoint rotated(FloatPoint about, FloatPoint p, float angle) {
  const float dx = p.x - about.x, dy = p.y - about.y;
  const float c = std::cos(angle), s = std::sin(angle);
  return FloatPoint{about.x + c * dx - s * dy, about.y + s * dx + c * dy};
}

uint32_t read_word(const uint8_t*& p, bool swap) {
  uint32_t v;
  if (swap) v = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  else std::memcpy(&v, p, 4);
  p += 4;
  return v;
}
float read_float(const uint8_t*& p, bool swap) {
  const uint32_t bits = read_word(p, swap);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
void write_word(uint8_t*& p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
  p += 4;
}
void write_float(uint8_t*& p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  write_word(p, bits);
}

}  // namespace

DTCurveTransformation::DTCurveTransformation() { SetDefaultCurve(); }

void DTCurveTransformation::SetDefaultCurve() {
  unrotated.origin = FloatPoint{0, 0};
  unrotated.segments.clear();
  CurveSegment arch;
  arch.control1 = FloatPoint{70, -70};
  arch.control2 = FloatPoint{130, -70};
  arch.end = FloatPoint{200, 0};
  unrotated.segments.push_back(arch);
  angle = 0;
  RebuildFromUnrotated();
}

void DTCurveTransformation::RebuildFromUnrotated() {
  path = unrotated;
  const FloatPoint u = unrotated.origin;
  for (CurveSegment& s : path.segments) {
    s.control1 = rotated(u, s.control1, -angle);
    s.control2 = rotated(u, s.control2, -angle);
    s.end = rotated(u, s.end, -angle);
  }
  path.origin = u;
}

void DTCurveTransformation::MoveTo(FloatPoint t) {
  const float dx = t.x - path.origin.x, dy = t.y - path.origin.y;
  if (dx == 0 && dy == 0) return;
  path.origin = t;
  for (CurveSegment& s : path.segments) {
    for (FloatPoint* p : {&s.control1, &s.control2, &s.end}) {
      p->x += dx;
      p->y += dy;
    }
  }
}

int32_t DTCurveTransformation::Rotate(double delta) {
  float next = static_cast<float>(angle + delta);
  if (next < 0) next += kTwoPi;
  else if (next >= kTwoPi) next -= kTwoPi;
  if (next == angle) return 0;
  // The unrotated copy follows the placed origin, so the rebuilt path stays where it stands.
  const FloatPoint origin = path.origin;
  angle = next;
  RebuildFromUnrotated();
  MoveTo(origin);
  return 1;
}

void DTCurveTransformation::SetUprightAngle(float degrees) {
  const float r = degrees * kUprightTurn / 360.0f;
  upright_sine = std::sin(r);
  upright_cosine = std::cos(r);
}

int32_t DTCurveTransformation::SetCentering(float fraction) {
  if (fraction == centering) return 0;
  centering = fraction;
  return 1;
}

void DTCurveTransformation::SetCenteringCode(uint8_t code) {
  centering = code == 0 ? 0.0f : code == 1 ? 0.5f : 1.0f;
}

int32_t DTCurveTransformation::SetCurveMode(int32_t mode) {
  if (mode == curve_mode) return 0;
  curve_mode = mode;
  return 1;
}

void DTCurveTransformation::MapPoint(FloatPoint p, FloatPoint* out, FloatPoint) const {
  // Text on the bent baseline needs the flattened curve, which this curve does not build yet:
  // every mode lays the text straight from the origin.
  *out = FloatPoint{p.x + path.origin.x, p.y + path.origin.y};
}

int32_t DTCurveTransformation::ReadRecord(const uint8_t** position, const uint8_t* end, uint8_t native_floats) {
  const uint8_t* p = *position;
  if (!p || !end || end - p < 12) return 0;
  const bool swap_floats = native_floats == 0;
  const int32_t count = static_cast<int32_t>(read_word(p, true));
  if (count < 0 || (end - p - 8) / 28 < count) return 0;
  unrotated.segments.clear();
  angle = read_float(p, swap_floats);
  centering = read_float(p, swap_floats);
  unrotated.origin = FloatPoint{0, 0};
  for (int32_t k = 0; k < count; ++k) {
    CurveSegment s;
    s.control1.x = read_float(p, swap_floats);
    s.control1.y = read_float(p, swap_floats);
    s.control2.x = read_float(p, swap_floats);
    s.control2.y = read_float(p, swap_floats);
    s.end.x = read_float(p, swap_floats);
    s.end.y = read_float(p, swap_floats);
    s.anchor_type = static_cast<int32_t>(read_word(p, true));
    unrotated.segments.push_back(s);
  }
  *position = p;
  RebuildFromUnrotated();
  return 1;
}

void DTCurveTransformation::WriteRecord(uint8_t** position) const {
  uint8_t* p = *position;
  write_word(p, static_cast<uint32_t>(path.segments.size()));
  write_float(p, angle);
  write_float(p, centering);
  const FloatPoint u = unrotated.origin;
  for (const CurveSegment& s : unrotated.segments) {
    for (const FloatPoint& q : {s.control1, s.control2, s.end}) {
      write_float(p, q.x - u.x);
      write_float(p, q.y - u.y);
    }
    write_word(p, static_cast<uint32_t>(s.anchor_type));
  }
  *position = p;
}
