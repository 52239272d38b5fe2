// The session-script records of live text edits: "text_char" (310) with the selection it
// replaced and the character, and "text_delete" (311) with the selection it removed from.
#pragma once

#include <cstdint>

constexpr int16_t kTextCharOpcode = 310;
constexpr int16_t kTextDeleteOpcode = 311;

void record_text_char(int32_t selection_start, int32_t selection_end, uint32_t code);
void record_text_delete(int32_t selection_start, int32_t selection_end);
