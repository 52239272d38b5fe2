/*
 * Paints on the mixer pad with a ribbon of 100 bristles, each holding a colour and a load of
 * paint. Press feeds the sample into the pen history and lets the tool start its stroke; Drag
 * smooths the samples into a curve and sets dabs along it; Release ends the stroke. For a dab, the
 * oil tool picks up pad colour along the new edge, then PaintSegment fills the strip back to
 * previous_edge through FillQuad, which calls PaintPixel. These steps share last, previous,
 * previous_edge and the bristle arrays, so their order matters. The smear tool starts with empty
 * bristles and has its own pick-up rule.
 */
#include "color/mixer/mixer_tools.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "color/edited_colour.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_pad.h"
#include "color_converter.h"
#include "palettes/palette_obj.h"

namespace {

// Coordinates far above and left of the pad that stand for an edge not yet set.
constexpr float kNoEdge = -10000.0f;
// Tested with ==, which works because the constant is assigned as it stands and fits a float
// exactly.
constexpr float kNoCrossing = -10000000.0f;
constexpr float kDabSpacing = 2.1f;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
float length(float x, float y) { return std::sqrt(x * x + y * y); }
float distance(MixerPoint a, MixerPoint b) { return length(a.x - b.x, a.y - b.y); }
MixerPoint mid(MixerPoint a, MixerPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
MixerPoint at(const MixerDabRecord& r) { return {r.x, r.y}; }
MixerPoint at(const MixerPenSample& s) { return {s.x, s.y}; }
MixerPoint plus(MixerPoint p, float k, float x, float y) { return {p.x + k * x, p.y + k * y}; }
// A bell curve that is 1 at t = 0, about 0.216 at 0.5 and 0.002 at 1, so distances from 0 to 1
// cover its whole useful fall.
double gauss(double t) { return std::exp(-0.5 * (3.5 * t) * (3.5 * t)); }
// Measures a turn without trigonometry. For unit directions the sum is 2 when they agree, 1.414 at
// a right angle and 0 when they oppose, so a smaller value means a sharper turn.
float direction_sum(const MixerDabRecord& a, const MixerDabRecord& b) { return length(a.dx + b.dx, a.dy + b.dy); }

void merge(LongRect& into, const LongRect& r) {
  // Empty rectangles are skipped, or a zeroed one would stretch the union to the pad's origin.
  if (rect_empty(r)) return;
  if (rect_empty(into)) {
    into = r;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

uint32_t channel(uint32_t word, int shift) { return word >> shift & 0xFF; }

// Profiles shared by both tools: how little paint a bristle takes from the pad, 0.7 at the edges.
void fill_load_profile(std::array<float, kBristleCount>& profile) {
  float d = 0.7f;
  for (int32_t i = 0; i < 50; ++i) {
    profile[static_cast<size_t>(i)] = profile[static_cast<size_t>(99 - i)] = d;
    d = i < 30 ? d + (0.05f - d) * 0.4f : 0.05f;
  }
}

// Walks the new ribbon edge one pad pixel at a time and hands each bristle the step covers, with
// the pixel under it, to the pick-up rule.
template <typename Rule>
void walk_edge(MixerPadState& pad, const CColorMixToolBase& tool, MixerPoint left, MixerPoint right, Rule rule) {
  // The length is the divisor for h, so an edge shrunk to a point is turned away first.
  const float c = distance(left, right);
  if (c < 0.00001f || !pad.image) return;
  int32_t done = 0;
  for (int32_t step = 0;; ++step) {
    const double h = step / static_cast<double>(c);
    if (h > 1.0 + 1e-9) break;
    const int32_t x = nearest(left.x + h * (right.x - left.x)), y = nearest(left.y + h * (right.y - left.y));
    // Bristles are shared out by the fraction of the edge walked. On an edge 50 pixels long each
    // step covers two: step 1 takes 0 and 1, step 2 takes 2 and 3. Steps that fall off the pad
    // still advance done, so those bristles are passed over instead of being handed a later pixel.
    const int32_t upto = std::min(nearest(h * 100), kBristleCount);
    if (x >= 0 && y >= 0 && x < pad.width && y < pad.height) {
      const uint32_t pixel = pad.image->pixel_row(y)[x];
      for (int32_t i = done; i < upto; ++i) rule(tool.mirrored ? 99 - i : i, pixel);
    }
    done = std::max(done, upto);
  }
}

}  // namespace

bool rect_empty(const LongRect& r) { return r.top == r.bottom || r.left == r.right; }

// Lays s over d, both ARGB words whose colours are not premultiplied by alpha. The early returns
// handle the cases that need no mixing; after them sa and da are both above zero, so the division
// further down has a divisor of at least 257.
uint32_t mixer_over(uint32_t s, uint32_t d) {
  const uint32_t sa = s >> 24, da = d >> 24;
  if (sa == 0) return d;
  if (sa == 255 || da == 0) return s;
  uint32_t out = 0;
  if (da == 255) {
    out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
      const auto sc = static_cast<int32_t>(channel(s, shift)), dc = static_cast<int32_t>(channel(d, shift));
      // With sa = 128, 200 over 100 gives 100 + (128 * 101 >> 8) = 150. The added 1 offsets part
      // of what the shift by 8 cuts off.
      const int32_t value = dc + ((static_cast<int32_t>(sa) * (sc - dc + 1)) >> 8);
      out |= static_cast<uint32_t>(std::clamp(value, 0, 255)) << shift;
    }
    return out;
  }
  // Multiplying by 257 stretches 255 to 65535. Two words of alpha 128 combine to 49279, which is
  // 192 after the shift. The products exceed 32 bits, hence int64_t.
  const int64_t s16 = sa * 257, d16 = da * 257;
  const int64_t alpha = d16 + (((65535 - d16) * (s16 + 1)) >> 16);
  const int64_t d_rest = (d16 * (65535 - s16)) >> 16;
  // A scaled reciprocal of the alpha, taken once so that the three channels multiply by it and
  // shift instead of dividing.
  const int64_t k = 16843009 / alpha;
  out = static_cast<uint32_t>(std::min<int64_t>(alpha >> 8, 255)) << 24;
  for (int shift : {16, 8, 0}) {
    const int64_t value = (k * (s16 * channel(s, shift) + d_rest * channel(d, shift))) >> 24;
    out |= static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 255)) << shift;
  }
  return out;
}

