#include "color/packed_hls.h"

#include <algorithm>

uint32_t rgb_to_hls(uint32_t argb) {
  const int32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int32_t l = (mx + mn + 1) >> 1;
  int32_t s = 0, h = 0;
  if (mx != mn) {
    const int32_t spread = mx - mn;
    const int32_t divisor = l <= 128 ? mx + mn : 511 - mx - mn;
    s = std::min(spread * 256 / divisor, 255);
    const int32_t d6 = 6 * spread;
    if (r == mx)
      h = ((g - b) * 256 + 512 * spread) / d6;
    else if (g == mx)
      h = ((b - r) * 256 + 1024 * spread) / d6;
    else
      h = ((r - g) * 256) / d6;
  }
  return (static_cast<uint32_t>(h & 0xFF) << 24) | (static_cast<uint32_t>(s) << 16) |
         (static_cast<uint32_t>(l) << 8) | (argb >> 24);
}

uint32_t hls_to_rgb(uint32_t hls) {
  const int32_t h = (hls >> 24) & 0xFF, s = (hls >> 16) & 0xFF, l = (hls >> 8) & 0xFF;
  int32_t m2 = l <= 128 ? (s * l + 256 * l) >> 8 : s + l - ((s * l) >> 8);
  int32_t m1 = 2 * l - m2;
  const int32_t diff = m2 - m1;  // taken before the limits
  m2 = std::min(m2, 255);
  m1 = std::min(m1, 255);
  const int32_t t = (6 * diff * h) / 255;
  const auto up = [](int32_t v) { return std::min(v, 255); };
  int32_t r, g, b;
  if (h <= 42) {
    r = up(m1 + t), g = m1, b = m2;
  } else if (h <= 84) {
    r = m2, g = m1, b = up(m1 + 2 * diff - t);
  } else if (h <= 127) {
    r = m2, g = m1 + ((6 * diff * (h - 85)) >> 8), b = m1;
  } else if (h <= 170) {
    r = up(m1 + 4 * diff - t), g = m2, b = m1;
  } else if (h <= 212) {
    r = m1, g = m2, b = up(m1 + t - 4 * diff);
  } else {
    r = m1, g = up(m1 + 6 * diff - t), b = m2;
  }
  return ((hls & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
         (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

uint32_t luminance_grey(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (299 * r + 587 * g + 114 * b) / 1000 * 0x010101u;
}
