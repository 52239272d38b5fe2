// Changing one parameter of a stored script in place: the value at the row's position is read,
// edited in the dialog of its kind and written back in the same stored form. A text parameter
// may change length: its record's length is corrected and the rest of the script moves.
#pragma once

#include <cstdint>

#include "scripts/rows/script_param_description.h"

// The double-click step of the Script List; the row is drawn again afterwards.
void edit_row_value(const ScriptParamDescription& row, int16_t row_number, int32_t row_count);