// Value noise from 0 to 65535 on a grid whose positions are 16.16 fixed point: 65536 is one cell.
// The corners of a cell get hashed values and the inside is blended between them. Equal seed and
// position give equal noise, and the hashes rely on unsigned wrap-around.
uint32_t mixer_texture_noise(uint32_t seed, int32_t p, int32_t q) {
  const auto row_hash = [seed](int32_t cell) {
    const auto c = static_cast<uint32_t>(cell);
    return seed * (c * 3585159865u + 1103501489u) + c * c * 680561621u + c * 1695928990u - 1243971351u;
  };
  const auto column_hash = [](int32_t cell) {
    const auto c = static_cast<uint32_t>(cell);
    return (c * 214013u - 1640531527u) * (c - 1640531527u);
  };
  const auto corner = [&](int32_t P, int32_t Q) -> int64_t {
    const uint32_t r = row_hash(P);
    const uint32_t t = r ^ (r * column_hash(Q));
    return (t ^ (t >> 16)) & 0xFFFF;
  };
  // The smooth step 3f² - 2f³ in fixed point, where 196608 is 3 * 65536. Half a cell, 32768, maps
  // to itself, and the slope is flat at both ends so that neighbouring cells join without a
  // crease.
  const auto weight = [](int64_t f) { return (((f * f) >> 16) * (196608 - 2 * f)) >> 16; };
  // The shift rounds down for negative positions as well, matching the masked fraction: -1 lies in
  // cell -1 at 65535.
  const int32_t P = p >> 16, Q = q >> 16;
  const int64_t fp = p & 0xFFFF, fq = q & 0xFFFF;
  const int64_t wq = weight(fq), wp = weight(fp);
  const int64_t a = (corner(P, Q) + ((wq * (corner(P, Q + 1) - corner(P, Q))) >> 16)) & 0xFFFF;
  const int64_t b = (corner(P + 1, Q) + ((wq * (corner(P + 1, Q + 1) - corner(P + 1, Q))) >> 16)) & 0xFFFF;
  return static_cast<uint32_t>((a + ((wp * (b - a)) >> 16)) & 0xFFFF);
}

// ---- the base -------------------------------------------------------------------------------

CColorMixToolBase::CColorMixToolBase() {
  previous_edge = RibbonEdge{{kNoEdge, kNoEdge}, {kNoEdge, kNoEdge}};
  ColorConverter::Initialize();
}

// The edge stands at right angles to edge_direction, half the brush size to either side. Moving
// right, (1, 0), at (100, 50) with size 40 gives left (100, 30) and right (100, 70). A zero
// direction collapses both ends into the point.
RibbonEdge CColorMixToolBase::EdgeAt(float x, float y) const {
  const float half = size / 2;
  const float ex = edge_direction.x, ey = edge_direction.y;
  return RibbonEdge{{x + half * ey, y - half * ex}, {x - half * ey, y + half * ex}};
}

// Updates the smoothed position and direction in last, and sets edge_direction from it. The first
// sample fills the whole history, so later reads find real points.
int32_t CColorMixToolBase::FeedSample(MixerPadState&, const MixerPenSample& sample) {
  const MixerPoint p = at(sample);
  if (!history_seeded) {
    history.fill(p);
    history_seeded = 1;
  }
  float cx = sample.x - last.x, cy = sample.y - last.y;
  float e = length(cx, cy);
  // Smaller movements are treated as jitter: history and direction stay as they were.
  if (e > 0.901f) {
    previous = last;
    const MixerPoint old_p0 = history[0], old_p1 = history[1];
    history = {p, history[0], history[1], history[2]};
    // Samples crowding together are averaged, so that a slow pen does not turn the dab direction.
    if (distance(old_p1, old_p0) < 1.42f && distance(old_p0, p) < 1.42f) {
      // The middle point is replaced by the mean of its neighbours and the direction is taken over
      // the longer stretch between them. Samples at x = 10, 11 and 12 give a middle of 11 and a
      // direction measured over 2 pixels.
      history[1] = mid(p, old_p1);
      cx = p.x - old_p1.x;
      cy = p.y - old_p1.y;
      e = length(cx, cy);
    }
    // last takes the second newest point, not the sample itself, so it trails the pen by one step.
    last.x = history[1].x;
    last.y = history[1].y;
    if (e > 0) {
      last.dx = cx / e;
      last.dy = cy / e;
    }
  }
  edge_direction = {last.dx, last.dy};
  return kMixerOk;
}

