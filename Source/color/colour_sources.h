// The current colour as the interface toolkit sees it: "current-color", a 32-bit colour value.
#pragma once

#include <cstdint>

#include "Framework/DataSource.h"

constexpr unsigned long kInitialCurrentColorValue = 0x55FF8000UL;

Vantyr::Brisal::Framework::DataSource<unsigned long>& current_color_source();
