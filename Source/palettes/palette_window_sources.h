// The width of the docked palettes, published by name ("docked-palettes-width") for the palette
// mode's visibility handler and the layouts.
#pragma once

#include "Framework/DataSource.h"

constexpr long kDefaultDockedPalettesWidth = 219;

Vantyr::Brisal::Framework::DataSource<long>& docked_palettes_width_source();