int32_t CColorMixToolBase::Drag(palette_obj* control, MixerPadState& pad, const MixerPenSample& sample) {
  // The buffer is created by SaveOrRestoreArea, which the tools call from StartStroke.
  if (!scratch.Ready()) return kMixerNoBuffer;
  const MixerPoint p = at(sample);
  // The distance between the two newest history points becomes the number of curve steps; the
  // small addend keeps 4.99995 from counting as 4. Below two steps the sample is folded into
  // history[0], and later samples carry the movement on.
  const auto n = static_cast<int32_t>(distance(history[0], history[1]) + 0.0001f);
  if (n < 2) {
    history[0] = mid(history[1], p);
    return kMixerOk;
  }
  // The curve runs from the old history[1] to the midpoint between it and the pen, so the paint
  // stays behind the pen and the next curve starts where this one ends.
  history = {p, mid(history[1], p), history[1], history[2]};
  const MixerPoint P0 = history[0], P1 = history[1], P2 = history[2], P3 = history[3];
  LongRect changed{};
  for (int32_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n), t2 = t * t, t3 = t2 * t;
    // A Catmull-Rom spline: p2 at t = 0, p1 at t = 1, with p3 and p0 bending the ends.
    const auto curve = [&](float p3, float p2, float p1, float p0) {
      return 0.5f * (2 * p2 + t * (p1 - p3) + t2 * (2 * p3 - 5 * p2 + 4 * p1 - p0) + t3 * (3 * p2 - 3 * p1 - p3 + p0));
    };
    const MixerPoint point{curve(P3.x, P2.x, P1.x, P0.x), curve(P3.y, P2.y, P1.y, P0.y)};
    const float gap = distance(point, at(last));
    // Curve points are skipped until one lies more than kDabSpacing from the last dab. This evens
    // out the dabs whatever the sample rate and keeps the divisor below above zero.
    if (gap <= kDabSpacing) continue;
    previous = last;
    const float dx = (point.x - last.x) / gap, dy = (point.y - last.y) / gap;
    edge_direction = {dx, dy};
    // last and dab_count are brought up to date before PaintDab, which compares previous with last
    // to find turns and takes a count of 1 as the first dab.
    last = MixerDabRecord{point.x, point.y, sample.pressure, sample.tilt, sample.bearing, dx, dy};
    ++dab_count;
    LongRect rect{};
    if (const int32_t code = PaintDab(pad, last, rect)) return code;
    if (rect_empty(rect)) continue;
    MarkDirtyRows(pad, rect);
    merge(changed, rect);
  }
  if (!rect_empty(changed)) {
    pad.redraw_needed = true;
    if (control) control->InvalidateRect(true, mixer_pad_rect_in_window(pad, control, changed));
  }
  reset_mixer_dirty_rows();
  return kMixerOk;
}

void CColorMixToolBase::ShowChange(palette_obj* control, MixerPadState& pad, const LongRect& rect) {
  if (rect_empty(rect)) return;
  MarkDirtyRows(pad, rect);
  pad.redraw_needed = true;
  if (control) control->InvalidateRect(true, mixer_pad_rect_in_window(pad, control, rect));
}

// FeedSample has to run first, because StartStroke reads the direction it sets. dab_count goes
// back to zero before StartStroke, which may raise it to 1 for a continued stroke.
int32_t CColorMixToolBase::Press(palette_obj* control, MixerPadState& pad, const MixerPenSample& sample) {
  if (const int32_t code = FeedSample(pad, sample)) return code;
  dab_count = 0;
  reset_mixer_dirty_rows();
  previous_edge = RibbonEdge{{kNoEdge, kNoEdge}, {kNoEdge, kNoEdge}};
  LongRect rect{};
  if (const int32_t code = StartStroke(pad, sample, rect)) return code;
  ShowChange(control, pad, rect);
  reset_mixer_dirty_rows();
  return kMixerOk;
}

int32_t CColorMixToolBase::Release(palette_obj* control, MixerPadState& pad, const MixerPenSample& sample) {
  const bool same = sample.x == last.x && sample.y == last.y && sample.pressure == last.pressure &&
                    sample.tilt == last.tilt && sample.bearing == last.bearing;
  if (!same) {
    // The old dab is kept so that EndStroke can compare directions. If just the pressure or tilt
    // changed, e is 0 and the direction is left alone.
    previous = last;
    const float e = distance(at(sample), at(last));
    if (e > 0) {
      last.dx = (sample.x - last.x) / e;
      last.dy = (sample.y - last.y) / e;
    }
  }
  last.x = sample.x;
  last.y = sample.y;
  last.pressure = sample.pressure;
  last.tilt = sample.tilt;
  last.bearing = sample.bearing;
  LongRect rect{};
  if (const int32_t code = EndStroke(pad, sample, rect)) return code;
  ShowChange(control, pad, rect);
  return kMixerOk;
}

// Widens the dirty span of each touched row. The limits are clamped to real rows and columns, so
// last_column and end_row hold the last touched index, not one past it.
void CColorMixToolBase::MarkDirtyRows(MixerPadState& pad, const LongRect& rect) {
  if (pad.height <= 0 || pad.width <= 0 || pad.first_column.empty()) return;
  const int32_t top = std::clamp(rect.top, 0, pad.height - 1), bottom = std::clamp(rect.bottom, 0, pad.height - 1);
  const int32_t left = std::clamp(rect.left, 0, pad.width - 1), right = std::clamp(rect.right, 0, pad.width - 1);
  for (int32_t y = top; y <= bottom; ++y) {
    auto& first = pad.first_column[static_cast<size_t>(y)];
    auto& end = pad.last_column[static_cast<size_t>(y)];
    first = std::min(first, left);
    end = std::max(end, right);
  }
  pad.first_dirty_row = std::min(pad.first_dirty_row, top);
  pad.end_row = std::max(pad.end_row, bottom);
}

