// The brush controls' settings of how the brush tools follow the pen: the damping of the
// samples (16.16, 0.5 at start; session command "damping_slider"), the number of cubic
// intermediate points between samples (3 at start; the "N Cubic Intermediates" control takes 2 to
// 30; session command "n_multi_slider"), and the global align-to-path toggle (off at start;
// "MenuOther|Toggle_Snap_To_Path").
#pragma once

#include <cstdint>

struct StrokeSmoothingSettings {
  int32_t damping = 0x8000;
  int32_t cubic_intermediates = 3;
};
StrokeSmoothingSettings& stroke_smoothing_settings();

// The control number of the "N Cubic Intermediates" slider.
constexpr int16_t kNCubicIntermediatesControl = 230;

extern uint8_t align_to_path_toggle;
