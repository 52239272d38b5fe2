// The modal name dialog: item 3 holds the proposed name, selected; OK (item 1) is disabled
// while the name is empty; Return or Enter accept, Cancel is item 2.
#pragma once

#include <cstdint>

// True on OK, with the name typed.
bool ask_for_name(int16_t dialog_id, unsigned char* name);