// Fills the strip between previous_edge and the new edge L-R, reports its bounds with a pixel of
// margin, and makes the new edge the previous one. On an error previous_edge is left as it was.
int32_t CColorMixToolBase::PaintSegment(MixerPadState& pad, MixerPoint L, MixerPoint R, LongRect& rect) {
  MixerPoint PL = previous_edge.left, PR = previous_edge.right;
  MixerPoint X;
  IntersectSegments(X, PL, PR, L, R);
  int32_t code = kMixerOk;
  if (X.x == kNoCrossing && X.y == kNoCrossing) {
    code = FillQuad(pad, PL, PR, L, R);
  } else {
    // The two edges cross in a turn: the corners are swapped so that no bow-tie is filled; a turn
    // that is nearly straight becomes a thin triangle.
    const bool straight = direction_sum(previous, last) >= 1.99f;
    // The sign tells on which side of the new edge's right end the crossing lies, and so which end
    // of the ribbon the turn pivots on.
    const float side = (PR.x - R.x) * (X.y - R.y) - (X.x - R.x) * (PR.y - R.y);
    if (straight && side < 0) {
      // The right end stays put and the left end moves half way. T sits a ten-thousandth of that
      // move from the pivot, so the fourth corner nearly closes the triangle. L and R are changed
      // themselves, so previous_edge records what was painted and the next strip joins it.
      R = PR;
      L = mid(L, PL);
      const MixerPoint T{PR.x + (L.x - PL.x) / 10000, PR.y + (L.y - PL.y) / 10000};
      code = FillQuad(pad, PL, R, L, T);
    } else if (straight) {
      L = PL;
      R = mid(R, PR);
      const MixerPoint T{PL.x + (R.x - PR.x) / 10000, PL.y + (R.y - PR.y) / 10000};
      code = FillQuad(pad, L, PR, T, R);
    } else if (side < 0) {
      code = FillQuad(pad, L, PR, PL, R);
    } else {
      code = FillQuad(pad, PL, R, L, PR);
    }
  }
  if (code) return code;
  const float xs[] = {PL.x, PR.x, L.x, R.x}, ys[] = {PL.y, PR.y, L.y, R.y};
  rect.left = nearest(*std::min_element(xs, xs + 4) - 1);
  rect.top = nearest(*std::min_element(ys, ys + 4) - 1);
  rect.right = nearest(*std::max_element(xs, xs + 4) + 1);
  rect.bottom = nearest(*std::max_element(ys, ys + 4) + 1);
  previous_edge = RibbonEdge{L, R};
  return kMixerOk;
}

// Gives the crossing point, touching ends included, or kNoCrossing in both coordinates. The box
// test throws out distant pairs before any division.
void CColorMixToolBase::IntersectSegments(MixerPoint& out, MixerPoint a1, MixerPoint a2, MixerPoint b1,
                                          MixerPoint b2) const {
  out = {kNoCrossing, kNoCrossing};
  if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x) ||
      std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y))
    return;
  const double rx = a2.x - a1.x, ry = a2.y - a1.y, sx = b2.x - b1.x, sy = b2.y - b1.y;
  const double denominator = rx * sy - ry * sx;
  // Parallel segments, overlapping ones too, count as not crossing.
  if (denominator == 0) return;
  const double qx = b1.x - a1.x, qy = b1.y - a1.y;
  const double s = (qx * sy - qy * sx) / denominator, t = (qx * ry - qy * rx) / denominator;
  if (s < 0 || s > 1 || t < 0 || t > 1) return;
  out = {static_cast<float>(a1.x + s * rx), static_cast<float>(a1.y + s * ry)};
}

float CColorMixToolBase::EdgeXAtRow(MixerPoint p1, MixerPoint p2, float row) const {
  if (p2.y == p1.y) return kNoCrossing;
  return p1.x + (row - p1.y) / (p2.y - p1.y) * (p2.x - p1.x);
}

float CColorMixToolBase::EdgeXAtRowInRange(MixerPoint p1, MixerPoint p2, float row) const {
  // A row beyond both ends misses the side; a row exactly on an end still counts.
  if ((row < p1.y && row < p2.y) || (row > p1.y && row > p2.y)) return kNoCrossing;
  return EdgeXAtRow(p1, p2, row);
}

// Fills the strip row by row. The leftmost and rightmost crossings of a row carry their (u, v),
// and the pixels between them get values in a straight line from one to the other. PaintPixel thus
// learns how far along and across the ribbon each pixel lies.
int32_t CColorMixToolBase::FillQuad(MixerPadState& pad, MixerPoint a, MixerPoint b, MixerPoint c, MixerPoint d) {
  if (!pad.image) return kMixerOk;
  const float ys[] = {a.y, b.y, c.y, d.y}, xs[] = {a.x, b.x, c.x, d.x};
  const float min_y = *std::min_element(ys, ys + 4), max_y = *std::max_element(ys, ys + 4);
  const float min_x = *std::min_element(xs, xs + 4), max_x = *std::max_element(xs, xs + 4);
  if (max_y < 0 || min_y >= static_cast<float>(pad.height) || max_x < 0 || min_x >= static_cast<float>(pad.width))
    return kMixerOk;
  // The four sides with where they lie in (u, v): u runs from the previous edge a-b to the new
  // edge c-d, v from the left side a-c to the right side b-d.
  struct Side {
    MixerPoint p1, p2;
    int kind;  // 0 a-b, 1 c-d, 2 a-c, 3 b-d
  };
  const Side sides[4] = {{a, b, 0}, {c, d, 1}, {a, c, 2}, {b, d, 3}};
  struct Crossing {
    float x, u, v, k;
  };
  const auto place = [](int kind, float t, float* u, float* v) {
    if (kind < 2) {
      *u = static_cast<float>(kind);
      *v = t;
    } else {
      *v = static_cast<float>(kind - 2);
      *u = t;
    }
  };
  const int32_t first_row = std::max(nearest(min_y), 0), last_row = std::min(nearest(max_y), pad.height - 1);
  for (int32_t y = first_row; y <= last_row; ++y) {
    const auto row = static_cast<float>(y);
    Crossing lo{0, 0, 0, 1}, hi{0, 0, 0, 1};
    bool any = false;
    const auto add = [&](const Crossing& cr) {
      if (!any || cr.x < lo.x) lo = cr;
      if (!any || cr.x > hi.x) hi = cr;
      any = true;
    };
    for (const Side& s : sides) {
      const float dy = s.p2.y - s.p1.y, dx = s.p2.x - s.p1.x;
      // Such a side can slip between two rows, and dividing by its tiny height would be unstable,
      // so both of its ends are added.
      if (std::fabs(dy) < 1.0f) {
        // Nearly level within the row: the side's whole run counts, a little widened.
        if (row + 0.5f < std::min(s.p1.y, s.p2.y) || row - 0.5f > std::max(s.p1.y, s.p2.y)) continue;
        const bool first_left = s.p1.x <= s.p2.x;
        float u1, v1, u2, v2;
        place(s.kind, first_left ? 0.0f : 1.0f, &u1, &v1);
        place(s.kind, first_left ? 1.0f : 0.0f, &u2, &v2);
        add({std::min(s.p1.x, s.p2.x) - 0.5f, u1, v1, 1});
        add({std::max(s.p1.x, s.p2.x) + 0.5f, u2, v2, 1});
        continue;
      }
      const float x = EdgeXAtRowInRange(s.p1, s.p2, row);
      if (x == kNoCrossing) continue;
      float u, v;
      place(s.kind, std::clamp((row - s.p1.y) / dy, 0.0f, 1.0f), &u, &v);
      // A shallow outer side gets a slower fade. One that runs 4 pixels across for each row has k
      // = 0.25, so the coverage from the left crossing takes about four pixels to reach 1.
      const float k = s.kind >= 2 && dx != 0 ? std::min(1.0f, std::fabs(dy / dx)) : 1.0f;
      add({x, u, v, k});
    }
    if (!any) continue;
    const int32_t left = std::max(nearest(lo.x), 0), right = std::min(nearest(hi.x), pad.width - 1);
    uint32_t* pixels = pad.image->pixel_row(y);
    const float span = hi.x - lo.x;
    for (int32_t x = left; x <= right; ++x) {
      // When a row has a single crossing the span is 0, and its own u and v are used.
      const float t = span > 0 ? (static_cast<float>(x) - lo.x) / span : 0.0f;
      const float u = std::clamp(lo.u + t * (hi.u - lo.u), 0.0f, 1.0f);
      const float v = std::clamp(lo.v + t * (hi.v - lo.v), 0.0f, 1.0f);
      // e1 and e2 are the ribbon's two sides at this u; their distance is the local width that
      // scales the paint.
      const MixerPoint e1{a.x + u * (c.x - a.x), a.y + u * (c.y - a.y)}, e2{b.x + u * (d.x - b.x), b.y + u * (d.y - b.y)};
      const float coverage = std::clamp((static_cast<float>(x) + 0.5f - lo.x) * lo.k, 0.0f, 1.0f);
      PaintPixel(pad, &pixels[x], u, v, distance(e1, e2), x, y, coverage);
    }
  }
  return kMixerOk;
}

