// The system colour picker as the program's dialogs open it.
#pragma once

#include <cstdint>

// Shows the picker with the prompt (length-prefixed) and the start colour (0x00RRGGBB); true,
// with the chosen colour in *result, when the user confirmed.
bool ask_user_for_color(uint32_t colour, uint32_t* result, const unsigned char* prompt);
