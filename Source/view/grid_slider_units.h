// The composition grids' palette sliders speak 16.16 values: counts and percentages / 100, and
// angles where 205888 stands for pi. These turn them into the grid records' own units.
#pragma once

#include <cstdint>

#include "app/dialogs/legacy_slider.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"

// The angle sliders' unit: 205888 stands for pi.
constexpr int32_t kSliderPi = 205888;

// Rounded to the nearest whole count.
int32_t count_from_slider(int32_t value);
// A percentage as a real (the value times 100 taken in 32 bits first, as the storage always was).
double percent_from_slider(int32_t value);
// Rounded to the nearest whole percent.
int16_t rounded_percent_from_slider(int32_t value);
// Radians brought into [0, 2 pi].
double angle_from_slider(int32_t value);

// The front document's view drawn again, when a document window is open.
void invalidate_front_grid_view();

// A grid's palette slider shows and edits one field of its grid's storages; after the user moved
// it the value goes to every control bound to the slider's id and the figure is drawn again.
template <typename S, S& (*Storages)(), int32_t S::*Field, int16_t Control>
struct GridSlider {
  static void link(LegacySlider* slider) {
    if (slider) slider->value_ptr = &(Storages().*Field);
  }
  static int changed() {
    set_bound_controls_long(Control, Storages().*Field, true);
    invalidate_front_grid_view();
    return 1;
  }
  static void install(const char* command) { register_slider_procedures(command, link, changed); }
};