// Blends each bristle with its neighbours at half weight, colours weighted by alpha. It reads from
// a copy, as otherwise paint would run along the brush in the order of the loop. The end bristles
// count themselves as the absent neighbour.
void CColorMixToolBase::DiffuseBristles() {
  const std::array<uint32_t, kBristleCount> old = colours;
  for (int32_t i = 0; i < kBristleCount; ++i) {
    const uint32_t before = old[static_cast<size_t>(std::max(i - 1, 0))];
    const uint32_t self = old[static_cast<size_t>(i)];
    const uint32_t after = old[static_cast<size_t>(std::min(i + 1, kBristleCount - 1))];
    // The weight of the next bristle is at least 1, so total cannot be zero.
    const double next_alpha = after >> 24;
    const double weights[3] = {(before >> 24) / 2.0, static_cast<double>(self >> 24),
                               next_alpha > 3 ? next_alpha / 2.0 : 1.0};
    const uint32_t words[3] = {before, self, after};
    const double total = weights[0] + weights[1] + weights[2];
    // The weights of an even row add up to twice its alpha, so halving keeps it. A bristle of 200
    // between two empty ones gets 201 / 2, that is 100.
    uint32_t mixed = static_cast<uint32_t>(std::min(std::floor(total / 2), 255.0)) << 24;
    for (int shift : {16, 8, 0}) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += weights[k] * channel(words[k], shift);
      mixed |= static_cast<uint32_t>(std::clamp(std::floor(sum / total), 0.0, 255.0)) << shift;
    }
    colours[static_cast<size_t>(i)] = mixed;
  }
}

// Copies a pad area into the scratch buffer, or back when restore is set; a restore expects an
// earlier save of the same rectangle. rect is clipped to the pad in place, so a caller that needs
// the full area passes a copy.
int32_t CColorMixToolBase::SaveOrRestoreArea(MixerPadState& pad, LongRect& rect, bool restore) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  // A buffer that is too small is dropped and made anew, which loses its contents; a larger one is
  // reused.
  if (scratch.Ready() && (scratch.width < width || scratch.height < height)) scratch = MixerScratch{};
  if (!scratch.Ready()) {
    const int32_t w = std::max(64, width), h = std::max(64, height);
    try {
      scratch.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    } catch (const std::bad_alloc&) {
      scratch = MixerScratch{};
      return kMixerNoMemory;
    }
    scratch.width = w;
    scratch.height = h;
  }
  if (!pad.image) return kMixerOk;
  const LongRect whole = rect;
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, pad.width);
  rect.bottom = std::min(rect.bottom, pad.height);
  if (rect.left >= rect.right || rect.top >= rect.bottom) return kMixerOk;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint32_t* pad_row = pad.image->pixel_row(y);
    // Offsets count from the unclipped corner: with a left of -5, pad column 0 is kept in column
    // 5, both when saving and when restoring.
    uint32_t* kept = scratch.pixels.data() + static_cast<size_t>(y - whole.top) * static_cast<size_t>(scratch.width);
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (restore) pad_row[x] = kept[x - whole.left];
      else kept[x - whole.left] = pad_row[x];
    }
  }
  return kMixerOk;
}

// ---- oil paint ------------------------------------------------------------------------------

CColorMixOilPaint::CColorMixOilPaint() {
  kind = 0;
  size = 40;
  random.SetSeed(0);
}

// Fills the profiles and has to run before a stroke, because PickUp reads load_profile. The edge
// profile climbs from 0.002 at the outer bristle through 0.216 at bristle 6 to 1 from bristle 12
// inwards, the same from both ends.
int32_t CColorMixOilPaint::Activate() {
  for (int32_t i = 0; i < 50; ++i) {
    const float edge = i < 12 ? static_cast<float>(gauss(1.0 - i / 12.0)) : 1.0f;
    edge_profile[static_cast<size_t>(i)] = edge_profile[static_cast<size_t>(99 - i)] = edge;
  }
  fill_load_profile(load_profile);
  return kMixerOk;
}

