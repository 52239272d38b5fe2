/*
 * Computes the moved pixels of one dab row and hands rows back to the picture. After
 * start_liquid_dab_row_with has prepared the row, liquid_dab_row_with reads the run into the dab
 * buffer, gives each covered pixel a weight, asks liquid_source_point where to look and samples
 * the picture there. Results stay in the buffer until write_back_liquid_row_with, which must wait
 * until the whole dab is computed. Positions and weights are 16.16 fixed point.
 */
#include "plugins/brushes/liquid_rows.h"

#include "plugins/integrated/floater_host_calls.h"
#include "app/values/random_numbers.h"
#include "plugins/brushes/displacement_rows.h"
#include "plugins/brushes/filter_rows.h"
#include "tbx_fixed.h"

namespace {

Fixed mul(Fixed a, Fixed b) { return tbx_fixed_mul(a, b); }

// The liquid variant's own weight: the coverage alone or by the mask byte, not the strength.
bool liquid_weight(int32_t mode, uint32_t coverage, uint32_t mask_byte, int32_t& weight) {
  // The shared function decides whether the pixel is painted at all, but its weight stands in mode
  // 1 only. In mode 2, coverage 200 and mask 128 give 25600; mode 3 uses 127 and gives 25400.
  if (!displacement_weight(mode, 256, coverage, mask_byte, false, weight)) return false;
  if (mode != 1) weight = static_cast<int32_t>(coverage * (mode == 2 ? mask_byte : 255 - mask_byte));
  return true;
}

}  // namespace

LiquidSourcePoint liquid_source_point(int32_t variant, const LiquidRowContext& c, Fixed x, Fixed y, int32_t m,
                                      uint8_t l) {
  const Fixed rx = x - c.cx, ry = y - c.cy;
  switch (variant) {
    case kLiquidBulge:
      // Scaling the distance from the centre by 1 - m samples nearer to it, which magnifies: 10
      // pixels out at m 32768 reads 5 pixels out.
      return {c.cx + mul(rx, 65536 - m), c.cy + mul(ry, 65536 - m)};
    case kLiquidDeepWell:
      return {x + mul(rx, 65536 - m), y + mul(ry, 65536 - m)};
    case kLiquidHorizontalCrease:
      // One axis reads nearer the centre and the other farther away; the vertical crease swaps the
      // two signs.
      return {c.cx + mul(rx, 65536 - m), c.cy + mul(ry, 65536 + m)};
    case kLiquidVerticalCrease:
      return {c.cx + mul(rx, 65536 + m), c.cy + mul(ry, 65536 - m)};
    case kLiquidPinch: {
      // The shift against the stroke follows the dab's coverage alone.
      const Fixed full = 257 * l;
      return {c.cx + mul(rx, 65536 + m) - mul(c.dx, full), c.cy + mul(ry, 65536 + m) - mul(c.dy, full)};
    }
    case kLiquidRightTwirl:
      // Steps at right angles to the line from the centre: 10 pixels to its right at m 32768 reads
      // 5 lower in y. The left twirl flips both signs.
      return {x + mul(ry, m), y - mul(rx, m)};
    case kLiquidLeftTwirl:
      return {x - mul(ry, m), y + mul(rx, m)};
    case kLiquidSimpleDiffuse: {
      // Two draws let x and y scatter independently. The number and order of draws decide what
      // later pixels receive from the generator.
      const Fixed r1 = random16();
      const Fixed r2 = random16();
      return {x + mul(mul(r1 - 32768, c.brush_size), m), y + mul(mul(r2 - 32768, c.brush_size), m)};
    }
    case kLiquidDiffusePull: {
      // One draw scales both dx and dy, so the source stays on the stroke's line, on the negative
      // side. Diffuse Motion stretches its draw to reach both sides.
      const Fixed t = -mul(random16(), m);
      return {x + mul(t, c.dx), y + mul(t, c.dy)};
    }
    case kLiquidDiffuseMotion: {
      const Fixed t = mul(2 * static_cast<Fixed>(random16()) - 65536, m);
      return {x + mul(t, c.dx), y + mul(t, c.dy)};
    }
    case kLiquidLiquid:
      return {x - mul(m, c.dx), y - mul(m, c.dy)};
    default:
      return {x, y};
  }
}

uint32_t* start_liquid_dab_row_with(const PictureSuite& suite, LiquidRowContext& c, int16_t row) {
  return start_displacement_row(suite, c, row, c.mask_buffer);
}

int32_t liquid_dab_row_with(const PictureSuite& suite, int32_t variant, LiquidRowContext& c, const uint8_t* coverage,
                            int16_t count, int16_t column) {
  const int32_t first_column = column + c.head.offset_h;
  uint32_t* p = c.dab_row + (column - c.head.area.left);
  const uint32_t* mask = c.mask_row + (column - c.head.area.left);
  // Loads the whole run first, so that pixels skipped below go back unchanged.
  kmwReadPictureRow(&suite, c.target, kPictureSuiteColour, c.head.row, static_cast<int16_t>(first_column), count, p);
  const int32_t mode = c.state->mask_mode;
  const uint32_t strength = c.state->strength;
  const uint32_t colour = c.state->colour;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t l = coverage[i];
    if (l == 0) continue;
    const uint32_t a = mask[i] >> 24;
    int32_t m = 0;
    const bool painted = variant == kLiquidLiquid ? liquid_weight(mode, l, a, m)
                                                  : displacement_weight(mode, strength, l, a, false, m);
    if (!painted) continue;
    // Samples from the pixel's centre: column 10 becomes 688128, which is 10.5.
    const Fixed x = (first_column + i) * 65536 + 32768;
    const LiquidSourcePoint source = liquid_source_point(variant, c, x, c.row_y, m, l);
    uint32_t q = 0;
    kmwSamplePicture(&suite, c.target, kPictureSuiteColour, &q, source.x, source.y);
    // Strength plays no part in Liquid's movement; here it sets how much brush colour is mixed in.
    // Strength 128 at coverage 255 gives 32640, halved to 16320, and strength 0 leaves a pure
    // smear.
    if (variant == kLiquidLiquid && strength != 0) {
      const int32_t mixing = static_cast<int32_t>((strength * l) % 65536 / 2);
      q = mix_pixel_towards(q, colour, mixing, false);
    }
    p[i] = (p[i] & ~c.write_mask) | (q & c.write_mask);
  }
  return 0;
}

int32_t write_back_liquid_row_with(const PictureSuite& suite, LiquidRowContext& c, int16_t count, int16_t column) {
  return write_back_dab_run(suite, c, count, column);
}
