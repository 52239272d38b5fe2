// What the selection scan found in the shown script.
#pragma once

#include <cstdint>

#include "scripts/rows/script_param_description.h"

struct ScriptRowSelection {
  uint8_t none_selected = 1;
  int16_t selected_count = 0;
  int16_t first_selected_row = -1;
  int32_t first_selected_position = 0;
  int16_t last_selected_row = -1;
};
ScriptRowSelection& script_row_selection();

// The row callback of the selection scan.
void note_selected_script_row(ScriptParamDescription* row, int16_t row_number);
// Resets the scan's result and walks the shown script with it (base depth 1); false when the
// walk was stopped or no script is shown.
bool scan_script_selection();
