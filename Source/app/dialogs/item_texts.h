// Numbers shown in dialog items: printf formats, the system decimal separator for reals, no
// leading blanks; and plain texts. The item is the text handle or control that get_dialog_item
// gives.
#pragma once

#include <cstdint>
#include <string>

void set_item_text_number(void* item, int16_t value);  // "%d"
void set_item_text_long(void* item, int32_t value);    // "%ld"
void set_item_text_real(void* item, double value);     // "%7.1f"
void set_item_text_fixed7(void* item, double value, int16_t decimals);   // "%7.<decimals>f"
void set_item_text_fixed10(void* item, double value, int16_t decimals);  // "%10.<decimals>f"
// The item's text as bytes, and bytes put in as its text (cut to 255).
std::string item_text_bytes(void* item);
void set_item_text_bytes(void* item, const std::string& text);
