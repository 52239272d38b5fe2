#include "brushes/auto_painting_palette.h"

#include <initializer_list>

#include "brushes/auto_painting_settings.h"
#include "commands/control_binding.h"
#include "document/tree/document_globals.h"

void refresh_auto_painting_palette(bool push_values) {
  AutoPaintingSettings& s = auto_painting_settings();
  if (s.running) return;
  set_bound_controls_bool(kControlAutoPaintPresRndUpdate, s.random_pressure != 0, false);
  set_bound_controls_bool(kControlAutoPaintLengthRndUpdate, s.random_length != 0, false);
  set_bound_controls_bool(kControlAutoPaintDirectionRndUpdate, s.random_rotation != 0, false);
  set_bound_controls_bool(kControlAPScriptPlaying, true, false);
  set_bound_controls_bool(kControlAPScriptStopping, false, false);

  const bool present = current_canvas != nullptr;
  for (int16_t id : {kControlAPEnableSmartStroke, kControlAPScriptPlaying, kControlAPScriptStopping,
                     kControlAutoPaintingStyle, kControlSmartBlurSlider, kControlEdgeEffectType,
                     kControlAutoPaintingColor, kControlCurrentPaper, kControlOpenBrushesDrawer,
                     kControlCustomStrokes})
    enable_bound_controls(present, id, false);
  enable_bound_controls(present && s.smart_stroke != 0, kControlAPEnableSmartSettings, false);
  for (int16_t id : kRandomStrokeControls) enable_bound_controls(present && s.smart_stroke == 0, id, false);

  if (!push_values) return;
  set_bound_controls_bool(kControlAPEnableSmartStroke, s.smart_stroke != 0, false);
  // The 32-bit values are redrawn as they arrive.
  set_bound_controls_long(kControlAutoPaintRandomnessSlider, s.randomness, true);
  set_bound_controls_long(kControlAutoPaintPressureSlider, s.pressure, true);
  set_bound_controls_long(kControlAutoPaintLengthSlider, s.length, true);
  set_bound_controls_long(kControlAutoPaintDirectionSlider, s.rotation, true);
  set_bound_controls_long(kControlAPSpeed, s.speed, true);
  set_bound_controls_long(kControlAutoPaintSizeSlider, s.brush_size, true);
}
