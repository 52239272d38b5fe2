// Whether recordings carry the stored data of the library items they choose, so that playing
// them back on another machine can put a missing item into its library. Off unless set.
#pragma once

#include <cstdint>

extern uint8_t recording_embeds_library_items;
bool session_embeds_library_items();
