/*
 * Keeps a chain of cubic segments in two parallel copies, path as placed and unrotated, and maps
 * text points onto it. An edit changes the placed copy and brings the other in step through
 * UpdateRotatedPoint, or treats both alike; Rotate and ReadRecord rebuild path from unrotated.
 * Both copies must hold equally many segments, and a point's offset from its copy's origin differs
 * between them only by a turn through angle. Changes of shape end in RebuildFlattening, which
 * renews the handles and the polyline that MapPoint and InsertAnchorAt measure against.
 */
#include "text/curve/DTCurveTransformation.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr float kTwoPi = 6.2831855f;
// The upright direction turns degrees with this value, not with 2 pi.
constexpr float kUprightTurn = 6.283f;

// A quarter turn about (0, 0) takes (10, 0) to (0, 10). Placing the path uses -angle, and the way
// back to the unrotated frame uses +angle.
FloatPoint rotated(FloatPoint about, FloatPoint p, float angle) {
  const float dx = p.x - about.x, dy = p.y - about.y;
  const float c = std::cos(angle), s = std::sin(angle);
  return FloatPoint{about.x + c * dx - s * dy, about.y + s * dx + c * dy};
}

// With swap set the word is big-endian, so bytes 0, 0, 1, 44 give 300; otherwise it is taken in
// the machine's own order. Nothing is checked here: the caller must know that four bytes are left.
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

// The flattening's tolerance, in document units.
constexpr float kFlatness = 0.5f;
// A click within this distance of the curve splits it instead of extending it.
constexpr float kNearCurve = 4.0f;

// Point i of a path: 0 the origin, 3k + 1 .. 3k + 3 control 1, control 2 and end of segment k.
FloatPoint& point_of(CurvePath& path, int32_t i) {
  if (i == 0) return path.origin;
  // Anchor a is point 3a, the end of segment a - 1; point 5 is control 2 of segment 1. The
  // reference does not outlive an insertion into or removal from the segments.
  CurveSegment& s = path.segments[static_cast<size_t>((i - 1) / 3)];
  switch ((i - 1) % 3) {
    case 0: return s.control1;
    case 1: return s.control2;
    default: return s.end;
  }
}

FloatPoint plus(FloatPoint a, FloatPoint b) { return FloatPoint{a.x + b.x, a.y + b.y}; }
FloatPoint minus(FloatPoint a, FloatPoint b) { return FloatPoint{a.x - b.x, a.y - b.y}; }
FloatPoint times(FloatPoint a, float k) { return FloatPoint{a.x * k, a.y * k}; }
FloatPoint lerp(FloatPoint a, FloatPoint b, float u) { return FloatPoint{(1 - u) * a.x + u * b.x, (1 - u) * a.y + u * b.y}; }
float length_of(FloatPoint a) { return std::sqrt(a.x * a.x + a.y * a.y); }

int16_t to_short(float f) {
  // The negated test also catches NaN, which becomes 0. Clamping comes before the cast because
  // converting an out-of-range float is undefined: 40000 gives 32767, while -12.7 is cut to -12.
  if (!(f > -32768.0f)) return f != f ? 0 : -32768;
  if (f > 32767.0f) return 32767;
  return static_cast<int16_t>(f);
}
ShortPoint handle_at(FloatPoint p) { return ShortPoint{to_short(p.y), to_short(p.x)}; }

}  // namespace

DTCurveTransformation::DTCurveTransformation() { SetDefaultCurve(); }

DTCurveTransformation::DTCurveTransformation(const DTCurveTransformation& other) : DTEditHandle(other) {
  *this = other;
}

DTCurveTransformation& DTCurveTransformation::operator=(const DTCurveTransformation& other) {
  if (this == &other) return *this;
  DTEditHandle::operator=(other);
  path = other.path;
  unrotated = other.unrotated;
  angle = other.angle;
  selected_anchor = other.selected_anchor;
  curve_mode = other.curve_mode;
  // Copied as a plain pointer, so the copy names the same record as its source until the owner is
  // set anew.
  owner = other.owner;
  centering = other.centering;
  upright_sine = other.upright_sine;
  upright_cosine = other.upright_cosine;
  flattening = other.flattening ? std::make_unique<DTFlattenedCurve>(*other.flattening) : nullptr;
  return *this;
}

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

