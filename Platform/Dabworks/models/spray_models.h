// The sprays and the dabs made whole: the airbrush sprays droplets from a cone whose footprint
// the pen's tilt and bearing stretch into an ellipse off to the bearing's side (paint lands
// further from the pen there); the pixel airbrush sprays single pixels and the line airbrush
// short strokes flung outwards. The projection lays the cone's whole footprint, and the rendered
// dab a round dab of the brush's profile, both filled from the brush source: the colour, the
// gradient (along the colour expression, or repeating along the stroke) or the pattern anchored
// to the canvas (its colours, its colours within its mask, or its brightness as opacity).
#pragma once

#include <cstring>

#include "brush_variant_record.h"
#include "dab_models.h"
#include "models/model_context.h"
#include "models/spot_canvas.h"

namespace dabworks {

// The part of a model that keeps the record it was built from.
class RecordModel : public DabModel {
 public:
  explicit RecordModel(int32_t dab_type) : dab_type_(dab_type) {}
  int32_t dab_type() const override { return dab_type_; }
  void rebuild() override { record_ = current_model_record(); built_ = true; }
  void ensure_built(const BrushVariantRecord& record) override {
    if (built_ && std::memcmp(&record, &record_, sizeof record) == 0) return;
    record_ = record;
    built_ = true;
  }
  void begin_stroke(ModelServices&) override {}
  void end_stroke(ModelServices&) override {}

 protected:
  int32_t dab_type_;
  BrushVariantRecord record_{};
  bool built_ = false;
};

class Airbrush : public RecordModel {
 public:
  enum class Droplet : uint8_t { kRound, kPixel, kLine };
  Airbrush(int32_t dab_type, Droplet droplet) : RecordModel(dab_type), droplet_(droplet) {}
  void stamp(const ModelDab& dab, ModelServices& services, Footprint& out) override;
  double reach(double radius) const override;

 private:
  Droplet droplet_;
  SpotCanvas canvas_;
};

class SourceDab : public RecordModel {
 public:
  // projected: the cone's footprint (projection); otherwise a round dab of the brush's profile.
  SourceDab(int32_t dab_type, bool projected) : RecordModel(dab_type), projected_(projected) {}
  void stamp(const ModelDab& dab, ModelServices& services, Footprint& out) override;
  double reach(double radius) const override;

 private:
  bool projected_;
  SpotCanvas canvas_;
};

// The tilt's stretch of a cone's footprint: how much longer along the bearing, and how far the
// footprint's middle moves that way (in radii).
struct ConeFootprint {
  double stretch = 1, shift = 0, bearing = 0;
};
ConeFootprint cone_footprint(double tilt, double bearing);

// The brush source's colour and coverage share at a target pixel.
bool brush_source_at(const BrushVariantRecord& brush, const ModelDab& dab, ModelServices& services, int32_t x,
                     int32_t y, uint32_t* colour, double* share);

}  // namespace dabworks
