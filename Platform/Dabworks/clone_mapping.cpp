/*
 * Fits a transform from destination to source points out of reference pairs, then applies it point
 * by point. fit resets to the identity, puts down a translation from the first pair and moves to a
 * richer form when enough pairs are given, so an affine or perspective fit that fails leaves the
 * simpler one standing. The form reached is kept in kind_, which picks the formula in map and
 * map_tiled. Perspective solves its matrices once in fit, while bilinear keeps the corners and
 * inverts the destination quad anew for each point.
 */
#include "clone_mapping.h"

#include <cmath>
#include <complex>

namespace {

using C = std::complex<double>;
C as_complex(ClonePoint p) { return {p.x, p.y}; }
constexpr double kTiny = 1e-9;

// Solves the n x n system a x = b in place by Gaussian elimination with partial pivoting.
template <int N>
bool solve(std::array<std::array<double, N + 1>, N>& m, std::array<double, N>& x) {
  for (int col = 0; col < N; ++col) {
    int pivot = col;
    for (int r = col + 1; r < N; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    // The system is singular or nearly so, as when three points lie on a line; x is left
    // unwritten, though m may already be altered.
    if (std::fabs(m[pivot][col]) < kTiny) return false;
    std::swap(m[col], m[pivot]);
    for (int r = 0; r < N; ++r) {
      // Rows above the pivot are cleared as well as those below, so m ends up diagonal and each
      // unknown needs just one division at the end.
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (int c = col; c <= N; ++c) m[r][c] -= f * m[col][c];
    }
  }
  for (int i = 0; i < N; ++i) x[i] = m[i][N] / m[i][i];
  return true;
}

// The homography taking the four points of from onto those of to; false when they are degenerate.
bool fit_homography(const ClonePoint* from, const ClonePoint* to, std::array<double, 9>& h) {
  // u = (a x + b y + c) / (g x + h y + 1), v = (d x + e y + f) / (g x + h y + 1).
  std::array<std::array<double, 9>, 8> m{};
  for (int i = 0; i < 4; ++i) {
    const double x = from[i].x, y = from[i].y, u = to[i].x, v = to[i].y;
    // Multiplying out the denominator moves g and h to the left with factors -u x and -u y, which
    // makes the equation linear in all eight unknowns.
    m[2 * i] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
    m[2 * i + 1] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
  }
  std::array<double, 8> p{};
  if (!solve<8>(m, p)) return false;
  h = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1.0};
  return true;
}

ClonePoint apply_homography(const std::array<double, 9>& h, ClonePoint p) {
  double w = h[6] * p.x + h[7] * p.y + h[8];
  // Where w vanishes the point would go to infinity; holding it at a tiny value of the same sign
  // gives a far but finite result.
  if (std::fabs(w) < kTiny) w = w < 0 ? -kTiny : kTiny;
  return {(h[0] * p.x + h[1] * p.y + h[2]) / w, (h[3] * p.x + h[4] * p.y + h[5]) / w};
}

// The corners of the unit square in the order the four points are placed: 0 (0, 0), 1 (1, 0),
// 2 (1, 1), 3 (0, 1).
constexpr ClonePoint kUnitSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

ClonePoint bilinear_point(const std::array<ClonePoint, 4>& q, double u, double v) {
  return {(1 - u) * (1 - v) * q[0].x + u * (1 - v) * q[1].x + u * v * q[2].x + (1 - u) * v * q[3].x,
          (1 - u) * (1 - v) * q[0].y + u * (1 - v) * q[1].y + u * v * q[2].y + (1 - u) * v * q[3].y};
}

// Floor rather than truncation brings negative values into the unit range too: -0.25 becomes 0.75,
// and 1.25 becomes 0.25.
double wrapped(double t) { return t - std::floor(t); }

}  // namespace

int32_t CloneMapping::points_for_type(int32_t clone_type) {
  switch (clone_type) {
    case 0: return 0;
    case 1: return 1;
    case 2: case 3: case 4: case 5: return 2;
    case 6: return 3;
    case 7: case 8: return 4;
    default: return 0;
  }
}

bool CloneMapping::fit_affine(const ClonePoint* d, const ClonePoint* s) {
  std::array<std::array<double, 4>, 3> m{};
  std::array<double, 3> x{};
  for (int i = 0; i < 3; ++i) m[i] = {d[i].x, d[i].y, 1.0, s[i].x};
  if (!solve<3>(m, x)) return false;
  // solve has overwritten m, so the rows are built again for y; affine_ is assigned after both
  // succeed, and a failure leaves it as it was.
  std::array<std::array<double, 4>, 3> n{};
  std::array<double, 3> y{};
  for (int i = 0; i < 3; ++i) n[i] = {d[i].x, d[i].y, 1.0, s[i].y};
  if (!solve<3>(n, y)) return false;
  affine_ = {x[0], x[1], x[2], y[0], y[1], y[2]};
  return true;
}


bool CloneMapping::fit_perspective(const ClonePoint* d, const ClonePoint* s) {
  if (!fit_homography(d, s, perspective_)) return false;
  // For four-point tiling: the destination quad's own square, and the source quad from it.
  // A quad that cannot be squared tiles as it maps, through the whole picture.
  if (!fit_homography(d, kUnitSquare, dest_to_unit_) || !fit_homography(kUnitSquare, s, unit_to_source_)) {
    dest_to_unit_ = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    unit_to_source_ = perspective_;
  }
  return true;
}

