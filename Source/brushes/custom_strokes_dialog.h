// The auto-painting palette's Custom Strokes dialog: the random-stroke values (the stroke
// template, the randomness, pressure, length and rotation with their random switches, the brush
// size and the number of strokes) edited on a private copy of the settings. Confirming values
// that no longer match the chosen style makes the custom style, which then keeps them.
#pragma once

#include <cstdint>

inline constexpr int16_t kCustomStrokesDialog = 800;
inline constexpr int16_t kCustomStrokesSliderTitles = 801;

// "Custom Strokes": returns once the dialog is closed.
void run_custom_strokes_dialog();
// The ten random-stroke values of the settings against those of the chosen style (the custom
// style while it is active).
bool random_strokes_differ_from_style();
// The ten random-stroke values of the settings into the custom style.
void store_random_strokes_in_custom_style();
