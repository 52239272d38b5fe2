// The small modal dialogs of the soften and feather commands: a width in pixels in an edit
// field (item 3), optionally a check box (item 4), OK and Cancel, typed in the Roman script.
#pragma once

#include <cstdint>

struct RadiusDialogSpec {
  int16_t template_id = 0;
  int16_t title_item = 0;  // of string list 400; 0 keeps the template's title
  double minimum = 0, maximum = 0;  // what the field accepts at all
  double largest = 0;               // above it alert largest_alert keeps the dialog open; 0: none
  int16_t largest_alert = 0;
  bool has_check = false;
};

// True on OK with the field's value in *value and the box's state in *check; false on Cancel,
// a missing template or when the main dispatcher ends the dialog, with both left as they were.
bool run_radius_dialog(const RadiusDialogSpec& spec, double* value, uint8_t* check);