// The unrotated origin serves as the pivot and becomes the placed origin, so the curve leaves the
// spot where it stood. A caller that wants it back there must follow with MoveTo, as Rotate does.
void DTCurveTransformation::RebuildFromUnrotated() {
  path = unrotated;
  const FloatPoint u = unrotated.origin;
  for (CurveSegment& s : path.segments) {
    s.control1 = rotated(u, s.control1, -angle);
    s.control2 = rotated(u, s.control2, -angle);
    s.end = rotated(u, s.end, -angle);
  }
  path.origin = u;
  RebuildFlattening();
}

void DTCurveTransformation::RebuildFlattening() {
  flattening.reset();
  // On a failed allocation the pointer stays null and the curve remains usable: MapPoint then
  // treats the text as straight, and InsertAnchorAt can only append.
  flattening.reset(new (std::nothrow) DTFlattenedCurve(path, kFlatness));
  RebuildHandles();
}

void DTCurveTransformation::AddControlHandles(int32_t s) {
  const int32_t n = static_cast<int32_t>(path.segments.size());
  // The first anchor has no incoming control and the last no outgoing one, so either key may be
  // absent. s must be 0 or more; both callers turn away -1 first.
  if (s >= 1) AddHandle(n + 1, handle_at(path.segments[static_cast<size_t>(s - 1)].control2), 0);
  if (s < n) AddHandle(n + 2, handle_at(path.segments[static_cast<size_t>(s)].control1), 0);
}

void DTCurveTransformation::RebuildHandles() {
  // The keys of the control handles depend on the segment count, so a changed count makes the old
  // list useless. The selection survives by index, and is dropped when that index no longer
  // exists.
  const int32_t kept = selected_anchor;
  selected_anchor = -1;
  ClearHandles();
  const int32_t n = static_cast<int32_t>(path.segments.size());
  AddHandle(0, handle_at(path.origin), 0);
  for (int32_t k = 1; k <= n; ++k) AddHandle(k, handle_at(path.segments[static_cast<size_t>(k - 1)].end), 0);
  if (kept >= 0 && kept <= n) {
    selected_anchor = kept;
    AddControlHandles(kept);
  }
}

int32_t DTCurveTransformation::SelectAnchor(int32_t s) {
  if (s < 0) s = -1;
  const int32_t n = static_cast<int32_t>(path.segments.size());
  if (s == selected_anchor || s > n) return 0;
  if (selected_anchor != -1) {
    // The count has not changed since these handles were added, so the keys still fit; an end
    // anchor lacks one of them, which RemoveHandle ignores.
    RemoveHandle(n + 1);
    RemoveHandle(n + 2);
  }
  selected_anchor = s;
  if (s < 0) return 1;
  AddControlHandles(s);
  return 1;
}

// Requires the other copy's reference point to be in step already. Points from 1 up are measured
// from the origin; the origin itself is measured from control 1 of the first segment, since it
// cannot be its own reference.
void DTCurveTransformation::UpdateRotatedPoint(int32_t i) {
  if (i >= 1) {
    point_of(unrotated, i) = rotated(FloatPoint{0, 0}, minus(point_of(path, i), path.origin), angle);
    point_of(unrotated, i) = plus(point_of(unrotated, i), unrotated.origin);
    return;
  }
  if (path.segments.empty()) return;
  const FloatPoint c = path.segments[0].control1, c_unrotated = unrotated.segments[0].control1;
  unrotated.origin = plus(c_unrotated, rotated(FloatPoint{0, 0}, minus(path.origin, c), angle));
}

