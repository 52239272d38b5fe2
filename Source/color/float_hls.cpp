#include "color/float_hls.h"

#include <cmath>

namespace {

double channel(double m1, double m2, double hue) {
  if (hue < 0) hue += 1;
  if (hue > 1) hue -= 1;
  if (hue < 1.0 / 6) return m1 + (m2 - m1) * 6 * hue;
  if (hue < 0.5) return m2;
  if (hue < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
  return m1;
}

uint32_t byte_of(double value) {
  const double scaled = std::round(value * 255.0);
  return static_cast<uint32_t>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

}  // namespace

uint32_t hls_to_rgb_packed_float(uint32_t hls) {
  const double h = static_cast<double>((hls >> 24) & 0xFF) / 256.0;
  const double s = static_cast<double>((hls >> 16) & 0xFF) / 255.0;
  const double l = static_cast<double>((hls >> 8) & 0xFF) / 255.0;
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  double r = l;
  double g = l;
  double b = l;
  if (s > 0) {
    r = channel(m1, m2, h + 1.0 / 3);
    g = channel(m1, m2, h);
    b = channel(m1, m2, h - 1.0 / 3);
  }
  return ((hls & 0xFF) << 24) | (byte_of(r) << 16) | (byte_of(g) << 8) | byte_of(b);
}
