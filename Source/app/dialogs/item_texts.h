// Numbers shown in dialog items: printf formats, the system decimal separator for reals, no
// leading blanks. The item is the text handle or control that get_dialog_item gives.
#pragma once

#include <cstdint>

void set_item_text_number(void* item, int16_t value);  // "%d"
void set_item_text_long(void* item, int32_t value);    // "%ld"
void set_item_text_real(void* item, double value);     // "%7.1f"
void set_item_text_fixed7(void* item, double value, int16_t decimals);   // "%7.<decimals>f"
void set_item_text_fixed10(void* item, double value, int16_t decimals);  // "%10.<decimals>f"
