// The system colour picker as the program's dialogs open it.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

// Shows the picker with the prompt (length-prefixed, or none) and the start colour (0x00RRGGBB)
// at where (global, or the picker's own placement when null); true, with the chosen colour in
// *result, when the user confirmed; on cancel *result is untouched.
bool ask_user_for_color(uint32_t colour, uint32_t* result, const unsigned char* prompt, const ShortPoint* where = nullptr);
