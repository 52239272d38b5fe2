// The library movers of the foreign-format and library code (printing and page setup are in
// files/printing).
#pragma once

#include <cstdint>
#include <string>

// The mover dialog of a library kind (1 papers ... 10 nozzles); true only when it moved something.
bool run_library_mover(int16_t kind, void* first, void* second);