int32_t DTCurveTransformation::MoveHandle(int32_t key, ShortPoint target_short, uint8_t mirror, uint8_t toggle) {
  const FloatPoint target{static_cast<float>(target_short.h), static_cast<float>(target_short.v)};
  const int32_t n = static_cast<int32_t>(path.segments.size());
  if (key < 0) return 0;
  if (key <= n) {
    const int32_t a = key;
    if (a == 0 && whole_curve) {
      MoveTo(target);
      return 1;
    }
    const FloatPoint d = minus(target, point_of(path, 3 * a));
    point_of(path, 3 * a) = target;
    // For anchor 0 this must come before control 1 is shifted below: the new unrotated origin is
    // found from control 1, whose two copies still have to match. Later points need no update, as
    // both origins moved by the same turned offset.
    UpdateRotatedPoint(3 * a);
    if (a > 0) {
      point_of(path, 3 * a - 1) = plus(point_of(path, 3 * a - 1), d);
      UpdateRotatedPoint(3 * a - 1);
    }
    if (a < n) {
      point_of(path, 3 * a + 1) = plus(point_of(path, 3 * a + 1), d);
      UpdateRotatedPoint(3 * a + 1);
    }
  } else {
    // Control handles exist only while an anchor with a segment beside it is selected.
    const int32_t s = selected_anchor;
    if (s < 0 || s > n || n == 0) return 0;
    int32_t moved;
    // An end anchor has a single control, so the key is not looked at. For an inner one it
    // decides: with 3 segments and anchor 1 selected, key 4 moves point 2 and key 5 moves point 4.
    if (s == 0) {
      moved = 1;
    } else if (s == n) {
      moved = 3 * n - 1;
    } else {
      const bool incoming = key - n == 1;
      moved = incoming ? 3 * s - 1 : 3 * s + 1;
      const int32_t opposite = incoming ? 3 * s + 1 : 3 * s - 1;
      int32_t& type = path.segments[static_cast<size_t>(s - 1)].anchor_type;
      // Each call with the flag set flips the type again, 1 to 2 and anything else to 1. Both
      // copies take it, because the record is written from the unrotated one.
      if (toggle) {
        type = type == 1 ? 2 : 1;
        unrotated.segments[static_cast<size_t>(s - 1)].anchor_type = type;
      }
      if (type == 1) {
        const FloatPoint anchor = point_of(path, 3 * s);
        const FloatPoint d = minus(target, anchor);
        FloatPoint& other = point_of(path, opposite);
        if (mirror) {
          other = minus(anchor, d);
        } else {
          const float dl = length_of(d);
          // The opposite control keeps its own distance and only swings round. With the anchor at
          // (0, 0), the other control 20 away and the target at (30, 40), the factor is 20 / 50
          // and the result (-12, -16). A target on the anchor gives no direction, so nothing
          // swings.
          if (dl > 1e-10f) other = minus(anchor, times(d, length_of(minus(other, anchor)) / dl));
        }
        UpdateRotatedPoint(opposite);
      }
    }
    point_of(path, moved) = target;
    UpdateRotatedPoint(moved);
  }
  RebuildFlattening();
  return 1;
}

