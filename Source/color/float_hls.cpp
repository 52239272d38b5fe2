/*
 * Converts packed colour words between HLS and RGB in long double arithmetic, rounding to bytes
 * only at the end. Each direction moves the spare byte to the other end of the word, so it
 * survives a round trip.
 */
#include "color/float_hls.h"

#include <algorithm>
#include <cmath>

#include "color/numeric_rounding.h"

namespace {

using Extended = long double;

// The mask wraps instead of clamping: a channel that rounds to 256 would come out as 0, hence the
// limits to 1 in the conversion below.
uint32_t byte_of(Extended channel) {
  return static_cast<uint32_t>(round_to_short(static_cast<float>(channel * 255)) & 0xFF);
}

}  // namespace

uint32_t hls_to_rgb_packed_float(uint32_t hls) {
  const Extended h = static_cast<Extended>((hls >> 24) & 0xFF) / 256;
  const Extended s = static_cast<Extended>((hls >> 16) & 0xFF) / 255;
  const Extended l = static_cast<Extended>((hls >> 8) & 0xFF) / 255;
  Extended m2 = l <= 0.5L ? l * (1 + s) : l + s - l * s;
  Extended m1 = 2 * l - m2;
  const Extended d = m2 - m1;  // taken before the limits
  m2 = std::min<Extended>(m2, 1);
  m1 = std::min<Extended>(m1, 1);
  const auto ramp = [](Extended v) { return std::min<Extended>(v, 1); };
  // Hue 0 is blue, a third of a turn red and two thirds green; a boundary belongs to the
  // sextant above it.
  Extended r, g, b;
  // Example: 0x55FF8000 has h = 85/256, just under a third, so it takes the second branch and
  // gives 0x00FF0103, nearly pure red.
  if (h < 1.0L / 6) {
    r = ramp(m1 + 6 * d * h), g = m1, b = m2;
  } else if (h < 1.0L / 3) {
    r = m2, g = m1, b = ramp(m1 + d * (2 - 6 * h));
  } else if (h < 0.5L) {
    r = m2, g = m1 + 6 * d * (h - 1.0L / 3), b = m1;
  } else if (h < 2.0L / 3) {
    r = ramp(m1 + d * (4 - 6 * h)), g = m2, b = m1;
  } else if (h < 5.0L / 6) {
    r = m1, g = m2, b = ramp(m1 + d * (6 * h - 4));
  } else {
    r = m1, g = ramp(m1 + d * (6 - 6 * h)), b = m2;
  }
  return ((hls & 0xFF) << 24) | (byte_of(r) << 16) | (byte_of(g) << 8) | byte_of(b);
}

uint32_t rgb_to_hls_packed_float(uint32_t rgb) {
  const Extended r = static_cast<Extended>((rgb >> 16) & 0xFF) / 255;
  const Extended g = static_cast<Extended>((rgb >> 8) & 0xFF) / 255;
  const Extended b = static_cast<Extended>(rgb & 0xFF) / 255;
  const Extended mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const Extended delta = mx - mn, l = (mx + mn) / 2;
  Extended h = 0, s = 0;
  // A grey has no hue and its delta would be a zero divisor, so hue and saturation stay 0.
  if (delta != 0) {
    s = std::min<Extended>(delta / (l > 0.5L ? 2 - mx - mn : mx + mn), 1);
    if (r == mx)
      h = (2 + (g - b) / delta) / 6;
    else if (g == mx)
      h = (4 + (b - r) / delta) / 6;
    else
      h = (r - g) / (6 * delta);
  }
  // Blue with more green than red has a negative hue: 0x000080FF gives about -21.4, rounded to -21
  // and masked to 0xEB.
  const uint32_t hue = static_cast<uint32_t>(round_to_short(static_cast<float>(h * 256)) & 0xFF);
  return (hue << 24) | (byte_of(s) << 16) | (byte_of(l) << 8) | (rgb >> 24);
}
