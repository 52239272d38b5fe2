// The bristle brushes: a tuft of hairs, each with its own place, size, load and colour. A round
// tuft (camel hair) splays under pressure and trails along the stroke; a flat tuft lies in a
// line across its angle, broad when moved across it and thin along it. Each hair picks up the
// colour under it and lays what it carries, so colours separate into streaks and the brush runs
// dry hair by hair. The artists' oils (blend camel hair and blend flat) carry a load of paint that
// runs out, mix with the wet canvas by blend and viscosity, streak by bristling and clump, and in
// dirty mode keep the colours they picked up for the next stroke. The bristle spray lays the
// tips of the hairs as a spray of droplets. A deformable tuft bends against the paper: its tips
// trail the pen, fan out under pressure and taper along their length.
#pragma once

#include <cstdint>
#include <vector>

#include "brush_variant_record.h"
#include "colour/carried_colour.h"
#include "dab_models.h"
#include "models/model_context.h"
#include "models/spot_canvas.h"

namespace dabworks {

class BristleTuft : public DabModel {
 public:
  enum class Shape : uint8_t { kRound, kFlat, kSpray };
  BristleTuft(int32_t dab_type, Shape shape, bool oil) : dab_type_(dab_type), shape_(shape), oil_(oil) {}

  int32_t dab_type() const override { return dab_type_; }
  void rebuild() override;
  void ensure_built(const BrushVariantRecord& record) override;
  void begin_stroke(ModelServices& services) override;
  void end_stroke(ModelServices& services) override;
  void stamp(const ModelDab& dab, ModelServices& services, Footprint& out) override;
  double reach(double radius) const override;

  struct Bristle {
    double u = 0, v = 0;        // place in the tuft: u across, v along, each in -1 ... 1
    double size = 1;            // of the hair's tip, relative to the tuft's hair size
    double volume = 1;          // how much paint the hair holds and lays
    double rank = 0;            // 0 ... 1: the pressure share at which the hair touches
    double length = 0;          // 0 ... 1: how far back the hair reaches when the tuft bends
  };
  const std::vector<Bristle>& bristles() const { return bristles_; }
  double hair_size() const { return hair_; }

 private:
  struct HairState {
    CarriedColour colour;         // the colour the hair carries
    double load = 1;              // the paint it still holds
  };
  void build_from(const BrushVariantRecord& b);
  bool deformable() const;

  int32_t dab_type_;
  Shape shape_;
  bool oil_;
  bool built_ = false;
  BrushVariantRecord record_{};
  std::vector<Bristle> bristles_;
  double hair_ = 0.2;             // a hair's tip radius over the tuft's radius
  std::vector<HairState> hairs_;
  bool loaded_ = false;           // the hairs took their colours for this stroke
  double bend_x_ = 0, bend_y_ = 0;   // where the deformed tips lie behind the pen, pixels
  SpotCanvas canvas_;
};

}  // namespace dabworks
