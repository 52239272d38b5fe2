/*
 * Thin layer between the brush tools and the stroke loop: samples pass straight through, while the
 * paint target, the playback state and the selected channel and layer answer the tools' questions.
 */
#include "paint/stroke_points.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "engine_point.h"
#include "paint/brush_substitution.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "selection/channel_list.h"

void begin_stroke_points(BrushSavePnt sample) { stroke_first_point(&sample); }

void add_stroke_point(BrushSavePnt sample) { stroke_next_point(&sample); }

void end_brush_stroke() {
  if (!paint_target) return;
  finish_stroke();
}

bool play_back_stroke(int32_t h, int32_t v, bool centred, int16_t check_keys, int16_t min_step, int16_t duration) {
  // EnginePoint takes v before h. The shift keeps whole pixels and rounds down: 0x28000 (2.5)
  // gives 2 and -0x8000 (-0.5) gives -1.
  const EnginePoint at{static_cast<int16_t>(v >> 16), static_cast<int16_t>(h >> 16)};
  return play_stored_stroke_at(at, centred, check_keys != 0, min_step, duration);
}

bool stroke_playback_mode() { return stroke_state.playback_stroke_on != 0; }

picture* get_paint_picture() { return current_paint_picture(); }

bool painting_blocked() {
  canvas* c = current_canvas;
  if (!c) return true;
  const int32_t kind = channel_entry_kind(c->current_channel);
  // A selected mask takes the paint itself, so the layer's lock does not count then.
  const bool mask_entry = c->current_channel && kind >= kChannelCanvasMask && kind <= kChannelLayerMask;
  return !mask_entry && c->current_layer && (c->current_layer->flags & kItemLocked) != 0;
}

bool may_swap_brush(bool check_view) { return the_brush_substitution().substitution_allowed(check_view); }
