// The two diagram views of the brush controls' dab preview: the profile (how paint falls off
// from the centre to the rim) and the squeeze (the dab's outline at its thinness and angle).
// Both draw into a buffer the host has already filled with its background, darkening towards
// black where the brush deposits paint, as the dab view does.
#include <algorithm>
#include <cmath>
#include <memory>

#include "built_dab.h"
#include "dabworks.h"
#include "engine.h"

using dabworks::Engine;

namespace {

bool usable(const uint32_t* pixels, int16_t rows, int16_t columns, int16_t row_bytes) {
  return pixels && rows > 0 && columns > 0 && row_bytes >= columns * 4;
}

uint32_t* row_of(uint32_t* pixels, int32_t y, int16_t row_bytes) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                     static_cast<size_t>(y) * static_cast<size_t>(row_bytes));
}

// Moves the colour bytes towards black by coverage / 65535; the top byte stays.
void darken(uint32_t& p, uint32_t coverage) {
  uint32_t out = p & 0xFF000000u;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t ch = (p >> shift) & 0xFF;
    out |= (ch - (ch * coverage + 32767) / 65535) << shift;
  }
  p = out;
}

}  // namespace

void brush_fpu(uint32_t* pixels, int16_t rows, int16_t columns, int16_t row_bytes, int32_t) {
  if (!usable(pixels, rows, columns, row_bytes)) return;
  Engine& engine = Engine::instance();
  if (!engine.bound()) return;
  engine.take_brush();
  // The profile is a property of the record, so a record that has no built dab yet (or one whose
  // dab is a bitmap) is shown from a circular dab of the same profile.
  std::unique_ptr<BuiltDab> own;
  const BuiltDab* dab = engine.current_dab();
  if (!dab || dab->dab_type() == brush::kDabCaptured || dab->dab_type() == brush::kDabStaticBristle ||
      dab->dab_type() == brush::kDabSinglePixel) {
    BrushVariantRecord round = engine.brush();
    round.dab_type = brush::kDabCircular;
    own.reset(BuiltDab::build(round, nullptr, 0, 0));
    dab = own.get();
  }
  if (!dab) return;
  // The curve spans the width from rim to rim through the centre; its height is the coverage.
  const double half = columns / 2.0;
  for (int32_t x = 0; x < columns; ++x) {
    const double d = std::fabs(x + 0.5 - half) / half;
    const double level = dab->profile_at(d) / 65535.0;
    const int32_t filled = static_cast<int32_t>(std::lround(level * rows));
    for (int32_t y = rows - filled; y < rows; ++y) darken(row_of(pixels, y, row_bytes)[x], 65535);
  }
}

void display_brush_squeeze(uint32_t* pixels, int16_t rows, int16_t columns, int16_t row_bytes,
                           int32_t) {
  if (!usable(pixels, rows, columns, row_bytes)) return;
  Engine& engine = Engine::instance();
  if (!engine.bound()) return;
  engine.take_brush();
  const BrushVariantRecord& b = engine.brush();
  // The outline fills most of the picture whatever the radius: the view shows shape, not size.
  const double major = 0.45 * std::min(rows, columns);
  const double minor = std::max(0.5, major * b.thinness);
  const double c = std::cos(b.base_angle), s = std::sin(b.base_angle);
  const double cx = columns / 2.0, cy = rows / 2.0;
  for (int32_t y = 0; y < rows; ++y) {
    uint32_t* line = row_of(pixels, y, row_bytes);
    for (int32_t x = 0; x < columns; ++x) {
      const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);  // angles turn anticlockwise
      const double u = dx * c + dy * s, v = -dx * s + dy * c;
      if ((u * u) / (major * major) + (v * v) / (minor * minor) <= 1.0) darken(line[x], 65535);
    }
  }
}
