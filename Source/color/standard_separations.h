// The separation setup the program ships, "Standard": four inks (cyan, magenta, yellow, black)
// with grey component replacement over a 17-point lattice, one straight ink curve for all inks,
// the inks' combinations as measured colours on a monitor of standard primaries, and an output
// gamma of 2.2. Both blocks are in memory order.
#pragma once

#include <cstdint>
#include <vector>

constexpr const char* kStandardSeparationLattice = "Standard Lattice";
constexpr int16_t kStandardSeparationId = 128;

std::vector<uint8_t> standard_separation_setup();
std::vector<uint8_t> standard_separation_lattice();
