// What a dab model gets for one dab and what it may ask of the engine while it makes it.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"
#include "brush_variant_record.h"
#include "dab_random.h"

namespace dabworks {

struct ModelDab {
  const BrushVariantRecord* brush = nullptr;   // the sanitised current record
  double x = 0, y = 0;            // centre, target pixels
  double radius = 1;
  double angle = 0;               // the dab's angle (base angle and its expression)
  double direction = 0;           // the stroke's direction
  bool has_direction = false;
  double pressure = 1, tilt = 0, bearing = 0;
  double opacity = 1;             // 0 ... 1
  double flow = 1, feature = 1, volume = 1;   // expression shares
  double travel = 0;              // distance since the previous dab, pixels
  double travelled = 0;           // the stroke's length so far
  double motion_x = 0, motion_y = 0;
  double colour_position = 1;     // the colour expression's value (gradient sources)
  uint32_t colour = 0;            // the fresh colour, 0x00RRGGBB
  uint32_t background = 0x00FFFFFF;
  bool first = false;             // the stroke's first dab
  Rect clip{0, 0, 0, 0};
};

// The engine's services to a model.
class ModelServices {
 public:
  virtual ~ModelServices() = default;
  // The colour under a target pixel before this dab (top byte: 0 opaque), clamped to the picture.
  virtual uint32_t canvas_at(int32_t x, int32_t y) = 0;
  // The stroke's random stream (seeded from the holder).
  virtual DabRandom& random() = 0;
  // The current gradient's ramp of 8192 colours, built on demand; null when there is none.
  virtual const uint32_t* gradient_ramp() = 0;
  // The pattern (the clone source) at a canvas position, wrapping; false when there is none.
  virtual bool pattern_at(int32_t x, int32_t y, uint32_t* value) = 0;
  // The target's place in the canvas.
  virtual int32_t origin_h() = 0;
  virtual int32_t origin_v() = 0;
  // The dirty-brush colour store of the host (row of 100 colours, 100 x 100 grid).
  virtual bool dirty_row(uint32_t* row, bool* mirror) = 0;
  virtual bool dirty_grid_sample(double u, double v, uint32_t* value) = 0;
  virtual void store_dirty_row(const uint32_t* row, bool mirror) = 0;
  // The deformable tuft's bend for the enhanced ghost (six values; the first two the offset).
  virtual void ghost_feedback(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) = 0;
};

// The current brush record, sanitised, as a model's rebuild takes it.
const BrushVariantRecord& current_model_record();

}  // namespace dabworks