void CloneMapping::fit(int32_t clone_type, const ClonePoint* dest, const ClonePoint* source,
                       int32_t pairs) {
  kind_ = kIdentity;
  affine_ = {1, 0, 0, 0, 1, 0};
  offset_ = {0, 0};
  const int32_t wanted = points_for_type(clone_type);
  const int32_t usable = pairs < wanted ? pairs : wanted;
  if (usable <= 0 || !dest || !source) return;
  for (int32_t i = 0; i < usable; ++i) {
    dest_[i] = dest[i];
    source_[i] = source[i];
  }
  // As complex numbers, the quotient of two edges holds scale and turn together: dd = (2, 0) and
  // ds = (0, 4) give a = 2i, a quarter turn at double size.
  const C d0 = as_complex(dest[0]), s0 = as_complex(source[0]);
  auto set_similarity = [&](C a, bool mirror) {
    // s = s0 + a (d - d0), or a conj(d - d0) when mirrored.
    const double re = a.real(), im = a.imag();
    if (!mirror)
      affine_ = {re, -im, 0, im, re, 0};
    else
      affine_ = {re, im, 0, im, -re, 0};
    affine_[2] = s0.real() - (affine_[0] * d0.real() + affine_[1] * d0.imag());
    affine_[5] = s0.imag() - (affine_[3] * d0.real() + affine_[4] * d0.imag());
    kind_ = kAffine;
  };
  kind_ = kTranslate;
  affine_ = {1, 0, s0.real() - d0.real(), 0, 1, s0.imag() - d0.imag()};
  if (usable >= 2 && clone_type >= 2 && clone_type <= 5) {
    const C dd = as_complex(dest[1]) - d0, ds = as_complex(source[1]) - s0;
    // Coinciding points give no length or direction to work from, so the translation stays.
    if (std::abs(dd) > kTiny && std::abs(ds) > kTiny) {
      switch (clone_type) {
        case 2: set_similarity(ds / dd, false); break;
        case 3: set_similarity(C(std::abs(ds) / std::abs(dd), 0.0), false); break;
        case 4: set_similarity(std::polar(1.0, std::arg(ds / dd)), false); break;
        case 5: set_similarity(ds / std::conj(dd), true); break;
        default: break;
      }
    }
  } else if (usable >= 3 && clone_type >= 6) {
    // The first three pairs are fitted for types 7 and 8 as well, which gives them a fallback when
    // the fourth is missing or the perspective fit fails.
    if (fit_affine(dest, source)) kind_ = kAffine;
    if (usable == 4 && clone_type == 7) kind_ = kBilinear;
    if (usable == 4 && clone_type == 8 && fit_perspective(dest, source)) kind_ = kPerspective;
  }
  // Goes through map, so kind_ and the coefficients must be final by now.
  const ClonePoint at = map(dest[0]);
  offset_ = {at.x - dest[0].x, at.y - dest[0].y};
}

// The destination quad's (u, v) by Newton's method from the middle. Corners in order 0 (u0 v0),
// 1 (u1 v0), 2 (u1 v1), 3 (u0 v1).
ClonePoint CloneMapping::bilinear_params(ClonePoint p) const {
  const auto& d = dest_;
  double u = 0.5, v = 0.5;
  for (int it = 0; it < 20; ++it) {
    const ClonePoint at = bilinear_point(d, u, v);
    const double x = at.x - p.x, y = at.y - p.y;
    const double xu = (1 - v) * (d[1].x - d[0].x) + v * (d[2].x - d[3].x);
    const double xv = (1 - u) * (d[3].x - d[0].x) + u * (d[2].x - d[1].x);
    const double yu = (1 - v) * (d[1].y - d[0].y) + v * (d[2].y - d[3].y);
    const double yv = (1 - u) * (d[3].y - d[0].y) + u * (d[2].y - d[1].y);
    const double det = xu * yv - xv * yu;
    if (std::fabs(det) < kTiny) break;
    // Cramer's rule on the partial derivatives gives the step. For a parallelogram the map is
    // linear and the first step already lands.
    const double du = (x * yv - y * xv) / det, dv = (y * xu - x * yu) / det;
    u -= du;
    v -= dv;
    if (std::fabs(du) + std::fabs(dv) < 1e-12) break;
  }
  return {u, v};
}

ClonePoint CloneMapping::map(ClonePoint p) const {
  switch (kind_) {
    case kIdentity: return p;
    case kTranslate:
    case kAffine:
      return {affine_[0] * p.x + affine_[1] * p.y + affine_[2],
              affine_[3] * p.x + affine_[4] * p.y + affine_[5]};
    case kPerspective: return apply_homography(perspective_, p);
    case kBilinear: {
      const ClonePoint uv = bilinear_params(p);
      return bilinear_point(source_, uv.x, uv.y);
    }
  }
  return p;
}

ClonePoint CloneMapping::map_tiled(ClonePoint p) const {
  switch (kind_) {
    case kPerspective: {
      const ClonePoint uv = apply_homography(dest_to_unit_, p);
      return apply_homography(unit_to_source_, ClonePoint{wrapped(uv.x), wrapped(uv.y)});
    }
    case kBilinear: {
      const ClonePoint uv = bilinear_params(p);
      return bilinear_point(source_, wrapped(uv.x), wrapped(uv.y));
    }
    default:
      return map(p);
  }
}
