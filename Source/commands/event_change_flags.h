// What changed while the main dispatcher handled one event: a word it clears before each event
// and that the handlers set bits of.
#pragma once

#include <cstdint>

constexpr uint32_t kPaperChangedEventFlag = 0x4;
constexpr uint32_t kBrushChangedEventFlag = 0x80;

extern uint32_t event_change_flags;
