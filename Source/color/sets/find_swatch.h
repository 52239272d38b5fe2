// Finding a swatch of the current colour set by its name or by the active colour, and making the
// found one the active colour and the selected, visible swatch. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t kFindSwatchDialog = 133;

// Among the swatches whose name holds text (byte for byte; an empty text is in every name), the
// one with the shortest name, the first of equal ones; -1 when none does.
int32_t find_swatch_by_name(const std::string& text);
// The swatch nearest to the active colour, -1 for an empty set.
int32_t find_swatch_by_active_colour();
// The swatch's colour becomes the active colour; it becomes the selected swatch and the palette
// scrolls just far enough to show it.
void choose_found_swatch(int32_t index);
