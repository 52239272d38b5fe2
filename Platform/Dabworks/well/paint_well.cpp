#include "well/paint_well.h"

#include <algorithm>
#include <cmath>

namespace dabworks {

namespace {

// At bleed 1, the canvas's share of the colour after a diameter of travel is 1 - e^-3.
constexpr double kBleedRate = 3.0;
// Without resaturation the paint gives out over some eight diameters.
constexpr double kSpendDiameters = 8.0;

uint32_t pack(double r, double g, double b) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(std::lround(v)), 0, 255)); };
  return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace

void PaintWell::renew(uint32_t fresh) {
  fresh &= 0x00FFFFFFu;
  if (!uniform_ || uniform_colour_ != fresh) load(fresh);
}

void PaintWell::load(uint32_t colour) {
  colour &= 0x00FFFFFFu;
  uniform_ = true;
  uniform_colour_ = colour;
  for (Rgb& c : cells_)
    c = Rgb{static_cast<double>((colour >> 16) & 0xFF), static_cast<double>((colour >> 8) & 0xFF),
            static_cast<double>(colour & 0xFF)};
  depths_.fill(0x8000);
  load_ = 1;
  several_ = false;
}

void PaintWell::load_cells(const std::array<uint32_t, kCells>& colours) {
  uniform_ = false;
  for (size_t i = 0; i < cells_.size(); ++i)
    cells_[i] = Rgb{static_cast<double>((colours[i] >> 16) & 0xFF), static_cast<double>((colours[i] >> 8) & 0xFF),
                    static_cast<double>(colours[i] & 0xFF)};
  load_ = 1;
  several_ = true;
}

void PaintWell::load_depths(const std::array<uint16_t, kCells>& depths) { depths_ = depths; }

void PaintWell::step(const WellStep& s, const std::array<uint32_t, kCells>& canvas,
                     const std::array<double, kCells>& weight, bool per_cell) {
  uniform_ = false;
  const double travel = std::max(0.0, s.travel);
  double resat = std::clamp(s.resat, 0.0, 1.0), bleed = std::clamp(s.bleed, 0.0, 1.0);
  if (!s.first) {
    if (resat < 1.0) resat = 1.0 - std::pow(1.0 - resat, travel);
    bleed = 1.0 - std::exp(-kBleedRate * bleed * travel);
  }
  const Rgb fresh{static_cast<double>((s.fresh >> 16) & 0xFF), static_cast<double>((s.fresh >> 8) & 0xFF),
                  static_cast<double>(s.fresh & 0xFF)};
  for (size_t i = 0; i < cells_.size(); ++i) {
    const size_t from = per_cell ? i : 0;
    Rgb& c = cells_[i];
    // Bleed first: the colour under the dab mixes in by how much of it the dab covers...
    const double b = bleed * std::clamp(weight[from], 0.0, 1.0);
    if (b > 0) {
      const uint32_t under = canvas[from];
      c.r += (((under >> 16) & 0xFF) - c.r) * b;
      c.g += (((under >> 8) & 0xFF) - c.g) * b;
      c.b += ((under & 0xFF) - c.b) * b;
    }
    // ...then fresh colour from the brush's reservoir.
    if (resat > 0) {
      c.r += (fresh.r - c.r) * resat;
      c.g += (fresh.g - c.g) * resat;
      c.b += (fresh.b - c.b) * resat;
    }
  }
  if (resat >= 1.0) several_ = false;
  // The dab spends paint; resaturation refills it and so does what the brush picks up (a
  // blender always carries what it moves).
  load_ *= 1.0 - std::min(1.0, travel / kSpendDiameters);
  load_ += (1.0 - load_) * std::min(1.0, resat + bleed);
}

uint32_t PaintWell::colour() const {
  if (uniform_) return uniform_colour_;
  double r = 0, g = 0, b = 0;
  for (const Rgb& c : cells_) {
    r += c.r;
    g += c.g;
    b += c.b;
  }
  return pack(r / kCells, g / kCells, b / kCells);
}

uint32_t PaintWell::cell(int32_t i) const {
  const Rgb& c = cells_[static_cast<size_t>(std::clamp(i, 0, kCells - 1))];
  return pack(c.r, c.g, c.b);
}

}  // namespace dabworks