LongRect CColorMixOilPaint::BlobSquare() const {
  // The factor is just above the square root of 2, so the square holds the brush at whatever
  // angle. Size 40 gives a side of 58.
  const int32_t s = nearest(size * 1.42 + 1);
  LongRect square;
  square.left = nearest(press_sample.x) - (s >> 1);
  square.top = nearest(press_sample.y) - (s >> 1);
  square.right = square.left + s;
  square.bottom = square.top + s;
  return square;
}

int32_t CColorMixOilPaint::RemovePressBlob(MixerPadState& pad, LongRect& square) {
  square = BlobSquare();
  // The clipping falls on a copy, so the caller gets the full square to redraw.
  LongRect clipped = square;
  return SaveOrRestoreArea(pad, clipped, true);
}

// Loads the bristles from the dirty brush row or else with the opaque active colour, then paints
// either the joint to the last stroke or a blob at the press point.
int32_t CColorMixOilPaint::StartStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) {
  if (dirty_brush_row_valid()) {
    uint8_t flag = 0;
    const uint32_t* row = dirty_brush_row(nullptr, &flag);
    std::copy(row, row + kBristleCount, colours.begin());
    mirrored = flag;
  } else {
    const uint32_t active = edited_colour().rgb ? *edited_colour().rgb : 0;
    colours.fill(0xFF000000u | (active & 0x00FFFFFFu));
  }
  // Both generations start equal, because PaintPixel blends the previous one into the current one
  // along the strip.
  previous_colours = colours;
  loads.fill(kFullLoad);
  previous_loads = loads;
  const float half = size / 2;
  const float O = distance(at(previous), at(sample));
  const float D = direction_sum(previous, last);
  const float ex = edge_direction.x, ey = edge_direction.y, dx = last.dx, dy = last.dy;
  const RibbonEdge at_sample = EdgeAt(sample.x, sample.y);
  if (D >= 1.4142f && O > half) {
    // A stroke that goes on from the last one: it starts one brush size behind the last dab.
    const RibbonEdge behind = EdgeAt(previous.x, previous.y);
    previous_edge = RibbonEdge{plus(behind.left, -size, dx, dy), plus(behind.right, -size, dx, dy)};
    // No blob was painted, so the count starts at 1: the next dab becomes number 2 and PaintDab
    // does not try to take a blob away.
    ++dab_count;
    phase = kStartCap;
    if (const int32_t code = PaintSegment(pad, at_sample.left, at_sample.right, rect)) return code;
  } else {
    previous_edge = RibbonEdge{plus(at_sample.left, -half / 2, dx, dy), plus(at_sample.right, -half / 2, dx, dy)};
    const MixerPoint L = plus(at_sample.left, half / 2, ex, ey), R = plus(at_sample.right, half / 2, ex, ey);
    press_sample = sample;
    // The pad under the blob is saved before painting, as the first dab has to put it back.
    const LongRect square = BlobSquare();
    LongRect saved = square;
    if (const int32_t code = SaveOrRestoreArea(pad, saved, false)) return code;
    phase = kPressBlob;
    LongRect painted{};
    if (const int32_t code = PaintSegment(pad, L, R, painted)) return code;
    rect = square;
  }
  // Moves the noise on so that the next paint does not repeat the texture. Size 40 adds 100000,
  // about one and a half cells.
  noise_offset += nearest(half * 5000);
  return kMixerOk;
}

// Order matters: PickUp keeps the old bristles and loads the new ones, DiffuseBristles softens
// them, and PaintSegment then blends from old to new across the strip.
int32_t CColorMixOilPaint::PaintDab(MixerPadState& pad, const MixerDabRecord& dab, LongRect& rect) {
  phase = kOrdinaryDab;
  const float half = size / 2;
  LongRect total{};
  if (dab_count == 1) {
    phase = kStartCap;
    // The pen has moved, so the press was no mere click: the blob is replaced by the saved pad,
    // and the stroke begins with a cap one brush size behind the dab.
    LongRect square{};
    if (const int32_t code = RemovePressBlob(pad, square)) return code;
    const RibbonEdge here = EdgeAt(dab.x, dab.y);
    previous_edge = RibbonEdge{plus(here.left, -size, dab.dx, dab.dy), plus(here.right, -size, dab.dx, dab.dy)};
    // Takes over the new direction so that the test below does not see a turn against the time
    // before the press.
    previous.dx = dab.dx;
    previous.dy = dab.dy;
    merge(total, square);
  }
  const RibbonEdge edge = EdgeAt(dab.x, dab.y);
  // The limit lies just above the square root of 2, so a right angle counts as sharp.
  if (direction_sum(previous, last) < 1.42f) {
    // A sharp turn: the ribbon turns over, so the bristle that was on the left stays on the same
    // side of the trail.
    phase = kTurnCap;
    mirrored = mirrored ? 0 : 1;
    previous_edge = RibbonEdge{plus(edge.left, -half, dab.dx, dab.dy), plus(edge.right, -half, dab.dx, dab.dy)};
    PickUp(pad, edge.left, edge.right);
    DiffuseBristles();
    LongRect turned{};
    if (const int32_t code = PaintSegment(pad, edge.left, edge.right, turned)) return code;
    merge(total, turned);
  }
  PickUp(pad, edge.left, edge.right);
  DiffuseBristles();
  LongRect segment{};
  if (const int32_t code = PaintSegment(pad, edge.left, edge.right, segment)) return code;
  merge(total, segment);
  rect = total;
  noise_offset += nearest((distance(at(last), at(previous)) + dab.pressure) * 500);
  return kMixerOk;
}