int32_t DTCurveTransformation::InsertAnchorAt(ShortPoint where) {
  if (FindHandle(where) != -1) return -1;
  const FloatPoint p{static_cast<float>(where.h), static_cast<float>(where.v)};
  const int32_t n = static_cast<int32_t>(path.segments.size());
  int32_t chord = -1;
  float along = 0;
  if (flattening) {
    const std::vector<FloatPoint>& q = flattening->points;
    const std::vector<FloatPoint>& dir = flattening->directions;
    const std::vector<float>& len = flattening->lengths;
    float best = kNearCurve;
    for (int32_t i = 0; i + 1 < flattening->Count(); ++i) {
      const float dist = std::fabs((p.x - q[i].x) * dir[i].y - (p.y - q[i].y) * dir[i].x);
      const float t = (p.y - q[i].y) * dir[i].y + (p.x - q[i].x) * dir[i].x;
      // The projection must fall within this chord's share of the length, so a click past either
      // end of the curve is not taken as lying on it.
      if (dist < best && t >= 0 && len[i] + t <= len[i + 1]) {
        best = dist;
        chord = i;
        along = len[i] + t;
      }
    }
  }
  int32_t anchor;
  if (chord < 0) {
    CurveSegment added;
    added.end = p;
    added.anchor_type = 1;
    if (n > 0) {
      const CurveSegment& last = path.segments.back();
      // Reflecting the last control about the end continues the curve without a kink. After the
      // default arch, a click at (300, 0) gives control 1 (270, 70) and control 2 (285, 35).
      added.control1 = minus(times(last.end, 2), last.control2);
      added.control2 = lerp(added.control1, p, 0.5f);
    } else {
      // Controls at one third and two thirds of the way make the first segment a straight line.
      added.control1 = times(plus(times(path.origin, 2), p), 1.0f / 3);
      added.control2 = times(plus(path.origin, times(p, 2)), 1.0f / 3);
    }
    path.segments.push_back(added);
    unrotated.segments.push_back(added);
    // The unrotated copy was pushed with placed coordinates, and all three of its points are
    // replaced here.
    for (int32_t i = 3 * n + 1; i <= 3 * n + 3; ++i) UpdateRotatedPoint(i);
    anchor = n + 1;
  } else {
    int32_t w = 0;
    for (int32_t k = 0; k < n; ++k) {
      // Chord i joins flattened points i and i + 1. If segments end at points 4 and 8, chord 4
      // belongs to the second one, hence the strict comparison.
      if (path.segments[static_cast<size_t>(k)].last_flattened_index > chord) {
        w = k;
        break;
      }
    }
    const std::vector<float>& len = flattening->lengths;
    const float start = len[static_cast<size_t>(w == 0 ? 0 : path.segments[static_cast<size_t>(w - 1)].last_flattened_index)];
    const float stop = len[static_cast<size_t>(path.segments[static_cast<size_t>(w)].last_flattened_index)];
    // The share of the segment's length serves as the curve parameter, so the new anchor lies on
    // the curve but may sit a little along from the click.
    const float u = stop > start ? (along - start) / (stop - start) : 0.5f;
    CurveSegment& seg = path.segments[static_cast<size_t>(w)];
    const FloatPoint p0 = point_of(path, 3 * w);
    const FloatPoint a = lerp(p0, seg.control1, u), b = lerp(seg.control1, seg.control2, u),
                     c = lerp(seg.control2, seg.end, u);
    const FloatPoint d = lerp(a, b, u), f = lerp(b, c, u), m = lerp(d, f, u);
    // De Casteljau's split: the back half keeps its end and anchor type. It must be written before
    // the insertion, which invalidates seg.
    seg.control1 = f;
    seg.control2 = c;
    CurveSegment front{a, d, m, 0, 1};
    path.segments.insert(path.segments.begin() + w, front);
    unrotated.segments.insert(unrotated.segments.begin() + w, front);
    // Five points changed: the three of the front half and the two controls of the back half. The
    // back half's end stayed where it was.
    for (int32_t i = 3 * w + 1; i <= 3 * w + 5; ++i) UpdateRotatedPoint(i);
    anchor = w + 1;
  }
  RebuildFlattening();
  return anchor;
}

int32_t DTCurveTransformation::DeleteAnchor(int32_t a) {
  const int32_t n = static_cast<int32_t>(path.segments.size());
  if (n == 0 || a < 0 || a > n) return 0;
  if (a == selected_anchor) {
    RemoveHandle(n + 1);
    RemoveHandle(n + 2);
    // Without this, RebuildHandles would select whichever anchor takes over the index.
    selected_anchor = -1;
  }
  for (CurvePath* p : {&path, &unrotated}) {
    std::vector<CurveSegment>& segs = p->segments;
    if (a == 0) {
      p->origin = segs[0].end;
      segs.erase(segs.begin());
    } else if (a < n) {
      // The merged segment keeps the outer controls of the two it replaces: control 1 of the
      // earlier, control 2 and end of the later.
      segs[static_cast<size_t>(a)].control1 = segs[static_cast<size_t>(a - 1)].control1;
      segs.erase(segs.begin() + (a - 1));
    } else {
      // The new last anchor ends the curve smoothly.
      if (a > 1) segs[static_cast<size_t>(a - 2)].anchor_type = 1;
      segs.erase(segs.begin() + (a - 1));
    }
  }
  RebuildFlattening();
  return 1;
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
  // A shift leaves lengths and directions valid, so only the points move and no new flattening is
  // needed. The unrotated copy stays put, since only offsets from its origin count.
  if (flattening) {
    for (FloatPoint& q : flattening->points) {
      q.x += dx;
      q.y += dy;
    }
  }
  RebuildHandles();
}

