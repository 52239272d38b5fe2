// Palettes joined edge to edge (their frames touching, one side of their contents lined up)
// form a group that a drag with Shift moves together.
#pragma once

#include <cstdint>

struct PaletteRecord;

constexpr int kMaxJoinedPalettes = 25;

// The palette and every open palette joined to it, directly or through others, the palette
// first; a palette that would make the group larger than 25 stays out. The group's size.
int collect_joined_palettes(PaletteRecord* palette, PaletteRecord* out[kMaxJoinedPalettes], int* count);
