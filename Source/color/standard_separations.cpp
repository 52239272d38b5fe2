/*
 * Computes two byte blocks from the constants below, with no input. The setup block holds the ink
 * limits, curves and level tables, and refers to its lattice by name. The lattice block holds the
 * colour of the sixteen ink combinations, the monitor's description and the ink amounts for a grid
 * of RGB values. Both start zero-filled and are written field by field at offsets from the
 * separation setup header.
 */
#include "color/standard_separations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "color/separation_setup.h"

namespace {

// Points along each of red, green and blue: 17 * 17 * 17 is 4913 nodes of four 16-bit ink amounts,
// 8 bytes a node.
constexpr int32_t kLatticePoints = 17;
constexpr double kGamma = 2.2;
constexpr int kCurvePointsUsed = 21;

// The light each ink lets through per red, green and blue (linear), paper taken as white.
constexpr double kInkTransmission[4][3] = {
    {0.12, 0.86, 0.95},  // cyan
    {0.94, 0.14, 0.78},  // magenta
    {0.98, 0.94, 0.10},  // yellow
    {0.06, 0.06, 0.07},  // black
};

// Standard monitor primaries and white (Y, x, y).
constexpr double kMonitor[4][3] = {
    {0.2126, 0.64, 0.33}, {0.7152, 0.30, 0.60}, {0.0722, 0.15, 0.06}, {1.0, 0.3127, 0.3290}};

// Copies the value in the machine's own byte order, with no bounds check: offset + 2 must lie
// within the block.
void put16(std::vector<uint8_t>& b, int32_t offset, int16_t v) { std::memcpy(b.data() + offset, &v, 2); }
void put_real(std::vector<uint8_t>& b, int32_t offset, double v) { put_setup_real(v, b.data() + offset); }

// Linear RGB to (Y, x, y) through the monitor's matrix.
void to_yxy(const double rgb[3], double out[3]) {
  const double X = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
  const double Y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double Z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
  const double sum = X + Y + Z;
  out[0] = Y;
  // Zero light has no chromaticity, so the white point's x and y are used instead of dividing by
  // zero.
  out[1] = sum > 0 ? X / sum : kMonitor[3][1];
  out[2] = sum > 0 ? Y / sum : kMonitor[3][2];
}

}  // namespace

std::vector<uint8_t> standard_separation_setup() {
  std::vector<uint8_t> s(kSetupBytes, 0);
  put16(s, kSetupFlags, static_cast<int16_t>(kSetupFourInks));
  for (int k = 0; k < 4; ++k) {
    put16(s, kSetupInkLimits + 4 * k, 0);
    put16(s, kSetupInkLimits + 4 * k + 2, 100);
  }
  std::memcpy(s.data() + kSetupLatticeName, kStandardSeparationLattice, std::strlen(kStandardSeparationLattice));
  for (int k = 0; k < 4; ++k) {
    const int32_t block = kSetupCurveBlocks + k * kSetupCurveBlockBytes;
    put16(s, block + kCurvePointCount, kCurvePointsUsed);
    put_real(s, block + kCurveX0, 0.0);
    // 21 points span 20 steps of 0.05, and each point's value equals its position (point 10 is
    // 0.5), so the curve changes nothing.
    put_real(s, block + kCurveDx, 1.0 / (kCurvePointsUsed - 1));
    for (int i = 0; i < kCurvePointsUsed; ++i)
      put_real(s, block + kCurvePoints + kExtendedBytes * i, static_cast<double>(i) / (kCurvePointsUsed - 1));
    // Stretches 0 to 255 over 0 to 32767, rounding down: level 128 becomes 16447.
    for (int level = 0; level < 256; ++level)
      put16(s, kSetupLevelTables + 512 * k + 2 * level, static_cast<int16_t>(level * 32767 / 255));
  }
  return s;
}

std::vector<uint8_t> standard_separation_lattice() {
  const int32_t n = kLatticePoints;
  std::vector<uint8_t> m(static_cast<size_t>(separation_lattice_bytes(n)), 0);
  put16(m, kLatticeFlags, static_cast<int16_t>(kLatticeOutputGammaFlag));
  put16(m, kLatticeSize, static_cast<int16_t>(n));
  // Each bit is one ink, cyan lowest. Combination 3 is cyan with magenta, so its red is 0.12 *
  // 0.94 = 0.1128; combination 0 stays paper white.
  for (int combination = 0; combination < 16; ++combination) {
    double rgb[3] = {1, 1, 1};
    for (int ink = 0; ink < 4; ++ink)
      if (combination >> ink & 1)
        for (int c = 0; c < 3; ++c) rgb[c] *= kInkTransmission[ink][c];
    double yxy[3];
    to_yxy(rgb, yxy);
    for (int k = 0; k < 3; ++k) put_real(m, kLatticeCombinations + 36 * combination + 12 * k, yxy[k]);
  }
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 3; ++k) put_real(m, kLatticeMonitor + 36 * p + 12 * k, kMonitor[p][k]);
  put_real(m, kLatticeOutputGamma, kGamma);
  for (int r = 0; r < n; ++r)
    for (int g = 0; g < n; ++g)
      for (int b = 0; b < n; ++b) {
        const int index[3] = {r, g, b};
        double ink[4];
        // The grid is evenly spaced in gamma-encoded values, so the power turns them into linear
        // light first; index 16 needs no ink, index 0 full ink.
        for (int c = 0; c < 3; ++c) ink[c] = 1.0 - std::pow(static_cast<double>(index[c]) / (n - 1), kGamma);
        // Grey component replacement: black takes over what the three share, more so in the
        // shadows.
        const double shared = std::min({ink[0], ink[1], ink[2]});
        // Squaring keeps black low in light tones: a shared 0.5 gives 0.25, a shared 0.9 gives
        // 0.81.
        ink[3] = shared * shared;
        // Takes out the part black now covers and rescales the rest: with black at 0.25, an ink of
        // 0.5 becomes 0.25 / 0.75, or 0.333. At full black the divisor would be zero, so the other
        // inks are set to 0.
        for (int c = 0; c < 3; ++c) ink[c] = ink[3] < 1 ? (ink[c] - ink[3]) / (1 - ink[3]) : 0;
        // Blue runs fastest and red slowest: node (1, 2, 3) is number (1 * 17 + 2) * 17 + 3 = 326,
        // at byte 2608 of the nodes.
        const int32_t node = kLatticeNodes + 8 * ((r * n + g) * n + b);
        for (int k = 0; k < 4; ++k)
          put16(m, node + 2 * k, static_cast<int16_t>(std::lround(std::clamp(ink[k], 0.0, 1.0) * 4096)));
      }
  return m;
}
