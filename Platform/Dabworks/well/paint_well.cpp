#include "well/paint_well.h"

#include <algorithm>
#include <cmath>

namespace dabworks {

namespace {

// At bleed 1, the canvas's share of the colour after a diameter of travel is 1 - e^-3.
constexpr double kBleedRate = 3.0;
// Without resaturation the paint gives out over some eight diameters.
constexpr double kSpendDiameters = 8.0;


}  // namespace

void PaintWell::load(uint32_t colour) {
  colour &= 0x00FFFFFFu;
  uniform_ = true;
  uniform_colour_ = colour;
  cells_.fill(CarriedColour::of(colour));
  depths_.fill(0x8000);
  load_ = 1;
  several_ = false;
}

void PaintWell::load_cells(const std::array<uint32_t, kCells>& colours) {
  uniform_ = false;
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i] = CarriedColour::of(colours[i]);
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
  for (size_t i = 0; i < cells_.size(); ++i) {
    const size_t from = per_cell ? i : 0;
    // Bleed first: the colour under the dab mixes in by how much of it the dab covers...
    const double b = bleed * std::clamp(weight[from], 0.0, 1.0);
    if (b > 0) cells_[i].mix(canvas[from], b);
    // ...then fresh colour from the brush's reservoir.
    if (resat > 0) cells_[i].mix(s.fresh, resat);
  }
  if (resat >= 1.0) several_ = false;
  // The dab spends paint; resaturation refills it and so does what the brush picks up (a
  // blender always carries what it moves).
  load_ *= 1.0 - std::min(1.0, travel / kSpendDiameters);
  load_ += (1.0 - load_) * std::min(1.0, resat + bleed);
}

uint32_t PaintWell::mean_colour() const {
  CarriedColour mean;
  for (const CarriedColour& c : cells_) {
    mean.r += c.r / kCells;
    mean.g += c.g / kCells;
    mean.b += c.b / kCells;
  }
  return mean.packed();
}

uint32_t PaintWell::cell(int32_t i) const {
  return cells_[static_cast<size_t>(std::clamp(i, 0, kCells - 1))].packed();
}

}  // namespace dabworks
