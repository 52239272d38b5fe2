// The paint absorption and density tables of the impasto library, kept for the colour code and
// handed to the tile engine at start-up.
#pragma once

#include <cstdint>

struct AbsorptionDensityTables {
  const int16_t* absorption = nullptr;
  const uint8_t* density = nullptr;
};
const AbsorptionDensityTables& absorption_density_tables();

// Takes both tables from the impasto library; true when both exist (neither is kept otherwise).
bool fetch_absorption_density_tables();
