#include "brushes/composite_wants.h"

#include "brush_variant_record.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"

namespace {

constexpr int32_t kDabRendered = 13;
constexpr int16_t kRenderedFromSource = 5;  // the 16-bit value after "stroke-type"

bool method_wants_normal(int16_t pen) {
  switch (pen) {
    case 2: case 4: case 5: case 7: case 8: case 11: case 12: case 14:
      return true;
    default:
      return false;
  }
}

bool method_wants_absorption(int16_t pen) {
  return pen == 3 || pen == 6 || pen == 9 || pen == 10 || (pen >= 19 && pen <= 24) ||
         (pen >= 35 && pen <= 39);
}

// Image-hose strokes and dab models paint over the layer whatever their method; a rendered dab
// drawn from the source is the exception.
bool brush_overrides_method(const BrushVariantRecord& b) {
  if (b.stroke_type == brush::kStrokeImageHose) return true;
  return b.dab_type > 4 && !(b.dab_type == kDabRendered && b.pen_type == kRenderedFromSource);
}

}  // namespace

void update_brush_composite_wants() {
  const BrushVariantRecord& b = current_brush_variant;
  if (brush_overrides_method(b)) {
    brush_wants_composite_0 = 1;
    brush_wants_composite_1 = 0;
    return;
  }
  brush_wants_composite_0 = method_wants_normal(b.pen_type) ? 1 : 0;
  brush_wants_composite_1 = method_wants_absorption(b.pen_type) ? 1 : 0;
}

bool brush_wants_composite_1_now() {
  const BrushVariantRecord& b = current_brush_variant;
  return !brush_overrides_method(b) && method_wants_absorption(b.pen_type);
}
