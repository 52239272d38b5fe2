// The library movers of the foreign-format and library code (printing and page setup are in
// files/printing).
#pragma once

#include <cstdint>
#include <string>

// The mover dialog of a library kind; true only when it moved something.
bool run_library_mover(int16_t kind, void* first, void* second);
// The library kinds the mover knows.
constexpr int16_t kPaperMover = 1;
constexpr int16_t kSelectionMover = 2;
constexpr int16_t kLookMover = 3;
constexpr int16_t kScriptMover = 4;
constexpr int16_t kImageMover = 5;
constexpr int16_t kGradientMover = 6;
constexpr int16_t kWeaveMover = 7;
constexpr int16_t kLightingMover = 8;
constexpr int16_t kPatternMover = 9;
constexpr int16_t kNozzleMover = 10;
