// The tool-tip of the palettes' open-and-close button, shared by the palette-mode handlers and
// the layouts: "palettes-open-close-button-tooltip".
#pragma once

#include <string>

#include "Framework/DataSource.h"

Vantyr::Brisal::Framework::DataSource<std::wstring>& palettes_open_close_button_tooltip_source();