int32_t CColorMixOilPaint::EndStroke(MixerPadState& pad, const MixerPenSample& sample, LongRect& rect) {
  // After a click without a drag the count is 0, and the blob stays as the finished mark.
  if (dab_count > 0) {
    phase = kEndCap;
    const float half = size / 2;
    const RibbonEdge edge = EdgeAt(sample.x, sample.y);
    const MixerPoint L = plus(edge.left, half, last.dx, last.dy), R = plus(edge.right, half, last.dx, last.dy);
    if (direction_sum(previous, last) < 1.4142f) {
      // The edge's ends and mirrored flip together, so each bristle keeps its place on the pad
      // while the cap is joined on.
      std::swap(previous_edge.left, previous_edge.right);
      mirrored = mirrored ? 0 : 1;
    }
    if (const int32_t code = PaintSegment(pad, L, R, rect)) return code;
    noise_offset += nearest((distance(at(last), at(previous)) + sample.pressure) * 100);
  }
  // Hands the bristles to the dirty brush row; StartStroke reads them back with the mirrored flag.
  if (dirty_brush_mode()) spread_dirty_brush_row(colours.data(), mirrored, last.dx, last.dy);
  return kMixerOk;
}

// Exchanges paint between each bristle and the pad pixel under it. The old state is copied first
// for the blend in PaintPixel.
void CColorMixOilPaint::PickUp(MixerPadState& pad, MixerPoint left, MixerPoint right) {
  previous_colours = colours;
  previous_loads = loads;
  // The noise step from one bristle to the next. A 40-pixel edge at zero pressure gives 40150,
  // about 0.6 of a cell.
  const double e = (distance(left, right) * 500.0 + 20000.0) * (1.0 + last.pressure) + 150.0;
  const auto seed = static_cast<uint32_t>(random.seed & 0xFFFFFFFF);
  walk_edge(pad, *this, left, right, [&](int32_t b, uint32_t pixel) {
    const auto index = static_cast<size_t>(b);
    // Brings the pad's alpha to the scale of the loads: 255 becomes 2490.
    const auto w = static_cast<int32_t>((pixel >> 24) * 625 / 64);
    int32_t load = loads[index];
    const double S = mixer_texture_noise(seed, noise_offset, nearest(b * e)) / 65535.0;
    const double U = 1.0 - load_profile[index];
    int32_t opacity = 0;
    // Where the pad holds more than the bristle, the bristle fills up. With load 0, w 2490, U 0.95
    // and S 0.5 it gains 296 and takes the pad's colour at opacity 2. Loads are not negative, so w
    // is above zero in this branch.
    if (w > load) {
      load = std::min(kFullLoad, load + nearest(U * 0.25 * S * (w - load)));
      opacity = std::min(158, nearest(U * load * 30 * S / w));
    } else {
      // Otherwise the bristle loses up to 200 and takes on less colour. An empty pixel gives no
      // colour and is kept out of the division.
      opacity = w == 0 ? 0 : std::min(128, nearest(load * U * 10 * S / w));
      load = std::max(0, load - nearest(S * 200));
    }
    loads[index] = load;
    colours[index] = mixer_over(static_cast<uint32_t>(std::max(opacity, 0)) << 24 | (pixel & 0xFFFFFF), colours[index]);
  });
}

