#include "tools/brush/brush_stroke_state.h"

#include "tools/stroke_anchor.h"

BrushStrokeState brush_stroke_state{};

// Undo and redo exchange the value through this name.
int32_t (&last_stroke_point)[2] = brush_stroke_state.last_point;

BrushSavePnt& newest_stroke_sample() {
  BrushStrokeState& s = brush_stroke_state;
  BrushSavePnt* cursor = s.sample_cursor ? s.sample_cursor : s.samples;
  return cursor == s.samples ? s.samples[3] : cursor[-1];
}
