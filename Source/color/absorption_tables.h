// The paint absorption and density tables of the impasto library, kept for the colour code and
// handed to the tile engine at start-up.
#pragma once

#include <cstdint>

struct AbsorptionDensityTables {
  const int16_t* absorption = nullptr;
  const uint8_t* density = nullptr;
};
const AbsorptionDensityTables& absorption_density_tables();

// Takes both tables from the impasto library and keeps what it gave, also a missing one; true
// only when both exist (start-up ends without them).
bool load_absorption_tables();