int32_t DTCurveTransformation::Rotate(double delta) {
  float next = static_cast<float>(angle + delta);
  // One turn at most is added or taken off, so delta is expected to stay within a full turn.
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

void DTCurveTransformation::MapPoint(FloatPoint p, FloatPoint* out, FloatPoint r) const {
  const int32_t n = flattening ? flattening->Count() : 0;
  if (curve_mode == 0 || n < 2 || static_cast<int32_t>(flattening->lengths.size()) != n ||
      static_cast<int32_t>(flattening->directions.size()) != n) {
    *out = plus(p, path.origin);
    return;
  }
  const std::vector<float>& len = flattening->lengths;
  const std::vector<FloatPoint>& pts = flattening->points;
  const std::vector<FloatPoint>& dir = flattening->directions;
  // A rigid glyph follows the curve at its reference point only.
  const FloatPoint source = curve_mode == 2 ? r : p;
  // Centering shifts the text's zero along the curve: at 0.5 and a last length of 201, x = 0 falls
  // at 100.5.
  const float s = source.x + centering * len[static_cast<size_t>(n - 1)];
  int32_t l, h;
  // Beyond either end both neighbours are the same point, and the text runs on straight along that
  // point's direction.
  if (s < 0) {
    l = h = 0;
  } else if (s >= len[static_cast<size_t>(n - 1)]) {
    l = h = n - 1;
  } else {
    // Finds the last point whose length does not exceed s. From the first length on, len[h] > s >=
    // len[l] holds, so the division below is sound even among points of equal length.
    int32_t lo = 0, hi = n - 1;
    while (lo < hi) {
      const int32_t middle = (lo + hi + 1) / 2;
      if (len[static_cast<size_t>(middle)] <= s) lo = middle;
      else hi = middle - 1;
    }
    l = lo;
    h = l + 1;
  }
  const float b = l == h ? 0.0f : (s - len[static_cast<size_t>(l)]) / (len[static_cast<size_t>(h)] - len[static_cast<size_t>(l)]);
  const float a = 1 - b;
  const FloatPoint low = plus(pts[static_cast<size_t>(l)], times(dir[static_cast<size_t>(l)], s - len[static_cast<size_t>(l)]));
  const FloatPoint high = plus(pts[static_cast<size_t>(h)], times(dir[static_cast<size_t>(h)], s - len[static_cast<size_t>(h)]));
  const FloatPoint base = plus(times(low, a), times(high, b));
  const FloatPoint tangent = plus(times(dir[static_cast<size_t>(l)], a), times(dir[static_cast<size_t>(h)], b));
  // Mode 1 offsets along the fixed upright direction; the other curved modes use the tangent
  // turned by a quarter, which is (0, 1) where the curve runs along x.
  FloatPoint mapped = curve_mode == 1 ? plus(base, times(FloatPoint{upright_sine, upright_cosine}, source.y))
                                      : plus(base, times(FloatPoint{-tangent.y, tangent.x}, source.y));
  if (curve_mode == 2) {
    const float dx = p.x - r.x, dy = p.y - r.y;
    // Turns the offset from the reference point with the tangent, without bending the glyph: for
    // tangent (0, 1), offset (3, 0) becomes (0, 3).
    mapped = plus(mapped, FloatPoint{tangent.x * dx - tangent.y * dy, tangent.y * dx + tangent.x * dy});
  }
  *out = mapped;
}

int32_t DTCurveTransformation::ReadRecord(const uint8_t** position, const uint8_t* end, uint8_t native_floats) {
  const uint8_t* p = *position;
  if (!p || !end || end - p < 12) return 0;
  const bool swap_floats = native_floats == 0;
  const int32_t count = static_cast<int32_t>(read_word(p, true));
  // The 8 bytes are angle and centering. Two segments need 68 bytes in all; with 67, 55 / 28 gives
  // 1 and the record is refused. Dividing avoids an overflowing product, and no member has been
  // touched yet.
  if (count < 0 || (end - p - 8) / 28 < count) return 0;
  unrotated.segments.clear();
  angle = read_float(p, swap_floats);
  centering = read_float(p, swap_floats);
  // The record holds no origin, so the curve stands at (0, 0) after reading until it is moved.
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

// The caller provides RecordSize() bytes. Floats are written big-endian, so reading them back
// takes native_floats 0.
void DTCurveTransformation::WriteRecord(uint8_t** position) const {
  uint8_t* p = *position;
  write_word(p, static_cast<uint32_t>(path.segments.size()));
  write_float(p, angle);
  write_float(p, centering);
  const FloatPoint u = unrotated.origin;
  for (const CurveSegment& s : unrotated.segments) {
    for (const FloatPoint& q : {s.control1, s.control2, s.end}) {
      // Dragging anchor 0 or deleting it moves the unrotated origin off (0, 0), where ReadRecord
      // will put it; hence the offsets.
      write_float(p, q.x - u.x);
      write_float(p, q.y - u.y);
    }
    write_word(p, static_cast<uint32_t>(s.anchor_type));
  }
  *position = p;
}
