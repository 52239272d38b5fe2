/*
 * Holds the one shared copy of the stroke-following settings and toggle.
 */
#include "brushes/stroke_smoothing.h"

uint8_t align_to_path_toggle = 0;

StrokeSmoothingSettings& stroke_smoothing_settings() {
  static StrokeSmoothingSettings settings;
  return settings;
}
