// Two tools that are not made of hairs. The palette knife is a thin blade held at its end: it
// mostly moves the paint that is there along with its motion and lays little of its own. The
// digital oil tool is a solid tip (round, pointed or flat rake, flat, chisel, wedge) loaded with
// oil paint that runs out, mixes with the canvas by blend and viscosity and takes the paper's
// grain.
#pragma once

#include "colour/carried_colour.h"
#include "models/spray_models.h"

namespace dabworks {

class PaletteKnife : public RecordModel {
 public:
  explicit PaletteKnife(int32_t dab_type) : RecordModel(dab_type) {}
  void stamp(const ModelDab& dab, ModelServices& services, Footprint& out) override;
  double reach(double radius) const override { return 2.0 * radius + 3.0; }
  // The share of the knife's own paint in what it lays (the rest is the paint it moves).
  double paint_share() const { return 0.2 * record_.resat; }
};

class OilTool : public RecordModel {
 public:
  explicit OilTool(int32_t dab_type) : RecordModel(dab_type) {}
  void begin_stroke(ModelServices& services) override;
  void end_stroke(ModelServices& services) override;
  void stamp(const ModelDab& dab, ModelServices& services, Footprint& out) override;
  double reach(double radius) const override { return radius + 2.0; }
  // The tip's coverage at (u along its axis, v across it), both over the radius.
  double tip(double u, double v) const;

 private:
  CarriedColour colour_;
  double load_ = 1;
  bool loaded_ = false;
  SpotCanvas canvas_;
};

}  // namespace dabworks
