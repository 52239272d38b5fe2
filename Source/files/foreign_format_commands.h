// Printing, page setup and the library movers of the foreign-format and library code.
#pragma once

#include <cstdint>
#include <string>

void print_document();
void run_page_setup(int16_t flag);
// The mover dialog of a library kind (1 papers ... 10 nozzles); true only when it moved something.
bool run_library_mover(int16_t kind, void* first, void* second);