// Works out the paint for one pixel from the bristles that cross it. u blends from the previous
// bristles at 0 to the current ones at 1, and v picks the place across the ribbon.
void CColorMixOilPaint::PaintPixel(MixerPadState&, uint32_t* pixel, float u, float v, float width, int32_t, int32_t,
                                   float coverage) {
  if (!pixel || !(width > 0)) return;
  double across = mirrored ? 1.0 - v : v;
  if (phase == kStartCap || phase == kTurnCap || phase == kEndCap) {
    // The caps narrow towards their far end.
    const double g = gauss(phase == kEndCap ? u : 1.0 - u);
    // Dividing by g squeezes the ribbon towards its middle line. Half way along the end cap g is
    // 0.216, so just the middle fifth or so of the width still paints.
    across = (across - 0.5) / g + 0.5;
    if (across < 0 || across > 1) return;
  }
  // The pixel covers a window of 100 / width bristles, with part weights at both ends. At width 40
  // and across 0.5 it runs from 48.25 to 50.75: bristle 48 counts 0.75, 49 counts 1 and 50 counts
  // 0.75, together 2.5.
  const double c = 99.0 * across, h = 50.0 / width;
  const double lo = std::max(0.0, c - h), hi = std::min(99.0, c + h);
  const int32_t first = nearest(lo + 0.5), last_full = nearest(hi - 0.5), l = std::max(first - 1, 0);
  const double wl = 1.0 - lo + l, wh = hi - last_full;
  const auto& deposit = DepositProfile();
  struct Sums {
    double alpha = 0, red = 0, green = 0, blue = 0, load = 0;
  };
  const auto sum = [&](const std::array<uint32_t, kBristleCount>& cols, const std::array<int32_t, kBristleCount>& lds) {
    Sums s;
    const auto add = [&](int32_t i, double contribution) {
      const uint32_t word = cols[static_cast<size_t>(i)];
      s.alpha += contribution;
      s.red += contribution * channel(word, 16);
      s.green += contribution * channel(word, 8);
      s.blue += contribution * channel(word, 0);
    };
    add(l, nearest(wl * (cols[static_cast<size_t>(l)] >> 24)));
    add(last_full, nearest(wh * (cols[static_cast<size_t>(last_full)] >> 24)));
    s.load = nearest(wh * lds[static_cast<size_t>(last_full)] + wl * lds[static_cast<size_t>(l)]);
    for (int32_t i = first; i < last_full; ++i) {
      add(i, cols[static_cast<size_t>(i)] >> 24);
      s.load += lds[static_cast<size_t>(i)];
    }
    return s;
  };
  const Sums A = sum(colours, loads), B = sum(previous_colours, previous_loads);
  double E = wh * deposit[static_cast<size_t>(last_full)] + wl * deposit[static_cast<size_t>(l)];
  for (int32_t i = first; i < last_full; ++i) E += deposit[static_cast<size_t>(i)];
  double ua = u, ub = 1.0 - u;
  // A side without paint gives its share to the other, so empty bristles do not thin the colour.
  if (A.alpha == 0) ua = 0, ub = 1;
  if (B.alpha == 0) ua = 1, ub = 0;
  const auto mixed = [&](double a_sum, double b_sum) {
    const double from_a = A.alpha != 0 ? a_sum / A.alpha : 0, from_b = B.alpha != 0 ? b_sum / B.alpha : 0;
    return static_cast<uint32_t>(std::clamp(nearest(ua * from_a + ub * from_b), 0, 255));
  };
  const double scale = width / 100.0;
  // One factor of scale averages the deposit and the other the alpha. At width 40, with a deposit
  // of 1 and alpha 200 throughout, 0.16 * 2.5 * 500 gives 200 again.
  int32_t alpha = nearest(scale * scale * E * (ua * A.alpha + ub * B.alpha) * coverage);
  if (alpha <= 0) return;
  // The texture of the blob and the caps: a value noise that frays their edges.
  if (phase == kPressBlob) {
    const double k = width * 20000.0 + 800000.0;
    const double n = mixer_texture_noise(static_cast<uint32_t>(random.seed), nearest(0.5 * k * u) + noise_offset,
                                         nearest(k * v)) / 65535.0;
    // The middle reaches 1 and stays solid. In the corners the bell product is 0.047 and the noise
    // adds at most 0.24, which stays under 0.3, so the square strip comes out as a ragged round
    // blob.
    const double q = gauss(u - 0.5) * gauss(v - 0.5) + 0.3 * 0.8 * n;
    if (q <= 0.3) alpha = 0;
    else if (q < 0.63) alpha = nearest((q - 0.3) / 0.33 * alpha);
  } else if (phase != kOrdinaryDab) {
    const double k = CapNoiseScale(width);
    const double n = mixer_texture_noise(static_cast<uint32_t>(random.seed), nearest(u * k * 0.0001) + noise_offset,
                                         nearest(k * (2.0 * v - 1.0))) / CapNoiseDivisor();
    // Solid where the cap meets the stroke, frayed towards its far end; between 0.5 and 0.73 the
    // alpha rises evenly.
    const double q = gauss(phase == kEndCap ? u : 1.0 - u) + 0.5 * n * 0.95;
    if (q <= 0.5) alpha = 0;
    else if (q < 0.73) alpha = nearest((q - 0.5) / 0.23 * alpha);
  }
  // Thin paint where the bristles carry little.
  const int32_t carried = nearest(scale * (ub * B.load + ua * A.load));
  // An average load of 500 halves the alpha; from 1000 up it is unchanged.
  if (carried >= 0 && carried < 1000) alpha = alpha * carried / 1000;
  if (alpha <= 0) return;
  const uint32_t colour = static_cast<uint32_t>(std::min(alpha, 255)) << 24 | mixed(A.red, B.red) << 16 |
                          mixed(A.green, B.green) << 8 | mixed(A.blue, B.blue);
  *pixel = mixer_over(colour, *pixel);
}

// ---- smear ----------------------------------------------------------------------------------

CColorMixSmearTool::CColorMixSmearTool() {
  kind = 1;
  size = 40;
  noise_offset = 0;
}

int32_t CColorMixSmearTool::Activate() {
  // Rises from 0 at the outer bristle by a fifth of the remaining distance each time: 0, 0.2, 0.36
  // and so on to 0.99 at bristle 20, then 1.
  float b = 0;
  for (int32_t i = 0; i < 50; ++i) {
    const float value = i <= 20 ? b : 1.0f;
    smear_edge_profile[static_cast<size_t>(i)] = smear_edge_profile[static_cast<size_t>(99 - i)] = value;
    if (i < 20) b = b + (1 - b) * 0.2f;
  }
  fill_load_profile(smear_load_profile);
  return kMixerOk;
}

int32_t CColorMixSmearTool::StartStroke(MixerPadState& pad, const MixerPenSample&, LongRect&) {
  // The brush brings no paint of its own; what it lays down comes from the pad. The rectangle
  // stays empty, so ShowChange has nothing to redraw after the press.
  colours.fill(0);
  loads.fill(0);
  previous_colours = colours;
  previous_loads = loads;
  // Nothing is painted at the press; the drag needs the scratch buffer to exist.
  LongRect small{0, 0, 32, 10};
  return SaveOrRestoreArea(pad, small, false);
}

// The same exchange as in the oil tool, but without noise and with higher limits on opacity, so
// pad colour is carried along more strongly and evenly.
void CColorMixSmearTool::PickUp(MixerPadState& pad, MixerPoint left, MixerPoint right) {
  previous_colours = colours;
  previous_loads = loads;
  walk_edge(pad, *this, left, right, [&](int32_t b, uint32_t pixel) {
    const auto index = static_cast<size_t>(b);
    const uint32_t pad_alpha = pixel >> 24;
    const auto w = static_cast<int32_t>(pad_alpha * 20000 / 2048);
    int32_t load = loads[index];
    const double U = 1.0 - smear_load_profile[index];
    int32_t opacity = 0;
    if (w > load) {
      // An empty middle bristle over opaque paint gains 591 and takes the colour at opacity 10.
      load = std::min(kFullLoad, load + nearest(U * 0.25 * (w - load)));
      opacity = std::min(208, nearest(U * load * 45 / w));
    } else {
      opacity = pad_alpha == 0 || w == 0 ? 0 : std::min(188, nearest(load * U * 20 / w));
      // The loss is a fixed 100 a pick-up, so that load of 591 is gone after six pick-ups over an
      // empty pad.
      load = std::max(0, load - 100);
    }
    loads[index] = load;
    colours[index] = mixer_over(static_cast<uint32_t>(std::max(opacity, 0)) << 24 | (pixel & 0xFFFFFF), colours[index]);
  });
}
