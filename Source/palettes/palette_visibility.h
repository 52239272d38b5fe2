// Whether the floating palettes are shown: a byte of the preference record, kept across runs.
#pragma once

bool palettes_shown();
// Flips the preference and stores the preference record.
void toggle_palette_visibility();
