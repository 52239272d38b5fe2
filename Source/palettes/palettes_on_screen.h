// Palettes that a layout left off every monitor are brought back where they can be taken.
// Interface thread only.
#pragma once

#include <cstdint>

// Every palette window that lies on no monitor (a layout of another screen, a monitor gone) moves
// back onto the main monitor, at its left below the menu bar and the bars docked under it,
// keeping its size.
constexpr int32_t kRecoveredPaletteMargin = 8;
constexpr int32_t kRecoveredPaletteStep = 24;
void keep_palettes_on_screen();
