// The dab models: the objects that make the dabs of dab types 5 to 26 (bristle tufts, sprays,
// the palette knife, projected and rendered dabs, the artists' oils). At start-up the engine
// hands the host a table of all 22 and a holder through the context (slots 73 and 74). A model's
// second virtual operation rebuilds it from the current brush record; the holder carries the
// main colour the host copies in before a rebuild, the dab random generator and the current
// model.
#pragma once

#include <array>
#include <cstdint>

struct BrushVariantRecord;

namespace dabworks {
struct ModelDab;
class ModelServices;
}  // namespace dabworks
struct Footprint;

// The dab random generator of the holder: the host records its seed and reseeds it before a
// played session, so that random dabs come out the same.
class DabRandomGenerator {
 public:
  uint32_t seed = 19088743;
  void reseed(uint32_t value) { seed = value; }
};

class DabModel {
 public:
  // The dab type the model paints (the first of its types for a model that serves several).
  virtual int32_t dab_type() const = 0;
  // Rebuilds the model from the current brush record.
  virtual void rebuild() = 0;

  // The engine's own operations.
  // Rebuilds when the record differs from the one the model was built from.
  virtual void ensure_built(const BrushVariantRecord& record) = 0;
  // A stroke begins and ends (per-stroke state: the bristles' wells, the bend of the tuft).
  virtual void begin_stroke(dabworks::ModelServices& services) = 0;
  virtual void end_stroke(dabworks::ModelServices& services) = 0;
  // One dab into the footprint (coverage, and the colour of each pixel where it varies).
  virtual void stamp(const dabworks::ModelDab& dab, dabworks::ModelServices& services, Footprint& out) = 0;
  // The largest distance from the dab's centre that the model can paint, for a brush radius.
  virtual double reach(double radius) const = 0;

 protected:
  DabModel() = default;
  ~DabModel() = default;   // the engine owns the models for the whole run
};

struct DabModelHolder {
  uint32_t main_colour = 0;          // packed 0x00RRGGBB
  DabRandomGenerator random;
  DabModel* current = nullptr;
};

inline constexpr int32_t kDabModelCount = 22;

// The table entry of a dab type: CamelHair, Flat, Airbrush, PixelAirbrush, Projection, Rendered,
// PaletteKnife, BristleSpray, LineAirbrush, then the dab types 14 to 26 in order; -1 for the dab
// types below 5 and above 26.
int32_t dab_model_entry(int32_t dab_type);

// The engine's 22 models, in table order, and its holder.
DabModel** dab_model_table();
DabModelHolder& dab_model_holder();
