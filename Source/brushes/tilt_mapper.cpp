#include "brushes/tilt_mapper.h"

#include <cmath>
#include <new>

#include "brush_variant_record.h"
#include "paint/brush_host.h"

namespace {

// Transition values are stored in radians; the ramp works on fractions of a right angle.
constexpr double kRadiansToFraction = 0.636537237;
constexpr double kChangeTolerance = 0.00001;
constexpr double kNarrowestRange = 0.01;

double weight_at(double x, double s, double t) {
  double w = t - s;
  if (w <= 0) {
    if (t > kNarrowestRange) {
      s = t - kNarrowestRange;
    } else if (s < 1.0 - kNarrowestRange) {
      t = s + kNarrowestRange;
    }
    w = t - s;
  }
  const double lo = s - 0.2 * w;
  const double hi = t + 0.2 * w;
  const double u = 1.0 / (1.0 + std::exp(10.0 / (hi - lo) * (lo - x) + 5.0));
  if (s < 0.2 && t > 0.8) {
    const double b = x < s + w / 2 ? 5.0 * s : 5.0 * (1.0 - t);
    return b * u + x * (1.0 - b);
  }
  if (s < 0.2 && x < t) {
    const double b = 5.0 * s;
    return b * u + x * (0.97 / t) * (1.0 - b);
  }
  if (s >= 0.2 && t > 0.8 && x > s) {
    const double d = 5.0 * (1.0 - t);
    const double e = 0.97 / (1.0 - s);
    return d * u + (1.0 - d) * (1.0 + x * e - e);
  }
  return u;
}

}  // namespace

CTiltMapper::CTiltMapper() : table(new (std::nothrow) double[91]) {
  if (table) rebuild();
}

CTiltMapper::~CTiltMapper() = default;

void CTiltMapper::rebuild() {
  for (int32_t i = 0; i < count; ++i) {
    start = current_brush_variant.transition_start;
    finish = current_brush_variant.transition_finish;
    const double x = static_cast<double>(i) / (count - 1);
    table[i] = weight_at(x, start * kRadiansToFraction, finish * kRadiansToFraction);
  }
}

double CTiltMapper::squeeze_for_tilt(double tilt) {
  int32_t i = static_cast<int32_t>(tilt * 90.0 + 0.5);
  if (i < 0) i = 0;
  if (i > count - 1) i = count - 1;
  if (!table) return tilt;
  if (std::fabs(start - current_brush_variant.transition_start) > kChangeTolerance ||
      std::fabs(finish - current_brush_variant.transition_finish) > kChangeTolerance)
    rebuild();
  return table[i];
}

CTiltMapper& tilt_mapper() {
  static CTiltMapper mapper;
  return mapper;
}
